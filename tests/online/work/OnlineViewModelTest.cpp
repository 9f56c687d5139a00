// The online window's logic on the scripted browser and a fake crew API: what the boxes
// add and remove, the run with the items added while it goes on, a removed or failing
// item, a stop in a wait, the footer and the reset after a run.

#include "CommonExceptions.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "DownloadToDo.h"
#include "DutyType.h"
#include "FakePortal.h"
#include "FakeWeb.h"
#include "Importer.h"
#include "LogbookEntries.h"
#include "MergeDbFixture.h"
#include "MessagesBase.h"
#include "OnlineViewModel.h"
#include "PortalUrls.h"
#include "ScanToDo.h"
#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <QHostAddress>
#include <QTcpServer>

namespace onlineviewmodeltest {

using namespace CrewApi;

namespace {

// Path prefix of the crew API endpoints that the fake portal routes.
const QByteArray Api = "/v1/flight_operations/crew_services/";

// An item that runs a script and ends ok unless the script failed it.
class TScriptItem : public TToDoItem {
public:
    // The UID seen in the tests is type and name joined by a bar, e.g. "20|B".
    TScriptItem(int aTyp, const QString& aName, std::function<void(TScriptItem&)> aRun = {}) : FRun(std::move(aRun))
    {
        FTyp = aTyp;
        FTitel = aName;
    }
    // Always returns true with progress 100. The script may fail the item or throw; a throw leaves
    // Runs already counted.
    bool Execute(IWebInterface&) override
    {
        ++Runs;
        if (FRun)
            FRun(*this);
        if (Status() != ToDoStatus::Fehler)
            SetStatus(ToDoStatus::Ok);
        SetProgress(100);
        return true;
    }
    // How often Execute was called; the tests use it to prove an item ran once or not at all.
    int Runs = 0;

private:
    // Optional script; an empty function makes the item a plain success.
    std::function<void(TScriptItem&)> FRun;
};

// A merge-database fixture plus a fake crew API portal and a scripted browser. Settings are
// overridden through ScopedValue for the test's lifetime, with the OpenAPI mode as the default.
class OnlineViewModelTest : public tarv::test::MergeDbFixture {
protected:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        ASSERT_TRUE(InitDirectories());
        // FRA and MUC must be known airports for the flights the tests save or import.
        airports.Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
        airports.Add("MUC", "EDDM", 48.3538, -11.7861, "Europe/Berlin", true);
        // Counts deletions reported through the notify callback, so the unticking test can see the
        // removal take effect immediately.
        vm.SetOnNotify([this](TToDoItem*, TToDoAction a) {
            if (a == TToDoAction::cmDeleteToDo)
                ++deleted;
        });
    }

    // UIDs in list order.
    QStringList UIDs() const
    {
        QStringList r;
        for (const TToDoItem* i : vm.ToDoListe())
            r << i->UID();
        return r;
    }
    // The view model takes ownership; the raw pointer lets the test read Runs afterwards.
    TScriptItem* Script(int aTyp, const QString& aName, std::function<void(TScriptItem&)> aRun = {})
    {
        auto item = std::make_unique<TScriptItem>(aTyp, aName, std::move(aRun));
        TScriptItem* raw = item.get();
        vm.AddToDo(std::move(item));
        return raw;
    }
    // Saves a planned one-hour flight starting at start, with an optional crew link, through the
    // private database; the save must succeed.
    void Save(const char* nr, const char* von, const char* nach, TDateTime start, const char* crewlink = nullptr)
    {
        auto f = tarv::test::PlannedEntry(DutyType::Flug, QString::fromUtf8(nr), QString::fromUtf8(von),
                                          QString::fromUtf8(nach), start, start + OneHour);
        if (crewlink)
            f->SetCrewlink(QString::fromUtf8(crewlink));
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    }

