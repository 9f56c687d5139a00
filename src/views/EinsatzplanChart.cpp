/*
 * Builds the content of the duty-plan chart. ResetGantt empties the planning model and the grid
 * and, when asked, creates the one work place with its row and about two years of day columns.
 * Fill loads the flight lists in one pass and then hands each rotation to Place. Place wraps a
 * rotation in a TDrawUml drawer and an order (TFertAuft) that spans the drawer's local time range
 * plus the rest time, books that order on the work place, and adds day columns for it. Hit tests
 * and selection go through the drawer's rectangles and the selected flag kept on the order item.
 */
#include "EinsatzplanChart.h"

#include "CommonMyDateUtils.h"
#include "Flugbuchitem.h"
#include "LogCategories.h"
#include "ModelUmlauf.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

const QString TEinsatzplanChart::Platz = QStringLiteral("Flugbuch");

namespace {
// Duties placed directly: they may overlap anything.
bool DirektTyp(int aTyp)
{
    switch (aTyp) {
        case 2:
        case 6:
        case 7:
        case 9:
        case 11:
        case 12:
        case 13:
        case 15:
        case 16:
            return true;
        default:
            return false;
    }
}
}  // namespace

TEinsatzplanChart::TEinsatzplanChart()
{
    // FPlanen is declared before FGeom, so the model the geometry is bound to outlives it.
    FGeom.SetModel(&FPlanen);
    FGeom.TopDown = false;
    FGeom.Balkenbreite = 30;
    FGeom.DefaultRowHeight = 42;
}

TEinsatzplanChart::~TEinsatzplanChart()
{
    // The selection is dropped before ClearAll so that no pointer into the emptied model remains.
    FSelected = nullptr;
    FPlanen.ClearAll();
}

void TEinsatzplanChart::ResetGantt(bool aMitPlatz, TDateTime aAktDay)
{
    FSelected = nullptr;
    FGeom.Reset();
    FPlanen.ClearAll();
    // Without a work place, Place finds none and skips every rotation.
    if (!aMitPlatz)
        return;
    FPlanen.SetArbeitsplatz(Platz, std::make_unique<TArbeitsplatz>(Platz));
    FGeom.AddRow(Platz);
    // Example: for a day in May, columns run from 1 May of the year before to 31 May of the year
    // after. floor turns each TDateTime into a whole day number.
    const int von = static_cast<int>(std::floor(IncMonth(StartOfTheMonth(aAktDay), -12)));
    const int bis = static_cast<int>(std::floor(EndOfTheMonth(IncMonth(aAktDay, 12))));
    for (int d = von; d <= bis; ++d)
        FGeom.AddCol(d);
}

void TEinsatzplanChart::Fill(TUmlaufList* aList)
{
    if (!aList)
        return;
    // Placing a rotation asks for its rest time, which may need its entries:
    // those are read for all such rotations in one pass first.
    std::vector<TUmlObj*> laden;
    // Only rotations that have a start and still wait for their rest time are loaded. Null
    // rotations and those without a start are also skipped by Place.
    for (TUmlObj* u : *aList)
        if (u && u->Datum()->UTCStart() != 0 && u->UmlRZWartet())
            laden.push_back(u);
    try {
        TUmlObj::LoadFlugListen(laden);
    } catch (const std::exception& e) {
        // Each rotation then reads its entries itself while it is placed, and a
        // lasting fault shows there as before.
        qCWarning(lcDb).noquote() << "duty plan: entries not read in one pass:" << e.what();
    }
    for (TUmlObj* u : *aList)
        Place(u);
}

