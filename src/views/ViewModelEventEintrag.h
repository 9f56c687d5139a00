#pragma once
// The view model of the entry dialog: the listed items of one duty type (10 =
// birthdays), the edit buffer the dialog's controls write into, and the rules
// by which "Eintragen" turns the buffer into new items. Changes are written when
// another type is loaded or the dialog closes; a write of logbook entries is
// followed by a rebuild of the rotations.

#include "ModelEventEintrag.h"
#include "ViewModelBase.h"

class TEventEintragViewModel : public TViewModelBase {
    Q_OBJECT
public:
    explicit TEventEintragViewModel(QObject* parent = nullptr);
    ~TEventEintragViewModel() override;

    int Typ() const { return fTyp; }
    // Created on first use; owned.
    TEventListe* EventListe();
    // The edit buffer; owned.
    TBaseEintrag* Event() const { return FEvent; }
    bool Modified() const { return FModified; }
    void SetModified(bool v) { FModified = v; }

    // Saves pending changes, resets the buffer's dates to today and loads aTyp.
    void EinlesenTyp(int aTyp);
    // Adds the buffer as new items of the current type.
    void Einfuegen();
    // Flags the item for deletion (it stays listed until the next save).
    void Loeschen(TBaseEintrag* aItem);
    // Writes the changes and rebuilds from the earliest changed date.
    void Abspeichern();

private:
    void AddGeburtstag();
    void AddEintraege();

    int fTyp = 0;
    TEventListe* FEventListe = nullptr;
    TBaseEintrag* FEvent = nullptr;
    bool FModified = false;
};
