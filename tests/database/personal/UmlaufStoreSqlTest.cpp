// Rotations stored as flugbuch rows and loaded back with their logbook rows, and
// the per-diem rates read from the common database's tables (own small rows).

#include "AirportLookupSql.h"
#include "CommonSchema.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DataRoot.h"
#include "FakeServices.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "ModelAirport.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "SpesenSql.h"
#include "TestEnvironment.h"
#include "UmlaufStoreSql.h"

#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <optional>

using namespace tarv::db;

namespace {

constexpr TDateTime H = OneHour;

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

std::unique_ptr<TFlugbuchitem> Leg(TDateTime ab, TDateTime an, const char* von, const char* nach, int typ = 1)
{
    return tarv::test::PlannedEntry(typ, QStringLiteral("LH400"), QString::fromLatin1(von), QString::fromLatin1(nach),
                                    ab, an);
}

class RotationStoreTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::Own);
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
        profile.emplace("LH");
    }
    void TearDown() override
    {
        profile.reset();
        store.reset();
        ClosePersonalDb();
    }

    // Saves the legs as logbook rows and their rotation as a flugbuch row, the
    // way the rebuild does; returns the stored row.
    TUmlaufRow Store(std::vector<std::unique_ptr<TFlugbuchitem>> legs, const char* umlNr)
    {
        TUmlObj u;
        for (auto& f : legs) {
            EXPECT_TRUE(priv->SaveNewFlug(f.get()));
            u.AddFlug(f.release());
        }
        const TFlugbuchitem* f = u.GetSchicht(0)->FirstFlug();
        if (IsGanztagTyp(u.Typ)) {
            u.Datum()->SetLTStart(DateOf(f->SchichtDatum()));
            u.Datum()->SetLTEnde(u.Datum()->LTStart() + GanzerTag);
        } else {
            u.Datum()->SetUTCStartdatum(f->SchichtDatum());
            u.Datum()->SetUTCStartzeit(TimeOf(f->Plan()->UTCStart()));
            u.Datum()->SetUTCEnde(u.LastSchicht()->LastFlug()->Aktuell()->UTCEnde());
        }
        u.UmlNr = QString::fromLatin1(umlNr);
        const TUmlaufRow row = u.GetFlugbuchRow();
        EXPECT_TRUE(store->InsertUmlauf(row));
        return row;
    }

    std::optional<tarv::test::ProfileScope> profile;
    std::unique_ptr<TSqlUmlaufStore> store;
    tarv::test::ScopedInstall<IUmlaufStore*> keep{SetUmlaufStore, UmlaufStore};
};

}  // namespace

TEST_F(RotationStoreTest, RotationsComeBackByTheirStart)
{
    tarv::test::FakeAirports airports;  // no airport known: the rest time needs none here
    struct Case {
        const char* what;
        std::function<std::vector<std::unique_ptr<TFlugbuchitem>>()> legs;
        QString beschreibung;
        int legsCount;
        int tage;
        TDateTime startdatum;
    };
    const std::vector<Case> cases = {
        {"long haul over the month end",
         [] {
             std::vector<std::unique_ptr<TFlugbuchitem>> v;
             v.push_back(Leg(DT(2024, 1, 30, 10), DT(2024, 1, 30, 18, 30), "FRA", "JFK"));
             v.push_back(Leg(DT(2024, 2, 1, 22), DT(2024, 2, 2, 6), "JFK", "FRA"));
             return v;
         },
         QStringLiteral("FRA-JFK-FRA"), 2, 4, EncodeDate(2024, 1, 30)},
        {"over the spring change",
         [] {
             std::vector<std::unique_ptr<TFlugbuchitem>> v;
             v.push_back(Leg(DT(2019, 3, 30, 10), DT(2019, 3, 30, 18), "FRA", "JFK"));
             v.push_back(Leg(DT(2019, 3, 31, 22, 30), DT(2019, 4, 1, 6), "JFK", "FRA"));
             return v;
         },
         QStringLiteral("FRA-JFK-FRA"), 2, 3, EncodeDate(2019, 3, 30)},
        {"vacation day, stored under its local date",
         [] {
             std::vector<std::unique_ptr<TFlugbuchitem>> v;
             auto f = Leg(0, 0, "FRA", "FRA", 2);
             f->SetSchichtDatum(EncodeDate(2024, 5, 14));
             f->Plan()->SetLTStart(EncodeDate(2024, 5, 14));
             f->Plan()->SetLTEnde(EncodeDate(2024, 5, 14) + GanzerTag);
             v.push_back(std::move(f));
             return v;
         },
         QStringLiteral("FRA-FRA"), 1, 1, EncodeDate(2024, 5, 14)},
    };
    for (const Case& c : cases) {
        const TUmlaufRow row = Store(c.legs(), "4711");
        EXPECT_EQ(row.Startdatum, c.startdatum) << c.what;

        TUmlObj back(row.Startdatum, row.Startzeit, 2);
        EXPECT_EQ(back.UmlNr, QStringLiteral("4711")) << c.what;
        EXPECT_EQ(back.FlugList()->Count(), c.legsCount) << c.what;
        EXPECT_EQ(back.Beschreibung(), c.beschreibung) << c.what;
        EXPECT_EQ(back.Einsatztage(), c.tage) << c.what;
        EXPECT_EQ(back.GetFlugbuchRow().Startdatum, row.Startdatum) << c.what;
        EXPECT_NEAR(back.GetFlugbuchRow().Startzeit, row.Startzeit, OneSecond / 2) << c.what;

        // The same start again is refused, not stored twice.
        EXPECT_FALSE(store->InsertUmlauf(row)) << c.what;
    }
    QSqlQuery q(priv->Connection());
    ASSERT_TRUE(q.exec(QStringLiteral("select Startdatum, Startzeit from flugbuch order by Startdatum")));
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("2019-03-30 10:00:00"), QStringLiteral("2024-01-30 10:00:00"),
                                 QStringLiteral("2024-05-14 22:00:00")}));

    // No row at that start: an empty rotation.
    TUmlObj none(EncodeDate(2024, 1, 30), 11 * H, 2);
    EXPECT_EQ(none.FlugList()->Count(), 0);
    EXPECT_EQ(none.Typ, -1);
}

