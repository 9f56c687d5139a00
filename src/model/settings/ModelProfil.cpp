/*
 * Keeps the current profile as thread_local variables: its airline, position, type and home base,
 * plus the values derived from them. The dated history of profiles lives in ProfilListe, sorted by
 * KeyOf key. Each change to the list publishes an immutable deep copy under a mutex, so readers on
 * any thread see one consistent snapshot. Selecting a date makes current the last entry not after
 * it, copies its fields into the Akt variables, and derives the flight-number prefixes, the
 * long-haul flag, the factors and the monthly claim. Threads get their first values from a seed
 * that SeedAktProfilForNewThreads sets.
 */
#include "ModelProfil.h"

#include <QMutex>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QMutex& SnapshotMutex()
{
    static QMutex m;
    return m;
}

std::shared_ptr<const TProfilListe::Snapshot>& PublishedSnapshot()
{
    // Starts as an empty snapshot, so GetSnapshot never returns null, even before the first
    // Publish.
    static std::shared_ptr<const TProfilListe::Snapshot> s = std::make_shared<const TProfilListe::Snapshot>();
    return s;
}

QMutex& SeedMutex()
{
    static QMutex m;
    return m;
}

TAktProfilState& SeedState()
{
    static TAktProfilState s;
    return s;
}

// Returns a copy taken under the lock, so a concurrent SeedAktProfilForNewThreads never hands out
// a half-written state.
TAktProfilState Seed()
{
    QMutexLocker lock(&SeedMutex());
    return SeedState();
}

// Pads the day number with spaces to 6 characters, so string order equals day order for days 1 to
// 99999: 43525.7 gives " 43525". Dates below 1 give "999999", which sorts after every padded key.
QString KeyOf(TDateTime date)
{
    if (date < 1)
        return QStringLiteral("999999");
    return QString::number(static_cast<qint64>(std::trunc(date))).rightJustified(6, QLatin1Char(' '));
}

// Compares with this thread's AktFirma.
bool IsFirma(const char* code)
{
    return AktFirma == QLatin1String(code);
}

bool IsCabinPosition()
{
    return AktPosition == QLatin1String("PU") || AktPosition == QLatin1String("FB");
}

}  // namespace

// ---- Current profile ----

thread_local std::shared_ptr<const TProfil> AktProfil = Seed().Profil;
// Each thread's copies start from the seed, read separately for each variable.
thread_local QString AktFirma = Seed().Firma;
thread_local QString AktPosition = Seed().Position;
thread_local QString AktMuster = Seed().Muster;
thread_local QString AktHomebase = Seed().Homebase;
thread_local QString AktFirmenKuerzel = Seed().FirmenKuerzel;
thread_local QString AktFlugNrPrefix = Seed().FlugNrPrefix;
thread_local bool AktLangstrecke = Seed().Langstrecke;
thread_local bool AktLHCockpit = Seed().LHCockpit;
thread_local double AktFaktor = Seed().Faktor;
thread_local double AktKabinenFaktor = Seed().KabinenFaktor;
thread_local int AktMonatsAnspruch = Seed().MonatsAnspruch;

// Together with RestoreAktProfil, this lets a caller switch this thread's profile for a while and
// then put every variable back as it was.
TAktProfilState CaptureAktProfil()
{
    TAktProfilState s;
    s.Profil = AktProfil;
    s.Firma = AktFirma;
    s.Position = AktPosition;
    s.Muster = AktMuster;
    s.Homebase = AktHomebase;
    s.FirmenKuerzel = AktFirmenKuerzel;
    s.FlugNrPrefix = AktFlugNrPrefix;
    s.Langstrecke = AktLangstrecke;
    s.LHCockpit = AktLHCockpit;
    s.Faktor = AktFaktor;
    s.KabinenFaktor = AktKabinenFaktor;
    s.MonatsAnspruch = AktMonatsAnspruch;
    return s;
}

