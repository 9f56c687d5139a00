/*
 * Maps aircraft type codes to the groups used for statistics and for LDG. It also keeps the three
 * newest LDG dates in a TFlugGes and computes a date a fixed number of days after one of them.
 * AddLDGDatum keeps L90_1 to L90_3 ordered newest first. NaechsteLDGSpaetestens reads those dates
 * through IsEinzelLDGMuster and GetLDGTage, and both of those depend on the global AktFirma.
 */
#include "FlugGes.h"

#include "ModelProfil.h"

#include <QHash>

void TFlugGes::Clear()
{
    // Clear resets every field by assigning a default-constructed TFlugGes, keeping only LDGMuster
    // and Meilen across the reset.
    const QString ldgMuster = LDGMuster;
    const double meilen = Meilen;
    *this = TFlugGes();
    LDGMuster = ldgMuster;
    Meilen = meilen;
}

QString GetStatMuster(const QString& aMuster)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("32A"), QStringLiteral("A321")},  {QStringLiteral("A388"), QStringLiteral("A380")},
        {QStringLiteral("A332"), QStringLiteral("A330")}, {QStringLiteral("A333"), QStringLiteral("A330")},
        {QStringLiteral("A342"), QStringLiteral("A340")}, {QStringLiteral("A343"), QStringLiteral("A340")},
        {QStringLiteral("A34V"), QStringLiteral("A340")}, {QStringLiteral("A34D"), QStringLiteral("A346")},
        {QStringLiteral("A346"), QStringLiteral("A346")}, {QStringLiteral("M1F"), QStringLiteral("MD11")},
        {QStringLiteral("AR8"), QStringLiteral("RJ85")},  {QStringLiteral("E90"), QStringLiteral("E190")},
        {QStringLiteral("E95"), QStringLiteral("E190")},  {QStringLiteral("E195"), QStringLiteral("E190")},
    };
    // Codes not in the table come back unchanged: A320 stays A320, while A333 becomes A330.
    return map.value(aMuster, aMuster);
}

QString GetLDGMuster(const QString& aMuster)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("A388"), QStringLiteral("A380")},     {QStringLiteral("A332"), QStringLiteral("A330")},
        {QStringLiteral("A333"), QStringLiteral("A330")},     {QStringLiteral("A340"), QStringLiteral("A340/346")},
        {QStringLiteral("A342"), QStringLiteral("A340/346")}, {QStringLiteral("A343"), QStringLiteral("A340/346")},
        {QStringLiteral("A34V"), QStringLiteral("A340/346")}, {QStringLiteral("A34D"), QStringLiteral("A340/346")},
        {QStringLiteral("A346"), QStringLiteral("A340/346")}, {QStringLiteral("M1F"), QStringLiteral("MD11")},
        {QStringLiteral("B731"), QStringLiteral("B737")},     {QStringLiteral("B732"), QStringLiteral("B737")},
        {QStringLiteral("B733"), QStringLiteral("B737")},     {QStringLiteral("B734"), QStringLiteral("B737")},
        {QStringLiteral("B735"), QStringLiteral("B737")},     {QStringLiteral("A318"), QStringLiteral("A320")},
        {QStringLiteral("A319"), QStringLiteral("A320")},     {QStringLiteral("A321"), QStringLiteral("A320")},
        {QStringLiteral("B757"), QStringLiteral("B757/767")}, {QStringLiteral("B752"), QStringLiteral("B757/767")},
        {QStringLiteral("B753"), QStringLiteral("B757/767")}, {QStringLiteral("B762"), QStringLiteral("B757/767")},
        {QStringLiteral("B763"), QStringLiteral("B757/767")}, {QStringLiteral("B767"), QStringLiteral("B757/767")},
        {QStringLiteral("AR8"), QStringLiteral("RJ85")},      {QStringLiteral("E90"), QStringLiteral("E190")},
        {QStringLiteral("E95"), QStringLiteral("E190")},      {QStringLiteral("E195"), QStringLiteral("E190")},
    };
    // Same rule as GetStatMuster but with coarser groups: A321 gives A320 and B763 gives B757/767;
    // unknown codes pass through.
    return map.value(aMuster, aMuster);
}

bool IsEinzelLDGMuster(const QString& aLDGMuster)
{
    // For any other AktFirma value, every group counts the three newest dates.
    if (AktFirma != QLatin1String("LH") && AktFirma != QLatin1String("LCAG"))
        return false;
    return aLDGMuster == QLatin1String("A330") || aLDGMuster == QLatin1String("A346") ||
           aLDGMuster == QLatin1String("A340/346");
}

int GetLDGTage(const QString& aMuster)
{
    if (AktFirma == QLatin1String("CLH"))
        return 45;
    // Outside CLH, only the exact codes E190 and RJ85 give 45 days; anything else, such as A330,
    // gives 90.
    if (aMuster == QLatin1String("E190") || aMuster == QLatin1String("RJ85"))
        return 45;
    return 90;
}

void AddLDGDatum(TFlugGes& aGes, TDateTime aDatum)
{
    // Inserts into the sorted three and drops the oldest, so L90_1 >= L90_2 >= L90_3 holds. With
    // 10, 5, 2, adding 7 gives 10, 7, 5. A date older than L90_3 is ignored, and a date equal to
    // one held still shifts the older ones down.
    if (aDatum >= aGes.L90_1) {
        aGes.L90_3 = aGes.L90_2;
        aGes.L90_2 = aGes.L90_1;
        aGes.L90_1 = aDatum;
    } else if (aDatum >= aGes.L90_2) {
        aGes.L90_3 = aGes.L90_2;
        aGes.L90_2 = aDatum;
    } else if (aDatum >= aGes.L90_3) {
        aGes.L90_3 = aDatum;
    }
}

TDateTime NaechsteLDGSpaetestens(const TFlugGes& aGes)
{
    // A single-group type needs only the newest date, others the third newest. A zero date means
    // none is recorded, and then 0 is returned. Example: L90_3 on day 100 with 90 days gives day
    // 190.
    const TDateTime letzte = IsEinzelLDGMuster(aGes.LDGMuster) ? aGes.L90_1 : aGes.L90_3;
    if (letzte == 0)
        return 0;
    return letzte + GetLDGTage(aGes.Muster);
}
