// The page "Einsätze" painted: the days of each row (Sundays by the row's own
// calendar, the days a month does not have hatched), a rotation across a month
// end drawn on both rows, the pop-up's "Detailansicht" leading to the hidden
// detail page of the statistics window, and the window's pages in order.

#include "Detailframe.h"
#include "DrawUmlauf.h"
#include "EinsatzChart.h"
#include "EinsatzChartFrame.h"
#include "FakeServices.h"
#include "FlugGesamtForm.h"
#include "Flugbuchitem.h"
#include "ModelUmlauf.h"
#include "ProfileScope.h"
#include "SkinManager.h"
#include "TestEnvironment.h"
#include "Zeitraumframe.h"
#include "stats/TestUmlauf.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTabWidget>

namespace einsatzchartframetest {

namespace {

constexpr TDateTime H = OneHour;

TUmlObj* Umlauf(const char* nr, TDateTime start, TDateTime ende, double bzw = 0, double bzw2 = 0)
{
    return tarv::test::ChartUmlauf(nr, start, ende, bzw, bzw2);
}

struct ChartFixture : ::testing::Test {
    tarv::test::TempRoot root;
    tarv::test::ProfileScope profil{"LH"};
    TEinsatzChart chart;
    TEinsatzChartFrame frame;

    // April to May 2024 with a rotation from 30 April to 2 May, and February
    // of 2019 and 2020.
    void SetUp() override
    {
        chart.Init(EncodeDate(2024, 4, 1), 2);
        auto l = std::make_unique<TUmlaufList>();
        l->Add(Umlauf("4711", EncodeDate(2024, 4, 30) + 8 * H, EncodeDate(2024, 5, 2) + 14 * H));
        chart.Laden(std::move(l), {});
        frame.resize(31 * 25 + 80, 200);
        frame.SetChart(&chart, {10, 11});
    }
    // The colours of a cell's pixels.
    QSet<QRgb> Farben(const QImage& img, const QRect& r) const
    {
        QSet<QRgb> out;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                out.insert(img.pixel(x, y) & 0xFFFFFF);
        return out;
    }
};

}  // namespace

TEST_F(ChartFixture, TheMonthEndSplitsTheBarAndTheDaysKeepTheirCalendar)
{
    const QImage img = frame.grab().toImage();
    const QColor edit = sSkinManager1().GetActiveEditColor();
    // 30 April 2024 (a Tuesday) is a working day; 28 April a Sunday; April
    // has no day 31.
    EXPECT_EQ(QColor(img.pixel(frame.CellRect(29, 0).center())), edit);
    EXPECT_NE(QColor(img.pixel(frame.CellRect(28, 0).center())), edit);
    // (below the bar's lane: the label of the bar on day 30 reaches into day 31)
    const QRect tag31 = frame.CellRect(31, 0);
    EXPECT_EQ(Farben(img, QRect(tag31.left(), tag31.bottom() - 6, tag31.width(), 7)), (QSet<QRgb>{0xFFFFFF, 0xC0C0C0}));
    EXPECT_FALSE(Farben(img, frame.CellRect(30, 0)).contains(0xC0C0C0));
    // May 2024: the 5th is a Sunday, the 6th not.
    EXPECT_NE(QColor(img.pixel(frame.CellRect(5, 1).center())), edit);
    EXPECT_EQ(QColor(img.pixel(frame.CellRect(6, 1).center())), edit);

    // The bar on April's row on day 30, its second part on May's on days 1 to 2.
    ASSERT_EQ(chart.Monate()[0].Balken.size(), 1u);
    ASSERT_EQ(chart.Monate()[1].Balken.size(), 1u);
    const QRect april = frame.BarRect(chart.Monate()[0].Balken[0], 0);
    const QRect mai = frame.BarRect(chart.Monate()[1].Balken[0], 1);
    EXPECT_TRUE(frame.CellRect(30, 0).contains(QPoint(april.left(), frame.CellRect(30, 0).center().y())));
    EXPECT_EQ(mai.left(), frame.CellRect(1, 1).left());
    EXPECT_TRUE(frame.CellRect(2, 1).contains(QPoint(mai.right(), frame.CellRect(2, 1).center().y())));
    EXPECT_EQ(chart.Monate()[1].Balken[0].Uml->UmlNr, QStringLiteral("4711B"));
    EXPECT_EQ(QColor(img.pixel(mai.center())), TDrawUml::TypColor(1, 0, TDrawColors()));
}

TEST_F(ChartFixture, FebruaryHatchesTheDaysItDoesNotHave)
{
    struct Case {
        int jahr;
        int ersterLeererTag;
    } cases[] = {{2019, 29}, {2020, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jahr);
        TEinsatzChart feb;
        feb.Init(EncodeDate(c.jahr, 2, 1), 1);
        frame.SetChart(&feb, {10});
        const QImage img = frame.grab().toImage();
        EXPECT_FALSE(Farben(img, frame.CellRect(c.ersterLeererTag - 1, 0)).contains(0xC0C0C0));
        for (int d = c.ersterLeererTag; d <= 31; ++d)
            EXPECT_TRUE(Farben(img, frame.CellRect(d, 0)).contains(0xC0C0C0)) << d;
    }
    frame.SetChart(nullptr, {});
}

TEST_F(ChartFixture, DetailansichtShowsTheRotationUnderTheRightClickOnly)
{
    QList<TUmlObj*> gezeigt;
    frame.OnDetail = [&](TUmlObj* u) { gezeigt << u; };
    frame.RightClick(frame.CellRect(15, 0).center());  // an empty day
    frame.PopupMenu()->close();
    EXPECT_EQ(frame.GlobalBel(), nullptr);
    frame.Detailansicht1Click();
    EXPECT_TRUE(gezeigt.isEmpty());

    const QRect mai = frame.BarRect(chart.Monate()[1].Balken[0], 1);
    frame.RightClick(mai.center());
    frame.PopupMenu()->close();
    ASSERT_EQ(frame.GlobalBel(), &chart.Monate()[1].Balken[0]);
    frame.PopupMenu()->actions().at(0)->trigger();
    EXPECT_EQ(gezeigt, QList<TUmlObj*>{chart.Monate()[1].Balken[0].Uml});
}

TEST(FlugGesamtFormPages, EinsaetzeFollowsFlugstundenAndTheDetailPageOpensFromTheChart)
{
    tarv::test::TempRoot root;
    tarv::test::ProfileScope profil{"LH"};
    tarv::test::FakeAirports airports;
    tarv::test::FakeSpesen spesen;
    tarv::test::FakeBlz68 blz68;
    TFlugGesamtForm form;
    form.show();
    QTabWidget* pages = form.PageControl();
    const QStringList titles{"Flugstunden",      "Einsätze",    "Nightstops", "Detailansicht",
                             "Gesamtauswertung", "Flugstunden", "Flüge",      "Kennzeichen"};
    ASSERT_EQ(pages->count(), titles.size());
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_EQ(pages->tabText(i), titles[i]);
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Gesamtauswertung"));
    EXPECT_FALSE(pages->isTabVisible(2));
    EXPECT_FALSE(pages->isTabVisible(3));

    std::unique_ptr<TUmlObj> u(Umlauf("4711", EncodeDate(2024, 4, 30) + 8 * H, EncodeDate(2024, 5, 2) + 14 * H));
    form.ShowDetail(u.get());
    EXPECT_EQ(pages->currentIndex(), 3);
    EXPECT_EQ(form.Detailframe()->Kennung(), TUmlaufKennung::Von(u.get()));
    EXPECT_FALSE(form.Detailframe()->Kennung().Leer());
    form.InitGantt();  // a new evaluation forgets the rotation shown
    EXPECT_TRUE(form.Detailframe()->Kennung().Leer());
    EXPECT_FALSE(pages->isTabVisible(3));
}

}  // namespace einsatzchartframetest
