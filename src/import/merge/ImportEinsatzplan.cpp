#include "ImportEinsatzplan.h"

#include "CommonRebuild.h"
#include "DMPriv.h"
#include "DbSavepoint.h"
#include "ModelAktuell.h"
#include "ModelEinsatzplan.h"
#include "Seams.h"

#include <algorithm>

TImportEinsatzplan::TImportEinsatzplan() = default;

TImportEinsatzplan::TErgebnis TImportEinsatzplan::Save()
{
    TErgebnis ergebnis;
    if (FImpFlights.empty())
        return ergebnis;

    // Equal starts keep the order the reader found them in.
    std::stable_sort(FImpFlights.begin(), FImpFlights.end(),
                     [](const auto& a, const auto& b) { return a->Plan()->UTCStart() < b->Plan()->UTCStart(); });
    FVonBis.SetUTCStartdatum(FImpFlights.front()->SchichtDatum());
    FVonBis.SetUTCEnddatum(FImpFlights.back()->SchichtDatum());
    const TDateTime von = FVonBis.UTCStartdatum();
    const TDateTime bis = FVonBis.UTCEnddatum();

    TDataPriv& priv = RequireDataPriv();
    {
        tarv::db::TSavepoint transaktion(priv.Connection(), QStringLiteral("importeinsatzplan"));

        // Read before the deletion: the stored plan of past flights is needed below.
        const auto gespeichert = TEinsatzplan::AlleFluegeVonBis(von, bis, false);
        TEinsatzplan::LoescheAutoEinsaetze(von, bis);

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
        // duty after one is chained to it.
        const TImpFlug* vorher = nullptr;
        for (const auto& item : FImpFlights) {
            if (!IsGanztagTyp(item->Typ))
                item->ZeitenKorrigieren(vorher);
            vorher = item.get();
        }

        for (const auto& item : FImpFlights) {
            if (item->Typ != -1 && priv.AbgleichFlug(item.get()))
                ++ergebnis.Geschrieben;
            else
                ++ergebnis.Abgelehnt;
        }
        transaktion.Release();
    }

    GAktuell().SetLastModified(FImpFlights.front()->Plan()->UTCStart());
    Rebuild(true, GAktuell().LastModified());
    return ergebnis;
}
