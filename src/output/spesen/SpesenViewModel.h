#pragma once
// The per-diem account page's logic: the account with the grid rows of its shown
// entries, reconciliation ticks, edits typed into the grid, new entries through
// the entry dialog, deletions and the opening of the account from a start date.

#include "DateTime.h"
#include "ModelSpesen.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TAusgabenViewModel;

// Columns of the account grid.
namespace SpesenSpalte {
inline constexpr int Loeschen = 0;
inline constexpr int Datum = 1;
inline constexpr int Beschreibung = 2;
inline constexpr int Betrag = 3;
inline constexpr int Soll = 4;
inline constexpr int Haben = 5;
inline constexpr int Stand = 6;
inline constexpr int Ok = 7;
inline constexpr int Degussa = 8;
inline constexpr int Gesamt = 9;
inline constexpr int Anzahl = 10;
}  // namespace SpesenSpalte

// An amount brought to cents; every amount the page stores passes here.
double SpesenCent(double aBetrag);
// A euro amount as the grid shows it ("12,50 €"); empty for 0.
QString SpesenEuroText(double aBetrag);
// A number typed into the grid: "€" and blanks dropped, German decimal comma,
// thousands points allowed; 0 when it is no number.
double SpesenZahl(const QString& aText);

class TSpesenViewModel {
public:
    // Shows the entry dialog for the entry view model; true on OK.
    using TOnEditKontoItem = std::function<bool(TSpesenViewModel&, TAusgabenViewModel&)>;
    // Rebuilds the duty plan from the date on (the main window's view model).
    using TRebuild = std::function<void(TDateTime)>;

    static constexpr int FixedRows = 1;

    // Loads the account and its running totals.
    TSpesenViewModel();

    TKontoList& KontoListe() { return *FKontoListe; }

    // The account is open: it has a start date. Without one, an account that
    // holds rows takes the day of its earliest row as its start.
    static bool Aktiv();
    // Opens the account from aStart: asks whether older rows go, deletes them on
    // Yes (one statement), then rebuilds from aStart so the automatic per diems
    // are entered. The start date is set and written to the settings file before
    // the question; a file that cannot be written raises and leaves the account
    // as it was.
    static void Aktivieren(TDateTime aStart, const TRebuild& aRebuild);

    // Reloads the account and numbers the shown entries' grid rows (reconciled
    // ones left out while they are hidden); returns them oldest first.
    QList<TKontoItem*> LadeSpesen();
    // The entries shown by the last LadeSpesen.
    const QList<TKontoItem*>& Gezeigt() const { return FGezeigt; }
    // The grid rows LadeSpesen gives: the fixed row plus two per entry.
    int RowCount() const { return FixedRows + 2 * FGezeigt.size(); }
    // The entry whose first line is aRow; nullptr for any other row.
    TKontoItem* ItemAt(int aRow) const { return FKontoListe->GetKontoItemRow(aRow); }

    // The text of a cell of an entry's first line (columns 1 to 9) and of its
    // second line (column 1: the detail).
    static QString ZellText(const TKontoItem& aItem, int aSpalte);
    // The "Degussa" cell is bold: the bank amount differs from the euro amount.
    static bool DegussaAbweichend(const TKontoItem& aItem);
    // What an editor of the column starts with; empty for columns not edited.
    static QString EditText(const TKontoItem& aItem, int aSpalte);
    static bool Editierbar(int aSpalte);

    // Flips the tick of the entry at aRow and stores it; false when no entry's
    // first line is there.
    bool Abgleichen(int aRow);
    // Takes a committed edit of the entry at aRow and stores it; false when no
    // entry's first line is there or the column is not edited.
    bool EditCommit(int aRow, int aSpalte, const QString& aText);
    // A new expense or income dated today through the entry dialog; stored and
    // added on OK. True when one was added.
    bool AddNewKontoItem(bool aAusgabe);
    // Asks and deletes the entry at aRow. aKurz: the shorter question of a click
    // into column 0. False when there is none or the answer is No.
    bool Loeschen(int aRow, bool aKurz = false);

    bool EditKontoItem(TAusgabenViewModel& aEntry);
    TOnEditKontoItem OnEditKontoItem;

private:
    // Stores the entry and computes the totals again. A failed store (the
    // account list has reported it) reloads the account, so the page shows
    // what is stored rather than the edit.
    void Speichern(TKontoItem* aItem);

    std::unique_ptr<TKontoList> FKontoListe;
    QList<TKontoItem*> FGezeigt;
};