    tarv::test::FakeAirports airports;
    tarv::test::TFakePortal portal;
    tarv::test::ScopedValue<QString> apiUrl{Settings::CrewAPI::ApiUrl, portal.BaseUrl()};
    tarv::test::ScopedValue<QString> base{PortalBaseUrl, QStringLiteral("https://127.0.0.1:4443")};
    tarv::test::ScopedValue<QString> suffix{PortalSuffix, QString()};
    tarv::test::ScopedValue<int> via{Settings::Online::Via, ViaOpenAPI};
    tarv::test::ScopedValue<QString> gateway{Settings::Online::GatewayUrl, QStringLiteral("https://127.0.0.1:4443")};
    tarv::test::ScopedValue<QString> host{Settings::Online::PortalHost, QStringLiteral("crew.example")};
    // Every request carries this fixed bearer token.
    TCrewApiRequest request{[] { return QByteArray("Bearer abc"); }};
    tarv::test::TFakeWeb web;
    TOnlineViewModel vm{web, &request, nullptr};
    int deleted = 0;
};

// Four round trips of May 2024, each a rotation of its own.
QByteArray VierUmlaeufe()
{
    // Builds a May 2024 roster. Days 2, 5, 8 and 11 each hold LH100 FRA-MUC 06:00-07:00Z and LH101
    // MUC-FRA 08:00-09:00Z, each with a crewList link "/crew/<flight>/<date>".
    QByteArray tage;
    for (int tag : {2, 5, 8, 11}) {
        // rightJustified pads the day to two digits: 2 becomes "02", while 11 stays "11".
        const QByteArray d = "2024-05-" + QByteArray::number(tag).rightJustified(2, '0');
        if (!tage.isEmpty())
            tage += ",";
        tage += R"({"day": ")" + d + R"(", "events": [
          {"eventCategory": "flight", "eventDetails": "LH100", "startLocation": "FRA", "endLocation": "MUC",
           "startTime": ")" +
                d + R"(T06:00:00Z", "endTime": ")" + d + R"(T07:00:00Z",
           "_links": {"crewList": {"href": "/crew/LH100/)" +
                d + R"("}}},
          {"eventCategory": "flight", "eventDetails": "LH101", "startLocation": "MUC", "endLocation": "FRA",
           "startTime": ")" +
                d + R"(T08:00:00Z", "endTime": ")" + d + R"(T09:00:00Z",
           "_links": {"crewList": {"href": "/crew/LH101/)" +
                d + R"("}}}]})";
    }
    return R"({"fromDate": "2024-05-01", "toDate": "2024-05-31", "rosterDays": [)" + tage + "]}";
}

TEST_F(OnlineViewModelTest, ApiMonthAddsTheRotationsItemsWhichRunOnceAfterTheMonth)
{
    const QByteArray plan = VierUmlaeufe();
    // Every request for the duty events returns the same four-day roster.
    portal.RoutePath(Api + "COMMON_DUTY_EVENTS", [&](const tarv::test::TPortalRequest&) {
        return tarv::test::TPortalResponse{200, "application/json", plan, {}};
    });
    const auto json = [](const tarv::test::TPortalRequest&) {
        return tarv::test::TPortalResponse{200, "application/json", "{}", {}};
    };
    portal.RoutePath(Api + "COMMON_LANDING_REPORT", json);
    for (int tag : {2, 5, 8, 11})
        for (const char* flug : {"LH100", "LH101"}) {
            const QByteArray d = "2024-05-" + QByteArray::number(tag).rightJustified(2, '0');
            const QByteArray crew = R"({"flightDesignator": ")" + QByteArray(flug) + R"(", "flightDate": ")" + d +
                                    R"(", "departureAirport": "FRA", "crewMembers": []})";
            // Each of the 4 days × 2 flights gets its own crew-list route answering with that
            // flight and date.
            portal.Route(Api + "crew/" + flug + "/" + d, [crew](const tarv::test::TPortalRequest&) {
                return tarv::test::TPortalResponse{200, "application/json", crew, {}};
            });
        }

    // Any day in May selects the month from fromDate to toDate.
    vm.AddDutyplan(EncodeDate(2024, 5, 20));
    EXPECT_TRUE(vm.ExecuteToDoListe());

    // The month first, then eight crew lists and eight landing reports, each once.
    ASSERT_EQ(portal.RequestLog.size(), 17);
    EXPECT_TRUE(portal.RequestLog[0].contains("COMMON_DUTY_EVENTS"));
    EXPECT_EQ(portal.RequestLog.filter("/crew/").size(), 8);
    EXPECT_EQ(portal.RequestLog.filter("COMMON_LANDING_REPORT").size(), 8);
    // removeDuplicates returns how many entries it dropped; 0 means no request was repeated.
    EXPECT_EQ(portal.RequestLog.removeDuplicates(), 0);
    // One item per request, all of them added to the same list and finished in one run.
    EXPECT_EQ(vm.ToDoListe().Count(), 17);
    for (const TToDoItem* i : vm.ToDoListe())
        EXPECT_EQ(i->Status(), ToDoStatus::Ok) << i->UID().toStdString();
    EXPECT_EQ(vm.FooterText(), QStringLiteral("erledigt: 17/17"));
}

