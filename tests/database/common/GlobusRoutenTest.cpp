// What the globe reads: the flown routes of the logbook, the airports at their
// ends with the offset of today's zone period, and the airport nearest a pick.

#include "CommonDb.h"
#include "CommonUtils.h"
#include "DataAccess.h"
#include "GlobusRouten.h"
#include "PersonalDb.h"

#include <gtest/gtest.h>
#include <QSqlQuery>

using namespace tarv::db;

namespace {

// Each test opens its own personal database through the fixture and closes it again, so rows added
// by Legs never reach another test.
class GlobusRoutenTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override { OpenPersonalDb(Use::Own); }
    void TearDown() override { ClosePersonalDb(); }

    // Inserts anzahl logbook rows from von to nach with the given DH value; n carries on across
    // calls, so every row gets its own day counted from 2024-01-01 and no two rows share Tag and
    // Leg.
    void Legs(const char* von, const char* nach, const QVariant& dh, int anzahl)
    {
        for (int i = 0; i < anzahl; ++i)
            InsertRow(priv->Connection(), QStringLiteral("flugdat"),
                      {{"Tag", DateValue(EncodeDate(2024, 1, 1) + n + i)},
                       {"Leg", 1},
                       {"Typ", 1},
                       {"Von", QString::fromLatin1(von)},
                       {"Nach", QString::fromLatin1(nach)},
                       {"DH", dh}});
        n += anzahl;
    }

    // Renders each route LadeFlugRouten returns as "VON-NACH count" and keeps the returned order,
    // so a test can compare the whole list at once.
    QStringList Routen()
    {
        QStringList out;
        for (const TFlugRoute& r : LadeFlugRouten(priv->Connection()))
            out << r.Von + QLatin1Char('-') + r.Nach + QLatin1Char(' ') + QString::number(r.Anzahl);
        return out;
    }

    // Days already used by Legs; the next call starts on the day after the last row written.
    int n = 0;
};

TEST_F(GlobusRoutenTest, CountsFlownLegsPerDirectionWithoutDeadheadsOrCircles)
{
    Legs("FRA", "MUC", 0, 1);
    Legs("MUC", "FRA", 0, 9);
    Legs("MUC", "FRA", QStringLiteral("N"), 4);  // older rows: "N" is flown as well
    Legs("FRA", "JFK", 1, 5);                    // deadheads
    Legs("FRA", "JFK", QStringLiteral("Y"), 5);
    Legs("FRA", "FRA", 0, 3);  // a circuit
    Legs("FRA", "JFK", 0, 2);
    // MUC-FRA counts its 9 rows with DH 0 plus the 4 with "N", giving 13. Of the 12 FRA-JFK rows
    // only the 2 with DH 0 count, and the FRA-FRA circuit drops out. The list runs from most to
    // fewest legs: 13, 2, 1.
    EXPECT_EQ(Routen(), (QStringList{"MUC-FRA 13", "FRA-JFK 2", "FRA-MUC 1"}));
}

TEST_F(GlobusRoutenTest, NoFlightsNoRoutes)
{
    // With an empty logbook the query gives an empty list rather than failing.
    EXPECT_TRUE(Routen().isEmpty());
}

// A tiny airport table: two zone periods for Frankfurt's zone, a briefing
// airport (status 1) near an ordinary one, an airport without a zone.
std::unique_ptr<TDatacom> Airports(const tarv::test::TempRoot& root)
{
    // Seeds the common database under root's Data folder; only the airports and tz tables get
    // rows.
    return tarv::test::OpenSeededCommonDb(root, root.Path() + QStringLiteral("/Data"), [](QSqlDatabase& db) {
        const struct {
            const char *code, *name, *stadt, *country, *tz;
            double lat, lon;
            int status;
        } rows[] = {
            {"FRA", "Frankfurt", "Frankfurt", "DE", "Europe/Berlin", 50.03, -8.57, 1},
            {"HHN", "Hahn", "Hahn", "DE", "Europe/Berlin", 49.95, -7.26, 0},
            {"AAA", "Nahfeld", "Nahdorf", "DE", "Europe/Berlin", 50.5, -9.0, 0},
            {"BBB", "Briefing", "Weitdorf", "DE", "Europe/Berlin", 50.9, -9.0, 1},
            {"CCC", "Nordfeld", "Nordheim", "DE", "Europe/Berlin", 54.0, -9.0, 0},
            {"DDD", "Nordbriefing", "Nordstadt", "DK", "Europe/Berlin", 55.2, -9.0, 1},
            {"JFK", "Kennedy", "New York", "US", "America/New_York", 40.64, 73.78, 0},
            {"XXX", "Ohne Zone", "Nirgends", "XX", "Nowhere/Zone", 40.0, 73.0, 1},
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
                       {"Status", r.status}});
        // Each zone period has a start, an end and the hour offset diff. The two Berlin rows meet
        // at 2024-10-27 01:00, New York has only its summer period, and Nowhere/Zone has no rows
        // at all.
        const struct {
            const char* tz;
            TDateTime start, ende;
            double diff;
        } zones[] = {
            {"Europe/Berlin", EncodeDateTime(2024, 3, 31, 1, 0, 0, 0), EncodeDateTime(2024, 10, 27, 1, 0, 0, 0), 2},
            {"Europe/Berlin", EncodeDateTime(2024, 10, 27, 1, 0, 0, 0), EncodeDateTime(2025, 3, 30, 1, 0, 0, 0), 1},
            {"America/New_York", EncodeDateTime(2024, 3, 10, 7, 0, 0, 0), EncodeDateTime(2024, 11, 3, 6, 0, 0, 0), -4},
        };
        for (const auto& z : zones)
            InsertRow(
                db, QStringLiteral("tz"),
                {{"tz", z.tz}, {"start", DateTimeValue(z.start)}, {"ende", DateTimeValue(z.ende)}, {"diff", z.diff}});
    });
}

