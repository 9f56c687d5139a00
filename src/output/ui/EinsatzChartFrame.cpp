/*
 * Paints the month-by-day grid of a TEinsatzChart and handles right-clicks on its bars. FormResize
 * derives the caption and column widths from the widget width. CellRect and BarRect turn days and
 * times into pixels from those widths. paintEvent and BarAt both use these, so hit testing matches
 * what is drawn. SetChart swaps the chart and resets the remembered bar. RightClick stores the bar
 * under the cursor for the "Detailansicht" action, which passes its rotation to OnDetail.
 */
#include "EinsatzChartFrame.h"

#include "DrawUmlauf.h"
#include "EinsatzChart.h"
#include "ModelUmlauf.h"
#include "SkinManager.h"

#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QColor Blend(const QColor& c1, const QColor& c2, int w)
{
    // Mixes w/255 of c1 with the rest of c2. Dividing by 256 makes the result slightly darker; for
    // example, red 255 against 0 with w=125 gives 255*125/256 = 124.
    return QColor((c1.red() * w + c2.red() * (255 - w)) / 256, (c1.green() * w + c2.green() * (255 - w)) / 256,
                  (c1.blue() * w + c2.blue() * (255 - w)) / 256);
}

// Silver, the hatching of the days a month does not have.
const QColor Silber(0xC0, 0xC0, 0xC0);

// The part of a day (0..1) of a time.
double Tagesanteil(TDateTime t)
{
    // For example, a time of 45123.75 gives 0.75, which is 18:00.
    return t - std::floor(t);
}

}  // namespace

TEinsatzChartFrame::TEinsatzChartFrame(QWidget* parent) : QWidget(parent), FMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("EGantt"));
    // paintEvent fills the whole rectangle first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FMenu->addAction(QStringLiteral("Detailansicht"), this, [this] { Detailansicht1Click(); });
    FormResize();
}

void TEinsatzChartFrame::SetChart(const TEinsatzChart* aChart, std::vector<int> aAnspruch)
{
    FChart = aChart;
    FAnspruch = std::move(aAnspruch);
    // The remembered bar points into the old chart, so it is dropped here.
    FGlobalBel = nullptr;
    const int zeilen = FChart ? static_cast<int>(FChart->Monate().size()) : 0;
    // Each row adds one pixel for its grid line, plus one pixel at the end. For example, 12 months
    // with RowHeight 48 give 20 + 12*49 + 1 = 609 pixels.
    setMinimumHeight(HeaderHeight + zeilen * (RowHeight() + 1) + 1);
    update();
}

void TEinsatzChartFrame::FormResize()
{
    FCaptionWidth = fontMetrics().horizontalAdvance(QStringLiteral("DEZ000")) + 4;
    // 31 day columns, each followed by a 1-pixel gap, share the space right of the caption. For
    // example, a width of 700 with a caption of 50 gives (700-50-31)/31 = 19, and the result is
    // never below 1.
    FColWidth = std::max(1, (width() - FCaptionWidth - 31) / 31);
    update();
}

void TEinsatzChartFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

QRect TEinsatzChartFrame::CellRect(int aTag, int aZeile) const
{
    // Row -1 is the header with the day numbers. Real rows start below it and its 1-pixel gap.
    const int top = aZeile < 0 ? 0 : HeaderHeight + 1 + aZeile * (RowHeight() + 1);
    const int hoehe = aZeile < 0 ? HeaderHeight : RowHeight();
    if (aTag == 0)
        return QRect(0, top, FCaptionWidth, hoehe);
    // For example, with a caption of 50 and columns of 19, day 3 starts at 50 + 1 + 2*20 = 91.
    return QRect(FCaptionWidth + 1 + (aTag - 1) * (FColWidth + 1), top, FColWidth, hoehe);
}

QRect TEinsatzChartFrame::BarRect(const TEinsatzBalken& b, int aZeile) const
{
    // A time falls in its day's column, offset by its share of the day. For example, 12:00 on day
    // 3 gives 91 + round(0.5*20) = 101.
    const auto x = [this](TDateTime t) {
        const int tag = DayOf(t);
        const QRect c = CellRect(tag, 0);
        return c.left() + static_cast<int>(std::lround(Tagesanteil(t) * (FColWidth + 1)));
    };
    const QRect zeile = CellRect(1, aZeile);
    const int links = x(b.Start);
    // A bar is at least 2 pixels wide, so very short rotations stay visible and clickable.
    const int rechts = std::max(links + 2, x(b.Ende));
    // The top inset leaves room for the rotation number drawn above the bar, and the bottom inset
    // leaves room below it.
    return QRect(QPoint(links, zeile.top() + 14), QPoint(rechts, zeile.bottom() - 8));
}

const TEinsatzBalken* TEinsatzChartFrame::BarAt(const QPoint& aPos) const
{
    if (!FChart)
        return nullptr;
    const TEinsatzBalken* treffer = nullptr;
    const auto& monate = FChart->Monate();
    for (size_t z = 0; z < monate.size(); ++z)
        for (const TEinsatzBalken& b : monate[z].Balken)
            if (BarRect(b, static_cast<int>(z)).contains(aPos))
                treffer = &b;  // the one painted last
    return treffer;
}

