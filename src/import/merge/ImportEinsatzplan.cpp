#include "ImportEinsatzplan.h"

#include "CommonRebuild.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataCrew.h"
#include "Datumsbereich.h"
#include "DbSavepoint.h"
#include "DutyType.h"
#include "ImpCrewPruefen.h"
#include "Importer.h"
#include "ModelAktuell.h"
#include "ModelEinsatzplan.h"
#include "Seams.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// No roster covers more than a year: at most 366 calendar days, first and
// last day included. A longer period is a reading fault.
constexpr int kLaengsterZeitraum = 366;

// The rows (day, leg) an import has taken so far. Whole-day duties are not
// chained and keep the leg they were read with, so a second one of the same
// day (leave and an OFF day on one line of a duty list, two whole-day items of
// a calendar) would overwrite the first one's row: it takes the day's next leg.
class TBelegteLegs {
public:
    void Vergib(TFlugbuchitem& aFlug)
    {
        if (aFlug.Leg() < 0)
            return;  // refused by the logbook, takes no row
        std::set<int>& legs = FLegs[TDataPriv::KeyTag(aFlug)];
        if (legs.contains(aFlug.Leg()))
            aFlug.SetLeg(*legs.rbegin() + 1);
        legs.insert(aFlug.Leg());
    }

private:
    std::map<TDateTime, std::set<int>> FLegs;
};

}  // namespace

TImportEinsatzplan::TImportEinsatzplan() = default;

void TImportEinsatzplan::PruefeZeitraum(TDateTime aVon, TDateTime aBis)
{
    const TDateTime von = DateOf(aVon);
    const TDateTime bis = DateOf(aBis);
    const QString zeitraum = DateToStr(von) + QStringLiteral(" - ") + DateToStr(bis);
    const QString nichts = QStringLiteral(" Es wurde nichts geändert.");
    if (von <= 0)
        throw EImportError(
            QStringLiteral("Der Zeitraum %1 des Dienstplans beginnt an keinem gültigen Tag.").arg(zeitraum) + nichts);
    if (bis < von)
        throw EImportError(QStringLiteral("Der Zeitraum %1 des Dienstplans endet vor seinem Beginn.").arg(zeitraum) +
                           nichts);
    if (bis - von + 1 > kLaengsterZeitraum)
        throw EImportError(QStringLiteral("Der Zeitraum %1 des Dienstplans ist länger als %2 Tage.")
                               .arg(zeitraum)
                               .arg(kLaengsterZeitraum) +
                           nichts);
    // The logbook holds no day before 1950 or after next year.
    if (!IstImportTag(von) || !IstImportTag(bis))
        throw EImportError(QStringLiteral("Der Zeitraum %1 des Dienstplans liegt nicht ").arg(zeitraum) +
                           ImportJahreZwischen() + QStringLiteral(".") + nichts);
}

