#pragma once
// The charts of the statistics window: flight hours and BZW68 per year
// (TFlugStdFrame), flights and landings per destination or registration
// (TFrameFluege).

#include "GesamtStatistikViewModel.h"

#include <QFrame>

class QChart;
class QChartView;
class QBarSeries;
class QBarSet;
class QHorizontalStackedBarSeries;
class QBarCategoryAxis;
class QValueAxis;

class TFlugStdFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFlugStdFrame(QWidget* parent = nullptr);
    void Reset();
    void Fill(const QList<TGesamtStatistikViewModel::TJahrWert>& aJahre);
    QChart* Chart() const { return FChart; }
    QBarSet* Flugstd() const { return FFlugstd; }
    QBarSet* BZW68() const { return FBZW68; }

private:
    QChart* FChart = nullptr;
    QBarSeries* FSeries = nullptr;
    QBarSet* FBZW68 = nullptr;
    QBarSet* FFlugstd = nullptr;
    QBarCategoryAxis* FJahre = nullptr;
};

class TFrameFluege : public QFrame {
    Q_OBJECT
public:
    explicit TFrameFluege(QWidget* parent = nullptr);
    void Reset();
    // One stacked bar per entry: "Flüge" = Anz - Ldg, "Landungen" = Ldg.
    void Fill(const QList<TFluegeST>& aWerte);
    QChart* Chart() const { return FChart; }
    QBarSet* Fluege() const { return FFluege; }
    QBarSet* Landungen() const { return FLandungen; }

private:
    QChart* FChart = nullptr;
    QHorizontalStackedBarSeries* FSeries = nullptr;
    QBarSet* FLandungen = nullptr;
    QBarSet* FFluege = nullptr;
    QBarCategoryAxis* FNamen = nullptr;
};
