// The logbook printout's carried totals: the rows before the period are summed
// from their stored values instead of read as entries. On a generated logbook with awkward
// rows (legs without landing, landings without take-off, simulator duties near
// four hours, flights planned over a whole day, standby and layover rows, rows
// over midnight and the year's end, values stored in other forms than the
// program writes) the printout's period and running totals and its rows are
// exactly those of reading every row as an entry.

#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "FakeServices.h"
#include "FlugbuchDruck.h"
#include "Flugbuchitem.h"
#include "FlugdatVortrag.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "ScopedInstall.h"
#include "SqliteReader.h"

#include <gtest/gtest.h>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <random>

namespace flugbuchvortragtest {

namespace {

TDateTime DT(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

class FlugbuchVortragTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override { OpenPersonalDb(Use::GlobalWithCrew); }
    void TearDown() override { ClosePersonalDb(); }

    void Row(const QVariant& tag, int leg, const QVariant& typ, const QVariant& flugnr, const QVariant& bez,
             const QVariant& ab, const QVariant& an, const QVariant& istAb, const QVariant& istAn, const QVariant& dh,
             const QVariant& gelandet, const QVariant& lvo, const QVariant& pic)
    {
        QSqlQuery q(priv->Connection());
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "insert into flugdat (Tag, Leg, UmlNr, Bez, Flugnr, Von, Nach, Ab, An, IstAb, IstAn, DH, Muster, KZ, "
            "Gelandet, LVO, Spesen, Typ, Bemerkung, PIC) values (:tag, :leg, '', :bez, :flugnr, 'FRA', 'MUC', :ab, "
            ":an, :istab, :istan, :dh, 'A320', 'D-AIPA', :gelandet, :lvo, '', :typ, '', :pic)")));
        q.bindValue(QStringLiteral(":tag"), tag);
        q.bindValue(QStringLiteral(":leg"), leg);
        q.bindValue(QStringLiteral(":bez"), bez);
        q.bindValue(QStringLiteral(":flugnr"), flugnr);
        q.bindValue(QStringLiteral(":ab"), ab);
        q.bindValue(QStringLiteral(":an"), an);
        q.bindValue(QStringLiteral(":istab"), istAb);
        q.bindValue(QStringLiteral(":istan"), istAn);
        q.bindValue(QStringLiteral(":dh"), dh);
        q.bindValue(QStringLiteral(":gelandet"), gelandet);
        q.bindValue(QStringLiteral(":lvo"), lvo);
        q.bindValue(QStringLiteral(":typ"), typ);
        q.bindValue(QStringLiteral(":pic"), pic);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // About 2,500 rows from November 2021 to February 2025, 1 to 3 a day, their
    // values drawn from the forms below; a few days have rows stored under a
    // day in another form. aAndereFormen false: values only in the forms this
    // program writes, and a flight planned over a whole day only now and then.
    void Generate(bool aAndereFormen = true)
    {
        std::mt19937 rng(20240611);
        // Each pool lists its values in the program's forms first, the first
        // sauber of them.
        const auto pick = [&rng, aAndereFormen](const auto& pool, size_t sauber = 0) {
            return pool[rng() % (aAndereFormen || !sauber ? std::size(pool) : sauber)];
        };
        const QVariant null;
        const QVariant typen[] = {1, 1, 1, 1, 1, 1, 3, 3, 14, 6, 2, 7, QStringLiteral("1"), 1.0, null};
        const QVariant nummern[] = {QStringLiteral("LH400"),     QStringLiteral("LH401"),
                                    QStringLiteral("LH1234"),    QStringLiteral("SB12"),
                                    QStringLiteral("sb3"),       QStringLiteral("LHSB1"),
                                    QStringLiteral("lh7sb"),     QStringLiteral("XYZ123SB"),
                                    QStringLiteral(""),          null,
                                    QStringLiteral("\u017fB1"),  // long s: "SB1" in upper case
                                    QStringLiteral("M\u00fcll"), 4711};
        const QVariant bezeichnungen[] = {null,
                                          null,
                                          null,
                                          QStringLiteral(""),
                                          QStringLiteral("LAY"),
                                          QStringLiteral("xLAYx"),
                                          QStringLiteral("lay"),
                                          QStringLiteral("\u00c9LAY")};
        const QVariant flags[] = {0, 0, 0, 1, 1, 2, null, QStringLiteral("1"), QStringLiteral("J")};
        const QVariant zahlen[] = {0, 0, 1, 1, 2, 60, 525, null, -1, 1.5, QStringLiteral("3")};
        const auto zeit = [](int sekunden) {
            return QStringLiteral("%1:%2:%3")
                .arg(sekunden / 3600, 2, 10, QLatin1Char('0'))
                .arg(sekunden / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(sekunden % 60, 2, 10, QLatin1Char('0'));
        };
        for (TDateTime tag = DT(2021, 11, 1); tag < DT(2025, 3, 1); tag += 1) {
            const int n = 1 + int(rng() % 3);
            for (int leg = 1; leg <= n; ++leg) {
                const int ab = int(rng() % 1440) * 60;
                int dauer = int(rng() % (14 * 60)) * 60;
                switch (rng() % 8) {
                    case 0:  // a simulator duty near four hours, to the second
                        dauer = 4 * 3600 + int(rng() % 700) - 350;
                        break;
                    case 1:  // planned over a whole day, or nearly
                        if (aAndereFormen || rng() % 25 == 0)
                            dauer = 86400 - 60 * int(rng() % 4);
                        break;
                    default:
                        break;
                }
                const int an = (ab + dauer) % 86400;
                QVariant istAb = zeit(ab);
                QVariant istAn = zeit(an);
                switch (rng() % 12) {
                    case 0:  // a leg without landing
                        istAn = istAb;
                        break;
                    case 1:  // only the landing known
                        istAb = null;
                        break;
                    case 2:  // the take-off without a stored landing
                        istAn = null;
                        break;
                    case 3:  // planned only
                        istAb = istAn = zeit(0);
                        break;
                    case 4:
                        istAb = istAn = null;
                        break;
                    case 5:  // other stored forms
                        if (aAndereFormen)
                            istAn = pick(std::array<QVariant, 4>{QStringLiteral("10:00"), QStringLiteral("24:00:00"),
                                                                 QStringLiteral(""), 0.25});
                        break;
                    case 6:  // a few minutes off the plan
                        istAn = zeit((an + 60 * int(rng() % 9)) % 86400);
                        break;
                    default:
                        break;
                }
                const bool planLeer = rng() % 15 == 0;  // a flight stored with its actual times only
                QVariant stored = DateToIso(tag);
                const bool anders = rng() % 150 == 0;
                if (anders)
                    stored =
                        pick(std::array<QVariant, 5>{null, QStringLiteral("2023-1-5"), QStringLiteral("2023-02-30"),
                                                     45000, QStringLiteral("05.01.2024")});
                Row(stored, anders ? leg + 10 * int(tag) : leg, pick(typen, 12), pick(nummern, 10),
                    pick(bezeichnungen, 7), planLeer ? QVariant(zeit(0)) : QVariant(zeit(ab)),
                    planLeer ? QVariant(zeit(0)) : QVariant(zeit(an)), istAb, istAn, pick(flags, 7), pick(zahlen, 9),
                    pick(flags, 7), pick(zahlen, 9));
            }
        }
    }

    // The printout's totals and rows read every row as an entry, as before.
    static void EveryRow(TDataPriv& aPriv, TFlugbuchDruck& aDruck)
    {
        tarv::db::TSqliteReader qry(aPriv.Connection(), QStringLiteral("select * from flugdat\norder by tag,leg"));
        std::vector<std::unique_ptr<TFlugbuchitem>> alle;
        for (qry.Open(); !qry.Eof(); qry.Next())
            alle.push_back(aPriv.ReadFlug(qry));
        aDruck.Collect(std::move(alle));
    }

    static QStringList Rows(const TFlugbuchDruck& aDruck)
    {
        QStringList out;
        for (const auto& f : aDruck.FlugList())
            out << QStringLiteral("%1 %2 %3").arg(DateToIso(f->Plan()->UTCStartdatum()), f->FlugNr()).arg(f->Leg());
        return out;
    }

    struct Period {
        TDateTime Von, Bis;
    };

    // For both kinds of company and several selections, the printout of each
    // period has the totals and rows of reading every row as an entry.
    void ExpectEveryEntryRead(std::initializer_list<Period> aPerioden)
    {
        struct Options {
            const char* Name;
            void (*Set)(TFlugbuchDruckOptionen&);
        };
        const Options optionen[] = {
            {"defaults", [](TFlugbuchDruckOptionen&) {}},
            {"rest", [](TFlugbuchDruckOptionen& o) { o.Rest = true; }},
            {"no DH, no simulator",
             [](TFlugbuchDruckOptionen& o) {
                 o.DH = false;
                 o.Sim = false;
             }},
            {"no flights, rest",
             [](TFlugbuchDruckOptionen& o) {
                 o.Flug = false;
                 o.Rest = true;
             }},
        };
        for (const char* firma : {"LH", "EW"}) {
            tarv::test::ProfileScope profil(firma);
            for (const Period& p : aPerioden) {
                for (const Options& o : optionen) {
                    SCOPED_TRACE(
                        QStringLiteral("%1 %2 - %3 %4")
                            .arg(QLatin1String(firma), DateToIso(p.Von), DateToIso(p.Bis), QLatin1String(o.Name))
                            .toStdString());
                    TFlugbuchDruck vorher;
                    TFlugbuchDruck jetzt;
                    for (TFlugbuchDruck* d : {&vorher, &jetzt}) {
                        d->Vondate = p.Von;
                        d->Bisdate = p.Bis;
                        o.Set(d->Optionen);
                    }
                    EveryRow(*priv, vorher);
                    jetzt.LoadFlugList(*priv);
                    EXPECT_EQ(jetzt.Laufend.Minuten, vorher.Laufend.Minuten);
                    EXPECT_EQ(jetzt.Laufend.Landungen, vorher.Laufend.Landungen);
                    EXPECT_EQ(jetzt.Laufend.LVO, vorher.Laufend.LVO);
                    EXPECT_EQ(jetzt.Laufend.PIC, vorher.Laufend.PIC);
                    EXPECT_EQ(jetzt.Periode.Minuten, vorher.Periode.Minuten);
                    EXPECT_EQ(jetzt.Periode.Landungen, vorher.Periode.Landungen);
                    EXPECT_EQ(jetzt.Periode.LVO, vorher.Periode.LVO);
                    EXPECT_EQ(jetzt.Periode.PIC, vorher.Periode.PIC);
                    EXPECT_EQ(jetzt.Periode.BZW, vorher.Periode.BZW);
                    EXPECT_EQ(Rows(jetzt), Rows(vorher));
                }
            }
        }
    }

    // The months whose sums are kept, and those waiting for them.
    QStringList Kept() const
    {
        return tarv::test::SqlRows(priv->Connection(),
                                   QStringLiteral("select Monat from flugdatsumme where Art = 0 order by 1"));
    }
    QStringList Open() const
    {
        return tarv::test::SqlRows(priv->Connection(), QStringLiteral("select Monat from flugdatoffen order by 1"));
    }

    void Exec(const QString& sql)
    {
        QSqlQuery q(priv->Connection());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    tarv::test::FakeAirports airports;
    tarv::test::FakeBlz68 blz68;
    tarv::test::FakeFlugbuchLookup lookup;
    tarv::test::FixedNow now{EncodeDateTime(2025, 3, 2, 9, 30)};
    tarv::test::ScopedValue<double> flugstd{Settings::Start::Flugstd, 1000.25};
    tarv::test::ScopedValue<double> startPic{Settings::Start::PIC, 10.5};
    tarv::test::ScopedValue<int> landungen{Settings::Start::Landungen, 40};
    tarv::test::ScopedValue<int> lvo{Settings::Start::LVO, 3};
};

}  // namespace

TEST_F(FlugbuchVortragTest, CarriedTotalsAreThoseOfEveryEntryRead)
{
    Generate();
    const std::initializer_list<Period> perioden = {
        {DT(2024, 1, 1), DT(2024, 12, 31)},
        {DT(2024, 3, 1), DT(2024, 3, 31)},
        {DT(2023, 12, 31), DT(2024, 1, 1)},   // over the year's end
        {DT(2021, 11, 2), DT(2021, 11, 30)},  // nothing before but a day
        {DT(2025, 1, 1), DT(2025, 2, 28)},
        {DT(2024, 6, 10), DT(2024, 6, 1)},  // the end before the start
        {0, DT(2022, 6, 30)},
    };
    {
        SCOPED_TRACE("every month summed from its rows");
        ExpectEveryEntryRead(perioden);
    }
    // With a rebuild's sums: a month with a row in another form stays open.
    FlugdatSummenAuffrischen(priv->Connection());
    EXPECT_FALSE(Open().isEmpty());
    SCOPED_TRACE("the months' kept sums");
    ExpectEveryEntryRead(perioden);
}

TEST_F(FlugbuchVortragTest, KeptMonthSumsFollowEveryChangeOfARowThatCounts)
{
    Generate(false);
    FlugdatSummenAuffrischen(priv->Connection());
    // The rows of forms this program writes: nearly every month is kept, none
    // of them a month of a day in another form.
    const QStringList kept = Kept();
    EXPECT_GE(kept.size(), 35);
    EXPECT_EQ(kept.size() + Open().size(), 40);
    EXPECT_FALSE(kept.contains(QStringLiteral("2023-1-")));
    const std::initializer_list<Period> perioden = {{DT(2024, 1, 1), DT(2024, 12, 31)},
                                                    {DT(2024, 3, 1), DT(2024, 3, 31)},
                                                    {DT(2023, 12, 31), DT(2024, 1, 1)},
                                                    {0, DT(2022, 6, 30)}};
    {
        SCOPED_TRACE("kept");
        ExpectEveryEntryRead(perioden);
    }

    // A layover day coming and going adds nothing: its month stays kept. A
    // leg's changed landing, a deleted leg and a leg moved to another month
    // open the months they were and are in.
    const QStringList offen = Open();
    ASSERT_TRUE(kept.contains(QStringLiteral("2022-02")) && kept.contains(QStringLiteral("2023-06")));
    Exec(
        QStringLiteral("delete from flugdat where Tag >= '2023-06-01' and Tag < '2023-07-01' and Bez = 'LAY' and "
                       "IstAb is null and ifnull(Gelandet, 0) = 0 and ifnull(LVO, 0) = 0 and ifnull(PIC, 0) = 0"));
    Exec(
        QStringLiteral("insert into flugdat (Tag, Leg, Typ, Bez, Flugnr, Von, Nach, Ab, An) values ('2022-02-14', 9, "
                       "1, 'LAY', 'LAY', 'JFK', 'JFK', '05:00:00', '04:59:00')"));
    EXPECT_EQ(Open(), offen);
    EXPECT_EQ(Kept(), kept);
    Exec(
        QStringLiteral("update flugdat set Gelandet = 7, IstAb = '08:00:00', IstAn = '09:30:00', Typ = 1, Flugnr = "
                       "'LH999', Bez = null, DH = 0 where Tag = '2022-03-10' and Leg = 1"));
    Exec(QStringLiteral("delete from flugdat where Tag = '2022-08-20' and Leg = 1"));
    Exec(QStringLiteral("update flugdat set Tag = '2023-09-05', Leg = 99 where Tag = '2022-10-11' and Leg = 1"));
    QStringList geoeffnet = offen + QStringList{"2022-03", "2022-08", "2022-10", "2023-09"};
    geoeffnet.removeDuplicates();
    geoeffnet.sort();
    EXPECT_EQ(Open(), geoeffnet);
    for (const QString& m : geoeffnet)
        EXPECT_FALSE(Kept().contains(m)) << m.toStdString();
    {
        SCOPED_TRACE("changed months summed from their rows");
        ExpectEveryEntryRead(perioden);
    }
    FlugdatSummenAuffrischen(priv->Connection());
    EXPECT_EQ(Open(), offen);
    SCOPED_TRACE("kept again");
    ExpectEveryEntryRead(perioden);
}

TEST_F(FlugbuchVortragTest, TheSumTakesThePlainRowsAndNamesTheOthers)
{
    // Plain rows before the period are summed, rows in other forms named.
    const QVariant null;
    Row(QStringLiteral("2024-01-10"), 1, 1, QStringLiteral("LH400"), null, QStringLiteral("22:00:00"),
        QStringLiteral("01:30:00"), QStringLiteral("22:05:00"), QStringLiteral("01:40:00"), 0, 1, 1, 215);
    Row(QStringLiteral("2024-01-11"), 1, 3, QStringLiteral("SIM1"), null, QStringLiteral("08:00:00"),
        QStringLiteral("12:00:00"), QStringLiteral("08:00:00"), QStringLiteral("11:56:00"), 0, 0, 0, 0);
    Row(QStringLiteral("2024-01-12"), 1, 1, QStringLiteral("LH402"), null, QStringLiteral("08:00:00"),
        QStringLiteral("09:00:00"), QStringLiteral("08:00:00"), null, 1, 0, 0, 0);  // deadhead: not counted
    Row(QStringLiteral("2024-01-13"), 1, 1, QStringLiteral("LH404"), null, QStringLiteral("08:00:00"),
        QStringLiteral("09:00:00"), QStringLiteral("08:00:00"), QStringLiteral("09:00"), 0, 1, 0, 0);
    Row(QStringLiteral("2024-01-14"), 1, 1, QStringLiteral("LH406"), null, QStringLiteral("00:00:00"),
        QStringLiteral("23:59:00"), QStringLiteral("08:00:00"), QStringLiteral("09:00:00"), 0, 1, 0, 0);
    Row(QStringLiteral("2024-1-15"), 1, 1, QStringLiteral("LH408"), null, QStringLiteral("08:00:00"),
        QStringLiteral("09:00:00"), QStringLiteral("08:00:00"), QStringLiteral("09:00:00"), 0, 1, 0, 0);
    Row(QStringLiteral("2024-03-05"), 1, 1, QStringLiteral("LH410"), null, QStringLiteral("08:00:00"),
        QStringLiteral("09:00:00"), QStringLiteral("08:00:00"), QStringLiteral("09:00:00"), 0, 1, 0, 0);
    TFlugbuchDruck druck;
    druck.Vondate = DT(2024, 3, 1);
    druck.Bisdate = DT(2024, 3, 31);
    const TFlugbuchVortrag v = druck.Vortrag(*priv);
    EXPECT_EQ(v.AbTag, QStringLiteral("2024-02-28"));
    EXPECT_EQ(v.BisTag, QStringLiteral("2024-04-02"));
    EXPECT_EQ(v.Summen.Minuten, 215 + 240);  // 3:35 over midnight, the simulator's 3:56 as 4 hours
    EXPECT_EQ(v.Summen.Landungen, 1);
    EXPECT_EQ(v.Summen.LVO, 1);
    EXPECT_EQ(v.Summen.PIC, 215);
    EXPECT_EQ(v.Summen.BZW, 0);
    // "09:00" without seconds, a flight planned over a whole day, a day in another form.
    EXPECT_EQ(v.Einzeln.size(), 3u);
}

}  // namespace flugbuchvortragtest
