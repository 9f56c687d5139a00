// The totals run on its worker thread, fed by a slow source: a second start
// supersedes the first (only the newest result arrives), a cancelled run
// reports nothing, and closing the database the run reads waits until the
// worker has stopped and closed its connection.

#include "DutyType.h"
#include "FakeServices.h"
#include "FlugCalcThread.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "ModelProfil.h"
#include "PersonalDb.h"
#include "ScopedInstall.h"
#include "TestEnvironment.h"
#include "WorkerConnections.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <string>
#include <thread>

namespace flugcalcthreadtest {

namespace {

constexpr TDateTime H = 1.0 / 24;

// n flights of one hour each, handed out slowly; counts how far it got.
class SlowQuelle : public IFlugCalcQuelle {
public:
    SlowQuelle(int n, int msProEintrag, std::atomic<int>* gelesen) : FN(n), FMs(msProEintrag), FGelesen(gelesen) {}
    QStringList Muster() override { return {QStringLiteral("A320")}; }
    int Anzahl() override { return FN; }
    std::unique_ptr<TFlugbuchitem> Naechster() override
    {
        if (FI >= FN)
            return nullptr;
        QThread::msleep(static_cast<unsigned long>(FMs));
        const TDateTime d = EncodeDate(2024, 1, 1) + FI++;
        if (FGelesen)
            ++*FGelesen;
        if (FI == FFehlerBei)
            throw std::runtime_error("unreadable row");
        auto f = tarv::test::PlannedEntry(DutyType::Flug, QStringLiteral("LH1"), QStringLiteral("FRA"),
                                          QStringLiteral("MUC"), d + 8 * H, d + 9 * H);
        f->Ist()->SetUTCStart(d + 8 * H);
        f->Ist()->SetUTCEnde(d + 9 * H);
        f->Muster = QStringLiteral("A320");
        f->Gelandet = 1;
        return f;
    }
    int FFehlerBei = -1;

private:
    int FN;
    int FMs;
    std::atomic<int>* FGelesen;
    int FI = 0;
};

TFlugCalcAuftrag Auftrag(const QString& file, int n, int ms, std::atomic<int>* gelesen = nullptr, int fehlerBei = -1)
{
    TFlugCalcAuftrag a;
    a.Files = {file};
    a.Today = EncodeDate(2024, 6, 15);
    a.Quelle = [=](tarv::db::TWorkerConnections&) {
        auto q = std::make_unique<SlowQuelle>(n, ms, gelesen);
        q->FFehlerBei = fehlerBei;
        return std::unique_ptr<IFlugCalcQuelle>(std::move(q));
    };
    return a;
}

TEST(FlugCalcThread, SecondStartSupersedesTheFirst)
{
    tarv::test::TempRoot root;
    tarv::test::FakeAirports airports;  // places unknown: no distance
    const QString file = root.File(QStringLiteral("a.s3db"));
    TFlugCalcRunner runner;
    QList<TFlugCalcErgebnis> results;
    QObject::connect(&runner, &TFlugCalcRunner::Fertig, [&](const TFlugCalcErgebnis& e) { results << e; });
    QSignalSpy fertig(&runner, &TFlugCalcRunner::Fertig);

    std::atomic<int> ersterGelesen{0};
    runner.Start(Auftrag(file, 200, 5, &ersterGelesen));
    while (ersterGelesen.load() < 3)
        QThread::msleep(2);
    runner.Start(Auftrag(file, 4, 1));
    ASSERT_TRUE(fertig.wait(20000));
    QTest::qWait(100);  // anything late of the first run would arrive now

    ASSERT_EQ(results.size(), 1);
    EXPECT_DOUBLE_EQ(results[0].FlugSt[0].Flug, 4 * 60);
    EXPECT_EQ(results[0].Lauf, 4);
    EXPECT_LT(ersterGelesen.load(), 200);  // the first run stopped early
    EXPECT_FALSE(runner.Running());
}

TEST(FlugCalcThread, CancelledRunReportsNothing)
{
    tarv::test::TempRoot root;
    tarv::test::FakeAirports airports;  // places unknown: no distance
    const QString file = root.File(QStringLiteral("a.s3db"));
    TFlugCalcRunner runner;
    QSignalSpy fertig(&runner, &TFlugCalcRunner::Fertig);
    std::atomic<int> gelesen{0};
    runner.Start(Auftrag(file, 200, 5, &gelesen));
    while (gelesen.load() < 2)
        QThread::msleep(2);
    runner.Cancel();
    EXPECT_FALSE(runner.Running());
    EXPECT_FALSE(fertig.wait(300));
    EXPECT_LT(gelesen.load(), 200);
    // Its thread ends on its own and the file is free again.
    for (int i = 0; i < 200 && tarv::db::RunningWorkers(file) > 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(tarv::db::RunningWorkers(file), 0);
}

TEST(FlugCalcThread, AnUnreadableEntryIsSkippedAndNoted)
{
    tarv::test::TempRoot root;
    tarv::test::FakeAirports airports;  // places unknown: no distance
    TFlugCalcRunner runner;
    QSignalSpy fertig(&runner, &TFlugCalcRunner::Fertig);
    TFlugCalcErgebnis result;
    QObject::connect(&runner, &TFlugCalcRunner::Fertig, [&](const TFlugCalcErgebnis& e) { result = e; });
    runner.Start(Auftrag(root.File(QStringLiteral("a.s3db")), 5, 0, nullptr, 3));
    ASSERT_TRUE(fertig.wait(20000));
    EXPECT_EQ(result.Fehler, 1);
    EXPECT_EQ(result.ErsterFehler, QStringLiteral("unreadable row"));
    EXPECT_EQ(result.Lauf, 5);
    EXPECT_DOUBLE_EQ(result.FlugSt[0].Flug, 4 * 60);  // the other four still count
    EXPECT_FALSE(result.Abgebrochen);
}

class FlugCalcCloseTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override { OpenPersonalDb(Use::Global); }
    void TearDown() override { ClosePersonalDb(); }
    tarv::test::FakeAirports airports;
};

TEST_F(FlugCalcCloseTest, ClosingTheDatabaseStopsTheRunFirst)
{
    const QString file = priv->DatabaseFile();
    TFlugCalcRunner runner;
    QSignalSpy fertig(&runner, &TFlugCalcRunner::Fertig);
    TFlugCalcErgebnis result;
    QObject::connect(&runner, &TFlugCalcRunner::Fertig, [&](const TFlugCalcErgebnis& e) { result = e; });

    // The slow source opens a real worker connection on the logbook's file.
    std::atomic<int> gelesen{0};
    std::atomic<bool> offen{false};
    TFlugCalcAuftrag a = Auftrag(file, 1000, 5, &gelesen);
    a.Quelle = [file, &gelesen, &offen](tarv::db::TWorkerConnections& conn) {
        conn.Open(QString::fromLatin1(TDataPriv::ConnectionName), file);
        offen = true;
        return std::unique_ptr<IFlugCalcQuelle>(std::make_unique<SlowQuelle>(1000, 5, &gelesen));
    };
    runner.Start(std::move(a));
    while (gelesen.load() < 2)
        QThread::msleep(2);
    ASSERT_TRUE(offen.load());
    EXPECT_EQ(tarv::db::RunningWorkers(file), 1);

    priv->SetConnected(false);
    // When the close returns, the worker has let go of the file.
    EXPECT_EQ(tarv::db::RunningWorkers(file), 0);
    EXPECT_LT(gelesen.load(), 1000);

    ASSERT_TRUE(fertig.wait(20000));
    EXPECT_TRUE(result.Abgebrochen);
    EXPECT_LT(result.Lauf, 1000);
}

TEST(WorkerConnections, StopWaitsOnlyForWorkersOfThatFile)
{
    auto a = tarv::db::RegisterWorker({QStringLiteral("/x/a.s3db")});
    auto b = tarv::db::RegisterWorker({QStringLiteral("/x/b.s3db"), QStringLiteral("/x/c.s3db")});
    EXPECT_EQ(tarv::db::RunningWorkers(QStringLiteral("/x/c.s3db")), 1);
    std::thread worker([b] {
        while (!b->StopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        b->Finished();
    });
    tarv::db::StopWorkers(QStringLiteral("/x/c.s3db"));
    EXPECT_EQ(tarv::db::RunningWorkers(QStringLiteral("/x/b.s3db")), 0);
    EXPECT_FALSE(a->StopRequested());
    worker.join();
    a->Finished();
    EXPECT_EQ(tarv::db::RunningWorkers(QStringLiteral("/x/a.s3db")), 0);
}

}  // namespace

namespace {

// With the night calculation on, the night minutes and night landings add up
// and the progress arrives every 50 entries.
TEST(FlugCalcThread, NightCalculationAndProgress)
{
    tarv::test::TempRoot root;
    tarv::test::FakeAirports airports;
    TFlugCalcRunner runner;
    QSignalSpy fertig(&runner, &TFlugCalcRunner::Fertig);
    QList<int> fortschritt;
    QObject::connect(&runner, &TFlugCalcRunner::Fortschritt, [&](int lauf, int ges) {
        EXPECT_EQ(ges, 120);
        fortschritt << lauf;
    });
    TFlugCalcErgebnis result;
    QObject::connect(&runner, &TFlugCalcRunner::Fertig, [&](const TFlugCalcErgebnis& e) { result = e; });
    TFlugCalcAuftrag a = Auftrag(root.File(QStringLiteral("a.s3db")), 120, 0);
    a.Nacht = [](const TFlugbuchitem&, bool& nachtLandung) {
        nachtLandung = true;
        return 20.0;
    };
    runner.Start(std::move(a));
    ASSERT_TRUE(fertig.wait(20000));
    EXPECT_EQ(fortschritt, (QList<int>{0, 50, 100}));
    EXPECT_DOUBLE_EQ(result.FlugSt[0].Nacht, 120 * 20);
    EXPECT_EQ(result.FlugSt[0].NLDG, 120);
    EXPECT_DOUBLE_EQ(result.FlugSt[1].Nacht, 120 * 20);
}

}  // namespace

namespace {

// The night time of many entries (several hundred, worked out partly on a second
// thread): each entry's own value is added, in the order read, an unreadable
// entry and one whose night time cannot be worked out are left out and counted
// with the first cause, and the night calculation runs under the window's
// profile on every thread.
TEST(FlugCalcThread, NightTimeOfManyEntriesAddsEachOnceInOrder)
{
    tarv::test::TempRoot root;
    tarv::test::FakeAirports airports;
    TFlugCalcRunner runner;
    QSignalSpy fertig(&runner, &TFlugCalcRunner::Fertig);
    TFlugCalcErgebnis result;
    QObject::connect(&runner, &TFlugCalcRunner::Fertig, [&](const TFlugCalcErgebnis& e) { result = e; });
    constexpr int n = 700;
    constexpr int unlesbar = 130;  // the 130th entry read raises
    TFlugCalcAuftrag a = Auftrag(root.File(QStringLiteral("a.s3db")), n, 0, nullptr, unlesbar);
    // The window's thread flies as senior first officer; the scan's threads must too.
    tarv::test::ScopedValue<QString> sfo(AktPosition, QStringLiteral("SFO"));
    const QString position = AktPosition;
    std::atomic<int> fremdesProfil{0};
    a.Nacht = [position, &fremdesProfil](const TFlugbuchitem& f, bool& nachtLandung) {
        if (AktPosition != position)
            ++fremdesProfil;
        // Each day its own value: the day of the year in minutes; every 97th day throws.
        const int tag = static_cast<int>(f.Plan()->UTCStartdatum() - EncodeDate(2024, 1, 1)) + 1;
        if (tag % 97 == 0)
            throw std::runtime_error("no sun on day " + std::to_string(tag));
        nachtLandung = tag % 2 == 0;
        return static_cast<double>(tag);
    };
    runner.Start(std::move(a));
    ASSERT_TRUE(fertig.wait(20000));

    // Entries up to today (15 June 2024, day 167) count; after it none.
    double nacht = 0;
    int nachtLandungen = 0, fehler = 0;
    for (int tag = 1; tag <= n; ++tag) {
        if (tag == unlesbar) {
            ++fehler;
            continue;
        }
        if (tag > 167)
            continue;
        if (tag % 97 == 0) {
            ++fehler;
            continue;
        }
        nacht += tag;
        nachtLandungen += tag % 2 == 0 ? 1 : 0;
    }
    EXPECT_EQ(result.Lauf, n);
    EXPECT_EQ(result.Fehler, fehler);
    EXPECT_EQ(result.ErsterFehler, QStringLiteral("no sun on day 97"));
    EXPECT_DOUBLE_EQ(result.FlugSt[0].Nacht, nacht);
    EXPECT_EQ(result.FlugSt[0].NLDG, nachtLandungen);
    EXPECT_EQ(fremdesProfil.load(), 0);
    EXPECT_FALSE(result.Abgebrochen);
}

}  // namespace

}  // namespace flugcalcthreadtest
