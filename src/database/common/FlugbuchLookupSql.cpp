#include "FlugbuchLookupSql.h"

#include "DMComm.h"
#include "LogCategories.h"
#include "WorkerConnections.h"

#include <QThread>

TDatacomFlugbuchLookup::TDatacomFlugbuchLookup(TDatacom* aModule) : FModule(aModule) {}

TDatacom* TDatacomFlugbuchLookup::Module() const
{
    return FModule ? FModule : Datacom;
}

bool TDatacomFlugbuchLookup::Available()
{
    TDatacom* m = Module();
    return m && m->Connected();
}

// A look-up that fails (a damaged or foreign file) answers "unknown": the
// logbook shows the entry without the value instead of failing on it.
QString TDatacomFlugbuchLookup::FindMuster(const QString& aTailsign, TDateTime aDate)
{
    TDatacom* m = Module();
    // A worker thread must not use the module's connection; it reads through the
    // connection it opened on the file, or goes without the look-up.
    if (m && QThread::currentThread() != m->thread()) {
        const QSqlDatabase own = tarv::db::WorkerSubstitute(QString::fromLatin1(TDatacom::ConnectionName));
        if (!own.isValid() || !own.isOpen())
            return QString();
        try {
            return TDatacom::FindMusterIn(own, aTailsign, aDate);
        } catch (const EDatabaseError& e) {
            qCWarning(lcDb).noquote() << "aircraft type of" << aTailsign << "not read:" << e.Message();
            return QString();
        }
    }
    if (!Available())
        return QString();
    try {
        return m->FindMuster(aTailsign, aDate);
    } catch (const EDatabaseError& e) {
        qCWarning(lcDb).noquote() << "aircraft type of" << aTailsign << "not read:" << e.Message();
        return QString();
    }
}

bool TDatacomFlugbuchLookup::OhneMuster()
{
    TDatacom* m = Module();
    return m && QThread::currentThread() == m->thread() && Available() && m->MusterPassOhneMuster();
}

QString TDatacomFlugbuchLookup::Finddelay(const QString& aCode)
{
    if (!Available())
        return QString();
    try {
        return Module()->Finddelay(aCode);
    } catch (const EDatabaseError& e) {
        qCWarning(lcDb).noquote() << "delay code" << aCode << "not read:" << e.Message();
        return QString();
    }
}
