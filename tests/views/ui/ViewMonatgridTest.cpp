// The duty-plan chart widget: bars painted where the geometry puts them, in
// the colour of their state, the bar menu acting on the bar it highlights, and
// bars that never outlive the rotations they draw.

#include "ChartRotations.h"
#include "DataAccess.h"
#include "DrawUmlauf.h"
#include "FakeServices.h"
#include "LogbookServices.h"
#include "MessagesBase.h"
#include "MessagesDetails.h"
#include "ModelAktuell.h"
#include "ModelUmlauf.h"
#include "MyMessages.h"
#include "NotYetAvailable.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "UmlaufStoreSql.h"
#include "ViewModelEinsatzplan.h"
#include "ViewMonatgrid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QSqlQuery>
#include <QTest>

namespace viewmonatgridtest {

namespace {

TDateTime DT(int m, int d, int h = 0)
{
    return EncodeDateTime(2020, m, d, h, 0);
}

std::unique_ptr<TUmlObj> Uml(int typ, TDateTime start, TDateTime ende, int rz = 0)
{
    return tarv::test::ChartRotation(typ, start, ende, rz);
}

TBelegt* BelOf(TFrameEinsatzplan& frame, TUmlObj* u)
{
    for (TBelegt* bel : frame.Chart().Planen().GetArbeitsplatz(TEinsatzplanChart::Platz)->Belegung().InStartOrder(1))
        if (TEinsatzPlanViewModel::GetUmlFromBel(bel) == u)
            return bel;
    return nullptr;
}

}  // namespace

TEST(ViewMonatgrid, BarsArePaintedInTheirColourAndTheMenuActsOnTheHighlightedBar)
{
    tarv::test::TempRoot root;
    tarv::test::FakeUmlaufStore store;  // the rotations are made here, none is stored
    tarv::test::FixedNow now(DT(5, 20, 12));
    tarv::test::ScriptedDialogs dialogs;
    GAktuell().SetAktDay(DT(5, 20));
    TFrameEinsatzplan frame;
    frame.resize(1150, 100);
    auto erster = Uml(1, DT(5, 10, 6), DT(5, 12, 14), 12 * 3600);
    auto zweiter = Uml(1, DT(5, 13, 1), DT(5, 13, 9));  // inside the rest time
    frame.Chart().ResetGantt(true, DT(5, 20));
    frame.Chart().Place(erster.get());
    frame.Chart().Place(zweiter.get());
    frame.ApplySizes();
    ASSERT_TRUE(frame.Chart().Geom().ShowMonth(DT(5, 20)));

    const QImage img = frame.grab().toImage();
    TBelegt* b1 = BelOf(frame, erster.get());
    TBelegt* b2 = BelOf(frame, zweiter.get());
    ASSERT_TRUE(b1 && b2);
    const QPoint p1 = frame.Chart().BarRect(*b1).center();
    const QPoint p2 = frame.Chart().BarRect(*b2).center();
    EXPECT_EQ(QColor(img.pixel(p1)), TDrawColors().Flight);
    EXPECT_EQ(QColor(img.pixel(p2)), QColor(0xFF, 0x7F, 0x37));

    frame.BarMenu(p2);
    EXPECT_EQ(frame.Chart().Selected(), b2);
    EXPECT_EQ(frame.ViewModel()->Current(), zweiter.get());
    QStringList captions;
    for (QAction* a : frame.PopupMenu()->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Löschen", "Detail", "Drucken"}));
    // Without the rotation printout installed the entry is off and says so.
    const QAction* drucken = frame.PopupMenu()->actions().at(2);
    EXPECT_FALSE(drucken->isEnabled());
    EXPECT_EQ(drucken->toolTip(), NotYetAvailableText());
    EXPECT_TRUE(frame.PopupMenu()->toolTipsVisible());
    frame.PopupMenu()->close();
    {
        // With it, "Drucken" asks the main window to print the bar's rotation.
        tarv::test::ScopedValue<std::function<void(TUmlObj*)>> hook(WindowServices().UmlaufDrucken, [](TUmlObj*) {});
        QList<TUmlObj*> gedruckt;
        const int id = MessageManager().SubscribeToMessage<TDruckMessage>(
            [&](QObject*, const TDruckMessage& m) { gedruckt << m.Umlauf(); });
        frame.BarMenu(p2);
        QAction* a = frame.PopupMenu()->actions().at(2);
        EXPECT_TRUE(a->isEnabled());
        EXPECT_NE(a->toolTip(), NotYetAvailableText());
        a->trigger();
        frame.PopupMenu()->close();
        MessageManager().Unsubscribe<TDruckMessage>(id);
        EXPECT_EQ(gedruckt, (QList<TUmlObj*>{zweiter.get()}));
    }
    // The selected flight bar gets a red frame.
    const QImage sel = frame.grab().toImage();
    const QRect r2 = frame.Chart().BarRect(*b2);
    EXPECT_EQ(QColor(sel.pixel(r2.center().x(), r2.top())), QColor(Qt::red));

    // A click beside every bar selects nothing and leaves no rotation current.
    frame.BarMenu(QPoint(p1.x(), frame.Chart().Geom().CellRect(1, 1).top() + 1));
    EXPECT_EQ(frame.Chart().Selected(), nullptr);
    EXPECT_EQ(frame.ViewModel()->Current(), nullptr);
}

namespace {

void Maus(QWidget& w, QEvent::Type typ, QPoint pos)
{
    QMouseEvent e(typ, QPointF(pos), w.mapToGlobal(QPointF(pos)), Qt::LeftButton,
                  typ == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

}  // namespace

TEST(ViewMonatgrid, HeaderClickAndDraggingMoveTheCurrentDay)
{
    tarv::test::TempRoot root;
    tarv::test::FixedNow now(DT(5, 20, 12));
    tarv::test::ScriptedDialogs dialogs;
    GAktuell().SetAktDay(DT(5, 20));
    TFrameEinsatzplan frame;
    frame.resize(1150, 100);
    frame.Chart().ResetGantt(true, DT(5, 20));
    frame.ApplySizes();
    TGanttGeometry& g = frame.Chart().Geom();
    ASSERT_TRUE(g.ShowMonth(DT(5, 20)));
    int hints = 0;
    const int id = MessageManager().SubscribeToMessage<THintMessage>(
        std::function<void(QObject*, const THintMessage&)>([&](QObject*, const THintMessage&) { ++hints; }));

    // A click on the header of 15.05.
    const QPoint kopf = g.CellRect(g.GetDateCol(static_cast<int>(DT(5, 15))), 0).center();
    Maus(frame, QEvent::MouseButtonPress, kopf);
    Maus(frame, QEvent::MouseButtonRelease, kopf);
    EXPECT_EQ(GAktuell().AktDay(), DT(5, 15));
    EXPECT_EQ(hints, 1);

    // Dragging left until the 20th is the first visible day snaps to 1 June.
    const int x0 = 1000, x1 = x0 - 19 * g.ColWidth - 5;
    Maus(frame, QEvent::MouseButtonPress, {x0, 60});
    Maus(frame, QEvent::MouseMove, {x1, 60});
    EXPECT_EQ(g.FirstVisibleDay(), static_cast<int>(DT(5, 20)));
    Maus(frame, QEvent::MouseButtonRelease, {x1, 60});
    EXPECT_EQ(g.FirstVisibleDay(), static_cast<int>(DT(6, 1)));
    EXPECT_TRUE(GAktuell().IsSameMonth(DT(6, 1)));
    MessageManager().Unsubscribe<THintMessage>(id);
}

// One finger drags the days as the mouse does and snaps to the month start
// when lifted; a finger held on a bar while a second one taps opens the bar
// menu there, with that bar highlighted; a tap on a day header takes that day.
TEST(ViewMonatgrid, OneFingerPansAndSnapsPressAndTapOpensTheBarMenu)
{
    tarv::test::TempRoot root;
    tarv::test::FakeUmlaufStore store;
    tarv::test::FixedNow now(DT(5, 20, 12));
    tarv::test::ScriptedDialogs dialogs;
    GAktuell().SetAktDay(DT(5, 20));
    TFrameEinsatzplan frame;
    frame.resize(1150, 100);
    auto umlauf = Uml(1, DT(5, 10, 6), DT(5, 12, 14));
    frame.Chart().ResetGantt(true, DT(5, 20));
    frame.Chart().Place(umlauf.get());
    frame.ApplySizes();
    frame.show();
    QApplication::processEvents();
    TGanttGeometry& g = frame.Chart().Geom();
    ASSERT_TRUE(g.ShowMonth(DT(5, 20)));
    std::unique_ptr<QPointingDevice> finger(QTest::createTouchDevice());

    // Press and tap on the bar: its menu, the bar highlighted.
    TBelegt* bel = BelOf(frame, umlauf.get());
    ASSERT_TRUE(bel);
    const QPoint aufBalken = frame.Chart().BarRect(*bel).center();
    {
        QTest::QTouchEventWidgetSequence zwei = QTest::touchEvent(&frame, finger.get(), false);
        zwei.press(0, aufBalken).commit();
        zwei.stationary(0).press(1, aufBalken + QPoint(40, 0)).commit();
        zwei.stationary(0).release(1, aufBalken + QPoint(40, 0)).commit();
        zwei.release(0, aufBalken).commit();
        QApplication::processEvents();
    }
    EXPECT_TRUE(frame.PopupMenu()->isVisible());
    EXPECT_EQ(frame.Chart().Selected(), bel);
    EXPECT_EQ(frame.ViewModel()->Current(), umlauf.get());
    EXPECT_EQ(g.FirstVisibleDay(), static_cast<int>(DT(5, 1)));  // nothing panned
    frame.PopupMenu()->close();

    // A tap on the header of 15.05 makes it the current day.
    const QPoint kopf = g.CellRect(g.GetDateCol(static_cast<int>(DT(5, 15))), 0).center();
    QTest::touchEvent(&frame, finger.get()).press(0, kopf);
    QTest::touchEvent(&frame, finger.get()).release(0, kopf);
    EXPECT_EQ(GAktuell().AktDay(), DT(5, 15));

    // Dragged left until the 20th is the first visible day; lifted, the chart
    // snaps to 1 June and the program follows.
    const int x0 = 1000, x1 = x0 - 19 * g.ColWidth - 5;
    QTest::touchEvent(&frame, finger.get()).press(0, {x0, 60});
    QTest::touchEvent(&frame, finger.get()).move(0, {x1, 60});
    EXPECT_EQ(g.FirstVisibleDay(), static_cast<int>(DT(5, 20)));
    QTest::touchEvent(&frame, finger.get()).release(0, {x1, 60});
    EXPECT_EQ(g.FirstVisibleDay(), static_cast<int>(DT(6, 1)));
    EXPECT_TRUE(GAktuell().IsSameMonth(DT(6, 1)));
    EXPECT_FALSE(frame.PopupMenu()->isVisible());
}

namespace {

enum class Zeiger { Maus, Finger };

// A press, moves and the release at the given times (ms), by mouse or finger.
// The finger's events carry the times at which they are sent: it waits for them.
void Zug(TFrameEinsatzplan& frame, Zeiger zeiger, QPointingDevice* finger, const QList<QPair<qint64, QPoint>>& punkte)
{
    for (qsizetype i = 0; i < punkte.size(); ++i) {
        const auto [ms, pos] = punkte[i];
        const bool erster = i == 0, letzter = i == punkte.size() - 1;
        if (zeiger == Zeiger::Maus) {
            const QEvent::Type typ = erster    ? QEvent::MouseButtonPress
                                     : letzter ? QEvent::MouseButtonRelease
                                               : QEvent::MouseMove;
            QMouseEvent e(typ, QPointF(pos), frame.mapToGlobal(QPointF(pos)), Qt::LeftButton,
                          letzter ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            e.setTimestamp(static_cast<quint64>(ms));
            QApplication::sendEvent(&frame, &e);
            continue;
        }
        if (!erster)
            QTest::qWait(static_cast<int>(ms - punkte[i - 1].first));
        if (erster)
            QTest::touchEvent(&frame, finger).press(0, pos);
        else if (letzter)
            QTest::touchEvent(&frame, finger).release(0, pos);
        else
            QTest::touchEvent(&frame, finger).move(0, pos);
    }
}

}  // namespace

// Flicked to the left, the days glide on, slowing, and snap to the start of
// the month the glide stopped in, as a drag does; the same way dragged slowly
// snaps at once.
TEST(ViewMonatgrid, AFlickGlidesOnSlowingAndSnapsToAMonthStart)
{
    tarv::test::TempRoot root;
    tarv::test::FixedNow now(DT(5, 20, 12));
    tarv::test::ScriptedDialogs dialogs;
    std::unique_ptr<QPointingDevice> finger(QTest::createTouchDevice());
    struct Fall {
        Zeiger zeiger;
        int msProZug;
    };
    for (const auto [zeiger, msProZug] : {Fall{Zeiger::Maus, 10}, Fall{Zeiger::Maus, 200}, Fall{Zeiger::Finger, 5}}) {
        {
            const bool schnell = msProZug < 100;
            SCOPED_TRACE(std::string(zeiger == Zeiger::Maus ? "mouse" : "finger") + (schnell ? " flick" : " slow"));
            GAktuell().SetAktDay(DT(5, 20));
            TFrameEinsatzplan frame;
            frame.resize(1150, 100);
            frame.Chart().ResetGantt(true, DT(5, 20));
            frame.ApplySizes();
            frame.show();
            QApplication::processEvents();
            TGanttGeometry& g = frame.Chart().Geom();
            ASSERT_TRUE(g.ShowMonth(DT(5, 20)));
            // Ten moves of 40 pixels to the left: 4000 (or more) pixels a second, or 200.
            QList<QPair<qint64, QPoint>> punkte;
            for (int i = 0; i <= 10; ++i)
                punkte.append({1000 + i * msProZug, QPoint(1000 - 40 * i, 60)});
            punkte.append({1000 + 10 * msProZug + 2, QPoint(600, 60)});
            Zug(frame, zeiger, finger.get(), punkte);
            if (!schnell) {
                EXPECT_FALSE(frame.Gleitet());
                EXPECT_EQ(g.FirstVisibleDay(), static_cast<int>(DT(6, 1)));
                EXPECT_TRUE(GAktuell().IsSameMonth(DT(6, 1)));
                continue;
            }
            ASSERT_TRUE(frame.Gleitet());
            const int losgelassen = g.FirstVisibleDay();
            EXPECT_LT(losgelassen, static_cast<int>(DT(5, 20)));  // not snapped yet
            QList<int> tage;
            while (frame.Gleitet() && tage.size() < 1000) {
                frame.GleitSchritt();
                tage.append(g.FirstVisibleDay());
            }
            ASSERT_FALSE(frame.Gleitet());
            ASSERT_GE(tage.size(), 4);
            // Slowing: the first half of the glide covers more days than the second.
            const int mitte = tage[tage.size() / 2 - 1];
            const int vorEnde = tage[tage.size() - 2];
            EXPECT_GT(mitte - losgelassen, vorEnde - mitte);
            // It went on past where a drag would have snapped to, then snapped.
            int y, m, d;
            DecodeDate(g.FirstVisibleDay(), y, m, d);
            EXPECT_EQ(d, 1);
            EXPECT_GE(g.FirstVisibleDay(), vorEnde);
            // The finger's speed is that of the test's own waits: it glides, but
            // how far is the mouse's to show.
            if (zeiger == Zeiger::Maus) {
                EXPECT_GT(g.FirstVisibleDay(), static_cast<int>(DT(6, 1)));
            }
            EXPECT_TRUE(GAktuell().IsSameMonth(g.FirstVisibleDay()));
        }
    }
}

namespace {

class MonatgridDbTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
public:
    void SetUp() override
    {
        OpenPersonalDb(Use::Global);
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
    }
    void TearDown() override
    {
        SetUmlaufStore(nullptr);
        store.reset();
        ClosePersonalDb();
    }
    void Urlaub(TDateTime day)
    {
        tarv::db::InsertRow(priv->Connection(), QStringLiteral("flugbuch"),
                            {{QStringLiteral("Startdatum"), tarv::db::DateValue(day)},
                             {QStringLiteral("Startzeit"), tarv::db::TimeValue(0)},
                             {QStringLiteral("UmlNr"), QStringLiteral("U")},
                             {QStringLiteral("EndDatum"), tarv::db::DateValue(day)},
                             {QStringLiteral("EndZeit"), tarv::db::TimeValue(EncodeTime(21, 59, 0, 0))},
                             {QStringLiteral("Typ"), 2}});
    }

    std::unique_ptr<TSqlUmlaufStore> store;
    tarv::test::ProfileScope profile{"DLH"};
    tarv::test::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(MonatgridDbTest, TheFirstColumnShowsTheFiguresOfTheMonthMovedTo)
{
    // Three days of leave in April 2020 (30 days): entitlement 9, 27 days off.
    // May has none: entitlement 10, all 31 days off.
    for (int d = 1; d <= 3; ++d)
        Urlaub(DT(4, d));
    tarv::test::FixedNow now(DT(4, 20, 12));
    GAktuell().SetAktDay(DT(4, 20));
    TFrameEinsatzplan frame;
    frame.resize(1150, 100);
    frame.Reload();
    EXPECT_EQ(frame.Anspruch(), 9);
    EXPECT_EQ(frame.ET(), 27);

    // The month change reaches the frame before its view model's day moves on.
    GAktuell().SetAktDay(DT(5, 20));
    EXPECT_EQ(frame.Anspruch(), 10);
    EXPECT_EQ(frame.ET(), 31);
    // Far enough for the chart to reload: the figures and the chart follow the new day.
    GAktuell().SetAktDay(EncodeDate(2022, 4, 2));
    EXPECT_EQ(frame.AktDay(), EncodeDate(2022, 4, 2));
    EXPECT_EQ(frame.ET(), 30);
    GAktuell().SetAktDay(DT(4, 2));
    EXPECT_EQ(frame.Anspruch(), 9);
    EXPECT_EQ(frame.ET(), 27);
}

TEST_F(MonatgridDbTest, ARebuildWhoseReloadFailsLeavesTheBarsOnLiveRotations)
{
    for (int d = 1; d <= 3; ++d)
        Urlaub(DT(4, d));
    tarv::test::FixedNow now(DT(4, 20, 12));
    GAktuell().SetAktDay(DT(4, 20));
    TFrameEinsatzplan frame;
    frame.resize(1150, 100);
    frame.Reload();
    ASSERT_EQ(frame.ViewModel()->UmlaufList()->Count(), 3);

    // The rotations cannot be read: the reload after a rebuild fails. Every bar
    // the chart still holds is painted afterwards.
    QSqlQuery q(priv->Connection());
    ASSERT_TRUE(q.exec("alter table flugbuch rename to flugbuch_weg"));
    EXPECT_ANY_THROW(MessageManager().SendMessage(nullptr, new TReloadMessage(DT(4, 1))));
    const QImage img = frame.grab().toImage();
    EXPECT_FALSE(img.isNull());

    ASSERT_TRUE(q.exec("alter table flugbuch_weg rename to flugbuch"));
    MessageManager().SendMessage(nullptr, new TReloadMessage(DT(4, 1)));
    ASSERT_EQ(frame.ViewModel()->UmlaufList()->Count(), 3);
    for (TUmlObj* u : *frame.ViewModel()->UmlaufList())
        EXPECT_NE(BelOf(frame, u), nullptr);
}

}  // namespace viewmonatgridtest