TEST_F(OnlineViewModelTest, LayoverDocumentsRunOnceAndTheListItemNotAgain)
{
    const QString lay = QStringLiteral("https://127.0.0.1:4443/LayoverApp/api/");
    // Two destinations on the layover server that the browser serves.
    web.SetDownload(lay + "destination/getDestinations", R"({"response":[{"code":"FRA","_id":"f1"},
                                                                          {"code":"JFK","_id":"j1"}]})");
    web.SetDownload(lay + "document/getDocuments?destinationId=f1", "{}");
    web.SetDownload(lay + "document/getDocuments?destinationId=j1", "{}");
    vm.AddToDo(std::make_unique<TAPILayoverCheck>());
    EXPECT_TRUE(vm.ExecuteToDoListe());
    // The list is fetched once, first, and each document after it, in list order.
    EXPECT_EQ(web.Log, (QStringList{"download " + lay + "destination/getDestinations",
                                    "download " + lay + "document/getDocuments?destinationId=f1",
                                    "download " + lay + "document/getDocuments?destinationId=j1"}));
    // One list item plus two document items gives 3/3.
    EXPECT_EQ(vm.FooterText(), QStringLiteral("erledigt: 3/3"));
}

TEST_F(OnlineViewModelTest, UntickingTheRunningItemTakesItOutAtOnceAndTheRunGoesOn)
{
    TScriptItem* zweites = nullptr;
    // The item removes itself while it runs.
    Script(10, QStringLiteral("A"), [&](TScriptItem& self) {
        // The user unticks the box of the item that runs.
        EXPECT_TRUE(vm.RemoveToDo(self));
        // The removal is visible at once: only B is left and the delete notification has already
        // fired.
        EXPECT_EQ(vm.ToDoListe().Count(), 1);
        EXPECT_EQ(deleted, 1);
        self.SetProgress(50);  // still usable until its Execute returns
    });
    zweites = Script(20, QStringLiteral("B"));
    EXPECT_TRUE(vm.ExecuteToDoListe());
    // The run continues past the removed item, and B runs exactly once.
    EXPECT_EQ(zweites->Runs, 1);
    EXPECT_EQ(UIDs(), QStringList{"20|B"});
}

TEST_F(OnlineViewModelTest, AnItemThatRaisesEndsTheRunNamingItself)
{
    // The first item throws an import error from inside Execute.
    Script(10, QStringLiteral("Kaputt"), [](TScriptItem&) { throw EImportError(QStringLiteral("Datei unlesbar")); });
    TScriptItem* danach = Script(20, QStringLiteral("Danach"));
    try {
        vm.ExecuteToDoListe();
        FAIL() << "no error";
    } catch (const ETarvException& e) {
        // The propagated message quotes the item's name and keeps the original error text.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"Kaputt\""))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Datei unlesbar"))) << e.Message().toStdString();
    }
    // The run stops at the throwing item, so the later one never runs.
    EXPECT_EQ(danach->Runs, 0);
    // The view model is no longer marked running after the exception.
    EXPECT_FALSE(vm.Running());
}

