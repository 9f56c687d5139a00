/*
 * Plans orders into the capacity of work places. Each work place keeps a TBelList with one lane
 * per parallel worker, and every occupation is listed twice on its lane, sorted by start key and
 * by end key. FAPPlanenVor releases an order's own occupation and lets CheckStartEnde search gaps
 * through CheckMaxLuecke, CheckLuecke and a capacity count. It then writes the planned times back
 * and occupies the found lane again. TdmPlanen owns work places, orders and caller objects, while
 * occupations and the order map hold only pointers to them.
 */
#include "DmPlanen.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Day used as an open end: a gap with no following occupation ends on it, and CalcKapaDiff reports
// INT_MAX capacity up to it.
constexpr int OffenerTag = INT_MAX;
}

// ---- TFAPItem / TFertAuft ----

int TFAPItem::Startdatum() const
{
    return AblStatus.contains(QLatin1Char('A')) ? IstStartdatum : PlStartDatum;
}

int TFAPItem::Startzeit() const
{
    return AblStatus.contains(QLatin1Char('A')) ? IstStartzeit : PLStartzeit;
}

int TFAPItem::Enddatum() const
{
    return AblStatus.contains(QLatin1Char('E')) ? IstEndDatum : PlEndDatum;
}

int TFAPItem::Endzeit() const
{
    return AblStatus.contains(QLatin1Char('E')) ? IstEndZeit : PlEndZeit;
}

TFertAuft::TFertAuft(const QString& aId, const QString& aPlatzId, int aPlatz, bool aFix, int aStartDatum,
                     int aStartZeit, int aEndDatum, int aEndZeit, int aDlz)
{
    idFert = aId;
    IDPlae = aPlatzId;
    Platz = aPlatz;
    // FAPPlanenVor treats 'J' as fixed.
    Fixierung = aFix ? QLatin1Char('J') : QLatin1Char('N');
    PlStartDatum = aStartDatum;
    PLStartzeit = aStartZeit;
    PlEndDatum = aEndDatum;
    PlEndZeit = aEndZeit;
    dlz = aDlz;
}

void TBelegt::Assign(TFAPItem* aItem)
{
    FAPItem = aItem;
    // Copies the effective times (actual once started or ended), while TBelList::Insert builds its
    // sort keys from the planned fields.
    Startdatum = aItem->Startdatum();
    Startzeit = aItem->Startzeit();
    Enddatum = aItem->Enddatum();
    Endzeit = aItem->Endzeit();
    Platz = aItem->Platz;
}

// ---- TBelList ----

TBelList::TBelList(int aAnzPlatz) : FAnzPlatz(std::clamp(aAnzPlatz, 0, MaxPlatz)), FLanes(FAnzPlatz) {}

TBelList::~TBelList() = default;

// Gives day + seconds/86400 and caps times past 23:59:59 at 86399 seconds: day 100 at 43200 s
// gives 100.5, and at 90000 s it gives 100 + 86399/86400.
double TBelList::MakeKey(int aDay, int aSeconds)
{
    int h = aSeconds / 3600;
    int m = (aSeconds - h * 3600) / 60;
    int s = aSeconds % 60;
    if (s >= 60) {
        m += s / 60;
        s %= 60;
    }
    if (m >= 60) {
        h += m / 60;
        m %= 60;
    }
    if (h > 23) {
        h = 23;
        m = 59;
        s = 59;
    }
    return aDay + (h * 3600 + m * 60 + s) / 86400.0;
}

// Rounding the fraction back to whole seconds turns 100.5 into day 100, 43200 s; a fraction that
// rounds up to a full day stays at 86399 instead of rolling over.
void TBelList::DecodeKey(double aKey, int& aDay, int& aSeconds)
{
    const double day = std::floor(aKey);
    aDay = static_cast<int>(day);
    aSeconds = static_cast<int>(std::lround((aKey - day) * 86400.0));
    if (aSeconds >= 86400)
        aSeconds = 86399;
}

TBelList::TLane* TBelList::Lane(int aPlatz)
{
    // Platz 0 or a number above the lane count gives nullptr, so such an item is on no lane.
    return (aPlatz >= 1 && aPlatz <= FAnzPlatz) ? &FLanes[aPlatz - 1] : nullptr;
}

const TBelList::TLane* TBelList::Lane(int aPlatz) const
{
    return (aPlatz >= 1 && aPlatz <= FAnzPlatz) ? &FLanes[aPlatz - 1] : nullptr;
}

