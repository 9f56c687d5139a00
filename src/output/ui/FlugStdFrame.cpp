/*
 * Two chart frames for the statistics window. Each is built once in its constructor as one bar
 * series of two sets on a category axis and a value axis with a fixed range. Fill empties the sets
 * and categories through Reset, then appends one value to each set and one category per entry.
 * This keeps bars and labels paired by position.
 */
#include "FlugStdFrame.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace {

// A colour value of blue-green-red order.
QColor Bgr(int aValue)
{
    // The low byte becomes red and the third byte blue, e.g. 0x0000FF gives QColor(255, 0, 0).
    return QColor(aValue & 0xFF, (aValue >> 8) & 0xFF, (aValue >> 16) & 0xFF);
}

QChartView* View(QWidget* parent, QChart* chart)
{
    auto* v = new QChartView(chart, parent);
    v->setRenderHint(QPainter::Antialiasing);
    // This gives the parent its layout, so it is called once per frame, from the constructor.
    auto* lay = new QVBoxLayout(parent);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(v);
    return v;
}

}  // namespace

TFlugStdFrame::TFlugStdFrame(QWidget* parent) : QFrame(parent)
{
    FChart = new QChart();
    FChart->setTitle(QStringLiteral("Flugstunden pro Jahr"));
    // The series and axes are parented to the chart, and the chart view takes the chart.
    FSeries = new QBarSeries(FChart);
    FBZW68 = new QBarSet(QStringLiteral("BZW68"));
    FBZW68->setColor(Bgr(11010048));
    FFlugstd = new QBarSet(QStringLiteral("Flugstd"));
    FFlugstd->setColor(Bgr(10324791));
    FSeries->append(FBZW68);
    FSeries->append(FFlugstd);
    FSeries->setLabelsVisible(true);
    FSeries->setLabelsFormat(QStringLiteral("@value"));
    FSeries->setLabelsPrecision(4);
    FChart->addSeries(FSeries);
    FJahre = new QBarCategoryAxis(FChart);
    auto* wert = new QValueAxis(FChart);
    // The value axis keeps its range of 0 to 900 whatever Fill appends.
    wert->setRange(0, 900);
    wert->setLabelFormat(QStringLiteral("%.0f"));
    FChart->addAxis(FJahre, Qt::AlignBottom);
    FChart->addAxis(wert, Qt::AlignLeft);
    FSeries->attachAxis(FJahre);
    FSeries->attachAxis(wert);
    View(this, FChart);
}

void TFlugStdFrame::Reset()
{
    FBZW68->remove(0, FBZW68->count());
    FFlugstd->remove(0, FFlugstd->count());
    FJahre->clear();
}

void TFlugStdFrame::Fill(const QList<TGesamtStatistikViewModel::TJahrWert>& aJahre)
{
    Reset();
    QStringList jahre;
    for (const auto& j : aJahre) {
        // Values are rounded to whole hours, e.g. 812.6 becomes 813.
        FFlugstd->append(std::round(j.Stunden));
        FBZW68->append(std::round(j.BZW68));
        jahre << QString::number(j.Jahr);
    }
    FJahre->append(jahre);
}

TFrameFluege::TFrameFluege(QWidget* parent) : QFrame(parent)
{
    FChart = new QChart();
    FChart->setTitle(QStringLiteral("Flüge und Landungen"));
    // Landungen is appended first, so it forms the first part of each bar and Flüge the rest. For
    // example, Anz 10 and Ldg 4 give 4 plus 6, a bar of 10.
    FSeries = new QHorizontalStackedBarSeries(FChart);
    FLandungen = new QBarSet(QStringLiteral("Landungen"));
    FLandungen->setColor(QColor(0, 128, 128));
    FFluege = new QBarSet(QStringLiteral("Flüge"));
    FFluege->setColor(Bgr(8404992));
    FSeries->append(FLandungen);
    FSeries->append(FFluege);
    FSeries->setLabelsVisible(true);
    FChart->addSeries(FSeries);
    FNamen = new QBarCategoryAxis(FChart);
    auto* wert = new QValueAxis(FChart);
    wert->setRange(0, 60);
    wert->setLabelFormat(QStringLiteral("%.0f"));
    FChart->addAxis(FNamen, Qt::AlignLeft);
    FChart->addAxis(wert, Qt::AlignBottom);
    FSeries->attachAxis(FNamen);
    FSeries->attachAxis(wert);
    QChartView* v = View(this, FChart);
    // Dragging a rectangle on the chart zooms into it, which also reaches names past the first 21.
    v->setRubberBand(QChartView::RectangleRubberBand);
    v->setCursor(Qt::PointingHandCursor);
}

void TFrameFluege::Reset()
{
    FLandungen->remove(0, FLandungen->count());
    FFluege->remove(0, FFluege->count());
    FNamen->clear();
}

void TFrameFluege::Fill(const QList<TFluegeST>& aWerte)
{
    Reset();
    QStringList namen;
    for (const TFluegeST& e : aWerte) {
        FFluege->append(e.Anz - e.Ldg);
        FLandungen->append(e.Ldg);
        namen << e.Nach;
    }
    FNamen->append(namen);
    // The first 21 names show; the rest is reached by zooming out.
    if (namen.size() > 21)
        FNamen->setRange(namen.first(), namen.at(20));
}
