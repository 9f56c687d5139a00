// The logbook printout without a printer: the column layout of the option
// boxes, which entries are printed and counted, and whole pages drawn on a
// recording device (rows, bold dates, the foot's totals where they belong).

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "FakeServices.h"
#include "FlugbuchDruck.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "ModelCrewlist.h"
#include "MyPreviewCanvas.h"
#include "RecordingDevice.h"
#include "ScopedInstall.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace flugbuchdrucktest {

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

// A flown leg: planned and actual times the same.
std::unique_ptr<TFlugbuchitem> Geflogen(const char* flugnr, TDateTime ab, TDateTime an, int landungen = 1, int pic = 0)
{
    // PlannedEntry fills only the planned times. Copying them into the actual times gives the row
    // its actual take-off, landing and block time, which a planned-only entry leaves empty (see
    // LH401 in RowsShowTheCellsOfTheirColumns).
    auto f =
        tarv::test::PlannedEntry(1, QString::fromLatin1(flugnr), QStringLiteral("FRA"), QStringLiteral("MUC"), ab, an);
    f->Ist()->SetUTCStart(ab);
    f->Ist()->SetUTCEnde(an);
    f->KZ = QStringLiteral("D-AIPA");
    f->Gelandet = landungen;
    f->PIC = pic;
    return f;
}

// The common database's look-ups stand empty; the start values are kept.
struct DruckFixture : ::testing::Test {
    tarv::test::TempRoot root;
    tarv::test::FakeAirports airports;
    tarv::test::FakeBlz68 blz68;
    tarv::test::FakeFlugbuchLookup lookup;
    tarv::test::FixedNow now{DT(2024, 4, 2, 9, 30)};
    // Zeroed start values make the running totals the sums of the collected entries alone, unless
    // a test sets its own.
    tarv::test::ScopedValue<double> flugstd{Settings::Start::Flugstd, 0.0};
    tarv::test::ScopedValue<double> pic{Settings::Start::PIC, 0.0};
    tarv::test::ScopedValue<int> landungen{Settings::Start::Landungen, 0};
    tarv::test::ScopedValue<int> lvo{Settings::Start::LVO, 0};
    TFlugbuchDruck druck;
    tarv::test::RecordingDevice device;
    TMyPreviewCanvas canvas;

    DruckFixture()
    {
        // The period is March 2024: Collect and the totals go by it, and the page title prints it
        // as 01.03.2024 - 31.03.2024.
        druck.Vondate = DT(2024, 3, 1);
        druck.Bisdate = DT(2024, 3, 31);
        // One device pixel per page unit; a character 254 units wide.
        canvas.SetMaseinheit(TMasEinheit::umCentimeter);
        canvas.pixelsperinchprinter = 2540;
        canvas.pixelsperinchdevice = 2540;
        canvas.twipX = canvas.twipY = 1;
        // The printable area is 20000 by 28700 units; 28700 is also the height the tests pass to
        // SetZeilen, which yields 50 rows.
        canvas.twipMaxX = 20000;
        canvas.twipMaxY = 28700;
        canvas.SetCanvas(&device);
    }
    // The texts drawn at a height.
    QStringList TextsAtY(int y) const
    {
        // Each entry is text@x in drawing order, so a whole row can be compared as one list.
        QStringList out;
        for (const auto& t : device.Texts)
            if (t.Y == y)
                out << QStringLiteral("%1@%2").arg(t.Text).arg(t.X);
        return out;
    }
};

}  // namespace

