/*
 * Holds a rotation: its flight-log entries grouped into shifts sorted by local start day, with
 * totals derived from them such as duty days, legs, pay values and the rest time. An added entry
 * goes into the first shift that accepts it or into a new one, and the shift list renumbers nr
 * after each insertion for NextSchicht. FlugList and SchichtList call LoadFlugList whenever their
 * list is empty, and that throws in this class. Flight loading and crew lists go through the store
 * set with SetUmlaufStore.
 */
#include "ModelBaseUmlauf.h"

#include "DutyType.h"
#include "InstallPoint.h"
#include "ModelAirport.h"
#include "ModelAktuell.h"
#include "ModelCrewlist.h"
#include "ModelProfil.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
TInstallPoint<IUmlaufStore> GStore("IUmlaufStore");
}  // namespace

void SetUmlaufStore(IUmlaufStore* aStore)
{
    GStore.Set(aStore);
}
IUmlaufStore* UmlaufStore()
{
    return GStore.Get();
}
IUmlaufStore& RequireUmlaufStore()
{
    return GStore.Require();
}

std::vector<std::vector<TFlugdatEintrag>> IUmlaufStore::LoadFluegeBereiche(const std::vector<TFlugBereich>& aBereiche,
                                                                           bool& aHasTyp)
{
    std::vector<std::vector<TFlugdatEintrag>> result;
    result.reserve(aBereiche.size());
    for (const TFlugBereich& b : aBereiche) {
        // Rows from the first one with Tag past Stop onward are dropped, including any later rows;
        // one list per range, in the order of aBereiche.
        std::vector<TFlugdatEintrag> rows = LoadFluege(b.Von, b.Bis, aHasTyp);
        const auto nach =
            std::find_if(rows.begin(), rows.end(), [&](const TFlugdatEintrag& e) { return e.Tag > b.Stop; });
        rows.erase(nach, rows.end());
        result.push_back(std::move(rows));
    }
    return result;
}

void TSchichtList::InsertAt(int pos, TBaseSchicht* aSchicht)
{
    Notify(aSchicht, TCollectionNotification::cnAdding);
    FItems.insert(std::clamp<qsizetype>(pos, 0, FItems.size()), aSchicht);
    Notify(aSchicht, TCollectionNotification::cnAdded);
    // NextSchicht matches shifts by nr, so nr is rewritten to the list index after every
    // insertion.
    for (qsizetype i = 0; i < FItems.size(); ++i)
        FItems.at(i)->nr = static_cast<int>(i);
}

// The span starts unset (both ends 0), like the shifts' spans.
TBaseUmlObj::TBaseUmlObj()
    : fDatum(std::make_unique<TBasetime>()),
      FFlugList(std::make_unique<TFlugList>()),
      FSchichtlist(std::make_unique<TSchichtList>())
{
    FFlugList->SetOwnsObject(false);
}

TBaseUmlObj::~TBaseUmlObj()
{
    // The entry list only refers to the entries; the shifts own them.
    FFlugList->Clear();
    FSchichtlist->Clear();
}

void TBaseUmlObj::Assign(TBaseUmlObj* Source)
{
    if (!Source)
        return;
    // Typ is copied first, so AddFlug keeps it unless it is Geloescht.
    Typ = Source->Typ;
    UmlNr = Source->UmlNr;
    fUmlRZ = Source->fUmlRZ;
    fUmlRZOffen = Source->fUmlRZOffen;
    UmlBZW = Source->UmlBZW;
    UmlBZW2 = Source->UmlBZW2;
    fDatum->Assign(Source->fDatum.get());
    // Copies are appended to this rotation's existing lists; reading Source's list may load it. A
    // copy AddFlug rejects is freed by its unique_ptr.
    const QList<TFlugbuchitem*> entries = Source->FlugList()->Items();
    for (const TFlugbuchitem* src : entries) {
        auto f = std::make_unique<TFlugbuchitem>();
        f->Assign(src);
        if (AddFlug(f.get()))
            f.release();
    }
}

TBaseSchicht* TBaseUmlObj::GetSchicht(int idx)
{
    // A negative index throws; one past the end gives nullptr.
    if (idx < 0)
        throw std::out_of_range("Argument out of range");
    auto* list = SchichtList();
    return idx < list->Count() ? list->Items().at(idx) : nullptr;
}

void TBaseUmlObj::LoadFlugList()
{
    throw std::logic_error("Abstract error: LoadFlugList");
}

TBaseSchicht* TBaseUmlObj::FindSchicht(TDateTime dt)
{
    // Compares whole local days, so any time on that day finds the shift.
    const TDateTime day = std::trunc(dt);
    for (TBaseSchicht* s : SchichtList()->Items())
        if (s->Datum()->LTStartdatum() == day)
            return s;
    return nullptr;
}

TBaseSchicht* TBaseUmlObj::NextSchicht(const TBaseSchicht* MSchicht)
{
    const auto& items = SchichtList()->Items();
    // The successor is found by nr and is nullptr for the last shift.
    if (items.size() < 2 || !MSchicht)
        return nullptr;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i)->nr == MSchicht->nr)
            return i + 1 < items.size() ? items.at(i + 1) : nullptr;
    return nullptr;
}

