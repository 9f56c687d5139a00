#pragma once
// The crew of one logbook flight as the crew editor shows it: the flight and
// the next one in the header, one grid row per member with where the member
// joined and left, years of service and age, and the date the user last flew
// with them. Saving replaces the flight's stored crew in one transaction.

#include "ViewModelBase.h"

#include <QList>
#include <QString>

class TCrewList;
class TFlugbuchitem;

// One row of the crew grid, by column.
struct TCrewZeile {
    QString Geflogen;  // 0 "zuletzt geflog."
    QString Kommt;     // 1 where the member joined
    QString PkNr;      // 2
    QString Name;      // 3
    QString Vorname;   // 4
    QString Fkt;       // 5
    QString Platz;     // 6
    QString Geht;      // 7 where the member left
    QString Pos;       // 8 (hidden)
    QString DJAlter;   // 9 years of service "/" age
};

class TCrewViewModel : public TViewModelBase {
    Q_OBJECT
    Q_PROPERTY(QString Flugnr READ FlugNr)
    Q_PROPERTY(QString Strecke READ Strecke)
    Q_PROPERTY(QString NextAC READ NextAC)
    Q_PROPERTY(QString NextStrecke READ NextStrecke)
    Q_PROPERTY(QString NextFlugNr READ NextFlugNr)
    Q_PROPERTY(QString AC READ AC)
public:
    // The entry, its own crew list and the next flight; nothing is owned.
    explicit TCrewViewModel(TFlugbuchitem* aFlug = nullptr, TCrewList* aCrews = nullptr,
                            TFlugbuchitem* aNachFlug = nullptr, QObject* parent = nullptr);

    static constexpr int ColCount = 10;
    static const QStringList Funktionen;

    TCrewList* CrewList() const { return FCrews; }
    void SetCrewList(TCrewList* aList) { FCrews = aList; }
    TFlugbuchitem* Flug() const { return FFlug; }
    TFlugbuchitem* NachFlug() const { return FNachFlug; }
    void SetNachFlug(TFlugbuchitem* aFlug) { FNachFlug = aFlug; }

    QString FlugNr() const;
    QString AC() const;
    QString Strecke() const;
    QString NextFlugNr() const;
    QString NextAC() const;
    QString NextStrecke() const;
    // "dd.mmm.yy Von hh:nn - hh:nn Nach" of the planned UTC times; "-" without flight.
    static QString StreckeText(const TFlugbuchitem* E);

    // The grid rows of the crew list, in list order; sets each member's
    // last-flown date on the way.
    QList<TCrewZeile> LoadCrew();
    // First name, last name and function of a staff number; false (nothing
    // changed) when the crew table does not know it.
    bool FindName(const QString& aPkNr, QString& aVorname, QString& aName, QString& aFkt) const;
    // Writes the rows as the flight's crew: the row order is the stored
    // position. Rows with names but no staff number cannot be stored: they are
    // named in the message the user gets. The route text a crew list stored
    // in the flight's header row stays. Raises when the database fails (the
    // old crew stays then).
    void SaveCrew(const QList<TCrewZeile>& aRows);

private:
    TCrewList* FCrews;
    TFlugbuchitem* FFlug;
    TFlugbuchitem* FNachFlug;
};
