/*
 * Checks whether a year, a month or a day lies between 1 January 1950 and 31 December of the year
 * after today's, and gives that range as message text. The last year is worked out anew on every
 * call from tarv::Today.
 */
#include "Datumsbereich.h"

#include "Seams.h"

#include <cmath>

int LetztesImportJahr()
{
    return YearOf(tarv::Today()) + 1;
}

bool IstImportJahr(int aJahr)
{
    return aJahr >= kErstesImportJahr && aJahr <= LetztesImportJahr();
}

bool IstImportMonat(int aJahr, int aMonat)
{
    return IstImportJahr(aJahr) && aMonat >= 1 && aMonat <= 12;
}

bool IstImportTag(TDateTime aTag)
{
    if (!std::isfinite(aTag))
        return false;
    // Flooring drops the time of day, so 31 December of the last year at 23:59 still passes the
    // upper bound.
    const TDateTime tag = std::floor(aTag);
    return tag >= EncodeDate(kErstesImportJahr, 1, 1) && tag <= EncodeDate(LetztesImportJahr(), 12, 31);
}

QString ImportJahreText()
{
    return QStringLiteral("%1–%2").arg(kErstesImportJahr).arg(LetztesImportJahr());
}

QString ImportJahreZwischen()
{
    return QStringLiteral("zwischen %1 und %2").arg(kErstesImportJahr).arg(LetztesImportJahr());
}
