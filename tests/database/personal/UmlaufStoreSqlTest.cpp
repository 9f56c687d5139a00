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
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace umlaufstoresqltest {

using namespace tarv::db;

namespace {

// Short alias so leg times can be written as whole-hour offsets such as 8 * H.
constexpr TDateTime H = OneHour;

// Builds a date and time from calendar parts; hour and minute default to zero, so DT(2024, 1, 30)
// is midnight of that day.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

// Makes one planned entry with flight number LH400 from the given times and airports; typ defaults
// to 1 and is passed through unchanged.
std::unique_ptr<TFlugbuchitem> Leg(TDateTime ab, TDateTime an, const char* von, const char* nach, int typ = 1)
{
    return tarv::test::PlannedEntry(typ, QStringLiteral("LH400"), QString::fromLatin1(von), QString::fromLatin1(nach),
                                    ab, an);
}

// Gives every test an own personal database with the SQL rotation store installed globally, so
// TUmlObj reads and writes through it, and a profile scope named "LH" for the test's lifetime.
class RotationStoreTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        // The database must be open before the store is built, since the store is handed the open
        // priv object.
        OpenPersonalDb(Use::Own);
        // The fixture owns the store; the global only points at it, so the store must outlive
        // every TUmlObj that reads through it.
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
        // The profile is set up last, after the store is installed.
        profile.emplace("LH");
    }
    void TearDown() override
    {
        // Teardown runs in reverse order: profile first, then the store, and only then the
        // database the store talks to.
        profile.reset();
        store.reset();
        ClosePersonalDb();
    }

    // Saves the legs as logbook rows and their rotation as a flugbuch row, the
    // way the rebuild does; returns the stored row.
    TUmlaufRow Store(std::vector<std::unique_ptr<TFlugbuchitem>> legs, const char* umlNr)
    {
        // Each leg is saved as a logbook row first and then handed over to the rotation, which
        // owns it from AddFlug on; an unsaved leg would not be found when the rotation is read
        // back.
        TUmlObj u;
        for (auto& f : legs) {
            EXPECT_TRUE(priv->SaveNewFlug(f.get()));
            u.AddFlug(f.release());
        }
        // Where the rotation begins is taken from the first entry of its first shift.
        const TFlugbuchitem* f = u.GetSchicht(0)->FirstFlug();
        // Whole-day types get a local span from midnight of the shift date to one full day later;
        // the others start at the first leg's shift date and planned UTC start time and end at the
        // last leg's current UTC end.
        if (IsGanztagTyp(u.Typ)) {
            u.Datum()->SetLTStart(DateOf(f->SchichtDatum()));
            u.Datum()->SetLTEnde(u.Datum()->LTStart() + GanzerTag);
        } else {
            u.Datum()->SetUTCStartdatum(f->SchichtDatum());
            u.Datum()->SetUTCStartzeit(TimeOf(f->Plan()->UTCStart()));
            u.Datum()->SetUTCEnde(u.LastSchicht()->LastFlug()->Aktuell()->UTCEnde());
        }
        // The number is set only after the dates, just before the row is built from the rotation.
        u.UmlNr = QString::fromLatin1(umlNr);
        const TUmlaufRow row = u.GetFlugbuchRow();
        EXPECT_TRUE(store->InsertUmlauf(row));
        return row;
    }

    // Optional so SetUp can create it after the database is open and TearDown can end it before
    // the store goes away.
    std::optional<tarv::test::ProfileScope> profile;
    std::unique_ptr<TSqlUmlaufStore> store;
    // Built with the setter and getter of the global rotation store; members are constructed
    // before SetUp runs, so it sees the store that was installed before this test.
    tarv::test::ScopedInstall<IUmlaufStore*> keep{SetUmlaufStore, UmlaufStore};
};

}  // namespace

