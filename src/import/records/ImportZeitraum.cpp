#include "ImportZeitraum.h"

#include "CommonMyDateUtils.h"
#include "Flugbuchitem.h"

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
        FKette = !ganztag;
    } else if (tag > DateOf(FZeitraum.Bis)) {
        erlaubt = FKette && !ganztag && tag - FLetzterTag <= kZeitraumLuecke;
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
