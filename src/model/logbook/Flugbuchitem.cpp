#include "Flugbuchitem.h"

#include "DutyType.h"
#include "InstallPoint.h"
#include "ModelAirport.h"
#include "ModelProfil.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

TInstallPoint<IFlugbuchCommonLookup> gCommonLookup("IFlugbuchCommonLookup");

// Simulator duties of 3:55 to 4:05 count as exactly 4 hours.
constexpr TDateTime VierStunden = 4.0 / 24.0;
constexpr TDateTime SimFangbereich = 0.0034722;

TDateTime SimRunden(TDateTime d)
{
    return std::fabs(d - VierStunden) < SimFangbereich ? VierStunden : d;
}

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// First day of month aMonat in the year of aBezug (month 1 after a December
// reference means January of the following year), and the first day of the month
// after it: IncMonth of the first, counted without the calendar's month
// arithmetic where that is plain (the statistics ask it twelve times per entry
// and year).
// The same with the reference date's year and month given.
void MonatsGrenzen(int aBezugJahr, int aBezugMonat, int aMonat, TDateTime& aM0, TDateTime& aM1)
{
    int y = aBezugJahr;
    if (aBezugMonat == 12 && aMonat == 1)
        ++y;
    aM0 = EncodeDate(y, aMonat, 1);
    if (y >= 1 && y < 9999 && aMonat >= 1 && aMonat <= 12)
        aM1 = aMonat < 12 ? EncodeDate(y, aMonat + 1, 1) : EncodeDate(y + 1, 1, 1);
    else
        aM1 = IncMonth(aM0);
}

void MonatsGrenzen(TDateTime aBezug, int aMonat, TDateTime& aM0, TDateTime& aM1)
{
    int y, m, d;
    DecodeDate(aBezug, y, m, d);
    MonatsGrenzen(y, m, aMonat, aM0, aM1);
}

// The share of an entry from S to E (D = E - S) in the month from M0 to M1; a
// whole day by its local start lt.
double AnteilZwischen(TDateTime S, TDateTime E, TDateTime D, bool aGanztag, TDateTime lt, TDateTime M0, TDateTime M1)
{
    if (aGanztag) {
        // A whole day belongs to the month of its local start, and to that month
        // only: a day that starts at local midnight of the 1st begins the evening
        // before in UTC and would otherwise count in both months.
        return (M0 <= lt && lt < M1) ? 1 : 0;
    }

    double r = 1;
    if (S < M0 && M0 <= E)
        r = D == 0 ? 0 : Clamp01((E - M0) / D);
    if (E > M1 && M1 >= S)
        r = D == 0 ? 0 : Clamp01((M1 - S) / D);
    if (M0 > E || M1 < S)
        return 0;
    return r;
}

}  // namespace

void TFlug::Assign(const TEinsatz* Source)
{
    TEinsatz::Assign(Source);
    const auto* f = dynamic_cast<const TFlug*>(Source);
    if (!f || f == this)
        return;
    Bez = f->Bez;
    DH = f->DH;
    ACChange = f->ACChange;
    Nightstop = f->Nightstop;
    Layover = f->Layover;
    StandbyAirport = f->StandbyAirport;
}

// ---- Look-up ----

void SetFlugbuchCommonLookup(IFlugbuchCommonLookup* aLookup)
{
    gCommonLookup.Set(aLookup);
}

IFlugbuchCommonLookup* FlugbuchCommonLookup()
{
    return gCommonLookup.Get();
}

// ---- Duty types ----

bool IsGanztagTyp(int aTyp)
{
    switch (aTyp) {
        case DutyType::Urlaub:
        case DutyType::Off:
        case DutyType::Teilzeit:
        case DutyType::Geburtstag:
        case DutyType::Krank:
        case DutyType::UnbezUrlaub:
        case DutyType::Sonderurlaub:
        case DutyType::Ortstag:
            return true;
        default:
            return false;
    }
}

bool IsZeitTyp(int aTyp)
{
    switch (aTyp) {
        case DutyType::Flug:
        case DutyType::Sim:
        case DutyType::Emergency:
        case DutyType::Dienstlich:
        case DutyType::Medical:
        case DutyType::Sonstiges:
        case DutyType::SbRes:
        case DutyType::Ausbildung:
            return true;
        default:
            return false;
    }
}

