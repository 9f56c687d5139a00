#pragma once
// The one rule for the places every reader takes from a file: an airport code
// is three letters (IATA) or four letters and digits beginning with a letter
// (ICAO), ASCII only, upper or lower case. A well-formed code no airport list
// knows is a code all the same (the crew may fly there); a name ("Frankfurt"),
// a number ("1234"), a time ("06:10") or markup is none.

#include <QStringView>

// aText is an airport code by the rule above (no blanks around it).
bool IstOrtCode(QStringView aText);