TBaseSchicht* TBaseUmlObj::NextAktivSchicht(const TBaseSchicht* MSchicht)
{
    TBaseSchicht* s = NextSchicht(MSchicht);
    while (s && s->Layover())
        s = NextSchicht(s);
    return s;
}

TBaseSchicht* TBaseUmlObj::CreateSchicht()
{
    return new TBaseSchicht();
}

void TBaseUmlObj::ClearLists()
{
    FFlugList->Clear();
    FSchichtlist->Clear();
}

bool TBaseUmlObj::AddFlug(TFlugbuchitem* aFlug)
{
    // Entries of type Geloescht are rejected.
    if (!aFlug || aFlug->Typ == DutyType::Geloescht)
        return false;
    bool placed = false;
    for (TBaseSchicht* s : FSchichtlist->Items()) {
        if (s->CanAddtoSchicht(aFlug)) {
            s->Add(aFlug);
            placed = true;
            break;
        }
    }
    if (!placed) {
        TBaseSchicht* s = CreateSchicht();
        // Add comes before AddSchicht because AddSchicht sorts by the shift's local start day.
        s->Add(aFlug);
        AddSchicht(s);
    }
    // The rotation takes the type of its first accepted entry while still Geloescht.
    if (Typ == DutyType::Geloescht)
        Typ = aFlug->Typ;
    FFlugList->Add(aFlug);
    return true;
}

bool TBaseUmlObj::AddSchicht(TBaseSchicht* aSchicht)
{
    const TDateTime day = aSchicht->Datum()->LTStartdatum();
    const auto& items = FSchichtlist->Items();
    int pos = 0;
    // A new shift goes before existing shifts of the same day.
    while (pos < items.size() && items.at(pos)->Datum()->LTStartdatum() < day)
        ++pos;
    FSchichtlist->InsertAt(pos, aSchicht);
    return true;
}

TFlugList* TBaseUmlObj::FlugList()
{
    if (FFlugList->Count() == 0)
        LoadFlugList();
    return FFlugList.get();
}

TBaseModelList<TBaseSchicht>* TBaseUmlObj::SchichtList()
{
    if (FSchichtlist->Count() == 0)
        LoadFlugList();
    return FSchichtlist.get();
}

TBaseSchicht* TBaseUmlObj::FirstSchicht()
{
    auto* l = SchichtList();
    return l->Count() > 0 ? l->Items().first() : nullptr;
}

TBaseSchicht* TBaseUmlObj::LastSchicht()
{
    auto* l = SchichtList();
    return l->Count() > 0 ? l->Items().last() : nullptr;
}

QString TBaseUmlObj::StartBase() const
{
    // Reads the lists without loading, so it is empty for an unloaded rotation.
    if (FFlugList->Count() == 0 || FSchichtlist->Count() == 0)
        return QString();
    const TFlugbuchitem* f = FSchichtlist->Items().first()->FirstFlug();
    return f ? f->Von() : QString();
}

// Joins with '-' the first shift's departure, each non-layover nightstop and the last shift's
// arrival; an empty shift adds nothing, not even that departure or arrival.
QString TBaseUmlObj::Beschreibung()
{
    QString s;
    const auto& items = SchichtList()->Items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TBaseSchicht* sch = items.at(i);
        if (sch->Count() == 0)
            continue;
        if (i == 0)
            s += sch->FirstFlug()->Von() + QLatin1Char('-');
        // A layover day stays where the shift before it ended.
        const QString ns = sch->Layover() ? QString() : sch->Nightstop();
        if (!ns.isEmpty())
            s += ns + QLatin1Char('-');
        if (i == items.size() - 1)
            s += sch->LastFlug()->Nach();
    }
    return s;
}

QString TBaseUmlObj::Key() const
{
    return FormatDateTime(QStringLiteral("yymmdd-hhnn"), fDatum->LTStart());
}

int TBaseUmlObj::Einsatztage() const
{
    // Inclusive: local days 10 to 12 give 3.
    return static_cast<int>(fDatum->LTEnddatum() - fDatum->LTStartdatum()) + 1;
}

// SbRes counts 1; Off, Sonstiges and Ortstag count 0; others count duty days inside aDate's month,
// so 30 January to 2 February gives 2 for February.
int TBaseUmlObj::GetEinsatztageMonat(TDateTime aDate) const
{
    if (Typ == DutyType::SbRes)
        return 1;
    if (Typ == DutyType::Off || Typ == DutyType::Sonstiges || Typ == DutyType::Ortstag)
        return 0;
    const TDateTime m0 = StartOfTheMonth(aDate);
    const TDateTime m1 = m0 + DaysInMonth(aDate) - 1;
    const TDateTime s = std::max(fDatum->LTStartdatum(), m0);
    const TDateTime e = std::min(fDatum->LTEnddatum(), m1);
    return e < s ? 0 : static_cast<int>(e - s) + 1;
}

