// The grid geometry: day columns, cell and bar rectangles, lanes, zoom,
// month scrolling and snapping.

#include "DmPlanen.h"
#include "GanttGeometry.h"

#include <gtest/gtest.h>

namespace {

struct Grid {
    TdmPlanen model;
    TGanttGeometry g{&model};
    explicit Grid(int firstDay = 0, int days = 0)
    {
        model.SetArbeitsplatz("Flugbuch", std::make_unique<TArbeitsplatz>("Flugbuch"));
        g.AddRow("Flugbuch");
        for (int d = 0; d < days; ++d)
            g.AddCol(firstDay + d);
    }
    TBelegt Bel(int sd, int ss, int ed, int es)
    {
        auto* fa = model.AdoptFertAuft(std::make_unique<TFertAuft>("X", "Flugbuch", 1, true, sd, ss, ed, es, 1));
        TBelegt b;
        b.Assign(fa);
        return b;
    }
};

}  // namespace

TEST(GanttGeometry, ColumnsStaySortedAndUnique)
{
    Grid grid;
    for (int d : {5, 3, 4, 4})
        grid.g.AddCol(d);
    ASSERT_EQ(grid.g.ColCount(), 4);
    EXPECT_EQ(grid.g.DayOfCol(1), 3);
    EXPECT_EQ(grid.g.DayOfCol(3), 5);
    EXPECT_EQ(grid.g.VonDatum(), 3);
    EXPECT_EQ(grid.g.BisDatum(), 5);
    EXPECT_EQ(grid.g.GetDateCol(4), 2);
    EXPECT_EQ(grid.g.GetDateCol(6), -1);
    // A row only for a work place of the model.
    grid.g.AddRow("Unbekannt");
    EXPECT_EQ(grid.g.RowCount(), 2);
}

TEST(GanttGeometry, ColumnWidthsFromClientWidthAndZoom)
{
    const struct {
        int client, fixed, width;
        int fit;           // FitMonth
        int zoom, unzoom;  // from width
    } cases[] = {
        {1150, 50, 30, 34, 1100 / 37, 1100 / 35},
        {1000, 60, 30, 29, 29, 31},
    };
    for (const auto& c : cases) {
        Grid grid(40000, 100);
        grid.g.FixedColWidth = c.fixed;
        grid.g.FitMonth(c.client);
        EXPECT_EQ(grid.g.ColWidth, c.fit);
        grid.g.ColWidth = c.width;
        grid.g.Zoom();
        EXPECT_EQ(grid.g.ColWidth, c.zoom);
        grid.g.ColWidth = c.width;
        grid.g.Unzoom();
        EXPECT_EQ(grid.g.ColWidth, c.unzoom);
    }
}