bool TEinsatzplanChart::Place(TUmlObj* aUml)
{
    if (!aUml || aUml->Datum()->UTCStart() == 0)
        return false;
    // The drawer is made first because its range decides the checks below. On an early return the
    // unique_ptr frees it.
    auto owned = std::make_unique<TDrawUml>(aUml);
    const TAnzeige& a = owned->Anzeige();
    if (a.LTEnde() < a.LTStart())
        return false;
    TArbeitsplatz* ap = FPlanen.GetArbeitsplatz(Platz);
    if (!ap)
        return false;
    // The cast holds because the object handed over is the TDrawUml made above.
    auto* drawer = static_cast<TDrawUml*>(FPlanen.AdoptAdditional(std::move(owned)));
    const TDateTime ls = a.LTStart(), le = a.LTEnde();
    const int sd = static_cast<int>(std::floor(ls)), ss = SecondsOfDay(ls);
    const int ed = static_cast<int>(std::floor(le)), es = SecondsOfDay(le);
    // The duration is in seconds, with the rest time added. Example: 08:00 to 14:30 gives
    // lround(0.2708 × 86400) = 23400, plus UmlRZ.
    const int dlz = static_cast<int>(std::lround((le - ls) * 86400.0)) + aUml->UmlRZ();

    TFertAuft* fa =
        FPlanen.AdoptFertAuft(std::make_unique<TFertAuft>(aUml->Key(), Platz, 1, true, sd, ss, ed, es, dlz));
    fa->AddAdditional(drawer);
    // Direct types are booked at their own times with no scheduling. All other types go through
    // FERTPlanenVor.
    if (DirektTyp(aUml->Typ))
        ap->KapaBelegen(fa);
    else if (!FPlanen.FERTPlanenVor(fa)) {
        // It does not fit behind the duties before it: shown where it lies.
        ap->KapaFreigeben(fa);
        // The planned fields are reset to the rotation's own times. Zusatz 0 also clears the
        // selected flag.
        fa->PlStartDatum = sd;
        fa->PLStartzeit = ss;
        fa->PlEndDatum = ed;
        fa->PlEndZeit = es;
        fa->Platz = 1;
        fa->Zusatz = 0;
        drawer->SetStatus(2);
        ap->KapaBelegen(fa);
    }
    FPlanen.RegisterFertAuft(fa->idFert, fa);
    // Adds a column for each planned day, which may lie outside the span ResetGantt made.
    for (int d = fa->PlStartDatum; d <= fa->PlEndDatum; ++d)
        FGeom.AddCol(d);
    return true;
}

QRect TEinsatzplanChart::DrawCell(const TBelegt& aBel) const
{
    const int row = FGeom.GetRow(Platz);
    // Example: with LeftCol 10 and 20 visible columns, an end column of 35 or a missing one (−1)
    // becomes min(30, ColCount−1). The std::max below keeps the result from lying left of LeftCol.
    int col = FGeom.GetDateCol(aBel.Enddatum);
    const int last = FGeom.LeftCol() + FGeom.VisibleColCount();
    if (col < 0 || col > last)
        col = std::min(last, FGeom.ColCount() - 1);
    return FGeom.CellRect(std::max(col, FGeom.LeftCol()), row);
}

QRect TEinsatzplanChart::BarRect(const TBelegt& aBel) const
{
    // A bar without a TDrawUml, or without a rotation, gets an empty rectangle.
    auto* drawer = aBel.FAPItem ? dynamic_cast<TDrawUml*>(aBel.FAPItem->Additional) : nullptr;
    if (!drawer || !drawer->UmlObj())
        return {};
    return drawer->HitRect(FGeom, FGeom.GetRow(Platz), DrawCell(aBel), BarHeight);
}

TBelegt* TEinsatzplanChart::BarAt(int aX, int aY) const
{
    return FGeom.BarAt(aX, aY, [this](const TBelegt& b, int) { return BarRect(b); });
}

void TEinsatzplanChart::Markieren(TBelegt* aBel)
{
    if (aBel == FSelected)
        return;
    // The selection is held both as a pointer and as a bit in Zusatz, which IsSelected reads. The
    // old bar loses the bit before the new one gets it.
    if (FSelected && FSelected->FAPItem)
        FSelected->FAPItem->Zusatz &= ~TFAPItem::ZusatzSelektiert;
    FSelected = aBel;
    if (FSelected && FSelected->FAPItem)
        FSelected->FAPItem->Zusatz |= TFAPItem::ZusatzSelektiert;
}

bool TEinsatzplanChart::IsSelected(const TBelegt& aBel) const
{
    return aBel.FAPItem && (aBel.FAPItem->Zusatz & TFAPItem::ZusatzSelektiert);
}
