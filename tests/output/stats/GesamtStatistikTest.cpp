// The monthly and yearly figures of a period: a flight across the end of
// January split by its time, its landing in February and its flight count in
// January; a night stop; the charts' lists; the grid texts; the month count of
// a free range and the month positions of night stops.

#include "DMPriv.h"
#include "DutyType.h"
#include "FakeServices.h"
#include "Flugbuchitem.h"
#include "GesamtStatistikViewModel.h"
#include "LogbookEntries.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace gesamtstatistiktest {

namespace {

using tarv::test::PlannedEntry;
constexpr TDateTime H = 1.0 / 24;
constexpr TDateTime M = H / 60;

std::unique_ptr<TFlugbuchitem> Flown(const char* von, const char* nach, TDateTime start, TDateTime ende, int landungen,
                                     const char* kz, TDateTime schicht = 0)
{
    auto f = PlannedEntry(DutyType::Flug, QStringLiteral("LH100"), QString::fromLatin1(von), QString::fromLatin1(nach),
                          start, ende, 1, schicht);
    f->Ist()->SetUTCStart(start);
    f->Ist()->SetUTCEnde(ende);
    f->Muster = QStringLiteral("A320");
    f->Gelandet = landungen;
    f->KZ = QString::fromLatin1(kz);
    return f;
}

class GesamtStatistikTest : public ::testing::Test {
protected:
    tarv::test::TempRoot root;
    tarv::test::FixedNow now{EncodeDate(2024, 6, 15) + 12 * H};
    tarv::test::ProfileScope profil{"LH"};
    tarv::test::FakeBlz68 blz68;        // no reference block times
    tarv::test::FakeAirports airports;  // no places
};

TEST_F(GesamtStatistikTest, MonthsOfAPeriodWithAFlightAcrossTheMonthEnd)
{
    const TDateTime jan31 = EncodeDate(2024, 1, 31);
    std::vector<std::unique_ptr<TFlugbuchitem>> e;
    // The day before the period: read with the period, but in no chart.
    e.push_back(Flown("FRA", "LHR", EncodeDate(2023, 12, 31) + 10 * H, EncodeDate(2023, 12, 31) + 11 * H, 1, "D-AIXX"));
    // 23:30 to 00:40 UTC: 30 minutes in January, 40 in February.
    e.push_back(Flown("FRA", "MUC", jan31 + 23.5 * H, jan31 + 24 * H + 40 * M, 1, "D-AIPA", jan31));
    // The next duty departs where the last one ended: a night stop at MUC.
    e.push_back(Flown("MUC", "FRA", jan31 + 1 + 14 * H, jan31 + 1 + 15 * H, 1, "D-AIPA"));
    auto dh = Flown("HAM", "FRA", EncodeDate(2024, 3, 15) + 8 * H, EncodeDate(2024, 3, 15) + 9 * H, 0, "");
    dh->DH = true;
    e.push_back(std::move(dh));
    QList<TFlugbuchitem*> list;
    for (auto& f : e)
        list << f.get();

    TGesamtStatistikViewModel vm;
    vm.InitWerte(EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 31));
    ASSERT_EQ(vm.Anzmonat(), 3);
    vm.Calc(list);

    struct Want {
        double Flugzeit;
        int Landung, AnzFluege, DH;
    };
    const Want want[] = {{130, 2, 3, 1}, {30, 0, 1, 0}, {100, 2, 1, 0}, {0, 0, 1, 1}};
    for (int k = 0; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const TFlugStat& b = vm.GetFlugSt(k);
        EXPECT_NEAR(b.Flugzeit, want[k].Flugzeit, 1e-6);
        EXPECT_EQ(b.Landung, want[k].Landung);
        EXPECT_EQ(b.AnzFluege, want[k].AnzFluege);
        EXPECT_EQ(b.DH, want[k].DH);
    }
    EXPECT_THROW(vm.GetFlugSt(5), std::out_of_range);

