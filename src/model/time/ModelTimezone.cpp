#include "ModelTimezone.h"

#include "CommonUtils.h"

#include <QHash>
#include <QMutex>
#include <QTimeZone>

namespace {

QMutex& ZoneMutex()
{
    static QMutex m;
    return m;
}

// Zones by name, made once; an unknown name is kept as an invalid zone.
// Call with ZoneMutex held.
QTimeZone ZoneOf(const QString& aTZ)
{
    static QHash<QString, QTimeZone> zones;
    auto it = zones.constFind(aTZ);
    if (it != zones.constEnd())
        return *it;
    QTimeZone tz;
    const QByteArray id = aTZ.toUtf8();
    if (QTimeZone::isTimeZoneIdAvailable(id))
        tz = QTimeZone(id);
    zones.insert(aTZ, tz);
    return tz;
}

// The local date-time d of the zone, or an invalid value when the zone skips it.
QDateTime LocalIn(const QTimeZone& tz, TDateTime d)
{
    const QDate date = ToQDate(d);
    const QTime time = ToQTime(d);
    QDateTime local(date, time, tz);
    if (!local.isValid() || local.date() != date || local.time() != time)
        return {};
    return local;
}

}  // namespace

double TTimezoneList::GetUTCDiff(const QString& aTZ, TDateTime d) const
{
    if (aTZ.isEmpty())
        return KeinUTCOffset;
    QMutexLocker lock(&ZoneMutex());
    // A zone's rules are read once with the zone: the offset of a local time
    // stays what it was, and runs over many entries ask for the same ones.
    static QHash<QPair<QString, double>, double> offsets;
    const QPair<QString, double> key(aTZ, d);
    const auto it = offsets.constFind(key);
    if (it != offsets.constEnd())
        return *it;
    const QTimeZone tz = ZoneOf(aTZ);
    double diff = KeinUTCOffset;
    if (tz.isValid()) {
        const QDateTime local = LocalIn(tz, d);
        if (local.isValid())
            diff = Round2Dec(local.offsetFromUtc() / 3600.0);
    }
    if (offsets.size() >= 65536)
        offsets.clear();
    offsets.insert(key, diff);
    return diff;
}

double TTimezoneList::GetUTCDiffAtUTC(const QString& aTZ, TDateTime aUTC) const
{
    if (aTZ.isEmpty())
        return KeinUTCOffset;
    QMutexLocker lock(&ZoneMutex());
    const QTimeZone tz = ZoneOf(aTZ);
    if (!tz.isValid())
        return KeinUTCOffset;
    return Round2Dec(tz.offsetFromUtc(ToQDateTime(aUTC)) / 3600.0);
}

double TTimezoneList::GetUTCWinter(const QString& aTZ, int aYear) const
{
    return GetUTCDiff(aTZ, EncodeDate(aYear, 1, 1));
}

double TTimezoneList::GetUTCSommer(const QString& aTZ, int aYear) const
{
    return GetUTCDiff(aTZ, EncodeDate(aYear, 6, 1));
}

bool TTimezoneList::isWinter(const QString& aTZ, TDateTime d) const
{
    if (aTZ.isEmpty())
        return false;
    QMutexLocker lock(&ZoneMutex());
    const QTimeZone tz = ZoneOf(aTZ);
    if (!tz.isValid())
        return false;
    QDateTime local = LocalIn(tz, d);
    if (!local.isValid())
        return false;
    return !tz.isDaylightTime(local);
}

QString TTimezoneList::TZHomeBase() const
{
    return QStringLiteral("Europe/Berlin");
}

QString TTimezoneList::GetPeriode(const QString& aTZ, TDateTime d) const
{
    if (aTZ.isEmpty())
        return {};
    QMutexLocker lock(&ZoneMutex());
    const QTimeZone tz = ZoneOf(aTZ);
    if (!tz.isValid() || !tz.hasTransitions())
        return {};
    QDateTime at = LocalIn(tz, d);
    if (!at.isValid())
        at = ToQDateTime(d);
    // Only transitions that change the offset count (zones without summer time
    // may still list yearly entries); the nearest on either side bound the period.
    QDateTime prevAt, nextAt;
    const QTimeZone::OffsetDataList list = tz.transitions(at.addYears(-2), at.addYears(2));
    for (const QTimeZone::OffsetData& t : list) {
        if (!t.atUtc.isValid() || t.offsetFromUtc == tz.offsetFromUtc(t.atUtc.addSecs(-1)))
            continue;
        if (t.atUtc <= at) {
            if (!prevAt.isValid() || t.atUtc > prevAt)
                prevAt = t.atUtc;
        } else if (!nextAt.isValid() || t.atUtc < nextAt) {
            nextAt = t.atUtc;
        }
    }
    if (!prevAt.isValid() || !nextAt.isValid())
        return {};
    const QDate from = prevAt.toTimeZone(tz).date();
    const QDate to = nextAt.addSecs(-1).toTimeZone(tz).date();
    return FormatDateTime(QStringLiteral("dd.mm.yy"), FromQDate(from)) + QStringLiteral(" - ") +
           FormatDateTime(QStringLiteral("dd.mm.yy"), FromQDate(to));
}

TTimezoneList& TimezoneList()
{
    static TTimezoneList* instance = new TTimezoneList();
    return *instance;
}
