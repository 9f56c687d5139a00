// Airport briefings: the record's setters, writing to and reading from the
// common database's tables, and the browser's sorted and filtered list.

#include "CommonSchema.h"
#include "DataAccess.h"
#include "LOA.h"
#include "LOAList.h"
#include "PersonalDb.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tarv::db;
using tarv::test::SqlRows;

namespace {

// ---- the record ------------------------------------------------------------

TEST(LOARecord, SetAirTypeFillsAndReplacesEntries)
{
    TLOA loa;
    // Indexes are 1-based and entries are joined with ';'.
    loa.SetAirType(1, QStringLiteral("A"));
    loa.SetAirType(2, QStringLiteral("B"));
    loa.SetAirType(3, QStringLiteral("X"));
    EXPECT_EQ(loa.AirTypes(), QStringLiteral("A;B;X"));
    loa.SetAirType(1, QStringLiteral("Z"));
    EXPECT_EQ(loa.AirTypes(), QStringLiteral("Z;B;X"));
    loa.SetAirType(0, QStringLiteral("Y"));  // 0 is the first entry too
    EXPECT_EQ(loa.AirTypes(), QStringLiteral("Y;B;X"));
    // Index 5 after three entries pads with an empty fourth entry.
    loa.SetAirType(5, QStringLiteral("Q"));
    EXPECT_EQ(loa.AirTypes(), QStringLiteral("Y;B;X;;Q"));
    EXPECT_EQ(loa.GetAirType(0), QStringLiteral("Y"));
    EXPECT_EQ(loa.GetAirType(5), QStringLiteral("Q"));
    // Reading past the last entry yields an empty string, not an error.
    EXPECT_EQ(loa.GetAirType(9), QString());

    // IndexofAirtype answers with the same 1-based position SetAirType takes, here 3 for the third
    // entry, and -1 for an unknown type or an empty record.
    EXPECT_EQ(loa.IndexofAirtype(QStringLiteral("X")), 3);
    EXPECT_EQ(loa.IndexofAirtype(QStringLiteral("x")), -1);  // case counts
    EXPECT_EQ(TLOA().IndexofAirtype(QStringLiteral("A320")), -1);
    // A preset type that is not in the list leaves PresetIdx at -1.
    loa.SetPresetAirType(QStringLiteral("744"));
    EXPECT_EQ(loa.PresetIdx(), -1);
}

TEST(LOARecord, ClassCellsGiveTheirLetter)
{
    // A no-break space is trimmed like an ordinary space in class cells.
    const QString nbsp(QChar(0x00A0));
    // Each case sets one class cell on a fresh record. A cell is trimmed to its letter, and a
    // blank or empty cell leaves the default " ". Indexes 1 to 11 are stored, 12 is not, and 0
    // reads back as an empty string.
    struct Case {
        int index;
        QString cell;
        QString expected;  // Getqualification(index) afterwards
    } cases[] = {
        {1, nbsp + QStringLiteral("A"), QStringLiteral("A")},
        {2, QStringLiteral("B"), QStringLiteral("B")},  // one letter
        {3, QStringLiteral(" C "), QStringLiteral("C")},
        {4, nbsp, QStringLiteral(" ")},
        {5, QString(), QStringLiteral(" ")},  // empty: unchanged
        {11, QStringLiteral("K"), QStringLiteral("K")},
        {12, QStringLiteral("L"), QStringLiteral(" ")},  // beyond the type indexes
        {0, QStringLiteral("M"), QString()},
    };
    for (const Case& c : cases) {
        TLOA loa;
        loa.Setqualification(c.index, c.cell);
        EXPECT_EQ(loa.Getqualification(c.index), c.expected) << c.index;
        // In every case Qualification() keeps exactly TLOA::ClassCount characters and no NUL, so
        // out-of-range writes neither grow it nor pad it with zeros.
        EXPECT_EQ(loa.Qualification().size(), TLOA::ClassCount);
        EXPECT_FALSE(loa.Qualification().contains(QChar(0))) << c.index;
    }
    TLOA loa;
    // Performance, handling and qualification are separate cell rows: setting the first two at
    // index 2 leaves qualification 2 at its blank default.
    loa.SetPerformance(2, QStringLiteral(" P"));
    loa.Sethandling(2, QStringLiteral(" H"));
    EXPECT_EQ(loa.GetPerformance(2), QStringLiteral("P"));
    EXPECT_EQ(loa.Gethandling(2), QStringLiteral("H"));
    EXPECT_EQ(loa.Getqualification(2), QStringLiteral(" "));
}

TEST(LOARecord, RunwayTitlesApproachesAndMinima)
{
    // AddRWY takes the ID up to and including the space before "Length". The length is read only
    // when digits follow "Length" directly, so "Length 4000" and "LengthABC" give 0. A title
    // without "Length" is all ID.
    struct Case {
        QString title;
        QString id;
        int length;
    } cases[] = {
        {QStringLiteral("07C Length4000 m"), QStringLiteral("07C "), 4000},
        {QStringLiteral("25L Length 4000 m"), QStringLiteral("25L "), 0},
        {QStringLiteral("18"), QStringLiteral("18"), 0},
        {QStringLiteral("36 LengthABC"), QStringLiteral("36 "), 0},
    };
    for (const Case& c : cases) {
        TLOA loa;
        loa.AddRWY(c.title);
        ASSERT_EQ(loa.RWYs.size(), 1u) << c.title.toStdString();
        EXPECT_EQ(loa.RWYs[0]->ID, c.id);
        EXPECT_EQ(loa.RWYs[0]->length, c.length);
    }

    TLOA loa;
    // The calls run in page order: approaches attach to the current runway and minima to its last
    // approach. Anything that arrives before its parent is dropped.
    loa.addApproach(QStringLiteral("ILS"));  // no runway yet
    loa.AddRWY(QStringLiteral("07C Length4000 m"));
    loa.AddCMin(QStringLiteral("200"));  // no approach yet
    loa.addApproach(QStringLiteral(" ILS Z "));
    loa.AddCMin(QStringLiteral("200/550"));
    loa.addDMin(QStringLiteral("200/600"));
    loa.AddRWY(QStringLiteral("25R Length1800 m"));
    loa.addApproach(QStringLiteral("VOR"));
    // Naming a known runway makes it current again without a new entry or a new length, so RNAV
    // joins 07C, which keeps 4000.
    loa.AddRWY(QStringLiteral("07C Length9999 m"));  // the known runway again
    loa.addApproach(QStringLiteral("RNAV"));
    // An empty title leaves no current runway, so the next approach has nowhere to go.
    loa.AddRWY(QString());
    loa.addApproach(QStringLiteral("NDB"));  // cleared: ignored

    ASSERT_EQ(loa.RWYs.size(), 2u);
    const TRWY& r = *loa.RWYs[0];
    EXPECT_EQ(r.length, 4000);
    ASSERT_EQ(r.Approaches.size(), 2u);
    EXPECT_EQ(r.Approaches[0]->Typ, QStringLiteral("ILS Z"));
    EXPECT_EQ(r.Approaches[0]->CMin, QStringLiteral("200/550"));
    EXPECT_EQ(r.Approaches[0]->DMin, QStringLiteral("200/600"));
    EXPECT_EQ(r.Approaches[1]->Typ, QStringLiteral("RNAV"));
    // 25R holds only VOR.
    EXPECT_EQ(loa.RWYs[1]->Approaches.size(), 1u);
}

TEST(LOARecord, AlternateColumns)
{
    // Column 1 starts a new alternate with the trimmed ICAO code, and the later columns fill the
    // current one; a column 2 value given before any alternate is dropped.
    TLOA loa;
    loa.AddAlternate(QStringLiteral("MUC"), 2);  // no alternate yet
    loa.AddAlternate(QStringLiteral(" EDDM "), 1);
    loa.AddAlternate(QStringLiteral("MUC"), 2);
    loa.AddAlternate(QStringLiteral("Munich"), 3);
    loa.AddAlternate(QStringLiteral("164"), 4);
    loa.AddAlternate(QStringLiteral("0:35"), 5);  // no number
    ASSERT_EQ(loa.Alternates.size(), 1u);
    const TAlternate& a = *loa.Alternates[0];
    EXPECT_EQ(a.Lang, QStringLiteral("EDDM"));
    EXPECT_EQ(a.Kurz, QStringLiteral("MUC"));
    // The column 3 value is not kept in Name; the list test shows names filled in from the
    // airports table on loading.
    EXPECT_EQ(a.Name, QString());
    EXPECT_EQ(a.Dist, 164);
    // The time column takes only a plain number, so "0:35" leaves TT at 0.
    EXPECT_EQ(a.TT, 0);
}

// ---- the tables ------------------------------------------------------------

class LOAStoreTest : public ::testing::Test {
protected:
    // Each test gets its own SQLite file with the common schema and three airports; STR has no
    // position.
    void SetUp() override
    {
        db = OpenSqlite(QStringLiteral("loatest"), root.File(QStringLiteral("comm.s3db")));
        CreateCommonSchema(db);
        InsertRow(db, QStringLiteral("airports"),
                  {{"AIRPKurz", "FRA"}, {"AIRPLang", "EDDF"}, {"Name", "Frankfurt"}, {"Lat", 50.03}, {"Lon", -8.57}});
        InsertRow(db, QStringLiteral("airports"),
                  {{"AIRPKurz", "MUC"}, {"AIRPLang", "EDDM"}, {"Name", "Munich"}, {"Lat", 48.35}, {"Lon", -11.79}});
        InsertRow(db, QStringLiteral("airports"), {{"AIRPKurz", "STR"}, {"AIRPLang", "EDDS"}, {"Name", "Stuttgart"}});
    }
    // FreeLOAList drops the list LoadLOAList caches, so no test sees another's list; the handle is
    // released before the named connection is closed.
    void TearDown() override
    {
        FreeLOAList();
        db = QSqlDatabase();
        CloseConnection(QStringLiteral("loatest"));
    }

