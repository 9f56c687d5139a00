#pragma once
// The crew of one flight leg: who flew, in which function, from where to where.

#include "DateTime.h"
#include "ModelBase.h"

#include <QObject>
#include <QString>

// One crew member on one leg.
class TCrew : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FlugNr MEMBER FlugNr)
    Q_PROPERTY(double Datum MEMBER Datum)
    Q_PROPERTY(QString PkNr MEMBER PkNr)
    Q_PROPERTY(QString Vorname MEMBER Vorname)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString Fkt MEMBER Fkt)
    Q_PROPERTY(QString Von MEMBER Von)
    Q_PROPERTY(QString Nach MEMBER Nach)
    Q_PROPERTY(bool Kommt MEMBER Kommt)
    Q_PROPERTY(bool geht MEMBER geht)
    Q_PROPERTY(int Position MEMBER Position)
    Q_PROPERTY(QString Platz MEMBER Platz)
    Q_PROPERTY(double Geburtstag MEMBER Geburtstag)
    Q_PROPERTY(double Einstellung MEMBER Einstellung)
    Q_PROPERTY(QString Kurs MEMBER Kurs)
    Q_PROPERTY(double LetztGeflogenam MEMBER LetztGeflogenam)
public:
    TCrew() = default;

    // Copies every field of another member; nullptr changes nothing.
    virtual void Assign(const TCrew* Source);

    // Role tests on the function code (case-sensitive).
    bool isCPT() const;
    bool isSFO() const;
    bool isFO() const;
    bool isFE() const;
    bool isAC() const;
    bool isPurser() const;

    QString FlugNr;
    TDateTime Datum = 0;
    QString PkNr;
    QString Vorname;
    QString Name;
    QString Fkt;
    QString Von;
    QString Nach;
    bool Kommt = false;
    bool geht = false;
    int Position = 0;
    QString Platz;
    TDateTime Geburtstag = 0;
    TDateTime Einstellung = 0;
    QString Kurs;
    TDateTime LetztGeflogenam = 0;
};

class ICrewList : public IBaseModelList<TCrew> {
public:
    virtual QString Cpt() const = 0;
    virtual QString Purser() const = 0;
    virtual QString FO() const = 0;
    virtual QString SFO() const = 0;
    virtual QString SFOFO() const = 0;
    virtual QString FE() const = 0;
    virtual QString AC() const = 0;
    virtual TCrew* GetCrewPkNr(const QString& aPkNr) const = 0;
    virtual QString All() const = 0;
    virtual bool IsSameCrew(const ICrewList* aCrewList) const = 0;
};

class TCrewList : public TBaseModelList<TCrew>, public ICrewList {
public:
    using TBaseModelList<TCrew>::TBaseModelList;

    const QList<TCrew*>& GetEnumerable() const override { return TBaseModelList::GetEnumerable(); }
    bool Contains(const TCrew* aItem) const override { return TBaseModelList::Contains(aItem); }
    int Count() const override { return TBaseModelList::Count(); }
    void Sort(const std::function<bool(const TCrew*, const TCrew*)>& lessThan) override
    {
        TBaseModelList::Sort(lessThan);
    }
    void Sort() override { TBaseModelList::Sort(); }
    bool Add(TCrew* aItem) override { return TBaseModelList::Add(aItem); }
    bool Delete(TCrew* aItem) override { return TBaseModelList::Delete(aItem); }
    bool Remove(TCrew* aItem) override { return TBaseModelList::Remove(aItem); }
    bool OwnsObject() const override { return TBaseModelList::OwnsObject(); }
    void SetOwnsObject(bool value) override { TBaseModelList::SetOwnsObject(value); }

    // A new member added to the list; nullptr when the list refuses it.
    TCrew* NewItem() override;
    // Adds a member (the list takes it). Raises ENilParamException for nullptr and
    // EDuplicateCrewException when the very object is already in the list.
    void AddCrew(TCrew* aCrew);
    // Replaces the members by copies of the source's; nullptr changes nothing.
    void Assign(const TCrewList* Source);

    // The first member with that staff number; nullptr for an empty number.
    TCrew* GetCrewPkNr(const QString& aPkNr) const override;
    // Same number of members, and every staff number of this list in the other.
    bool IsSameCrew(const ICrewList* aCrewList) const override;
    // The member is the user (staff number or crew staff number of the settings).
    static bool IsItMe(const TCrew* aCrew);

    // "Fkt Name" of every captain, senior first officer or first officer but the
    // user, joined by ";".
    QString Cpt() const override;
    QString SFO() const override;
    QString FO() const override;
    // SFO, or empty when it names the user's surname.
    QString SFOFO() const override;
    // "Fkt Name" of the last purser, flight engineer or member of the user's own
    // position marked "AC".
    QString Purser() const override;
    QString FE() const override;
    QString AC() const override;
    // The surnames of all members joined by ", ".
    QString All() const override;
};
