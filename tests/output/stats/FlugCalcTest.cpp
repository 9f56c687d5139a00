// The career totals per aircraft type: a small logbook in a temporary personal
// database, scanned by the worker as the statistics window starts it, against
// a table worked out by hand; the grouping rules of single entries; the start
// values' input.
//
// Today is 15 June 2024: the 12 months count after 1 June 2023, the 90 days
// after 17 March 2024, the year from 1 January 2024.

#include "DutyType.h"
#include "FakeServices.h"
#include "FlugCalc.h"
#include "FlugCalcThread.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

namespace flugcalctest {

namespace {

using tarv::test::PlannedEntry;
constexpr TDateTime H = 1.0 / 24;
const TDateTime Heute = EncodeDate(2024, 6, 15);

// A flown entry: planned and actual UTC times alike.
std::unique_ptr<TFlugbuchitem> Flown(int typ, const QString& muster, TDateTime start, TDateTime ende, int landungen,
                                     int pic = 0)
{
    auto f = PlannedEntry(typ, QStringLiteral("LH100"), QStringLiteral("FRA"), QStringLiteral("MUC"), start, ende);
    f->Ist()->SetUTCStart(start);
    f->Ist()->SetUTCEnde(ende);
    f->Muster = muster;
    f->Gelandet = landungen;
    f->PIC = pic;
    return f;
}

// Frankfurt and Munich, the places of every leg here.
struct Airports : tarv::test::FakeAirports {
    Airports()
    {
        Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
        Add("MUC", "EDDM", 48.3538, -11.7861, "Europe/Berlin", true);
    }
};

// The distance of one leg FRA-MUC in kilometres.
double LegKm()
{
    double nm = 0;
    return Flown(DutyType::Flug, QStringLiteral("A320"), 0, H, 0)->GetDistanz(nm);
}

class FlugCalcDbTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override { OpenPersonalDb(Use::Global); }
    void TearDown() override { ClosePersonalDb(); }

    void Save(std::unique_ptr<TFlugbuchitem> f) { ASSERT_TRUE(priv->SaveNewFlug(f.get())); }

    TFlugCalcErgebnis Run()
    {
        TFlugCalcRunner runner;
        QSignalSpy fertig(&runner, &TFlugCalcRunner::Fertig);
        TFlugCalcErgebnis result;
        QObject::connect(&runner, &TFlugCalcRunner::Fertig, [&](const TFlugCalcErgebnis& e) { result = e; });
        const TFlugCalcDatenbank db = TFlugCalcDatenbank::OfProgram();
        TFlugCalcAuftrag a;
        a.Quelle = db.Fabrik();
        a.Files = db.Files();
        a.Start.Flugstd = 100;
        a.Start.Landungen = 50;
        a.Today = Heute;
        runner.Start(std::move(a));
        EXPECT_TRUE(fertig.wait(20000));
        return result;
    }