void RestoreAktProfil(const TAktProfilState& State)
{
    AktProfil = State.Profil;
    AktFirma = State.Firma;
    AktPosition = State.Position;
    AktMuster = State.Muster;
    AktHomebase = State.Homebase;
    AktFirmenKuerzel = State.FirmenKuerzel;
    AktFlugNrPrefix = State.FlugNrPrefix;
    AktLangstrecke = State.Langstrecke;
    AktLHCockpit = State.LHCockpit;
    AktFaktor = State.Faktor;
    AktKabinenFaktor = State.KabinenFaktor;
    AktMonatsAnspruch = State.MonatsAnspruch;
}

// Only threads whose variables are initialised after this call start from this state; threads
// already running keep their own copies.
void SeedAktProfilForNewThreads()
{
    const TAktProfilState s = CaptureAktProfil();
    QMutexLocker lock(&SeedMutex());
    SeedState() = s;
}

// ---- TProfil ----

QString TProfil::Key() const
{
    return KeyOf(Datum);
}

// SelectProfil first makes the profile in force on this date current. Empty fields then inherit
// from the preceding entry, or from the settings when the history is empty. Add leaves the list
// unchanged when an entry with the same key is already there.
void TProfil::RegisterProfil()
{
    SelectProfil(Datum);
    if (Firma.isEmpty())
        Firma = AktFirma;
    if (Homebase.isEmpty())
        Homebase = AktHomebase;
    if (Muster.isEmpty())
        Muster = AktMuster;
    if (Position.isEmpty())
        Position = AktPosition;
    ProfilListe.Add(*this);
}

namespace {

template <typename Copy>
void ApplyFrom(TProfil& self, Copy copy)
{
    // Days are compared after truncation, so an entry on the same calendar day is also changed.
    // The list is published before RegisterProfil, so its SelectProfil already sees the copied
    // values.
    const double day = std::trunc(self.Datum);
    for (int i = 0; i < ProfilListe.Count(); ++i) {
        TProfil* p = ProfilListe.Items(i);
        if (std::trunc(p->Datum) >= day)
            copy(*p);
    }
    ProfilListe.Publish();
    self.RegisterProfil();
}

}  // namespace

void TProfil::ApplyFirmaFrom()
{
    ApplyFrom(*this, [this](TProfil& p) {
        p.Firma = Firma;
        p.Homebase = Homebase;
    });
}

void TProfil::ApplyMusterFrom()
{
    ApplyFrom(*this, [this](TProfil& p) { p.Muster = Muster; });
}

void TProfil::ApplyPositionFrom()
{
    ApplyFrom(*this, [this](TProfil& p) { p.Position = Position; });
}

// ---- TProfilListe ----

TProfilListe ProfilListe;

// Binary search over the sorted keys. When the key is absent, Index is the position where it would
// be inserted.
bool TProfilListe::Find(const QString& Key, int& Index) const
{
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), Key,
                                     [](const auto& item, const QString& k) { return item.first < k; });
    Index = static_cast<int>(it - FItems.begin());
    return it != FItems.end() && it->first == Key;
}

int TProfilListe::IndexOf(const QString& Key) const
{
    int i = 0;
    return Find(Key, i) ? i : -1;
}

bool TProfilListe::Add(const TProfil& Entry)
{
    const QString key = Entry.Key();
    int i = 0;
    if (Find(key, i))
        return false;
    // Inserting at the search position keeps the keys sorted; the list holds its own copy of the
    // entry.
    FItems.insert(FItems.begin() + i, {key, std::make_shared<TProfil>(Entry)});
    Publish();
    return true;
}

bool TProfilListe::Remove(const QString& Key)
{
    int i = 0;
    if (!Find(Key, i))
        return false;
    Delete(i);
    return true;
}

void TProfilListe::Delete(int Index)
{
    FItems.erase(FItems.begin() + Index);
    Publish();
}

