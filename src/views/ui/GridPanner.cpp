/*
 * An event filter on a table view's viewport turns mouse drags and one-finger touches into row
 * scrolling. A left press or a touch begin calls Begin. Each move goes to Move, which turns the
 * distance into whole rows through PanTopRow and sets the scroll bar. A release or touch end calls
 * End. FActive, FMoved and FTouch are shared by both input kinds and keep a touch from being
 * disturbed by mouse handling. A touch that never moved the rows is replayed as a press and
 * release through Click, with FClicking letting those synthetic events pass the filter.
 */
#include "GridPanner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTouchEvent>
#include <algorithm>

TGridPanner::TGridPanner(QTableView* aView) : QObject(aView), FView(aView), FViewport(aView->viewport())
{
    // Without this attribute the viewport receives no touch events at all.
    FViewport->setAttribute(Qt::WA_AcceptTouchEvents);
    FViewport->installEventFilter(this);
}

int TGridPanner::PanTopRow(int aTopRow, int aDy, int aRowHeight, int aRowCount, int aVisibleRows)
{
    // Example: top 10, dy 50, row height 20 gives 50 / 20 = 2, so top 8; dy -50 gives top 12. With
    // 30 rows and 25 visible the result is capped at 5, and when rows are fewer than visible the
    // max with 0 keeps it at the first row.
    if (aRowHeight <= 0 || std::abs(aDy) <= aRowHeight)
        return aTopRow;
    int top = aTopRow - aDy / aRowHeight;
    // Never past the last screenful: the last rows stay at the bottom.
    top = std::min(top, aRowCount - aVisibleRows);
    return std::max(top, 0);
}

int TGridPanner::TopRow() const
{
    const int r = FView->rowAt(0);
    // rowAt returns -1 when no row lies at the top, for example with an empty model.
    return r < 0 ? 0 : r;
}

int TGridPanner::VisibleRows() const
{
    const int h = FView->verticalHeader()->defaultSectionSize();
    // Counts only whole rows of the default height; it is 0 while that height is not positive.
    return h > 0 ? FView->viewport()->height() / h : 0;
}

void TGridPanner::SetTopRow(int aRow)
{
    QHeaderView* v = FView->verticalHeader();
    QScrollBar* bar = FView->verticalScrollBar();
    // In per-item mode the scroll bar counts rows; otherwise it counts pixels, so the row's pixel
    // position is used.
    if (FView->verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        bar->setValue(v->visualIndex(aRow));
    else
        bar->setValue(v->sectionPosition(aRow));
}

void TGridPanner::Begin(const QPoint& aPos)
{
    FPanPos = aPos;
    FActive = true;
    FMoved = false;
}

bool TGridPanner::Move(const QPoint& aPos)
{
    if (!FActive || !FView->model())
        return false;
    const int dy = aPos.y() - FPanPos.y();
    const int rowHeight = FView->verticalHeader()->defaultSectionSize();
    if (std::abs(dy) <= rowHeight)
        return false;
    const int top = TopRow();
    const int neu = PanTopRow(top, dy, rowHeight, FView->model()->rowCount(FView->rootIndex()), VisibleRows());
    // The start point jumps to the pointer, dropping any remainder. Example: dy 50 at height 20
    // scrolls 2 rows (40 px), and the other 10 px are not carried over.
    FPanPos.setY(aPos.y());
    // Set even when clamping kept the top row, so a touch that dragged at the edge is not taken as
    // a tap.
    FMoved = true;
    if (neu == top)
        return false;
    SetTopRow(neu);
    return true;
}

void TGridPanner::End()
{
    FActive = false;
    FPanPos = QPoint();
}

void TGridPanner::Click(const QPoint& aPos)
{
    // A tap selects as a click does.
    FClicking = true;
    QWidget* vp = FViewport;
    const QPointF p(aPos);
    const QPointF g(vp->mapToGlobal(aPos));
    QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &press);
    // The buttons held after the release are none, which matches a real release.
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &release);
    FClicking = false;
}

bool TGridPanner::eventFilter(QObject* watched, QEvent* e)
{
    // Only the viewport's own events: the view may be going already when its
    // viewport hears of it.
    if (watched != FViewport || FClicking)
        return QObject::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton && !FTouch)
                Begin(m->position().toPoint());
            return false;  // the grid selects the cell as usual
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            // With no drag, or the left button not held, the view handles the move as usual.
            if (!FActive || FTouch || !(m->buttons() & Qt::LeftButton))
                return false;
            // The drag moves the rows, not the selection.
            Move(m->position().toPoint());
            // Consumed even when Move did not scroll, so a drag never extends the selection.
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && !FTouch)
                End();
            return false;
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            auto* t = static_cast<QTouchEvent*>(e);
            // Accepting the touch events keeps Qt delivering the rest of the touch sequence to
            // this viewport.
            e->accept();
            if (e->type() == QEvent::TouchCancel) {
                FTouch = false;
                End();
                return true;
            }
            // One finger pans; a second finger ends nothing and moves nothing.
            if (t->points().isEmpty())
                return true;
            const QPoint pos = t->points().first().position().toPoint();
            if (e->type() == QEvent::TouchBegin) {
                FTouch = true;
                Begin(pos);
            } else if (e->type() == QEvent::TouchUpdate) {
                if (t->points().size() == 1)
                    Move(pos);
            } else {
                // Read before End and the flag reset, so the tap decision uses this touch's own
                // movement.
                const bool tap = !FMoved;
                End();
                FTouch = false;
                if (tap)
                    Click(pos);
            }
            return true;
        }
        default:
            return false;
    }
}
