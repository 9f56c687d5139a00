#include "FakeServices.h"
#include "InstallPoint.h"
#include "ModelAirport.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "ModelTimezone.h"
#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <QHash>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace modelairporttest {

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

// The airports table in memory; a row is found by its ICAO or IATA code.
class TFakeAirports : public IAirportLookup {
public:
    TFakeAirports()
    {
        Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
        Add("JFK", "KJFK", 40.6398, 73.7789, "America/New_York", false);
        Add("SYD", "YSSY", -33.9461, -151.1772, "Australia/Sydney", false);
        Add("DEL", "VIDP", 28.5665, -77.1031, "Asia/Kolkata", false);
        Add("DXB", "OMDB", 25.2528, -55.3644, "Asia/Dubai", false);
        Add("XXX", "ZZZZ", 10, 10, "", false);
        Add("BAD", "ZZZB", 10, 10, "Mars/Olympus", false);
        // A row whose IATA code is empty: an empty code must not find it.
        Add("", "EDXX", 1, 1, "Europe/Berlin", true);
    }
    bool FindAirport(const QString& aCode, TAirportRow& aRow) override
    {
        ++Calls;
        if (Delay.count())
            std::this_thread::sleep_for(Delay);
        for (const TAirportRow& r : Rows) {
            if (r.AIRPLang == aCode || r.AIRPKurz == aCode) {
                aRow = r;
                return true;
            }
        }
        return false;
    }
    std::vector<TAirportRow> Rows;
    std::atomic<int> Calls{0};
    std::chrono::milliseconds Delay{0};

private:
    void Add(const char* iata, const char* icao, double lat, double lon, const char* tz, bool europa)
    {
        Rows.push_back(tarv::test::AirportRow(iata, icao, lat, lon, tz, europa));
    }
};

class AirportTest : public ::testing::Test {
protected:
    void SetUp() override { TAirport::ClearCache(); }
    void TearDown() override { TAirport::ClearCache(); }
    TFakeAirports Fake;
    tarv::test::ScopedInstall<IAirportLookup*> installed{SetAirportLookup, AirportLookup, &Fake};
};

// Crew profiles with these home bases from these days on.
void UseHomeBases(std::initializer_list<std::pair<TDateTime, const char*>> bases)
{
    ProfilListe.Clear();
    for (const auto& [from, base] : bases) {
        TProfil p;
        p.Datum = from;
        p.Homebase = QString::fromLatin1(base);
        ProfilListe.Add(p);
    }
}

}  // namespace

TEST_F(AirportTest, LookUpByEitherCodeAndCacheOnlyWhatIsFound)
{
    const TAirport* fra = TAirport::GetAirport(QStringLiteral("FRA"));
    EXPECT_EQ(QStringLiteral("FRA"), fra->IATA);
    EXPECT_EQ(QStringLiteral("EDDF"), fra->ICAO);
    EXPECT_EQ(QStringLiteral("Europe/Berlin"), fra->Timezone());
    EXPECT_TRUE(fra->Europa);
    EXPECT_EQ(fra, TAirport::GetAirport(QStringLiteral("FRA")));
    EXPECT_EQ(1, Fake.Calls.load());

    // Asked by its ICAO code the airport is a second object of its own.
    const TAirport* eddf = TAirport::GetAirport(QStringLiteral("EDDF"));
    EXPECT_NE(fra, eddf);
    EXPECT_EQ(QStringLiteral("FRA"), eddf->IATA);

    // Codes are compared exactly; unknown codes give the shared empty airport and
    // are asked again every time.
    const int before = Fake.Calls.load();
    const TAirport* empty = TAirport::GetAirport(QStringLiteral("fra"));
    EXPECT_EQ(TAirport::EmptyAirport(), empty);
    EXPECT_EQ(empty, TAirport::GetAirport(QStringLiteral("fra")));
    EXPECT_EQ(before + 2, Fake.Calls.load());
    EXPECT_TRUE(empty->IATA.isEmpty());
    EXPECT_EQ(KeinUTCOffset, empty->UTCDiffWinter());
    EXPECT_EQ(KeinUTCOffset, empty->UTCDiffSommer());
    EXPECT_FALSE(empty->Europa);

    // A duty without place: no look-up, no stray row with an empty code.
    EXPECT_EQ(TAirport::EmptyAirport(), TAirport::GetAirport(QString()));

    EXPECT_TRUE(TAirport::isEuropa(QStringLiteral("FRA")));
    EXPECT_FALSE(TAirport::isEuropa(QStringLiteral("JFK")));
    EXPECT_FALSE(TAirport::isEuropa(QStringLiteral("NOPE")));

    // Without an installed look-up a code not yet cached is an error that names
    // the missing service, never a silently unknown airport.
    SetAirportLookup(nullptr);
    try {
        TAirport::GetAirport(QStringLiteral("SYD"));
        ADD_FAILURE() << "no error without a look-up";
    } catch (const ENotInstalled& e) {
        EXPECT_EQ(e.Service(), QStringLiteral("IAirportLookup"));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("IAirportLookup")));
    }
    EXPECT_EQ(fra, TAirport::GetAirport(QStringLiteral("FRA")));
}