bool IsGanztag(int aTyp, TDateTime aDauer)
{
    if (IsGanztagTyp(aTyp))
        return true;
    switch (aTyp) {
        case DutyType::Flug:
        case DutyType::Dienstlich:
        case DutyType::Sonstiges:
        case DutyType::SbRes:
            return std::fabs(aDauer - GanzerTag) < 0.001;
        default:
            return false;
    }
}

bool IsSchichtKompatibel(int aTyp1, int aTyp2)
{
    if (IsGanztagTyp(aTyp1) || IsGanztagTyp(aTyp2))
        return false;
    const auto inSchicht = [](int t) { return t == 1 || t == 3 || t == 4 || t == 5 || t == 8 || t == 14; };
    return inSchicht(aTyp1) && inSchicht(aTyp2);
}

// ---- TFlugbuchitem ----

// The booking is worked out from the comment when asked for: most entries never
// are, and a roster of decades holds tens of thousands of them.
TFlugbuchitem::TFlugbuchitem() = default;

TFlugbuchitem::~TFlugbuchitem() = default;

void TFlugbuchitem::Assign(const TEinsatz* Source)
{
    TFlug::Assign(Source);
    const auto* f = dynamic_cast<const TFlugbuchitem*>(Source);
    if (!f || f == this)
        return;
    umlnr = f->umlnr;
    Muster = f->Muster;
    KZ = f->KZ;
    Gelandet = f->Gelandet;
    LVO = f->LVO;
    Typ = f->Typ;
    PIC = f->PIC;
    AC = f->AC;
    Spesen = f->Spesen;
    Bemerkung = f->Bemerkung;
    Schaetzen = f->Schaetzen;
    IstOhneAb = f->IstOhneAb;
    if (FCrewliste || f->FCrewliste)
        CrewListe()->Assign(f->CrewListe());
    // A booking not made yet is worked out from the comment copied above when
    // it is asked for; one handed out before takes the other entry's.
    if (FBuchung) {
        const TBuchung leer;
        FBuchung->Assign(f->FBuchung ? f->FBuchung.get() : &leer);
    }
}

TCrewList* TFlugbuchitem::CrewListe() const
{
    if (!FCrewliste)
        FCrewliste = std::make_unique<TCrewList>();
    return FCrewliste.get();
}

void TFlugbuchitem::SetCrewListe(TCrewList* Value)
{
    // Without a list the entry makes its empty one when it is asked for.
    if (Value != FCrewliste.get())
        FCrewliste.reset(Value);
}

bool TFlugbuchitem::isGanzerTag() const
{
    return IsGanztag(Typ, fPlan->Diff());
}

// ---- Times ----

TDateTime TFlugbuchitem::Flugzeit() const
{
    if (KeinFlugZeit())
        return 0;
    switch (Typ) {
        case DutyType::Flug:
        case DutyType::Ausbildung:
            return fIst->Diff();
        case DutyType::Sim:
            return SimRunden(fIst->Diff());
        default:
            return 0;
    }
}

bool TFlugbuchitem::OhneLandezeit() const
{
    return !IstOhneAb && fIst->UTCStart() != 0 && fIst->Diff() == 0;
}

bool TFlugbuchitem::OhneStartzeit() const
{
    return IstOhneAb && fIst->UTCStart() != 0;
}

bool TFlugbuchitem::HatIstStart() const
{
    return !IstOhneAb && (fIst->UTCStartzeit() > 0 || fIst->UTCEndzeit() > 0);
}

bool TFlugbuchitem::HatIstLandung() const
{
    if (IstOhneAb)
        return fIst->UTCStart() != 0;
    return (fIst->UTCStartzeit() > 0 || fIst->UTCEndzeit() > 0) && !OhneLandezeit();
}

