/*
 * Turns rows read from foreign logbooks or spreadsheets into logbook entries and stores them, with
 * their crews, inside one savepoint. EintragVon builds each entry from a row: it maps places to
 * IATA codes and stretches a whole-day duty over its day. FremdFluegeSpeichern then numbers the
 * legs per start day, copies the plan to the actual times, saves the entry and writes its crew
 * list. The earliest start day seen is kept so that type checking and the rotation rebuild start
 * from it once the savepoint is released. FremdTageBelegt lets a caller count the stored entries
 * on the rows' days beforehand.
 */
#include "FremdFluegeSpeichern.h"

#include "CommonRebuild.h"
#include "DMPriv.h"
#include "DataCrew.h"
#include "DbSavepoint.h"
#include "Flugbuchitem.h"
#include "ImpCrewPruefen.h"
#include "Importer.h"
#include "InstallPoint.h"
#include "ModelAirport.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"

#include <QList>

namespace {

// The IATA code of an airport the common database knows by either code.
QString IATACode(const QString& aCode)
{
    // The code comes back as given when there is no lookup, when it is empty, when the airport is
    // unknown or when the airport has no IATA code. An unknown code therefore reaches the entry as
    // the source wrote it.
    IAirportLookup* lookup = AirportLookup();
    TAirportRow row;
    if (!lookup || aCode.isEmpty() || !lookup->FindAirport(aCode, row) || row.AIRPKurz.isEmpty())
        return aCode;
    return row.AIRPKurz;
}

std::unique_ptr<TFlugbuchitem> EintragVon(const TFremdFlug& aRow)
{
    auto f = std::make_unique<TFlugbuchitem>();
    f->Typ = aRow.Typ;
    // The row's day serves both as shift date and as UTC start date. Ab and An are times of day on
    // it.
    f->SetSchichtDatum(aRow.Datum);
    f->Plan()->SetUTCStartdatum(aRow.Datum);
    f->Plan()->SetUTCStartzeit(aRow.Ab);
    f->Plan()->SetUTCEndzeit(aRow.An);
    // The profile is selected by the entry's UTC start date, so that date must already be set
    // above.
    SelectProfil(f->Plan()->UTCStartdatum());
    f->SetFlugNr(aRow.FlugNr);
    f->SetVon(IATACode(aRow.Von));
    f->SetNach(IATACode(aRow.Nach));
    f->KZ = aRow.KZ;
    // Only the text before the first '-' is kept, so "A320-214" becomes "A320". A type without '-'
    // stays whole.
    f->Muster = aRow.Muster.section(QLatin1Char('-'), 0, 0);
    f->Bemerkung = aRow.Bemerkung;
    f->DH = aRow.DH;
    f->LVO = aRow.LVO;
    f->Gelandet = aRow.Gelandet;
    f->PIC = aRow.PIC;
    // A whole-day duty, as IsGanztag decides from the type and the planned duration, gets local
    // start and end from its start date to one GanzerTag later.
    if (IsGanztag(f->Typ, f->Plan()->Diff())) {
        const TDateTime tag = f->Plan()->UTCStartdatum();
        f->Plan()->SetLTStart(tag);
        f->Plan()->SetLTEnde(tag + GanzerTag);
    }
    return f;
}

}  // namespace

int FremdTageBelegt(const std::vector<TFremdFlug>& aFluege)
{
    // Every row's day is collected, duplicates included, and the data layer counts the stored
    // entries on those days.
    QList<TDateTime> tage;
    for (const TFremdFlug& r : aFluege)
        tage << r.Datum;
    return RequireDataPriv().EintraegeAnTagen(tage);
}