TEST_F(RotationStoreTest, RotationsComeBackByTheirStart)
{
    // Kept alive for the whole test so every airport look-up in it goes to the fake.
    tarv::test::FakeAirports airports;  // no airport known: the rest time needs none here
    struct Case {
        const char* what;
        // A factory rather than a vector, because Store takes ownership of the legs and each case
        // needs fresh ones.
        std::function<std::vector<std::unique_ptr<TFlugbuchitem>>()> legs;
        QString beschreibung;
        int legsCount;
        // Counted local days: 30 Jan to 2 Feb is four, 30 Mar to 1 Apr is three, a single vacation
        // day is one.
        int tage;
        TDateTime startdatum;
    };
    // Cases cover a month change, the spring clock change and a whole-day entry.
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
             // The times are zero because a vacation day is placed by its local dates set below,
             // not by UTC times.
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
        // All cases reuse rotation number 4711; they are told apart by their start.
        const TUmlaufRow row = Store(c.legs(), "4711");
        EXPECT_EQ(row.Startdatum, c.startdatum) << c.what;

        // Constructing from a start date and time reads the stored rotation and its legs back
        // through the installed store.
        TUmlObj back(row.Startdatum, row.Startzeit, 2);
        EXPECT_EQ(back.UmlNr, QStringLiteral("4711")) << c.what;
        EXPECT_EQ(back.FlugList()->Count(), c.legsCount) << c.what;
        EXPECT_EQ(back.Beschreibung(), c.beschreibung) << c.what;
        EXPECT_EQ(back.Einsatztage(), c.tage) << c.what;
        // Building the row again from the read-back rotation must reproduce the stored start date.
        EXPECT_EQ(back.GetFlugbuchRow().Startdatum, row.Startdatum) << c.what;
        // The start time may come back rounded from its stored form, so it is compared within half
        // a second.
        EXPECT_NEAR(back.GetFlugbuchRow().Startzeit, row.Startzeit, OneSecond / 2) << c.what;

        // The same start again is refused, not stored twice.
        EXPECT_FALSE(store->InsertUmlauf(row)) << c.what;
    }
    // The raw rows show which start each rotation was stored under; the refused second inserts
    // must not have added any.
    QSqlQuery q(priv->Connection());
    // Sorting by Startdatum puts the 2019 rotation first although it was stored second.
    ASSERT_TRUE(q.exec(QStringLiteral("select Startdatum, Startzeit from flugbuch order by Startdatum")));
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    // The vacation row's key carries a time of 22:00 on its local date rather than midnight.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("2019-03-30 10:00:00"), QStringLiteral("2024-01-30 10:00:00"),
                                 QStringLiteral("2024-05-14 22:00:00")}));

    // No row at that start: an empty rotation.
    TUmlObj none(EncodeDate(2024, 1, 30), 11 * H, 2);
    // Asked for 11:00 on 30 January while the long haul starts at 10:00, the look-up finds
    // nothing, so it is by exact start.
    EXPECT_EQ(none.FlugList()->Count(), 0);
    // An empty rotation has typ -1 rather than a real type.
    EXPECT_EQ(none.Typ, -1);
}

TEST_F(RotationStoreTest, EntriesOfADutyAreReadAgainAfterTheConnectionChanged)
{
    tarv::test::FakeAirports airports;
    std::vector<std::unique_ptr<TFlugbuchitem>> legs;
    legs.push_back(Leg(DT(2024, 1, 30, 10), DT(2024, 1, 30, 18, 30), "FRA", "JFK"));
    legs.push_back(Leg(DT(2024, 2, 1, 22), DT(2024, 2, 2, 6), "JFK", "FRA"));
    Store(std::move(legs), "4711");
    // Lists the entries LoadFluege returns for a date range as "from-to" strings and checks the
    // type column was present.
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
    // No entry has 31 January as its shift date: the outbound is on 30 January, the return on 1
    // February.
    EXPECT_EQ(load(EncodeDate(2024, 1, 31), EncodeDate(2024, 1, 31)), QStringList());

    // Closed (as for a backup) and opened again: the rows come from the new connection.
    priv->SetConnected(false);
    // With the connection marked closed, the same range must still give both legs.
    EXPECT_EQ(load(EncodeDate(2024, 1, 30), EncodeDate(2024, 2, 3)), both);
    // Closed once more and connected explicitly, so the new leg below is written over the new
    // connection.
    priv->SetConnected(false);
    ASSERT_TRUE(priv->connectdatabase());
    auto later = Leg(DT(2024, 2, 3, 8), DT(2024, 2, 3, 10), "FRA", "MUC");
    ASSERT_TRUE(priv->SaveNewFlug(later.get()));
    // The range ends on 3 February and includes that day, so the leg saved just now must appear; a
    // result kept from before would lack it.
    EXPECT_EQ(load(EncodeDate(2024, 1, 30), EncodeDate(2024, 2, 3)), both + QStringList{QStringLiteral("FRA-MUC")});
}

