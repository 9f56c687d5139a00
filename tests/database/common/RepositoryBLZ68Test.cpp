/*
 * Checks the SQL source of block times against a real SQLite file laid out by the program's
 * schema. Insert writes rows in the mixed forms the blz68 table can hold. TBlz68SqlSource reads
 * them back as day fractions and dates, and Minutes turns these into whole minutes for comparison.
 * The last test runs FindBlz68 on a worker thread to show that it reads through a connection of
 * its own, that this connection goes away with the thread, and that the main thread then answers
 * from the cache.
 */
#include "RepositoryBLZ68.h"

#include "CommonSchema.h"
#include "DataAccess.h"

#include "TestEnvironment.h"

#include "ScopedInstall.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>
#include <cmath>
#include <thread>

namespace {

// Converts a day fraction to whole minutes, rounded: 500/1440 of a day gives 500.
int Minutes(double days)
{
    return static_cast<int>(std::lround(days * MinsPerDay));
}

// The common database on a temporary file laid out by the program's schema; the
// rows hold the block time in the forms the import and older files write.
class RepositoryBLZ68Test : public ::testing::Test {
protected:
    // TBlz68SqlSource reads through the connection named tarvcomm when given no name. The Data
    // folder is created before open() so SQLite can create the file in it.
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tarvcomm"));
        db.setDatabaseName(Root.File("Data/tarvcomm.s3db"));
        QDir().mkpath(Root.File("Data"));
        ASSERT_TRUE(db.open());
    }
    void TearDown() override
    {
        // database(..., false) fetches the handle without reopening it, so it can be closed before
        // removeDatabase.
        QSqlDatabase::database(QStringLiteral("tarvcomm"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("tarvcomm"));
    }

    void CreateTable() { tarv::db::CreateCommonSchema(QSqlDatabase::database(QStringLiteral("tarvcomm"))); }
    void Insert(const QString& von, const QString& nach, int typ, const QVariant& blz, const QVariant& vom,
                const QVariant& bis)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("tarvcomm")));
        q.prepare("INSERT INTO blz68 (Von, Nach, Typ, BLZ68, Datum, DatumBis) VALUES (:v, :n, :t, :b, :d, :e)");
        q.bindValue(":v", von);
        q.bindValue(":n", nach);
        q.bindValue(":t", typ);
        q.bindValue(":b", blz);
        q.bindValue(":d", vom);
        q.bindValue(":e", bis);
        ASSERT_TRUE(q.exec());
    }

    tarv::test::TempRoot Root;
    tarv::test::ScopedInstall<std::shared_ptr<IBlz68Source>> keep{SetBlz68Source, Blz68Source};
};

}  // namespace

TEST_F(RepositoryBLZ68Test, ReadsRowsInRouteOrderWhateverFormTheValuesHave)
{
    CreateTable();
    // The time comes as a day fraction, as a time on 1899-12-30, as a bare time and as a time on a
    // real date; the dates come as text with or without a time, as numbers, or missing.
    Insert("FRA", "JFK", 7, 500.0 / 1440.0, "2024-04-01", "2024-10-26");
    Insert("FRA", "BOS", 7, "1899-12-30 07:45:00", "2024-04-01 00:00:00", "2024-10-26");
    Insert("FRA", "JFK", 1, "08:40:00", EncodeDate(2023, 10, 29), EncodeDate(2024, 3, 30));
    Insert("FRA", "ORD", 7, "2024-04-01 09:10:00", "2024-04-01", QVariant());

    // Rows come back by destination, with the Typ 1 JFK row before the Typ 7 one. Each time is the
    // time of day alone, so 2024-04-01 09:10 reads as 550 minutes, and a missing end date gives 0.
    const std::vector<TBlz68Item> rows = TBlz68SqlSource().LoadBlz68();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Nach, QString("BOS"));
    EXPECT_EQ(Minutes(rows[0].BLZ68), 7 * 60 + 45);
    EXPECT_EQ(rows[0].dvon, EncodeDate(2024, 4, 1));
    EXPECT_EQ(rows[1].Nach, QString("JFK"));
    EXPECT_EQ(rows[1].Typ, 1);
    EXPECT_EQ(Minutes(rows[1].BLZ68), 520);
    EXPECT_EQ(rows[1].dvon, EncodeDate(2023, 10, 29));
    EXPECT_EQ(rows[1].dbis, EncodeDate(2024, 3, 30));
    EXPECT_EQ(rows[2].Typ, 7);
    EXPECT_EQ(Minutes(rows[2].BLZ68), 500);
    EXPECT_EQ(rows[2].dbis, EncodeDate(2024, 10, 26));
    EXPECT_EQ(rows[3].Nach, QString("ORD"));
    EXPECT_EQ(Minutes(rows[3].BLZ68), 9 * 60 + 10);
    EXPECT_EQ(rows[3].dbis, 0);
}

TEST_F(RepositoryBLZ68Test, MissingTableOrConnectionGivesNoRows)
{
    // Before CreateTable there is no blz68 table; neither that nor an unknown connection name
    // raises, and both give no rows.
    EXPECT_TRUE(TBlz68SqlSource().LoadBlz68().empty());
    EXPECT_TRUE(TBlz68SqlSource(QStringLiteral("nosuchconnection")).LoadBlz68().empty());
}

TEST_F(RepositoryBLZ68Test, WorkerThreadReadsThroughItsOwnConnection)
{
    CreateTable();
    Insert("FRA", "JFK", 7, "08:20:00", "2024-04-01", "2024-10-26");
    SetBlz68Source(std::make_shared<TBlz68SqlSource>());  // as the start-up installs it

    double fromWorker = -1;
    // Taken before the worker starts, to compare after it has ended.
    const qsizetype kept = tarv::db::KeptStatementCount();
    // 2024-06-01 lies inside the row's period, so the worker gets its 08:20, which is 500 minutes.
    std::thread worker([&fromWorker] { fromWorker = FindBlz68("FRA", "JFK", 0, EncodeDate(2024, 6, 1)); });
    worker.join();
    // The worker's connection is gone with the statement it kept.
    EXPECT_EQ(tarv::db::KeptStatementCount(), kept);
    EXPECT_EQ(Minutes(fromWorker), 500);
    // The main thread uses the cache the worker loaded; the shared connection is untouched.
    EXPECT_EQ(Minutes(FindBlz68("FRA", "JFK", 0, EncodeDate(2024, 6, 2))), 500);
    EXPECT_TRUE(QSqlDatabase::database(QStringLiteral("tarvcomm"), false).isOpen());
    EXPECT_EQ(QSqlDatabase::connectionNames(), QStringList({"tarvcomm"}));
}