int FremdFluegeSpeichern(const std::vector<TFremdFlug>& aFluege, QStringList* aUebersprungen)
{
    // Empty input stores nothing and also skips the savepoint, the type check and the rebuild.
    if (aFluege.empty())
        return 0;
    QStringList uebersprungen;
    TDataPriv& priv = RequireDataPriv();
    // Starts at the first row's day and is lowered below to the earliest start day, because the
    // rows need not be sorted by day.
    TDateTime erster = aFluege.front().Datum;
    int gespeichert = 0;
    {
        // Release is reached only when every row went through. A throw leaves the block before it.
        tarv::db::TSavepoint transaktion(priv.Connection(), QStringLiteral("fremdfluege"));
        int zaehler = 0;
        // Starts at -1 so that a first row on any other day resets the count.
        TDateTime vorher = -1;
        for (const TFremdFlug& r : aFluege) {
            try {
                std::unique_ptr<TFlugbuchitem> f = EintragVon(r);
                // Legs count up while consecutive rows share a start day and restart at 1 on a
                // change. Only the previous row is compared, so days 5, 5, 6, 5 give legs 1, 2, 1,
                // 1.
                int leg = ++zaehler;
                if (f->Plan()->UTCStartdatum() != vorher) {
                    leg = 1;
                    zaehler = 1;
                }
                vorher = f->Plan()->UTCStartdatum();
                // A whole-day entry gets leg 0 but still advances the count, so a flight after it
                // on the same day gets leg 2.
                f->SetLeg(f->isGanzerTag() ? 0 : leg);
                f->Ist()->Assign(f->Plan());
                erster = std::min(erster, f->Plan()->UTCStartdatum());
                // When SaveFlug returns false, the entry is not counted, but the loop goes on.
                if (priv.SaveFlug(f.get()))
                    ++gespeichert;
                if (r.MitCrew && !r.Crew.empty()) {
                    // The crew module is required only when a crew is actually to be written.
                    RequireInstalled(DataCrew != nullptr, "DataCrew");
                    QList<TDataCrew::TFlugCrewEintrag> crew;
                    int position = 0;
                    for (const TFremdCrew& m : r.Crew) {
                        // A refused member keeps its place in the source's order.
                        ++position;
                        TImpCrewName mitglied;
                        mitglied.id = m.PkNr;
                        mitglied.VorName = m.Vorname;
                        mitglied.Name = m.Name;
                        mitglied.Fkt = m.Fkt;
                        // A non-empty text is the cause of the refusal. It goes to the skipped
                        // list and the member is dropped.
                        const QString mangel = CrewMitgliedMangel(mitglied);
                        if (!mangel.isEmpty()) {
                            uebersprungen << mangel;
                            continue;
                        }
                        TDataCrew::TFlugCrewEintrag e;
                        e.PkNr = m.PkNr;
                        e.Vorname = m.Vorname;
                        e.Name = m.Name;
                        e.Fkt = m.Fkt;
                        // Position is the member's place among all source members, refused ones
                        // included. If the second of three is refused, the others get positions 1
                        // and 3.
                        e.Position = position;
                        crew << e;
                    }
                    // A crew without one sound member would only wipe the stored one.
                    if (crew.isEmpty()) {
                        uebersprungen << OhneLesbaresMitglied();
                    } else {
                        // The crew header needs an aircraft code. An entry without AC uses
                        // AktMuster instead.
                        const QString ac = f->AC.isEmpty() ? AktMuster : f->AC;
                        // The crew is keyed by flight number, departure and start date, read from
                        // the entry after EintragVon has mapped the places.
                        DataCrew->SaveFlugcrew(f->FlugNr(), f->Von(), f->Plan()->UTCStartdatum(), ac, crew);
                    }
                }
            } catch (const Exception& e) {
                // Any Exception in a row is raised again as EImportError naming the source row,
                // its day and its flight number. The savepoint is then left unreleased.
                throw EImportError(
                    QStringLiteral("Zeile %1 (%2 %3): %4").arg(r.Zeile).arg(DateToStr(r.Datum), r.FlugNr, e.Message()));
            }
        }
        // The rebuild mark is the earliest start day of all rows, not the first row's day.
        priv.MerkeRebuildAb(erster);
        transaktion.Release();
    }
    // The type check and the rebuild run only after a successful Release. A throw above skips
    // them.
    MusterPruefen(true);
    Rebuild(true, erster);
    // Refusal causes reach the caller only when all rows went through. On a throw, aUebersprungen
    // stays untouched.
    if (aUebersprungen)
        *aUebersprungen << uebersprungen;
    return gespeichert;
}