void TProfilListe::Clear()
{
    FItems.clear();
    Publish();
}

// Each entry is deep-copied, so later edits made through Items do not reach readers of an older
// snapshot. Callers that change entries in place must publish afterwards, as ApplyFrom and
// FlagCondorAlt do. The snapshot is built outside the lock; only the swap is locked.
void TProfilListe::Publish()
{
    auto snap = std::make_shared<Snapshot>();
    snap->reserve(FItems.size());
    for (const auto& [key, entry] : FItems)
        snap->emplace_back(key, std::make_shared<const TProfil>(*entry));
    QMutexLocker lock(&SnapshotMutex());
    PublishedSnapshot() = std::move(snap);
}

std::shared_ptr<const TProfilListe::Snapshot> TProfilListe::GetSnapshot() const
{
    QMutexLocker lock(&SnapshotMutex());
    return PublishedSnapshot();
}

// ---- Selection ----

void SetFlightNumberPrefixes()
{
    // Any airline not matched below keeps "LH" for both. For example, SWR gives kuerzel "SWR" and
    // prefix "SR", and TCX gives "TCX" for both.
    QString kuerzel = QStringLiteral("LH"), prefix = QStringLiteral("LH");
    if (IsFirma("CFG") || IsFirma("CIB")) {
        kuerzel = prefix = QStringLiteral("DE");
    } else if (IsFirma("LCAG")) {
        kuerzel = QStringLiteral("FM");
    } else if (IsFirma("GW")) {
        kuerzel = prefix = QStringLiteral("4U");
    } else if (IsFirma("SWR")) {
        kuerzel = QStringLiteral("SWR");
        prefix = QStringLiteral("SR");
    } else if (IsFirma("TCX") || IsFirma("DCS") || IsFirma("AB")) {
        kuerzel = prefix = AktFirma;
    }
    AktFirmenKuerzel = kuerzel;
    AktFlugNrPrefix = prefix;
}