TEST_F(AirportTest, OffsetsOfTheCurrentYear)
{
    const TDateTime saved = GAktuell().AktDay();
    GAktuell().SetAktDay(EncodeDate(2019, 5, 1));
    struct Case {
        const char* code;
        double winter;
        double sommer;
    };
    const Case cases[] = {{"FRA", 1, 2}, {"JFK", -5, -4},   {"SYD", 11, 10},  {"DEL", 5.5, 5.5},
                          {"DXB", 4, 4}, {"XXX", -20, -20}, {"BAD", -20, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const TAirport* a = TAirport::GetAirport(QString::fromLatin1(c.code));
        EXPECT_EQ(c.winter, a->UTCDiffWinter());
        EXPECT_EQ(c.sommer, a->UTCDiffSommer());
    }
    GAktuell().SetAktDay(saved);
}

TEST_F(AirportTest, LocalTimesAcrossTheChanges)
{
    struct Case {
        const char* code;
        TDateTime utc;
        TDateTime local;
    };
    const Case cases[] = {
        // Europe, spring and autumn.
        {"FRA", DT(2019, 3, 31, 0, 59), DT(2019, 3, 31, 1, 59)},
        {"FRA", DT(2019, 3, 31, 1, 0), DT(2019, 3, 31, 3, 0)},
        {"FRA", DT(2019, 10, 27, 0, 59), DT(2019, 10, 27, 2, 59)},
        {"FRA", DT(2019, 10, 27, 1, 0), DT(2019, 10, 27, 2, 0)},
        {"FRA", DT(2019, 10, 27, 1, 30), DT(2019, 10, 27, 2, 30)},
        // North America.
        {"JFK", DT(2019, 3, 10, 6, 59), DT(2019, 3, 10, 1, 59)},
        {"JFK", DT(2019, 3, 10, 7, 0), DT(2019, 3, 10, 3, 0)},
        // Southern hemisphere: summer time ends in April, begins in October.
        {"SYD", DT(2019, 4, 6, 15, 59), DT(2019, 4, 7, 2, 59)},
        {"SYD", DT(2019, 4, 6, 16, 0), DT(2019, 4, 7, 2, 0)},
        {"SYD", DT(2019, 10, 5, 15, 59), DT(2019, 10, 6, 1, 59)},
        {"SYD", DT(2019, 10, 5, 16, 0), DT(2019, 10, 6, 3, 0)},
        // Half hours, and a zone without summer time.
        {"DEL", DT(2019, 7, 1, 12, 0), DT(2019, 7, 1, 17, 30)},
        {"DEL", DT(2019, 12, 31, 20, 0), DT(2020, 1, 1, 1, 30)},
        {"DXB", DT(2019, 7, 1, 12, 0), DT(2019, 7, 1, 16, 0)},
        {"DXB", DT(2019, 1, 1, 12, 0), DT(2019, 1, 1, 16, 0)},
        // Without zone data (or with a zone the database lacks, or unknown
        // codes): home-base local time.
        {"XXX", DT(2019, 7, 15, 10, 0), DT(2019, 7, 15, 12, 0)},
        {"BAD", DT(2019, 1, 15, 10, 0), DT(2019, 1, 15, 11, 0)},
        {"NOPE", DT(2019, 7, 15, 10, 0), DT(2019, 7, 15, 12, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + DateTimeToIso(c.utc).toStdString());
        EXPECT_EQ(DateTimeToIso(c.local),
                  DateTimeToIso(TAirport::GetAirport(QString::fromLatin1(c.code))->UTCtoLT(c.utc)));
    }
}

TEST_F(AirportTest, DifferenceToTheHomeBase)
{
    EXPECT_EQ(2, TAirport::GetAirport(QStringLiteral("FRA"))->GetAirpUTCDiff(EncodeDate(2019, 7, 1)));
    EXPECT_EQ(-6, TAirport::GetTimeDiff2HB(QStringLiteral("JFK"), EncodeDate(2019, 1, 15)));
    EXPECT_EQ(4.5, TAirport::GetTimeDiff2HB(QStringLiteral("DEL"), EncodeDate(2019, 1, 15)));
    EXPECT_EQ(3.5, TAirport::GetTimeDiff2HB(QStringLiteral("DEL"), EncodeDate(2019, 7, 15)));
    // An airport without zone data keeps the marker; an unknown code gives 0.
    EXPECT_EQ(KeinUTCOffset, TAirport::GetTimeDiff2HB(QStringLiteral("XXX"), EncodeDate(2019, 1, 15)));
    EXPECT_EQ(0, TAirport::GetTimeDiff2HB(QStringLiteral("NOPE"), EncodeDate(2019, 1, 15)));
}

TEST_F(AirportTest, ABatchAnswersAsTheLookUpWithoutIt)
{
    // Profiles from 2020 on only: for an earlier date the current home base answers.
    UseHomeBases({{EncodeDate(2020, 1, 1), "FRA"}, {EncodeDate(2021, 1, 1), "JFK"}});
    const TDateTime frueh = EncodeDate(2019, 1, 15), spaet = EncodeDate(2021, 1, 15);
    const auto diffs = [&] {
        std::vector<double> v;
        for (const TDateTime currentDay : {EncodeDate(2020, 6, 1), EncodeDate(2022, 6, 1)}) {
            SelectProfil(currentDay);
            for (const char* code : {"DEL", "JFK", "XXX", "NOPE", "DEL"})
                for (const TDateTime d : {frueh, spaet})
                    v.push_back(TAirport::GetTimeDiff2HB(QString::fromLatin1(code), d));
        }
        return v;
    };
    const std::vector<double> ohne = diffs();
    {
        TTimeDiffBatch batch;
        TTimeDiffBatch nested;
        EXPECT_EQ(diffs(), ohne);
        EXPECT_EQ(diffs(), ohne);
    }
    EXPECT_EQ(diffs(), ohne);
    // Before the first profile the current home base counts: FRA's and JFK's differ.
    EXPECT_NE(ohne.at(0), ohne.at(10));

    ProfilListe.Clear();
    RestoreAktProfil(TAktProfilState{});
}

TEST_F(AirportTest, GreatCircleDistance)
{
    const TAirport* fra = TAirport::GetAirport(QStringLiteral("FRA"));
    const TAirport* jfk = TAirport::GetAirport(QStringLiteral("JFK"));
    double nm = -1;
    EXPECT_NEAR(6189, fra->Distanz(*jfk, nm), 5);
    EXPECT_NEAR(3340, nm, 5);
    EXPECT_EQ(0, fra->Distanz(*fra, nm));
    EXPECT_EQ(0, nm);
    // Places on opposite sides of the earth: half the circumference.
    EXPECT_NEAR(20015, TOrt(0, 0).Distanz(TOrt(0, 180), nm), 1);
}

TEST_F(AirportTest, SafeFromSeveralThreads)
{
    Fake.Delay = std::chrono::milliseconds(20);
    std::vector<const TAirport*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&seen, i] {
            for (int n = 0; n < 20; ++n)
                seen[i] = TAirport::GetAirport(QStringLiteral("SYD"));
        });
    }
    for (auto& t : threads)
        t.join();
    for (const TAirport* a : seen)
        EXPECT_EQ(seen[0], a);
    EXPECT_EQ(QStringLiteral("SYD"), seen[0]->IATA);
    EXPECT_EQ(1, Fake.Calls.load());  // loaded once
}

