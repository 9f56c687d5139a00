/*
 * Draws the duty-plan chart and turns mouse and touch input into scrolling, day choice and the bar
 * menu. The view model loads the rotations, FChart is reset and refilled from its list, and the
 * geometry scrolls to a month; painting only reads the geometry and the bars placed in it. Mouse
 * and touch both go through Druecken, Ziehen and Loslassen. After a flick, the glide timer calls
 * GleitSchritt until the momentum stops; the days then snap to a month start, and MonatFolgen
 * moves the program's current day to the month now shown. Work started from callbacks and menus
 * runs through Guarded, so a thrown std::exception becomes an error dialog.
 */
#include "ViewMonatgrid.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "LogbookServices.h"
#include "ModelAktuell.h"
#include "NotYetAvailable.h"
#include "Seams.h"
#include "SkinManager.h"
#include "ViewModelEinsatzplan.h"

#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTouchEvent>
#include <cmath>

namespace {

// Mixes two colours channel by channel, with w out of 255 going to c1. With w = 125, a c1 red of
// 200 and a c2 red of 0 give 200 * 125 / 256 = 97, about half.
QColor Blend(const QColor& c1, const QColor& c2, int w)
{
    return QColor((c1.red() * w + c2.red() * (255 - w)) / 256, (c1.green() * w + c2.green() * (255 - w)) / 256,
                  (c1.blue() * w + c2.blue() * (255 - w)) / 256);
}

const QColor Highlight(0x33, 0x66, 0xCC);

// Whole day number of the current time, so it compares directly with the integer day numbers of
// the columns.
int Today()
{
    return static_cast<int>(std::floor(tarv::Today()));
}

}  // namespace

TFrameEinsatzplan::TFrameEinsatzplan(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Monatgrid"));
    setMouseTracking(false);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FMenu = new QMenu(this);
    FMenu->setToolTipsVisible(true);
    // Bar height is 25 px at 96 dpi, scaled by the logical dpi and never below 1; at 144 dpi 37.5
    // rounds to 38.
    FChart.BarHeight = std::max(1, static_cast<int>(std::lround(25.0 * logicalDpiX() / 96.0)));
    FGleitTimer = new QTimer(this);
    FGleitTimer->setInterval(GleitMs);
    connect(FGleitTimer, &QTimer::timeout, this, [this] { GleitSchritt(); });
    // Column widths exist before the first resize event arrives.
    ApplySizes();
}

TFrameEinsatzplan::~TFrameEinsatzplan()
{
    // The view model is created with new and no Qt parent, so the frame deletes it itself.
    delete FViewModel;
    FViewModel = nullptr;
}

TEinsatzPlanViewModel* TFrameEinsatzplan::ViewModel()
{
    // Created lazily; the callbacks are wired once, at creation.
    if (!FViewModel) {
        FViewModel = new TEinsatzPlanViewModel();
        // The bars point into the rotation list: they go before it does.
        FViewModel->SetOnListeErsetzen([this] { FChart.ResetGantt(false, FAktDay); });
        // The view model has reloaded already when it announces a rebuild.
        FViewModel->SetOnRebuild([this](TDateTime) {
            Guarded([this] {
                // Bars are placed again relative to the program's current day, then filled from
                // the list the view model has just reloaded.
                FChart.ResetGantt(true, GAktuell().AktDay());
                FChart.Fill(FViewModel->UmlaufList());
                FChart.Geom().ShowMonth(AktDay());
                UpdateInfo();
                update();
            });
        });
        FViewModel->SetOnAktMonthChanged([this](TDateTime aDay) { Guarded([this, aDay] { SetAktDay(aDay); }); });
    }
    return FViewModel;
}

TDateTime TFrameEinsatzplan::AktDay()
{
    // Zero means no day set yet; the first read takes the program's current day and keeps it.
    if (FAktDay == 0)
        FAktDay = GAktuell().AktDay();
    return FAktDay;
}