    tarv::test::FixedNow now{Heute + 12 * H};
    tarv::test::ProfileScope profil{"LH"};
    Airports airports;
};

struct Zeile {
    const char* Muster;
    double Flug, Sim, Pic, M12;
    int Ldg, LVO, LDGM12, LDGT90;
    TDateTime Frist;  // 0: "abgelaufen"
    int Legs;         // entries counted, each FRA-MUC
};

TEST_F(FlugCalcDbTest, TotalsPerTypeOfASmallLogbook)
{
    const TDateTime d = EncodeDate(2024, 6, 10);
    auto a320 = Flown(DutyType::Flug, QStringLiteral("A320"), d + 8 * H, d + 10 * H, 1, 120);
    a320->LVO = true;
    Save(std::move(a320));
    Save(Flown(DutyType::Flug, QStringLiteral("A319"), EncodeDate(2024, 6, 1) + 6 * H, EncodeDate(2024, 6, 1) + 7.5 * H,
               2));
    Save(Flown(DutyType::Flug, QStringLiteral("32A"), EncodeDate(2024, 5, 5) + 12 * H,
               EncodeDate(2024, 5, 5) + 13.25 * H, 1));
    Save(Flown(DutyType::Flug, QStringLiteral("A333"), EncodeDate(2023, 1, 1) + 10 * H, EncodeDate(2023, 1, 1) + 20 * H,
               1, 600));
    auto dh = Flown(DutyType::Flug, QStringLiteral("A320"), EncodeDate(2024, 6, 11) + 8 * H,
                    EncodeDate(2024, 6, 11) + 9 * H, 0);
    dh->DH = true;
    Save(std::move(dh));
    Save(Flown(DutyType::Sim, QStringLiteral("A320"), EncodeDate(2024, 6, 2) + 9 * H, EncodeDate(2024, 6, 2) + 13 * H,
               0));
    // A type met only in a training duty has no row: it counts under "N.N.".
    Save(Flown(DutyType::Ausbildung, QStringLiteral("B777"), EncodeDate(2024, 6, 3) + 10 * H,
               EncodeDate(2024, 6, 3) + 11 * H, 3));
    // A planned flight of next week adds nothing, not even its landing and PIC time.
    auto geplant = PlannedEntry(DutyType::Flug, QStringLiteral("LH200"), QStringLiteral("FRA"), QStringLiteral("LHR"),
                                EncodeDate(2024, 6, 20) + 8 * H, EncodeDate(2024, 6, 20) + 9 * H);
    geplant->Muster = QStringLiteral("A320");
    geplant->Gelandet = 1;
    geplant->PIC = 60;
    Save(std::move(geplant));

    const TFlugCalcErgebnis e = Run();
    EXPECT_EQ(e.Fehler, 0) << e.ErsterFehler.toStdString();
    EXPECT_FALSE(e.Abgebrochen);
    EXPECT_EQ(e.Ges, 8);
    EXPECT_EQ(e.Lauf, 8);
    EXPECT_DOUBLE_EQ(e.JahrFlug, 120 + 90 + 75 + 240 + 60);

    const TDateTime gruppe = EncodeDate(2024, 6, 1) + 90;  // third newest A319/A320/A321 landing
    const Zeile want[] = {
        {"Gesamt", 6000 + 120 + 90 + 75 + 600 + 240 + 60, 240, 720, 585, 58, 1, 7, 7, EncodeDate(2024, 6, 3) + 90, 6},
        {"A319", 90, 0, 0, 90, 2, 0, 2, 2, gruppe, 1},
        {"A320", 360, 240, 120, 360, 1, 1, 1, 1, gruppe, 2},
        {"A321", 75, 0, 0, 75, 1, 0, 1, 1, gruppe, 1},
        {"A330", 600, 0, 600, 0, 1, 0, 0, 0, 0, 1},  // LH keeps A330 landings per type: none in 90 days
        {"", 60, 0, 0, 60, 3, 0, 3, 3, 0, 1},
        {"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    ASSERT_EQ(e.FlugSt.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const Zeile& w = want[i];
        const TFlugGes& g = e.FlugSt[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(g.Muster, QString::fromLatin1(w.Muster));
        EXPECT_DOUBLE_EQ(g.Flug, w.Flug);
        EXPECT_DOUBLE_EQ(g.Sim, w.Sim);
        EXPECT_DOUBLE_EQ(g.Pic, w.Pic);
        EXPECT_DOUBLE_EQ(g.M12, w.M12);
        EXPECT_EQ(g.Ldg, w.Ldg);
        EXPECT_EQ(g.LVO, w.LVO);
        EXPECT_EQ(g.LDGM12, w.LDGM12);
        EXPECT_EQ(g.LDGT90, w.LDGT90);
        EXPECT_NEAR(g.Meilen, w.Legs * LegKm(), 1e-6);
        if (!g.Muster.isEmpty()) {
            EXPECT_EQ(NaechsteLDGSpaetestens(g), w.Frist);
        }
    }
}

TEST_F(FlugCalcDbTest, EmptyLogbookShowsTheStartValues)
{
    const TFlugCalcErgebnis e = Run();
    ASSERT_EQ(e.FlugSt.size(), 3u);  // "Gesamt" and the two rows without type
    EXPECT_DOUBLE_EQ(e.FlugSt[0].Flug, 6000);
    EXPECT_EQ(e.FlugSt[0].Ldg, 50);
    EXPECT_EQ(e.Ges, 0);
}

// ---- single entries, without a database ----

TEST(FlugCalc, CLHDeadlineIsThirdLandingPlus45Days)
{
    tarv::test::TempRoot root;
    tarv::test::ProfileScope profil("CLH");
    Airports airports;
    TFlugCalc calc({QStringLiteral("CRJ9")}, {}, Heute);
    for (int day : {1, 5, 9, 12})
        calc.Add(*Flown(DutyType::Flug, QStringLiteral("CRJ9"), EncodeDate(2024, 6, day) + 8 * H,
                        EncodeDate(2024, 6, day) + 9 * H, 1));
    const auto& rows = calc.Ergebnis().FlugSt;
    EXPECT_EQ(NaechsteLDGSpaetestens(rows[0]), EncodeDate(2024, 6, 5) + 45);
    EXPECT_EQ(NaechsteLDGSpaetestens(rows[1]), EncodeDate(2024, 6, 5) + 45);
}

TEST(FlugCalc, FewerThanThreeLandingsLapse)
{
    tarv::test::TempRoot root;
    tarv::test::ProfileScope profil("LH");
    Airports airports;
    TFlugCalc calc({QStringLiteral("A320")}, {}, Heute);
    calc.Add(*Flown(DutyType::Flug, QStringLiteral("A320"), EncodeDate(2024, 6, 1) + 8 * H,
                    EncodeDate(2024, 6, 1) + 9 * H, 2));
    // A landing of the day after today's limit of 90 days is too old.
    calc.Add(*Flown(DutyType::Flug, QStringLiteral("A320"), EncodeDate(2024, 3, 17) + 8 * H,
                    EncodeDate(2024, 3, 17) + 9 * H, 1));
    const auto& rows = calc.Ergebnis().FlugSt;
    EXPECT_EQ(rows[1].LDGT90, 2);
    EXPECT_EQ(NaechsteLDGSpaetestens(rows[1]), 0);
}

TEST(FlugCalc, TypeRowsAndTheRowWithoutType)
{
    tarv::test::TempRoot root;
    TFlugCalc calc({QStringLiteral("A333"), QStringLiteral("A332"), QStringLiteral("32A"), QString()}, {}, Heute);
    const auto& rows = calc.Ergebnis().FlugSt;
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].Muster, QStringLiteral("A321"));
    EXPECT_EQ(rows[1].LDGMuster, QStringLiteral("A320"));
    EXPECT_EQ(rows[2].Muster, QStringLiteral("A330"));
    EXPECT_EQ(calc.GetMusterIndex(QStringLiteral("A332")), 2);
    EXPECT_EQ(calc.GetMusterIndex(QStringLiteral("32A")), 1);
    EXPECT_EQ(calc.GetMusterIndex(QStringLiteral("B744")), 3);  // no row: "N.N.", not the first type
    EXPECT_EQ(calc.GetMusterIndex(QString()), 3);
}

TEST(FlugCalc, StartValueInputAndDistance)
{
    EXPECT_EQ(HHMMToMinuten(QStringLiteral(" 12:30 ")), 750);
    EXPECT_EQ(HHMMToMinuten(QStringLiteral("7")), 420);
    EXPECT_EQ(HHMMToMinuten(QStringLiteral("abc")), 0);
    EXPECT_EQ(HHMMToMinuten(QStringLiteral("1:xx")), 0);
    EXPECT_EQ(Erdumrundungen(8000000), QStringLiteral(" 199,849"));
}

}  // namespace

}  // namespace flugcalctest
