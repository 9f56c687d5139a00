#include "FlugbuchLookupSql.h"

#include "DMComm.h"
#include "LogCategories.h"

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
    if (!Available())
        return QString();
    try {
        return Module()->FindMuster(aTailsign, aDate);
    } catch (const EDatabaseError& e) {
        qCWarning(lcDb).noquote() << "aircraft type of" << aTailsign << "not read:" << e.Message();
        return QString();
    }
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