void TFrameEinsatzplan::SetAktDay(TDateTime aDay)
{
    FAktDay = aDay;
    // When ShowMonth returns false, the loaded bars cannot show aDay's month, and the rotations
    // are reloaded around aDay.
    if (!FChart.Geom().ShowMonth(aDay))
        ReloadAt(aDay);
    UpdateInfo();
    update();
}

void TFrameEinsatzplan::UpdateInfo()
{
    if (!FViewModel)
        return;
    // The frame's own day: a month change reaches the frame before the view
    // model's day moves on.
    FViewModel->MonatsWerte(AktDay(), FGesBZW, FAnspruch, FET);
}

void TFrameEinsatzplan::Reload()
{
    ReloadAt(ViewModel()->AktDay());
}

void TFrameEinsatzplan::ReloadAt(TDateTime aDay)
{
    TEinsatzPlanViewModel* vm = ViewModel();
    FAktDay = aDay;
    // Bars are dropped before ReloadUmlaeufe replaces the rotation list they point into.
    FChart.ResetGantt(false, FAktDay);
    vm->ReloadUmlaeufe(FAktDay);
    FChart.ResetGantt(true, GAktuell().AktDay());
    FChart.Fill(vm->UmlaufList());
    UpdateInfo();
    // Sizes are set before ShowMonth so the scroll position uses the current column widths.
    ApplySizes();
    FChart.Geom().ShowMonth(FAktDay);
    update();
}

void TFrameEinsatzplan::Guarded(const std::function<void()>& aWork)
{
    // Only std::exception is caught; anything else propagates to the caller.
    try {
        aWork();
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Einsatzplan"), tarv::DialogIcon::Error);
    }
}

void TFrameEinsatzplan::ApplySizes()
{
    QFont f = font();
    f.setPointSize(8);
    TGanttGeometry& g = FChart.Geom();
    // The fixed first column is as wide as the word "Request" in the 8 pt font, plus 4 px.
    g.FixedColWidth = QFontMetrics(f).horizontalAdvance(QStringLiteral("Request")) + 4;
    g.ClientHeight = height();
    g.FitMonth(width());
}

void TFrameEinsatzplan::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplySizes();
}