TEST(GlobusAirports, RouteAirportsCarryTheOffsetOfTheDaysPeriod)
{
    tarv::test::TempRoot root;
    auto com = Airports(root);
    // In December New York has no period, so JFK drops out; in 2026 no period of either zone
    // covers the day, so nothing is found.
    const struct {
        TDateTime tag;
        QStringList found;  // code and offset
    } cases[] = {
        {EncodeDateTime(2024, 7, 1, 12, 0, 0, 0), {"FRA 2", "JFK -4"}},
        {EncodeDateTime(2024, 12, 1, 12, 0, 0, 0), {"FRA 1"}},  // no period of New York's zone then
        {EncodeDateTime(2026, 1, 1, 12, 0, 0, 0), {}},
    };
    for (const auto& c : cases) {
        QStringList found;
        // The list holds a duplicate, an airport whose zone has no periods, an unknown code and a
        // code with quotes. Each known code with a period on c.tag comes back once, FRA before JFK
        // whatever the order asked for. The quoted code is matched as a plain value and finds
        // nothing.
        for (const TRoutenAirport& a :
             LadeRoutenAirports(com->Connection(), {"JFK", "FRA", "FRA", "XXX", "QQQ", "x' OR '1'='1"}, c.tag))
            found << a.Airport + QLatin1Char(' ') + QString::number(a.UTCDiff);
        EXPECT_EQ(found, c.found) << FormatDateTime(QStringLiteral("dd.mm.yyyy"), c.tag).toStdString();
    }
    // Besides code and offset, each result carries name, country and position as stored in
    // airports.
    const QList<TRoutenAirport> fra =
        LadeRoutenAirports(com->Connection(), {"FRA"}, EncodeDateTime(2024, 7, 1, 12, 0, 0, 0));
    ASSERT_EQ(fra.size(), 1);
    EXPECT_EQ(fra[0].Name, QStringLiteral("Frankfurt"));
    EXPECT_EQ(fra[0].Country, QStringLiteral("DE"));
    EXPECT_DOUBLE_EQ(fra[0].Lat, 50.03);
    EXPECT_DOUBLE_EQ(fra[0].Lon, -8.57);
}

TEST(GlobusAirports, SearchTakesTheNearestButPrefersBriefingAirportsWithinADegree)
{
    tarv::test::TempRoot root;
    auto com = Airports(root);
    const TDateTime sommer = EncodeDateTime(2024, 7, 1, 12, 0, 0, 0);
    const TDateTime winter = EncodeDateTime(2024, 12, 1, 12, 0, 0, 0);
    // found is the first line of the text: code, name and the airport's offset minus the offset
    // passed in (here 1). Frankfurt in summer gives 2 - 1 = +1 Std., in winter 1 - 1 = 0 Std., and
    // New York gives -4 - 1 = -5 Std.
    const struct {
        const char* name;
        double lat, lon;
        TDateTime tag;
        const char* found;  // code and offset to Frankfurt's (given as 1)
    } cases[] = {
        // HHN is nearer, but FRA (status 1) is within a degree.
        {"briefing airport within a degree", 50.0, -7.7, sommer, "FRA Frankfurt +1 Std."},
        // AAA lies nearer, but BBB is a briefing airport and within a degree.
        {"status 1 wins within a degree", 50.6, -9.0, sommer, "BBB Briefing +1 Std."},
        {"the winter period", 50.0, -7.7, winter, "FRA Frankfurt 0 Std."},
        // DDD (status 1) lies 1.2 degrees away: the nearer CCC replaces it.
        {"nearest when no briefing airport is within a degree", 53.9, -9.0, sommer, "CCC Nordfeld +1 Std."},
        {"exactly on an airport takes another one", 54.0, -9.0, sommer, "DDD Nordbriefing +1 Std."},
        {"nothing within 1.5 degrees", 45.0, -9.0, sommer, ""},
        {"New York, four hours behind", 40.7, 73.9, sommer, "JFK Kennedy -5 Std."},
        {"an airport of a zone without periods is not found", 40.0, 73.2, winter, ""},
        {"a pick on the zero meridian finds nothing", 50.0, 0.0, sommer, ""},
    };
    for (const auto& c : cases) {
        // Only the part up to the first CRLF is compared; the check after the loop shows that the
        // second line holds city and country.
        const QString text = SucheNaechstenAirport(com->Connection(), c.lat, c.lon, 1, c.tag);
        EXPECT_EQ(text.section(QStringLiteral("\r\n"), 0, 0), QString::fromUtf8(c.found)) << c.name;
    }
    // With 2 as the offset passed in, Frankfurt's summer offset gives 2 - 2 = 0 Std.
    EXPECT_EQ(SucheNaechstenAirport(com->Connection(), 50.0, -7.7, 2, sommer),
              QStringLiteral("FRA Frankfurt 0 Std.\r\nFrankfurt, DE"));
}

TEST(GlobusAirports, PickDistanceIsPlaneDegrees)
{
    // Plane distance in degrees: 3 degrees of latitude and 4 of longitude give sqrt(9 + 16) = 5.
    EXPECT_DOUBLE_EQ(PickDistanz(50, -8, 53, -4), 5);
    // Two equal points give 0, but on the zero meridian the result is -1.
    EXPECT_DOUBLE_EQ(PickDistanz(50, 0, 50, 0), -1);
    EXPECT_DOUBLE_EQ(PickDistanz(50, 1, 50, 1), 0);
}

}  // namespace
