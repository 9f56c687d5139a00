// The map of the airport page in the embedded browser: the briefing's position
// is asked of the map server (the fake portal on 127.0.0.1).

#include "CommonSchema.h"
#include "CommonSettingsFile.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "FakeServices.h"
#include "LOA.h"
#include "LOAList.h"
#include "LOAirportFrame.h"
#include "WebFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace tarv::test {
namespace {

class LOAMapTest : public WebFixture {};

TEST_F(LOAMapTest, TheMapAsksTheServerForTheAirportsPosition)
{
    QDir().mkpath(Root.File(QStringLiteral("Data")));
    const QString seed = Root.File(QStringLiteral("seed.s3db"));
    {
        QSqlDatabase db = tarv::db::OpenSqlite(QStringLiteral("seed"), seed);
        tarv::db::CreateCommonSchema(db);
        tarv::db::InsertRow(db, QStringLiteral("airports"),
                            {{"AIRPKurz", "FRA"}, {"AIRPLang", "EDDF"}, {"Lat", 50.0333}, {"Lon", -8.5706}});
        TLOA fra;
        fra.Lang = QStringLiteral("EDDF");
        fra.Kurz = QStringLiteral("FRA");
        fra.Speichern(db);
    }
    tarv::db::CloseConnection(QStringLiteral("seed"));
    FakeAirports airports;  // the airport panel beside the class table
    airports.Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
    // The global Datacom points at com, which is destroyed when the test returns, so Datacom is
    // set back to nullptr at the end.
    auto com = std::make_unique<TDatacom>(Root.File(QStringLiteral("Data")), seed);
    Datacom = com.get();
    const QString previousMap = Settings::Online::MapUrl;
    // Map pages are fetched from the fake portal; the old address is put back at the end.
    Settings::Online::MapUrl = Portal.BaseUrl();
    Portal.RoutePath("/maps", [](const TPortalRequest&) {
        TPortalResponse r;
        r.Body = "<html><body>Karte</body></html>";
        return r;
    });

    {
        TLOAirportFrame frame;
        frame.resize(900, 600);
        frame.show();
        frame.FocusIATAAirport(QStringLiteral("FRA"));
        frame.PageControl1->setCurrentWidget(frame.sTabSheet1);
        ASSERT_NE(frame.MapView(), nullptr);
        // Waits up to 15 s for the map's first request; the ASSERT after it keeps first() off an
        // empty log.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Portal.RequestLog.isEmpty(); }, 15000));
        ASSERT_FALSE(Portal.RequestLog.isEmpty());
        EXPECT_EQ(Portal.RequestLog.first(), QStringLiteral("GET /maps?q=50.03,8.57&ll=50.03,8.57&t=h&z=13"));
    }
    // Global state is put back only after the block has closed the frame.
    FreeLOAList();
    Settings::Online::MapUrl = previousMap;
    Datacom = nullptr;
}

}  // namespace
}  // namespace tarv::test
