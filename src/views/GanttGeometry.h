#pragma once
// The geometry of the duty-plan grid, free of widgets: row 0 holds one column
// per day, column 0 one row per work place of the planning model, and every
// occupation is a bar across the day cells it covers. Holds the day columns,
// the rows, the column widths and the first visible day column, and answers
// the pixel questions: cell rectangles, x of a point in time, bar rectangles,
// the lane under a mouse position, zoom, panning and snapping to month starts.
// The painting widget only draws what this class computes.

#include "DateTime.h"

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class TdmPlanen;
struct TBelegt;

class TGanttGeometry {
public:
    explicit TGanttGeometry(TdmPlanen* aModel = nullptr) : FModel(aModel) {}

    TdmPlanen* Model() const { return FModel; }
    void SetModel(TdmPlanen* aModel) { FModel = aModel; }

    // ---- sizes (pixels); one pixel of grid line follows every cell ----
    int FixedColWidth = 50;  // column 0
    int ColWidth = 30;       // every day column
    int HeaderHeight = 42;   // row 0
    int DefaultRowHeight = 42;
    int Balkenbreite = 30;  // lane height; a bar is Balkenbreite - 8 high
    bool TopDown = false;
    int ClientWidth = 0;
    int ClientHeight = 0;
    static constexpr int GridLine = 1;

    // ---- columns and rows ----
    // Back to the header row and column 0 only.
    void Reset();
    // Keeps the day columns sorted and unique.
    void AddCol(int aDay);
    // Adds the row of a work place of the model (nothing for an unknown id).
    void AddRow(const QString& aId);
    int ColCount() const { return static_cast<int>(FDays.size()) + 1; }
    int RowCount() const { return static_cast<int>(FRows.size()) + 1; }
    int VonDatum() const { return FDays.empty() ? 0 : FDays.front(); }
    int BisDatum() const { return FDays.empty() ? 0 : FDays.back(); }
    // The day of a day column; 0 for column 0 or a column out of range.
    int DayOfCol(int aCol) const;
    // The column of the day; -1 when it has none.
    int GetDateCol(int aDay) const;
    // The row of the work place; -1 when there is none.
    int GetRow(const QString& aId) const;
    QString RowId(int aRow) const;
    int RowLanes(int aRow) const;

    // ---- the visible part ----
    int LeftCol() const { return FLeftCol; }
    // Clamped to 1 .. column count - 1.
    void SetLeftCol(int aCol);
    // Day columns that fit whole into the client width.
    int VisibleColCount() const;
    // Columns 1 .. and the client width: (width - column 0 - 31) div 31, so that
    // 31 day columns fill the width.
    void FitMonth(int aClientWidth);
    // Cell rectangle; empty (left 0) for a day column scrolled out on the left.
    QRect CellRect(int aCol, int aRow) const;
    int RowTop(int aRow) const;
    int RowHeight(int aRow) const;
    // Column and row under a point; -1 when outside.
    int ColAt(int aX) const;
    int RowAt(int aY) const;

    // ---- time to pixels ----
    // Pixels per second of capacity in a cell; 0 when there is nothing to measure.
    double GetWSec(int aCol, int aRow) const;
    // X of a day and second in a row; -1 when the day has no column or its
    // column lies beyond the fully visible ones.
    int GetXpos(int aRow, int aDay, int aSeconds) const;
    int GetXpos(int aRow, TDateTime aTime) const;

    // ---- bars ----
    // The rectangle of an occupation inside one cell of day aDay.
    QRect BarRectInCell(const TBelegt& aBel, const QRect& aCell, int aDay, double aWSec) const;
    // The whole bar from its start cell to its end cell; aTyp -1 when it begins
    // left of the view, 1 when it ends right of it.
    QRect GetGesamtBalkenRect(const TBelegt& aBel, int& aTyp) const;
    // The lane under y in a cell with top aTop; 0 in the gaps.
    int LaneAt(int aY, int aTop) const;
    // The occupations of a row that overlap the visible day columns, in start order.
    std::vector<TBelegt*> VisibleBars(int aRow) const;
    // The occupation whose painted rectangle (aRectOf) contains the point; the
    // one painted last wins. nullptr outside the body cells.
    TBelegt* BarAt(int aX, int aY, const std::function<QRect(const TBelegt&, int aRow)>& aRectOf) const;

    // ---- zoom, months, panning ----
    // One day more fits (columns narrower).
    void Zoom();
    // One day fewer fits (columns wider).
    void Unzoom();
    // Scrolls to the first day of aDay's month; false when it has no column
    // or lies too near the end.
    bool ShowMonth(TDateTime aDay);
    // Moves the view by whole columns for a drag from aFromX to aX; true when
    // it moved (aFromX should then become aX).
    bool Pan(int aFromX, int aX);
    // After a drag: moves the view to the next month start in the direction
    // of the drag. False when it already starts a month.
    bool Snap(bool aMovedRight);
    // The day of the first visible column; 0 without columns.
    int FirstVisibleDay() const { return DayOfCol(FLeftCol); }

private:
    TdmPlanen* FModel;
    std::vector<int> FDays;
    std::vector<QString> FRows;
    int FLeftCol = 1;
};
