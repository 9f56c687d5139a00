// The portal page items: the address, alternate and file each builds for its
// flight in both portal modes, which flights each class accepts, and the run of
// an item on the scripted browser (a page that does not load ends the item, a
// page whose analysis fails sends it to the alternate).

#include "CommonSettings.h"
#include "DutyType.h"
#include "FakeServices.h"
#include "FakeWeb.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "MergeDbFixture.h"
#include "ModelUmlauf.h"
#include "PortalUrls.h"
#include "ProfileScope.h"
#include "ScanToDo.h"
#include "ScopedInstall.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>
#include <functional>

namespace scantodotest {

namespace {

// The fake portal's base address; every expected page address below starts with it.
const QString Base = QStringLiteral("https://127.0.0.1:4443");
// Suffix of the portal's gateway mode. When PortalSuffix is set, it is appended to each page
// address and alternate, but never to file names.
const QString Gateway = QStringLiteral(",DanaInfo=crew.example,Port=4443,SSL+");

std::unique_ptr<TFlugbuchitem> Flight(int typ, const char* nr, const char* von, const char* nach, TDateTime start)
{
    auto f = std::make_unique<TFlugbuchitem>();
    f->Typ = typ;
    f->SetFlugNr(QString::fromUtf8(nr));
    f->SetVon(QString::fromUtf8(von));
    f->SetNach(QString::fromUtf8(nach));
    f->Plan()->SetUTCStart(start);
    f->Plan()->SetUTCEnde(start + 8 * OneHour);
    // The duty date is the UTC start date of the flight.
    f->SetSchichtDatum(DateOf(start));
    return f;
}

// LH400 FRA-JFK planned 5 January 2024 10:00 UTC; SIM1 at FRA the same day.
std::unique_ptr<TFlugbuchitem> LH400()
{
    return Flight(DutyType::Flug, "LH400", "FRA", "JFK", EncodeDate(2024, 1, 5) + EncodeTime(10, 0, 0));
}
std::unique_ptr<TFlugbuchitem> SIM1()
{
    return Flight(DutyType::Sim, "SIM1", "FRA", "FRA", EncodeDate(2024, 1, 5) + EncodeTime(10, 0, 0));
}

// Returns the base type, so the tests reach each item only through TToDoItem's interface.
template <class T>
std::unique_ptr<TToDoItem> ItemFor(const TFlugbuchitem& aFlug)
{
    auto item = std::make_unique<T>();
    item->SetFlug(&aFlug);
    return item;
}

class ScanToDoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitDirectories());
        // Booking items and landing reports need the departure airport's time zone to find the
        // local departure day.
        airports.Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
        airports.Add("JFK", "KJFK", 40.64, 73.78, "America/New_York", false);
    }

    tarv::test::TempRoot root;
    // Today is 10 January 2024, 09:00. The month-based file names (dutyplan2401, MPG202402) follow
    // from it.
    tarv::test::FixedNow now{EncodeDate(2024, 1, 10) + EncodeTime(9, 0, 0)};
    tarv::test::ProfileScope profile{"LH"};
    tarv::test::FakeAirports airports;
    // Both settings are scoped to the fixture, so a suffix one case sets does not leak into other
    // tests.
    tarv::test::ScopedValue<QString> base{PortalBaseUrl, Base};
    tarv::test::ScopedValue<QString> suffix{PortalSuffix, QString()};
};

