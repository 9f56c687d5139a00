// The frame grid of the rotation printout on an A4 sheet (page units of
// 0.01 mm): columns across the width, frames down a column, then the next
// column, then the next page; origins from the margins, raised to the
// printer's border; sizes from the print settings.

#include "CommonSettingsFile.h"
#include "DruckUmlaufViewModel.h"
#include "Flugbuchitem.h"
#include "ModelUmlauf.h"
#include "ProfileScope.h"
#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

constexpr int A4Breite = 21000;
constexpr int A4Hoehe = 29700;

struct DruckSettings {
    tarv::test::ScopedValue<int> breite{Settings::Druck::Umlaufbreite};
    tarv::test::ScopedValue<int> hoehe{Settings::Druck::Umlaufhoehe};
    tarv::test::ScopedValue<int> oben{Settings::Druck::RandOben};
    tarv::test::ScopedValue<int> links{Settings::Druck::RandLinks};
    DruckSettings()
    {
        Settings::Druck::Umlaufbreite = 8500;
        Settings::Druck::Umlaufhoehe = 5200;
        Settings::Druck::RandOben = 1000;
        Settings::Druck::RandLinks = 1000;
    }
};

// A day trip FRA-MUC-FRA on day d.
TUmlObj* Tagestour(TDateTime d)
{
    auto* u = new TUmlObj();
    for (auto [von, nach, ab, an] : {std::tuple{"FRA", "MUC", 5.0, 6.0}, std::tuple{"MUC", "FRA", 7.0, 8.25}}) {
        auto* f = new TFlugbuchitem();
        f->Typ = 1;
        f->SetVon(QString::fromLatin1(von));
        f->SetNach(QString::fromLatin1(nach));
        f->Plan()->SetUTCStart(d + ab * OneHour);
        f->Plan()->SetUTCEnde(d + an * OneHour);
        f->SetSchichtDatum(d);
        EXPECT_TRUE(u->AddFlug(f));
    }
    u->Typ = 1;
    u->Datum()->SetUTCStart(d + 5 * OneHour);
    u->Datum()->SetUTCEnde(d + 8.25 * OneHour);
    return u;
}

struct Frame {
    int page, left, top;
    bool operator==(const Frame&) const = default;
};

std::vector<Frame> Walk(TDruckUmlaufViewModel& vm, int n, int maxY)
{
    std::vector<Frame> out;
    for (int i = 0; i < n; ++i) {
        const QRect r = vm.NeuerRahmen(maxY);
        out.push_back({vm.Page, r.left(), r.top()});
    }
    return out;
}

}  // namespace

TEST(DruckUmlaufRahmen, A4TakesTenFramesAPageColumnFirst)
{
    DruckSettings s;
    TDruckUmlaufViewModel vm;
    vm.Start();
    vm.CalcMaxSpalten(A4Breite);
    EXPECT_EQ(vm.Maxspalten, 2);
    const std::vector<Frame> frames = Walk(vm, 11, A4Hoehe);
    const std::vector<Frame> expected{
        {1, 1000, 1000}, {1, 1000, 6200},  {1, 1000, 11400}, {1, 1000, 16600}, {1, 1000, 21800}, {1, 9500, 1000},
        {1, 9500, 6200}, {1, 9500, 11400}, {1, 9500, 16600}, {1, 9500, 21800}, {2, 1000, 1000},
    };
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(vm.Rahmen.right(), 1000 + 8500);
    EXPECT_EQ(vm.Rahmen.bottom(), 1000 + 5200);
}

TEST(DruckUmlaufRahmen, OriginsFollowTheMarginsAndThePrintersBorder)
{
    DruckSettings s;
    Settings::Druck::RandOben = 2000;
    TDruckUmlaufViewModel vm;
    vm.Start(1500, 300);
    EXPECT_EQ(vm.OriginLinks(), 1500);
    EXPECT_EQ(vm.OriginOben(), 2000);
    EXPECT_EQ(vm.SetRahmenGrenze(2, 3).topLeft(), QPoint(1500 + 8500, 2000 + 2 * 5200));

    // A later run with other margins starts from them, not from the last run's.
    Settings::Druck::RandLinks = 500;
    vm.Start();
    EXPECT_EQ(vm.OriginLinks(), 500);
}

