// The window "Erde" on a small logbook: the routes and their airports, the
// check boxes, a click near a flown and near an unflown airport, a search that
// ends after the window closed, and one frame of the globe drawn.

#include "CommonDb.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "Earthform.h"
#include "FakeServices.h"
#include "GlobusGeometrie.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "WorkerConnections.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

using namespace tarv::db;
using namespace tarv::globus;

namespace {

const TDateTime Jetzt = EncodeDateTime(2024, 7, 1, 12, 0, 0, 0);

class EarthformTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::Global);
        airports.Add("FRA", "EDDF", 50.03, -8.57, "Europe/Berlin", true);
        com = tarv::test::OpenSeededCommonDb(root, root.Path() + QStringLiteral("/Data"), [](QSqlDatabase& db) {
            const struct {
                const char *code, *name, *stadt, *country, *tz;
                double lat, lon;
            } rows[] = {
                {"FRA", "Frankfurt", "Frankfurt", "DE", "Europe/Berlin", 50.03, -8.57},
                {"MUC", "Muenchen", "Muenchen", "DE", "Europe/Berlin", 48.35, -11.78},
                {"JFK", "Kennedy", "New York", "US", "America/New_York", 40.64, 73.78},
                {"HHN", "Hahn", "Hahn", "DE", "Europe/Berlin", 49.95, -7.26},
            };
            for (const auto& r : rows)
                InsertRow(db, QStringLiteral("airports"),
                          {{"AIRPKurz", r.code},
                           {"Name", r.name},
                           {"Stadt", r.stadt},
                           {"country", r.country},
                           {"TZ", r.tz},
                           {"Lat", r.lat},
                           {"Lon", r.lon},
                           {"Status", 0}});
            InsertRow(db, QStringLiteral("tz"),
                      {{"tz", "Europe/Berlin"},
                       {"start", DateTimeValue(EncodeDateTime(2024, 3, 31, 1, 0, 0, 0))},
                       {"ende", DateTimeValue(EncodeDateTime(2024, 10, 27, 1, 0, 0, 0))},
                       {"diff", 2}});
            InsertRow(db, QStringLiteral("tz"),
                      {{"tz", "America/New_York"},
                       {"start", DateTimeValue(EncodeDateTime(2024, 3, 10, 7, 0, 0, 0))},
                       {"ende", DateTimeValue(EncodeDateTime(2024, 11, 3, 6, 0, 0, 0))},
                       {"diff", -4}});
        });
        Datacom = com.get();
        Legs("FRA", "MUC", 1);
        Legs("MUC", "FRA", 13);
        Legs("FRA", "JFK", 2);
    }
    void TearDown() override
    {
        StopWorkers(com->DatabaseFile());
        Datacom = nullptr;
        com.reset();
        ClosePersonalDb();
    }
    void Legs(const char* von, const char* nach, int anzahl)
    {
        for (int i = 0; i < anzahl; ++i)
            InsertRow(priv->Connection(), QStringLiteral("flugdat"),
                      {{"Tag", DateValue(EncodeDate(2024, 1, 1) + n++)},
                       {"Leg", 1},
                       {"Typ", 1},
                       {"Von", QString::fromLatin1(von)},
                       {"Nach", QString::fromLatin1(nach)},
                       {"DH", 0}});
    }

    tarv::test::FixedNow now{Jetzt};
    tarv::test::ScriptedDialogs dialogs;
    tarv::test::FakeAirports airports;
    std::unique_ptr<TDatacom> com;
    int n = 0;
};