void TFrameEinsatzplan::PaintHeaderCell(QPainter& p, int aCol, const QRect& r, int aDay)
{
    TSkinManager& skin = sSkinManager1();
    const QColor global = skin.GlobalColor();
    // Column 0 shows the month and year of the first day column after the fixed one, bold when
    // that day is today.
    if (aCol == 0) {
        p.fillRect(r, Blend(global, skin.GetActiveEditColor(), 125));
        const int d = FChart.Geom().DayOfCol(FChart.Geom().LeftCol() + 1);
        QFont f = p.font();
        f.setBold(d == Today());
        p.setFont(f);
        p.setPen(skin.GlobalFontColor());
        if (d)
            p.drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       FormatDateTime(QStringLiteral("mmmyy"), d));
        return;
    }
    QColor a = Blend(global, skin.GetActiveEditColor(), 125);
    // The deadline colours are checked in order, and later matches win: a day that is both
    // FixPunkt and Requestschluss is painted red.
    if (Settings::Einstell::Request && aDay != 0 && FViewModel) {
        if (aDay == static_cast<int>(FViewModel->Streichschluss()))
            a = Blend(QColor(0, 0x80, 0), global, 25);
        if (aDay == static_cast<int>(FViewModel->FixPunkt()))
            a = Blend(QColor(0xFF, 0xFF, 0), global, 25);
        if (aDay == static_cast<int>(FViewModel->Requestschluss()))
            a = Blend(QColor(0xFF, 0, 0), global, 25);
    }
    // Widened to the left by the grid line, so the fill also covers the line between columns.
    const QRect w = r.adjusted(-TGanttGeometry::GridLine, 0, 0, 0);
    QLinearGradient grad(w.topLeft(), w.bottomLeft());
    grad.setColorAt(0, a);
    grad.setColorAt(1, global);
    p.fillRect(w, grad);
    const int today = Today();
    // The day after today gets a line at its left edge, next to today's column.
    if (aDay == today + 1) {
        p.setPen(Highlight);
        p.drawLine(w.left() + 1, w.top(), w.left() + 1, w.bottom());
    }
    QFont f = p.font();
    f.setBold(aDay == today);
    p.setFont(f);
    p.setPen(skin.GlobalFontColor());
    p.drawText(r.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, FormatDateTime(QStringLiteral("ddd"), aDay));
    p.drawText(QRect(r.left(), r.top() + 20, r.width() - 1, r.height() - 20), Qt::AlignRight | Qt::AlignTop,
               FormatDateTime(QStringLiteral("dd"), aDay));
    if (FViewModel && FViewModel->IsGeburtstag(aDay)) {
        // The birthday mark: a small present at the top right.
        const QRect box(r.right() - 15, r.top() + 2, 9, 8);
        p.fillRect(box, QColor(0xE0, 0x30, 0x60));
        p.setPen(QColor(0xFF, 0xD7, 0x00));
        p.drawLine(box.center().x(), box.top(), box.center().x(), box.bottom());
        p.drawLine(box.left(), box.center().y(), box.right(), box.center().y());
    }
    // Today's header is framed left, right and top; PaintBodyCell adds left, right and bottom, so
    // the whole column is framed.
    if (aDay == today) {
        p.setPen(Highlight);
        p.drawLine(w.left() + 1, w.top(), w.left() + 1, w.bottom());
        p.drawLine(w.right(), w.top(), w.right(), w.bottom());
        p.drawLine(w.left() + 1, w.top(), w.right(), w.top());
    }
    int y, m, d;
    DecodeDate(aDay, y, m, d);
    // A month start gets a line on its outer left edge.
    if (d == 1) {
        p.setPen(Highlight);
        p.drawLine(w.left(), w.top(), w.left(), w.bottom());
    }
}

void TFrameEinsatzplan::PaintBodyCell(QPainter& p, const QRect& r, int aDay)
{
    if (r.isNull())
        return;
    TSkinManager& skin = sSkinManager1();
    // Days for which DayOfWeek returns 1 get the blended, darker fill.
    const QColor fill =
        DayOfWeek(aDay) == 1 ? Blend(skin.GlobalColor(), skin.GetActiveEditColor(), 125) : skin.GetActiveEditColor();
    const QRect w = r.adjusted(-TGanttGeometry::GridLine, 0, 0, 0);
    p.fillRect(w, fill);
    int y, m, d;
    DecodeDate(aDay, y, m, d);
    if (d == 1) {
        p.setPen(Highlight);
        p.drawLine(w.left(), w.top(), w.left(), w.bottom());
    }
    if (aDay == Today()) {
        p.setPen(Highlight);
        p.drawLine(w.left() + 1, w.top(), w.left() + 1, w.bottom());
        p.drawLine(w.right(), w.top(), w.right(), w.bottom());
        p.drawLine(w.left() + 1, w.bottom(), w.right(), w.bottom());
    }
}