TEST_F(ScanToDoTest, EachItemBuildsItsAddressAlternateAndFile)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TToDoItem>()> make;
        QString suffix;
        int typ;
        QString address, alternate, file;
    };
    const auto lh400 = LH400();
    const auto sim1 = SIM1();
    // Worked from LH400 on 05JAN24: the landing report's alternate asks for the day after
    // (06JAN24), while booking, delay and crew alternates ask for the day before (04JAN24). Month
    // items have no alternate. Request deadlines are named after the next month, MPG202402.
    const QString doc = Base + QStringLiteral("/imask/document/?FCode=");
    const std::vector<Case> cases = {
        {"landing report", [&] { return ItemFor<TLLEGToDo>(*lh400); }, QString(), 120,
         doc + "FLIGHTSECTORDATA&FDes=LH400&FDate=05JAN24&DepAirp=FRA",
         doc + "FLIGHTSECTORDATA&FDes=LH400&FDate=06JAN24&DepAirp=FRA", LLEGDir + "LLEG240105_LH400_FRA.txt.txt"},
        {"landing report, gateway", [&] { return ItemFor<TLLEGToDo>(*lh400); }, Gateway, 120,
         doc + "FLIGHTSECTORDATA&FDes=LH400&FDate=05JAN24&DepAirp=FRA" + Gateway,
         doc + "FLIGHTSECTORDATA&FDes=LH400&FDate=06JAN24&DepAirp=FRA" + Gateway,
         LLEGDir + "LLEG240105_LH400_FRA.txt.txt"},
        {"booking, gateway", [&] { return ItemFor<TBuchungToDo>(*lh400); }, Gateway, 125,
         doc + "BO&FDes=LH400&ArrAirp=JFK&DepAirp=FRA&FDateLocal=05JAN24&PDF=0" + Gateway,
         doc + "BO&FDes=LH400&ArrAirp=JFK&DepAirp=FRA&FDateLocal=04JAN24&PDF=0" + Gateway,
         BuchungDir + "Buchung240105_LH400_FRA.txt"},
        {"delay", [&] { return ItemFor<TDelayToDo>(*lh400); }, QString(), 126,
         doc + "LL&FDes=LH400&FDate=05JAN24&ArrAirp=JFK&DepAirp=FRA&PDF=0",
         doc + "LL&FDes=LH400&FDate=04JAN24&ArrAirp=JFK&DepAirp=FRA&PDF=0", DelayDir + "Delay240105_LH400_FRA.htm"},
        {"crew of a flight", [&] { return ItemFor<TCrewScan>(*lh400); }, QString(), 121,
         doc + "BDEC2&FDes=LH400&FDate=05JAN24", doc + "BDEC2&FDes=LH400&FDate=04JAN24",
         CrewDir + "Crew240105_LH400_FRA.htm"},
        {"crew of a simulator duty", [&] { return ItemFor<TCrewScan>(*sim1); }, QString(), 124,
         doc + "SIMCR2&SIM_DATE=05JAN24", doc + "SIMCR2&SIM_DATE=04JAN24", CrewDir + "CrewSIM240105_SIM1_FRA.htm"},
        {"simulator crew", [&] { return ItemFor<TSimCrewToDo>(*sim1); }, QString(), 121,
         doc + "SIMCR2&SIM_DATE=05JAN24&PDF=0", doc + "SIMCR2&SIM_DATE=04JAN24&PDF=0",
         CrewDir + "SimCrewSIM240105_SIM1_FRA.htm"},
        {"duty plan", [] { return std::make_unique<TDutyPlanToDo>(); }, QString(), 10, doc + "dutyplan", QString(),
         BdflDir + "dutyplan2401.html"},
        {"duty plan, gateway", [] { return std::make_unique<TDutyPlanToDo>(); }, Gateway, 10,
         doc + "dutyplan" + Gateway, QString(), BdflDir + "dutyplan2401.html"},
        {"data sheet", [] { return std::make_unique<TDatenblattToDo>(); }, QString(), 116, doc + "CREW_DATA_MSG",
         QString(), BdflDir + "BCDM2401.html"},
        {"request deadlines", [] { return std::make_unique<TMPGTermineToDo>(); }, QString(), 117,
         Base + "/mpg/startCRS.htm", QString(), TempDir + "MPG202402.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The suffix is set before the item is built, because the address is fixed when the item
        // is made.
        PortalSuffix = c.suffix;
        const auto item = c.make();
        EXPECT_EQ(item->Typ(), c.typ);
        EXPECT_EQ(item->htmltext(), c.address);
        EXPECT_EQ(item->htmlalternate, c.alternate);
        EXPECT_EQ(item->FileName(), c.file);
    }
}

