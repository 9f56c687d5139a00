#pragma once
// The dated crew profile: one history entry per change of airline, position,
// aircraft type or home base. SelectProfil makes the entry valid at a date
// current; the airline tests read the current-profile variables.
//
// Threads: the history is edited on the main thread only; every change publishes
// an immutable copy, from which SelectProfil reads. The current-profile variables
// are per thread, so a worker thread selecting its own dates never disturbs the
// main thread's profile (and the other way round). A new thread starts with the
// profile the settings file gave at the last load.

#include "DateTime.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TProfil {
public:
    TProfil() = default;

    TDateTime Datum = 0;  // first day the entry applies (0 = undated)
    QString Muster;       // aircraft type code
    QString Position;     // position code
    QString Homebase;     // IATA code of the home base
    QString Firma;        // airline code
    bool condorAlt = false;

    // Day number of Datum padded with blanks to 6 characters; "999999" below 1.
    QString Key() const;

    // Selects the profile of Datum, fills the empty fields from it and adds a copy
    // of the entry to ProfilListe (nothing when its key is taken).
    void RegisterProfil();
    // Copy Firma and Homebase (Muster, Position) into every entry dated on or after
    // this one, then RegisterProfil.
    void ApplyFirmaFrom();
    void ApplyMusterFrom();
    void ApplyPositionFrom();
};

// Sorted by key (so by date), owning its entries. Edited on the main thread.
class TProfilListe {
public:
    using Snapshot = std::vector<std::pair<QString, std::shared_ptr<const TProfil>>>;

    int Count() const { return static_cast<int>(FItems.size()); }
    // The entry at Index for reading and editing; call Publish after editing.
    TProfil* Items(int Index) { return FItems[static_cast<size_t>(Index)].second.get(); }
    const TProfil* Items(int Index) const { return FItems[static_cast<size_t>(Index)].second.get(); }
    QString Keys(int Index) const { return FItems[static_cast<size_t>(Index)].first; }
    // Exact key: true and its index; otherwise false and the insertion index.
    bool Find(const QString& Key, int& Index) const;
    int IndexOf(const QString& Key) const;
    // Adds a copy under Entry.Key(); false (nothing added) when the key is taken.
    bool Add(const TProfil& Entry);
    bool Remove(const QString& Key);
    void Delete(int Index);
    void Clear();
    // Makes edits of entries visible to SelectProfil (the mutators do it themselves).
    void Publish();
    // The history as last published (safe from any thread).
    std::shared_ptr<const Snapshot> GetSnapshot() const;

private:
    std::vector<std::pair<QString, std::shared_ptr<TProfil>>> FItems;
};

extern TProfilListe ProfilListe;

// ---- Current profile (per thread) ----
extern thread_local std::shared_ptr<const TProfil> AktProfil;  // entry selected last
extern thread_local QString AktFirma;
extern thread_local QString AktPosition;
extern thread_local QString AktMuster;
extern thread_local QString AktHomebase;
extern thread_local QString AktFirmenKuerzel;
extern thread_local QString AktFlugNrPrefix;
extern thread_local bool AktLangstrecke;
extern thread_local bool AktLHCockpit;
extern thread_local double AktFaktor;
extern thread_local double AktKabinenFaktor;
extern thread_local int AktMonatsAnspruch;

// The current-profile values of one thread, to hand to another.
struct TAktProfilState {
    std::shared_ptr<const TProfil> Profil;
    QString Firma = QStringLiteral("LH");
    QString Position = QStringLiteral("FO");
    QString Muster = QStringLiteral("A320");
    QString Homebase = QStringLiteral("FRA");
    QString FirmenKuerzel = QStringLiteral("LH");
    QString FlugNrPrefix = QStringLiteral("LH");
    bool Langstrecke = false;
    bool LHCockpit = true;
    double Faktor = 1.15;
    double KabinenFaktor = 1.1;
    int MonatsAnspruch = 10;
};
TAktProfilState CaptureAktProfil();
void RestoreAktProfil(const TAktProfilState& State);
// Keeps the thread's current profile across work that selects the profile of
// each entry's date: captured on construction, restored on destruction.
class TProfilRestorer {
public:
    TProfilRestorer() : FState(CaptureAktProfil()) {}
    ~TProfilRestorer() { RestoreAktProfil(FState); }
    TProfilRestorer(const TProfilRestorer&) = delete;
    TProfilRestorer& operator=(const TProfilRestorer&) = delete;

private:
    TAktProfilState FState;
};
// The values a thread starts with: this thread's current ones from now on (the
// settings file calls it after loading).
void SeedAktProfilForNewThreads();

// Makes the entry valid at Date current (no change when there is none before
// Date). With an empty history the settings' airline, position, type and home
// base stay current and the values that follow from them are derived for Date.
void SelectProfil(TDateTime Date);
// SelectProfil for the dates of a pass, in any order, skipping a date that would
// make the same entry current under the same rules as the date before: for a
// pass in which nothing else changes the current profile for good (restoring
// it is fine). Selecting again gives the same values, so the skipped call would
// have changed nothing.
class TProfilAuswahl {
public:
    void Select(TDateTime Date);

private:
    std::shared_ptr<const TProfilListe::Snapshot> FSnapshot;
    // The dates that give the same entry (or none) under the same rules as the
    // last one selected: FVon <= date < FBis.
    TDateTime FVon = 0;
    TDateTime FBis = 0;
};
// AktFirmenKuerzel and AktFlugNrPrefix from AktFirma.
void SetFlightNumberPrefixes();
// Recomputes condorAlt of all entries.
void FlagCondorAlt();

// The first entry of the latest unbroken run of equal airline (home base, aircraft
// type, position); nullptr when the list is empty.
TProfil* FirmaSeit();
TProfil* HomebaseSeit();
TProfil* MusterSeit();
TProfil* PositionSeit();

// ---- Airline and position tests (current profile) ----
bool IsCPT();
bool IsLHKabine();
bool IsLHPurser();
bool IsLHFlugbegleiter();
bool IsCondor();
bool IsCIB();
bool IsGW();
bool IsCLH();
bool IsLHorLCAG();
bool IsLHI();
bool IsLCAG();
bool IsDCS();
bool UseBLZ68(TDateTime Date);
bool IsCondorAlt();

// ---- Tables: code and display name ----
struct TCodeName {
    QString Code;
    QString Name;
};
extern const TCodeName MusterTabelle[26];
extern const TCodeName FirmenTabelle[15];
