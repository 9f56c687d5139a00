// The month chart of the statistics: rows per month with their captions, the
// parts of a rotation across a month end, the days of each row (Sundays by the
// row's own calendar, hatched days after its end) and the figures under the
// month's name.

#include "EinsatzChart.h"
#include "Flugbuchitem.h"
#include "ModelUmlauf.h"
#include "ProfileScope.h"
#include "stats/TestUmlauf.h"

#include <gtest/gtest.h>

namespace einsatzcharttest {

namespace {

constexpr TDateTime H = OneHour;

TUmlObj* Umlauf(const char* nr, TDateTime start, TDateTime ende, double bzw = 0, double bzw2 = 0)
{
    return tarv::test::ChartUmlauf(nr, start, ende, bzw, bzw2);
}

std::unique_ptr<TUmlaufList> Liste(std::initializer_list<TUmlObj*> umlaeufe)
{
    auto l = std::make_unique<TUmlaufList>();
    for (TUmlObj* u : umlaeufe)
        l->Add(u);
    return l;
}

}  // namespace

TEST(EinsatzChart, RowsPerMonthWithTheirCaptions)
{
    TEinsatzChart chart;
    chart.Init(EncodeDate(2019, 11, 20), 4);
    QStringList captions;
    for (const TEinsatzMonat& m : chart.Monate())
        captions << m.Caption;
    EXPECT_EQ(captions, QStringList({"Nov19", "Dec19", "Jan20", "Feb20"}));
    EXPECT_EQ(chart.Monate()[2].Jahr, 2020);
    EXPECT_EQ(chart.Monate()[2].Monat, 1);
}

TEST(EinsatzChart, ARotationOverTheMonthEndIsSplitIntoItsMonths)
{
    tarv::test::ProfileScope p("LH");
    TEinsatzChart chart;
    chart.Init(EncodeDate(2024, 4, 1), 2);
    std::vector<std::pair<QString, QString>> fehler;
    chart.Laden(Liste({Umlauf("4711", EncodeDate(2024, 4, 30) + 8 * H, EncodeDate(2024, 5, 2) + 14 * H, 9.5, 6.25),
                       Umlauf("4712", EncodeDate(2024, 4, 10) + 6 * H, EncodeDate(2024, 4, 10) + 16 * H, 3)}),
                [&](const QString& t, const QString& c) { fehler.emplace_back(t, c); });
    EXPECT_TRUE(fehler.empty());
    ASSERT_EQ(chart.Umlaeufe().Count(), 3);  // the May part joins the list

    const TEinsatzMonat& april = chart.Monate()[0];
    ASSERT_EQ(april.Balken.size(), 2u);
    const TEinsatzBalken& a = april.Balken[0];
    EXPECT_EQ(a.Id, QStringLiteral("240430-08004711"));
    EXPECT_EQ(a.StartTag, 30);
    EXPECT_EQ(a.Start, EncodeDate(2000, 1, 30) + 8 * H);
    EXPECT_EQ(DayOf(a.Ende), 30);  // cut at the month's end
    EXPECT_EQ(a.Uml->art, 4);
    EXPECT_EQ(april.Balken[1].Dauer, 10 * 3600);

    const TEinsatzMonat& mai = chart.Monate()[1];
    ASSERT_EQ(mai.Balken.size(), 1u);
    const TEinsatzBalken& b = mai.Balken[0];
    EXPECT_EQ(b.Uml->UmlNr, QStringLiteral("4711B"));
    EXPECT_EQ(b.StartTag, 1);
    EXPECT_EQ(b.Start, EncodeDate(2000, 1, 1));
    EXPECT_NEAR(b.Ende, EncodeDate(2000, 1, 2) + 14 * H, 1e-6);
    EXPECT_EQ(b.Dauer, (24 + 14) * 3600);
    EXPECT_NE(b.Uml, a.Uml);

    // April counts the BZW of the start month, May the rest; a rotation begun
    // the month before counts its second value.
    EXPECT_DOUBLE_EQ(TEinsatzChart::BZWSumme(april), 12.5);
    EXPECT_DOUBLE_EQ(TEinsatzChart::BZWSumme(mai), 6.25);
    EXPECT_EQ(TEinsatzChart::FreieTage(april), 28);
    EXPECT_EQ(TEinsatzChart::FreieTage(mai), 29);
}

TEST(EinsatzChart, DaysAfterTheMonthsEndAreHatchedAndSundaysFollowTheRealCalendar)
{
    TEinsatzChart chart;
    chart.Init(EncodeDate(2019, 2, 1), 13);
    const auto tage = [](const TEinsatzMonat& m, TEinsatzTagArt art) {
        QList<int> out;
        for (int d = 1; d <= 31; ++d)
            if (TEinsatzChart::TagArt(m, d) == art)
                out << d;
        return out;
    };
    EXPECT_EQ(tage(chart.Monate()[0], TEinsatzTagArt::Leer), QList<int>({29, 30, 31}));
    EXPECT_EQ(tage(chart.Monate()[12], TEinsatzTagArt::Leer), QList<int>({30, 31}));
    EXPECT_EQ(tage(chart.Monate()[0], TEinsatzTagArt::Sonntag), QList<int>({3, 10, 17, 24}));
    EXPECT_EQ(tage(chart.Monate()[12], TEinsatzTagArt::Sonntag), QList<int>({2, 9, 16, 23}));
}

TEST(EinsatzChart, MonthInformationUnderTheCaption)
{
    const struct {
        int anspruch, frei;
        const char* text;
    } cases[] = {{10, 12, "10/+2"}, {10, 9, "10/-1"}, {10, 10, "10/+0"}, {0, 30, "0/+30"}};
    for (const auto& c : cases)
        EXPECT_EQ(TEinsatzChart::FreiText(c.anspruch, c.frei), QString::fromLatin1(c.text)) << c.text;

    tarv::test::ProfileScope p("LH");
    TEinsatzChart chart;
    chart.Init(EncodeDate(2024, 6, 1), 2);
    chart.Laden(Liste({Umlauf("1", EncodeDate(2024, 6, 3) + 6 * H, EncodeDate(2024, 6, 5) + 18 * H, 1234.5)}), {});
    EXPECT_EQ(TEinsatzChart::BZWText(chart.Monate()[0]), QStringLiteral("1234,50"));
    EXPECT_EQ(TEinsatzChart::FreieTage(chart.Monate()[0]), 27);
    // An empty month: no sum, the whole month free.
    EXPECT_EQ(TEinsatzChart::BZWText(chart.Monate()[1]), QString());
    EXPECT_EQ(TEinsatzChart::FreieTage(chart.Monate()[1]), 31);
}

}  // namespace einsatzcharttest
