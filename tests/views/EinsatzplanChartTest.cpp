// The duty-plan chart's content: which rotations turn orange because they do
// not fit behind the duties before them, the bar geometry of the drawer, and
// the request deadlines read from their stored text.

#include "ChartRotations.h"
#include "CommonSettingsFile.h"
#include "DrawUmlauf.h"
#include "EinsatzplanChart.h"
#include "FakeServices.h"
#include "ModelCrewlist.h"
#include "ModelRequesttermine.h"
#include "ModelUmlauf.h"
#include "ScopedInstall.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Every chart test below works in 2020; minutes default to zero.
TDateTime DT(int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(2020, m, d, h, n);
}

std::unique_ptr<TUmlObj> Uml(int typ, TDateTime start, TDateTime ende, int rz = 0)
{
    return tarv::test::ChartRotation(typ, start, ende, rz);
}

// Status of each placed rotation's drawer, in placing order.
std::vector<int> Stati(TEinsatzplanChart& chart, const std::vector<TUmlObj*>& umls)
{
    std::vector<int> result;
    for (TUmlObj* u : umls) {
        int status = -1;
        // All placed items on the chart's row are searched for the drawer of u. A rotation with no
        // item keeps -1, so one that was left out shows in the list.
        for (TBelegt* bel : chart.Planen().GetArbeitsplatz(TEinsatzplanChart::Platz)->Belegung().InStartOrder(1)) {
            // The cast skips any item whose Additional is not a drawer.
            auto* d = dynamic_cast<TDrawUml*>(bel->FAPItem->Additional);
            if (d && d->UmlObj() == u)
                status = d->Status();
        }
        result.push_back(status);
    }
    return result;
}

}  // namespace

TEST(EinsatzplanChart, RotationsThatDoNotFitBehindThePreviousDutyTurnOrange)
{
    tarv::test::TempRoot root;
    const int RZ12 = 12 * 3600;
    // Rotations are placed in the listed order; a status of 2 is an orange bar. In the first two
    // cases the flight ends 12 May 14:00 with 12 hours of rest, so rest runs to 13 May 02:00: a
    // duty at 01:00 turns orange, one at 02:00 does not.
    const struct {
        const char* name;
        std::vector<std::tuple<int, TDateTime, TDateTime, int>> umls;  // typ, start, end, rest
        std::vector<int> stati;
    } cases[] = {
        {"starts inside the rest time",
         {{1, DT(5, 10, 6), DT(5, 12, 14), RZ12}, {1, DT(5, 13, 1), DT(5, 13, 9), 0}},
         {0, 2}},
        {"starts when the rest time is over",
         {{1, DT(5, 10, 6), DT(5, 12, 14), RZ12}, {1, DT(5, 13, 2), DT(5, 13, 9), 0}},
         {0, 0}},
        {"flight on a day off", {{6, DT(5, 10), DT(5, 10, 23, 59), 0}, {1, DT(5, 10, 8), DT(5, 10, 16), 0}}, {0, 2}},
        {"day off inside the rest time stays normal",
         {{1, DT(5, 10, 6), DT(5, 12, 20), RZ12}, {6, DT(5, 13), DT(5, 13, 23, 59), 0}},
         {0, 0}},
        {"simulator placed before a later flight",
         {{3, DT(5, 10, 8), DT(5, 10, 12), 0}, {1, DT(5, 10, 14), DT(5, 10, 20), RZ12}},
         {0, 0}},
        {"no duration", {{1, DT(5, 10, 6), DT(5, 10, 6), 0}}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the chart, the rotations are destroyed after it, so the chart never
        // holds a pointer to a freed rotation.
        std::vector<std::unique_ptr<TUmlObj>> owned;
        std::vector<TUmlObj*> umls;
        TEinsatzplanChart chart;
        chart.ResetGantt(true, DT(5, 1));
        for (const auto& [typ, start, ende, rz] : c.umls) {
            owned.push_back(Uml(typ, start, ende, rz));
            umls.push_back(owned.back().get());
            EXPECT_TRUE(chart.Place(umls.back()));
        }
        EXPECT_EQ(Stati(chart, umls), c.stati);
    }
}

TEST(EinsatzplanChart, ColumnsCoverTheYearAroundAndEveryPlacedDay)
{
    tarv::test::TempRoot root;
    TEinsatzplanChart chart;
    chart.ResetGantt(true, DT(5, 17));
    // For 17 May 2020 the columns run from the first of the month a year before to the end of the
    // month a year after.
    EXPECT_EQ(chart.Geom().VonDatum(), static_cast<int>(EncodeDate(2019, 5, 1)));
    EXPECT_EQ(chart.Geom().BisDatum(), static_cast<int>(EncodeDate(2021, 5, 31)));
    auto late = Uml(1, EncodeDateTime(2021, 5, 30, 8, 0), EncodeDateTime(2021, 6, 2, 8, 0), 12 * 3600);
    chart.Place(late.get());
    // A rotation ending past the range stretches its end to the rotation's last day.
    EXPECT_EQ(chart.Geom().BisDatum(), static_cast<int>(EncodeDate(2021, 6, 2)));
    // A rotation without a start is left out.
    TUmlObj leer;
    EXPECT_FALSE(chart.Place(&leer));
}

TEST(EinsatzplanChart, TwoRotationsWithTheSameKeyBothStayClickable)
{
    tarv::test::TempRoot root;
    TEinsatzplanChart chart;
    chart.ResetGantt(true, DT(5, 1));
    auto a = Uml(1, DT(5, 10, 6), DT(5, 10, 12));
    auto b = Uml(3, DT(5, 10, 6), DT(5, 10, 9));
    chart.Place(a.get());
    chart.Place(b.get());
    // Both start 10 May 06:00 and their keys lead to the same entry; the loop below shows neither
    // replaces the other on the row.
    ASSERT_EQ(chart.Planen().GetFertAuft(a->Key()), chart.Planen().GetFertAuft(b->Key()));
    std::vector<TUmlObj*> seen;
    for (TBelegt* bel : chart.Planen().GetArbeitsplatz(TEinsatzplanChart::Platz)->Belegung().InStartOrder(1))
        seen.push_back(static_cast<TDrawUml*>(bel->FAPItem->Additional)->UmlObj());
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), a.get()), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), b.get()), seen.end());
}