TEST(FlugbuchSpalten, OptionBoxesLayTheColumnsOut)
{
    // Each int is a column's x in page units, and -1 where the column is not drawn.
    struct Case {
        const char* Name;
        bool Plan, Ist, BZW, Land, PIC, Crew, Bem;
        int AC, IstAb, Nach, Flugzeit, B, S, T, U, BemTitel, LinieEnde;
    };
    // Traced on the defaults: without planned times the registration sits at 5700, the actual
    // times at 6700 and 7700, the destination at 8700 and the block time at 9700. BZW, landings
    // and PIC each take 1500 units after it, so U lands at 15700. Planned times take 5700 to 7700
    // and push the registration to 8500, and the destination then appears only in the planned
    // column.
    const Case cases[] = {
        {"defaults", false, true, true, true, true, false, false,  //
         5700, 6700, 8700, 9700, 11200, 12700, 14200, 15700, -1, 16700},
        {"planned times", true, true, true, true, true, false, false,  //
         8500, 9500, -1, 11500, 13000, 14500, 16000, 17500, -1, 18500},
        {"nothing optional", false, false, false, false, false, false, false,  //
         5700, -1, 6700, 7700, -1, -1, -1, 9200, -1, 10200},
        {"planned, PIC only", true, false, false, false, true, false, false,  //
         8500, -1, -1, 9500, -1, -1, 11000, 12500, -1, 13500},
        {"crew and comment", false, true, true, true, true, true, true,  //
         5700, 6700, 8700, 9700, 11200, 12700, 14200, 15700, 17700, 20000},
        {"comment", false, true, true, true, true, false, true,  //
         5700, 6700, 8700, 9700, 11200, 12700, 14200, 15700, 15700, 20000},
        {"crew", false, true, false, true, false, true, false,  //
         5700, 6700, 8700, 9700, -1, 11200, -1, 12700, -1, 15700},
    };
    // The line ends 1000 units behind U, 3000 behind it with a crew column, and at the sheet's
    // 20000 whenever a comment is printed. The comment title sits at U alone, or 2000 behind it
    // when crew names come first.
    for (const Case& k : cases) {
        TFlugbuchDruckOptionen o;
        o.Plan = k.Plan;
        o.Ist = k.Ist;
        o.BZW = k.BZW;
        o.Landungen = k.Land;
        o.PIC = k.PIC;
        o.FO = k.Crew;
        o.Bemerkung = k.Bem;
        const TFlugbuchSpalten s = TFlugbuchSpalten::Of(o);
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(s.AC, k.AC);
        EXPECT_EQ(s.IstAb, k.IstAb);
        // The actual landing column always stands 1000 units after the actual take-off.
        EXPECT_EQ(s.IstAn, k.IstAb < 0 ? -1 : k.IstAb + 1000);
        EXPECT_EQ(s.PlanAb, k.Plan ? 5700 : -1);
        EXPECT_EQ(s.PlanNach, k.Plan ? 7700 : -1);
        EXPECT_EQ(s.Nach, k.Nach);
        EXPECT_EQ(s.Flugzeit, k.Flugzeit);
        EXPECT_EQ(s.BZW, k.B);
        EXPECT_EQ(s.Landung, k.S);
        EXPECT_EQ(s.PIC, k.T);
        EXPECT_EQ(s.U, k.U);
        // The crew column, when ticked, starts where U does.
        EXPECT_EQ(s.Crew, k.Crew ? k.U : -1);
        EXPECT_EQ(s.BemerkungTitel, k.BemTitel);
        EXPECT_EQ(s.LinieEnde, k.LinieEnde);
    }
}

TEST_F(DruckFixture, BoxesSelectTheEntriesAndStandbyIsNeverPrinted)
{
    auto flug = Geflogen("LH100", DT(2024, 3, 1, 6), DT(2024, 3, 1, 7));
    auto dh = Geflogen("LH101", DT(2024, 3, 1, 8), DT(2024, 3, 1, 9));
    dh->DH = true;
    auto sim = tarv::test::PlannedEntry(3, QStringLiteral("SIM1"), QStringLiteral("FRA"), QStringLiteral("FRA"),
                                        DT(2024, 3, 2, 8), DT(2024, 3, 2, 12));
    auto off = tarv::test::PlannedEntry(6, QStringLiteral("OFF"), QStringLiteral("FRA"), QStringLiteral("FRA"),
                                        DT(2024, 3, 3), DT(2024, 3, 3, 23, 59));
    auto sb = Geflogen("SB12", DT(2024, 3, 4, 6), DT(2024, 3, 4, 7));
    auto lay = Geflogen("LH102", DT(2024, 3, 5, 6), DT(2024, 3, 5, 7));
    lay->Layover = true;

    struct Case {
        const char* Name;
        void (*Set)(TFlugbuchDruckOptionen&);
        bool Flug, DH, Sim, Off, SB, Lay;
    };
    // Deadheads ride on the flight box: unticking flights drops them too. Rest adds days off and
    // layovers; the SB12 entry stays out in every case.
    const Case cases[] = {
        {"defaults", [](TFlugbuchDruckOptionen&) {}, true, true, true, false, false, false},
        {"no DH", [](TFlugbuchDruckOptionen& o) { o.DH = false; }, true, false, true, false, false, false},
        {"rest", [](TFlugbuchDruckOptionen& o) { o.Rest = true; }, true, true, true, true, false, true},
        {"no flights", [](TFlugbuchDruckOptionen& o) { o.Flug = false; }, false, false, true, false, false, false},
        {"no simulator", [](TFlugbuchDruckOptionen& o) { o.Sim = false; }, true, true, false, false, false, false},
    };
    for (const Case& k : cases) {
        // Reset before each case so that one case's option does not carry into the next.
        druck.Optionen = TFlugbuchDruckOptionen();
        k.Set(druck.Optionen);
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(druck.IsSelected(*flug), k.Flug);
        EXPECT_EQ(druck.IsSelected(*dh), k.DH);
        EXPECT_EQ(druck.IsSelected(*sim), k.Sim);
        EXPECT_EQ(druck.IsSelected(*off), k.Off);
        EXPECT_EQ(druck.IsSelected(*sb), k.SB);
        EXPECT_EQ(druck.IsSelected(*lay), k.Lay);
    }
}