TEST_F(RotationStoreTest, RestTimeOfAReadBackRotationFollowsTheTimeZonesOfTheShippedAirports)
{
    // The real airport look-up over the shipped common database.
    const QString file = tarv::SharedFile(QStringLiteral("tarvcomm.s3db"));
    // This test needs the shipped common database and fails early with its path if it is absent.
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const QString conn = QStringLiteral("shippedairports");
    // Opened under its own connection name so it stays apart from the personal database.
    OpenSqlite(conn, file);
    // Airports cached by earlier tests, for example from fake look-ups, would otherwise be used
    // instead of the shipped ones.
    TAirport::ClearCache();
    {
        // The look-up is a local of this block; it is installed globally and must be removed
        // before the block ends.
        TSqlAirportLookup lookup(conn);
        SetAirportLookup(&lookup);
        // The current day is pinned so the result does not depend on the day the test runs.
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
            // Outbound leg of eight hours from FRA to the destination.
            legs.push_back(Leg(c.start, c.start + 8 * H, "FRA", c.dest));
            // The layover entry has no flight number, stays at the destination and covers the
            // whole local day after departure.
            auto lay = tarv::test::PlannedEntry(1, QString(), dest, dest, 0, 0);
            lay->Layover = true;
            lay->Bez = QStringLiteral("LAY");
            lay->SetSchichtDatum(DateOf(c.start) + 1);
            lay->Plan()->SetLTStart(DateOf(c.start) + 1);
            lay->Plan()->SetLTEnde(DateOf(c.start) + 1 + GanzerTag);
            legs.push_back(std::move(lay));
            // The return leaves two days after departure at 22:00 and lands at 06:00 the day
            // after, so the rotation spans four local days.
            legs.push_back(Leg(DateOf(c.start) + 2 + 22 * H, DateOf(c.start) + 3 + 6 * H, c.dest, "FRA"));
            const TUmlaufRow row = Store(std::move(legs), "4712");

            TUmlObj back(row.Startdatum, row.Startzeit, 2);
            EXPECT_EQ(back.Einsatztage(), 4) << c.dest;
            EXPECT_EQ(back.UmlRZ(), c.want) << c.dest;
            EXPECT_EQ(back.Beschreibung(), QStringLiteral("FRA-") + dest + QStringLiteral("-FRA")) << c.dest;
        }
        // Cleared before the local look-up is destroyed, and the cache emptied so later tests do
        // not see these airports.
        SetAirportLookup(nullptr);
        TAirport::ClearCache();
    }
    // Closed after the block, once nothing that uses the connection is left.
    CloseConnection(conn);
}

namespace {

// Counts the rotation-by-rotation reads.
class CountingStore : public TSqlUmlaufStore {
public:
    using TSqlUmlaufStore::TSqlUmlaufStore;
    // Counts each call before handing it to the SQL store, so a test can tell whether rotations
    // were read one by one.
    std::vector<TFlugdatEintrag> LoadFluege(TDateTime aVon, TDateTime aBis, bool& aHasTyp) override
    {
        ++Einzeln;
        return TSqlUmlaufStore::LoadFluege(aVon, aBis, aHasTyp);
    }
    // Calls of LoadFluege since the last reset; tests set it to zero themselves.
    int Einzeln = 0;
};

QString Zeit(TDateTime t)
{
    // Full date and time to the second, so two reads can be compared as plain text.
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t);
}