TEST_F(EarthformTest, RoutesAndTheirAirportsFollowTheCheckBoxes)
{
    TEarthform form;
    EXPECT_EQ(form.FluegeList().keys(), (QStringList{"FRA", "JFK", "MUC"}));
    EXPECT_DOUBLE_EQ(form.FRAUTCDiff(), 2);
    EXPECT_DOUBLE_EQ(form.FluegeList().value("JFK").Daten.UTCDiff, -4);
    if (!form.View())
        GTEST_SKIP() << "no OpenGL context on this display: the routes are not drawn";
    EXPECT_EQ(form.View()->Routen(), 3);  // FRA-MUC and MUC-FRA are two arcs
    auto* kurz = form.findChild<QCheckBox*>(QStringLiteral("CheckKurz"));
    auto* lang = form.findChild<QCheckBox*>(QStringLiteral("CheckLang"));
    ASSERT_TRUE(kurz && lang);
    kurz->click();
    EXPECT_EQ(form.View()->Routen(), 1);
    EXPECT_EQ(form.FluegeList().size(), 3);  // airports stay pickable
    lang->click();
    EXPECT_EQ(form.View()->Routen(), 0);
    kurz->click();
    EXPECT_EQ(form.View()->Routen(), 2);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(EarthformTest, ClickNearAFlownAirportNamesItWithItsOffsetToFrankfurt)
{
    TEarthform form;
    form.Pick(LatLonToVector(50.5, -8.8, 0), QPoint(100, 100));
    EXPECT_EQ(form.LaufendeSuchen(), 0);
    EXPECT_TRUE(
        form.Koordinaten().startsWith(QStringLiteral("lat=50,030 lon=-8,570 nearest Airport FRA Frankfurt 0 Std.")))
        << form.Koordinaten().toStdString();
    form.Pick(LatLonToVector(40.9, 73.5, 0), QPoint(100, 100));
    EXPECT_TRUE(form.Koordinaten().contains(QStringLiteral("JFK Kennedy -6 Std.\r\nNew York, US")))
        << form.Koordinaten().toStdString();
    if (form.View()) {
        EXPECT_TRUE(form.View()->PickPunktSichtbar());
        EXPECT_EQ(form.AirportLabel(), QStringLiteral("JFK Kennedy -6 Std.\nNew York, US"));
    }
}

TEST_F(EarthformTest, ClickNearAnUnflownAirportSearchesInTheBackground)
{
    TEarthform form;
    QSignalSpy gefunden(&form, &TEarthform::AirportGefunden);
    form.Pick(LatLonToVector(49.6, -6.8, 0), QPoint(100, 100));
    EXPECT_EQ(form.LaufendeSuchen(), 1);
    ASSERT_TRUE(gefunden.wait(10000));
    EXPECT_TRUE(form.Koordinaten().contains(QStringLiteral("nearest Airport HHN Hahn 0 Std.\r\nHahn, DE")))
        << form.Koordinaten().toStdString();
    EXPECT_TRUE(form.Koordinaten().startsWith(QStringLiteral("lat=49,600 lon=-6,800")));
    // Far from every airport: nothing is reported, the line stays.
    form.Pick(LatLonToVector(10, 10, 0), QPoint(100, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.LaufendeSuchen() == 0; }, 10000));
    QApplication::processEvents();
    EXPECT_EQ(gefunden.size(), 1);
    EXPECT_TRUE(form.Koordinaten().contains(QStringLiteral("HHN")));
}

TEST_F(EarthformTest, SearchEndingAfterTheWindowClosedIsDropped)
{
    auto form = std::make_unique<TEarthform>();
    form->Pick(LatLonToVector(49.6, -6.8, 0), QPoint(100, 100));
    ASSERT_EQ(form->LaufendeSuchen(), 1);
    form.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return RunningWorkers(com->DatabaseFile()) == 0; }, 10000));
    // The result and the thread's own deletion arrive now, with no window to take them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// One frame of the globe under the screen at hand (Mesa's software renderer on
// a virtual screen): black sky, the lit earth at the centre.
TEST_F(EarthformTest, DrawsTheLitEarthInABlackSky)
{
    if (!OpenGLVerfuegbar())
        GTEST_SKIP() << "no OpenGL context can be made on this display";
    TEarthform form;
    form.resize(800, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_NE(form.View(), nullptr);
    const QImage bild = form.View()->grabFramebuffer();
    ASSERT_FALSE(bild.isNull());
    const QColor mitte = bild.pixelColor(bild.width() / 2, bild.height() / 2);
    SCOPED_TRACE(mitte.name().toStdString());
    // Sea or land lit by day: not black, not grey; the corners are sky.
    EXPECT_GT(mitte.red() + mitte.green() + mitte.blue(), 90);
    EXPECT_GT(
        std::max({mitte.red(), mitte.green(), mitte.blue()}) - std::min({mitte.red(), mitte.green(), mitte.blue()}),
        12);
    int hell = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            hell += qGray(bild.pixel(x, y)) > 100 ? 1 : 0;
    EXPECT_LT(hell, 20);
}

}  // namespace
