/*
 * Tests TSqlAirportLookup against a temporary SQLite file opened under the connection name
 * "tarvcomm", which a lookup built without a name reads from. The fixture creates the airports
 * table and adds three rows. The tests then look airports up by either code, from another thread,
 * on a connection that does not exist, and after the file behind the connection has been swapped.
 * One test also sends look-ups through the TAirport cache by installing its lookup with
 * SetAirportLookup. For that reason the fixture keeps the installed lookup in a ScopedInstall and
 * clears the cache around every test.
 */
#include "AirportLookupSql.h"
#include "DataAccess.h"
#include "ModelTimezone.h"

#include "TestEnvironment.h"

#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <thread>

namespace {

class AirportLookupSqlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(Root.File("Data"));
        // The connection must carry the name "tarvcomm", because the default-constructed lookups
        // in every test find their rows through it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tarvcomm"));
        db.setDatabaseName(Root.File("Data/tarvcomm.s3db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "CREATE TABLE airports (AIRPKurz VARCHAR(3), AIRPLang VARCHAR(4), Name VARCHAR(80), Stadt VARCHAR(50), "
            "Land VARCHAR(50), country VARCHAR(5), ISO VARCHAR(3), Lat FLOAT, Lon FLOAT, Europa BOOLEAN, "
            "Timezone VARCHAR(40), TZ VARCHAR(40), Status INTEGER)")));
        // The three rows differ where the lookup has to convert. FRA has a numeric Europa flag and
        // a numeric longitude. JFK has a longitude stored as text with a decimal comma and the
        // flag "N". MUC has the flag "Y" and an empty zone.
        Insert("FRA", "EDDF", "Frankfurt", 50.0333, -8.5706, QVariant(1), "Europe/Berlin");
        Insert("JFK", "KJFK", "New York", 40.6398, QStringLiteral("73,7789"), QStringLiteral("N"), "America/New_York");
        Insert("MUC", "EDDM", "Muenchen", 48.3538, -11.7861, QStringLiteral("Y"), "");
        // The cache is cleared only after the rows exist, so that nothing cached before can stand
        // in for them.
        TAirport::ClearCache();
    }
    void TearDown() override
    {
        TAirport::ClearCache();
        // The cache is emptied before the connection goes. removeDatabase runs only after the
        // temporary handle from database() has been destroyed, because Qt expects no handle in use
        // when a connection is removed.
        QSqlDatabase::database(QStringLiteral("tarvcomm"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("tarvcomm"));
    }
    // Adds one airport. Stadt and Land are built from the IATA code, so FRA gives "Stadt FRA" and
    // "Land FRA". ISO is always "DE", and country, TZ and Status stay NULL. The bind order must
    // match the column list of the insert.
    void Insert(const char* iata, const char* icao, const char* name, double lat, const QVariant& lon,
                const QVariant& europa, const char* tz)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("tarvcomm")));
        q.prepare(
            QStringLiteral("insert into airports (AIRPKurz, AIRPLang, Name, Stadt, Land, ISO, Lat, Lon, "
                           "Europa, Timezone) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(QString::fromLatin1(iata));
        q.addBindValue(QString::fromLatin1(icao));
        q.addBindValue(QString::fromLatin1(name));
        q.addBindValue(QStringLiteral("Stadt ") + QString::fromLatin1(iata));
        q.addBindValue(QStringLiteral("Land ") + QString::fromLatin1(iata));
        q.addBindValue(QStringLiteral("DE"));
        q.addBindValue(lat);
        q.addBindValue(lon);
        q.addBindValue(europa);
        q.addBindValue(QString::fromLatin1(tz));
        ASSERT_TRUE(q.exec());
    }
    tarv::test::TempRoot Root;
    // The test body installs a local lookup through SetAirportLookup; this member is built from
    // the setter and the getter of the installed lookup.
    tarv::test::ScopedInstall<IAirportLookup*> keep{SetAirportLookup, AirportLookup};
};

}  // namespace

