#pragma once
// A rotation in memory: one stretch of duty away from the home base or one
// self-contained duty, with its shifts and entries and the values derived from
// them (route text, duty days, pay-value sums, rest time after it). A rotation
// is stored as one row of table flugbuch; the loading of its entries belongs to
// TUmlObj.

#include "DutyType.h"
#include "ModelSchicht.h"

#include <QString>
#include <memory>
#include <vector>

class TCrewList;

// One stored rotation row (table flugbuch) as the model reads and writes it.
// Startdatum is the local start date of a whole-day rotation, else the UTC
// start date; the times are UTC times of day.
struct TUmlaufRow {
    TDateTime Startdatum = 0;
    TDateTime Startzeit = 0;
    TDateTime EndDatum = 0;
    TDateTime EndZeit = 0;
    QString UmlNr;
    bool HasTyp = true;  // an old row set without the Typ column counts as a flight rotation
    int Typ = DutyType::Flug;
    double BZWCOC = 0;
    double BZWCOC2 = 0;
    int Legs = 0;
    int Tage = 0;
    int RZ = 0;  // seconds, or days when below 10
};

// One logbook row read for a rotation: its stored day and the entry read from it.
struct TFlugdatEintrag {
    TDateTime Tag = 0;
    std::unique_ptr<TFlugbuchitem> Flug;
};

// The logbook rows one rotation reads: those of the days Von to Bis (both
// included), by day and leg, up to the first row whose day lies after Stop.
struct TFlugBereich {
    TDateTime Von = 0;
    TDateTime Bis = 0;
    TDateTime Stop = 0;
};

// Where rotations and their entries are stored (the personal database, or a
// fake in tests). Errors of the store propagate to the caller.
class IUmlaufStore {
public:
    virtual ~IUmlaufStore() = default;
    // The stored row that starts at that date and UTC time of day; false when none.
    virtual bool FindUmlauf(TDateTime aStartdatum, TDateTime aStartzeit, TUmlaufRow& aRow) = 0;
    // The logbook rows of the days aVon to aBis (both included), by day and leg.
    // aHasTyp is false for a table without a Typ column.
    virtual std::vector<TFlugdatEintrag> LoadFluege(TDateTime aVon, TDateTime aBis, bool& aHasTyp) = 0;
    // The rows of every range, each list as LoadFluege gives it cut before the
    // first row after the range's Stop; an entry of its own for every range that
    // holds a row. Here one LoadFluege per range; a store may read them in one pass.
    virtual std::vector<std::vector<TFlugdatEintrag>> LoadFluegeBereiche(const std::vector<TFlugBereich>& aBereiche,
                                                                         bool& aHasTyp);
    // Inserts a rotation row; false (nothing written) when a row with that start exists.
    virtual bool InsertUmlauf(const TUmlaufRow& aRow) = 0;
    // The crew of a leg from the crews preloaded for the month; never null.
    virtual std::unique_ptr<TCrewList> MonthCrewlist(const TFlugbuchitem* aVorFlug, const TFlugbuchitem* aFlug,
                                                     const TFlugbuchitem* aNachFlug) = 0;
};

// Installs the store (not owned; nullptr removes it). Reading or writing a
// rotation while none is installed raises ENotInstalled.
void SetUmlaufStore(IUmlaufStore* aStore);
// The installed store, or nullptr.
IUmlaufStore* UmlaufStore();
// The installed store; raises ENotInstalled when there is none.
IUmlaufStore& RequireUmlaufStore();

// The shifts of a rotation, ordered by local start date; owns them.
class TSchichtList : public TBaseModelList<TBaseSchicht> {
public:
    // Inserts at pos (appends past the end) and numbers every shift by its position.
    void InsertAt(int pos, TBaseSchicht* aSchicht);
};

class TBaseUmlObj {
public:
    TBaseUmlObj();
    virtual ~TBaseUmlObj();
    TBaseUmlObj(const TBaseUmlObj&) = delete;
    TBaseUmlObj& operator=(const TBaseUmlObj&) = delete;

    // Copies the values and adds a copy of every entry of the source (loading
    // them when the source has none). The own lists are not emptied first.
    virtual void Assign(TBaseUmlObj* Source);
    virtual TBaseSchicht* GetSchicht(int idx);
    // Loads the entries; a plain rotation has no store and throws.
    virtual void LoadFlugList();
    virtual TBaseSchicht* FindSchicht(TDateTime dt);
    virtual TBaseSchicht* NextSchicht(const TBaseSchicht* MSchicht);
    virtual TBaseSchicht* NextAktivSchicht(const TBaseSchicht* MSchicht);
    virtual TBaseSchicht* CreateSchicht();

    // The rest time after the rotation (seconds). A rotation read back without a
    // stored rest time gets it from the rules once its entries are there: they
    // are loaded first when they are not yet.
    int UmlRZ();
    // UmlRZ would load the entries first.
    bool UmlRZWartet() const { return fUmlRZOffen && FFlugList->Count() == 0; }
    void SetUmlRZ(int v)
    {
        fUmlRZ = v;
        fUmlRZOffen = false;
    }
    TBasetime* Datum() const { return fDatum.get(); }

    // Empties the shift list (freeing shifts and entries) and the entry list.
    void ClearLists();
    // Places the entry in the first shift that takes it, or in a new shift.
    // False for a deleted entry (type -1): the caller keeps and frees it.
    bool AddFlug(TFlugbuchitem* aFlug);
    // Inserts the shift by its local start date and renumbers; always true.
    bool AddSchicht(TBaseSchicht* aSchicht);

    // The entries and the shifts are in memory: FlugList and SchichtList read nothing.
    bool EintraegeGeladen() const { return FFlugList->Count() > 0 && FSchichtlist->Count() > 0; }
    // The entries and the shifts; loaded first when empty.
    TFlugList* FlugList();
    TBaseModelList<TBaseSchicht>* SchichtList();
    TBaseSchicht* FirstSchicht();
    TBaseSchicht* LastSchicht();

    // Departure of the first entry; empty without entries (nothing is loaded).
    QString StartBase() const;
    // Route text: "FRA-JFK-FRA"; layover days add nothing.
    QString Beschreibung();
    // Local start as "yymmdd-hhmm".
    QString Key() const;
    // Local end date - local start date + 1.
    int Einsatztage() const;
    // Duty days inside the month of aDate (1 for standby, 0 for types 6, 9, 16).
    int GetEinsatztageMonat(TDateTime aDate) const;
    int Legs();
    bool isSimOrAusb() const { return Typ == DutyType::Sim || Typ == DutyType::Ausbildung; }
    bool isUmlauf() const { return Typ == DutyType::Flug; }
    // Gives every entry its crew list from the crews preloaded for the month.
    void GetAllCrews();
    // Pay value of the rotation: the part in its start month and the rest.
    void CalcBZW();
    // Largest winter time difference (hours) of the destinations to the home base.
    double GetMaxTimezoneDiffWinter();
    // Rest time after the rotation (seconds) into UmlRZ.
    void CalcUmlRZ();
    // The row the rotation is stored as, keyed by its start in whole seconds.
    TUmlaufRow GetFlugbuchRow();

    QString UmlNr;
    double UmlBZW = 0;
    double UmlBZW2 = 0;
    int Typ = DutyType::Geloescht;

protected:
    int fUmlRZ = 0;
    // The rest time still waits for the entries (read back without a stored value).
    bool fUmlRZOffen = false;
    std::unique_ptr<TBasetime> fDatum;
    std::unique_ptr<TFlugList> FFlugList;
    std::unique_ptr<TSchichtList> FSchichtlist;
};
