#include "Flugnummer.h"

namespace {

bool IstFlugNrBuchstabe(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IstFlugNrZiffer(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

bool IstFlugNummer(QStringView aText)
{
    if (aText.size() < 3)
        return false;
    const QChar a = aText[0];
    const QChar b = aText[1];
    if (!(IstFlugNrBuchstabe(a) || IstFlugNrZiffer(a)) || !(IstFlugNrBuchstabe(b) || IstFlugNrZiffer(b)) ||
        !(IstFlugNrBuchstabe(a) || IstFlugNrBuchstabe(b)))
        return false;
    QStringView rest = aText.mid(2);
    if (IstFlugNrBuchstabe(rest.back()))
        rest.chop(1);
    if (rest.isEmpty() || rest.size() > 4)
        return false;
    for (QChar c : rest)
        if (!IstFlugNrZiffer(c))
            return false;
    return true;
}
