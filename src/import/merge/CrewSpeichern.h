#pragma once
// The one writer of the crew lists: each crew read from a crew list replaces
// the crew of its flight in the logbook.

#include "ImpCrew.h"

#include <QStringList>

// Stores every crew of aCrews and returns how many flights took theirs. A
// flight is the logbook's flight with that number, departure and destination
// within a day of the crew's date (TDataCrew::RichtigerFlug); a printed list
// (TagPruefen) first gets its day checked (TDataCrew::BCRLDatumPruefen); a
// simulator crew goes to the simulator's place of its day. A crew whose flight
// is not in the logbook is left out without a word. Each flight's crew is
// replaced in one transaction (header row with the list's route and equipment
// texts, members by position from 1, the people upserted); a failing write
// keeps that flight's old crew and raises. A member CrewMitgliedMangel refuses
// is not stored (the others keep their positions); a crew whose own texts
// CrewKopfMangel refuses, or that keeps no member, leaves the flight's stored
// crew as it is. Each refusal adds its cause to aUebersprungen when given.
int CrewsSpeichern(const TImpCrewList& aCrews, QStringList* aUebersprungen = nullptr);