// An index outside the list sets the cursor to -1 and returns nullptr, which stops the stepping
// getters until a keyed getter sets the cursor again.
TBelegt* TBelList::At(std::vector<TBelItem*>& v, int& cursor, int idx)
{
    cursor = (idx >= 0 && idx < static_cast<int>(v.size())) ? idx : -1;
    return cursor < 0 ? nullptr : &v[cursor]->Item;
}

void TBelList::Insert(TFAPItem* aItem)
{
    TLane* lane = aItem ? Lane(aItem->Platz) : nullptr;
    if (!lane)
        return;
    auto entry = std::make_unique<TBelItem>();
    entry->Item.Assign(aItem);
    // Keys come from the planned fields, so a started or ended position stays sorted by its plan.
    entry->Key = MakeKey(aItem->PlStartDatum, aItem->PLStartzeit);
    entry->EndKey = MakeKey(aItem->PlEndDatum, aItem->PlEndZeit);
    // The cursors move to the new entry only when the lane had entries before.
    const bool hadEntries = !lane->Start.empty();
    // Before the first entry with an equal or greater key: the newest comes first.
    auto s =
        std::find_if(lane->Start.begin(), lane->Start.end(), [&](const TBelItem* e) { return e->Key >= entry->Key; });
    const int sIdx = static_cast<int>(s - lane->Start.begin());
    lane->Start.insert(s, entry.get());
    auto e =
        std::find_if(lane->End.begin(), lane->End.end(), [&](const TBelItem* x) { return x->EndKey >= entry->EndKey; });
    const int eIdx = static_cast<int>(e - lane->End.begin());
    lane->End.insert(e, entry.get());
    if (hadEntries) {
        lane->AktPos = sIdx;
        lane->EndAktPos = eIdx;
    }
    // FItems owns the entry; both lane vectors hold the same raw pointer.
    FItems.push_back(std::move(entry));
}

void TBelList::Delete(TFAPItem* aItem)
{
    // Searches only the lane of aItem->Platz, so Platz must still be the lane the item was
    // inserted under; an item not found there is left alone.
    TLane* lane = aItem ? Lane(aItem->Platz) : nullptr;
    if (!lane)
        return;
    auto s = std::find_if(lane->Start.begin(), lane->Start.end(),
                          [&](const TBelItem* e) { return e->Item.FAPItem == aItem; });
    if (s == lane->Start.end())
        return;
    TBelItem* entry = *s;
    lane->Start.erase(s);
    lane->End.erase(std::find(lane->End.begin(), lane->End.end(), entry));
    FItems.erase(std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == entry; }));
    lane->AktPos = lane->Start.empty() ? -1 : 0;
    lane->EndAktPos = lane->End.empty() ? -1 : 0;
}

void TBelList::Clear()
{
    for (TLane& lane : FLanes)
        lane = TLane{};
    FItems.clear();
}

// Earliest occupation whose start key is at or after the given time; sets the start cursor to it,
// or to -1 if there is none.
TBelegt* TBelList::GetNext(int aDay, int aSeconds, int aPlatz)
{
    TLane* lane = Lane(aPlatz);
    if (!lane)
        return nullptr;
    const double key = MakeKey(aDay, aSeconds);
    auto it = std::find_if(lane->Start.begin(), lane->Start.end(), [&](const TBelItem* e) { return e->Key >= key; });
    return At(lane->Start, lane->AktPos, static_cast<int>(it - lane->Start.begin()));
}

// Latest occupation starting strictly before the given time; an equal start is not prior.
TBelegt* TBelList::GetPrior(int aDay, int aSeconds, int aPlatz)
{
    TLane* lane = Lane(aPlatz);
    if (!lane)
        return nullptr;
    const double key = MakeKey(aDay, aSeconds);
    int idx = -1;
    for (int i = 0; i < static_cast<int>(lane->Start.size()); ++i)
        if (lane->Start[i]->Key < key)
            idx = i;
    return At(lane->Start, lane->AktPos, idx);
}

// Same two searches as GetNext and GetPrior, on the end-sorted list with EndAktPos as cursor.
TBelegt* TBelList::GetEndNext(int aDay, int aSeconds, int aPlatz)
{
    TLane* lane = Lane(aPlatz);
    if (!lane)
        return nullptr;
    const double key = MakeKey(aDay, aSeconds);
    auto it = std::find_if(lane->End.begin(), lane->End.end(), [&](const TBelItem* e) { return e->EndKey >= key; });
    return At(lane->End, lane->EndAktPos, static_cast<int>(it - lane->End.begin()));
}