TEST_F(OnlineViewModelTest, StopEndsAWaitingRequestAndTheRun)
{
    // A listener that accepts the connection but never answers, so the request waits until its
    // timeout.
    QTcpServer stumm;
    ASSERT_TRUE(stumm.listen(QHostAddress::LocalHost));
    tarv::test::ScopedValue<QString> url{Settings::CrewAPI::ApiUrl,
                                         QStringLiteral("http://127.0.0.1:%1").arg(stumm.serverPort())};
    // The 30-second timeout is long enough that only Stop can end the wait within the test.
    request.SetTimeoutMs(30000);
    vm.AddDutyplan(EncodeDate(2024, 5, 20));
    TScriptItem* danach = Script(500, QStringLiteral("Danach"));
    // Stopped while the request waits for its answer.
    QObject::connect(&stumm, &QTcpServer::newConnection, [&] { vm.Stop(); });
    // A stopped run returns false; the waiting item ends as Fehler and the later item never runs.
    EXPECT_FALSE(vm.ExecuteToDoListe());
    EXPECT_EQ(vm.ToDoListe()[0]->Status(), ToDoStatus::Fehler);
    EXPECT_EQ(danach->Runs, 0);
}

TEST_F(OnlineViewModelTest, FooterCountsDoneAndFailedItems)
{
    // Five items; the odd ones (1 and 3) fail, so the failure count is 2.
    for (int i = 0; i < 5; ++i)
        Script(10 + i, QString::number(i), [i](TScriptItem& self) {
            if (i % 2)
                self.SetStatus(ToDoStatus::Fehler);
        });
    // Before the run none are done: "0/5".
    EXPECT_EQ(vm.FooterText(), QStringLiteral("erledigt: 0/5"));
    vm.ExecuteToDoListe();
    // Done counts finished items, failed ones included; failures are added after a "<br>".
    EXPECT_EQ(vm.FooterText(), QStringLiteral("erledigt: 5/5<br>Fehler: 2"));
}

TEST_F(OnlineViewModelTest, ARunWithAFailedItemEndsWithErrorsNamingIt)
{
    // A page the reader refused, as a scan item leaves it, and one that went well.
    Script(10, QStringLiteral("Datenblatt"), [](TScriptItem& self) {
        // The info text is appended to the title in the failure list, giving "Datenblatt CRA".
        self.SetInfo(QStringLiteral("CRA"));
        self.SetStatus(ToDoStatus::Fehler);
    });
    Script(20, QStringLiteral("Crew"));
    ASSERT_TRUE(vm.Anmelden());
    EXPECT_EQ(vm.Fehlgeschlagen(), QStringList({"Datenblatt CRA"}));
    // Abschluss(true) lists the failures after the heading; Abschluss(false) means the run was cut
    // short.
    EXPECT_EQ(vm.Abschluss(true), QStringLiteral("Übertragung mit Fehlern beendet:\nDatenblatt CRA"));
    EXPECT_EQ(vm.Abschluss(false), QStringLiteral("Abbruch"));

    // Without a failure the run is complete.
    vm.RemoveToDo(*vm.ToDoListe()[0]);
    ASSERT_TRUE(vm.Anmelden());
    EXPECT_EQ(vm.Abschluss(true), QStringLiteral("Übertragung abgeschlossen"));
}

TEST_F(OnlineViewModelTest, WithoutTheServersAddressNothingStarts)
{
    // Each case blanks one required setting for its mode and expects the message naming its
    // section and key.
    const struct {
        int via;
        QString* setting;
        const char* meldung;
    } faelle[] = {
        {ViaCRA, &Settings::Online::CraUrl, "[Online] CraUrl"},
        {ViaEBase2Go, &Settings::Online::GatewayUrl, "[Online] GatewayUrl"},
        {ViaEBase2Go, &Settings::Online::PortalHost, "[Online] PortalHost"},
        {ViaOpenAPI, &Settings::CrewAPI::ApiUrl, "[CrewAPI] ApiUrl"},
    };
    // CraUrl holds a valid address for the whole test, so in each case only that case's own
    // setting is blank.
    tarv::test::ScopedValue<QString> cra{Settings::Online::CraUrl, QStringLiteral("https://127.0.0.1:4443")};
    TScriptItem* item = Script(10, QStringLiteral("Datenblatt"));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.meldung);
        Settings::Online::Via = f.via;
        // Two spaces count as not set.
        tarv::test::ScopedValue<QString> leer{*f.setting, QStringLiteral("  ")};
        try {
            vm.Anmelden();
            ADD_FAILURE() << "the run started";
        } catch (const ETarvException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Es ist keine Server-Adresse eingestellt (%1).\nBitte unter "
                                                  "\"Einstellung\" eintragen; es wurde nichts übertragen.")
                                       .arg(QString::fromLatin1(f.meldung)));
        }
        // Anmelden throws before any item runs, and the view model never enters the running state.
        EXPECT_EQ(item->Runs, 0);
        EXPECT_FALSE(vm.Running());
    }
}