TEST_F(ScanToDoTest, AFlightNumberFromAPlanNeverLeadsTheFileOutOfItsFolder)
{
    // Both the flight number and the origin try to climb out of the folder, one with slashes and
    // one with a backslash.
    const auto f = Flight(DutyType::Flug, "../../x", "..\\", "JFK", EncodeDate(2024, 1, 5) + EncodeTime(10, 0, 0));
    std::vector<std::unique_ptr<TToDoItem>> items;
    items.push_back(ItemFor<TLLEGToDo>(*f));
    items.push_back(ItemFor<TCrewScan>(*f));
    items.push_back(ItemFor<TDelayToDo>(*f));
    // Each file stays directly in its data folder (the folders are siblings).
    for (const auto& item : items)
        EXPECT_EQ(item->FileName().count(QLatin1Char('/')), (LLEGDir + "x").count(QLatin1Char('/')))
            << item->FileName().toStdString();
}

TEST_F(ScanToDoTest, RequestDeadlinesOfDecemberNameNextYearsJanuary)
{
    // 20 December 2023 names the following month, so the year rolls over to 202401.
    now.Set(EncodeDate(2023, 12, 20));
    TMPGTermineToDo item;
    EXPECT_EQ(item.FileName(), TempDir + "MPG202401.htm");
}

TEST_F(ScanToDoTest, BookingDateIsTheLocalDepartureDay)
{
    // 23:30 UTC on 5 January is 00:30 on 6 January in Frankfurt.
    const auto late = Flight(DutyType::Flug, "LH400", "FRA", "JFK", EncodeDate(2024, 1, 5) + EncodeTime(23, 30, 0));
    const auto item = ItemFor<TBuchungToDo>(*late);
    // 23:30 UTC is 00:30 local time on 6 January, so the booking asks for the 6th. Its alternate
    // is one day earlier, the 5th.
    EXPECT_TRUE(item->htmltext().contains("&FDateLocal=06JAN24&")) << item->htmltext().toStdString();
    EXPECT_TRUE(item->htmlalternate.contains("&FDateLocal=05JAN24&")) << item->htmlalternate.toStdString();
}

