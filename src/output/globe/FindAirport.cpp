/*
 * Runs the nearest-airport search on a thread of its own. The constructor registers a worker
 * ticket for the common file. run opens a connection with that ticket, asks SucheNaechstenAirport
 * for the airport at the picked point, and emits Gefunden only with a non-empty result.
 */
#include "FindAirport.h"

#include "DMComm.h"
#include "GlobusRouten.h"
#include "LogCategories.h"
#include "WorkerConnections.h"

using namespace tarv::db;

TFindAirport::TFindAirport(double aLat, double aLon, double aFRADiff, TDateTime aTag, const QString& aCommonFile)
    : FLat(aLat),
      FLon(aLon),
      FFRADiff(aFRADiff),
      FTag(aTag),
      FCommonFile(aCommonFile),
      FTicket(RegisterWorker({aCommonFile}))
{
    // The object frees itself once run has returned, so a caller keeps no pointer to it after
    // Starten.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TFindAirport::~TFindAirport()
{
    wait();
}

void TFindAirport::Starten()
{
    start();
}

void TFindAirport::run()
{
    QString airport;
    {
        TWorkerConnections conn(FTicket);
        try {
            if (!conn.StopRequested()) {
                const QSqlDatabase db = conn.Open(QString::fromLatin1(TDatacom::ConnectionName), FCommonFile);
                airport = SucheNaechstenAirport(db, FLat, FLon, FFRADiff, FTag);
            }
        } catch (const std::exception& e) {
            qCWarning(lcDb).noquote() << "airport search on the globe failed:" << e.what();
        }
    }  // the connection is closed here, on this thread
    if (!airport.isEmpty())
        emit Gefunden(airport, FLat, FLon);
}
