// The page "Airport-Liste" on a common database with three briefings: sorting
// by the kind of code, the type filter, the qualification groups, the detail
// pages and the map, which is made and loaded only when needed.

#include "AirportFrame.h"
#include "CommonDb.h"
#include "CommonSchema.h"
#include "CommonSettingsFile.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "FakeServices.h"
#include "LOA.h"
#include "LOAList.h"
#include "LOAirportFrame.h"
#include "ModelProfil.h"
#include "ModelWechselkurse.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewModelAirport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Load stores the address and appends it to the fixture's list, so a test can count loads and read
// their order. The widget takes the given parent, which deletes it, and the list pointer must
// outlive the map, which TearDown ensures by destroying the frame first.
class FakeMap : public IMapView {
public:
    explicit FakeMap(QWidget* aParent, QList<QUrl>* aLoads) : FWidget(new QWidget(aParent)), FLoads(aLoads) {}
    QWidget* Widget() override { return FWidget; }
    QUrl Url() const override { return FUrl; }
    void Load(const QUrl& aUrl) override
    {
        FUrl = aUrl;
        FLoads->append(aUrl);
    }

private:
    QWidget* FWidget;
    QList<QUrl>* FLoads;
    QUrl FUrl;
};

// Seeds a common database with FRA, MUC and JFK in airports and one briefing each, installs the
// fake map factory and a map address, and enters the frame once.
class LOAirportFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        com = tarv::test::OpenSeededCommonDb(root, root.File(QStringLiteral("Data")), [](QSqlDatabase& db) {
            // Longitudes are stored with east negative: FRA's -8.5706 appears in its map address
            // as 8.57 and JFK's 73.7789 as -73.78.
            for (auto [iata, icao, name, lat, lon] : {std::tuple{"FRA", "EDDF", "Frankfurt", 50.0333, -8.5706},
                                                      {"MUC", "EDDM", "Munich", 48.3538, -11.7861},
                                                      {"JFK", "KJFK", "New York", 40.6398, 73.7789}})
                tarv::db::InsertRow(
                    db, QStringLiteral("airports"),
                    {{"AIRPKurz", iata}, {"AIRPLang", icao}, {"Name", name}, {"Lat", lat}, {"Lon", lon}});
            // FRA: A320 class B, two runways, MUC as alternate, only ATC text.
            TLOA fra;
            fra.Lang = QStringLiteral("EDDF");
            fra.Kurz = QStringLiteral("FRA");
            // Type and qualification with the same index belong together, so the A320 here is type
            // 2 with class B, which the QUALI grouping shows as "B:FRA".
            fra.SetAirType(1, QStringLiteral("737"));
            fra.SetAirType(2, QStringLiteral("A320"));
            fra.Setqualification(1, QStringLiteral("A"));
            fra.Setqualification(2, QStringLiteral("B"));
            // Each approach goes with the runway added just before it, so the second runway row
            // shows VOR for runway 18. A length of 0 is shown as ">2500", while 1800 is drawn in
            // red.
            fra.AddRWY(QStringLiteral("07C Length0 m"));
            fra.addApproach(QStringLiteral("ILS"));
            fra.AddRWY(QStringLiteral("18 Length1800 m"));
            fra.addApproach(QStringLiteral("VOR"));
            // Only the EDDM alternate reaches the alternate grid, which has one row for FRA.
            fra.AddAlternate(QStringLiteral("EDDM"), 1);
            fra.AddAlternate(QStringLiteral("164"), 4);
            // The first line "ATC" does not reach the page, so MemoATC shows only "expect delays".
            fra.ATC = QStringList{QStringLiteral("ATC"), QStringLiteral("expect delays")};
            fra.Speichern(db);
            // MUC: A320 class A; JFK: no A320.
            TLOA muc;
            muc.Lang = QStringLiteral("EDDM");
            muc.Kurz = QStringLiteral("MUC");
            muc.SetAirType(1, QStringLiteral("A320"));
            muc.Setqualification(1, QStringLiteral("A"));
            // The leading "OPS " is likewise left out, so the OPS page shows "curfew".
            muc.OPS = QStringList{QStringLiteral("OPS curfew")};
            muc.Speichern(db);
            TLOA jfk;
            jfk.Lang = QStringLiteral("KJFK");
            jfk.Kurz = QStringLiteral("JFK");
            jfk.SetAirType(1, QStringLiteral("744"));
            jfk.Setqualification(1, QStringLiteral("C"));
            jfk.Speichern(db);
        });
        // Datacom is the global set to this database, and TearDown clears it before the database
        // is closed.
        Datacom = com.get();
        // Only FRA and MUC are known to the fake airport service; JFK has no entry there.
        airports.Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
        airports.Add("MUC", "EDDM", 48.3538, -11.7861, "Europe/Berlin", true);
        // The previous map factory is kept for TearDown, and the fake one writes every load into
        // loads.
        previousFactory = TLOAirportFrame::MapViewFactory();
        TLOAirportFrame::MapViewFactory() = [this](QWidget* p) { return std::make_unique<FakeMap>(p, &loads); };
        Settings::Online::MapUrl = QStringLiteral("https://maps.example");

        frame = std::make_unique<TLOAirportFrame>();
        frame->resize(1000, 600);
        // FrameEnter fills the list, and the tests start from its initial IATA sort.
        frame->FrameEnter();
        // For any text it returns a default-constructed TWUK.
        frame->AirpFrame->ViewModel()->ActualWuk = [](const QString&) { return std::make_unique<TWUK>(); };
    }
    void TearDown() override
    {
        // The frame goes first because AktLOA points into the global list that FreeLOAList frees,
        // and its map writes into loads.
        frame.reset();
        FreeLOAList();
        TLOAirportFrame::MapViewFactory() = previousFactory;
        Datacom = nullptr;
        com.reset();
    }

    // The items of the list view: group letter and IATA code per item.
    QStringList Items() const
    {
        QStringList items;
        for (int g = 0; g < frame->LoaView->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = frame->LoaView->topLevelItem(g);
            for (int i = 0; i < group->childCount(); ++i)
                items << group->text(0) + QLatin1Char(':') + group->child(i)->text(0);
        }
        return items;
    }
    QString Current() const
    {
        QTreeWidgetItem* item = frame->LoaView->currentItem();
        return item ? item->text(0) : QString();
    }
    bool PageShown(QWidget* aPage) const
    {
        // Tells whether the page's tab is visible in PageControl1, which is not the same as the
        // page being current.
        return frame->PageControl1->isTabVisible(frame->PageControl1->indexOf(aPage));
    }

    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    tarv::test::FakeAirports airports;
    std::unique_ptr<TDatacom> com;
    TMapViewFactory previousFactory;
    QList<QUrl> loads;
    std::unique_ptr<TLOAirportFrame> frame;
};

