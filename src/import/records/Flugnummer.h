#pragma once
// The rule for a flight number a reader puts together from a file: an airline
// designator of two letters or digits (at least one a letter), then one to
// four digits and at most one letter ("LH400", "SB12", "4U9101", "LH400A").
// A designator alone ("LH"), a time or control characters are none.

#include <QStringView>

bool IstFlugNummer(QStringView aText);