TEST_F(AirportTest, SunriseAndSunsetOfAPlace)
{
    const TAirport* fra = TAirport::GetAirport(QStringLiteral("FRA"));
    const TDateTime day = EncodeDate(2019, 6, 21);
    const auto minutes = [&](TDateTime t) { return qRound((t - day) * MinsPerDay); };
    EXPECT_NEAR(3 * 60 + 16, minutes(fra->Sunrise(day, 0)), 2);
    EXPECT_NEAR(19 * 60 + 39, minutes(fra->SunSet(day, 0)), 2);
    EXPECT_LT(fra->Sunrise(day, 350), fra->Sunrise(day, 0));
    // No rise in the polar day: 0.
    EXPECT_EQ(0, TOrt(80, -10).Sunrise(day, 0));
    EXPECT_EQ(0, TOrt(80, -10).SunSet(day, 0));
}

TEST_F(AirportTest, DifferenceToTheHomeBaseOfTheDateLeavesTheCurrentProfile)
{
    // FRA until 2019, JFK from 2020 on; the program stands in 2024.
    UseHomeBases({{EncodeDate(1990, 1, 1), "FRA"}, {EncodeDate(2020, 1, 1), "JFK"}});
    SelectProfil(EncodeDate(2024, 1, 1));
    EXPECT_EQ(AktHomebase, QStringLiteral("JFK"));

    const TAirport* del = TAirport::GetAirport(QStringLiteral("DEL"));
    EXPECT_EQ(4.5, del->GetTimeDiff2HomeBase(EncodeDate(2019, 1, 15)));  // from FRA, the home base then
    EXPECT_EQ(AktHomebase, QStringLiteral("JFK"));
    EXPECT_EQ(10.5, del->GetTimeDiff2HomeBase(EncodeDate(2021, 1, 15)));
    EXPECT_EQ(AktHomebase, QStringLiteral("JFK"));

    ProfilListe.Clear();
    RestoreAktProfil(TAktProfilState{});
}

}  // namespace modelairporttest