namespace {

// The entry SelectProfil makes current for Date: the last one whose key is not
// after the date's; end() when there is none (the profile stays as it is).
TProfilListe::Snapshot::const_iterator ProfilEintrag(const TProfilListe::Snapshot& snap, TDateTime Date)
{
    // With keys " 40000" and " 41000", date 40500 lands on " 41000", which does not match, so it
    // steps back to " 40000". Date 39000 lands on the first entry and gives end().
    const QString key = KeyOf(Date);
    auto it = std::lower_bound(snap.begin(), snap.end(), key,
                               [](const auto& item, const QString& k) { return item.first < k; });
    if (it == snap.end() || it->first != key) {
        if (it == snap.begin())
            return snap.end();
        --it;
    }
    return it;
}

// The days (from 1 on) whose keys are numbers padded to 6 characters: among
// them the keys sort as the days do.
constexpr qint64 ErsterSchluesselTag = 1;
constexpr qint64 LetzterSchluesselTag = 99999;

// The day of a key that KeyOf gives for it; nullopt for any other key.
std::optional<qint64> SchluesselTag(const QString& key)
{
    bool ok = false;
    // trimmed removes the padding. The round trip through KeyOf rejects keys that KeyOf cannot
    // produce, such as "999999", which is outside the range.
    const qint64 tag = key.trimmed().toLongLong(&ok);
    if (!ok || tag < ErsterSchluesselTag || tag > LetzterSchluesselTag || KeyOf(double(tag)) != key)
        return std::nullopt;
    return tag;
}

// The days on which the pay factor's rule changes.
TDateTime FaktorWechsel1()
{
    // Computed once and reused by every selection.
    static const TDateTime d = EncodeDate(2006, 7, 1);
    return d;
}
TDateTime FaktorWechsel2()
{
    static const TDateTime d = EncodeDate(2008, 1, 1);
    return d;
}

// The values that follow from the current airline, position and aircraft type
// on Date.
void Ableiten(TDateTime Date)
{
    SetFlightNumberPrefixes();

    // Long-haul is decided by the first three characters of the type: "A330" gives "A33" and
    // counts, while "A300" gives "A30" and does not.
    static const char* const longHaul[] = {"A33", "A34", "A35", "A38", "MD1", "B74", "B77", "B75", "B76"};
    const QString head = AktMuster.left(3);
    AktLangstrecke =
        std::any_of(std::begin(longHaul), std::end(longHaul), [&](const char* p) { return head == QLatin1String(p); });

    // Only an LH position of FB or PU sets the cabin factor; in every other case it keeps its
    // previous value.
    if (IsLHorLCAG()) {
        if (IsLHFlugbegleiter())
            AktKabinenFaktor = 1.1;
        else if (IsLHPurser())
            AktKabinenFaktor = 1.15;
    }
    AktLHCockpit = AktFirmenKuerzel == QLatin1String("LH") && !IsCabinPosition();

    // From FaktorWechsel2 on, every type gets 1.15. Before that, long-haul gets 1.0, A300 and A310
    // get 1.1, and other types get 1.1 before FaktorWechsel1 and 1.15 after it. An A320 in March
    // 2007 thus gets 1.15, and the same type in 2005 gets 1.1.
    if (Date >= FaktorWechsel2())
        AktFaktor = 1.15;
    else if (AktLangstrecke)
        AktFaktor = 1.0;
    else if (AktMuster == QLatin1String("A300") || AktMuster == QLatin1String("A310"))
        AktFaktor = 1.1;
    else
        AktFaktor = Date < FaktorWechsel1() ? 1.1 : 1.15;

    // This runs after the factor rule, so IsCondor airlines end with 1.0 on every date.
    if (IsCondor()) {
        AktMonatsAnspruch = 11;
        AktFaktor = 1.0;
    } else if (IsGW()) {
        AktMonatsAnspruch = 9;
    } else {
        AktMonatsAnspruch = 10;
    }
}

void MachAktuell(const std::shared_ptr<const TProfil>& Profil, TDateTime Date)
{
    AktProfil = Profil;
    AktHomebase = AktProfil->Homebase;
    AktFirma = AktProfil->Firma;
    AktMuster = AktProfil->Muster;
    AktPosition = AktProfil->Position;
    Ableiten(Date);
}

// The entry for Date made current; with no history at all, the airline,
// position and type of the settings rule every date (a new logbook has only
// those until the profile page gets its first entry).
void Waehle(const TProfilListe::Snapshot& snap, TProfilListe::Snapshot::const_iterator it, TDateTime Date)
{
    if (it != snap.end())
        MachAktuell(it->second, Date);
    else if (snap.empty())
        Ableiten(Date);
}

}  // namespace

void SelectProfil(TDateTime Date)
{
    // The shared_ptr keeps this snapshot alive while it is used, even if a Publish replaces it
    // meanwhile.
    const std::shared_ptr<const TProfilListe::Snapshot> snap = ProfilListe.GetSnapshot();
    Waehle(*snap, ProfilEintrag(*snap, Date), Date);
}

