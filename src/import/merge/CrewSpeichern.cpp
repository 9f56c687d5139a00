/*
 * Stores crews read from a crew list into the crew data of the logbook, one flight at a time, and
 * returns how many flights took a crew. Each crew is checked for header faults, matched to its
 * flight or its simulator place, cut down to the members it may store, and then written through
 * DataCrew. The cause of every refusal collects in a local list that reaches the caller only at
 * the end. DataCrew and DataPriv must be installed before any crew is looked at.
 */
#include "CrewSpeichern.h"

#include "DMPriv.h"
#include "DataCrew.h"
#include "ImpCrewPruefen.h"
#include "InstallPoint.h"

int CrewsSpeichern(const TImpCrewList& aCrews, QStringList* aUebersprungen)
{
    QStringList uebersprungen;
    RequireInstalled(DataCrew != nullptr, "DataCrew");
    RequireInstalled(DataPriv != nullptr, "DataPriv");
    int gespeichert = 0;
    for (int i = 0; i < aCrews.Count(); ++i) {
        const TImpCrew& crew = *aCrews.At(i);
        const QString kopfMangel = CrewKopfMangel(crew);
        if (!kopfMangel.isEmpty()) {
            uebersprungen << kopfMangel;
            continue;
        }
        // The day is the UTC start day of the crew's plan; for a printed list, BCRLDatumPruefen
        // may move it before the flight check.
        TDateTime datum = DateOf(crew.Plan()->UTCStartdatum());
        QString start = crew.Von();
        if (crew.Simulator) {
            // A simulator crew skips the flight check: its start becomes the simulator's place for
            // that flight number and day.
            start = DataPriv->GetSimOrt(crew.FlugNr(), datum);
        } else {
            if (crew.TagPruefen)
                datum = DataCrew->BCRLDatumPruefen(datum, crew.Von(), crew.Nach());
            // A crew whose flight the logbook lacks is dropped without adding a cause.
            if (!DataCrew->RichtigerFlug(datum, crew.FlugNr(), crew.Von(), crew.Nach()))
                continue;
        }
        QList<TDataCrew::TFlugCrewEintrag> mitglieder;
        // A refused member's place stays empty in the list's order.
        for (const auto& [m, position] : SpeicherbareMitglieder(crew, uebersprungen)) {
            TDataCrew::TFlugCrewEintrag e;
            e.PkNr = m->id;
            e.Vorname = m->VorName;
            e.Name = m->Name;
            e.Fkt = m->Fkt;
            e.Von = m->Von;
            e.Nach = m->Nach;
            e.Position = position;
            e.Platz = m->Platz;
            mitglieder.append(e);
        }
        // A list without one sound member would only wipe the stored crew.
        if (mitglieder.isEmpty()) {
            uebersprungen << OhneLesbaresMitglied();
            continue;
        }
        DataCrew->SaveFlugcrew(crew.FlugNr(), start, datum, crew.KopfNach, mitglieder, crew.KopfVon);
        ++gespeichert;
    }
    // Causes are appended only after all crews, so a null pointer changes nothing but the report.
    if (aUebersprungen)
        *aUebersprungen << uebersprungen;
    return gespeichert;
}