    // A full briefing: the OPS and ATC lines start with their headings, runway 07C has ILS with a
    // minimum plus VOR, 18 has RNAV, and there are two alternates with distances, EDDM also with a
    // time.
    static std::unique_ptr<TLOA> Briefing(const QString& icao, const QString& iata)
    {
        auto loa = std::make_unique<TLOA>();
        loa->Lang = icao;
        loa->Kurz = iata;
        loa->EmField = 7;
        loa->Variation = QStringLiteral("2E");
        loa->SetAirType(1, QStringLiteral("A320"));
        loa->SetAirType(2, QStringLiteral("744"));
        loa->Setqualification(1, QStringLiteral("A"));
        loa->OPS = QStringList{QStringLiteral("OPS"), QStringLiteral("  night curfew")};
        loa->ATC = QStringList{QStringLiteral("ATC expect delays"), QStringLiteral("line 2")};
        loa->AddRWY(QStringLiteral("07C Length4000 m"));
        loa->addApproach(QStringLiteral("ILS"));
        loa->AddCMin(QStringLiteral("200"));
        loa->addApproach(QStringLiteral("VOR"));
        loa->AddRWY(QStringLiteral("18 Length1800 m"));
        loa->addApproach(QStringLiteral("RNAV"));
        loa->AddRWY(QStringLiteral("99 Length100 m"));  // without approaches: no row
        loa->AddAlternate(QStringLiteral("EDDS"), 1);
        loa->AddAlternate(QStringLiteral("90"), 4);
        loa->AddAlternate(QStringLiteral("EDDM"), 1);
        loa->AddAlternate(QStringLiteral("164"), 4);
        loa->AddAlternate(QStringLiteral("35"), 5);
        return loa;
    }