TEST_F(OnlineViewModelTest, ResetLeavesTheLogInItemOfTheMode)
{
    // The login item expected after Reset for each mode; mode 6 leaves the list empty.
    const struct {
        int via;
        QStringList uids;
    } cases[] = {
        {ViaEBase2Go, {"3|AnmeldeneBase2GoAnmeldung"}},
        {ViaCRA, {"4|AnmeldenCRAAnmeldung"}},
        {ViaOpenAPI, {"2|AnmeldenOpenAPIAnmeldung"}},
        {6, {}},
    };
    for (const auto& c : cases) {
        Settings::Online::Via = c.via;
        // A leftover item, which Reset must remove.
        Script(10, QStringLiteral("Alt"));
        vm.Reset();
        EXPECT_EQ(UIDs(), c.uids) << c.via;
        // Reset also sends the browser to a blank page.
        EXPECT_EQ(web.CurrentUrl(), QStringLiteral("about:blank"));
    }
}

TEST_F(OnlineViewModelTest, TickingAndUntickingTheNextRotationLeavesTheListAsItWas)
{
    // Today is 15 May 2024: the next rotation is the round trip of the 20th.
    Save("LH100", "FRA", "MUC", EncodeDateTime(2024, 5, 20, 6, 0), "/crew/LH100");
    Save("LH101", "MUC", "FRA", EncodeDateTime(2024, 5, 20, 8, 0), "/crew/LH101");
    // Rebuild creates the rotations from the saved flights.
    Rebuild(true, EncodeDate(2024, 4, 1));
    for (int mode : {ViaOpenAPI, ViaEBase2Go}) {
        Settings::Online::Via = mode;
        vm.Reset();
        vm.AddDutyplan(EncodeDate(2024, 5, 15));
        const QStringList vorher = UIDs();
        vm.AddNextUmlauf();
        // Ticking adds more than one item for the next rotation.
        EXPECT_GT(UIDs().size(), vorher.size() + 1) << mode;
        vm.DeleteNextUmlauf();
        // Unticking removes exactly what ticking added, in both modes.
        EXPECT_EQ(UIDs(), vorher) << mode;
    }
}

TEST_F(OnlineViewModelTest, AfterARunTheScannerIsResetBeforeItLooksAgain)
{
    QList<int> layover;
    QList<int> checks;
    auto& mm = MessageManager();
    // Records the state of every layover message sent during the test.
    const int idLay = mm.SubscribeToMessage<TLayoverMessage>(std::function<void(QObject*, const TLayoverMessage&)>(
        [&](QObject*, const TLayoverMessage& m) { layover << m.State(); }));
    const int idCheck = mm.SubscribeToMessage<TCheckMessage>(std::function<void(QObject*, const TCheckMessage&)>(
        [&](QObject*, const TCheckMessage& m) { checks << m.Typ(); }));
    Script(10, QStringLiteral("A"));
    vm.ExecuteToDoListe();
    const int reloadsVorher = reloads;
    // Reset, not the run itself, is expected to send the messages checked below.
    vm.Reset();
    // Unsubscribed before the locals the handlers refer to go out of scope.
    mm.Unsubscribe<TLayoverMessage>(idLay);
    mm.Unsubscribe<TCheckMessage>(idCheck);
    // Reset sends ly_Reset before ly_Check, and one check message of type Tailsign.
    EXPECT_EQ(layover, (QList<int>{ly_Reset, ly_Check}));
    EXPECT_EQ(checks, QList<int>{Tailsign});
    // reloads comes from the fixture and grows when the rotations are rebuilt.
    EXPECT_GT(reloads, reloadsVorher);  // the rotations were rebuilt
}

}  // namespace

}  // namespace onlineviewmodeltest
