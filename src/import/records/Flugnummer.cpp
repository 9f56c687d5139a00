/*
 * Tests the text in three steps: the first two characters, then an optional final letter cut off,
 * then the rest for one to four ASCII digits.
 */
#include "Flugnummer.h"

#include "CommonUtils.h"

bool IstFlugNummer(QStringView aText)
{
    if (aText.size() < 3)
        return false;
    const QChar a = aText[0];
    const QChar b = aText[1];
    if (!(IstAsciiBuchstabe(a) || IstAsciiZiffer(a)) || !(IstAsciiBuchstabe(b) || IstAsciiZiffer(b)) ||
        !(IstAsciiBuchstabe(a) || IstAsciiBuchstabe(b)))
        return false;
    QStringView rest = aText.mid(2);
    // "LH400A" leaves "400"; "LHA" leaves nothing and is refused.
    if (IstAsciiBuchstabe(rest.back()))
        rest.chop(1);
    if (rest.isEmpty() || rest.size() > 4)
        return false;
    for (QChar c : rest)
        if (!IstAsciiZiffer(c))
            return false;
    return true;
}