void TFlugbuchitem::SetIstZeiten(TDateTime aDatum, std::optional<TDateTime> aAb, std::optional<TDateTime> aAn)
{
    IstOhneAb = !aAb.has_value() && aAn.has_value();
    fIst->SetUTCStart(0);
    fIst->SetUTCEnde(0);
    if (aAb) {
        fIst->SetUTCStart(aDatum + *aAb);
        // Without a landing the span keeps the take-off: no block time.
        fIst->SetUTCEnde(aDatum + (aAn ? *aAn : *aAb));
    } else if (aAn) {
        fIst->SetUTCStart(aDatum + *aAn);
        fIst->SetUTCEnde(aDatum + *aAn);
    }
}

TDateTime TFlugbuchitem::FlugzeitGeschaetzt() const
{
    if (KeinFlugZeit())
        return 0;
    const TDateTime d = fIst->Diff() == 0 ? fPlan->Diff() : fIst->Diff();
    switch (Typ) {
        case DutyType::Flug:
        case DutyType::Ausbildung:
            return DH ? 0 : d;
        case DutyType::Sim:
            return SimRunden(d);
        default:
            return 0;
    }
}

TDateTime TFlugbuchitem::FlugzeitPlanned() const
{
    return fPlan->Diff();
}

TDateTime TFlugbuchitem::MTVStart() const
{
    return fPlan->UTCStart();
}

TDateTime TFlugbuchitem::MTVEnde() const
{
    return std::max(fPlan->UTCEnde(), fIst->UTCEnde());
}

TDateTime TFlugbuchitem::LBAStart() const
{
    return fPlan->UTCStart();
}

TDateTime TFlugbuchitem::LBAEnde() const
{
    return std::max(fPlan->UTCEnde(), fIst->UTCEnde());
}

double TFlugbuchitem::BLZ() const
{
    if (KeinFlugZeit() || (Typ != DutyType::Flug && Typ != DutyType::Sim && Typ != DutyType::Ausbildung))
        return 0;
    return MinutenDesTages(Schaetzen ? FlugzeitGeschaetzt() : Flugzeit()) / 60.0;
}

double TFlugbuchitem::GetDistanz(double& NM) const
{
    NM = 0;
    const TAirport* von = TAirport::GetAirport(fVon);
    const TAirport* nach = TAirport::GetAirport(fNach);
    // The shared empty airport has no position: no distance to or from it.
    if (von == TAirport::EmptyAirport() || nach == TAirport::EmptyAirport())
        return 0;
    return von->Distanz(*nach, NM);
}

// ---- Display and classification ----

QString TFlugbuchitem::FormatCaption() const
{
    const auto flugNrOder = [this](const char* text) { return FFlugNr.isEmpty() ? QString::fromUtf8(text) : FFlugNr; };
    switch (Typ) {
        case DutyType::Flug:
            return Layover ? QStringLiteral("Layover") : FFlugNr;
        case DutyType::Urlaub:
            return QStringLiteral("Urlaub");
        case DutyType::Off:
            return QStringLiteral("OFF");
        case DutyType::Teilzeit:
            return flugNrOder("Teilzeit");
        case DutyType::Medical:
            return QStringLiteral("MED");
        case DutyType::Krank:
            return QStringLiteral("Krank");
        case DutyType::UnbezUrlaub:
            return flugNrOder("Unbez. Urlaub");
        case DutyType::Sonderurlaub:
            return flugNrOder("sond.Urlaub");
        case DutyType::Ortstag:
            return QStringLiteral("frei");
        default:
            return FFlugNr;
    }
}

bool TFlugbuchitem::isManuellBearbeitet() const
{
    switch (Typ) {
        case DutyType::Flug:
        case DutyType::Sim:
        case DutyType::Dienstlich:
        case DutyType::Ausbildung:
            return fIst->UTCStartzeit() != 0 || fIst->UTCEndzeit() != 0 || Gelandet > 0 || !KZ.isEmpty();
        case DutyType::Sonstiges:
            return true;
        default:
            return false;
    }
}

// ---- Aircraft type ----