void TProfilAuswahl::Select(TDateTime Date)
{
    std::shared_ptr<const TProfilListe::Snapshot> snap = ProfilListe.GetSnapshot();
    // The same snapshot pointer means nothing was published since the last selection, so the entry
    // and the derived values are still valid.
    if (snap == FSnapshot && Date >= FVon && Date < FBis)
        return;  // the same entry and the same rules as the selection before
    FSnapshot = std::move(snap);
    // An empty range makes every early return below end in a recomputation next time.
    FVon = FBis = 0;
    const TProfilListe::Snapshot& s = *FSnapshot;
    const auto it = ProfilEintrag(s, Date);
    Waehle(s, it, Date);
    if (Date < ErsterSchluesselTag || Date >= LetzterSchluesselTag + 1)
        return;  // keys that do not sort as their days: each date on its own

    // The days for which the lookup gives the same entry (or none): from its
    // day to the next entry's; a key that is no day's key leaves the date's day.
    const qint64 tag = qint64(std::floor(Date));
    qint64 von = tag, bis = tag + 1;
    // When no entry is in force, the date lies before the first entry, and that first entry ends
    // the range.
    const auto naechster = it == s.end() ? s.begin() : it + 1;
    if (it == s.end()) {
        von = ErsterSchluesselTag;
    } else if (const std::optional<qint64> t = SchluesselTag(it->first)) {
        von = *t;
    }
    if (naechster == s.end()) {
        bis = LetzterSchluesselTag + 1;
    } else if (const std::optional<qint64> t = SchluesselTag(naechster->first)) {
        bis = *t;
    }
    FVon = double(std::max(von, ErsterSchluesselTag));
    FBis = double(std::min(bis, LetzterSchluesselTag + 1));
    // The pay factor's rule by the date itself.
    for (const TDateTime wechsel : {FaktorWechsel1(), FaktorWechsel2()}) {
        if (Date < wechsel)
            FBis = std::min(FBis, wechsel);
        else
            FVon = std::max(FVon, wechsel);
    }
    if (!(FVon <= Date && Date < FBis))
        FVon = FBis = 0;  // a range must hold the date itself
}

// Walks the list in date order. CFG or CIB entries before 2005 are flagged and remembered. Later
// CFG or CIB entries are flagged while their position equals that of the last remembered entry.
// Entries of other airlines neither are flagged nor reset the remembered entry. The list is
// published afterwards because the entries changed in place.
void FlagCondorAlt()
{
    const TDateTime cutoff = EncodeDate(2005, 1, 1);
    const TProfil* remembered = nullptr;
    for (int i = 0; i < ProfilListe.Count(); ++i) {
        TProfil* p = ProfilListe.Items(i);
        p->condorAlt = false;
        if (p->Firma != QLatin1String("CFG") && p->Firma != QLatin1String("CIB"))
            continue;
        if (p->Datum < cutoff) {
            remembered = p;
            p->condorAlt = true;
        } else if (remembered && remembered->Position == p->Position) {
            p->condorAlt = true;
        }
    }
    ProfilListe.Publish();
}

namespace {

// Walks back from the last entry while the field equals the one before, and returns the first
// entry of that final run. For Firma values LH, CFG, CFG it returns the second entry; an empty
// list gives nullptr.
TProfil* RunStart(QString TProfil::*field)
{
    const int n = ProfilListe.Count();
    if (n == 0)
        return nullptr;
    int i = n - 1;
    while (i > 0 && ProfilListe.Items(i - 1)->*field == ProfilListe.Items(i)->*field)
        --i;
    return ProfilListe.Items(i);
}

}  // namespace

TProfil* FirmaSeit()
{
    return RunStart(&TProfil::Firma);
}
TProfil* HomebaseSeit()
{
    return RunStart(&TProfil::Homebase);
}
TProfil* MusterSeit()
{
    return RunStart(&TProfil::Muster);
}
TProfil* PositionSeit()
{
    return RunStart(&TProfil::Position);
}

// ---- Tests ----

bool IsCPT()
{
    return AktPosition == QLatin1String("CPT");
}
bool IsLHKabine()
{
    return IsFirma("LH") && IsCabinPosition();
}
bool IsLHPurser()
{
    return IsFirma("LH") && AktPosition == QLatin1String("PU");
}
bool IsLHFlugbegleiter()
{
    return IsFirma("LH") && AktPosition == QLatin1String("FB");
}
bool IsCondor()
{
    return IsFirma("CFG") || IsFirma("CIB");
}
bool IsCIB()
{
    return IsFirma("CIB");
}
bool IsGW()
{
    return IsFirma("GW");
}
bool IsCLH()
{
    return IsFirma("CLH");
}
bool IsLHorLCAG()
{
    return IsFirma("LH") || IsFirma("LCAG");
}
bool IsLHI()
{
    return IsFirma("LHI");
}
bool IsLCAG()
{
    return IsFirma("LCAG");
}
bool IsDCS()
{
    return IsFirma("DCS");
}