TEST_F(DruckFixture, PeriodAndRunningTotalsTakeTheSameEntriesUpToThePeriodEnd)
{
    // Traced: the period sums LH2 (60 min) and LH4 (22:00 to 00:15, 135 min), since LH4 starts on
    // the last day though it ends in April. The running totals add the start values and LH1, but
    // not LH5 after the period nor the standby SB1.
    Settings::Start::Flugstd = 100.5;  // hours
    Settings::Start::PIC = 10;
    Settings::Start::Landungen = 20;
    Settings::Start::LVO = 3;

    std::vector<std::unique_ptr<TFlugbuchitem>> alle;
    alle.push_back(Geflogen("LH1", DT(2024, 2, 28, 6), DT(2024, 2, 28, 8), 1, 120));  // before the period
    alle.push_back(Geflogen("LH2", DT(2024, 3, 1, 6), DT(2024, 3, 1, 7), 1, 60));
    alle.back()->LVO = true;
    alle.push_back(Geflogen("LH3", DT(2024, 3, 1, 8), DT(2024, 3, 1, 9, 30), 0, 0));
    alle.back()->DH = true;                                                             // printed, counted nowhere
    alle.push_back(Geflogen("LH4", DT(2024, 3, 31, 22), DT(2024, 4, 1, 0, 15), 1, 0));  // last day, ends after it
    alle.push_back(Geflogen("LH5", DT(2024, 4, 1, 6), DT(2024, 4, 1, 9), 1, 180));      // after the period
    alle.push_back(Geflogen("SB1", DT(2024, 3, 10, 6), DT(2024, 3, 10, 9), 1, 180));    // standby: never
    // Collect takes ownership of the entries; FlugList then holds only the printed ones, in their
    // order.
    druck.Collect(std::move(alle));

    QStringList printed;
    for (const auto& f : druck.FlugList())
        printed << f->FlugNr();
    EXPECT_EQ(printed, (QStringList{"LH2", "LH3", "LH4"}));

    EXPECT_EQ(druck.Periode.Minuten, 60 + 135);
    EXPECT_EQ(druck.Periode.Landungen, 2);
    EXPECT_EQ(druck.Periode.LVO, 1);
    EXPECT_EQ(druck.Periode.PIC, 60);
    EXPECT_DOUBLE_EQ(druck.Periode.BZW, druck.FlugList()[0]->BZW68() + druck.FlugList()[2]->BZW68());

    // 100.5 h is 6030 minutes, plus LH1's 120 and the period's 195; PIC starts from 10 h, which is
    // 600 minutes.
    EXPECT_EQ(druck.Laufend.Minuten, 100.5 * 60 + 120 + 60 + 135);
    EXPECT_EQ(druck.Laufend.Landungen, 20 + 3);
    EXPECT_EQ(druck.Laufend.LVO, 3 + 1);
    EXPECT_EQ(druck.Laufend.PIC, 600 + 120 + 60);
}