    QStringList Rows(const QString& sql) const { return SqlRows(db, sql); }
    // Snapshot of every table Speichern writes, used to show that a failed save changes none of
    // them.
    QStringList AllRows() const
    {
        return Rows(QStringLiteral("select * from loalh")) +
               Rows(QStringLiteral("select * from airprwy order by rwy")) +
               Rows(QStringLiteral("select * from airpalter order by alternate")) +
               Rows(QStringLiteral("select AIRPKurz, AIRPLang, Status from airports order by AIRPLang"));
    }

    tarv::test::TempRoot root;
    QSqlDatabase db;
};

TEST_F(LOAStoreTest, SavingTwiceKeepsOneRowEachAndDropsWhatThePageLost)
{
    // Saving the same airport twice must replace, not add. In loalh the OPS heading line is left
    // out, ATC loses its leading "ATC ", and the types are joined as "A320;744".
    Briefing(QStringLiteral("EDDF"), QStringLiteral("FRA"))->Speichern(db);
    Briefing(QStringLiteral("EDDF"), QStringLiteral("FRA"))->Speichern(db);
    EXPECT_EQ(Rows(QStringLiteral("select AIRPLang, AIRPKurz, EMFieldNo, Variation, Airtype, OPS, ATC from loalh")),
              QStringList{QStringLiteral("EDDF|FRA|7|2E|A320;744|  night curfew|expect delays\nline 2")});
    // There is one airprwy row per runway and approach, with the runway's length repeated on each.
    // Runway 99 has no approach and so no row, and an approach without a minimum stores an empty
    // one.
    EXPECT_EQ(Rows(QStringLiteral("select RWY, Apch, Length, \"C-IAL-Min\" from airprwy order by RWY, Apch")),
              (QStringList{QStringLiteral("07C |ILS|4000|200"), QStringLiteral("07C |VOR|4000|"),
                           QStringLiteral("18 |RNAV|1800|")}));
    // Alternates are stored under the destination's ICAO code; EDDS got no time, so TT is 0.
    EXPECT_EQ(Rows(QStringLiteral("select Dest, Alternate, Dist, TT from airpalter order by Alternate")),
              (QStringList{QStringLiteral("EDDF|EDDM|164|35"), QStringLiteral("EDDF|EDDS|90|0")}));
    // Saving a briefing sets its airport's Status to 1.
    EXPECT_EQ(Rows(QStringLiteral("select AIRPKurz, Status from airports where AIRPLang = 'EDDF'")),
              QStringList{QStringLiteral("FRA|1")});

    // The page of the next import lost runway 18 and alternate EDDS.
    auto next = Briefing(QStringLiteral("EDDF"), QStringLiteral("FRA"));
    // Index 1 is runway 18 and index 0 is alternate EDDS; saving again must delete their rows, not
    // only write the rest.
    next->RWYs.erase(next->RWYs.begin() + 1);
    next->Alternates.erase(next->Alternates.begin());
    next->Speichern(db);
    EXPECT_EQ(Rows(QStringLiteral("select RWY, Apch from airprwy order by RWY, Apch")),
              (QStringList{QStringLiteral("07C |ILS"), QStringLiteral("07C |VOR")}));
    EXPECT_EQ(Rows(QStringLiteral("select Alternate from airpalter")), QStringList{QStringLiteral("EDDM")});
}

TEST_F(LOAStoreTest, AFailedRunwayWriteLeavesAllTablesAsTheyWere)
{
    Briefing(QStringLiteral("EDDF"), QStringLiteral("FRA"))->Speichern(db);
    const QStringList before = AllRows();
    // The trigger aborts only the insert of runway 18, so the save fails part way; the unchanged
    // snapshot shows the other tables are undone with it.
    ExecSQL(db, QStringLiteral("CREATE TRIGGER failrwy BEFORE INSERT ON airprwy WHEN NEW.RWY = '18 ' "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    auto changed = Briefing(QStringLiteral("EDDF"), QStringLiteral("FRA"));
    // The changed EmField and the cleared alternates would show in the snapshot if any part of
    // this save had stayed.
    changed->EmField = 99;
    changed->Alternates.clear();
    try {
        changed->Speichern(db);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        // The error carries the trigger's message.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("disk full"))) << e.Message().toStdString();
    }
    EXPECT_EQ(AllRows(), before);

    // A new airport fails the same way: not even its airports row appears.
    ExecSQL(db, QStringLiteral("DELETE FROM airports WHERE AIRPLang = 'EDDS'"));
    const QStringList without = AllRows();
    // The EDDS briefing also has runway 18, so the trigger fails this save as well.
    EXPECT_THROW(Briefing(QStringLiteral("EDDS"), QStringLiteral("STR"))->Speichern(db), EDatabaseError);
    EXPECT_EQ(AllRows(), without);
}

TEST_F(LOAStoreTest, AMissingIATACodeKeepsTheStoredOne)
{
    // With an empty IATA code, the stored FRA stays both in airports and in loalh.
    Briefing(QStringLiteral("EDDF"), QString())->Speichern(db);
    EXPECT_EQ(Rows(QStringLiteral("select AIRPKurz, Status from airports where AIRPLang = 'EDDF'")),
              QStringList{QStringLiteral("FRA|1")});
    EXPECT_EQ(Rows(QStringLiteral("select AIRPKurz from loalh")), QStringList{QStringLiteral("FRA")});

    // An airport the table did not know gets a row without code.
    Briefing(QStringLiteral("LOWW"), QString())->Speichern(db);
    // LOWW was unknown to airports, so a row with an empty code and Status 1 was added.
    EXPECT_EQ(Rows(QStringLiteral("select AIRPKurz, Status from airports where AIRPLang = 'LOWW'")),
              QStringList{QStringLiteral("|1")});

    // Without ICAO code nothing is written.
    Briefing(QString(), QStringLiteral("XXX"))->Speichern(db);
    // Still only the briefings of EDDF and LOWW.
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from loalh")), QStringList{QStringLiteral("2")});
}

TEST_F(LOAStoreTest, TheListReadsBackWhatWasSaved)
{
    Briefing(QStringLiteral("EDDM"), QStringLiteral("MUC"))->Speichern(db);
    auto fra = Briefing(QStringLiteral("EDDF"), QStringLiteral("FRA"));
    fra->AddAlternate(QStringLiteral("ZZZZ"), 1);  // no airports row: not shown
    fra->Speichern(db);
    // A flagged airport without briefing is no briefing airport.
    ExecSQL(db, QStringLiteral("UPDATE airports SET Status = 1 WHERE AIRPLang = 'EDDS'"));

    // LoadLOAList returns a list it caches; TearDown frees it.
    TLOAList* list = LoadLOAList(db);
    ASSERT_EQ(list->all().size(), 2u);
    ASSERT_EQ(list->Lines().size(), 2);
    // Lines are sorted by their text, the IATA code, so FRA comes before MUC although MUC was
    // saved first.
    EXPECT_EQ(list->Lines()[0].Text, QStringLiteral("FRA"));
    const TLOA& loa = *list->Lines()[0].LOA;
    // Name and position come from the airports row, not from the saved briefing.
    EXPECT_EQ(loa.fName, QStringLiteral("Frankfurt"));
    EXPECT_DOUBLE_EQ(loa.Lon, -8.57);
    EXPECT_EQ(loa.Status, 1);
    EXPECT_EQ(loa.Getqualification(1), QStringLiteral("A"));
    // OPS and ATC come back in their stored forms: OPS without its heading line, ATC without its
    // prefix.
    EXPECT_EQ(loa.OPS, QStringList{QStringLiteral("  night curfew")});
    EXPECT_EQ(loa.ATC, (QStringList{QStringLiteral("expect delays"), QStringLiteral("line 2")}));
    ASSERT_EQ(loa.RWYs.size(), 2u);
    EXPECT_EQ(loa.RWYs[0]->ID, QStringLiteral("07C "));
    EXPECT_EQ(loa.RWYs[0]->Approaches.size(), 2u);
    EXPECT_EQ(loa.RWYs[1]->length, 1800);
    ASSERT_EQ(loa.Alternates.size(), 2u);
    EXPECT_EQ(loa.Alternates[0]->Lang, QStringLiteral("EDDS"));  // by distance
    EXPECT_EQ(loa.Alternates[0]->Kurz, QStringLiteral("STR"));
    // An alternate's name is filled from airports.
    EXPECT_EQ(loa.Alternates[1]->Name, QStringLiteral("Munich"));

    // Loaded once; after an import anew.
    EXPECT_EQ(LoadLOAList(db), list);
    Briefing(QStringLiteral("EDDS"), QStringLiteral("STR"))->Speichern(db);
    // A new save alone does not reach the cached list. Only MarkLOAListStale makes the next call
    // reload, and that reload also clears the stale flag.
    EXPECT_EQ(LoadLOAList(db)->all().size(), 2u);
    MarkLOAListStale();
    EXPECT_EQ(LoadLOAList(db)->all().size(), 3u);
    EXPECT_FALSE(LOAListStale());
}

// ---- the browser's list ----------------------------------------------------

TEST(LOAList, SortKeysFilterAndLetterTabs)
{
    TLOAList list;
    // add gives each type the class letter at the same position of quali, so quali needs one
    // character per type.
    auto add = [&](const char* icao, const char* iata, const char* name, const char* types, const char* quali) {
        auto loa = std::make_unique<TLOA>();
        loa->Lang = QString::fromUtf8(icao);
        loa->Kurz = QString::fromUtf8(iata);
        loa->fName = QString::fromUtf8(name);
        const QStringList t = QString::fromUtf8(types).split(QLatin1Char(';'));
        for (int i = 0; i < t.size(); ++i) {
            loa->SetAirType(i + 1, t[i]);
            loa->Setqualification(i + 1, QString(QLatin1Char(quali[i])));
        }
        list.AddLoa(std::move(loa));
    };
    add("EDDM", "MUC", "Munich", "A320;744", "BA");
    add("EDDF", "FRA", "Frankfurt", "744;A320", "CA");
    add("KJFK", "JFK", "New York", "744", "C");
    add("LFPG", "CDG", "paris", "A320;744", " B");  // no A320 class

    // SortList answers true when it re-sorted; the same key a second time answers false.
    EXPECT_TRUE(list.SortList(QStringLiteral("AIRPKurz")));
    auto texts = [&] {
        QStringList t;
        for (const auto& l : list.Lines())
            t << l.Text;
        return t;
    };
    EXPECT_EQ(texts(), (QStringList{"CDG", "FRA", "JFK", "MUC"}));
    // Letter tabs follow the load order, not the sorted lines.
    EXPECT_EQ(list.ShortCutList(), (QStringList{"M", "F", "J", "C"}));
    EXPECT_FALSE(list.SortList(QStringLiteral("AIRPKurz")));

    EXPECT_TRUE(list.SortList(QStringLiteral("Name")));
    EXPECT_EQ(texts(), (QStringList{"Frankfurt", "Munich", "New York", "paris"}));  // case ignored

    // The filter keeps briefings that have the type with a non-blank class. JFK lacks A320 and
    // CDG's class for it is blank, which leaves FRA (A) and MUC (B), shown as class-code and
    // sorted by class.
    list.Filter(QStringLiteral("A320"));
    EXPECT_TRUE(list.SortList(QStringLiteral("QUALI")));
    EXPECT_EQ(texts(), (QStringList{"A-FRA", "B-MUC"}));
    // Letters in load order, a repeat only when not adjacent.
    EXPECT_EQ(list.ShortCutList(), (QStringList{"B", "A", "-", " "}));

    // Filter alone leaves the lines as they are; refresh rebuilds them, here to nothing, and an
    // empty filter then brings back all four.
    list.Filter(QStringLiteral("777"));
    list.refresh();
    EXPECT_TRUE(list.Lines().isEmpty());
    list.Filter(QString());
    list.refresh();
    EXPECT_EQ(list.Lines().size(), 4);
}

}  // namespace