TEST_F(ScanToDoTest, FlightFiltersOfTheClasses)
{
    // Today is 10 January 2024.
    const TDateTime heute = EncodeDate(2024, 1, 10) + EncodeTime(12, 0, 0);
    struct Case {
        const char* name;
        TToDoClass klasse;
        int typ;
        const char* nr;
        TDateTime start;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"booking of a leg", ToDoClassOf<TBuchungToDo>(), DutyType::Flug, "LH400", heute, true},
        {"booking of a 4U leg", ToDoClassOf<TBuchungToDo>(), DutyType::Flug, "4U123", heute, false},
        {"booking of a simulator duty", ToDoClassOf<TBuchungToDo>(), DutyType::Sim, "SIM1", heute, false},
        {"booking beyond the window", ToDoClassOf<TBuchungToDo>(), DutyType::Flug, "LH400", heute + 30, false},
        {"delay 11 days back", ToDoClassOf<TDelayToDo>(), DutyType::Flug, "LH400", heute - 11, false},
        {"delay 10 days back", ToDoClassOf<TDelayToDo>(), DutyType::Flug, "LH400", heute - 10, true},
        {"delay yesterday", ToDoClassOf<TDelayToDo>(), DutyType::Flug, "LH400", heute - 1, true},
        {"delay today, late", ToDoClassOf<TDelayToDo>(), DutyType::Flug, "LH400", heute + EncodeTime(11, 0, 0), true},
        {"delay tomorrow", ToDoClassOf<TDelayToDo>(), DutyType::Flug, "LH400", heute + 1, false},
        {"delay of a 4U leg", ToDoClassOf<TDelayToDo>(), DutyType::Flug, "4U123", heute, false},
        {"delay of a simulator duty", ToDoClassOf<TDelayToDo>(), DutyType::Sim, "SIM1", heute, false},
        {"crew of a leg", ToDoClassOf<TCrewScan>(), DutyType::Flug, "LH400", heute, true},
        {"crew of a simulator duty", ToDoClassOf<TCrewScan>(), DutyType::Sim, "SIM1", heute, false},
        {"crew of a training duty", ToDoClassOf<TCrewScan>(), DutyType::Ausbildung, "SIM1", heute, false},
        {"simulator crew of a simulator duty", ToDoClassOf<TSimCrewToDo>(), DutyType::Sim, "SIM1", heute, true},
        {"simulator crew of a training duty", ToDoClassOf<TSimCrewToDo>(), DutyType::Ausbildung, "SIM1", heute, true},
        {"simulator crew of a leg", ToDoClassOf<TSimCrewToDo>(), DutyType::Flug, "LH400", heute, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = Flight(c.typ, c.nr, "FRA", "MUC", c.start);
        EXPECT_EQ(c.klasse.CheckOk(f.get()), c.ok);
    }
    // Layovers are refused by the crew scan even though the leg is otherwise valid, and a null
    // flight is refused without a crash.
    const auto layover = Flight(DutyType::Flug, "LH400", "FRA", "MUC", heute);
    layover->Layover = true;
    EXPECT_FALSE(ToDoClassOf<TCrewScan>().CheckOk(layover.get()));
    EXPECT_FALSE(ToDoClassOf<TDelayToDo>().CheckOk(nullptr));
}

// Under the LCAG profile no flight gets a booking item, while the crew scan still accepts the same
// leg.
TEST(ScanToDoLCAG, NoBookingAtAllForLCAG)
{
    tarv::test::TempRoot root;
    tarv::test::FixedNow now{EncodeDate(2024, 1, 10)};
    tarv::test::ProfileScope profile{"LCAG"};
    const auto f = Flight(DutyType::Flug, "LH400", "FRA", "JFK", EncodeDate(2024, 1, 10));
    EXPECT_FALSE(ToDoClassOf<TBuchungToDo>().CheckOk(f.get()));
    EXPECT_TRUE(ToDoClassOf<TCrewScan>().CheckOk(f.get()));
}

// The runs read into a logbook: a temporary personal database.
class ScanToDoRunTest : public tarv::test::MergeDbFixture {
protected:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        ASSERT_TRUE(InitDirectories());
    }

    tarv::test::ScopedValue<QString> base{PortalBaseUrl, Base};
    tarv::test::ScopedValue<QString> suffix{PortalSuffix, QString()};
    tarv::test::TFakeWeb web;
};

TEST_F(ScanToDoRunTest, AFirstPageThatDoesNotLoadEndsTheItemWithoutTheAlternate)
{
    const auto lh400 = LH400();
    const auto item = ItemFor<TCrewScan>(*lh400);
    // Only the alternate has a page, so the first address fails to load.
    web.SetPage(item->htmlalternate, QByteArray("<html><body>Crew</body></html>"));
    // Execute still returns true, so the outcome is read from Status(). The log shows a single
    // navigate: a page that fails to load does not fall back to the alternate. No file is written.
    EXPECT_TRUE(item->Execute(web));
    EXPECT_EQ(item->Status(), ToDoStatus::Fehler);
    EXPECT_EQ(item->Progress(), 100);
    EXPECT_EQ(web.Log, QStringList{"navigate " + item->htmltext()});
    EXPECT_FALSE(QFile::exists(item->FileName()));
}