QString TFlugbuchitem::FindMuster()
{
    const bool flugartig =
        Typ == DutyType::Flug || Typ == DutyType::Sim || Typ == DutyType::Ausbildung || Layover || StandbyAirport;
    if (!flugartig)
        return QString();
    TProfilRestorer profil;
    SelectProfil(fPlan->UTCStartdatum());
    QString result;
    if (!KZ.isEmpty()) {
        CompleteKennzeichen(KZ);
        IFlugbuchCommonLookup& lookup = gCommonLookup.Require();
        if (lookup.Available())
            result = lookup.FindMuster(KZ, Aktuell()->LTStartdatum());
    }
    Muster = result;
    return result;
}

void TFlugbuchitem::CompleteKennzeichen(QString& aKZ)
{
    if (aKZ.size() < 5)
        aKZ = FlottenPrefix(aKZ).left(6 - aKZ.size()) + aKZ;
    // "DAIPA" gets its dash; a short prefix that already brought one ("D-C" + "AB")
    // must not get a second.
    if (aKZ.size() == 5 && !aKZ.contains(QLatin1Char('-')))
        aKZ.insert(1, QLatin1Char('-'));
}

QString TFlugbuchitem::FlottenPrefix(const QString& aKZ)
{
    QString r;
    if (AktMuster.startsWith(QLatin1String("B7")))
        r = QStringLiteral("D-AB");
    if (AktMuster.startsWith(QLatin1String("A3")))
        r = aKZ.startsWith(QLatin1Char('E')) ? QStringLiteral("D-AN") : QStringLiteral("D-AI");
    if (AktMuster.startsWith(QLatin1String("MD")))
        r = QStringLiteral("D-AL");
    if (IsGW()) {
        if (aKZ.startsWith(QLatin1Char('W')))
            r = QStringLiteral("D-AG");
        else if (aKZ.startsWith(QLatin1Char('N')))
            r = QStringLiteral("D-AK");
    }
    if (IsCLH()) {
        if (AktMuster.startsWith(QLatin1Char('E')))
            r = QStringLiteral("D-AE");
        else if (AktMuster.startsWith(QLatin1String("AR")))
            r = QStringLiteral("D-AV");
        else if (AktMuster.startsWith(QLatin1String("CR")))
            r = QStringLiteral("D-AC");
    }
    if (IsDCS())
        r = QStringLiteral("D-C");
    return r;
}

// ---- Month shares ----

double TFlugbuchitem::AnteilImMonat(int aMonat) const
{
    const TBasetime* a = Aktuell();
    const TDateTime S = a->UTCStart();
    const TDateTime E = a->UTCEnde();
    const TDateTime D = E - S;
    TDateTime M0, M1;
    MonatsGrenzen(S, aMonat, M0, M1);
    const bool ganztag = IsGanztag(Typ, D);
    return AnteilZwischen(S, E, D, ganztag, ganztag ? a->LTStart() : 0, M0, M1);
}

double TFlugbuchitem::ZeitOfMonth(int aMonat, double aZeit) const
{
    return aZeit * AnteilImMonat(aMonat);
}

int TFlugbuchitem::LandungofMonth(int aMonat) const
{
    TDateTime M0, M1;
    MonatsGrenzen(fPlan->UTCStartdatum(), aMonat, M0, M1);
    const TDateTime ende = fIst->UTCStartdatum() != 0 ? fIst->UTCEnde() : fPlan->UTCEnde();
    return (M0 <= ende && ende < M1) ? Gelandet : 0;
}