TBelegt* TBelList::GetEndPrior(int aDay, int aSeconds, int aPlatz)
{
    TLane* lane = Lane(aPlatz);
    if (!lane)
        return nullptr;
    const double key = MakeKey(aDay, aSeconds);
    int idx = -1;
    for (int i = 0; i < static_cast<int>(lane->End.size()); ++i)
        if (lane->End[i]->EndKey < key)
            idx = i;
    return At(lane->End, lane->EndAktPos, idx);
}

// Steps the cursor left by a keyed getter; past either end it becomes -1 and further steps return
// nullptr.
TBelegt* TBelList::GetNext(int aPlatz)
{
    TLane* lane = Lane(aPlatz);
    if (!lane || lane->AktPos < 0)
        return nullptr;
    return At(lane->Start, lane->AktPos, lane->AktPos + 1);
}

TBelegt* TBelList::GetPrior(int aPlatz)
{
    TLane* lane = Lane(aPlatz);
    if (!lane || lane->AktPos < 0)
        return nullptr;
    return At(lane->Start, lane->AktPos, lane->AktPos - 1);
}

TBelegt* TBelList::GetEndNext(int aPlatz)
{
    TLane* lane = Lane(aPlatz);
    if (!lane || lane->EndAktPos < 0)
        return nullptr;
    return At(lane->End, lane->EndAktPos, lane->EndAktPos + 1);
}

TBelegt* TBelList::GetEndPrior(int aPlatz)
{
    TLane* lane = Lane(aPlatz);
    if (!lane || lane->EndAktPos < 0)
        return nullptr;
    return At(lane->End, lane->EndAktPos, lane->EndAktPos - 1);
}

std::vector<TBelegt*> TBelList::InStartOrder(int aPlatz) const
{
    std::vector<TBelegt*> result;
    if (const TLane* lane = Lane(aPlatz))
        for (TBelItem* e : lane->Start)
            result.push_back(&e->Item);
    return result;
}

// ---- TArbeitsplatz ----

TArbeitsplatz::TArbeitsplatz(const QString& aId) : IDPlae(aId), Benennung(aId) {}

// Every day has StandardKapaz seconds; the day is not used.
int TArbeitsplatz::GetKapazitaet(int) const
{
    return StandardKapaz;
}

void TArbeitsplatz::KapaBelegen(TFAPItem* aItem)
{
    FBelegung.Insert(aItem);
}

void TArbeitsplatz::KapaFreigeben(TFAPItem* aItem)
{
    // Delete runs before Platz is reset because it finds the lane through Platz.
    FBelegung.Delete(aItem);
    aItem->Platz = 0;
}

// Capacity seconds between two points. With 28800 s a day, day 10 at 20000 s to day 12 at 5000 s
// gives 8800 + 28800 + 5000 = 42600. An open end day or start day 0 gives INT_MAX, and an end day
// before the start day gives 0.
int TArbeitsplatz::CalcKapaDiff(int aStartDay, int aStartSec, int aEndDay, int aEndSec) const
{
    long long r;
    if (aStartDay == aEndDay)
        r = static_cast<long long>(aEndSec) - aStartSec;
    else if (aEndDay == OffenerTag || aStartDay == 0)
        return INT_MAX;
    else if (aEndDay < aStartDay)
        return 0;
    else {
        r = static_cast<long long>(GetKapazitaet(aStartDay)) - aStartSec;
        for (int d = aStartDay + 1; d < aEndDay && r < INT_MAX; ++d)
            r += GetKapazitaet(d);
        r += aEndSec;
    }
    return static_cast<int>(std::clamp<long long>(r, 0, INT_MAX));
}

// Uses up each day's remaining capacity until aDlz is spent; the end is capacity + rest, with rest
// zero or negative. With 28800 s a day, start 20000 s and aDlz 10000: rest 1200 after day one,
// -27600 after day two, so the end is the next day at 1200 s.
void TArbeitsplatz::CalcEndTermin(int aDlz, int aStartDay, int aStartSec, int& aEndDay, int& aEndSec) const
{
    aEndDay = aStartDay;
    if (aDlz <= 0) {
        aEndSec = aStartSec + aDlz;
        return;
    }
    int s = aStartSec;
    int c = GetKapazitaet(aEndDay);
    long long rest = aDlz;
    while (rest > 0) {
        c = GetKapazitaet(aEndDay);
        rest -= c - s;
        if (rest > 0) {
            ++aEndDay;
            s = 0;
        }
    }
    aEndSec = static_cast<int>(c + rest);
}

