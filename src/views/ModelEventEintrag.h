#pragma once
// The calendar items the entry dialog lists and edits by hand: runs of logbook
// entries of one duty type (vacation, OFF, simulator, medical check, ...) and
// birthdays, with the list that loads the items of one type and writes the
// user's changes back.

#include "DutyType.h"
#include "ModelBase.h"

#include <QList>
#include <memory>
#include <vector>

class TFlugbuchitem;

// One line of the dialog's list and, as the dialog's edit buffer, the values
// the user types.
class TBaseEintrag : public TModelBase {
    Q_OBJECT
    Q_PROPERTY(int Status READ Status WRITE SetStatus)
    Q_PROPERTY(QString Jahr READ Jahr WRITE SetJahr)
    Q_PROPERTY(double BisDate READ BisDate WRITE SetBisDate)
    Q_PROPERTY(double VonDate READ VonDate WRITE SetVonDate)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(double BisTime READ BisTime WRITE SetBisTime)
    Q_PROPERTY(double VonTime READ VonTime WRITE SetVonTime)
    Q_PROPERTY(QString DisplayText READ DisplayText)
public:
    enum { stGeladen = 0, stNeu = 1, stGeloescht = 3 };

    using TModelBase::TModelBase;

    int Status() const { return FStatus; }
    void SetStatus(int v) { FStatus = v; }
    // Birthdays: year of birth as text; other items: the short code typed.
    QString Jahr() const { return FJahr; }
    void SetJahr(const QString& v) { FJahr = v; }
    TDateTime BisDate() const { return FBisDate; }
    // Moves VonDate along when the value lies before it.
    void SetBisDate(TDateTime v);
    TDateTime VonDate() const { return FVonDate; }
    // Moves BisDate along when the value lies after it.
    void SetVonDate(TDateTime v);
    // Birthdays: the person; other items: place or note.
    QString Name() const { return FName; }
    void SetName(const QString& v) { FName = v; }
    TDateTime BisTime() const { return FBisTime; }
    void SetBisTime(TDateTime v) { FBisTime = v; }
    TDateTime VonTime() const { return FVonTime; }
    void SetVonTime(TDateTime v) { FVonTime = v; }

    QString DisplayText() const { return GetDisplayText(); }

    virtual QString GetDisplayText() const;
    // Writes a new item.
    virtual void Speichern() {}
    // Deletes a stored item; an item never stored leaves the database alone.
    virtual void Loeschen() {}

protected:
    // "**neu** " or "**gelöscht** " in front of the line, by status.
    QString StatusPrefix() const;

private:
    int FStatus = stGeladen;
    QString FJahr;
    TDateTime FBisDate = 0;
    TDateTime FVonDate = 0;
    QString FName;
    TDateTime FBisTime = 0;
    TDateTime FVonTime = 0;
};

// One birthday: a row of table geburtstag.
class TGeburtstag : public TBaseEintrag {
    Q_OBJECT
    Q_PROPERTY(QString Day READ Day WRITE SetDay)
    Q_PROPERTY(int Jahrgang READ Jahrgang WRITE SetJahrgang)
public:
    using TBaseEintrag::TBaseEintrag;

    // Year of birth not given.
    static constexpr int KeinJahrgang = 1000;

    // "MMDD" of VonDate.
    QString Day() const;
    // VonDate := that month and day in 2000; EConvertError when they form no date.
    void SetDay(const QString& v);
    // Jahr as a number; 0 when it is none.
    int Jahrgang() const;
    void SetJahrgang(int v);
    // The row was read from the table (only such a row is deleted).
    bool Gespeichert() const { return FGespeichert; }
    void SetGespeichert(bool v) { FGespeichert = v; }

    QString GetDisplayText() const override;
    // Inserts the row; a row already stored (or any other failure) is dropped silently.
    void Speichern() override;
    void Loeschen() override;

private:
    bool FGespeichert = false;
};

// A run of logbook entries of one duty type: whole-day entries on consecutive
// days, or a single entry of any other type. Owns its entries.
class TEintrag : public TBaseEintrag {
    Q_OBJECT
public:
    explicit TEintrag(QObject* parent = nullptr);
    ~TEintrag() override;

    int Count() const { return static_cast<int>(fList.size()); }
    TFlugbuchitem* Items(int i) const { return fList.at(static_cast<size_t>(i)).get(); }
    TFlugbuchitem* First();
    TFlugbuchitem* Last();

    // Takes the entry and widens VonDate / BisDate to its local days.
    void Add(TFlugbuchitem* AFlug);
    // The entry continues the run: the local day before it, after it, or inside it.
    bool CanJoin(const TFlugbuchitem* AFlug) const;

    QString GetDisplayText() const override;
    // Gives every entry its leg within its day and writes it. EDatabaseError
    // when a write fails.
    void Speichern() override;
    // Deletes the stored rows of the run; entries not yet stored (leg below 0)
    // are skipped. EDatabaseError when a delete fails.
    void Loeschen() override;

private:
    std::vector<std::unique_ptr<TFlugbuchitem>> fList;
    int act = 0;
};

// The items of one duty type, in list order; owns them.
class TEventListe : public TBaseModelList<TBaseEintrag> {
    Q_OBJECT
public:
    using TBaseModelList<TBaseEintrag>::TBaseModelList;

    // Birthdays.
    static constexpr int TypGeburtstag = DutyType::Geburtstag;

    TEintrag* AddNewEintrag();
    TGeburtstag* AddNewGeburtstag();

    // Type 10 loads the birthdays, every other type the logbook entries of that
    // type (the list is not cleared first).
    void EinlesenTyp(int aTyp);
    void EinlesenGeburtstag();
    void EinlesenEvent(int aTyp);
    // Files an entry (the list takes it): a whole-day entry joins the first run
    // that accepts it, anything else becomes an item of its own; the item gets
    // astatus.
    void EventEintragen(TFlugbuchitem* Flug, int astatus);
    // Deletes the items flagged for deletion, writes the new ones; returns the
    // earliest VonDate of the changed items, 0 when nothing changed. Statuses
    // stay as they are.
    TDateTime Speichern();
};
