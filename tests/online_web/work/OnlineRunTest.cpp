// The work items of the online import in the real browser against the fake crew site, run
// the way the online window runs them: log-in, duty plan and data sheet, then the items of
// each rotation the duty plan reports. Afterwards the files lie in their folders and the
// logbook holds the month with its crews, bookings and landing reports.

#include "CommonRebuild.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "FakeCrewSite.h"
#include "FakeServices.h"
#include "OnlineRunFixture.h"
#include "Seams.h"

namespace tarv::test {
namespace {

using namespace CrewApi;

TEST_F(OnlineRunFixture, GatewayRunLeavesTheFilesAndFillsTheMonth)
{
    Settings::Online::Via = ViaEBase2Go;
    PortalReset();
    Prompt.Answers = {SitePassword};

    TAnmeldeneBase2Go login;
    ASSERT_TRUE(login.Execute(*Web));

    // The duty plan reports the rotation; its flights get their portal items.
    std::vector<std::unique_ptr<TToDoItem>> items;
    TDutyPlanToDo plan;
    plan.SetOnNotify([&](TToDoItem* i, TToDoNotification n) {
        if (n != TToDoNotification::cnAddUmlauf)
            return;
        for (TFlugbuchitem* flug : *i->Umlauf()->FlugList()) {
            AddIf<TCrewScan>(items, flug);
            AddIf<TBuchungToDo>(items, flug);
            AddIf<TDelayToDo>(items, flug);
        }
    });
    plan.Execute(*Web);
    EXPECT_EQ(plan.Status(), ToDoStatus::Ok);
    TDatenblattToDo blatt;
    blatt.Execute(*Web);
    EXPECT_EQ(blatt.Status(), ToDoStatus::Ok);
    const std::unique_ptr<TFlugList> fehlend = TEinsatzplan::FlightWithMissingLLEGs();
    for (TFlugbuchitem* flug : *fehlend)
        items.push_back(For<TLLEGToDo>(flug));

    ASSERT_EQ(items.size(), 8u);
    for (const auto& item : items) {
        item->Execute(*Web);
        EXPECT_EQ(item->Status(), ToDoStatus::Ok) << item->FileName().toStdString();
    }

    const QStringList dateien = {
        BdflDir + "dutyplan2405.html",
        BdflDir + "BCDM2405.html",
        CrewDir + "Crew240520_LH400_FRA.htm",
        CrewDir + "Crew240521_LH401_JFK.htm",
        BuchungDir + "Buchung240520_LH400_FRA.txt",
        BuchungDir + "Buchung240521_LH401_JFK.txt",
        DelayDir + "Delay240520_LH400_FRA.htm",
        DelayDir + "Delay240521_LH401_JFK.htm",
        LLEGDir + "LLEG240520_LH400_FRA.txt.txt",
        LLEGDir + "LLEG240521_LH401_JFK.txt.txt",
    };
    for (const QString& datei : dateien)
        EXPECT_TRUE(QFile::exists(datei)) << datei.toStdString();
    // Every document was asked for in the gateway's form of the address.
    for (const QString& r : Site.Log()) {
        if (r.contains(QLatin1String("/imask/"))) {
            EXPECT_TRUE(r.endsWith(QLatin1String(",DanaInfo=crew.example,Port=4443,SSL+"))) << r.toStdString();
        }
    }

    EXPECT_EQ(Month(),
              "LH400|FRA|JFK|10:06:00|18:32:00|gebucht|,123456,345678"
              "\n"
              "LH401|JFK|FRA|22:04:00|05:42:00|gebucht|,123456,345678");
    EXPECT_EQ(Settings::User::PKNr, QStringLiteral("0123456"));
}

TEST_F(OnlineRunFixture, ApiRunLeavesTheFilesAndFillsTheMonth)
{
    Settings::Online::Via = ViaOpenAPI;
    PortalReset();
    Prompt.Answers = {SitePassword};

    TOAuth2AuthenticatorLH auth(Site.Konfig());
    TCrewApiRequest request([&auth] { return auth.BearerHeader(); });
    TAnmeldenOpenAPI login(&auth);
    login.SetWartezeit(15000);
    ASSERT_TRUE(login.Execute(*Web)) << login.Fehler().toStdString();

    std::vector<std::unique_ptr<TToDoItem>> items;
    TOADutyplanToDo plan(tarv::Today());
    plan.SetRequest(&request);
    plan.SetOnNotify([&](TToDoItem* i, TToDoNotification n) {
        if (n != TToDoNotification::cnAddUmlauf)
            return;
        for (TFlugbuchitem* flug : *i->Umlauf()->FlugList())
            AddIf<CrewApi::TAPICrewlist>(items, flug);
    });
    plan.Execute(*Web);
    EXPECT_EQ(plan.Status(), ToDoStatus::Ok);
    const std::unique_ptr<TFlugList> fehlend = TEinsatzplan::FlightWithMissingLLEGs();
    for (TFlugbuchitem* flug : *fehlend)
        items.push_back(For<CrewApi::TAPILLEG>(flug));

    ASSERT_EQ(items.size(), 4u);
    for (const auto& item : items) {
        static_cast<TOpenAPIToDo*>(item.get())->SetRequest(&request);
        item->Execute(*Web);
        EXPECT_EQ(item->Status(), ToDoStatus::Ok) << item->FileName().toStdString();
    }

    for (const QString& datei :
         {BdflDir + "dutyplan2405.json", CrewDir + "Crew240520_LH400_FRA.json", CrewDir + "Crew240521_LH401_JFK.json",
          LLEGDir + "LLEG240520_LH400_FRA.json", LLEGDir + "LLEG240521_LH401_JFK.json"})
        EXPECT_TRUE(QFile::exists(datei)) << datei.toStdString();
    EXPECT_EQ(Month(),
              "LH400|FRA|JFK|10:05:00|18:31:00|-|,123456,345678"
              "\n"
              "LH401|JFK|FRA|22:03:00|05:41:00|-|,123456,345678");
}

}  // namespace
}  // namespace tarv::test