void TFrameEinsatzplan::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TSkinManager& skin = sSkinManager1();
    p.fillRect(rect(), Qt::white);
    const TGanttGeometry& g = FChart.Geom();
    QFont f = font();
    f.setPointSize(8);
    p.setFont(f);
    // Paints up to VisibleColCount + 1 columns from LeftCol, clamped to the last column. The loop
    // does not run while the chart has only its fixed column.
    const int last = std::min(g.ColCount() - 1, g.LeftCol() + g.VisibleColCount());
    for (int c = g.LeftCol(); c <= last && g.ColCount() > 1; ++c) {
        const int day = g.DayOfCol(c);
        // Reset before each header, because PaintHeaderCell leaves the font bold or not.
        p.setFont(f);
        PaintHeaderCell(p, c, g.CellRect(c, 0), day);
        for (int r = 1; r < g.RowCount(); ++r)
            PaintBodyCell(p, g.CellRect(c, r), day);
    }
    p.setFont(f);
    PaintHeaderCell(p, 0, g.CellRect(0, 0), 0);
    for (int r = 1; r < g.RowCount(); ++r) {
        const QRect cell = g.CellRect(0, r);
        p.fillRect(cell, skin.GlobalColor());
        if (!FViewModel)
            continue;
        p.setPen(skin.GlobalFontColor());
        const double bzw = FGesBZW;
        // The pay value is drawn with two decimals and only when positive.
        if (bzw > 0)
            p.drawText(cell.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, FormatFixed(bzw, 2));
        if (r == 1) {
            // Entitlement over days off: 10 and 7 show "10/7"; 10 and 12 show "10/+2", the
            // surplus.
            const int anspruch = FAnspruch, et = FET;
            const QString text = QString::number(anspruch) + QLatin1Char('/') +
                                 (et < anspruch ? QString::number(et) : QStringLiteral("+%1").arg(et - anspruch));
            p.drawText(cell.adjusted(2, QFontMetrics(f).height() + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
        }
    }

    // Bars over the body cells, clipped to the day columns.
    p.setClipRect(QRect(g.FixedColWidth, 0, width() - g.FixedColWidth, height()));
    // The clip keeps bars out of the fixed first column.
    TDrawColors colors;
    colors.Text = skin.GlobalFontColor();
    const QFontMetrics fm(f);
    auto textWidth = [&fm](const QString& s) { return fm.horizontalAdvance(s); };
    for (int r = 1; r < g.RowCount(); ++r)
        for (TBelegt* bel : g.VisibleBars(r)) {
            auto* drawer = TEinsatzPlanViewModel::GetDrawUmlFromBel(bel);
            // Bars without a drawer or without a rotation object are skipped.
            if (!drawer || !drawer->UmlObj())
                continue;
            for (const TDrawShape& s : drawer->Layout(g, r, FChart.DrawCell(*bel), FChart.BarHeight,
                                                      FChart.IsSelected(*bel), colors, textWidth, fm.height())) {
                switch (s.Art) {
                    case TDrawShape::Rect:
                        p.fillRect(s.Bounds, s.Brush);
                        // An outline is drawn only when its colour differs from the fill and the
                        // rectangle is at least 2 by 2 px.
                        if (s.Pen != s.Brush && s.Bounds.width() > 1 && s.Bounds.height() > 1) {
                            p.setPen(s.Pen);
                            p.setBrush(Qt::NoBrush);
                            p.drawRect(s.Bounds.adjusted(0, 0, -1, -1));
                        }
                        break;
                    case TDrawShape::Line:
                        p.setPen(s.Pen);
                        p.drawLine(s.P1, s.P2);
                        break;
                    case TDrawShape::Text:
                        // save/restore undoes the per-text clip, so it does not narrow the column
                        // clip for the shapes after it.
                        p.save();
                        if (!s.Bounds.isNull())
                            p.setClipRect(s.Bounds, Qt::IntersectClip);
                        p.setPen(s.Pen);
                        // P1 is the text's top-left; adding the ascent turns it into the baseline
                        // drawText expects.
                        p.drawText(s.P1 + QPoint(0, fm.ascent()), s.Caption);
                        p.restore();
                        break;
                }
            }
        }
}

void TFrameEinsatzplan::mousePressEvent(QMouseEvent* event)
{
    Druecken(event->position().toPoint(), static_cast<qint64>(event->timestamp()));
}

void TFrameEinsatzplan::mouseMoveEvent(QMouseEvent* event)
{
    if (FPanning)
        Ziehen(event->position().toPoint(), static_cast<qint64>(event->timestamp()));
}

void TFrameEinsatzplan::Druecken(const QPoint& aPos, qint64 aMs)
{
    // Taking hold stops a glide where it is.
    FGleitTimer->stop();
    // Momentum tracking starts at the press so a later release can tell whether the drag was a
    // flick.
    FSchwung.Beginn(aMs, aPos.x());
    FPanPos = aPos;
    FPanning = true;
}

void TFrameEinsatzplan::Ziehen(const QPoint& aPos, qint64 aMs)
{
    FSchwung.Bewegung(aMs, aPos.x());
    // FPanPos moves only when Pan reports a move, so small movements that Pan ignores add up
    // against the old anchor.
    if (FChart.Geom().Pan(FPanPos.x(), aPos.x())) {
        FPanPos.setX(aPos.x());
        update();
    }
}

void TFrameEinsatzplan::GleitSchritt()
{
    if (!FSchwung.Laeuft()) {
        FGleitTimer->stop();
        return;
    }
    // FGleitX is a virtual pointer that each tick moves by the momentum's step for GleitMs, and it
    // is panned like a dragged mouse.
    FGleitX += FSchwung.Schritt(GleitMs);
    TGanttGeometry& g = FChart.Geom();
    const int vorher = g.LeftCol();
    if (g.Pan(FPanPos.x(), FGleitX)) {
        FPanPos.setX(FGleitX);
        update();
        // At the first or last days: nothing more to glide over.
        if (g.LeftCol() == vorher)
            FSchwung.Stop();
    }
    // The glide ends when momentum runs out or the chart reaches an end.
    if (!FSchwung.Laeuft())
        GleitenBeenden();
}

void TFrameEinsatzplan::GleitenBeenden()
{
    // The direction is read first, before stopping resets the glide state.
    const bool rechts = FGleitRechts;
    FGleitTimer->stop();
    FSchwung.Stop();
    // A glide that stopped on a month start has nothing to snap; the program
    // still moves to that month.
    Guarded([this, rechts] {
        if (!Snap(rechts))
            MonatFolgen();
    });
}

bool TFrameEinsatzplan::Snap(bool aMovedRight)
{
    if (!FChart.Geom().Snap(aMovedRight))
        return false;
    MonatFolgen();
    return true;
}

void TFrameEinsatzplan::MonatFolgen()
{
    // Only a different month moves the program's current day; a snap within the shown month leaves
    // the chosen day alone.
    const TDateTime day = FChart.Geom().FirstVisibleDay();
    if (!GAktuell().IsSameMonth(day))
        GAktuell().SetAktDay(day);
    update();
}

void TFrameEinsatzplan::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPanning = FPanning;
    // Panning is cleared before the release is handled, so a menu opened from it starts with no
    // drag in progress.
    FPanning = false;
    Loslassen(event->position().toPoint(), wasPanning, static_cast<qint64>(event->timestamp()));
}