// Writes the free gap on lane aPlatz around the wished start into the arguments. Returns 1 only
// when the gap begins at the wished start and reaches the wished end. Moves that lane's start
// cursor.
int TArbeitsplatz::CheckLuecke(int& aStartDay, int& aStartSec, int& aEndDay, int& aEndSec, int aPlatz)
{
    const int wDay = aStartDay, wSec = aStartSec;
    const double wEndKey = TBelList::MakeKey(aEndDay, aEndSec);
    int gsDay = wDay, gsSec = wSec;
    // A prior occupation still running at the wished start pushes the gap start to its end, and to
    // the next day when that end is at or past the day's capacity.
    if (TBelegt* prior = FBelegung.GetPrior(wDay, wSec, aPlatz)) {
        if (prior->Enddatum > wDay || (prior->Enddatum == wDay && prior->Endzeit >= wSec)) {
            gsDay = prior->Enddatum;
            gsSec = prior->Endzeit;
            while (gsSec >= GetKapazitaet(gsDay)) {
                ++gsDay;
                gsSec = 0;
            }
        }
    }
    int geDay = OffenerTag, geSec = 0;
    if (TBelegt* next = FBelegung.GetNext(wDay, wSec, aPlatz)) {
        geDay = next->Startdatum;
        geSec = next->Startzeit;
        // A next occupation starting at second 0 puts the gap end at the previous day's capacity
        // end.
        while (geSec == 0) {
            --geDay;
            geSec = GetKapazitaet(geDay);
        }
    }
    // A next occupation before the pushed start collapses the gap to zero length.
    if (geDay < gsDay || (geDay == gsDay && geSec < gsSec)) {
        geDay = gsDay;
        geSec = gsSec;
    }
    aStartDay = gsDay;
    aStartSec = gsSec;
    aEndDay = geDay;
    aEndSec = geSec;
    const bool amStart = gsDay == wDay && gsSec == wSec;
    return (amStart && TBelList::MakeKey(geDay, geSec) >= wEndKey) ? 1 : 0;
}

int TArbeitsplatz::CheckMaxLuecke(int& aStartDay, int& aStartSec, int& aEndDay, int& aEndSec)
{
    int best = 0;
    double bestStart = 0, bestEnd = 0;
    for (int lane = 1; lane <= FAnzMitarbeiter; ++lane) {
        int sd = aStartDay, ss = aStartSec, ed = aEndDay, es = aEndSec;
        CheckLuecke(sd, ss, ed, es, lane);
        const double ks = TBelList::MakeKey(sd, ss), ke = TBelList::MakeKey(ed, es);
        // Keeps the earliest-starting gap over all lanes, and on equal starts the one reaching
        // further. Results pass through keys and come back capped and rounded as in MakeKey and
        // DecodeKey.
        if (best == 0 || ks < bestStart || (ks == bestStart && ke > bestEnd)) {
            best = lane;
            bestStart = ks;
            bestEnd = ke;
        }
    }
    if (best > 0) {
        TBelList::DecodeKey(bestStart, aStartDay, aStartSec);
        TBelList::DecodeKey(bestEnd, aEndDay, aEndSec);
    }
    return best;
}

int TArbeitsplatz::CheckStartEnde(int aDlz, int& aStartDay, int& aStartSec, int& aEndDay, int& aEndSec)
{
    for (;;) {
        while (aStartSec >= GetKapazitaet(aStartDay)) {
            ++aStartDay;
            aStartSec = 0;
        }
        const int lane = CheckMaxLuecke(aStartDay, aStartSec, aEndDay, aEndSec);
        if (lane <= 0)
            return lane;
        const int c = CalcKapaDiff(aStartDay, aStartSec, aEndDay, aEndSec);
        // Too small: the search restarts one second after this gap's end. A gap with the open end
        // day counts as INT_MAX capacity.
        if (c < aDlz) {
            aStartDay = aEndDay;
            aStartSec = aEndSec + 1;
            continue;
        }
        CalcEndTermin(aDlz, aStartDay, aStartSec, aEndDay, aEndSec);
        return lane;
    }
}

// ---- TdmPlanen ----

TdmPlanen::~TdmPlanen()
{
    ClearAll();
}