TEST_F(RotationStoreTest, EntriesOfADutyAreReadAgainAfterTheConnectionChanged)
{
    tarv::test::FakeAirports airports;
    std::vector<std::unique_ptr<TFlugbuchitem>> legs;
    legs.push_back(Leg(DT(2024, 1, 30, 10), DT(2024, 1, 30, 18, 30), "FRA", "JFK"));
    legs.push_back(Leg(DT(2024, 2, 1, 22), DT(2024, 2, 2, 6), "JFK", "FRA"));
    Store(std::move(legs), "4711");
    const auto load = [this](TDateTime von, TDateTime bis) {
        bool hasTyp = false;
        QStringList got;
        for (const TFlugdatEintrag& e : store->LoadFluege(von, bis, hasTyp))
            got << e.Flug->Von() + QLatin1Char('-') + e.Flug->Nach();
        EXPECT_TRUE(hasTyp);
        return got;
    };
    const QStringList both{QStringLiteral("FRA-JFK"), QStringLiteral("JFK-FRA")};
    EXPECT_EQ(load(EncodeDate(2024, 1, 30), EncodeDate(2024, 2, 3)), both);
    EXPECT_EQ(load(EncodeDate(2024, 1, 31), EncodeDate(2024, 1, 31)), QStringList());

    // Closed (as for a backup) and opened again: the rows come from the new connection.
    priv->SetConnected(false);
    EXPECT_EQ(load(EncodeDate(2024, 1, 30), EncodeDate(2024, 2, 3)), both);
    priv->SetConnected(false);
    ASSERT_TRUE(priv->connectdatabase());
    auto later = Leg(DT(2024, 2, 3, 8), DT(2024, 2, 3, 10), "FRA", "MUC");
    ASSERT_TRUE(priv->SaveNewFlug(later.get()));
    EXPECT_EQ(load(EncodeDate(2024, 1, 30), EncodeDate(2024, 2, 3)), both + QStringList{QStringLiteral("FRA-MUC")});
}