TEST_F(LOAirportFrameTest, TheKindOfCodeSwitchesTheSortAndSelects)
{
    // At first the list is sorted by IATA code and grouped by its first letter. The tab row holds
    // all 26 letters until a sort rebuilds it, and afterwards only the letters in use plus "Alle".
    EXPECT_EQ(Items(), (QStringList{"F:FRA", "J:JFK", "M:MUC"}));
    EXPECT_EQ(frame->TabCaptions().size(), 26);  // A to Z until the first sort

    // Focusing an ICAO code switches the sort to the ICAO column, regroups FRA and MUC under E and
    // selects MUC; focusing an IATA code switches back.
    frame->FocusIATAAirport(QStringLiteral("EDDM"));
    EXPECT_EQ(frame->SortKey(), QStringLiteral("AIRPLang"));
    EXPECT_EQ(Items(), (QStringList{"E:FRA", "E:MUC", "K:JFK"}));
    EXPECT_EQ(Current(), QStringLiteral("MUC"));
    ASSERT_NE(frame->AktLOA(), nullptr);
    EXPECT_EQ(frame->AktLOA()->Lang, QStringLiteral("EDDM"));
    EXPECT_EQ(frame->TabCaptions(), (QStringList{"Alle", "E", "K"}));

    frame->FocusIATAAirport(QStringLiteral("FRA"));
    EXPECT_EQ(frame->SortKey(), QStringLiteral("AIRPKurz"));
    EXPECT_EQ(Current(), QStringLiteral("FRA"));
    EXPECT_EQ(frame->AktLOA()->Lang, QStringLiteral("EDDF"));
    EXPECT_EQ(frame->AirpFrame->ViewModel()->LabelICAO, QStringLiteral("EDDF"));

    // A letter tab selects an airport under that letter, and "Alle" keeps the current one.
    frame->TabshortcutChange(QStringLiteral("M"));
    EXPECT_EQ(Current(), QStringLiteral("MUC"));
    frame->TabshortcutChange(QStringLiteral("Alle"));
    EXPECT_EQ(Current(), QStringLiteral("MUC"));
    // An unknown code leaves the selection as it is, here MUC from the M tab.
    frame->FocusIATAAirport(QStringLiteral("XXX"));  // unknown: the airport stays
    EXPECT_EQ(frame->AktLOA()->Lang, QStringLiteral("EDDM"));
}

