/*
 * Checks whether a year or a day falls between 1950 and the year after today's, and gives that
 * range as refusal text.
 */
#include "Jahresbereich.h"

#include "Seams.h"

#include <QString>

namespace {

int LetztesLesbaresJahr()
{
    return YearOf(tarv::Today()) + 1;
}

}  // namespace

bool IstLesbaresJahr(int aJahr)
{
    return aJahr >= kErstesLesbaresJahr && aJahr <= LetztesLesbaresJahr();
}

bool IstLesbarerTag(TDateTime aTag)
{
    // Day 0 and anything before it fail here, before YearOf is asked.
    return aTag > 0 && IstLesbaresJahr(YearOf(aTag));
}

QString LesbareJahreText()
{
    return QStringLiteral("zwischen %1 und %2").arg(kErstesLesbaresJahr).arg(LetztesLesbaresJahr());
}
