#pragma once
// The rebuild of shifts and rotations, and the repair passes over the logbook.
//
// The logbook stores only entries (table flugdat); how they group into rotations
// is derived. After every change the rebuild throws away the stored rotations
// and generated layover days from the month before the changed date on, regroups
// the entries from there, stores one flugbuch row per rotation, numbers the
// entries of each rotation, writes a layover day for every free day spent away
// from the home base between two shifts, and re-enters the automatic per diems.
// Views are told before (TCheckUpdatesPending) and after (TReloadMessage).
// Main thread only.

#include "DateTime.h"
#include "ModelSchicht.h"
#include "ModelUmlauf.h"

#include <QString>
#include <functional>
#include <memory>

namespace tarv::db {
class TQuery;
}

// True while a rebuild runs; a rebuild asked for meanwhile is dropped.
extern bool RebuildLaeuft;
// Added to the time of day when a rotation number is made, counted up after each use.
extern int UmlNrZaehler;
// True (the default): the rebuild stores the rotations in batches while it still
// groups the entries. False: it groups all first and stores them afterwards, as it
// does again when a rotation of a batch fails. The rows stored are the same.
extern bool RebuildStueckweise;

// Rebuilds from the first day of the month before aDate's month (aDate 0: the
// whole logbook); a rotation that runs over that day is redone from its own
// start. Unless aSilent the progress window shows the steps. Deleting the old
// rotations and storing the new ones is one transaction: when it fails the old
// rotations stay and the user is told (caption "Datenbank"). Errors of the
// per-diem step reach the caller.
void Rebuild(bool aSilent, TDateTime aDate);
// The rebuild a committed change was still waiting for when the program ended
// (TDataPriv::RebuildAusstehendAb), with the progress window; nothing when none
// waits. Errors as Rebuild.
void AusstehendenRebuildNachholen();
// For tests: called with the name of each step of a rebuild as it begins
// ("Alte Löschen", "Speichern", ...); what it throws ends the rebuild there.
extern std::function<void(const QString&)> RebuildSchritt;

// aFlug continues the rotation being built (aVorFlug: the entry before it, or
// nullptr; aUml: the rotation, or nullptr). Uses the current profile's home base.
bool GehoertZumUmlauf(const TFlugbuchitem* aFlug, const TFlugbuchitem* aVorFlug, TUmlObj* aUml);
// Gives the rotation its span, unique number (a new one from the time of day and
// UmlNrZaehler when its first entry has none), pay values and rest time and
// appends it to aList, which takes it; a rotation without entries is freed.
void FinishUmlauf(TUmlObj* aUml, TUmlaufList* aList);
// aNr cut to the stored length (10) when no rotation of aList carries it; a taken
// number gets one letter (the first of A to Z still free; the last place makes room
// in a full number); when all are taken, a new number of its own.
QString UniqueUmlNr(const QString& aNr, const TUmlaufList* aList);
// Stores the rotations (with their layover days and entry numbers). A rotation
// whose start is already stored is skipped and reported as the notice "Doppelter
// Eintrag"; a rotation whose row fails is left out. Anything else raises, with
// nothing of it stored.
void SaveUmlaeufe(TUmlaufList* aList);
// Writes the layover days between the shifts of a flight rotation.
void FillLayoverTage(TUmlObj* aUml);
// The layover day of aDay at aAirport, unless the day has a row already.
void InsertLayoverTag(const QString& aAirport, TUmlObj* aUml, TDateTime aDay);
// Writes the rotation's number into the rows of its entries.
void SaveUmlNr(TBaseUmlObj* aUml);
// Deletes a stored rotation with its entries (on aQry's connection) and
// re-enters the per diems from its start. Database errors reach the caller.
bool Loeschen(TUmlObj* aUml, tarv::db::TQuery& aQry);

// ---- repair passes over the whole logbook ----

// Aircraft types of past flights from their registration.
void MusterPruefen(bool aShowProgress);
// Missing function codes of crew members on flights, from the crew master data.
void FktPruefen(bool aShowProgress);
// PIC minutes from the block time on a captain's flights without any.
void PICPruefen();
// Clears the PIC minutes of flights from aDate on flown in another position.
void PICLoeschen(TDateTime aDate);
// Custom duties whose roster code the classifier now knows get their type.
void EintraegeKorrigieren(bool aShowProgress);
// "A" before a code starting with "3", "B" before one starting with "7", else empty.
QString NormalizeAC(const QString& aAC);