int TBaseUmlObj::Legs()
{
    int n = 0;
    for (const TBaseSchicht* s : SchichtList()->Items())
        n += s->Legs();
    return n;
}

void TBaseUmlObj::GetAllCrews()
{
    const TFlugbuchitem* prev = nullptr;
    for (TBaseSchicht* s : SchichtList()->Items()) {
        const auto& entries = s->Items();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            TFlugbuchitem* f = entries.at(i);
            const TFlugbuchitem* next = i + 1 < entries.size() ? entries.at(i + 1) : nullptr;
            // prev carries over between shifts, but next is nullptr at each shift's last entry;
            // needs an installed store, and the list passes to the entry.
            std::unique_ptr<TCrewList> list = GStore.Require().MonthCrewlist(prev, f, next);
            f->SetCrewListe(list.release());
            prev = f;
        }
    }
}

void TBaseUmlObj::CalcBZW()
{
    UmlBZW = 0;
    UmlBZW2 = 0;
    const int monat = MonthOf(fDatum->LTStartdatum());
    for (TFlugbuchitem* f : FFlugList->Items()) {
        // Splits each value into the part in the rotation's start month (UmlBZW) and the rest
        // (UmlBZW2); Schaetzen is set only meanwhile.
        f->Schaetzen = true;
        const double v = UseBLZ68(f->Plan()->LTStartdatum()) ? f->BZW68() : f->BZW();
        const double a = f->ZeitOfMonth(monat, v);
        UmlBZW += a;
        UmlBZW2 += v - a;
        f->Schaetzen = false;
    }
}

double TBaseUmlObj::GetMaxTimezoneDiffWinter()
{
    const TDateTime ref = StartOfTheYear(GAktuell().AktDay());
    double result = 0;
    // A destination flown to again gives the same difference: looked up once.
    QStringList gesehen;
    for (const TFlugbuchitem* f : FFlugList->Items()) {
        if (f->Nach().isEmpty() || gesehen.contains(f->Nach()))
            continue;
        gesehen.append(f->Nach());
        // Taken at the start of the current year; a difference of -20.0 is not counted.
        const double d = TAirport::GetTimeDiff2HB(f->Nach(), ref);
        if (d != -20.0)
            result = std::max(result, std::fabs(d));
    }
    return result;
}

int TBaseUmlObj::UmlRZ()
{
    if (fUmlRZOffen) {
        FlugList();  // loading computes the rest time
        if (fUmlRZOffen)
            CalcUmlRZ();
    }
    return fUmlRZ;
}

void TBaseUmlObj::CalcUmlRZ()
{
    fUmlRZOffen = false;
    switch (Typ) {
        case DutyType::Urlaub:
        case DutyType::Emergency:
        case DutyType::Dienstlich:
        case DutyType::Off:
        case DutyType::Teilzeit:
        case DutyType::Medical:
        case DutyType::Sonstiges:
        case DutyType::Krank:
        case DutyType::UnbezUrlaub:
        case DutyType::SbRes:
        case DutyType::Sonderurlaub:
        case DutyType::Ortstag:
        case DutyType::Geloescht:
            fUmlRZ = 0;
            return;
        default:
            break;
    }
    if (fUmlRZ != 0) {
        // A stored value below 10 counts in days: 2 becomes 172800 seconds.
        if (fUmlRZ < 10)
            fUmlRZ *= 86400;
        return;
    }
    if (AktFirma != QLatin1String("LH")) {
        fUmlRZ = 0;
        return;
    }
    // Five days give 172800 s, six 259200 s, others 43200 s, or 8 hours per unit when the largest
    // difference exceeds 3: 4 gives 115200.
    switch (Einsatztage()) {
        case 5:
            fUmlRZ = 172800;
            break;
        case 6:
            fUmlRZ = 259200;
            break;
        default: {
            fUmlRZ = 43200;
            const double d = GetMaxTimezoneDiffWinter();
            if (d > 3)
                fUmlRZ = static_cast<int>(std::trunc(d * 8 * 3600));
            break;
        }
    }
}

TUmlaufRow TBaseUmlObj::GetFlugbuchRow()
{
    TUmlaufRow r;
    const TDateTime start = RoundToSecond(fDatum->UTCStart());
    const TDateTime ende = RoundToSecond(fDatum->UTCEnde());
    // Whole-day types use the local start day, others the date of the rounded UTC start.
    r.Startdatum = IsGanztag(Typ, fDatum->Diff()) ? fDatum->LTStartdatum() : DateOf(start);
    r.Startzeit = TimeOf(start);
    r.EndDatum = DateOf(ende);
    r.EndZeit = TimeOf(ende);
    r.UmlNr = UmlNr;
    r.Typ = Typ;
    r.BZWCOC = UmlBZW;
    r.BZWCOC2 = UmlBZW2;
    r.Legs = Legs();
    r.Tage = Einsatztage();
    r.RZ = 0;  // the rest time follows from the rules when read back
    return r;
}
