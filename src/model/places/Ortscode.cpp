#include "Ortscode.h"

namespace {

bool IstAsciiBuchstabe(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IstAsciiZiffer(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

bool IstOrtCode(QStringView aText)
{
    if (aText.size() == 3) {
        for (QChar c : aText)
            if (!IstAsciiBuchstabe(c))
                return false;
        return true;
    }
    if (aText.size() != 4 || !IstAsciiBuchstabe(aText.front()))
        return false;
    for (QChar c : aText)
        if (!IstAsciiBuchstabe(c) && !IstAsciiZiffer(c))
            return false;
    return true;
}
