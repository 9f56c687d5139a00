#pragma once
// The cells of the logbook page: one line per day of the month, below each day
// one line per flight-type entry, whole-day duties and layovers on the day line
// itself, with the colours of delays, night stops and pay values, and the month
// totals. The page shows it in a table view; row 0 is the header, the view's
// rows are the rows from 1 on.

#include "DateTime.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class TFlugbuchitem;
class TFlugList;

// Colours the page takes from the skin: the general window colours for day
// lines and the header, the edit colours for entry rows.
struct TFlugbuchColors {
    QColor fontnormcolor{0x22, 0x22, 0x22};
    QColor daycolor{0xF0, 0xF0, 0xF0};
    QColor fontflugcolor{0x22, 0x22, 0x22};
    QColor flugcolor{0xFF, 0xFF, 0xFF};
};

// Mixes two colours per channel as (c1 x w + c2 x (255 - w)) shr 8.
QColor BlendColors(const QColor& c1, const QColor& c2, int w);
// A colour value stored as red + 256 x green + 65536 x blue.
QColor ColorFromBGR(int aValue);

// One cell; the entry of a row sits in its cell of column 0.
struct TFlugCell {
    QString Text;
    QColor Background;
    QColor Font;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
    int Span = 1;                    // columns covered, from this one
    int FontDelta = 0;               // points relative to the grid's font
    TFlugbuchitem* fFlug = nullptr;  // not owned
    QString fFlugID;
    int typ = 0;
};

class TFlugbuchGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColCount = 20;
    // Roles beyond Qt's: the entry of the row, the cell's markers, its span and
    // its font size change.
    enum Roles { FlugRole = Qt::UserRole + 1, MarkerRole, SpanRole, FontDeltaRole };
    // Markers drawn in a cell's top right corner.
    enum Marker { MarkCheckIn = 1, MarkBuchung = 2, MarkHotel = 4 };

    explicit TFlugbuchGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetColors(const TFlugbuchColors& c) { FColors = c; }
    const TFlugbuchColors& Colors() const { return FColors; }

    // ---- Filling ----
    // Rebuilds every row from the entries of the month of aFirstday; aAktDay is
    // the day the page shows, aToday today's date.
    void Flugbucheinlesen(TFlugList* aList, TDateTime aFirstday, TDateTime aAktDay, TDateTime aToday);
    void ResetFlugbuch(TDateTime aFirstday, TDateTime aAktDay);
    void BesetzeTitle(TDateTime aFirstday);
    void BesetzeCols();
    void AddFlugRow(TFlugbuchitem* E);
    void AddDayEntry(TFlugbuchitem* E);
    // Takes the row's texts into its entry and shows the recomputed values.
    void CalcRow(int R);
    void ReadRow(TFlugbuchitem* E, int R);
    void CalcGesamt();
    void calcNightstop(int aFirstRow);
    // The settings changed: columns, every row, night stops and totals anew.
    void SettingsChanged();

    // ---- Rows (grid rows: 0 is the header) ----
    int RowCount() const { return static_cast<int>(FRows.size()); }
    TFlugbuchitem* GetFlugRow(int row) const;
    int GetRefDatumRow(int r) const;
    TDateTime GetRefDatum(int row) const;
    TFlugbuchitem* GetNextFlug(int& r) const;
    bool FindRow(const TFlugbuchitem* X, int& R) const;
    // The first row whose reference date is not before D; 0 when none.
    int FocusRow(TDateTime D) const;
    // A day line (with or without a whole-day entry), not an entry's own row.
    bool IsDayRow(int r) const { return FDayDates[static_cast<size_t>(r)] != 0; }
    // A further line of a day for its second and later whole-day entries
    // (leave and OFF on one day): a day line below the day's own.
    bool IsWeitereTageszeile(int r) const;
    const TFlugCell& Cell(int col, int row) const
    {
        return (*FRows[static_cast<size_t>(row)])[static_cast<size_t>(col)];
    }
    TFlugCell& Cell(int col, int row) { return (*FRows[static_cast<size_t>(row)])[static_cast<size_t>(col)]; }
    // ---- Editing ----
    enum class TEditorKind { None, Edit, DHList };
    // The editor a cell gets: edits for texts and times, the " "/"DH"/"LVO"
    // list in column 0 of a flight; none for the computed columns.
    TEditorKind EditorKind(int col, int row) const;
    // A row with an entry offers only its own columns; a day line every column.
    bool CanSelect(int col, int row) const;
    // Takes the row out (the entry stays where it is).
    void RemoveRowAt(int R);
    // The cells of a row changed outside CalcRow; the totals are shown anew.
    void RowChanged(int R);
    // Markers of a cell (Marker flags) and its hint text (empty: none).
    int Markers(int col, int row) const;
    QString HintText(int col, int row);

    // ---- Columns ----
    // Width of a column at 96 dpi (0: hidden); column 19 is fitted by the view.
    int ColWidth(int col) const { return FColWidths[static_cast<size_t>(col)]; }
    QString ColTitle(int col) const { return FRows.empty() ? QString() : Cell(col, 0).Text; }
    // The header's hint of a column: the time columns name their time base
    // (the grid shows UTC); empty for the others.
    static QString ColToolTip(int col);
    // The time base of the grid's times, as the page's bottom line says it.
    static QString TimeBaseText();

    // ---- Totals ----
    double gesFlugZ = 0;
    double gesPIC = 0;
    double gesLSW = 0;
    double gesIstBZW = 0;
    double ges68BZW = 0;
    int GesLandungen = 0;
    QString gesFlugZText() const;
    QString gesPICText() const;
    QString gesLSWText() const;
    QString gesIstBZWText() const;
    QString ges68BZWText() const;
    QString GesLandText() const;

    TDateTime LastDay() const { return FLastDay; }
    TDateTime AktDay() const { return FAktday; }
    // Row of today when it lies in the month (its date is shown red); 0 otherwise.
    int TodayRow() const { return FTodayRow; }

signals:
    // The cells of rows changed in place (texts or colours), spans included.
    void RowsRecomputed();

private:
    using TRow = std::array<TFlugCell, ColCount>;
    TRow NewRow() const;
    // Inserts an empty row at R (appends past the end); the row used.
    int InsertRowAt(int R);
    void SetRowEntry(int R, TFlugbuchitem* E);
    void ColorBZW(TFlugbuchitem* E, int R);
    void ColorDelay(TFlugbuchitem* E, bool aFlag, int aCol, int R, TDateTime p, TDateTime a);
    void MarkNightstop(TFlugbuchitem* E, int r);
    QString CrewText(TFlugbuchitem* E) const;

    TFlugbuchColors FColors;
    // Each row on its own, so that inserting one moves pointers, not cells.
    std::vector<std::unique_ptr<TRow>> FRows;
    // The date of a day line (0 for entry rows and the header).
    std::vector<TDateTime> FDayDates;
    std::array<int, ColCount> FColWidths{};
    TDateTime FLastDay = 0;
    TDateTime FAktday = 0;
    int FTodayRow = 0;
    bool FFilling = false;
    // Sums that entries begun in the previous month add to the shown month.
    double FCarryLZW = 0, FCarryBZW = 0, FCarryBZW68 = 0, FCarryBlock = 0, FCarryPIC = 0;
    int FCarryLandungen = 0;
};