TEST_F(DruckFixture, FiftyEntriesAtFiftyLinesGiveTwoPagesWithTheTotalsOnTheLast)
{
    // Worked numbers: 50 one-hour legs with 1 landing and 30 min PIC each. Leg 10 is a deadhead
    // counted nowhere, so the sums take 49 h, 49 landings and 24:30 PIC, and legs 20 and 21 give 2
    // LVO.
    Settings::Start::Flugstd = 1000.5;
    Settings::Start::PIC = 10;
    Settings::Start::Landungen = 200;
    Settings::Start::LVO = 3;
    std::vector<std::unique_ptr<TFlugbuchitem>> alle;
    alle.push_back(Geflogen("LH900", DT(2024, 2, 20, 6), DT(2024, 2, 20, 8), 1, 120));
    for (int k = 0; k < 50; ++k) {
        const int tag = 1 + k / 2;
        const int stunde = k % 2 ? 10 : 6;
        alle.push_back(Geflogen(QStringLiteral("LH%1").arg(k, 3, 10, QLatin1Char('0')).toLatin1().constData(),
                                DT(2024, 3, tag, stunde), DT(2024, 3, tag, stunde + 1), 1, 30));
        if (k == 10) {
            alle.back()->DH = true;
            alle.back()->Gelandet = 0;
            alle.back()->PIC = 0;
        }
        if (k == 20 || k == 21)
            alle.back()->LVO = true;
    }
    // LH900 lies before the period and LH999 after it: only LH900 reaches the running total.
    alle.push_back(Geflogen("LH999", DT(2024, 4, 5, 6), DT(2024, 4, 5, 9), 1, 0));
    druck.Collect(std::move(alle));
    // Rows start at 1700 and step 500, so 50 rows end at 26700, where the line above the foot is
    // drawn. 50 rows fill page 1, and the totals take a second page that has no rows.
    druck.SetZeilen(28700);
    ASSERT_EQ(druck.Zeilen(), 50);
    ASSERT_EQ(druck.PageCount(), 2);

    const TFlugbuchSpalten s = TFlugbuchSpalten::Of(druck.Optionen);
    // The foot has two lines: the page or period sums above, and the running total below.
    const int oben = 28700 - 1600;
    const int unten = 28700 - 1100;

    druck.DrawPage(canvas, 1);
    EXPECT_EQ(TextsAtY(100).mid(0, 2), (QStringList{"Flugbuch vom 01.03.2024 - 31.03.2024@700", "Seite 1 - 2@9000"}));
    EXPECT_TRUE(TextsAtY(100).last().startsWith(QStringLiteral("Stand : 02.04.2024 09:30:00@")));
    EXPECT_EQ(TextsAtY(1700).first(), QStringLiteral("01.03.2024@1000"));
    // The 50th row holds leg 49 on 25 March, the last row the page has room for.
    EXPECT_EQ(TextsAtY(1700 + 500 * 49).first(), QStringLiteral("25.03.2024@1000"));
    EXPECT_TRUE(TextsAtY(1700 + 500 * 50).isEmpty());
    // The first date of a day is bold, the second leg of the day not.
    const auto datum = [&](int row) {
        for (const auto& t : device.Texts)
            if (t.Y == 1700 + 500 * row && t.X == 1000)
                return t.Bold;
        ADD_FAILURE() << "no date in row " << row;
        return false;
    };
    EXPECT_TRUE(datum(0));
    EXPECT_FALSE(datum(1));
    EXPECT_TRUE(datum(2));
    // The deadhead leg: "DH" ends at 3000, its time in the row but in no sum.
    EXPECT_TRUE(TextsAtY(1700 + 500 * 10).contains(QStringLiteral("DH@%1").arg(3000 - 2 * 254)));
    EXPECT_TRUE(TextsAtY(1700 + 500 * 10).contains(QStringLiteral("01:00@%1").arg(s.Flugzeit)));
    // LVO before the landings of its row.
    EXPECT_TRUE(TextsAtY(1700 + 500 * 20).contains(QStringLiteral("LVO@%1").arg(s.Landung)));
    // The landing count moves four character widths right of the column start, leaving room for
    // "LVO " before it.
    EXPECT_TRUE(TextsAtY(1700 + 500 * 20).contains(QStringLiteral("1@%1").arg(s.Landung + 4 * 254)));

    // Page 1's foot: the page sums and "Seite-Gesamt"; nothing on the lower line.
    QStringList foot = TextsAtY(oben);
    // Page 1's sums: 49:00 block time, LVO 2 at the landing column, and 49 landings 500 units
    // right of it.
    EXPECT_TRUE(foot.contains(QStringLiteral("49:00@%1").arg(s.Flugzeit))) << foot.join(' ').toStdString();
    EXPECT_TRUE(foot.contains(QStringLiteral("2@%1").arg(s.Landung)));
    EXPECT_TRUE(foot.contains(QStringLiteral("49@%1").arg(s.Landung + 500)));
    EXPECT_TRUE(foot.contains(QStringLiteral("24:30@%1").arg(s.PIC)));
    EXPECT_TRUE(foot.contains(QStringLiteral("Seite-Gesamt@%1").arg(s.U + 2000)));
    EXPECT_TRUE(TextsAtY(unten).isEmpty());
    // The line above the foot spans x 700 to 19300 at y 26700.
    EXPECT_TRUE(device.Shapes.contains(QStringLiteral("line 700,%1-19300,%1").arg(28700 - 2000)));

    device.Texts.clear();
    druck.DrawPage(canvas, 2);
    // Page 2 has no rows; the period's "Gesamt" and the running "Total" stand there alone.
    EXPECT_EQ(TextsAtY(100)[1], QStringLiteral("Seite 2 - 2@9000"));
    EXPECT_TRUE(TextsAtY(1700).isEmpty());  // no rows left for page 2
    foot = TextsAtY(oben);
    EXPECT_TRUE(foot.contains(QStringLiteral("Gesamt@%1").arg(s.U)));
    EXPECT_TRUE(foot.contains(QStringLiteral("49:00@%1").arg(s.Flugzeit))) << foot.join(' ').toStdString();
    EXPECT_TRUE(foot.contains(QStringLiteral("49@%1").arg(s.Landung + 500)));
    EXPECT_TRUE(foot.contains(QStringLiteral("24:30@%1").arg(s.PIC + 500)));
    // The period's BZW sum is rounded with FormatFixed, unlike the values cut by BZWText in the
    // rows.
    EXPECT_TRUE(foot.contains(QStringLiteral("%1@%2").arg(FormatFixed(druck.Periode.BZW, 2)).arg(s.BZW)));
    const QStringList total = TextsAtY(unten);
    // 1000.5 h + 2 h before the period + 49 h; 10 h + 2 h + 24.5 h PIC.
    EXPECT_TRUE(total.contains(QStringLiteral("Total@%1").arg(s.U)));
    // Landings are 200 + 1 + 49 = 250, and LVO is 3 + 2 = 5.
    EXPECT_TRUE(total.contains(QStringLiteral("1051:30@%1").arg(s.Flugzeit))) << total.join(' ').toStdString();
    EXPECT_TRUE(total.contains(QStringLiteral("5@%1").arg(s.Landung)));
    EXPECT_TRUE(total.contains(QStringLiteral("250@%1").arg(s.Landung + 500)));
    EXPECT_TRUE(total.contains(QStringLiteral("36:30@%1").arg(s.PIC + 500)));
    EXPECT_EQ(total.size(), 5);  // no BZW in the running total
}

