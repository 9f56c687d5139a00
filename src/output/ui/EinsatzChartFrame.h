#pragma once
// The page "Einsätze" of the statistics window: the month chart of
// TEinsatzChart painted as a grid, one row per month (its name, the BZW sum
// and the days-off balance in the caption cell), one column per day of the
// month; the bars of the rotations on their days, Sundays by the row's own
// calendar, the days after a month's end hatched. A right-click on a bar
// offers "Detailansicht".

#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

class QMenu;
class TEinsatzChart;
struct TEinsatzBalken;
struct TEinsatzMonat;
class TUmlObj;

class TEinsatzChartFrame : public QWidget {
    Q_OBJECT
public:
    explicit TEinsatzChartFrame(QWidget* parent = nullptr);

    // The chart shown (not owned) with the entitlement of each of its months;
    // nullptr shows an empty grid.
    void SetChart(const TEinsatzChart* aChart, std::vector<int> aAnspruch);
    // Called with the rotation of "Detailansicht".
    std::function<void(TUmlObj* aUml)> OnDetail;

    // ---- Geometry (pixels), worked out from the width ----
    int CaptionWidth() const { return FCaptionWidth; }
    int ColWidth() const { return FColWidth; }
    static constexpr int HeaderHeight = 20;
    // Three lines of the caption cell: the month, the BZW sum, the days off.
    int RowHeight() const { return std::max(48, 3 * fontMetrics().height() + 6); }
    QRect CellRect(int aTag, int aZeile) const;  // day 1..31, row 0..; day 0: the caption cell
    QRect BarRect(const TEinsatzBalken& aBalken, int aZeile) const;
    // The bar under a point; nullptr beside every bar.
    const TEinsatzBalken* BarAt(const QPoint& aPos) const;

    // The pop-up of a right-click at aPos: the bar there is remembered (none
    // beside every bar) and the menu offered.
    void RightClick(const QPoint& aPos);
    // "Detailansicht": the remembered bar's rotation, when it has legs.
    void Detailansicht1Click();
    QMenu* PopupMenu() const { return FMenu; }
    const TEinsatzBalken* GlobalBel() const { return FGlobalBel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FormResize();
    void DrawMonatInfo(QPainter& p, const QRect& r, const TEinsatzMonat& aMonat, int aZeile);

    const TEinsatzChart* FChart = nullptr;
    std::vector<int> FAnspruch;
    const TEinsatzBalken* FGlobalBel = nullptr;
    QMenu* FMenu;
    int FCaptionWidth = 50;
    int FColWidth = 20;
};
