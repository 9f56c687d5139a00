#pragma once
// The writer of the take-overs of foreign logbooks and spreadsheets of
// flights: the rows become logbook entries, numbered by day, in one
// transaction.

#include "FremdFlug.h"

#include <QStringList>
#include <vector>

// How many entries the logbook holds already on the days of the rows (their
// shift dates); a take-over replaces the ones with the same day and leg.
int FremdTageBelegt(const std::vector<TFremdFlug>& aFluege);

// Stores the rows in source order: each becomes an entry of its type with
// planned and actual times equal, in the profile valid on its day; whole-day
// entries cover their local day with leg 0; the legs count from 1 along each
// day. The aircraft type keeps the text before its first "-". A row with a
// crew gets its crew rows anew (header with the aircraft code: the profile's
// type when it has none); a member CrewMitgliedMangel refuses is not stored (the
// others keep their positions) and a crew left with none keeps the flight's
// stored crew, each refusal adding its cause to aUebersprungen when given. Departure and destination become the IATA
// code where the airports know them. One transaction: a failure raises naming the row, and nothing is stored. After the
// commit the aircraft types of past flights are derived again and the rotations rebuilt from the first day taken over.
// Returns the number of entries stored.
int FremdFluegeSpeichern(const std::vector<TFremdFlug>& aFluege, QStringList* aUebersprungen = nullptr);