TEST_F(RotationStoreTest, RestTimeOfAReadBackRotationFollowsTheTimeZonesOfTheShippedAirports)
{
    // The real airport look-up over the shipped common database.
    const QString file = tarv::SharedFile(QStringLiteral("tarvcomm.s3db"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const QString conn = QStringLiteral("shippedairports");
    OpenSqlite(conn, file);
    TAirport::ClearCache();
    {
        TSqlAirportLookup lookup(conn);
        SetAirportLookup(&lookup);
        GAktuell().SetAktDay(EncodeDate(2024, 1, 15));

        // FRA-JFK, a layover day at JFK, JFK-FRA: four local days in January.
        struct Case {
            const char* dest;
            TDateTime start;
            int want;
        } cases[] = {
            {"JFK", DT(2024, 1, 8, 10), 172800},  // 6 hours x 8 hours
            {"BOS", DT(2024, 1, 15, 10), 172800},
            {"DXB", DT(2024, 1, 22, 8), 43200},  // 3 hours: 12 hours
            {"LHR", DT(2024, 2, 5, 8), 43200},
        };
        for (const Case& c : cases) {
            const QString dest = QLatin1String(c.dest);
            std::vector<std::unique_ptr<TFlugbuchitem>> legs;
            legs.push_back(Leg(c.start, c.start + 8 * H, "FRA", c.dest));
            auto lay = tarv::test::PlannedEntry(1, QString(), dest, dest, 0, 0);
            lay->Layover = true;
            lay->Bez = QStringLiteral("LAY");
            lay->SetSchichtDatum(DateOf(c.start) + 1);
            lay->Plan()->SetLTStart(DateOf(c.start) + 1);
            lay->Plan()->SetLTEnde(DateOf(c.start) + 1 + GanzerTag);
            legs.push_back(std::move(lay));
            legs.push_back(Leg(DateOf(c.start) + 2 + 22 * H, DateOf(c.start) + 3 + 6 * H, c.dest, "FRA"));
            const TUmlaufRow row = Store(std::move(legs), "4712");

            TUmlObj back(row.Startdatum, row.Startzeit, 2);
            EXPECT_EQ(back.Einsatztage(), 4) << c.dest;
            EXPECT_EQ(back.UmlRZ(), c.want) << c.dest;
            EXPECT_EQ(back.Beschreibung(), QStringLiteral("FRA-") + dest + QStringLiteral("-FRA")) << c.dest;
        }
        SetAirportLookup(nullptr);
        TAirport::ClearCache();
    }
    CloseConnection(conn);
}

TEST(SpesenSql, RatesFromTheCommonTables)
{
    tarv::test::TempRoot root;
    {
        QSqlDatabase db = OpenSqlite(QStringLiteral("spesentest"), root.File(QStringLiteral("comm.s3db")));
        CreateCommonSchema(db);
        InsertRow(db, QStringLiteral("spesen"),
                  {{QStringLiteral("iata"), QStringLiteral("JFK")},
                   {QStringLiteral("Land"), QStringLiteral("USA")},
                   {QStringLiteral("Country"), QStringLiteral("United States")},
                   {QStringLiteral("Landcode"), QStringLiteral("US")},
                   {QStringLiteral("Europa"), BoolValue(false)},
                   {QStringLiteral("SP814"), 45.0},
                   {QStringLiteral("SP1424"), 45.0},
                   {QStringLiteral("SP24"), 66.0},
                   {QStringLiteral("SPNacht"), 120.0}});
        InsertRow(db, QStringLiteral("spesen2019"),
                  {{QStringLiteral("LandCode"), QStringLiteral("US")},
                   {QStringLiteral("SP814"), 42.0},
                   {QStringLiteral("SP1424"), 42.0},
                   {QStringLiteral("SP24"), 63.0},
                   {QStringLiteral("SPNacht"), 100.0}});
    }
    TSqlSpesenSource source(QStringLiteral("spesentest"));
    TSpesenAirport a;
    ASSERT_TRUE(source.FindAirport(QStringLiteral("JFK"), a));
    EXPECT_EQ(a.Landcode, QStringLiteral("US"));
    EXPECT_FALSE(a.Europa);
    EXPECT_DOUBLE_EQ(a.Rates.SP24, 66);
    // Codes are bound, never pasted into the statement.
    EXPECT_FALSE(source.FindAirport(QStringLiteral("X' OR '1'='1"), a));
    TSpesenRates r;
    ASSERT_TRUE(source.FindJahr(QStringLiteral("spesen2019"), QStringLiteral("US"), r));
    EXPECT_DOUBLE_EQ(r.SP24, 63);
    EXPECT_FALSE(source.FindJahr(QStringLiteral("spesen2019"), QStringLiteral("X' OR '1'='1"), r));
    // Only the schema's yearly tables are read.
    EXPECT_FALSE(source.FindJahr(QStringLiteral("spesen; drop table spesen"), QStringLiteral("US"), r));

    tarv::test::ScopedInstall<ISpesenSource*> installed(SetSpesenSource, SpesenSource, &source);
    QString code;
    EXPECT_DOUBLE_EQ(GetSpesenByDauer(QStringLiteral("JFK"), EncodeDate(2019, 6, 1), 24 * H, false, code), 63);
    EXPECT_DOUBLE_EQ(GetSpesenByDauer(QStringLiteral("JFK"), EncodeDate(2024, 6, 1), 24 * H, false, code), 66);
    EXPECT_EQ(code, QStringLiteral("US"));
    CloseConnection(QStringLiteral("spesentest"));
}