TEST(DruckUmlaufRahmen, FramesTooLargeForTheSheetStillMoveOn)
{
    DruckSettings s;
    Settings::Druck::Umlaufbreite = 25000;  // wider than A4
    Settings::Druck::Umlaufhoehe = 30000;   // taller than A4
    TDruckUmlaufViewModel vm;
    vm.Start();
    vm.CalcMaxSpalten(A4Breite);
    EXPECT_EQ(vm.Maxspalten, 1);
    const std::vector<Frame> frames = Walk(vm, 3, A4Hoehe);
    const std::vector<Frame> expected{{1, 1000, 1000}, {2, 1000, 1000}, {3, 1000, 1000}};
    EXPECT_EQ(frames, expected);
}

TEST(DruckUmlaufSchrift, ANarrowFrameShrinksTheFontDownToTheSmallestReadableSize)
{
    DruckSettings s;
    // A line 700 units wide per point of font size.
    const auto zeile = [](int groesse) { return 700 * groesse; };
    const struct {
        int breite, groesse;
    } cases[] = {
        {20000, 12},  // room to spare: the first size tried
        {8500, 8},    // 8 x 700 + 2900 = 8500 fits just
        {8499, 7},
        {4000, TDruckUmlaufViewModel::KleinsteSchrift},  // 4 cm: as small as still readable
    };
    for (const auto& c : cases) {
        Settings::Druck::Umlaufbreite = c.breite;
        EXPECT_EQ(TDruckUmlaufViewModel::NormalSchrift(zeile), c.groesse) << c.breite;
    }
}

TEST(DruckUmlaufListe, AnEntryNamesTheUTCStartTheRouteAndTheUTCEnd)
{
    tarv::test::ProfileScope p("LH");
    std::unique_ptr<TUmlObj> u(Tagestour(EncodeDate(2024, 3, 12)));
    EXPECT_EQ(TDruckUmlaufViewModel::CreateListEintrag(*u),
              QStringLiteral("12.03.2024 05:00:00 - FRA-FRA - 12.03.2024 08:15:00"));
}

TEST(DruckUmlaufListe, AnOlderRotationIsAppendedAndChosen)
{
    tarv::test::ProfileScope p("LH");
    const TDateTime heute = EncodeDate(2024, 5, 20);
    TDruckUmlaufViewModel vm;
    const auto liste = [&] {
        auto l = std::make_unique<TUmlaufList>();
        l->Add(Tagestour(heute + 3));  // read out of order
        l->Add(Tagestour(heute - 2));
        return l;
    };
    std::unique_ptr<TUmlObj> alt(Tagestour(heute - 40));
    TUmlaufList& l = vm.Uebernehmen(liste(), alt.get());
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(DateOf(vm.GetUmlauf(0)->Datum()->UTCStart()), heute - 2);
    EXPECT_EQ(DateOf(vm.GetUmlauf(1)->Datum()->UTCStart()), heute + 3);
    EXPECT_NE(vm.GetUmlauf(2), alt.get());  // a copy the list owns
    EXPECT_EQ(vm.GetItemIndex(alt.get()), 2);
    EXPECT_EQ(vm.GetUmlauf(3), nullptr);

    // One that is listed is chosen where it stands, not added again.
    std::unique_ptr<TUmlObj> gelistet(Tagestour(heute + 3));
    vm.Uebernehmen(liste(), gelistet.get());
    EXPECT_EQ(vm.GetUmlauf(2), nullptr);
    EXPECT_EQ(vm.GetItemIndex(gelistet.get()), 1);
    EXPECT_EQ(vm.GetItemIndex(nullptr), -1);
}
