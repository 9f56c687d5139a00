#pragma once
// Editing the logbook month in its grid: how a typed cell text is completed and
// tested before it is stored (flight numbers, times, landings, aircraft types
// from registrations), how it reaches the row's entry, how rows are inserted and
// deleted, and which buttons a row offers. Every accepted change goes into the
// entry at once, recomputes its row and the month totals and marks the logbook
// as modified; nothing is written before the user saves.

#include "DateTime.h"

#include <QString>
#include <functional>

class TFlugbuchGridModel;
class TFlugbuchViewModel;
class TFlugbuchitem;

class TFlugbuchEditor {
public:
    // Opens the aircraft-type window for a type the common database lacks; true
    // when the type exists afterwards.
    using TMusterAnlegen = std::function<bool(const QString& aMuster)>;
    using TMusterVorhanden = std::function<bool(const QString& aMuster)>;
    using TFindMuster = std::function<QString(const QString& aKennzeichen, TDateTime aDatum)>;
    using TAirportBekannt = std::function<bool(const QString& aCode)>;

    TFlugbuchEditor(TFlugbuchGridModel* aGrid, TFlugbuchViewModel* aViewModel);

    // Typed digits to "hh:nn". Without a reference "930" gives 09:30 and "5"
    // 00:05; with one, the missing leading digits come from it and a typed
    // minute alone takes the hour that puts the time nearest to the reference.
    static void CompleteTime(QString& T, const QString& Ref);
    // A flight number typed as digits: padded to three, a leading zero of four
    // dropped, then the prefix in front ("5" -> LH005, "0123" -> LH123).
    static QString CompleteFlugNrText(const QString& T, const QString& aPrefix);

    // The text of the list editor of column 0: 0 " ", 1 "DH", 2 "LVO".
    int DHIndex(int R) const;
    // Takes the closed editor's text into cell (C, R) with the completion rules;
    // aIndex is the item of column 0's list. A time that does not read as
    // "hh:nn" is refused with a message naming the cell; an unknown airport code
    // and a block time over 20 hours are taken only when the user confirms.
    // A refused text leaves the cell, the entry and the modified mark as they were.
    void EditorDataToGrid(int C, int R, const QString& aText, int aIndex = -1);
    // Route and planned times of the latest stored flight of that number.
    void CompleteFlugNr(const QString& F, int R);
    // Deadhead or low-visibility flag of the row's flight changed.
    void DHCheckboxClick(TFlugbuchitem* E, int R);

    // A new flight on the date of row R, below that day's entries; its row.
    int EinfuegenFlug(int R);
    // The name the delete question uses; empty on a row without entry.
    QString LoeschName(int R) const;
    // Removes the entry of row R: its own row with the later legs closing the
    // gap, or its place on a day line.
    void DeleteFlug(TFlugbuchitem* E, int R);
    // Asks, then deletes the row's entry. True when deleted.
    bool LoeschenFlug(int R);

    bool CrewEnabled(int R) const;
    bool BemerkEnabled(int R) const;
    // The comment dialog was confirmed with this comment.
    void SetBemerkung(int R, const QString& aBemerkung);

    // Enter in the columns of registration, off-block, on-block and landings
    // moves on to the next of them (from landings to the next flight's
    // registration, or the same flight's when no flight follows in the month).
    // False for other columns.
    bool EnterZiel(int C, int R, int& aCol, int& aRow) const;
    // Rows the crew editor steps to; R itself when there is none.
    int NextCrewRow(int R) const;
    int PrevCrewRow(int R) const;

    TMusterAnlegen OnMusterAnlegen;
    // Default: the common database.
    TMusterVorhanden OnMusterVorhanden;
    TFindMuster OnFindMuster;
    // Default: the airport table.
    TAirportBekannt OnAirportBekannt;

private:
    void Recalc(int R);
    static bool IsZeitSpalte(int C);
    // The cell for a message: column title, the row's date and flight number.
    QString ZellName(int C, int R) const;
    // The block time the row's time pair gives once both of C's pair are filled.
    TDateTime BlockDauer(int C, int R) const;
    bool IsCrewRow(int R) const;

    TFlugbuchGridModel* FGrid;
    TFlugbuchViewModel* FViewModel;
    QString oldValue;
};
