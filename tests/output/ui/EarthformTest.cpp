// The window "Erde" on a small logbook: the routes and their airports, the
// check boxes, a click near a flown and near an unflown airport, a search that
// ends after the window closed, and one frame of the globe drawn.

#include "CommonDb.h"
#include "CommonSettingsFile.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "Earthform.h"
#include "FakeServices.h"
#include "GlobusGeometrie.h"
#include "ModelProfil.h"
#include "PersonalDb.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "WorkerConnections.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace tarv::db;
using namespace tarv::globus;

namespace {

const TDateTime Jetzt = EncodeDateTime(2024, 7, 1, 12, 0, 0, 0);

// A driver that offers all the globe needs.
TOpenGLStand GuterTreiber()
{
    return TOpenGLStand{false, 4, 5, true, true, true, true};
}

// The mean grey of the pixels within aRadius of aPunkt.
double Helligkeit(const QImage& aBild, QPoint aPunkt, int aRadius)
{
    double summe = 0;
    int n = 0;
    for (int y = aPunkt.y() - aRadius; y <= aPunkt.y() + aRadius; ++y)
        for (int x = aPunkt.x() - aRadius; x <= aPunkt.x() + aRadius; ++x)
            if (aBild.rect().contains(x, y)) {
                summe += qGray(aBild.pixel(x, y));
                ++n;
            }
    return n ? summe / n : 0;
}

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

TEST(GlobusOpenGLTest, TheGlobeNeedsOpenGL3OrES2WithItsFeatures)
{
    const struct {
        const char* name;
        TOpenGLStand stand;
        bool reicht;
    } faelle[] = {
        {"no context", TOpenGLStand{}, false},
        {"desktop 2.0", TOpenGLStand{false, 2, 0, true, true, true, true}, false},
        {"desktop 2.1", TOpenGLStand{false, 2, 1, true, true, true, true}, false},
        {"desktop 3.0", TOpenGLStand{false, 3, 0, true, true, true, true}, true},
        {"desktop 4.5", GuterTreiber(), true},
        {"no framebuffer objects", TOpenGLStand{false, 4, 5, false, true, true, true}, false},
        {"no shaders", TOpenGLStand{false, 4, 5, true, false, true, true}, false},
        {"no textures of any size", TOpenGLStand{false, 4, 5, true, true, false, true}, false},
        {"ES 2.0", TOpenGLStand{true, 2, 0, true, true, true, true}, true},
        {"ES 2.0 without 32-bit indices", TOpenGLStand{true, 2, 0, true, true, true, false}, false},
        {"ES 1.1", TOpenGLStand{true, 1, 1, true, false, true, true}, false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(OpenGLReichtFuerGlobus(f.stand), f.reicht) << f.name;
}

// A driver that makes a context but falls short gets the message, not the globe.
TEST_F(EarthformTest, AnOldDriverGetsTheMessageInsteadOfTheGlobe)
{
    tarv::test::ScopedValue<std::function<TOpenGLStand()>> treiber(
        OpenGLStandQuelle(), [] { return TOpenGLStand{false, 2, 0, true, true, true, true}; });
    EXPECT_FALSE(OpenGLVerfuegbar());
    TEarthform form;
    EXPECT_EQ(form.View(), nullptr);
    auto* text = form.findChild<QLabel*>(QStringLiteral("KeinOpenGL"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QStringLiteral("kein OpenGL")));
    // The flown airports are still named.
    EXPECT_EQ(form.FluegeList().size(), 3);
}

// Under Mesa told to offer only OpenGL 2.0 (the run globe.render_xvfb_gl20):
// the window opens with the message instead of failing inside the drawing.
TEST_F(EarthformTest, UnderAForcedOpenGL20TheWindowShowsTheMessage)
{
    if (qEnvironmentVariable("MESA_GL_VERSION_OVERRIDE") != QStringLiteral("2.0"))
        GTEST_SKIP() << "only with MESA_GL_VERSION_OVERRIDE=2.0";
    const TOpenGLStand stand = OpenGLStandErmitteln();
    EXPECT_EQ(stand.Major, 2);
    EXPECT_FALSE(OpenGLVerfuegbar());
    TEarthform form;
    form.resize(800, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.View(), nullptr);
    EXPECT_NE(form.findChild<QLabel*>(QStringLiteral("KeinOpenGL")), nullptr);
}

// The globe opens with the home base of the current profile in the middle of
// the view, whatever the hour turns towards the sun.
TEST_F(EarthformTest, OpensOverTheHomeBase)
{
    tarv::test::ScopedValue<std::function<TOpenGLStand()>> treiber(OpenGLStandQuelle(), GuterTreiber);
    airports.Add("JFK", "KJFK", 40.64, 73.78, "America/New_York", false);
    airports.Add("NRT", "RJAA", 35.76, -140.39, "Asia/Tokyo", false);
    const struct {
        const char* code;
        double lat, lon;
    } faelle[] = {{"FRA", 50.03, -8.57}, {"JFK", 40.64, 73.78}, {"NRT", 35.76, -140.39}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.code);
        tarv::test::ScopedValue<QString> heim(AktHomebase, QString::fromLatin1(f.code));
        TEarthform form;
        ASSERT_NE(form.View(), nullptr);
        form.View()->resize(800, 600);
        QVector3D mitte;
        ASSERT_TRUE(form.View()->Treffer(QPoint(400, 300), mitte));
        double lat = 0;
        double lon = 0;
        VectorToLatLon(mitte, lat, lon);
        EXPECT_NEAR(lat, f.lat, 0.5);
        EXPECT_NEAR(std::remainder(lon - f.lon, 360.0), 0, 0.5);
    }
}

// The sun's lens flare lights the sky round the sun, beside the earth and also
// where the earth stands before the sun. Without stars the sky is black there.
TEST_F(EarthformTest, TheSunsFlareLightsTheSkyRoundTheSun)
{
    if (!OpenGLVerfuegbar())
        GTEST_SKIP() << "no OpenGL context can be made on this display";
    tarv::test::ScopedValue<bool> sterne(Settings::Erde::Sterne, false);
    TEarthform form;
    form.resize(800, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TGlobusView* view = form.View();
    ASSERT_NE(view, nullptr);
    view->SetTimeMultiplier(0);
    // The sun over the equator at the zero meridian; the camera over the equator
    // on the far side, turned aside by aWinkel degrees.
    const auto gegenSonne = [&](double aWinkel) {
        view->SetSonne(0, 0, 0);
        view->BlickAuf(0, 180 + aWinkel);
        return view->grabFramebuffer();
    };
    {
        SCOPED_TRACE("beside the earth");
        const QImage bild = gegenSonne(18);
        QPointF sonne;
        ASSERT_TRUE(view->SonnenPixel(sonne));
        const QPoint p = sonne.toPoint();
        ASSERT_TRUE(bild.rect().adjusted(20, 20, -20, -20).contains(p)) << p.x() << "," << p.y();
        // Off the earth and its halo: the mirrored place left of the earth is black sky.
        const QPoint gespiegelt(bild.width() - p.x(), bild.height() - p.y());
        EXPECT_GT(Helligkeit(bild, p, 3), 200);
        EXPECT_GT(Helligkeit(bild, p, 15), 60);
        EXPECT_LT(Helligkeit(bild, gespiegelt, 15), 20);
    }
    {
        SCOPED_TRACE("behind the earth");
        const QImage bild = gegenSonne(5);
        QPointF sonne;
        ASSERT_TRUE(view->SonnenPixel(sonne));
        QVector3D erde;
        ASSERT_TRUE(view->Treffer(sonne.toPoint(), erde));  // the earth stands before the sun
        EXPECT_GT(Helligkeit(bild, sonne.toPoint(), 3), 200);
    }
}

// A double click maximizes the window without a border and the next one makes
// it a normal tool window; the modal run goes on through both.
TEST_F(EarthformTest, DoubleClickTogglesMaximizedAndToolWindow)
{
    if (!OpenGLVerfuegbar())
        GTEST_SKIP() << "no OpenGL context can be made on this display";
    TEarthform form;
    form.resize(800, 600);
    ASSERT_NE(form.View(), nullptr);
    struct {
        bool maximiert = false, rahmenlos = false, sichtbar = false;
        Qt::WindowType art = Qt::Widget;
    } nachErstem, nachZweitem;
    const auto lage = [&form](auto& aLage) {
        aLage.maximiert = form.isMaximized();
        aLage.rahmenlos = form.windowFlags().testFlag(Qt::FramelessWindowHint);
        aLage.sichtbar = form.isVisible();
        aLage.art = form.windowType();
    };
    QTimer::singleShot(0, &form, [&] {
        QTest::mouseDClick(form.View(), Qt::LeftButton, {}, QPoint(50, 50));
        QApplication::processEvents();
        lage(nachErstem);
        QTest::mouseDClick(form.View(), Qt::LeftButton, {}, QPoint(50, 50));
        QApplication::processEvents();
        lage(nachZweitem);
        form.done(QDialog::Accepted);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    // The first double-click takes the border away (and asks for the whole
    // screen, which the window system may grant later), the second gives the
    // tool window its border back; the window stays open throughout.
    EXPECT_TRUE(nachErstem.rahmenlos);
    EXPECT_NE(nachErstem.art, Qt::Tool);
    EXPECT_TRUE(nachErstem.sichtbar);
    EXPECT_FALSE(nachZweitem.rahmenlos);
    EXPECT_FALSE(nachZweitem.maximiert);
    EXPECT_EQ(nachZweitem.art, Qt::Tool);
    EXPECT_TRUE(nachZweitem.sichtbar);
}

}  // namespace