TEST_F(DruckFixture, RowsShowTheCellsOfTheirColumns)
{
    auto lang = Geflogen("LH400", DT(2024, 3, 5, 22), DT(2024, 3, 6, 23), 1, 90);  // 25 hours
    auto geplant = tarv::test::PlannedEntry(1, QStringLiteral("LH401"), QStringLiteral("JFK"), QStringLiteral("FRA"),
                                            DT(2024, 3, 7, 0), DT(2024, 3, 7, 8));
    std::vector<std::unique_ptr<TFlugbuchitem>> alle;
    alle.push_back(std::move(lang));
    alle.push_back(std::move(geplant));
    druck.Collect(std::move(alle));
    EXPECT_EQ(druck.Periode.Minuten, 60);  // a block time of 25 hours counts its time of day

    druck.Optionen.Plan = true;
    druck.SetZeilen(28700);
    druck.DrawPage(canvas, 1);
    const TFlugbuchSpalten s = TFlugbuchSpalten::Of(druck.Optionen);
    // With planned times on, both the planned and the actual cells show 22:00 and 23:00, since
    // Geflogen copies one into the other. The landing 1 and PIC 01:30 follow the BZW cell.
    EXPECT_EQ(TextsAtY(1700),
              (QStringList{"05.03.2024@1000", "LH400@3200", "FRA@4700", "22:00@5700", "23:00@6700", "MUC@7700",
                           "D-AIPA@8500", "22:00@9500", "23:00@10500", "01:00@11500",
                           QStringLiteral("%1@13000").arg(TFlugbuchDruck::BZWText(druck.FlugList()[0]->BZW68())),
                           "1@15516", "01:30@16000"}));
    EXPECT_EQ(s.Landung + 4 * 254, 15516);
    // Planned only: 00:00 is a planned time, but no actual time.
    EXPECT_EQ(TextsAtY(2200), (QStringList{"07.03.2024@1000", "LH401@3200", "JFK@4700", "00:00@5700", "08:00@6700",
                                           "FRA@7700", "@8500", "@9500", "@10500"}));

    // Without planned times the registration moves to 5700 and the destination behind the actual times.
    device.Texts.clear();
    druck.Optionen.Plan = false;
    druck.DrawPage(canvas, 1);
    // Date, flight number and origin come first, so the fourth text on is the registration.
    EXPECT_EQ(TextsAtY(1700).mid(3, 4), (QStringList{"D-AIPA@5700", "22:00@6700", "23:00@7700", "MUC@8700"}));
}