TEST(GanttGeometry, LaneUnderTheMouse)
{
    Grid grid;
    grid.g.Balkenbreite = 30;
    const struct {
        int y, lane;
    } cases[] = {{103, 0}, {104, 1}, {126, 1}, {127, 0}, {134, 2}, {156, 2}, {157, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(grid.g.LaneAt(c.y, 100), c.lane) << c.y;
}

TEST(GanttGeometry, PositionsAndBarRectangles)
{
    Grid grid(1000, 62);
    TGanttGeometry& g = grid.g;
    g.FixedColWidth = 50;
    g.ColWidth = 48;
    g.ClientWidth = 50 + 10 * 49;  // ten day columns fully visible
    const int left1 = g.CellRect(1, 1).left();
    EXPECT_EQ(left1, 51);
    EXPECT_EQ(g.GetXpos(1, 1000, 12 * 3600), left1 + 24);
    EXPECT_EQ(g.GetXpos(1, 1001, 0), left1 + 49);
    EXPECT_EQ(g.GetXpos(1, 1011, 0), -1);  // beyond the visible columns
    EXPECT_EQ(g.GetXpos(1, 999, 0), -1);   // no column

    // A bar 1000 12:00 .. 1002 06:00 over the whole view.
    TBelegt bel = grid.Bel(1000, 12 * 3600, 1002, 6 * 3600);
    int typ = 99;
    QRect r = g.GetGesamtBalkenRect(bel, typ);
    EXPECT_EQ(typ, 0);
    EXPECT_EQ(r.left(), left1 + 24);
    EXPECT_EQ(r.left() + r.width(), g.CellRect(3, 1).left() + 12);
    // Bottom-up lane 1: 4 pixels above the cell bottom, Balkenbreite - 8 high.
    const QRect cell = g.CellRect(1, 1);
    EXPECT_EQ(r.top() + r.height(), cell.top() + cell.height() - 4);
    EXPECT_EQ(r.height(), g.Balkenbreite - 8);

    // The view starts inside the bar: it begins at the first visible column.
    g.SetLeftCol(2);
    r = g.GetGesamtBalkenRect(bel, typ);
    EXPECT_EQ(typ, -1);
    EXPECT_EQ(r.left(), g.CellRect(2, 1).left());
    EXPECT_TRUE(g.CellRect(1, 1).isNull());

    // A bar running out of the view on the right.
    g.SetLeftCol(1);
    TBelegt lang = grid.Bel(1005, 0, 1030, 0);
    r = g.GetGesamtBalkenRect(lang, typ);
    EXPECT_EQ(typ, 1);
}

TEST(GanttGeometry, HitTestTakesTheRectangleTheCallerPaints)
{
    Grid grid(1000, 62);
    TGanttGeometry& g = grid.g;
    g.ClientWidth = 50 + 31 * 31;
    g.ColWidth = 30;
    auto* ap = grid.model.GetArbeitsplatz("Flugbuch");
    auto* a = grid.model.AdoptFertAuft(std::make_unique<TFertAuft>("A", "Flugbuch", 1, true, 1000, 0, 1002, 0, 1));
    auto* b = grid.model.AdoptFertAuft(std::make_unique<TFertAuft>("B", "Flugbuch", 1, true, 1001, 0, 1001, 80000, 1));
    ap->KapaBelegen(a);
    ap->KapaBelegen(b);
    // A full-height rectangle for A, a strip at the bottom for B.
    const QRect cellB = g.CellRect(2, 1);
    auto rectOf = [&](const TBelegt& bel, int) {
        return bel.FAPItem == a ? QRect(g.CellRect(1, 1).left(), cellB.top(), 3 * 31, cellB.height())
                                : QRect(cellB.left(), cellB.bottom() - 4, 30, 5);
    };
    EXPECT_EQ(g.BarAt(cellB.left() + 5, cellB.bottom() - 1, rectOf)->FAPItem, b);  // painted last
    EXPECT_EQ(g.BarAt(cellB.left() + 5, cellB.top() + 2, rectOf)->FAPItem, a);
    EXPECT_EQ(g.BarAt(cellB.left() + 5, 5, rectOf), nullptr);  // header
}

TEST(GanttGeometry, MonthsPanningAndSnap)
{
    // 1.1.2020 .. 31.12.2021
    const int von = static_cast<int>(EncodeDate(2020, 1, 1));
    Grid grid(von, 731);
    TGanttGeometry& g = grid.g;
    g.FixedColWidth = 50;
    g.ColWidth = 30;
    g.ClientWidth = 50 + 31 * 31;
    EXPECT_TRUE(g.ShowMonth(EncodeDate(2020, 3, 17)));
    EXPECT_EQ(g.FirstVisibleDay(), static_cast<int>(EncodeDate(2020, 3, 1)));
    EXPECT_FALSE(g.ShowMonth(EncodeDate(2019, 12, 5)));  // no column
    EXPECT_FALSE(g.ShowMonth(EncodeDate(2021, 12, 5)));  // too near the end
    EXPECT_FALSE(g.Snap(true));                          // at a month start already

    // Dragging 70 pixels to the left shows two days later.
    EXPECT_TRUE(g.Pan(500, 430));
    EXPECT_EQ(g.FirstVisibleDay(), static_cast<int>(EncodeDate(2020, 3, 3)));
    EXPECT_FALSE(g.Pan(500, 480));  // less than a column

    const struct {
        int startDay;
        bool movedRight;
        TDateTime result;
    } cases[] = {
        {20, false, EncodeDate(2020, 4, 1)}, {3, false, EncodeDate(2020, 4, 1)},  {20, true, EncodeDate(2020, 3, 1)},
        {7, true, EncodeDate(2020, 3, 1)},   {28, false, EncodeDate(2020, 4, 1)},
    };
    for (const auto& c : cases) {
        g.SetLeftCol(g.GetDateCol(static_cast<int>(EncodeDate(2020, 3, c.startDay))));
        EXPECT_TRUE(g.Snap(c.movedRight));
        EXPECT_EQ(g.FirstVisibleDay(), static_cast<int>(c.result)) << c.startDay << c.movedRight;
    }
}
