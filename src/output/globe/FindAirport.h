#pragma once
// The search for the airport nearest a point picked on the globe, on a thread of
// its own: it reads the common database through a connection it opens there and
// reports through the signal Gefunden, which the window receives queued. A window
// closed meanwhile receives nothing; the thread deletes itself when done.

#include "DateTime.h"

#include <QString>
#include <QThread>
#include <memory>

namespace tarv::db {
class TWorkerTicket;
}

class TFindAirport : public QThread {
    Q_OBJECT
public:
    // aLat, aLon: the picked point (degrees, west positive); aFRADiff: Frankfurt's
    // offset today, taken on the main thread; aCommonFile: the common database file.
    TFindAirport(double aLat, double aLon, double aFRADiff, TDateTime aTag, const QString& aCommonFile);
    ~TFindAirport() override;

    // Starts the search; the thread deletes itself when it ends.
    void Starten();

signals:
    // Only when an airport was found.
    void Gefunden(const QString& aAirport, double aLat, double aLon);

protected:
    void run() override;

private:
    double FLat;
    double FLon;
    double FFRADiff;
    TDateTime FTag;
    QString FCommonFile;
    std::shared_ptr<tarv::db::TWorkerTicket> FTicket;
};
