#pragma once
// The duty-plan chart at the top of the main window: one day column per day
// over 25 months and one row in which every rotation and duty is a bar. Opens
// at a month start and scrolls by months; the header shows weekday, day,
// birthdays and the request deadlines of the following month; the first column
// shows the month's pay values and days off. A click on a bar opens its menu
// (detail, print, delete, layover information); a click on a day header makes
// that day the program's current day. Painting only; the geometry and the
// placement live in TEinsatzplanChart.

#include "DateTime.h"
#include "EinsatzplanChart.h"
#include "Schwung.h"

#include <QPoint>
#include <QWidget>
#include <functional>

class QMenu;
class QTimer;
class TEinsatzPlanViewModel;

class TFrameEinsatzplan : public QWidget {
    Q_OBJECT
public:
    explicit TFrameEinsatzplan(QWidget* parent = nullptr);
    ~TFrameEinsatzplan() override;

    // Created on first use, bound to the program's current day.
    TEinsatzPlanViewModel* ViewModel();
    TDateTime AktDay();
    void SetAktDay(TDateTime aDay);
    // Reloads the rotations and refills the chart at AktDay's month.
    void Reload();

    TEinsatzplanChart& Chart() { return FChart; }
    // The bar menu at a point of the widget (also what a click in the body does).
    void BarMenu(const QPoint& aPos);
    QMenu* PopupMenu() const { return FMenu; }
    // The month figures the first column shows: entitlement and days off.
    int Anspruch() const { return FAnspruch; }
    int ET() const { return FET; }
    // Column 0 fits "Request"; 31 day columns fill the width.
    void ApplySizes();
    // A flicked drag glides on, slowing, and snaps to a month start when it
    // stops. One step is one tick of the glide's timer (tests drive it).
    bool Gleitet() const { return FSchwung.Laeuft(); }
    void GleitSchritt();
    static constexpr int GleitMs = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // One finger drags the days as the mouse does and snaps when lifted; a
    // finger held while a second one taps opens the bar menu where it was held.
    bool event(QEvent* event) override;

private:
    void UpdateInfo();
    // Reload for aDay's month: a month change reaches the frame before the view
    // model's day moves on.
    void ReloadAt(TDateTime aDay);
    // After a drag: to the month start; false when nothing had to move.
    bool Snap(bool aMovedRight);
    // The program's current day moves to the month of the first visible day.
    void MonatFolgen();
    // The button or finger is lifted at aPos (time aMs): glide after a flick,
    // snap after a drag, otherwise the bar menu (body) or the day (header).
    void Loslassen(const QPoint& aPos, bool aWasPanning, qint64 aMs);
    void Druecken(const QPoint& aPos, qint64 aMs);
    void Ziehen(const QPoint& aPos, qint64 aMs);
    void GleitenBeenden();
    void Guarded(const std::function<void()>& aWork);
    void PaintHeaderCell(class QPainter& p, int aCol, const QRect& r, int aDay);
    void PaintBodyCell(class QPainter& p, const QRect& r, int aDay);

    TEinsatzplanChart FChart;
    TEinsatzPlanViewModel* FViewModel = nullptr;
    QMenu* FMenu = nullptr;
    QPoint FPanPos;
    bool FPanning = false;
    TSchwung FSchwung;
    QTimer* FGleitTimer = nullptr;
    // Where the glide has carried the pointer it began with, and its direction.
    int FGleitX = 0;
    bool FGleitRechts = false;
    // A finger held while a second one tapped: the bar menu opens at the held
    // finger once the touch ends.
    bool FTouchMenu = false;
    QPoint FTouchMenuPos;
    TDateTime FAktDay = 0;
    // The month figures of the first column, read when the month changes.
    double FGesBZW = 0;
    int FAnspruch = 0;
    int FET = 0;
};
