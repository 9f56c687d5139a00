#pragma once
// What of a crew list may be stored: a member is a person with a readable
// staff number and name, and no text of a crew holds control characters. The
// crew writer keeps a flight's stored crew unless the list holds at least one
// such member.

#include "ImpCrew.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Why a member cannot be stored, as the import counts it ("mit Steuerzeichen",
// "ohne lesbare Personalnummer", "ohne lesbaren Namen"); empty when it can. A
// staff number is letters and digits (blanks between them allowed), unless
// the id is made up from the names (IdAusNamen); a name has a letter in the
// last or the first name.
QString CrewMitgliedMangel(const TImpCrewName& aMitglied);
// Why a crew's own texts (flight number, places, header texts) cannot be
// stored ("mit Steuerzeichen"); empty when they can.
QString CrewKopfMangel(const TImpCrew& aCrew);
// The cause a crew is counted with when none of its members can be stored.
QString OhneLesbaresMitglied();
// The members of aCrew that may be stored, each with its place (from 1) in the
// list's order, which a refused member keeps; the causes of the refused ones
// are appended to aUebersprungen.
std::vector<std::pair<const TImpCrewName*, int>> SpeicherbareMitglieder(const TImpCrew& aCrew,
                                                                        QStringList& aUebersprungen);