TImportEinsatzplan::TErgebnis TImportEinsatzplan::Save()
{
    TErgebnis ergebnis;
    if (FImpFlights.empty())
        return ergebnis;

    // Equal starts keep the order the reader found them in.
    std::stable_sort(FImpFlights.begin(), FImpFlights.end(),
                     [](const auto& a, const auto& b) { return a->Plan()->UTCStart() < b->Plan()->UTCStart(); });
    // What starts outside the file's own period is no part of it: it neither
    // clears nor takes a row.
    TZeitraumWache wache(FZeitraum);
    std::erase_if(FImpFlights, [&wache](const auto& f) { return !wache.Erlaubt(*f); });
    ergebnis.AusserhalbZeitraum = wache.Abgelehnt();
    ergebnis.Ursache = wache.Ursache();
    // A duty the file repeats is stored once, not as the next leg of its day.
    TDoppelWache einmal;
    std::erase_if(FImpFlights, [&einmal](const auto& f) { return !einmal.Erstmals(*f); });
    for (int i = 0; i < einmal.Doppelt(); ++i)
        ergebnis.Uebersprungen << TDoppelWache::Ursache();
    if (FImpFlights.empty())
        return ergebnis;
    FVonBis.SetUTCStartdatum(FImpFlights.front()->SchichtDatum());
    FVonBis.SetUTCEnddatum(FImpFlights.back()->SchichtDatum());
    const TDateTime von = FVonBis.UTCStartdatum();
    const TDateTime bis = FVonBis.UTCEnddatum();
    PruefeZeitraum(von, bis);

    TDataPriv& priv = RequireDataPriv();
    {
        tarv::db::TSavepoint transaktion(priv.Connection(), QStringLiteral("importeinsatzplan"));

        // Read before the deletion: the stored plan of past flights is needed below.
        const auto gespeichert = TEinsatzplan::AlleFluegeVonBis(von, bis, false);
        // A rotation may run past the declared end: the days after it are not
        // the file's, and their automatic entries stay.
        TDateTime loeschVon = von;
        TDateTime loeschBis = bis;
        if (FZeitraum.Von > 0)
            loeschVon = std::max(loeschVon, DateOf(FZeitraum.Von));
        if (FZeitraum.Bis > 0)
            loeschBis = std::min(loeschBis, DateOf(FZeitraum.Bis));
        if (loeschVon <= loeschBis)
            TEinsatzplan::LoescheAutoEinsaetze(loeschVon, loeschBis);

        // A flight already behind us keeps the planned times it was flown to.
        const TDateTime heute = DateOf(tarv::Now());
        for (const TFlugbuchitem* e : gespeichert->Items()) {
            if (e->Typ != 1 || e->SchichtDatum() >= heute)
                continue;
            for (const auto& item : FImpFlights) {
                if (item->SchichtDatum() > e->SchichtDatum())
                    break;
                if (item->SchichtDatum() == e->SchichtDatum() && item->FlugNr() == e->FlugNr()) {
                    item->Plan()->Assign(e->Plan());
                    break;
                }
            }
        }

        // Legs are numbered along each shift; whole days are not chained, but the
        // duty after one is chained to it. No two duties share a row.
        const TImpFlug* vorher = nullptr;
        TBelegteLegs belegt;
        for (const auto& item : FImpFlights) {
            if (!IsGanztagTyp(item->Typ))
                item->ZeitenKorrigieren(vorher);
            if (item->Typ != -1)
                belegt.Vergib(*item);
            vorher = item.get();
        }

        for (const auto& item : FImpFlights) {
            if (item->Typ != -1 && priv.AbgleichFlug(item.get()))
                ++ergebnis.Geschrieben;
            else
                ++ergebnis.Abgelehnt;
        }
        // The day the rebuild starts from commits with the duties: a program
        // ended before the rebuild has run does it at its next start.
        GAktuell().SetLastModified(FImpFlights.front()->Plan()->UTCStart());
        priv.MerkeRebuildAb(GAktuell().LastModified());
        transaktion.Release();
    }

    Rebuild(true, GAktuell().LastModified());
    return ergebnis;
}

TImportEinsatzplan::TErgebnis TImportEinsatzplan::SaveLegs(const std::vector<TLegMitCrew>& aLegs, TDateTime aVon,
                                                           TDateTime aBis, const TImportZeitraum& aErklaert)
{
    PruefeZeitraum(aVon, aBis);
    TErgebnis ergebnis;
    TZeitraumWache wache(aErklaert);
    TDoppelWache einmal;
    QStringList abgelehnt;
    TDataPriv& priv = RequireDataPriv();
    {
        tarv::db::TSavepoint transaktion(priv.Connection(), QStringLiteral("importlegs"));
        TEinsatzplan::LoescheAutoEinsaetze(aVon, aBis);
        const TFlugbuchitem* vorher = nullptr;
        TBelegteLegs belegt;
        TGespeicherteCrew gespeichert;
        // The flight each stored leg's crew went under, by the leg's duty
        // (TDoppelWache::Schluessel); the kept rows stay for it.
        QHash<QString, const TFlugbuchitem*> crewFlug;
        std::vector<std::unique_ptr<TFlugbuchitem>> behaltene;
        for (const TLegMitCrew& l : aLegs) {
            TFlugbuchitem* leg = l.Leg;
            if (!wache.Erlaubt(*leg))
                continue;
            const QString schluessel = TDoppelWache::Schluessel(*leg);
            if (!einmal.Erstmals(*leg)) {
                ergebnis.Uebersprungen << TDoppelWache::Ursache();
                // The crew of the later listing is the newer one: it goes
                // under the flight the first listing stored.
                if (const TFlugbuchitem* flug = crewFlug.value(schluessel); flug && l.Crew)
                    SpeichereCrew(*flug, leg->AC, *l.Crew, gespeichert, ergebnis.Uebersprungen);
                continue;
            }
            leg->ZeitenKorrigieren(vorher);
            belegt.Vergib(*leg);
            std::unique_ptr<TFlugbuchitem> behalten;
            if (priv.AbgleichFlug(leg, &behalten)) {
                ++ergebnis.Geschrieben;
                // A row the user edited keeps its flight: the crew goes under
                // that flight when it is the same leg (its places are the
                // roster's; only the number was typed otherwise). A kept row
                // that is no flight, or another leg, takes none and keeps the
                // crew it has, so no crew row stands without its flight and no
                // flight gets another's crew.
                const TFlugbuchitem& flug = behalten ? *behalten : *leg;
                const bool mitFlug =
                    !behalten || (behalten->Typ == DutyType::Flug && !behalten->FlugNr().trimmed().isEmpty() &&
                                  behalten->Von() == leg->Von() && behalten->Nach() == leg->Nach());
                if (l.Crew && mitFlug)
                    SpeichereCrew(flug, leg->AC, *l.Crew, gespeichert, ergebnis.Uebersprungen);
                if (mitFlug)
                    crewFlug.insert(schluessel, &flug);
                if (behalten)
                    behaltene.push_back(std::move(behalten));
                // Only a stored leg carries the numbering on.
                vorher = leg;
            } else {
                ++ergebnis.Abgelehnt;
                abgelehnt << QStringLiteral("Flug : ") + leg->FlugNr() + QStringLiteral(" am ") +
                                 DateToStr(leg->Plan()->LTStartdatum()) +
                                 QStringLiteral(" konnte nicht gespeichert werden");
            }
        }
        // The rebuild the caller runs afterwards is kept waiting with the commit.
        priv.MerkeRebuildAb(aVon);
        priv.MerkeRebuildAb(GAktuell().LastModified());
        transaktion.Release();
    }
    ergebnis.AusserhalbZeitraum = wache.Abgelehnt();
    ergebnis.Ursache = wache.Ursache();
    for (const QString& meldung : abgelehnt)
        ShowInfo(meldung, QStringLiteral("Import"));
    return ergebnis;
}

