#pragma once
// Duty shifts: the run of logbook entries worked in one duty period (the legs of
// one duty day, one layover day or one whole-day duty). Entries form shifts,
// shifts form rotations.

#include "Flugbuchitem.h"
#include "ModelBase.h"
#include "ModelBaseTime.h"

#include <memory>

// The entry-list additions to the model-list operations.
class IFlugList {
public:
    virtual ~IFlugList() = default;
    virtual TFlugbuchitem* FirstFlug() const = 0;
    virtual TFlugbuchitem* LastFlug() const = 0;
    virtual TFlugbuchitem* GetFlug(int idx) const = 0;
};

// Logbook entries in list order; owns them while OwnsObject is on (the default).
class TFlugList : public TBaseModelList<TFlugbuchitem>, public IFlugList {
public:
    explicit TFlugList(QObject* parent = nullptr) : TBaseModelList<TFlugbuchitem>(parent) {}

    // The first and the last entry; nullptr for an empty list.
    TFlugbuchitem* FirstFlug() const override;
    TFlugbuchitem* LastFlug() const override;
    // nullptr when idx is not below the count; a negative idx throws std::out_of_range.
    TFlugbuchitem* GetFlug(int idx) const override;
};

// One duty shift. Its span runs from the earliest planned UTC start of its
// entries to the latest current (actual, else planned) UTC end; it only widens.
class TBaseSchicht : public TFlugList {
public:
    TBaseSchicht();
    ~TBaseSchicht() override;

    // The shift's span (owned). Setting frees the held span and takes the given one.
    TBasetime* Datum() const { return FDatum.get(); }
    void SetDatum(TBasetime* aDatum);

    // Appends the entry (the shift takes ownership) and widens the span.
    bool Add(TFlugbuchitem* aFlug) override;

    // Entries that are neither layover nor standby-at-the-airport entries.
    int Legs() const;
    // The first entry is a layover entry.
    bool Layover() const;
    // The last entry's destination when it is not the current home base, else empty.
    QString Nightstop() const;
    // The type of the first entry whose type is not 1; 1 when there is none.
    int GetTyp() const;
    // Sum of the block times of the deadhead legs (days).
    TDateTime DHTime() const;
    // The entry continues the duty of one of the shift's entries (always for an
    // empty shift).
    bool CanAddtoSchicht(const TFlugbuchitem* aFlug) const;

    // Position in the rotation, from 0; kept by the rotation.
    int nr = 0;

protected:
    std::unique_ptr<TBasetime> FDatum;
};