void TdmPlanen::SetArbeitsplatz(const QString& aId, std::unique_ptr<TArbeitsplatz> aAP)
{
    // Either way the former work place of that id, with its occupations, is destroyed.
    if (aAP)
        FAPList[aId] = std::move(aAP);
    else
        FAPList.erase(aId);
    Modified = true;
}

TArbeitsplatz* TdmPlanen::GetArbeitsplatz(const QString& aId) const
{
    auto it = FAPList.find(aId);
    return it == FAPList.end() ? nullptr : it->second.get();
}

TFertAuft* TdmPlanen::AdoptFertAuft(std::unique_ptr<TFertAuft> aFA)
{
    if (!aFA)
        return nullptr;
    FOrderStore.push_back(std::move(aFA));
    return FOrderStore.back().get();
}

void TdmPlanen::RegisterFertAuft(const QString& aId, TFertAuft* aFA)
{
    if (aFA)
        FFAList[aId] = aFA;
    else
        FFAList.erase(aId);
    Modified = true;
}

TFertAuft* TdmPlanen::SetFertAuft(const QString& aId, std::unique_ptr<TFertAuft> aFA)
{
    if (!aFA) {
        RegisterFertAuft(aId, nullptr);
        return nullptr;
    }
    // A new id is registered under the order's own idFert, not aId; a replaced order stays alive
    // in FOrderStore.
    const QString key = FFAList.count(aId) ? aId : aFA->idFert;
    TFertAuft* fa = AdoptFertAuft(std::move(aFA));
    RegisterFertAuft(key, fa);
    return fa;
}

TFertAuft* TdmPlanen::GetFertAuft(const QString& aId) const
{
    auto it = FFAList.find(aId);
    return it == FFAList.end() ? nullptr : it->second;
}

TPlanAdditional* TdmPlanen::AdoptAdditional(std::unique_ptr<TPlanAdditional> aObj)
{
    if (!aObj)
        return nullptr;
    FAdditionalStore.push_back(std::move(aObj));
    return FAdditionalStore.back().get();
}

void TdmPlanen::ClearAlleAP()
{
    FAPList.clear();
    Modified = true;
}

void TdmPlanen::ClearAlleFertAuft()
{
    FFAList.clear();
    FOrderStore.clear();
    Modified = true;
}

void TdmPlanen::ClearAlleFertAuftAdditional()
{
    // Detaches stored orders before their caller objects are freed, so no Additional points to a
    // freed object.
    for (auto& fa : FOrderStore)
        fa->Additional = nullptr;
    FAdditionalStore.clear();
    Modified = true;
}

void TdmPlanen::ClearAll()
{
    // Work places go first so no occupation list still points to an order while orders are freed.
    ClearAlleAP();
    ClearAlleFertAuftAdditional();
    ClearAlleFertAuft();
}

bool TdmPlanen::FAPPlanenVor(TArbeitsplatz* aAP, TFAPItem* aItem)
{
    // Returns false for nullptr or no duration.
    if (!aAP || !aItem || aItem->dlz <= 0)
        return false;
    // Clears every Zusatz flag except ZusatzBleibt.
    aItem->Zusatz &= TFAPItem::ZusatzBleibt;
    // Releases its own occupation so the item does not block its own gap.
    aAP->KapaFreigeben(aItem);
    const int ownDay = aItem->Startdatum(), ownSec = aItem->Startzeit();
    int sd = ownDay, ss = ownSec, ed = aItem->Enddatum(), es = aItem->Endzeit();
    aItem->Platz = aAP->CheckStartEnde(aItem->dlz, sd, ss, ed, es);
    // Without a lane the item stays released with Platz 0.
    if (aItem->Platz <= 0)
        return false;
    bool result = true;
    // A fixed order whose start moved is flagged and returns false, yet is still booked at the new
    // time.
    if (aItem->Fixierung == QLatin1Char('J') && (sd != ownDay || ss != ownSec)) {
        aItem->Zusatz |= TFAPItem::ZusatzNichtAmStart;
        result = false;
    }
    aItem->PlStartDatum = sd;
    aItem->PLStartzeit = ss;
    aItem->PlEndDatum = ed;
    aItem->PlEndZeit = es;
    aAP->KapaBelegen(aItem);
    Modified = true;
    return result;
}

bool TdmPlanen::FERTPlanenVor(TFertAuft* aFA)
{
    if (!aFA || FAPList.empty())
        return false;
    // An order whose IDPlae names no work place reaches FAPPlanenVor with nullptr and fails.
    return FAPPlanenVor(GetArbeitsplatz(aFA->IDPlae), aFA);
}