// Everything an entry holds after reading, field by field.
QString EntryText(const TFlugbuchitem& f)
{
    // Every field is joined with '|', so a difference in any one of them makes the whole line
    // differ.
    return QStringList{QString::number(f.Leg()),
                       Zeit(f.SchichtDatum()),
                       QString::number(f.Typ),
                       f.FlugNr(),
                       f.Von(),
                       f.Nach(),
                       Zeit(f.Plan()->UTCStart()),
                       Zeit(f.Plan()->UTCEnde()),
                       Zeit(f.Ist()->UTCStart()),
                       Zeit(f.Ist()->UTCEnde()),
                       Zeit(f.Aktuell()->LTStart()),
                       Zeit(f.Aktuell()->LTEnde()),
                       f.Bez,
                       f.umlnr,
                       f.DH ? QStringLiteral("DH") : QStringLiteral("-"),
                       f.Layover ? QStringLiteral("LAY") : QStringLiteral("-"),
                       f.StandbyAirport ? QStringLiteral("SB") : QStringLiteral("-"),
                       f.Nightstop,
                       f.Muster,
                       f.KZ,
                       QString::number(f.Gelandet),
                       f.LVO ? QStringLiteral("LVO") : QStringLiteral("-"),
                       QString::number(f.PIC),
                       f.Spesen,
                       f.Bemerkung}
        .join(QLatin1Char('|'));
}