TEST_F(ScanToDoRunTest, AFailedAnalysisSendsTheItemToTheAlternate)
{
    const auto lh400 = LH400();
    const auto item = ItemFor<TCrewScan>(*lh400);
    // A page without any crew table: nothing for the logbook.
    web.SetPage(item->htmltext(), QByteArray("<html><body>Keine Daten</body></html>"));
    web.SetPage(item->htmlalternate, QByteArray("<html><body>Auch nichts</body></html>"));
    EXPECT_TRUE(item->Execute(web));
    EXPECT_EQ(item->Status(), ToDoStatus::Fehler);
    // A page that loads but gives nothing to read is saved, then the alternate is loaded and saved
    // to the same file name. Both fail, so the item ends as Fehler.
    EXPECT_EQ(web.Log, (QStringList{"navigate " + item->htmltext(), "save " + item->FileName(),
                                    "navigate " + item->htmlalternate, "save " + item->FileName()}));
}

TEST_F(ScanToDoRunTest, APageItsReaderRefusesFailsTheItemWithTheCauseAndTheRunGoesOn)
{
    // This fixture has no airports of its own, and the booking needs FRA's time zone.
    tarv::test::FakeAirports airports;  // the booking asks for the local departure day
    airports.Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
    airports.Add("JFK", "KJFK", 40.64, 73.78, "America/New_York", false);
    const auto lh400 = LH400();
    const auto item = ItemFor<TBuchungToDo>(*lh400);
    // The portal's answer is a text, but no booking printout.
    TWebElement body;
    body.TagName = QStringLiteral("BODY");
    body.InnerText = QStringLiteral("Ihre Sitzung ist abgelaufen.");
    // The third argument is the element list the fake browser returns for the page. Its BODY text
    // is what the reader sees.
    web.SetPage(item->htmltext(), QByteArray("<html><body>Ihre Sitzung ist abgelaufen.</body></html>"), {body});
    web.SetPage(item->htmlalternate, QByteArray("<html><body>Ihre Sitzung ist abgelaufen.</body></html>"), {body});
    EXPECT_TRUE(item->Execute(web));
    EXPECT_EQ(item->Status(), ToDoStatus::Fehler);
    // The cause names the saved file and the header lines it looked for. The next assertion shows
    // the alternate was still tried, giving two navigations.
    EXPECT_EQ(item->Ursache(), QStringLiteral("Die Datei \"Buchung240105_LH400_FRA.txt\" enthält keinen "
                                              "Buchungsdruck (Kopfzeile \"BO\" oder \"BOP\"); es wurde nichts "
                                              "eingelesen."));
    // The alternate was tried.
    EXPECT_EQ(web.Log.filter(QStringLiteral("navigate")).size(), 2);
}

TEST_F(ScanToDoRunTest, TextPageWithoutBodyFailsAndASavedLandingReportEndsOk)
{
    const auto lh400 = LH400();
    const auto item = ItemFor<TLLEGToDo>(*lh400);
    // Only the text is saved: a page without BODY or PRE gives nothing.
    web.SetPage(item->htmltext(), QByteArray("<html></html>"));
    TWebElement body;
    body.TagName = QStringLiteral("BODY");
    body.InnerText = QStringLiteral("OUT 0805\nIN 1631");
    web.SetPage(item->htmlalternate, QByteArray("<html><body>OUT 0805<br>IN 1631</body></html>"), {body});
    item->Execute(web);
    // A report that fits no flight of the logbook changes nothing and is no failure.
    EXPECT_EQ(item->Status(), ToDoStatus::Ok);
    QFile f(item->FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("OUT 0805\nIN 1631\r\n"));
    f.close();

    // A page that holds no report ("NO DATA") fails the item with that cause.
    const auto leer = ItemFor<TLLEGToDo>(*lh400);
    body.InnerText = QStringLiteral("NO DATA");
    web.SetPage(leer->htmltext(), QByteArray("<html><body>NO DATA</body></html>"), {body});
    web.SetPage(leer->htmlalternate, QByteArray("<html><body>NO DATA</body></html>"), {body});
    // A fresh item with the same identity. Both of its pages say "NO DATA".
    leer->Execute(web);
    EXPECT_EQ(leer->Status(), ToDoStatus::Fehler);
    EXPECT_TRUE(leer->Ursache().contains(QStringLiteral("keinen Landebericht"))) << leer->Ursache().toStdString();
}