void TFrameEinsatzplan::Loslassen(const QPoint& aPos, bool aWasPanning, qint64 aMs)
{
    const QPoint pos = aPos;
    // FSchwung.Loslassen returns true for a flick; the glide then starts from the last panned
    // position.
    if (aWasPanning && FSchwung.Loslassen(aMs)) {
        // Flicked: the days glide on and snap when the glide stops.
        FGleitRechts = FSchwung.Tempo() > 0;
        FGleitX = FPanPos.x();
        FGleitTimer->start();
        return;
    }
    Guarded([&] {
        // A drag that needed no snap falls through and is handled like a click at the release
        // point. Direction: right when the release lies right of the last panned position.
        if (aWasPanning && Snap(FPanPos.x() < pos.x()))
            return;
        const TGanttGeometry& g = FChart.Geom();
        const int row = g.RowAt(pos.y());
        const int day = g.DayOfCol(g.ColAt(pos.x()));
        // Body rows and columns without a day open the bar menu; a header day becomes the current
        // day and shows its birthdays.
        if (row >= 1 || day == 0) {
            BarMenu(pos);
            return;
        }
        GAktuell().SetAktDay(day);
        ViewModel()->ShowGeburtstag(this, day);
        update();
    });
}

bool TFrameEinsatzplan::event(QEvent* event)
{
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            break;
        default:
            return QWidget::event(event);
    }
    auto* t = static_cast<QTouchEvent*>(event);
    // Touch events are accepted, so Qt does not also turn them into mouse events.
    event->accept();
    if (event->type() == QEvent::TouchCancel || t->points().isEmpty()) {
        FPanning = false;
        FTouchMenu = false;
        return true;
    }
    // Only the first point drives dragging; other fingers matter only as the second tap.
    const QEventPoint& erster = t->points().first();
    const QPoint pos = erster.position().toPoint();
    switch (event->type()) {
        case QEvent::TouchBegin:
            Druecken(pos, static_cast<qint64>(t->timestamp()));
            FTouchMenu = false;
            break;
        case QEvent::TouchUpdate:
            if (FTouchMenu)
                break;
            // A tap needs a new point other than the first in the Pressed state; two fingers held
            // with no new press do nothing, not even drag.
            if (t->points().size() >= 2) {
                // Press and tap: the first finger stays, a second one taps.
                bool getippt = false;
                for (const QEventPoint& p : t->points())
                    if (p.id() != erster.id() && p.state() == QEventPoint::Pressed)
                        getippt = true;
                if (getippt) {
                    // The menu opens once every finger is lifted: a finger
                    // lifted over the open menu would choose an item.
                    FTouchMenu = true;
                    FTouchMenuPos = pos;
                    FPanning = false;
                }
                break;
            }
            if (FPanning)
                Ziehen(pos, static_cast<qint64>(t->timestamp()));
            break;
        case QEvent::TouchEnd: {
            const bool wasPanning = FPanning;
            FPanning = false;
            // The pending menu opens at the held finger's position, not where the touch ended.
            if (FTouchMenu) {
                FTouchMenu = false;
                Guarded([this] { BarMenu(FTouchMenuPos); });
            } else {
                Loslassen(pos, wasPanning, static_cast<qint64>(t->timestamp()));
            }
            break;
        }
        default:
            break;
    }
    return true;
}

