#pragma once
// Stored rotations: read from their flugbuch row, their entries loaded from the
// logbook rows on first use; the list of rotations the duty-plan queries hand out.

#include "ModelBaseUmlauf.h"

#include <functional>

class TBaseFDZRZ;

// The shift class of stored rotations.
class TSchicht : public TBaseSchicht {
public:
    // Duty and rest times of the shift; not owned, filled by nobody: the times are
    // computed on demand.
    TBaseFDZRZ* FDZRZ = nullptr;
};

class TUmlObj : public TBaseUmlObj {
public:
    // An empty rotation (kind 0).
    TUmlObj();
    // The stored rotation that starts at date SD and UTC time of day SZ; empty
    // when there is none. Kinds -3 and -5 throw "Falscher Konstructor".
    TUmlObj(TDateTime SD, TDateTime SZ, int aart);
    // A rotation from a stored row.
    TUmlObj(const TUmlaufRow& DS, int aart);

    void Assign(TBaseUmlObj* Source) override;
    // Loads the entries of the rotation's days from the store.
    void LoadFlugList() override;
    // LoadFlugList for every rotation given, with the rows of all of them read
    // in one pass of the store; the same entries, shifts and rest times result.
    // aVorher, when given, is called for each rotation before its entries are
    // taken (to select the profile of its date, as a load on first use under it).
    static void LoadFlugListen(const std::vector<TUmlObj*>& aUmlaeufe,
                               const std::function<void(TUmlObj&)>& aVorher = {});
    // The logbook rows the rotation's entries come from.
    TFlugBereich FlugBereich() const;
    TBaseSchicht* CreateSchicht() override;
    void ReadFromDataSet(const TUmlaufRow& DS);

    TSchicht* GetSchicht(int idx) override { return static_cast<TSchicht*>(TBaseUmlObj::GetSchicht(idx)); }
    TSchicht* FindSchicht(TDateTime D) override { return static_cast<TSchicht*>(TBaseUmlObj::FindSchicht(D)); }
    using TBaseUmlObj::NextSchicht;
    TSchicht* NextSchicht(const TSchicht* aSchicht)
    {
        return static_cast<TSchicht*>(TBaseUmlObj::NextSchicht(aSchicht));
    }

    // Days taken off the monthly free-day claim: 2 for a Condor rotation with more
    // than 4 layover days, else 0.
    int AbzugAnspruch();

    int art = 0;

private:
    static void CheckArt(int aart);
    // Adds the fitting entries of the rows, in their order, and works out the rest time.
    void TakeFluege(std::vector<TFlugdatEintrag>& aRows, bool aHasTyp);
};

// Owning list of rotations.
class TUmlaufList : public TBaseModelList<TUmlObj> {
public:
    // Earliest local start and latest local end of the rotations; 0 when empty.
    TDateTime ListeStart() const;
    TDateTime ListeEnde() const;
};