TEST_F(ScanToDoRunTest, AirportBriefingsAreOkOnlyWhenEveryAirportWasStored)
{
    TLOALoadAll empty;
    // With no airports set, there is nothing to store, and the item fails.
    empty.Execute(web);
    EXPECT_EQ(empty.Status(), ToDoStatus::Fehler);

    // A code that is not three letters or digits is never put into an address
    // or a file name; a failed download fails the item.
    TLOALoadAll item;
    // "../x" is dropped before any address or file is built. The failed JFK download then fails
    // the whole item, even though FRA may have been stored.
    item.SetLOAs({QStringLiteral("FRA"), QStringLiteral("../x"), QStringLiteral("JFK")});
    web.SetDownloadFailure(Base + "/cportal-library/limasdoc/lhomc/loaJFK.htm");
    item.Execute(web);
    EXPECT_EQ(item.Status(), ToDoStatus::Fehler);
    EXPECT_EQ(item.Progress(), 100);
    for (const QString& line : web.Log)
        EXPECT_FALSE(line.contains("..")) << line.toStdString();
}

}  // namespace

namespace {

TEST_F(ScanToDoRunTest, TheDutyPlanReportsEachFlightRotationOfItsMonth)
{
    using tarv::test::PlannedEntry;
    // Saves planned legs into the fixture's personal database. The duty plan reads its rotations
    // from there, not from the page.
    const auto save = [&](const char* nr, const char* von, const char* nach, TDateTime start) {
        auto f = PlannedEntry(DutyType::Flug, QString::fromUtf8(nr), QString::fromUtf8(von), QString::fromUtf8(nach),
                              start, start + 8 * OneHour);
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    };
    // Two rotations in May 2024 (today is 15 May), one in June.
    save("LH400", "FRA", "JFK", EncodeDateTime(2024, 5, 5, 10, 0));
    save("LH401", "JFK", "FRA", EncodeDateTime(2024, 5, 6, 20, 0));
    save("LH100", "FRA", "MUC", EncodeDateTime(2024, 5, 20, 6, 0));
    // The June leg lies outside the plan's month and must not be reported.
    save("LH102", "FRA", "MUC", EncodeDateTime(2024, 6, 20, 6, 0));

    TDutyPlanToDo item;
    QStringList gemeldet;
    item.SetOnNotify([&](TToDoItem* i, TToDoNotification n) {
        if (n == TToDoNotification::cnAddUmlauf) {
            // ASSERT inside the lambda returns only from the lambda, so the test goes on and the
            // list comparison below reports the gap.
            ASSERT_NE(i->Umlauf(), nullptr);
            gemeldet << DateToStr(i->Umlauf()->Datum()->UTCStart());
        }
    });
    // The page holds no plan, yet the item ends Ok and saves the file. The rotations come from the
    // database alone.
    web.SetPage(item.htmltext(), QByteArray("<html><body><p>Kein Plan</p></body></html>"));
    item.Execute(web);
    EXPECT_EQ(item.Status(), ToDoStatus::Ok);
    EXPECT_EQ(item.FileName(), BdflDir + "dutyplan2405.html");
    EXPECT_TRUE(QFile::exists(item.FileName()));
    // LH400 and LH401 give one rotation dated 5 May, and LH100 a second on 20 May. No rotation
    // stays attached to the item afterwards.
    EXPECT_EQ(gemeldet, (QStringList{"05.05.2024", "20.05.2024"}));
    EXPECT_EQ(item.Umlauf(), nullptr);
}

}  // namespace

}  // namespace scantodotest