void TImportEinsatzplan::SpeichereCrew(const TFlugbuchitem& aLeg, const QString& aAC, const TImpCrew& aCrew,
                                       TGespeicherteCrew& aGespeichert, QStringList& aUebersprungen)
{
    if (!DataCrew)
        throw EImportError(QStringLiteral("Die Crew-Daten sind nicht geöffnet."));
    // A member the crew rule refuses is not stored; the others keep their
    // places in the list's order.
    const auto mitglieder = SpeicherbareMitglieder(aCrew, aUebersprungen);
    // A list without one sound member would only wipe the stored crew.
    if (mitglieder.empty()) {
        aUebersprungen << OhneLesbaresMitglied();
        return;
    }
    const TDateTime datum = aLeg.Plan()->UTCStartdatum();
    DataCrew->DeleteFlugcrew(aLeg.FlugNr(), aLeg.Von(), datum);
    DataCrew->InsertFlugCrew(aLeg.FlugNr(), aLeg.Von(), datum, QString(), QString(), QString(), aAC, 0, QString(),
                             true);
    for (const auto& [m, position] : mitglieder) {
        QString vorname = m->VorName;
        QString name = m->Name;
        QString fkt = m->Fkt;
        QString id = m->id;
        const QChar trenner(0x1f);
        if (m->IdAusNamen) {
            // Two people may share the letters of a made-up id: each keeps an id
            // of their own with their names, and nobody's names are replaced.
            // Within the import the answer stays the same for the same names.
            const QString schluessel = m->id + trenner + vorname + trenner + name;
            const auto bekannt = aGespeichert.Ids.constFind(schluessel);
            if (bekannt != aGespeichert.Ids.constEnd()) {
                id = bekannt.value();
            } else {
                id = DataCrew->CrewIdAusNamen(m->id, vorname, name, fkt);
                aGespeichert.Ids.insert(schluessel, id);
            }
        } else {
            // A member with a staff number is stored as the roster names them:
            // the crew system's names are newer than the stored ones.
            // The row is the one InsertCrew keys it by.
            const QString pknr = UpperAscii(m->id.trimmed());
            const QString werte = vorname + trenner + name + trenner + fkt;
            const auto zuletzt = aGespeichert.Geschrieben.constFind(pknr);
            if (zuletzt == aGespeichert.Geschrieben.constEnd() || zuletzt.value() != werte) {
                DataCrew->InsertCrew(m->id, vorname, name, fkt, QString(), 0, 0, 0, 0);
                aGespeichert.Geschrieben.insert(pknr, werte);
                // These names may now stand under an id a made-up one was
                // matched against: those are looked up again.
                aGespeichert.Ids.clear();
            }
        }
        DataCrew->InsertFlugCrew(aLeg.FlugNr(), aLeg.Von(), datum, fkt, id, aLeg.Von(), aLeg.Nach(), position,
                                 QString(), true);
    }
}
