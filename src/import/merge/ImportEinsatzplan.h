#pragma once
// The one-step merge of imported duties into the logbook.
//
// An imported roster replaces the planned part of the logbook for the days it
// covers. Flown entries (flights, simulator, ground and training duties with
// actual times, landings or a registration) and custom duties stay; a row the
// user edited keeps its values; planned times of flights before today stay as
// stored. Everything is written in one transaction: when a write fails, the
// logbook stays as it was and the error reaches the caller. The rotations are
// regrouped by the rebuild after the commit.

#include "ImpCrew.h"
#include "ImpFlug.h"
#include "ImportZeitraum.h"
#include "ModelBaseTime.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TImportEinsatzplan {
public:
    // What Save did.
    struct TErgebnis {
        int Geschrieben = 0;  // items merged into their row
        int Abgelehnt = 0;    // items the logbook refused (negative leg, Typ -1)
        // Items that start outside the period the file declared (TZeitraumWache):
        // neither stored nor counted in Abgelehnt; Ursache tells why.
        int AusserhalbZeitraum = 0;
        QString Ursache;
        // A cause for each repetition of a duty the file held before
        // (TDoppelWache, stored once); SaveLegs: and for each crew member the
        // crew rule refused and each crew left with none (CrewMitgliedMangel,
        // OhneLesbaresMitglied).
        QStringList Uebersprungen;
    };

    TImportEinsatzplan();

    // The collected duties; readers append here. The collector owns them.
    std::vector<std::unique_ptr<TImpFlug>>& ImpFlights() { return FImpFlights; }
    void Add(std::unique_ptr<TImpFlug> aFlug) { FImpFlights.push_back(std::move(aFlug)); }
    // Staff number of the imported plan; kept for the caller.
    QString PkNr;
    // The covered period; a reader may preset it as reference date, Save sets
    // it to the shift dates of the first and the last item.
    TBasetime* VonBis() { return &FVonBis; }
    // The period the file declared (none by default): Save stores no item that
    // starts outside it (TZeitraumWache), and the period it clears lies
    // within the items that pass and within the declared period.
    void SetZeitraum(const TImportZeitraum& aZeitraum) { FZeitraum = aZeitraum; }

    // Merges the items into the logbook (once, after all were added); an empty
    // list changes nothing. Database errors are raised with nothing written, and
    // so is a period that PruefeZeitraum refuses.
    TErgebnis Save();

    // One leg of a roster with the crew the reader gave it (nullptr: none).
    struct TLegMitCrew {
        TFlugbuchitem* Leg = nullptr;
        const TImpCrew* Crew = nullptr;
    };
    // Stores a roster leg by leg, in the reader's order, after deleting the
    // automatic entries of the days aVon to aBis: each leg is chained to the one
    // before and merged into its row, and when it was taken its crew rows are
    // written anew (a header row with the aircraft code, then one row per member
    // as read, with the member stored as read in the crew master data; a member
    // the crew rule refuses is left out and counted in Uebersprungen, and a crew
    // left with none keeps the flight's stored crew; a member
    // whose id is made up from the names gets an id of their own and replaces
    // nobody's names). A row the user edited keeps its flight (AbgleichFlug):
    // the crew goes under that flight, and under none when the kept row is no
    // flight, so no crew row stands without its flight. One transaction; database errors
    // are raised with nothing written. Legs the logbook refuses are told to the
    // user after the commit ("Flug : ... konnte nicht gespeichert werden").
    // A period PruefeZeitraum refuses is raised before anything is touched.
    // aErklaert is the period the file declared: legs that start outside it
    // are skipped and counted (TZeitraumWache); none declared lets all pass.
    // The rebuild is the caller's; the day it has to start from is kept with
    // the commit (TDataPriv::MerkeRebuildAb).
    static TErgebnis SaveLegs(const std::vector<TLegMitCrew>& aLegs, TDateTime aVon, TDateTime aBis,
                              const TImportZeitraum& aErklaert = {});

    // The days an import may clear: EImportError with a German message when the
    // first day is no real day (30.12.1899 or before), the last lies before the
    // first, the period is longer than any roster (a year), or a day lies
    // outside the logbook's years (IstImportTag).
    static void PruefeZeitraum(TDateTime aVon, TDateTime aBis);

private:
    // The members one SaveLegs has stored so far: the same people fly every leg
    // of a roster, and each is looked up and written once per import.
    struct TGespeicherteCrew {
        QHash<QString, QString> Ids;          // id and names as read -> the id stored
        QHash<QString, QString> Geschrieben;  // staff number -> names and function last written
    };
    // The crew rows of the flight aLeg (number, departure, planned UTC start
    // date) with the header row's aircraft code aAC.
    // A member CrewMitgliedMangel refuses is left out and its cause added to
    // aUebersprungen; a crew left with no member keeps the stored crew as it is.
    static void SpeichereCrew(const TFlugbuchitem& aLeg, const QString& aAC, const TImpCrew& aCrew,
                              TGespeicherteCrew& aGespeichert, QStringList& aUebersprungen);

    std::vector<std::unique_ptr<TImpFlug>> FImpFlights;
    TBasetime FVonBis;
    TImportZeitraum FZeitraum;
};