TFlugbuchitem::TMonatsAnteile TFlugbuchitem::MonatsAnteile() const
{
    TMonatsAnteile r;
    const TBasetime* a = Aktuell();
    const TDateTime S = a->UTCStart();
    const TDateTime E = a->UTCEnde();
    const TDateTime D = E - S;
    const bool ganztag = IsGanztag(Typ, D);
    const TDateTime lt = ganztag ? a->LTStart() : 0;
    int y, m, d;
    DecodeDate(S, y, m, d);
    const TDateTime ende = fIst->UTCStartdatum() != 0 ? fIst->UTCEnde() : fPlan->UTCEnde();
    int yl, ml;
    DecodeDate(fPlan->UTCStartdatum(), yl, ml, d);
    // The first days of the months of the reference year and of January and
    // February after it, as MonatsGrenzen gives them, kept from the last entry:
    // entries in order mostly share their year.
    thread_local int tJahr = 0;
    thread_local std::array<TDateTime, 14> tErste{};
    auto grenzen = [&](int aJahr, int aBezugMonat, int aMonat, TDateTime& aM0, TDateTime& aM1) {
        if (aJahr < 1 || aJahr > 9997) {
            MonatsGrenzen(aJahr, aBezugMonat, aMonat, aM0, aM1);
            return;
        }
        if (aJahr != tJahr) {
            for (int k = 0; k < 12; ++k)
                tErste[static_cast<size_t>(k)] = EncodeDate(aJahr, k + 1, 1);
            tErste[12] = EncodeDate(aJahr + 1, 1, 1);
            tErste[13] = EncodeDate(aJahr + 1, 2, 1);
            tJahr = aJahr;
        }
        const size_t k = aBezugMonat == 12 && aMonat == 1 ? 12 : static_cast<size_t>(aMonat - 1);
        aM0 = tErste[k];
        aM1 = tErste[k + 1];
    };
    for (int monat = 1; monat <= 12; ++monat) {
        TDateTime M0, M1;
        grenzen(y, m, monat, M0, M1);
        r.Anteil[static_cast<size_t>(monat)] = AnteilZwischen(S, E, D, ganztag, lt, M0, M1);
        grenzen(yl, ml, monat, M0, M1);
        r.Landungen[static_cast<size_t>(monat)] = (M0 <= ende && ende < M1) ? Gelandet : 0;
    }
    return r;
}

// ---- Chaining ----

int TFlugbuchitem::StundenAbstand(const TFlugbuchitem* aPrev, const TFlugbuchitem* aItem)
{
    if (!aPrev || !aItem)
        return 0;
    return StundenDiff(aItem->Aktuell()->UTCStart(), aPrev->Aktuell()->UTCEnde());
}

bool TFlugbuchitem::isSameSchicht(const TFlugbuchitem* aPrev) const
{
    if (!aPrev || aPrev->Layover || Layover || !IsSchichtKompatibel(aPrev->Typ, Typ))
        return false;
    return std::abs(StundenAbstand(aPrev, this)) < 9;
}

void TFlugbuchitem::ZeitenKorrigieren(const TFlugbuchitem* aPrev)
{
    // 1. Whole days and layovers: the local day of the shift date.
    if (IsGanztagTyp(Typ) || Layover) {
        if (FSchichtDatum == 0)
            FSchichtDatum = fPlan->UTCStartdatum();
        fPlan->SetLTStart(DateOf(FSchichtDatum));
        fPlan->SetLTEnde(fPlan->LTStart() + GanzerTag);
        fIst->SetUTCStartdatum(fPlan->UTCStartdatum());
        fIst->SetUTCEnddatum(fPlan->UTCEnddatum());
        Nightstop.clear();
        return;
    }

    // 2. Actual times that slipped a day against the plan; a landing without its
    // take-off against the planned landing.
    if (fIst->UTCStartdatum() > 0 && IstOhneAb) {
        const int c = StundenDiff(fIst->UTCEnde(), fPlan->UTCEnde());
        const TDateTime tage = c > 12 ? 1 : c < -12 ? -1 : 0;
        fIst->SetUTCStart(fIst->UTCEnde() + tage);
        fIst->SetUTCEnde(fIst->UTCStart());
    } else if (fIst->UTCStartdatum() > 0) {
        const int c = StundenDiff(fIst->UTCStart(), fPlan->UTCStart());
        if (c > 12) {
            fIst->SetUTCStart(fIst->UTCStart() + 1);
            const int d = StundenDiff(fIst->UTCEnde(), fPlan->UTCEnde());
            if (d > 12)
                fIst->SetUTCEnde(fIst->UTCEnde() + 1);
            else if (fIst->UTCEnde() < fIst->UTCStart())
                fIst->SetUTCEnde(fIst->UTCEnde() + 1);
        } else if (c < -12) {
            fIst->SetUTCStart(fIst->UTCStart() - 1);
            const int d = StundenDiff(fIst->UTCEnde(), fPlan->UTCEnde());
            if (d < 12)
                fIst->SetUTCEnde(fIst->UTCEnde() - 1);
            else if (fIst->UTCEnde() < fIst->UTCStart())
                fIst->SetUTCEnde(fIst->UTCEnde() - 1);
        }
    }

    // 3.
    if (!aPrev || Layover)
        return;

    // 4. An entry that lies before the one read before it belongs to the next day.
    if (aPrev->Aktuell()->UTCStart() > Aktuell()->UTCStart()) {
        fPlan->SetUTCStart(fPlan->UTCStart() + 1);
        fPlan->SetUTCEnde(fPlan->UTCEnde() + 1);
        if (fIst->UTCStartdatum() > 0) {
            fIst->SetUTCStart(fIst->UTCStart() + 1);
            fIst->SetUTCEnde(fIst->UTCEnde() + 1);
        }
    }

    // 5. The next leg of the same local day.
    if (fPlan->LTStartdatum() == aPrev->fPlan->LTStartdatum())
        fLeg = aPrev->fLeg + 1;

    // 6. Shift date and leg number within the shift.
    if (isSameSchicht(aPrev)) {
        FSchichtDatum = aPrev->FSchichtDatum;
        fLeg = aPrev->fLeg + 1;
    } else if (FSchichtDatum == aPrev->FSchichtDatum) {
        FSchichtDatum = fPlan->LTStartdatum();
    }
}