TEST(EinsatzplanChart, BarGeometryOfTheDrawer)
{
    tarv::test::TempRoot root;
    tarv::test::FakeUmlaufStore store;  // the rotations are made here, none is stored
    TEinsatzplanChart chart;
    chart.ResetGantt(true, DT(5, 1));
    TGanttGeometry& g = chart.Geom();
    g.FixedColWidth = 50;
    g.FitMonth(1150);  // 34 pixels a day
    ASSERT_EQ(g.ColWidth, 34);
    ASSERT_TRUE(g.ShowMonth(DT(5, 1)));
    const int row = g.GetRow(TEinsatzplanChart::Platz);

    // A vacation day: a 5-pixel strip at the cell bottom over the whole day.
    auto urlaub = Uml(2, DT(5, 10), DT(5, 10, 23, 59));
    TDrawUml dU(urlaub.get());
    const int col10 = g.GetDateCol(static_cast<int>(DT(5, 10)));
    const QRect cell = g.CellRect(col10, row);
    QRect r = dU.BarRect(g, row, cell, 25);
    EXPECT_EQ(r.left(), cell.left());
    EXPECT_EQ(r.left() + r.width(), g.CellRect(col10 + 1, row).left());
    EXPECT_EQ(r.top() + r.height(), cell.top() + cell.height());
    EXPECT_EQ(r.height(), 5);

    // A flight 12:00 .. 18:00 with 12 hours of rest: a 25-pixel bar and a rest
    // line at 80 % of its height up to 06:00 of the next day.
    auto flug = Uml(1, DT(5, 12, 12), DT(5, 12, 18), 12 * 3600);
    TDrawUml dF(flug.get());
    const int col12 = g.GetDateCol(static_cast<int>(DT(5, 12)));
    const QRect c12 = g.CellRect(col12, row);
    r = dF.BarRect(g, row, c12, 25);
    // 12:00 is half of a 34-pixel day, so the bar begins 17 pixels into the cell.
    EXPECT_EQ(r.left(), c12.left() + 17);
    EXPECT_EQ(r.height(), 25);
    EXPECT_EQ(r.top() + r.height(), c12.top() + c12.height() - 4);
    auto shapes = dF.Layout(
        g, row, c12, 25, false, TDrawColors(), [](const QString&) { return 10; }, 10);
    ASSERT_GE(shapes.size(), 2u);
    EXPECT_EQ(shapes[1].Art, TDrawShape::Line);
    // The rest line starts at the bar's right end, 20 pixels below its top (80 % of 25).
    EXPECT_EQ(shapes[1].P1, QPoint(r.left() + r.width(), r.top() + 20));
    // It ends at 13 May 06:00, the flight's end at 18:00 plus 12 hours.
    EXPECT_EQ(shapes[1].P2.x(), g.GetXpos(row, static_cast<int>(DT(5, 13)), 6 * 3600));
    // A row lower than the bar height gets nothing.
    EXPECT_TRUE(dF.Layout(
                      g, row, QRect(c12.left(), c12.top(), c12.width(), 20), 25, false, TDrawColors(),
                      [](const QString&) { return 10; }, 10)
                    .empty());

    // A flight that began left of the view starts at the first visible day.
    auto frueh = Uml(1, DT(4, 29, 6), DT(5, 2, 18));
    TDrawUml dV(frueh.get());
    // Handed the second visible column's cell, the bar still begins at the first visible column's
    // left edge, the view's first day, not at 29 April.
    r = dV.BarRect(g, row, g.CellRect(g.LeftCol() + 1, row), 25);
    EXPECT_EQ(r.left(), g.CellRect(g.LeftCol(), row).left());
}