bool UseBLZ68(TDateTime)
{
    return IsFirma("LH") &&
           (IsCabinPosition() || AktMuster == QLatin1String("A320") || AktMuster == QLatin1String("B737"));
}

// False when no profile object is current.
bool IsCondorAlt()
{
    return AktProfil && AktProfil->condorAlt;
}

// ---- Tables ----

const TCodeName MusterTabelle[26] = {
    {QStringLiteral("A380"), QStringLiteral("A380")},
    {QStringLiteral("A350"), QStringLiteral("A350")},
    {QStringLiteral("A340"), QStringLiteral("A340")},
    {QStringLiteral("A330"), QStringLiteral("A330")},
    {QStringLiteral("A320"), QStringLiteral("A319/20/21")},
    {QStringLiteral("A300"), QStringLiteral("A300/A310")},
    {QStringLiteral("B744"), QStringLiteral("B747-400")},
    {QStringLiteral("B747"), QStringLiteral("B747-200")},
    {QStringLiteral("B777"), QStringLiteral("B777")},
    {QStringLiteral("B767"), QStringLiteral("B767")},
    {QStringLiteral("B757"), QStringLiteral("B757")},
    {QStringLiteral("B737"), QStringLiteral("B737")},
    {QStringLiteral("B727"), QStringLiteral("B727")},
    {QStringLiteral("B707"), QStringLiteral("B707")},
    {QStringLiteral("DC10"), QStringLiteral("DC10")},
    {QStringLiteral("MD11"), QStringLiteral("MD11")},
    {QStringLiteral("CRJ"), QStringLiteral("CRJ")},
    {QStringLiteral("AR8"), QStringLiteral("Avro")},
    {QStringLiteral("E145"), QStringLiteral("Embraer 145")},
    {QStringLiteral("E170"), QStringLiteral("Embraer 170")},
    {QStringLiteral("E190"), QStringLiteral("Embraer 190")},
    {QStringLiteral("PA42"), QStringLiteral("Beechcraft PA42")},
    {QStringLiteral("F33"), QStringLiteral("Bonanza F33")},
    {QStringLiteral("B58"), QStringLiteral("Beech Baron B58")},
    {QStringLiteral("C56X"), QStringLiteral("C56X")},
    {QString(), QStringLiteral("Sonstige")},
};

// A code and a display name for each value of Firma; the last row, with an empty code, covers
// every other airline.
const TCodeName FirmenTabelle[15] = {
    {QStringLiteral("LH"), QStringLiteral("Lufthansa")},
    {QStringLiteral("CFG"), QStringLiteral("Condor")},
    {QStringLiteral("LCAG"), QStringLiteral("LH-Cargo")},
    {QStringLiteral("CIB"), QStringLiteral("Condor-Berlin")},
    {QStringLiteral("GW"), QStringLiteral("Germanwings")},
    {QStringLiteral("CLH"), QStringLiteral("CityLine")},
    {QStringLiteral("SWR"), QStringLiteral("Swiss")},
    {QStringLiteral("LHI"), QStringLiteral("Lufthansa Italia")},
    {QStringLiteral("TCX"), QStringLiteral("Thomas Cook UK")},
    {QStringLiteral("DCS"), QStringLiteral("DC Aviation")},
    {QStringLiteral("AB"), QStringLiteral("Air Berlin")},
    {QStringLiteral("3S"), QStringLiteral("Aero Logic")},
    {QStringLiteral("8U"), QStringLiteral("Afriqiyah Airways")},
    {QStringLiteral("SW"), QStringLiteral("Air Namibia")},
    {QString(), QStringLiteral("Sonstige")},
};