// Times of day and block times keep their two digits each, from 00:00 to 23:59.
TEST_F(DruckFixture, TimesAndBlockTimesHaveTwoDigitsEach)
{
    // The third case crosses midnight: 23:50 to 10:00 the next day is 10 h 10 min.
    const struct {
        TDateTime ab, an;
        QStringList zeiten;  // actual take-off, landing, block time
    } faelle[] = {
        {DT(2024, 3, 5, 9, 5), DT(2024, 3, 5, 23, 59), {"09:05", "23:59", "14:54"}},
        {DT(2024, 3, 6, 0, 1), DT(2024, 3, 6, 0, 10), {"00:01", "00:10", "00:09"}},
        {DT(2024, 3, 7, 23, 50), DT(2024, 3, 8, 10, 0), {"23:50", "10:00", "10:10"}},
    };
    std::vector<std::unique_ptr<TFlugbuchitem>> alle;
    for (const auto& k : faelle)
        alle.push_back(Geflogen("LH400", k.ab, k.an));
    druck.Collect(std::move(alle));
    druck.SetZeilen(28700);
    druck.DrawPage(canvas, 1);
    const TFlugbuchSpalten s = TFlugbuchSpalten::Of(druck.Optionen);
    for (int i = 0; i < 3; ++i) {
        QStringList zeiten;
        // Only the actual take-off, landing and block time columns are gathered, in drawing order.
        for (const auto& t : device.Texts)
            if (t.Y == 1700 + 500 * i && (t.X == s.IstAb || t.X == s.IstAn || t.X == s.Flugzeit))
                zeiten << t.Text;
        EXPECT_EQ(zeiten, faelle[i].zeiten) << i;
    }
}