void TEinsatzChartFrame::RightClick(const QPoint& aPos)
{
    // A click beside every bar stores nullptr, so "Detailansicht" then does nothing.
    FGlobalBel = BarAt(aPos);
    // The repaint moves the red frame to the new bar, or removes it.
    update();
    FMenu->popup(mapToGlobal(aPos));
}

void TEinsatzChartFrame::Detailansicht1Click()
{
    if (!FGlobalBel || !FGlobalBel->Uml)
        return;
    TUmlObj* u = FGlobalBel->Uml;
    // Nothing happens for a rotation without legs or when no OnDetail handler is set.
    if (u->FlugList()->Count() > 0 && OnDetail)
        OnDetail(u);
}

void TEinsatzChartFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        RightClick(event->position().toPoint());
    // Every press, including a right-click, is also passed on to QWidget.
    QWidget::mousePressEvent(event);
}

void TEinsatzChartFrame::DrawMonatInfo(QPainter& p, const QRect& r, const TEinsatzMonat& m, int aZeile)
{
    const int zeile = p.fontMetrics().height();
    const QString bzw = TEinsatzChart::BZWText(m);
    if (!bzw.isEmpty())
        p.drawText(QRect(r.left() + 2, r.top() + zeile + 1, r.width() - 2, zeile), Qt::AlignLeft | Qt::AlignTop, bzw);
    // A month without an entry in FAnspruch counts as an entitlement of 0.
    const int anspruch = aZeile < static_cast<int>(FAnspruch.size()) ? FAnspruch[static_cast<size_t>(aZeile)] : 0;
    p.drawText(QRect(r.left() + 2, r.top() + 2 * zeile + 1, r.width() - 2, zeile), Qt::AlignLeft | Qt::AlignTop,
               TEinsatzChart::FreiText(anspruch, TEinsatzChart::FreieTage(m)));
}

void TEinsatzChartFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TSkinManager& skin = sSkinManager1();
    const QColor global = skin.GlobalColor();
    const QColor edit = skin.GetActiveEditColor();
    // A half-and-half mix used for the header gradient top and for Sunday cells.
    const QColor start = Blend(global, edit, 125);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const auto kopf = [&](const QRect& r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, start);
        g.setColorAt(1, global);
        // The fill is one pixel larger in each direction so it also covers the grid gap right of
        // and below the cell.
        p.fillRect(r.adjusted(0, 0, 1, 1), g);
    };

    // Day headers.
    QFont normal = font();
    QFont klein = normal;
    klein.setPointSize(8);
    kopf(CellRect(0, -1));
    p.setFont(klein);
    p.setPen(skin.GlobalFontColor());
    for (int d = 1; d <= 31; ++d) {
        const QRect r = CellRect(d, -1);
        kopf(r);
        p.drawText(r, Qt::AlignCenter, QString::number(d));
    }
    // Without a chart only the header with the day numbers is painted.
    if (!FChart)
        return;

    QFont balken = normal;
    balken.setPointSize(6);
    const auto& monate = FChart->Monate();
    for (size_t z = 0; z < monate.size(); ++z) {
        const int zeile = static_cast<int>(z);
        const TEinsatzMonat& m = monate[z];
        const QRect c = CellRect(0, zeile);
        kopf(c);
        p.setFont(normal);
        p.setPen(skin.GlobalFontColor());
        p.drawText(c.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, m.Caption);
        DrawMonatInfo(p, c, m, zeile);
        for (int d = 1; d <= 31; ++d) {
            const QRect r = CellRect(d, zeile);
            switch (TEinsatzChart::TagArt(m, d)) {
                case TEinsatzTagArt::Sonntag:
                    p.fillRect(r, start);
                    break;
                case TEinsatzTagArt::Werktag:
                    p.fillRect(r, edit);
                    break;
                case TEinsatzTagArt::Leer:
                    p.fillRect(r, Qt::white);
                    // The white base is filled first so the hatching shows on white, not on the
                    // background colour.
                    p.fillRect(r, QBrush(Silber, Qt::DiagCrossPattern));
                    break;
            }
        }
        p.setFont(balken);
        for (const TEinsatzBalken& b : m.Balken) {
            const QRect r = BarRect(b, zeile);
            const int status = 0;
            p.fillRect(r, TDrawUml::TypColor(b.Uml->Typ, status, TDrawColors()));
            // The bar picked by the last right-click gets a red frame.
            p.setPen(&b == FGlobalBel ? QColor(Qt::red) : QColor(Qt::black));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            // The number's box is at least four columns wide, so numbers of short bars are not
            // cut.
            p.drawText(QRect(r.left(), r.top() - 13, std::max(r.width(), 4 * FColWidth), 12),
                       Qt::AlignLeft | Qt::AlignBottom, b.Uml->UmlNr);
        }
    }
}
