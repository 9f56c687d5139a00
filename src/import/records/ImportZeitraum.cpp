/*
 * Implements the period guard and the repetition guard. TZeitraumWache keeps state across calls:
 * whether a rotation runs past the period, and the day of the last accepted entry. For that
 * reason, entries must pass in storing order. TDoppelWache remembers the key of each entry it has
 * let through.
 */
#include "ImportZeitraum.h"

#include "CommonMyDateUtils.h"
#include "Flugbuchitem.h"

#include <cmath>

QString TImportZeitraum::Text() const
{
    return DateToStr(DateOf(Von)) + QStringLiteral(" - ") + DateToStr(DateOf(Bis));
}

TZeitraumWache::TZeitraumWache(const TImportZeitraum& aZeitraum) : FZeitraum(aZeitraum) {}

bool TZeitraumWache::Erlaubt(const TFlugbuchitem& aFlug)
{
    if (!FZeitraum.Erklaert())
        return true;
    const TDateTime tag = DateOf(aFlug.SchichtDatum() > 0 ? aFlug.SchichtDatum() : aFlug.Plan()->UTCStartdatum());
    const bool ganztag = IsGanztagTyp(aFlug.Typ);
    bool erlaubt = false;
    if (tag >= DateOf(FZeitraum.Von) && tag <= DateOf(FZeitraum.Bis)) {
        erlaubt = true;
        // Inside the period, a timed entry starts the chain that may run past the end, and a
        // whole-day entry breaks that chain.
        FKette = !ganztag;
    } else if (tag > DateOf(FZeitraum.Bis)) {
        // With a period ending on 30 June and a timed entry accepted on 30 June, a timed entry on
        // 5 July passes (5 days later, not after 7 July). One on 8 July fails, and a refusal ends
        // the chain.
        erlaubt = FKette && !ganztag && tag - FLetzterTag <= kZeitraumLuecke && tag <= FZeitraum.LetzterTag();
        FKette = erlaubt;
    }
    if (!erlaubt) {
        ++FAbgelehnt;
        return false;
    }
    FLetzterTag = tag;
    return true;
}

QString TZeitraumWache::Ursache() const
{
    return QStringLiteral("außerhalb des Zeitraums ") + FZeitraum.Text();
}

QString TDoppelWache::Schluessel(const TFlugbuchitem& aFlug)
{
    // Times are rounded to whole minutes, so starts less than half a minute apart share a key.
    const auto minute = [](TDateTime t) { return QString::number(std::llround(t * 1440.0)); };
    const QChar trenner(0x1f);
    const TDateTime tag = DateOf(aFlug.SchichtDatum() > 0 ? aFlug.SchichtDatum() : aFlug.Plan()->UTCStartdatum());
    return minute(tag) + trenner + QString::number(aFlug.Typ) + trenner + aFlug.FlugNr().trimmed().toUpper() + trenner +
           aFlug.Von().trimmed().toUpper() + trenner + aFlug.Nach().trimmed().toUpper() + trenner +
           minute(aFlug.Plan()->UTCStart()) + trenner + minute(aFlug.Plan()->UTCEnde());
}

bool TDoppelWache::Erstmals(const TFlugbuchitem& aFlug)
{
    const QString schluessel = Schluessel(aFlug);
    if (FGesehen.contains(schluessel)) {
        ++FDoppelt;
        return false;
    }
    FGesehen.insert(schluessel);
    return true;
}

QString TDoppelWache::Ursache()
{
    return QStringLiteral("doppelt in der Datei");
}