TEST_F(AirportLookupSqlTest, FindsRowsByEitherCode)
{
    TSqlAirportLookup lookup;
    TAirportRow row;
    // EDDF is an AIRPLang value, while FRA, JFK and MUC below are AIRPKurz values; either kind
    // finds the same row.
    ASSERT_TRUE(lookup.FindAirport(QStringLiteral("EDDF"), row));
    EXPECT_EQ(QStringLiteral("FRA"), row.AIRPKurz);
    EXPECT_EQ(QStringLiteral("EDDF"), row.AIRPLang);
    EXPECT_EQ(QStringLiteral("Frankfurt"), row.Name);
    EXPECT_EQ(QStringLiteral("Stadt FRA"), row.Stadt);
    EXPECT_EQ(QStringLiteral("Land FRA"), row.Land);
    EXPECT_EQ(QStringLiteral("DE"), row.ISO);
    EXPECT_DOUBLE_EQ(50.0333, row.Lat);
    EXPECT_DOUBLE_EQ(-8.5706, row.Lon);
    EXPECT_TRUE(row.Europa);
    EXPECT_EQ(QStringLiteral("Europe/Berlin"), row.Timezone);

    ASSERT_TRUE(lookup.FindAirport(QStringLiteral("JFK"), row));
    EXPECT_DOUBLE_EQ(73.7789, row.Lon);  // a number stored as text with a comma
    // JFK's Europa was stored as "N" and reads as false, while MUC's "Y" reads as true.
    EXPECT_FALSE(row.Europa);
    ASSERT_TRUE(lookup.FindAirport(QStringLiteral("MUC"), row));
    EXPECT_TRUE(row.Europa);
    EXPECT_TRUE(row.Timezone.isEmpty());

    EXPECT_FALSE(lookup.FindAirport(QStringLiteral("XYZ"), row));
    // A code is a bound value, never SQL text.
    EXPECT_FALSE(lookup.FindAirport(QStringLiteral("x' or '1'='1"), row));

    // Through the cache: the airport with its zone, an unknown code as the empty airport.
    SetAirportLookup(&lookup);
    const TAirport* fra = TAirport::GetAirport(QStringLiteral("FRA"));
    EXPECT_EQ(QStringLiteral("EDDF"), fra->ICAO);
    // The zone Europe/Berlin gives FRA a winter offset of 1; MUC's empty zone gives KeinUTCOffset
    // instead.
    EXPECT_EQ(1, fra->UTCDiffWinter());
    const TAirport* muc = TAirport::GetAirport(QStringLiteral("MUC"));
    EXPECT_EQ(KeinUTCOffset, muc->UTCDiffWinter());
    // An unknown code returns the shared empty airport itself, so pointers are compared here.
    EXPECT_EQ(TAirport::EmptyAirport(), TAirport::GetAirport(QStringLiteral("XYZ")));
}

TEST_F(AirportLookupSqlTest, WorksFromAnotherThreadAndWithoutDatabase)
{
    TSqlAirportLookup lookup;
    bool found = false;
    TAirportRow row;
    // This is the count before the worker runs; after the worker ends, the count must be back to
    // this number.
    const qsizetype kept = tarv::db::KeptStatementCount();
    std::thread worker([&] {
        // The && runs the second look-up only if the first one succeeded, so row holds FRA only
        // when both worked.
        found = lookup.FindAirport(QStringLiteral("KJFK"), row) && lookup.FindAirport(QStringLiteral("FRA"), row);
    });
    // Joining before reading found and row makes the worker's writes visible to this thread.
    worker.join();
    EXPECT_TRUE(found);
    EXPECT_EQ(QStringLiteral("FRA"), row.AIRPKurz);
    // The worker's copy of the connection is gone with the worker, and with it
    // the statement its look-ups kept.
    EXPECT_EQ(tarv::db::KeptStatementCount(), kept);
    // No per-thread connection whose name starts with "tarvcomm@" may stay registered once the
    // worker has ended.
    for (const QString& name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith(QStringLiteral("tarvcomm@")));

    // A connection name that was never added makes FindAirport return false rather than fail.
    TSqlAirportLookup elsewhere(QStringLiteral("no-such-connection"));
    EXPECT_FALSE(elsewhere.FindAirport(QStringLiteral("FRA"), row));
}

TEST_F(AirportLookupSqlTest, ReadsTheFileTheConnectionHasNowAndFindsNothingWithoutTheTable)
{
    TSqlAirportLookup lookup;
    TAirportRow row;
    ASSERT_TRUE(lookup.FindAirport(QStringLiteral("FRA"), row));
    EXPECT_EQ(QStringLiteral("Frankfurt"), row.Name);

    // The common database is closed and opened again on another file (a restore
    // puts one in place): the look-up reads that file, not what it read before.
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("tarvcomm"));
    db.close();
    db.setDatabaseName(Root.File("Data/tarvcomm-neu.s3db"));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(
        q.exec(QStringLiteral("CREATE TABLE airports (AIRPKurz VARCHAR(3), AIRPLang VARCHAR(4), "
                              "Name VARCHAR(80), Timezone VARCHAR(40))")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into airports values ('FRA', 'EDDF', 'Frankfurt Main', '')")));
    // The same lookup object, still alive from before, now returns the row of the new file.
    ASSERT_TRUE(lookup.FindAirport(QStringLiteral("EDDF"), row));
    EXPECT_EQ(QStringLiteral("Frankfurt Main"), row.Name);
    // Fields an older file lacks read as empty.
    EXPECT_TRUE(row.Stadt.isEmpty());
    EXPECT_FALSE(row.Europa);
    // JFK exists only in the old file.
    EXPECT_FALSE(lookup.FindAirport(QStringLiteral("JFK"), row));

    // A file without the table finds no airport (the callers show the code alone).
    ASSERT_TRUE(q.exec(QStringLiteral("drop table airports")));
    EXPECT_FALSE(lookup.FindAirport(QStringLiteral("FRA"), row));
}