void TFrameEinsatzplan::BarMenu(const QPoint& aPos)
{
    // One hit test decides the highlighted bar and the rotation the menu acts on.
    TBelegt* bel = FChart.BarAt(aPos.x(), aPos.y());
    // A miss clears the highlight and the current rotation before returning.
    FChart.Markieren(bel);
    update();
    TEinsatzPlanViewModel* vm = ViewModel();
    vm->SetCurrent(TEinsatzPlanViewModel::GetUmlFromBel(bel));
    if (!bel)
        return;
    // The menu is rebuilt on each call, so its entries always belong to the bar just hit.
    FMenu->clear();
    FMenu->addAction(QStringLiteral("Löschen"), this, [this] {
        Guarded([this] { ViewModel()->Loeschen(); });
        FMenu->close();
    });
    FMenu->addAction(QStringLiteral("Detail"), this, [this] { Guarded([this] { ViewModel()->ShowDetail(); }); });
    QAction* drucken = FMenu->addAction(QStringLiteral("Drucken"));
    // Printing is offered only when the window services provide it; otherwise the entry stays and
    // is marked not yet available.
    if (WindowServices().UmlaufDrucken)
        connect(drucken, &QAction::triggered, this, [this] { Guarded([this] { ViewModel()->Drucken(); }); });
    else
        MarkNotYetAvailable(drucken);
    const QStringList layover = vm->LayoverCaptions();
    if (!layover.isEmpty())
        FMenu->addSeparator();
    for (const QString& caption : layover) {
        QAction* a = FMenu->addAction(caption);
        if (WindowServices().Layover)
            connect(a, &QAction::triggered, this,
                    [this, caption] { Guarded([this, caption] { ViewModel()->ShowLayover(caption); }); });
        else
            MarkNotYetAvailable(a);
    }
    // popup does not block, so the actions run later from the event loop.
    FMenu->popup(mapToGlobal(aPos));
}