// ---- Comment parts ----

QString TFlugbuchitem::Delay() const
{
    return GetBemerkungPart(Bemerkung, TagDelay);
}

void TFlugbuchitem::SetDelay(const QString& v)
{
    Bemerkung = SetBemerkungPart(Bemerkung, TagDelay, v);
}

QString TFlugbuchitem::Hotel() const
{
    return BemerkungHotel(Bemerkung);
}

void TFlugbuchitem::SetHotel(const QString& v)
{
    Bemerkung = SetBemerkungHotel(Bemerkung, v);
}

QString TFlugbuchitem::CheckIn() const
{
    return GetBemerkungPart(Bemerkung, TagCheckIn);
}

void TFlugbuchitem::SetCheckIn(const QString& v)
{
    Bemerkung = SetBemerkungPart(Bemerkung, TagCheckIn, v);
}

QString TFlugbuchitem::CheckOut() const
{
    return GetBemerkungPart(Bemerkung, TagCheckOut);
}

void TFlugbuchitem::SetCheckOut(const QString& v)
{
    Bemerkung = SetBemerkungPart(Bemerkung, TagCheckOut, v);
}

QString TFlugbuchitem::Crewlink() const
{
    return GetBemerkungPart(Bemerkung, TagCrewlink);
}

void TFlugbuchitem::SetCrewlink(const QString& v)
{
    Bemerkung = SetBemerkungPart(Bemerkung, TagCrewlink, v);
}

TBuchung* TFlugbuchitem::Buchung()
{
    if (!FBuchung)
        FBuchung = std::make_unique<TBuchung>();
    FBuchung->SetRawData(GetBemerkungPart(Bemerkung, TagBuchung));
    return FBuchung.get();
}

void TFlugbuchitem::SetBuchung(const QString& aRaw)
{
    if (!FBuchung)
        FBuchung = std::make_unique<TBuchung>();
    Bemerkung = SetBemerkungBuchung(Bemerkung, aRaw, FBuchung.get());
}

QString TFlugbuchitem::FormatBuchung() const
{
    TBuchung b;
    b.SetRawData(GetBemerkungPart(Bemerkung, TagBuchung));
    return b.Format();
}

QString TFlugbuchitem::FormatDelay() const
{
    const auto text = [](const QString& aCode, QString& aText) {
        IFlugbuchCommonLookup& lookup = gCommonLookup.Require();
        if (!lookup.Available())
            return false;
        aText = lookup.Finddelay(aCode);
        return true;
    };
    return ::FormatDelay(Delay(), text);
}

QString TFlugbuchitem::OnlyBemerkung() const
{
    return ::OnlyBemerkung(Bemerkung);
}

void TFlugbuchitem::SetOnlyBemerkung(const QString& v)
{
    Bemerkung = ::SetOnlyBemerkung(Bemerkung, v);
}