// The menu opens the page on the home base, selected under its letter; without a
// briefing of the home base no airport is shown (no placeholder offsets or sun
// times) until one is chosen; a choice made stays when the page opens again.
TEST_F(LOAirportFrameTest, TheMenuOpensOnTheHomeBase)
{
    // The frame is put into page, and ShowLOAirportFrame then returns this same frame, as the
    // first check shows.
    QWidget page;
    frame->setParent(&page);
    const auto tab = [this] {
        for (const QToolButton* b : frame->findChildren<QToolButton*>())
            if (b->isChecked())
                return b->text();
        return QString();
    };
    {
        // HAM has no briefing, so nothing is selected and the airport part stays hidden. The
        // ScopedValue restores the home base at the end of the block.
        tarv::test::ScopedValue<QString> home(AktHomebase, QStringLiteral("HAM"));
        EXPECT_EQ(ShowLOAirportFrame(&page, QString()), frame.get());
        EXPECT_EQ(Current(), QString());
        EXPECT_FALSE(frame->AirpFrame->isVisibleTo(frame.get()));
    }
    {
        tarv::test::ScopedValue<QString> home(AktHomebase, QStringLiteral("MUC"));
        // With MUC as home base, MUC is selected under the checked tab "M" and the airport part
        // shows it.
        ShowLOAirportFrame(&page, QString());
        EXPECT_EQ(Current(), QStringLiteral("MUC"));
        EXPECT_EQ(tab(), QStringLiteral("M"));
        EXPECT_TRUE(frame->AirpFrame->isVisibleTo(frame.get()));
        EXPECT_EQ(frame->AirpFrame->ViewModel()->LabelIATA, QStringLiteral("MUC"));

        // Choosing JFK and opening the page again keeps JFK rather than returning to the home
        // base.
        frame->FocusIATAAirport(QStringLiteral("JFK"));
        ShowLOAirportFrame(&page, QString());
        EXPECT_EQ(Current(), QStringLiteral("JFK"));
    }
    // Taken out of page before page is destroyed, since page would otherwise delete the frame that
    // the fixture's unique_ptr still owns.
    frame->setParent(nullptr);
}

TEST_F(LOAirportFrameTest, FilterAndQualificationGroups)
{
    // The filter keeps only airports that list the type, and JFK has only 744.
    frame->Filtercombo->setCurrentText(QStringLiteral("A320"));
    EXPECT_EQ(Items(), (QStringList{"F:FRA", "M:MUC"}));  // JFK has no A320 class

    // Choice 3 groups by the qualification of the filtered type: MUC's A320 is class A and FRA's
    // is class B.
    frame->RadioGroup1Click(3);
    EXPECT_EQ(frame->SortKey(), QStringLiteral("QUALI"));
    EXPECT_EQ(Items(), (QStringList{"A:MUC", "B:FRA"}));
    // Selecting in this order shows the airport of the item.
    QTreeWidgetItem* fra = frame->LoaView->topLevelItem(1)->child(0);
    frame->LoaView->setCurrentItem(fra);
    ASSERT_NE(frame->AktLOA(), nullptr);
    EXPECT_EQ(frame->AktLOA()->Kurz, QStringLiteral("FRA"));
    EXPECT_EQ(frame->Qualgrid->item(0, 2)->text(), QStringLiteral("A320"));
    EXPECT_EQ(frame->Qualgrid->item(1, 2)->text(), QStringLiteral("B"));
    EXPECT_EQ(frame->Qualgrid->item(2, 0)->text(), QStringLiteral("Perf.Documentation"));

    // An empty filter shows all three again.
    frame->Filtercombo->setCurrentText(QString());
    EXPECT_EQ(Items().size(), 3);
}