// The names of the ticked roles follow each other, each after the one before
// and its ", "; a role without a name leaves no gap, and the comment stands
// 2000 units behind the last name, or behind the crew column without a crew.
TEST_F(DruckFixture, CrewNamesFollowEachOtherAndTheCommentTheLastName)
{
    TCrewList crew;
    const auto mitglied = [&crew](const char* fkt, const char* name) {
        auto* c = new TCrew();
        c->Fkt = QString::fromLatin1(fkt);
        c->Name = QString::fromLatin1(name);
        c->PkNr = c->Name;
        crew.AddCrew(c);
    };
    mitglied("CPT", "MUELLER");
    mitglied("FO", "KOCH");
    mitglied("PU", "MEIER");
    auto mit = Geflogen("LH400", DT(2024, 3, 5, 8), DT(2024, 3, 5, 9));
    mit->SetOnlyBemerkung(QStringLiteral("Notiz"));
    auto ohne = Geflogen("LH401", DT(2024, 3, 5, 10), DT(2024, 3, 5, 11));
    ohne->SetOnlyBemerkung(QStringLiteral("Frei"));
    std::vector<std::unique_ptr<TFlugbuchitem>> alle;
    alle.push_back(std::move(mit));
    alle.push_back(std::move(ohne));
    druck.Collect(std::move(alle));
    // LH400 gets the crew list and LH401 none, so LH401's row has no names, and its comment falls
    // back behind the crew column.
    druck.Crewliste = [&crew](const TFlugbuchitem& f) {
        return f.FlugNr() == QLatin1String("LH400") ? &crew : nullptr;
    };

    // Widths at 254 per character: "CPT MUELLER, " has 13 characters, 3302 units, and "FO KOCH"
    // has 7, 1778 units, so the comment lands at 3302 + 1778 + 2000 = 7080. SFO is ticked in the
    // first case, but no member holds it, and no gap follows.
    const struct {
        const char* name;
        bool cpt, sfo, fo, pu;
        QStringList texte;  // from the crew column on; x relative to it
    } faelle[] = {
        {"captain, first officer and comment",
         true,
         true,
         true,
         false,
         {"CPT MUELLER@0", "FO KOCH@3302", "Notiz@7080"}},  // "CPT MUELLER, " and "FO KOCH"
        {"one name", false, false, false, true, {"PU MEIER@0", "Notiz@4032"}},
        {"three names", true, false, true, true, {"CPT MUELLER@0", "FO KOCH@3302", "PU MEIER@5588", "Notiz@9620"}},
    };
    for (const auto& k : faelle) {
        SCOPED_TRACE(k.name);
        druck.Optionen.CPT = k.cpt;
        druck.Optionen.SFO = k.sfo;
        druck.Optionen.FO = k.fo;
        druck.Optionen.PU = k.pu;
        druck.Optionen.Bemerkung = true;
        const TFlugbuchSpalten s = TFlugbuchSpalten::Of(druck.Optionen);
        device.Texts.clear();
        druck.SetZeilen(28700);
        druck.DrawPage(canvas, 1);
        const auto abCrew = [&](int y) {
            QStringList out;
            for (const auto& t : device.Texts)
                if (t.Y == y && t.X >= s.U)
                    out << QStringLiteral("%1@%2").arg(t.Text).arg(t.X - s.U);
            return out;
        };
        EXPECT_EQ(abCrew(1700), k.texte);
        EXPECT_EQ(abCrew(2200), QStringList{"Frei@2000"});
    }
}

TEST(FlugbuchDruckText, BzwIsCutInTheRowAndRoundedInTheSum)
{
    // BZWText cuts to two decimals with a decimal comma: 1.239 shows 1,23 and 0.999 shows 0,99.
    // 1.23, held just below itself, still shows 1,23 rather than 1,22.
    EXPECT_EQ(TFlugbuchDruck::BZWText(1.239), QStringLiteral("1,23"));
    EXPECT_EQ(TFlugbuchDruck::BZWText(1.23), QStringLiteral("1,23"));  // held as 1.2299999...
    EXPECT_EQ(TFlugbuchDruck::BZWText(0.999), QStringLiteral("0,99"));
    EXPECT_EQ(FormatFixed(1.239, 2), QStringLiteral("1,24"));  // how the sums are written
}

TEST(FlugbuchDruckText, LinesPerPageFollowThePrintableHeightAndNeverDropToZero)
{
    TFlugbuchDruck druck;
    // Traced: 28700 gives 50 rows, 200 units less gives 49, and 24000 gives 41. 3999 and 0 fall
    // short of one row but still give 1.
    const std::pair<int, int> cases[] = {{28700, 50}, {28499, 49}, {24000, 41}, {3999, 1}, {0, 1}};
    for (const auto& [hoehe, zeilen] : cases) {
        druck.SetZeilen(hoehe);
        EXPECT_EQ(druck.Zeilen(), zeilen) << hoehe;
        EXPECT_EQ(druck.PageCount(), 1);  // an empty list: one page with the totals
    }
}

}  // namespace flugbuchdrucktest