// A rotation with its shifts and entries and its rest time.
QString RotationText(TUmlObj& u)
{
    // First line: key, number, type, rest time and description; reading the rest time here also
    // checks it was worked out.
    QStringList lines{
        QStringLiteral("%1 %2 typ %3 rz %4 %5").arg(u.Key(), u.UmlNr).arg(u.Typ).arg(u.UmlRZ()).arg(u.Beschreibung())};
    // Each shift with its number, layover and nightstop flags, followed by its entries.
    for (const TBaseSchicht* s : u.SchichtList()->Items()) {
        lines << QStringLiteral(" shift %1 %2 %3").arg(s->nr).arg(s->Layover()).arg(s->Nightstop());
        for (const TFlugbuchitem* f : s->Items())
            lines << QStringLiteral("  ") + EntryText(*f);
    }
    // The rotation's flat list is listed separately, so a difference in order shows up even where
    // the shifts agree.
    for (const TFlugbuchitem* f : u.FlugList()->Items())
        lines << QStringLiteral(" order ") + QString::number(f->Leg()) + Zeit(f->SchichtDatum());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The duty plan reads the entries of all its rotations in one pass; each rotation
// must end up with exactly what reading it on its own gives: neighbouring days
// that belong to the next duty, layover days, deadheads, a custom duty within a
// flight day, leave days side by side and a day stored in an older text form.
TEST_F(RotationStoreTest, OnePassGivesEveryRotationWhatItsOwnReadGives)
{
    const QString file = tarv::SharedFile(QStringLiteral("tarvcomm.s3db"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // A different connection name from the previous test's.
    const QString conn = QStringLiteral("shippedairports2");
    OpenSqlite(conn, file);
    TAirport::ClearCache();
    {
        TSqlAirportLookup lookup(conn);
        SetAirportLookup(&lookup);
        // Pins the current day, as in the previous test.
        GAktuell().SetAktDay(EncodeDate(2024, 3, 15));
        // Installed in place of the fixture's store so every per-rotation read is counted; the
        // fixture's store is put back at the end.
        CountingStore counting(priv.get());
        SetUmlaufStore(&counting);

        // Moves the legs out of the given pointers, leaving the named locals empty once the vector
        // is built.
        auto legs = [](std::initializer_list<std::unique_ptr<TFlugbuchitem>*> l) {
            std::vector<std::unique_ptr<TFlugbuchitem>> v;
            for (auto* f : l)
                v.push_back(std::move(*f));
            return v;
        };
        // Makes a whole-day FRA-FRA entry on the given day with the given number.
        auto ganztag = [](int typ, TDateTime tag, const char* nr) {
            auto f = tarv::test::PlannedEntry(typ, QString::fromLatin1(nr), QStringLiteral("FRA"),
                                              QStringLiteral("FRA"), 0, 0);
            f->SetSchichtDatum(tag);
            f->Plan()->SetLTStart(tag);
            f->Plan()->SetLTEnde(tag + GanzerTag);
            return f;
        };
        // FRA-JFK, a layover day, JFK-FRA overnight into 7 March.
        {
            auto a = Leg(DT(2024, 3, 4, 10), DT(2024, 3, 4, 18), "FRA", "JFK");
            auto lay = tarv::test::PlannedEntry(1, QString(), QStringLiteral("JFK"), QStringLiteral("JFK"), 0, 0);
            lay->Layover = true;
            lay->Bez = QStringLiteral("LAY");
            lay->SetSchichtDatum(EncodeDate(2024, 3, 5));
            lay->Plan()->SetLTStart(EncodeDate(2024, 3, 5));
            lay->Plan()->SetLTEnde(EncodeDate(2024, 3, 5) + GanzerTag);
            auto b = Leg(DT(2024, 3, 6, 22), DT(2024, 3, 7, 6), "JFK", "FRA");
            b->KZ = QStringLiteral("D-ABYA");
            b->Muster = QStringLiteral("B748");
            b->Ist()->SetUTCStart(DT(2024, 3, 6, 22, 10));
            b->Ist()->SetUTCEnde(DT(2024, 3, 7, 6, 5));
            // Rotation 1001 spans 4 to 7 March; its return also carries actual times, a
            // registration and a type, so these fields are compared too.
            Store(legs({&a, &lay, &b}), "1001");
        }
        // The same morning a deadhead to MUC and a leg back: rows of 7 March read
        // by the rotation before too.
        {
            auto a = Leg(DT(2024, 3, 7, 13), DT(2024, 3, 7, 14), "FRA", "MUC");
            a->DH = true;
            auto b = Leg(DT(2024, 3, 7, 15), DT(2024, 3, 7, 16), "MUC", "FRA");
            b->Bemerkung = QStringLiteral("Gegenwind");
            Store(legs({&a, &b}), "1002");
        }
        // A custom duty within a flight day, and the flight day itself.
        {
            auto c = Leg(DT(2024, 3, 8, 6), DT(2024, 3, 8, 7), "FRA", "FRA", 9);
            // The custom duty is stored as its own rotation on the same day as the flight day that
            // follows.
            Store(legs({&c}), "1003");
            auto a = Leg(DT(2024, 3, 8, 8), DT(2024, 3, 8, 10), "FRA", "LHR");
            auto b = Leg(DT(2024, 3, 8, 11), DT(2024, 3, 8, 13), "LHR", "FRA");
            Store(legs({&a, &b}), "1004");
        }
        // Two vacation days side by side, a standby, and a flight late the same day.
        {
            auto u1 = ganztag(2, EncodeDate(2024, 3, 9), "U");
            Store(legs({&u1}), "1005");
            auto u2 = ganztag(2, EncodeDate(2024, 3, 10), "U");
            Store(legs({&u2}), "1006");
            auto sb = Leg(DT(2024, 3, 11, 5), DT(2024, 3, 11, 11), "FRA", "FRA", 13);
            Store(legs({&sb}), "1007");
            auto a = Leg(DT(2024, 3, 11, 18), DT(2024, 3, 11, 20), "FRA", "CDG");
            auto b = Leg(DT(2024, 3, 12, 6), DT(2024, 3, 12, 7), "CDG", "FRA");
            Store(legs({&a, &b}), "1008");
        }
        // A row of 12 March stored by an older version with a time in its day text
        // (and a comment in Windows-1252 bytes, a registration with an umlaut):
        // the rotation that reads up to 12 March does not find it, the day's does.
        {
            QSqlQuery q(priv->Connection());
            // Written directly with SQL, bypassing SaveNewFlug, so the row keeps the older form: a
            // day text with a time, times without a date, and a comment stored as raw bytes.
            ASSERT_TRUE(q.exec(QStringLiteral(
                "insert into flugdat (Tag, Leg, Typ, Flugnr, Von, Nach, Ab, An, Bemerkung, KZ, Muster) values "
                "('2024-03-12 00:00:00', 7, 1, 'LH1000', 'FRA', 'AMS', '09:00:00', '10:00:00', x'4772fcdf65', "
                "'D-AÜXY', 'A320')")))
                << q.lastError().text().toStdString();
            // The regular legs of the same day form rotation 1009.
            auto a = Leg(DT(2024, 3, 12, 9), DT(2024, 3, 12, 10), "FRA", "AMS");
            auto b = Leg(DT(2024, 3, 12, 11), DT(2024, 3, 12, 12), "AMS", "FRA");
            Store(legs({&a, &b}), "1009");
        }

        // The stored rotations, read back as the duty plan reads them.
        auto gelesen = [this] {
            // Reads the flugbuch rows in start order and builds each rotation from its row; a
            // fresh list each call, so the second pass starts with nothing loaded.
            auto q = priv->GetNewQry();
            q->Add(QStringLiteral("SELECT * FROM flugbuch ORDER BY Startdatum, Startzeit"));
            q->Open();
            auto list = std::make_unique<TUmlaufList>();
            for (q->First(); !q->Eof(); q->Next())
                list->Add(new TUmlObj(ReadUmlaufRow(*q), 2));
            return list;
        };
        // Loaded one at a time, each rotation's text becomes the reference for the one-pass read.
        auto einzeln = gelesen();
        QStringList erwartet;
        for (TUmlObj* u : einzeln->Items()) {
            u->LoadFlugList();
            erwartet << RotationText(*u);
        }
        // Nine rotations were stored, 1001 to 1009; the row inserted directly is not a rotation of
        // its own.
        ASSERT_EQ(erwartet.size(), 9);
        // One LoadFluege call per rotation.
        EXPECT_EQ(counting.Einzeln, 9);

        auto zusammen = gelesen();
        std::vector<TUmlObj*> alle(zusammen->Items().begin(), zusammen->Items().end());
        // Reset so only the one-pass load is counted.
        counting.Einzeln = 0;
        TUmlObj::LoadFlugListen(alle);
        QStringList bekommen;
        for (TUmlObj* u : alle) {
            // After the shared load no rotation may still be waiting for its rest time.
            EXPECT_FALSE(u->UmlRZWartet());
            bekommen << RotationText(*u);
        }
        EXPECT_EQ(counting.Einzeln, 0);  // no rotation was read on its own
        ASSERT_EQ(bekommen.size(), erwartet.size());
        // Compared as std::string so a failing pair prints both texts.
        for (qsizetype i = 0; i < erwartet.size(); ++i)
            EXPECT_EQ(bekommen.at(i).toStdString(), erwartet.at(i).toStdString());
        // The long haul's rest time came from the time zones (6 hours x 8 hours).
        EXPECT_TRUE(bekommen.first().contains(QStringLiteral("rz 172800"))) << bekommen.first().toStdString();

        // The store on its own: every range as the generic rotation-by-rotation
        // reading gives it, rows that the rotation then leaves out included.
        std::vector<TFlugBereich> bereiche{{EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 8), EncodeDate(2024, 3, 7)},
                                           {EncodeDate(2024, 3, 7), EncodeDate(2024, 3, 8), EncodeDate(2024, 3, 8)},
                                           {EncodeDate(2024, 3, 11), EncodeDate(2024, 3, 12), EncodeDate(2024, 3, 12)},
                                           {EncodeDate(2024, 3, 12), EncodeDate(2024, 3, 13), EncodeDate(2024, 3, 12)},
                                           {EncodeDate(2024, 3, 9), EncodeDate(2024, 3, 8), EncodeDate(2024, 3, 9)},
                                           {0, EncodeDate(2024, 3, 8), EncodeDate(2024, 3, 9)},
                                           {EncodeDate(2024, 3, 5), EncodeDate(2024, 3, 12), EncodeDate(2024, 3, 6)}};
        bool hasTyp1 = false, hasTyp2 = false;
        // The qualified call skips the override and runs the interface's own version; the call
        // below runs the SQL store's one-pass version on the same ranges.
        const auto generisch = counting.IUmlaufStore::LoadFluegeBereiche(bereiche, hasTyp1);
        const auto einPass = counting.LoadFluegeBereiche(bereiche, hasTyp2);
        EXPECT_TRUE(hasTyp1);
        EXPECT_TRUE(hasTyp2);
        // One result per range, in the order given.
        ASSERT_EQ(einPass.size(), bereiche.size());
        for (size_t i = 0; i < bereiche.size(); ++i) {
            QStringList a, b;
            // Entries are compared with their day, in the order each version returns them.
            for (const TFlugdatEintrag& e : generisch.at(i))
                a << Zeit(e.Tag) + QLatin1Char(' ') + EntryText(*e.Flug);
            for (const TFlugdatEintrag& e : einPass.at(i))
                b << Zeit(e.Tag) + QLatin1Char(' ') + EntryText(*e.Flug);
            EXPECT_EQ(b, a) << "range " << i;
        }
        // Tells whether the generic result for range i has an entry with that flight number.
        auto holds = [&](size_t i, const char* flugnr) {
            return std::any_of(generisch.at(i).begin(), generisch.at(i).end(),
                               [&](const TFlugdatEintrag& e) { return e.Flug->FlugNr() == QLatin1String(flugnr); });
        };
        // A text comparison against an upper bound of "2024-03-12" leaves out the longer text
        // "2024-03-12 00:00:00"; range 3, ending on 13 March, includes it.
        EXPECT_FALSE(holds(2, "LH1000"));  // the old text sorts after "2024-03-12"
        EXPECT_TRUE(holds(3, "LH1000"));
        // Range 4 starts after its end and yields no entries.
        EXPECT_TRUE(generisch.at(4).empty());
        // Range 5, with a zero start, yields no entries either.
        EXPECT_TRUE(generisch.at(5).empty());

        // Restores the fixture's store and clears the look-up before the counting store and
        // look-up leave scope.
        SetUmlaufStore(store.get());
        SetAirportLookup(nullptr);
        TAirport::ClearCache();
    }
    CloseConnection(conn);
}

TEST(SpesenSql, RatesFromTheCommonTables)
{
    // Temporary directory for a throw-away common database.
    tarv::test::TempRoot root;
    {
        // The handle is confined to this block; the rates are read later through the connection
        // name alone.
        QSqlDatabase db = OpenSqlite(QStringLiteral("spesentest"), root.File(QStringLiteral("comm.s3db")));
        CreateCommonSchema(db);
        // One airport row for JFK with its country and current rates.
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
        // A yearly table holding other US rates, so results show which table was used.
        InsertRow(db, QStringLiteral("spesen2019"),
                  {{QStringLiteral("LandCode"), QStringLiteral("US")},
                   {QStringLiteral("SP814"), 42.0},
                   {QStringLiteral("SP1424"), 42.0},
                   {QStringLiteral("SP24"), 63.0},
                   {QStringLiteral("SPNacht"), 100.0}});
    }
    // The source is bound to the connection name opened above.
    TSqlSpesenSource source(QStringLiteral("spesentest"));
    TSpesenAirport a;
    ASSERT_TRUE(source.FindAirport(QStringLiteral("JFK"), a));
    EXPECT_EQ(a.Landcode, QStringLiteral("US"));
    EXPECT_FALSE(a.Europa);
    EXPECT_DOUBLE_EQ(a.Rates.SP24, 66);
    // Codes are bound, never pasted into the statement.
    EXPECT_FALSE(source.FindAirport(QStringLiteral("X' OR '1'='1"), a));
    TSpesenRates r;
    // A yearly table is looked up by its name together with the country code.
    ASSERT_TRUE(source.FindJahr(QStringLiteral("spesen2019"), QStringLiteral("US"), r));
    EXPECT_DOUBLE_EQ(r.SP24, 63);
    EXPECT_FALSE(source.FindJahr(QStringLiteral("spesen2019"), QStringLiteral("X' OR '1'='1"), r));
    // Only the schema's yearly tables are read.
    EXPECT_FALSE(source.FindJahr(QStringLiteral("spesen; drop table spesen"), QStringLiteral("US"), r));

    // Installed so GetSpesenByDauer reads through this source for the rest of the test.
    tarv::test::ScopedInstall<ISpesenSource*> installed(SetSpesenSource, SpesenSource, &source);
    QString code;
    // For a 24-hour duty in 2019 the rate comes from spesen2019 (63); in 2024 it comes from the
    // current table (66).
    EXPECT_DOUBLE_EQ(GetSpesenByDauer(QStringLiteral("JFK"), EncodeDate(2019, 6, 1), 24 * H, false, code), 63);
    EXPECT_DOUBLE_EQ(GetSpesenByDauer(QStringLiteral("JFK"), EncodeDate(2024, 6, 1), 24 * H, false, code), 66);
    // The country code of the airport is handed back through the last parameter.
    EXPECT_EQ(code, QStringLiteral("US"));
    // Closed by name once the source no longer needs it.
    CloseConnection(QStringLiteral("spesentest"));
}

}  // namespace umlaufstoresqltest