TEST(EinsatzplanChart, TypeColours)
{
    TDrawColors colors;
    // The second argument is the drawer's status: with 2 a flight takes the orange of a duty that
    // does not fit, with 0 its usual colour.
    EXPECT_EQ(TDrawUml::TypColor(1, 2, colors), QColor(0xFF, 0x7F, 0x37));
    EXPECT_EQ(TDrawUml::TypColor(1, 0, colors), colors.Flight);
    EXPECT_EQ(TDrawUml::TypColor(2, 2, colors), SettingColor(Settings::Farben::Urlaub));
    EXPECT_EQ(TDrawUml::TypColor(3, 0, colors), SettingColor(Settings::Farben::Sim));
    EXPECT_EQ(TDrawUml::TypColor(10, 0, colors), QColor(Qt::white));
    EXPECT_EQ(TDrawUml::TypColor(17, 0, colors), QColor(Qt::white));
    // A stored colour keeps red in its lowest byte: 0x00377FFF gives red FF, green 7F, blue 37,
    // the orange of a status-2 flight.
    EXPECT_EQ(SettingColor(0x00377FFF), QColor(0xFF, 0x7F, 0x37));
}

TEST(Requesttermine, ValuesFromTheStoredText)
{
    // A deadline without a key or a date stays zero and the Streichschluss text empty. The value '
    // 10.03.2020 ' with spaces around it still reads as a date. A final key with no value sets
    // nothing.
    const struct {
        QString value;
        TDateTime streich, fix, request;
        QString streichText;
    } cases[] = {
        {"STREICHSCHLUSS\t15.03.2020 12:00\t", EncodeDate(2020, 3, 15), 0, 0, "15.03.2020 12:00"},
        {"FIXPUNKT\t20.03.2020\tREQUESTSCHLUSS\t 10.03.2020 \t", 0, EncodeDate(2020, 3, 20), EncodeDate(2020, 3, 10),
         ""},
        {"streichschluss\t15.03.2020\t", 0, 0, 0, ""},  // lower case is no key
        {"ANDERES\t1.1.2020\tFIXPUNKT\tkein Datum\t", 0, 0, 0, ""},
        {"REQUESTSCHLUSS", 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        TMPG mpg;
        mpg.Parse(c.value);
        EXPECT_EQ(mpg.Streichschluss(), c.streich);
        EXPECT_EQ(mpg.Fixpunkt(), c.fix);
        EXPECT_EQ(mpg.Requestschluss(), c.request);
        EXPECT_EQ(mpg.Streichschlusstext(), c.streichText);
    }
}

namespace {

// Rotations read back without a stored rest time over an empty logbook,
// counting how their entries are asked for.
class CountingStore : public IUmlaufStore {
public:
    // No rotation is ever found.
    bool FindUmlauf(TDateTime, TDateTime, TUmlaufRow&) override { return false; }
    std::vector<TFlugdatEintrag> LoadFluege(TDateTime, TDateTime, bool& aHasTyp) override
    {
        // Counts each read of a single rotation's entries; none are ever returned.
        ++Einzeln;
        aHasTyp = true;
        return {};
    }
    std::vector<std::vector<TFlugdatEintrag>> LoadFluegeBereiche(const std::vector<TFlugBereich>& aBereiche,
                                                                 bool& aHasTyp) override
    {
        // The pass and its ranges are counted before the throw, so a failed pass still shows in
        // the counts.
        ++Paesse;
        Bereiche += static_cast<int>(aBereiche.size());
        if (Fehler)
            throw std::runtime_error("database is locked");
        aHasTyp = true;
        // One empty list per range asked for.
        return std::vector<std::vector<TFlugdatEintrag>>(aBereiche.size());
    }
    bool InsertUmlauf(const TUmlaufRow&) override { return false; }
    std::unique_ptr<TCrewList> MonthCrewlist(const TFlugbuchitem*, const TFlugbuchitem*, const TFlugbuchitem*) override
    {
        return std::make_unique<TCrewList>();
    }
    int Einzeln = 0, Paesse = 0, Bereiche = 0;
    bool Fehler = false;
};

// A type-1 rotation on the given May day, 06:00 to 14:00, built from a row as read back from
// storage; rz is its stored rest time, 0 when none is stored.
void Gelesen(TUmlaufList& list, int tag, int rz)
{
    TUmlaufRow r;
    r.Typ = 1;
    r.Startdatum = EncodeDate(2020, 5, tag);
    r.Startzeit = 6.0 / 24;
    r.EndDatum = EncodeDate(2020, 5, tag);
    r.EndZeit = 14.0 / 24;
    r.RZ = rz;
    list.Add(new TUmlObj(r, 2));
}

}  // namespace

// Filling the chart reads the entries its rest times wait for in one pass; when
// that pass fails, each rotation reads its own while it is placed, as before.
TEST(EinsatzplanChart, FillReadsTheEntriesOfItsRotationsInOnePass)
{
    tarv::test::TempRoot root;
    for (const bool fehler : {false, true}) {
        SCOPED_TRACE(fehler ? "the pass fails" : "one pass");
        CountingStore store;
        store.Fehler = fehler;
        // For this case the chart's reads go to the counting store.
        tarv::test::ScopedInstall<IUmlaufStore*> installed(SetUmlaufStore, UmlaufStore, &store);
        TUmlaufList list;
        Gelesen(list, 10, 0);
        Gelesen(list, 12, 0);
        Gelesen(list, 14, 36000);  // a stored rest time needs no entries
        list.Add(new TUmlObj());   // no start: not placed, not read
        TEinsatzplanChart chart;
        chart.ResetGantt(true, DT(5, 1));
        chart.Fill(&list);
        EXPECT_EQ(store.Paesse, 1);
        // Two ranges: the rotations on the 10th and 12th have no stored rest time. The one on the
        // 14th has 36000 s (10 hours), and the one without a start is never placed.
        EXPECT_EQ(store.Bereiche, 2);
        // When the pass throws, those two rotations read their own entries, one call each;
        // otherwise neither does.
        EXPECT_EQ(store.Einzeln, fehler ? 2 : 0);
        // Three placed: every rotation but the one without a start.
        EXPECT_EQ(chart.Planen().GetArbeitsplatz(TEinsatzplanChart::Platz)->Belegung().InStartOrder(1).size(), 3u);
        // Either way, after filling, the first rotation no longer waits for entries to fix its
        // rest time.
        EXPECT_FALSE(list.Items().first()->UmlRZWartet());
    }
}