TEST_F(LOAirportFrameTest, DetailPagesAndTheJumpToAnAlternate)
{
    frame->FocusIATAAirport(QStringLiteral("FRA"));
    QTableWidget* rwy = frame->RWYGrid;
    // FRA's two runways, in the order they were added.
    ASSERT_EQ(rwy->rowCount(), 2);
    EXPECT_EQ(rwy->horizontalHeaderItem(1)->text(), QStringLiteral("Länge"));
    EXPECT_EQ(rwy->item(0, 1)->text(), QStringLiteral(">2500"));
    EXPECT_NE(rwy->item(0, 1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(rwy->item(1, 1)->text(), QStringLiteral("1800"));
    EXPECT_EQ(rwy->item(1, 1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(rwy->item(1, 2)->text(), QStringLiteral("VOR"));

    // Only pages with text are shown, and FRA has ATC text alone.
    EXPECT_FALSE(PageShown(frame->TAbOps));
    EXPECT_TRUE(PageShown(frame->TABATC));
    EXPECT_FALSE(PageShown(frame->TABRST));
    EXPECT_FALSE(PageShown(frame->TABRMK));
    EXPECT_EQ(frame->MemoATC->toPlainText(), QStringLiteral("expect delays"));

    // One alternate row: the code is shown as IATA (MUC) and the name comes from airports.
    ASSERT_EQ(frame->Altergrid->rowCount(), 1);
    EXPECT_EQ(frame->Altergrid->item(0, 0)->text(), QStringLiteral("MUC"));
    EXPECT_EQ(frame->Altergrid->item(0, 2)->text(), QStringLiteral("Munich"));
    // The jump selects MUC, so its OPS page shows and ATC hides, and the alternate grid empties
    // because MUC has no alternates.
    frame->AlterGridClick(0);
    EXPECT_EQ(Current(), QStringLiteral("MUC"));
    EXPECT_TRUE(PageShown(frame->TAbOps));
    EXPECT_FALSE(PageShown(frame->TABATC));
    EXPECT_EQ(frame->MemoOps->toPlainText(), QStringLiteral("curfew"));
    EXPECT_EQ(frame->Altergrid->rowCount(), 0);
}

TEST_F(LOAirportFrameTest, TheMapIsMadeOnItsPageAndLoadedOncePerAirport)
{
    frame->FocusIATAAirport(QStringLiteral("FRA"));
    // No map exists until the "Grafik" page becomes current, and making it then loads the current
    // airport once.
    EXPECT_EQ(frame->MapView(), nullptr);  // not before "Grafik" is shown
    frame->PageControl1->setCurrentWidget(frame->sTabSheet1);
    ASSERT_NE(frame->MapView(), nullptr);
    // Coordinates are rounded to two places and the longitude sign is flipped: FRA's 50.0333 and
    // -8.5706 give 50.03,8.57.
    const QUrl fra(QStringLiteral("https://maps.example/maps?q=50.03,8.57&ll=50.03,8.57&t=h&z=13"));
    EXPECT_EQ(loads, QList<QUrl>{fra});

    // Selecting the same item again or focusing the same code loads nothing; only a different
    // airport loads again.
    frame->LoaViewSelectItem(frame->LoaView->currentItem());  // the same airport again
    frame->FocusIATAAirport(QStringLiteral("FRA"));
    EXPECT_EQ(loads.size(), 1);
    frame->FocusIATAAirport(QStringLiteral("JFK"));
    ASSERT_EQ(loads.size(), 2);
    EXPECT_EQ(loads.last(), QUrl(QStringLiteral("https://maps.example/maps?q=40.64,-73.78&ll=40.64,-73.78&t=h&z=13")));
}

TEST_F(LOAirportFrameTest, AnImportIsSeenAtTheNextEntry)
{
    frame->FocusIATAAirport(QStringLiteral("FRA"));
    {
        // A briefing stored straight into the database after the frame has loaded its list.
        TLOA loa;
        loa.Lang = QStringLiteral("EDDS");
        loa.Kurz = QStringLiteral("STR");
        loa.Speichern(com->Connection());
    }
    // Marks the global list stale, so the next FrameEnter rebuilds it and STR appears under S.
    MarkLOAListStale();
    frame->FrameEnter();
    EXPECT_EQ(Items(), (QStringList{"F:FRA", "J:JFK", "M:MUC", "S:STR"}));
    ASSERT_NE(frame->AktLOA(), nullptr);
    // A pointer comparison: the current airport points at the first entry of the rebuilt list.
    EXPECT_EQ(frame->AktLOA(), GLOAList->all().front().get());
}

}  // namespace