    // Night stops: MUC once, in January (the month of the leg before the stop).
    ASSERT_EQ(vm.NSListe().size(), 1);
    ASSERT_TRUE(vm.NSListe().contains(QStringLiteral("MUC")));
    EXPECT_EQ(vm.NSListe().find(QStringLiteral("MUC"))->FNs, (std::vector<int>{1, 1, 0, 0}));

    // Charts: only entries of the period; deadheads and nameless entries left out.
    const QList<TFluegeST> ziele = vm.FluegeWerte();
    ASSERT_EQ(ziele.size(), 2);
    EXPECT_EQ(ziele[0].Nach, QStringLiteral("FRA"));
    EXPECT_EQ(ziele[1].Nach, QStringLiteral("MUC"));
    const QList<TFluegeST> kz = vm.KZWerte();
    ASSERT_EQ(kz.size(), 1);  // the only real registration stays in the chart
    EXPECT_EQ(kz[0].Nach, QStringLiteral("D-AIPA"));
    EXPECT_EQ(kz[0].Anz, 2);
    EXPECT_EQ(kz[0].Ldg, 2);
    const auto jahre = vm.JahresWerte();
    ASSERT_EQ(jahre.size(), 1);
    EXPECT_EQ(jahre[0].Jahr, 2024);
    EXPECT_NEAR(jahre[0].Stunden, 130.0 / 60, 1e-9);

    const QList<QStringList> grid = vm.MonatsTabelle();
    using VM = TGesamtStatistikViewModel;
    EXPECT_EQ(grid[0], (QStringList{QString(), QStringLiteral("Gesamt"), QStringLiteral("Jan24"),
                                    QStringLiteral("Feb24"), QStringLiteral("Mär24")}));
    EXPECT_EQ(grid[VM::RowFlugzeit], (QStringList{QStringLiteral("Flugzeit incl. SIM"), QStringLiteral("02:10"),
                                                  QStringLiteral("00:30"), QStringLiteral("01:40"), QString()}));
    EXPECT_EQ(grid[VM::RowLandungen], (QStringList{QStringLiteral("Landungen"), QStringLiteral("2"), QString(),
                                                   QStringLiteral("2"), QString()}));
    EXPECT_EQ(grid[VM::RowErsterOrt],
              (QStringList{QStringLiteral("MUC"), QStringLiteral("1"), QStringLiteral("1"), QString(), QString()}));
}

TEST_F(GesamtStatistikTest, MonthCountAndMonthPositions)
{
    TGesamtStatistikViewModel vm;
    // 31 January to 1 March: three calendar months.
    vm.InitWerte(EncodeDate(2024, 1, 31), EncodeDate(2024, 3, 1));
    EXPECT_EQ(vm.Anzmonat(), 3);
    EXPECT_EQ(vm.GetMonatPos(EncodeDate(2024, 1, 31)), 1);
    EXPECT_EQ(vm.GetMonatPos(EncodeDate(2024, 3, 1)), 3);
    EXPECT_EQ(vm.GetMonatPos(EncodeDate(2023, 12, 31)), -1);
    EXPECT_EQ(vm.GetMonatPos(EncodeDate(2024, 4, 1)), -1);

    // A period starting mid-month counts the night stops of its first month.
    vm.InitWerte(EncodeDate(2024, 1, 15), EncodeDate(2024, 2, 14));
    EXPECT_EQ(vm.GetMonatPos(EncodeDate(2024, 1, 20)), 1);

    // The month columns carry the German short names.
    vm.InitWerte(EncodeDate(2024, 3, 1), EncodeDate(2024, 12, 31));
    const QStringList kopf = vm.MonatsTabelle().value(0);
    for (const char* m : {"Mär24", "Mai24", "Okt24", "Dez24"})
        EXPECT_TRUE(kopf.contains(QString::fromUtf8(m))) << m << " in " << kopf.join(' ').toStdString();

    // The default period: January of last year to the current month.
    vm.InitWerte(EncodeDate(2023, 1, 1), EncodeDate(2024, 6, 15));
    EXPECT_EQ(vm.Anzmonat(), 18);
    EXPECT_EQ(vm.StartJahr(), 2024 - 49);
    EXPECT_EQ(vm.FlugJahrStCount(), 51);
    EXPECT_EQ(vm.GetFlugJahrSt(49).Jahr, 2024);
}

