#pragma once
// Panning a grid's rows by hand: pressing the left mouse button (or putting one
// finger on a touch screen) and dragging moves the rows with the pointer. A
// drag of more than one row height scrolls by the distance divided by the row
// height (dragging down shows earlier rows); the start point then follows the
// pointer. A touch that does not move is a tap: the grid gets it as a click.
// The grids of the logbook, the crew editor and the per-diem account share it.

#include <QObject>
#include <QPoint>

class QTableView;
class QEvent;
class QWidget;

class TGridPanner : public QObject {
    Q_OBJECT
public:
    // Watches aView's viewport; lives as long as the view (its child).
    explicit TGridPanner(QTableView* aView);

    // The top row after a drag of aDy pixels: moved by aDy / aRowHeight rows
    // (toward zero), never above the first row nor past the last screenful.
    static int PanTopRow(int aTopRow, int aDy, int aRowHeight, int aRowCount, int aVisibleRows);

    // A drag is under way (button or finger down).
    bool Active() const { return FActive; }
    // The rows moved during the last drag (also after it ended).
    bool Moved() const { return FMoved; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Begin(const QPoint& aPos);
    // True when the rows moved.
    bool Move(const QPoint& aPos);
    void End();
    void Click(const QPoint& aPos);
    int TopRow() const;
    void SetTopRow(int aRow);
    int VisibleRows() const;

    QTableView* FView;
    QWidget* FViewport;
    QPoint FPanPos;
    bool FActive = false;
    bool FMoved = false;
    bool FTouch = false;
    bool FClicking = false;
};
