/*
 * Maps the duty-plan grid to pixels from two lists: FDays, kept sorted, gives the day of each day
 * column (column n shows FDays[n - 1]), and FRows gives the work-place id of each body row in the
 * order added; index 0 on both axes is the fixed header or column. X positions follow FLeftCol and
 * ColWidth, and row heights follow the lane count the model reports for each work place. Without a
 * model, rows, x positions and bars stay empty. Zoom and unzoom change only ColWidth; month, pan
 * and snap moves change only FLeftCol.
 */
#include "GanttGeometry.h"

#include "DmPlanen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Halves to the even neighbour.
int RoundEven(double v)
{
    // std::nearbyint follows the current rounding mode; in the default mode 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

void TGanttGeometry::Reset()
{
    FDays.clear();
    FRows.clear();
    FLeftCol = 1;
}

void TGanttGeometry::AddCol(int aDay)
{
    // Binary insertion keeps FDays sorted, which the lower_bound in GetDateCol needs; a day
    // already present is not added again.
    auto it = std::lower_bound(FDays.begin(), FDays.end(), aDay);
    if (it == FDays.end() || *it != aDay)
        FDays.insert(it, aDay);
}

void TGanttGeometry::AddRow(const QString& aId)
{
    if (!FModel || !FModel->GetArbeitsplatz(aId))
        return;
    // Duplicates are skipped; row n holds FRows[n - 1] because row 0 is the header.
    if (GetRow(aId) < 0)
        FRows.push_back(aId);
}

int TGanttGeometry::DayOfCol(int aCol) const
{
    return (aCol >= 1 && aCol < ColCount()) ? FDays[aCol - 1] : 0;
}

int TGanttGeometry::GetDateCol(int aDay) const
{
    auto it = std::lower_bound(FDays.begin(), FDays.end(), aDay);
    // Only an exact match counts: with FDays {10, 12}, day 12 gives column 2 and day 11 gives -1.
    return (it != FDays.end() && *it == aDay) ? static_cast<int>(it - FDays.begin()) + 1 : -1;
}

int TGanttGeometry::GetRow(const QString& aId) const
{
    auto it = std::find(FRows.begin(), FRows.end(), aId);
    return it == FRows.end() ? -1 : static_cast<int>(it - FRows.begin()) + 1;
}

QString TGanttGeometry::RowId(int aRow) const
{
    return (aRow >= 1 && aRow < RowCount()) ? FRows[aRow - 1] : QString();
}

int TGanttGeometry::RowLanes(int aRow) const
{
    TArbeitsplatz* ap = FModel ? FModel->GetArbeitsplatz(RowId(aRow)) : nullptr;
    return ap ? ap->AnzMitarbeiter() : 0;
}

void TGanttGeometry::SetLeftCol(int aCol)
{
    FLeftCol = std::clamp(aCol, 1, std::max(1, ColCount() - 1));
}

int TGanttGeometry::VisibleColCount() const
{
    return std::max(0, (ClientWidth - FixedColWidth) / (ColWidth + GridLine));
}

void TGanttGeometry::FitMonth(int aClientWidth)
{
    ClientWidth = aClientWidth;
    // Each of the 31 day columns takes its width plus one grid line; e.g. width 1011 with column 0
    // at 50 gives (1011 - 50 - 31) / 31 = 30, and 31 x 31 = 961 fills the rest.
    ColWidth = std::max(1, (aClientWidth - FixedColWidth - 31) / 31);
}

int TGanttGeometry::RowTop(int aRow) const
{
    if (aRow <= 0)
        return 0;
    int top = HeaderHeight + GridLine;
    for (int r = 1; r < aRow; ++r)
        top += RowHeight(r) + GridLine;
    return top;
}

int TGanttGeometry::RowHeight(int aRow) const
{
    if (aRow == 0)
        return HeaderHeight;
    // At least one lane; e.g. three employees at 42 give 126 pixels.
    return DefaultRowHeight * std::max(1, RowLanes(aRow));
}

QRect TGanttGeometry::CellRect(int aCol, int aRow) const
{
    if (aCol < 0 || aCol >= ColCount() || aRow < 0 || aRow >= RowCount())
        return {};
    const int top = RowTop(aRow), h = RowHeight(aRow);
    if (aCol == 0)
        return {0, top, FixedColWidth, h};
    if (aCol < FLeftCol)
        return {};
    // E.g. column 7 with FLeftCol 5, column 0 at 50 and width 30 gives x = 50 + 1 + 2 x 31 = 113.
    return {FixedColWidth + GridLine + (aCol - FLeftCol) * (ColWidth + GridLine), top, ColWidth, h};
}

int TGanttGeometry::ColAt(int aX) const
{
    if (aX < 0)
        return -1;
    if (aX < FixedColWidth)
        return 0;
    // The grid line at x = FixedColWidth gives -1; after it, each 31-pixel step is one column plus
    // its trailing grid line, so x 113 gives 5 + 62 / 31 = 7.
    const int col = FLeftCol + (aX - FixedColWidth - GridLine) / (ColWidth + GridLine);
    return (aX >= FixedColWidth + GridLine && col < ColCount()) ? col : -1;
}

int TGanttGeometry::RowAt(int aY) const
{
    if (aY < 0)
        return -1;
    for (int r = 0; r < RowCount(); ++r) {
        const int top = RowTop(r);
        if (aY >= top && aY < top + RowHeight(r))
            return r;
    }
    return -1;
}

double TGanttGeometry::GetWSec(int aCol, int aRow) const
{
    if (!FModel || aCol < 1 || aCol >= ColCount() || aRow < 1)
        return 0;
    TArbeitsplatz* ap = FModel->GetArbeitsplatz(RowId(aRow));
    if (!ap)
        return 0;
    const int kap = ap->GetKapazitaet(DayOfCol(aCol));
    // A zero capacity gives 0, which BarRectInCell takes as filling the whole cell width.
    return kap == 0 ? 0 : static_cast<double>(ColWidth) / kap;
}

int TGanttGeometry::GetXpos(int aRow, int aDay, int aSeconds) const
{
    if (!FModel)
        return -1;
    const int col = GetDateCol(aDay);
    // A day without a column (-1) fails the first test; accepted columns run through FLeftCol +
    // VisibleColCount(), one past those that fit whole.
    if (col < FLeftCol || col > FLeftCol + VisibleColCount())
        return -1;
    return RoundEven(aSeconds * GetWSec(col, aRow) + CellRect(col, aRow).left());
}

int TGanttGeometry::GetXpos(int aRow, TDateTime aTime) const
{
    // E.g. 45000.25 splits into day 45000 and 21600 seconds after midnight.
    const double day = std::floor(aTime);
    return GetXpos(aRow, static_cast<int>(day), RoundEven((aTime - day) * 86400.0));
}

QRect TGanttGeometry::BarRectInCell(const TBelegt& aBel, const QRect& aCell, int aDay, double aWSec) const
{
    // Lanes count from 1, so a Platz of 0 or below draws in lane 1; the 8 flag of Zusatz drops the
    // 4-pixel inset at the cell edge.
    const int k = std::max(1, aBel.Platz);
    const bool voll = aBel.FAPItem && (aBel.FAPItem->Zusatz & 8);
    const int cellBottom = aCell.top() + aCell.height();
    int top, bottom;
    if (TopDown) {
        // E.g. Balkenbreite 30, lane 2, cell top 100: top 134, bottom 156, a 22-pixel bar; the
        // bottom-up branch mirrors this from the cell's bottom.
        top = (voll ? aCell.top() : aCell.top() + 4) + (k - 1) * Balkenbreite;
        bottom = top + Balkenbreite - 8;
    } else {
        bottom = (voll ? cellBottom : cellBottom - 4) - (k - 1) * Balkenbreite;
        top = bottom - Balkenbreite + 8;
    }
    if (aWSec != 0 && bottom > cellBottom)
        bottom = cellBottom;
    int left = aCell.left(), right = aCell.left() + aCell.width();
    if (aWSec != 0) {
        const int startS = aDay == aBel.Startdatum ? aBel.Startzeit : 0;
        // Days between start and end take the whole cell; e.g. width 30 with aWSec 30 / 28800 and
        // start 14400 puts the left edge 15 pixels in.
        const int endS = aDay == aBel.Enddatum ? aBel.Endzeit : static_cast<int>(aCell.width() / aWSec);
        left = aCell.left() + RoundEven(aWSec * startS);
        right = aCell.left() + RoundEven(aWSec * endS);
    }
    return {left, top, right - left, bottom - top};
}

QRect TGanttGeometry::GetGesamtBalkenRect(const TBelegt& aBel, int& aTyp) const
{
    aTyp = 0;
    if (!FModel || !aBel.FAPItem)
        return {};
    const int row = GetRow(aBel.FAPItem->IDPlae);
    int startCol = GetDateCol(aBel.Startdatum);
    if (row < 0 || startCol < 0)
        return {};
    if (startCol < FLeftCol) {
        aTyp = -1;
        startCol = FLeftCol;
    }
    const QRect startRect = BarRectInCell(aBel, CellRect(startCol, row), DayOfCol(startCol), GetWSec(startCol, row));
    int endCol = GetDateCol(aBel.Enddatum);
    if (endCol < 0)
        return {};
    const int lastVisible = FLeftCol + VisibleColCount();
    if (endCol >= lastVisible) {
        aTyp = 1;
        endCol = std::min(lastVisible, ColCount() - 1);
    }
    const QRect endRect = BarRectInCell(aBel, CellRect(endCol, row), DayOfCol(endCol), GetWSec(endCol, row));
    return {startRect.left(), endRect.top(), endRect.left() + endRect.width() - startRect.left(), endRect.height()};
}

int TGanttGeometry::LaneAt(int aY, int aTop) const
{
    // Counts lanes downward from 4 pixels below aTop, as the TopDown layout places them; e.g. with
    // Balkenbreite 30, rel 40 gives lane 2 (40 % 30 = 10 lies in the 22-pixel bar), while rel 25
    // lies in a gap and gives 0.
    const int rel = aY - aTop - 4;
    if (rel < 0 || Balkenbreite <= 0)
        return 0;
    return (rel % Balkenbreite) <= Balkenbreite - 8 ? rel / Balkenbreite + 1 : 0;
}

std::vector<TBelegt*> TGanttGeometry::VisibleBars(int aRow) const
{
    std::vector<TBelegt*> result;
    TArbeitsplatz* ap = FModel ? FModel->GetArbeitsplatz(RowId(aRow)) : nullptr;
    if (!ap || ColCount() < 2)
        return result;
    const int first = DayOfCol(FLeftCol);
    const int last = DayOfCol(std::min(ColCount() - 1, FLeftCol + VisibleColCount()));
    // Bars are collected lane by lane, each lane in start order; the overlap test includes both
    // end days.
    for (int lane = 1; lane <= ap->AnzMitarbeiter(); ++lane)
        for (TBelegt* bel : ap->Belegung().InStartOrder(lane))
            if (bel->Enddatum >= first && bel->Startdatum <= last)
                result.push_back(bel);
    return result;
}

TBelegt* TGanttGeometry::BarAt(int aX, int aY, const std::function<QRect(const TBelegt&, int aRow)>& aRectOf) const
{
    const int row = RowAt(aY), col = ColAt(aX);
    if (row < 1 || col < 1)
        return nullptr;
    TBelegt* hit = nullptr;
    // There is no break: of several matches, the last one in the order of VisibleBars wins.
    for (TBelegt* bel : VisibleBars(row))
        if (aRectOf(*bel, row).contains(aX, aY))
            hit = bel;
    return hit;
}

void TGanttGeometry::Zoom()
{
    const int w = ClientWidth - FixedColWidth;
    if (ColWidth <= 0 || w <= 0)
        return;
    // E.g. 950 pixels at width 30 give n = 32 and a new width of 950 / 32 = 29; grid lines are not
    // counted here.
    const int n = w / ColWidth + 1;
    if (n == ColCount())
        return;
    ColWidth = w / n;
}

void TGanttGeometry::Unzoom()
{
    const int w = ClientWidth - FixedColWidth;
    if (ColWidth <= 0 || w <= 0)
        return;
    const int n = w / ColWidth - 1;
    if (n <= 0)
        return;
    const int d = ColWidth;
    ColWidth = w / n;
    // Integer division can return the old width (950 at width 10 gives n = 94 and 950 / 94 = 10),
    // so the width is raised by one.
    if (ColWidth == d)
        ++ColWidth;
}

bool TGanttGeometry::ShowMonth(TDateTime aDay)
{
    if (ColCount() < 2)
        return false;
    const int m = static_cast<int>(std::floor(StartOfTheMonth(aDay)));
    // The month start needs a column no later than column ColCount() - 62, which leaves 61 columns
    // after it.
    if (m < DayOfCol(1) || m > DayOfCol(ColCount() - 62))
        return false;
    if (DayOfCol(FLeftCol) == m)
        return true;
    for (int c = 1; c <= ColCount() - 2; ++c)
        if (DayOfCol(c) == m) {
            FLeftCol = c;
            return true;
        }
    return false;
}

bool TGanttGeometry::Pan(int aFromX, int aX)
{
    const int dx = aX - aFromX;
    if (ColWidth <= 0 || std::abs(dx) <= ColWidth)
        return false;
    // Dragging right shows earlier days; truncating division moves by whole columns, e.g. at width
    // 30, dx 95 moves three columns left and dx -95 three right.
    int col = std::max(1, FLeftCol - dx / ColWidth);
    if (col > ColCount() - 31)
        col = std::max(1, ColCount() - 31);
    FLeftCol = col;
    return true;
}

bool TGanttGeometry::Snap(bool aMovedRight)
{
    auto dom = [this] {
        int y, m, d;
        DecodeDate(DayOfCol(FLeftCol), y, m, d);
        return d;
    };
    if (ColCount() < 2 || dom() == 1)
        return false;
    do {
        const int d = dom();
        // When every day has a column, single steps near the boundary keep the 3-day steps from
        // passing day 1: backward 3-steps end by day 3, forward ones by day 26.
        const int step = aMovedRight ? (d < 6 ? -1 : -3) : (d > 23 ? 1 : 3);
        FLeftCol = std::clamp(FLeftCol + step, 1, ColCount() - 1);
    } while (dom() != 1 && FLeftCol > 1 && FLeftCol < ColCount() - 31);
    return true;
}
