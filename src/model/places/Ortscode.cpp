/*
 * Decides from length and ASCII character classes alone whether text is an airport code, without
 * consulting any airport list.
 */
#include "Ortscode.h"

#include "CommonUtils.h"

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