TEST_F(GesamtStatistikTest, EveryDayOfALongPeriodFindsItsMonthAndYear)
{
    TGesamtStatistikViewModel vm;
    // 26 years from mid-March: 316 month columns and the bucket after them.
    const TDateTime von = EncodeDate(1998, 3, 15), bis = EncodeDate(2024, 6, 15);
    vm.InitWerte(von, bis);
    ASSERT_EQ(vm.Anzmonat(), 316);
    for (TDateTime t = EncodeDate(1998, 1, 1); t <= EncodeDate(2024, 9, 1); t += 1) {
        int y, m, d;
        DecodeDate(t, y, m, d);
        const int k = (y - 1998) * 12 + m - 3 + 1;
        TFlugStat* b = vm.GetFlugStat(t + 0.75);
        if (k < 1 || k > vm.Anzmonat() + 1) {
            ASSERT_EQ(b, nullptr) << qPrintable(DateToIso(t));
            continue;
        }
        ASSERT_EQ(b, &vm.GetFlugSt(k)) << qPrintable(DateToIso(t));
        ASSERT_EQ(b->Jahr, y);
        ASSERT_EQ(b->Monat, m);
        TFlugStat* j = vm.GetFlugJahrStat(t);
        ASSERT_NE(j, nullptr);
        ASSERT_EQ(j->Jahr, y);
    }
    // Bucket 0 (the whole period) is dated 0: December 1899 finds it, before the buckets of the years.
    EXPECT_EQ(vm.GetFlugStat(0), &vm.GetFlugSt(0));
    EXPECT_EQ(vm.GetFlugStat(-5), &vm.GetFlugSt(0));
    EXPECT_EQ(vm.GetFlugStat(-40), nullptr);
    // Years: the current year minus 49 to the next one.
    EXPECT_EQ(vm.GetFlugJahrStat(EncodeDate(1975, 12, 31)), &vm.GetFlugJahrSt(0));
    EXPECT_EQ(vm.GetFlugJahrStat(EncodeDate(1974, 12, 31)), nullptr);
    EXPECT_EQ(vm.GetFlugJahrStat(EncodeDate(2025, 1, 1)), &vm.GetFlugJahrSt(50));
    EXPECT_EQ(vm.GetFlugJahrStat(EncodeDate(2026, 1, 1)), nullptr);

    // One flight in every month of the period lands in that month's column; the
    // entries of the day before the period and after it in none.
    std::vector<std::unique_ptr<TFlugbuchitem>> e;
    QList<TFlugbuchitem*> list;
    for (TDateTime m = EncodeDate(1998, 2, 28); m <= EncodeDate(2024, 8, 1); m = IncMonth(m, 1)) {
        e.push_back(Flown("FRA", "MUC", m + 8 * H, m + 9 * H, 1, "D-AIPA"));
        list << e.back().get();
    }
    vm.Calc(list);
    EXPECT_EQ(vm.GetFlugSt(0).AnzFluege, 316);
    EXPECT_EQ(vm.GetFlugSt(1).AnzFluege, 1);
    EXPECT_EQ(vm.GetFlugSt(316).AnzFluege, 1);
    EXPECT_EQ(vm.GetFlugSt(317).AnzFluege, 1);  // July 2024, after the period
    int jahre = 0;
    for (int i = 0; i < vm.FlugJahrStCount(); ++i)
        jahre += vm.GetFlugJahrSt(i).AnzFluege;
    EXPECT_EQ(jahre, 315);  // February 1998 and June and July 2024 are outside the period
}

class GesamtStatistikLogbookTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override { OpenPersonalDb(Use::Global); }
    void TearDown() override { ClosePersonalDb(); }
    tarv::test::FixedNow now{EncodeDate(2024, 6, 15) + 12 * H};
    tarv::test::ProfileScope profil{"LH", "FB"};
    tarv::test::FakeBlz68 blz68;
    tarv::test::FakeAirports airports;
};

TEST_F(GesamtStatistikLogbookTest, TheLogbookCountsAsTheListOfItsEntries)
{
    // Four months of rotations with night stops, deadheads, a simulator and a
    // change from flight attendant to purser (another cabin factor) in March;
    // the entries read as they come must count as the list of all of them.
    TProfil purser;
    purser.Datum = EncodeDate(2024, 3, 1);
    purser.Firma = QStringLiteral("LH");
    purser.Position = QStringLiteral("PU");
    purser.Muster = QStringLiteral("A320");
    purser.Homebase = QStringLiteral("FRA");
    ASSERT_TRUE(ProfilListe.Add(purser));
    const char* const ziele[] = {"MUC", "LHR", "CDG", "VIE"};
    int n = 0;
    for (TDateTime tag = EncodeDate(2023, 12, 30); tag < EncodeDate(2024, 5, 2); tag += 2, ++n) {
        const char* ziel = ziele[n % 4];
        auto hin = Flown("FRA", ziel, tag + 20 * H, tag + 22 * H, n % 3 == 0 ? 0 : 1, "D-AIPA", tag);
        hin->DH = n % 5 == 0;
        ASSERT_TRUE(DataPriv->SaveFlug(hin.get()));
        // Back the next day (a night stop) or the same evening.
        const TDateTime zurueck = n % 2 ? tag + 1 + 9 * H : tag + 23 * H;
        auto rueck = Flown(ziel, "FRA", zurueck, zurueck + 2 * H, 1, "D-AIPB", DateOf(zurueck));
        rueck->SetLeg(n % 2 ? 1 : 2);
        ASSERT_TRUE(DataPriv->SaveFlug(rueck.get()));
    }
    auto sim = PlannedEntry(DutyType::Sim, QStringLiteral("SIM"), QStringLiteral("FRA"), QStringLiteral("FRA"),
                            EncodeDate(2024, 2, 13) + 8 * H, EncodeDate(2024, 2, 13) + 12 * H);
    ASSERT_TRUE(DataPriv->SaveFlug(sim.get()));

    const TDateTime von = EncodeDate(2024, 1, 1), bis = EncodeDate(2024, 4, 30);
    TGesamtStatistikViewModel gelesen;
    gelesen.InitWerte(von, bis);
    gelesen.Calc();
    const std::unique_ptr<TFlugList> alle = TEinsatzplan::AlleFluegeVonBis(von, bis, false);
    QList<TFlugbuchitem*> list;
    for (int i = 0; i < alle->Count(); ++i)
        list << alle->GetFlug(i);
    TGesamtStatistikViewModel ausListe;
    ausListe.InitWerte(von, bis);
    ausListe.Calc(list);

    ASSERT_GT(gelesen.FlugGesStat().AnzFluege, 100);
    EXPECT_EQ(gelesen.MonatsTabelle(), ausListe.MonatsTabelle());
    for (int i = 0; i < gelesen.FlugStCount(); ++i) {
        const TFlugStat &a = gelesen.GetFlugSt(i), &b = ausListe.GetFlugSt(i);
        EXPECT_EQ(a.Flugzeit, b.Flugzeit) << i;
        EXPECT_EQ(a.BZW, b.BZW) << i;
        EXPECT_EQ(a.BZW68, b.BZW68) << i;
        EXPECT_EQ(a.LZW, b.LZW) << i;
        EXPECT_EQ(a.Landung, b.Landung) << i;
        EXPECT_EQ(a.AnzNaechte, b.AnzNaechte) << i;
    }
    for (int i = 0; i < gelesen.FlugJahrStCount(); ++i)
        EXPECT_EQ(gelesen.GetFlugJahrSt(i).BZW, ausListe.GetFlugJahrSt(i).BZW) << i;
    EXPECT_EQ(gelesen.NSListe().keys(), ausListe.NSListe().keys());
    EXPECT_EQ(gelesen.FluegeWerte().size(), 5);  // the four places and FRA
}

}  // namespace

}  // namespace gesamtstatistiktest
