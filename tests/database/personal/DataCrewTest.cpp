// Crews of flights: lists in role order from the preloaded rows and from the
// database, the preload range and its cache, the aircraft type from the crew
// list's equipment code, the writes of people and crew rows, and the search for
// the logbook flight of a crew list.

#include "DMPriv.h"
#include "DataCrew.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "WorkerConnections.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <functional>

namespace datacrewtest {

using namespace tarv::db;

namespace {

const TDateTime D = EncodeDate(2024, 3, 12);

class DataCrewTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::GlobalWithCrew);
        GAktuell().SetLastModified(0);
        savedPosition = AktPosition;
    }
    void TearDown() override
    {
        AktPosition = savedPosition;
        GAktuell().SetLastModified(0);
        ClosePersonalDb();
    }

    static std::unique_ptr<TFlugbuchitem> Flight(const QString& flugnr, const QString& von, const QString& nach,
                                                 TDateTime start, TDateTime ende, int typ = 1)
    {
        return tarv::test::PlannedEntry(typ, flugnr, von, nach, start, ende);
    }

    static QStringList Names(const TCrewList& list)
    {
        QStringList out;
        for (const TCrew* c : list)
            out << c->Fkt + QLatin1Char(' ') + c->PkNr;
        return out;
    }

    // A flight LH400 FRA on D: header (equipment "320"), four members in list
    // positions that differ from the role order, and a member without staff number.
    void WriteFlight400()
    {
        crew->InsertFlugCrew("LH400", "FRA", D, "", "", "", "320", 0, "");
        crew->InsertFlugCrew("LH400", "FRA", D, "FO", "fo1", "", "", 1, "1R");
        crew->InsertFlugCrew("LH400", "FRA", D, "PU", "pu1", "", "", 2, "");
        crew->InsertFlugCrew("LH400", "FRA", D, "CPT", "cp1", "", "", 3, "1L");
        crew->InsertFlugCrew("LH400", "FRA", D, "AC", "ac1", "", "", 4, "");
        // Written straight, as an old import left it: a member row without staff number.
        ExecSQL(priv->Connection(),
                "insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr) values ('LH400', 'FRA', "
                "'2024-03-12', 5, 'AC', '')");
        for (const char* pk : {"FO1", "PU1", "CP1", "AC1"})
            crew->InsertCrew(pk, "vor", QStringLiteral("name ") + pk, "", "", 0, 0, 0, 0);
    }

    // The crew module answers as a fresh read of [aVon, aBis) does, and keeps
    // that range as its preload's.
    void ExpectAsAFreshRead(TDataCrew& aFresh, TDateTime aVon, TDateTime aBis,
                            const std::function<QStringList(TDataCrew&)>& aAnswers)
    {
        aFresh.PreloadCrewlisten(aVon, aBis, true);
        EXPECT_EQ(aAnswers(*crew), aAnswers(aFresh));
        TDateTime von = 0, bis = 0;
        crew->GetPreloadRange(von, bis);
        EXPECT_EQ(von, aVon);
        EXPECT_EQ(bis, aBis);
    }

    tarv::test::ScriptedDialogs dialogs;
    QString savedPosition;
};

}  // namespace

TEST_F(DataCrewTest, ListsComeInRoleOrderFromCacheAndDatabaseWithoutMembersLackingAStaffNumber)
{
    AktPosition = QStringLiteral("AC");  // the user's own position marks cabin attendants
    WriteFlight400();
    const auto flug = Flight("LH400", "FRA", "JFK", D + 10 * OneHour, D + 18 * OneHour);
    const QStringList expected{"CPT CP1", "FO FO1", "AC AC1", "PU PU1"};

    crew->PreloadCrewlisten(D - 5, D + 5, false);
    const auto month = crew->GetMonthCrewlist(nullptr, flug.get(), nullptr);
    EXPECT_EQ(Names(*month), expected);

    const auto direct = crew->GetCrewlist(nullptr, flug.get(), nullptr);
    EXPECT_EQ(Names(*direct), expected);
    ASSERT_EQ(direct->Count(), 4);
    EXPECT_EQ((*direct)[0]->Name, QStringLiteral("NAME CP1"));
    EXPECT_EQ((*direct)[0]->Platz, QStringLiteral("1L"));

    // Another flight, or the same flight number on another day, has no crew.
    const auto other = Flight("LH400", "FRA", "JFK", D + 1 + 10 * OneHour, D + 1 + 18 * OneHour);
    EXPECT_EQ(crew->GetMonthCrewlist(nullptr, other.get(), nullptr)->Count(), 0);
    EXPECT_EQ(crew->GetCrewlist(nullptr, other.get(), nullptr)->Count(), 0);
}

TEST_F(DataCrewTest, CompareCrewRanksRolesBeforePositions)
{
    struct Case {
        const char* position;  // the user's own
        const char* fkt;
        int rang;
    } cases[] = {
        {"FO", "CPT", 0},
        {"FO", "KAP", 0},
        {"FO", "SF", 1},
        {"FO", "FO", 2},
        {"FO", "SFO", 2},  // "SFO" holds "FO":
                           // a first officer
        {"FO", "FE", 3},
        {"FO", "PU", 5},
        {"FO", "CK", 5},
        {"FO", "FB", 6},
        {"FO", "", 6},
        {"FO", "XCC", 0},
        {"FO", "XCP", 6},
        {"FO", "XKA", 0},
        {"FO", "SFE", 1},
        {"FO", "FFE", 3},
        {"FO", "cpt", 6},
        {"FO", "C", 6},
        {"FO", "P", 5},
        {"FO", "XPU", 6},
        {"FO", "ACK", 5},
        {"AC", "AC", 4},
        {"AC", "PAC", 4},
        {"AC", "ACK", 4},
        {"AC", "CKAC", 0},
        {"PU", "AC", 6},
        {"", "AC", 6},
        {"AC", "AFO", 2},
        {"AC", "SFC", 1},
        {"AC", "FOE", 2},
    };
    for (const auto& c : cases) {
        AktPosition = QString::fromLatin1(c.position);
        TCrew m;
        m.Fkt = QString::fromLatin1(c.fkt);
        EXPECT_EQ(TDataCrew::CrewRang(&m), c.rang) << c.fkt << " as " << c.position;
    }
    AktPosition = QStringLiteral("FO");
    TCrew a, b;
    a.Fkt = b.Fkt = QStringLiteral("PU");
    a.Position = 7;
    b.Position = 2;
    EXPECT_TRUE(TDataCrew::CompareCrew(&b, &a));
    EXPECT_FALSE(TDataCrew::CompareCrew(&a, &b));
    b.Position = 7;
    EXPECT_FALSE(TDataCrew::CompareCrew(&a, &b));
    EXPECT_FALSE(TDataCrew::CompareCrew(&b, &a));
}

TEST_F(DataCrewTest, CrewRecordFromARowTakesItsHiringDateBySeniorityDates)
{
    const TDateTime jetzt = EncodeDateTime(2024, 3, 20, 9, 30);
    tarv::test::FixedNow now(jetzt);
    const TDateTime s1 = EncodeDate(1995, 4, 1);
    const TDateTime s2 = EncodeDate(2001, 7, 1);
    struct Case {
        const char* fkt;
        TDateTime sen1, sen2, einstellung;
    } cases[] = {
        {"FO", s1, s2, s2},  // the second date wins when there is one
        {"FO", s1, 0, s1},
        {"CA", s1, 0, jetzt},  // cabin crew count from the second date only
        {"FO", 0, 0, jetzt},   // none known: now
    };
    for (const auto& c : cases) {
        ExecSQL(priv->Connection(), "delete from crew");
        crew->InsertCrew("A1", "Anna", "Alt", "", "", 0, c.sen1, c.sen2, 0);
        auto qry = priv->GetNewQry();
        qry->Add("select f.*, c.Name, c.Vorname, c.Geburtstag, c.SenDatum1, c.SenDatum2, c.Kurs, 'SF' as SFkt");
        qry->Add("from (select 'LH400' as FlugNr, '2024-03-12' as Datum, 'A1' as PkNr, :fkt as Fkt, 2 as Position) f");
        qry->Add("left join crew c on c.PkNr = f.PkNr");
        qry->ParamByName("fkt", QString::fromLatin1(c.fkt));
        qry->Open();
        const auto m = TDataCrew::GetCrew(*qry);
        EXPECT_EQ(m->Einstellung, c.einstellung) << c.fkt << " " << c.sen1 << " " << c.sen2;
        EXPECT_EQ(m->Name, "ALT");
        EXPECT_EQ(m->Datum, D);
        EXPECT_EQ(m->Position, 2);
        EXPECT_TRUE(m->Kommt);
    }

    // A row without function takes "SFkt"; a row without crew fields has no names.
    auto qry = priv->GetNewQry();
    qry->Add("select 'LH400' as FlugNr, 'A1' as PkNr, '' as Fkt, 'SFO' as SFkt, 1 as Position");
    qry->Open();
    const auto m = TDataCrew::GetCrew(*qry);
    EXPECT_EQ(m->Fkt, "SFO");
    EXPECT_EQ(m->Name, "");
    EXPECT_EQ(m->Einstellung, 0);
}

TEST_F(DataCrewTest, JoiningAndLeavingFlagsFollowTheNeighbouringFlights)
{
    crew->InsertFlugCrew("LH401", "JFK", D, "CPT", "A1", "LH400", "LH402", 1, "");
    crew->InsertFlugCrew("LH401", "JFK", D, "FO", "B2", "", "", 2, "");
    crew->PreloadCrewlisten(D, D + 1, false);
    const auto vor = Flight("LH400", "FRA", "JFK", D - 1 + 10 * OneHour, D - 1 + 18 * OneHour);
    const auto flug = Flight("LH401", "JFK", "FRA", D + 10 * OneHour, D + 18 * OneHour);
    const auto nach = Flight("LH402", "FRA", "MUC", D + 1 + 10 * OneHour, D + 1 + 11 * OneHour);

    auto list = crew->GetMonthCrewlist(vor.get(), flug.get(), nach.get());
    ASSERT_EQ(list->Count(), 2);
    EXPECT_FALSE((*list)[0]->Kommt);  // came with the flight before
    EXPECT_FALSE((*list)[0]->geht);   // goes on with the next one
    EXPECT_TRUE((*list)[1]->Kommt);
    EXPECT_TRUE((*list)[1]->geht);

    list = crew->GetMonthCrewlist(nullptr, flug.get(), nullptr);
    EXPECT_TRUE((*list)[0]->Kommt);
    EXPECT_TRUE((*list)[0]->geht);
}

TEST_F(DataCrewTest, PreloadKeepsItsRangeUntilForcedChangedOrReconnected)
{
    const auto flug = Flight("LH400", "FRA", "JFK", D + 10 * OneHour, D + 18 * OneHour);
    auto count = [&] { return crew->GetMonthCrewlist(nullptr, flug.get(), nullptr)->Count(); };

    EXPECT_FALSE(crew->IsPreloaded());
    EXPECT_EQ(count(), 0);
    crew->InsertFlugCrew("LH400", "FRA", D, "CPT", "A1", "", "", 1, "");
    crew->PreloadCrewlisten(D - 5, D + 5, false);
    EXPECT_EQ(count(), 1);

    crew->InsertFlugCrew("LH400", "FRA", D, "FO", "B2", "", "", 2, "");
    crew->PreloadCrewlisten(D - 5, D + 5, false);
    EXPECT_EQ(count(), 1) << "same range, not forced: the rows stay";
    crew->PreloadCrewlisten(D - 5, D + 5, true);
    EXPECT_EQ(count(), 2) << "forced";

    // A printout saves the range, loads its own and restores the saved one.
    TDateTime von = 0, bis = 0;
    crew->GetPreloadRange(von, bis);
    EXPECT_EQ(von, D - 5);
    EXPECT_EQ(bis, D + 5);
    crew->PreloadCrewlisten(D + 20, D + 30, false);
    EXPECT_EQ(count(), 0);
    crew->PreloadCrewlisten(von, bis, false);
    EXPECT_EQ(count(), 2);

    // The range's end is not part of it.
    crew->PreloadCrewlisten(D - 5, D, false);
    EXPECT_EQ(count(), 0);
    crew->PreloadCrewlisten(D - 5, D + 5, false);

    // A reconnect (compaction, restore, transfer) drops the rows: the same range loads again.
    crew->InsertFlugCrew("LH400", "FRA", D, "PU", "C3", "", "", 3, "");
    priv->SetConnected(false);
    EXPECT_FALSE(crew->IsPreloaded());
    EXPECT_EQ(count(), 0);
    priv->SetConnected(true);
    crew->PreloadCrewlisten(D - 5, D + 5, false);
    EXPECT_EQ(count(), 3);
}

// A range within the one read last is taken from the rows read, while nothing
// was written: every flight answers as a fresh read of that range answers. Any
// write since, through this connection or another, reads the rows anew.
TEST_F(DataCrewTest, ARangeWithinTheLastReadAnswersAsAFreshReadWhileTheFileIsUnchanged)
{
    struct Leg {
        const char* flugnr;
        const char* von;
        int tag;
    };
    const Leg legs[] = {{"LH400", "FRA", -6}, {"LH401", "JFK", -5}, {"LH400", "FRA", 0},
                        {"LH402", "FRA", 3},  {"LH403", "MUC", 4},  {"LH404", "FRA", 6}};
    int pk = 0;
    for (const Leg& l : legs) {
        const TDateTime tag = D + l.tag;
        crew->InsertFlugCrew(l.flugnr, l.von, tag, "", "", "", l.tag % 2 ? "320" : "74H", 0, "");
        crew->InsertFlugCrew(l.flugnr, l.von, tag, "FO", QStringLiteral("F%1").arg(++pk), "", "", 2, "");
        crew->InsertFlugCrew(l.flugnr, l.von, tag, "CPT", QStringLiteral("C%1").arg(++pk), "", "", 1, "");
    }
    // A second header of the flight on D, and rows whose stored day text lies
    // outside every range by the text's order though it reads as D.
    ExecSQL(priv->Connection(),
            "insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr, Nach) values "
            "('LH400', 'FRA', '2024-03-12 00:00:00', 0, '', '', '333')");
    ExecSQL(priv->Connection(),
            "insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr, Nach) values "
            "('LH402', 'FRA', '15.03.2024', 0, '', '', '346')");
    ExecSQL(priv->Connection(),
            "insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr) values "
            "('LH402', 'FRA', '15.03.2024', 3, 'PU', 'P9')");

    TDataCrew fresh(priv.get());
    auto answers = [&](TDataCrew& c) {
        QStringList out;
        for (const Leg& l : legs) {
            const TDateTime tag = D + l.tag;
            auto f = Flight(l.flugnr, l.von, "XXX", tag + 10 * OneHour, tag + 12 * OneHour);
            const bool header = c.CheckCrewVorhanden(f.get());
            out << QStringLiteral("%1 %2 %3 %4: ").arg(l.flugnr).arg(l.tag).arg(header).arg(f->AC) +
                       Names(*c.GetMonthCrewlist(nullptr, f.get(), nullptr)).join(QLatin1Char(','));
        }
        return out;
    };
    crew->PreloadCrewlisten(D - 10, D + 10, false);
    const struct {
        int von, bis;
    } ranges[] = {{-5, 4}, {0, 1}, {-6, 7}, {3, 4}, {-10, 10}, {1, 3}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.von << ".." << r.bis);
        crew->PreloadCrewlisten(D + r.von, D + r.bis, false);
        ExpectAsAFreshRead(fresh, D + r.von, D + r.bis, answers);
    }

    const auto flug = Flight("LH400", "FRA", "JFK", D + 10 * OneHour, D + 18 * OneHour);
    auto count = [&] { return crew->GetMonthCrewlist(nullptr, flug.get(), nullptr)->Count(); };
    crew->PreloadCrewlisten(D - 10, D + 10, false);
    ASSERT_EQ(count(), 2);

    // Written through this connection.
    ExecSQL(priv->Connection(),
            "insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr) values "
            "('LH400', 'FRA', '2024-03-12', 3, 'PU', 'P1')");
    crew->PreloadCrewlisten(D - 1, D + 1, false);
    EXPECT_EQ(count(), 3);

    // Written through another connection to the file.
    crew->PreloadCrewlisten(D - 10, D + 10, false);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crewOther"));
        other.setDatabaseName(priv->DatabaseFile());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(
            q.exec("insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr) values "
                   "('LH400', 'FRA', '2024-03-12', 4, 'AC', 'A1')"));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crewOther"));
    crew->PreloadCrewlisten(D - 1, D + 1, false);
    EXPECT_EQ(count(), 4);

    // Written in a transaction not yet committed, then rolled back.
    crew->PreloadCrewlisten(D - 10, D + 10, false);
    ExecSQL(priv->Connection(), "begin");
    ExecSQL(priv->Connection(),
            "insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr) values "
            "('LH400', 'FRA', '2024-03-12', 5, 'AC', 'A2')");
    crew->PreloadCrewlisten(D - 1, D + 1, false);
    EXPECT_EQ(count(), 5);
    ExecSQL(priv->Connection(), "rollback");
    crew->PreloadCrewlisten(D - 2, D + 2, false);
    EXPECT_EQ(count(), 4);

    // A row deleted through this connection.
    crew->PreloadCrewlisten(D - 10, D + 10, false);
    crew->DeleteFlugcrew("LH400", "FRA", D);
    crew->PreloadCrewlisten(D - 2, D + 2, false);
    EXPECT_EQ(count(), 0);
}

// Rows read ahead on a worker serve the next preload of a range within them:
// each flight answers as a fresh read of that range answers. A write after the
// read ahead began (through this connection or another one) and a range beyond
// the rows read ahead read the file anew; nothing is read ahead inside a
// transaction; a read ahead nobody takes does not keep the file from closing.
TEST_F(DataCrewTest, RowsReadAheadServeTheNextPreloadOnlyWhileTheFileIsUnchanged)
{
    int pk = 0;
    const int tage[] = {-11, -6, -2, 0, 3, 7};
    for (const int tag : tage) {
        const QString flugnr = QStringLiteral("LH4%1").arg(tag + 20);
        crew->InsertFlugCrew(flugnr, "FRA", D + tag, "", "", "", "320", 0, "");
        crew->InsertFlugCrew(flugnr, "FRA", D + tag, "FO", QStringLiteral("F%1").arg(++pk), "", "", 2, "");
        crew->InsertFlugCrew(flugnr, "FRA", D + tag, "CPT", QStringLiteral("C%1").arg(++pk), "", "", 1, "");
    }
    const QString file = priv->DatabaseFile();
    const auto flightOn = [](int aTag) {
        return Flight(QStringLiteral("LH4%1").arg(aTag + 20), "FRA", "XXX", D + aTag + 10 * OneHour,
                      D + aTag + 12 * OneHour);
    };
    TDataCrew fresh(priv.get());
    auto answers = [&](TDataCrew& c) {
        QStringList out;
        for (const int tag : tage) {
            auto f = flightOn(tag);
            const bool header = c.CheckCrewVorhanden(f.get());
            out << QStringLiteral("%1 %2: ").arg(tag).arg(header) +
                       Names(*c.GetMonthCrewlist(nullptr, f.get(), nullptr)).join(QLatin1Char(','));
        }
        return out;
    };
    // Until the worker has read its rows.
    const auto workerDone = [&] {
        while (RunningWorkers(file) > 0)
            QThread::yieldCurrentThread();
    };
    const struct {
        int von, bis;
    } ranges[] = {{-10, 10}, {-2, 4}, {0, 1}, {-6, 8}, {5, 10}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.von << ".." << r.bis);
        crew->PreloadCrewlistenVoraus(D - 10, D + 10);
        crew->PreloadCrewlisten(D + r.von, D + r.bis, false);
        EXPECT_EQ(RunningWorkers(file), 0);
        ExpectAsAFreshRead(fresh, D + r.von, D + r.bis, answers);
    }

    // A range beyond the rows read ahead: the flight before them has its crew.
    crew->PreloadCrewlistenVoraus(D - 10, D + 10);
    workerDone();
    crew->PreloadCrewlisten(D - 11, D + 1, false);
    EXPECT_EQ(crew->GetMonthCrewlist(nullptr, flightOn(-11).get(), nullptr)->Count(), 2);

    const auto flug = flightOn(0);
    auto count = [&] { return crew->GetMonthCrewlist(nullptr, flug.get(), nullptr)->Count(); };
    const struct {
        const char* was;
        std::function<void()> write;
    } writes[] = {
        {"through this connection", [&] { crew->InsertFlugCrew("LH420", "FRA", D, "PU", "P1", "", "", 3, ""); }},
        {"through another connection",
         [&] {
             QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crewAhead"));
             other.setDatabaseName(file);
             ASSERT_TRUE(other.open());
             QSqlQuery q(other);
             ASSERT_TRUE(
                 q.exec("insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr) values "
                        "('LH420', 'FRA', '2024-03-12', 4, 'AC', 'A1')"));
             q.finish();
             other.close();
         }},
    };
    int members = 2;
    for (const auto& w : writes) {
        SCOPED_TRACE(w.was);
        crew->PreloadCrewlisten(D + 20, D + 30, false);
        crew->PreloadCrewlistenVoraus(D - 10, D + 10);
        workerDone();
        w.write();
        crew->PreloadCrewlisten(D - 1, D + 1, false);
        EXPECT_EQ(count(), ++members);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crewAhead"));

    // Inside a transaction nothing is read ahead: the preload sees its rows.
    crew->PreloadCrewlisten(D + 20, D + 30, false);
    ExecSQL(priv->Connection(), "begin");
    crew->InsertFlugCrew("LH420", "FRA", D, "AC", "A3", "", "", 6, "");
    crew->PreloadCrewlistenVoraus(D - 10, D + 10);
    EXPECT_EQ(RunningWorkers(file), 0);
    crew->PreloadCrewlisten(D - 1, D + 1, false);
    EXPECT_EQ(count(), members + 1);
    ExecSQL(priv->Connection(), "rollback");

    // Closing the file waits for a read ahead nobody took and drops it.
    crew->PreloadCrewlistenVoraus(D - 10, D + 10);
    priv->SetConnected(false);
    EXPECT_EQ(RunningWorkers(file), 0);
    EXPECT_FALSE(crew->IsPreloaded());
    priv->SetConnected(true);
    crew->PreloadCrewlisten(D - 1, D + 1, false);
    EXPECT_EQ(count(), members);
}

// Rows whose texts differ but name the same flight (case, spaces, the day's
// text) share one list, in the order of day text, flight number, departure,
// position and staff number as SQLite compares them byte by byte; members of
// equal rank and position keep that order. Rows written out of that order,
// with keys that are plain ASCII and keys that are not.
TEST_F(DataCrewTest, RowsOfOneFlightKeepTheOrderOfTheirStoredKeys)
{
    const struct {
        const char* flugnr;
        const char* start;
        const char* datum;
        int position;
        const char* pknr;
    } rows[] = {
        {"lh500", "FRA", "2024-03-12", 1, "C1"}, {"LH500", "FRA", "2024-03-12 00:00:00", 1, "C0"},
        {"LH500", "fra", "2024-03-12", 1, "C3"}, {"LH500 ", "FRA", "2024-03-12", 1, "C4"},
        {"LH500", "FRA", "2024-03-12", 1, "C2"}, {"LH500", " FRA", "2024-03-12", 1, "C5"},
        {"lü700", "FRA", "2024-03-12", 1, "U1"}, {"LÜ700 ", "FRA", "2024-03-12", 1, "U3"},
        {"LÜ700", "FRA", "2024-03-12", 1, "U2"}, {"LH501", "FRA", "2024-03-12", 2, "B2"},
        {"LH501", "FRA", "2024-03-12", 1, "B1"},
    };
    for (const auto& r : rows)
        ExecSQL(priv->Connection(),
                QStringLiteral("insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr) "
                               "values ('%1', '%2', '%3', %4, 'CPT', '%5')")
                    .arg(QString::fromUtf8(r.flugnr), QString::fromUtf8(r.start), QString::fromUtf8(r.datum))
                    .arg(r.position)
                    .arg(QString::fromUtf8(r.pknr)));
    const auto listOf = [&](const char* flugnr) {
        const auto f = Flight(QString::fromUtf8(flugnr), "FRA", "JFK", D + 10 * OneHour, D + 18 * OneHour);
        return Names(*crew->GetMonthCrewlist(nullptr, f.get(), nullptr)).join(QLatin1Char(','));
    };
    crew->PreloadCrewlisten(D - 5, D + 5, true);
    EXPECT_EQ(listOf("LH500"), "CPT C5,CPT C2,CPT C3,CPT C4,CPT C1,CPT C0");
    EXPECT_EQ(listOf("LÜ700"), "CPT U2,CPT U3,CPT U1");
    EXPECT_EQ(listOf("LH501"), "CPT B1,CPT B2");
    // A range within the one read answers alike.
    crew->PreloadCrewlisten(D, D + 1, false);
    EXPECT_EQ(listOf("LH500"), "CPT C5,CPT C2,CPT C3,CPT C4,CPT C1,CPT C0");
    EXPECT_EQ(listOf("LÜ700"), "CPT U2,CPT U3,CPT U1");
}

TEST_F(DataCrewTest, EquipmentCodeGivesAircraftAndCompletesTheType)
{
    struct Case {
        const char* code;
        int typ;
        const char* kz;
        const char* muster;
        const char* ac;
        const char* musterAfter;
    } cases[] = {
        {"74H", 1, "", "", "B748", "B748"},
        {"74H", 1, "D-ABYA", "", "B748", ""},  // a registration decides the type
        {"AB6", 3, "", "", "A300", ""},        // simulator keeps its type
        {"320", 1, "", "A321", "A320", "A320"},
        {"747", 1, "", "", "B742", "B742"},
        {"DH4", 1, "", "", "DH4", ""},  // unknown codes stay; no Airbus or Boeing
        {"737", 14, "", "", "B735", "B735"},
    };
    crew->PreloadCrewlisten(D - 1, D + 1, false);
    auto f = Flight("LH400", "FRA", "JFK", D + 10 * OneHour, D + 18 * OneHour);
    EXPECT_FALSE(crew->CheckCrewVorhanden(f.get())) << "no header row";

    for (const auto& c : cases) {
        crew->InsertFlugCrew("LH400", "FRA", D, "", "", "", c.code, 0, "");
        crew->PreloadCrewlisten(D - 1, D + 1, true);
        f->Typ = c.typ;
        f->KZ = QString::fromLatin1(c.kz);
        f->Muster = QString::fromLatin1(c.muster);
        f->AC.clear();
        EXPECT_TRUE(crew->CheckCrewVorhanden(f.get())) << c.code;
        EXPECT_EQ(f->AC, QString::fromLatin1(c.ac)) << c.code;
        const QString musterAfter = *c.musterAfter ? QString::fromLatin1(c.musterAfter) : QString::fromLatin1(c.muster);
        EXPECT_EQ(f->Muster, musterAfter) << c.code;
    }

    // The flight number in the crew data in another case still matches.
    ExecSQL(priv->Connection(), "update flugcrew set FlugNr = 'lh400', Start = 'fra'");
    crew->PreloadCrewlisten(D - 1, D + 1, true);
    EXPECT_TRUE(crew->CheckCrewVorhanden(f.get()));

    // Not preloaded after a reconnect: no answer.
    priv->SetConnected(false);
    priv->SetConnected(true);
    EXPECT_FALSE(crew->CheckCrewVorhanden(f.get()));
}

// A flight's equipment code comes from its header row, the one stored with the
// whole number 0 as position: read together with the members' rows where those
// are sorted here, and on its own where SQLite sorts them.
TEST_F(DataCrewTest, HeaderRowsAreThoseWithPositionZeroWhicheverWayTheRowsAreRead)
{
    const auto flight = [&](const char* flugnr, int tag) {
        return Flight(QString::fromLatin1(flugnr), "FRA", "JFK", D + tag + 10 * OneHour, D + tag + 18 * OneHour);
    };
    const auto insert = [&](const char* flugnr, int tag, const char* position, const char* pknr, const char* nach) {
        ExecSQL(priv->Connection(),
                QStringLiteral("insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr, Nach) "
                               "values ('%1', 'FRA', '%2', %3, 'CPT', '%4', '%5')")
                    .arg(QString::fromLatin1(flugnr), DateToIso(D + tag), QString::fromLatin1(position),
                         QString::fromLatin1(pknr), QString::fromLatin1(nach)));
    };
    // Members before and after their header, a position 2^32 that is no 0
    // though it does not fit an int, a header of a flight without members.
    insert("LH400", 0, "2", "F1", "");
    insert("LH400", 0, "0", "", "74H");
    insert("LH400", 0, "1", "C1", "");
    insert("LH401", 0, "4294967296", "", "320");
    insert("LH401", 0, "1", "C2", "");
    insert("LH402", 1, "0", "", "333");
    insert("LH403", 1, "'0'", "", "346");  // text that the column stores as the number
    const std::pair<const char*, int> flights[] = {{"LH400", 0}, {"LH401", 0}, {"LH402", 1}, {"LH403", 1}};
    const auto answers = [&] {
        QStringList out;
        for (const auto& [flugnr, tag] : flights) {
            auto f = flight(flugnr, tag);
            const bool header = crew->CheckCrewVorhanden(f.get());
            out << QStringLiteral("%1 %2 %3: ").arg(QString::fromLatin1(flugnr)).arg(header).arg(f->AC) +
                       Names(*crew->GetMonthCrewlist(nullptr, f.get(), nullptr)).join(QLatin1Char(','));
        }
        return out;
    };
    const QStringList expected = {"LH400 1 B748: CPT C1,CPT F1", "LH401 0 : CPT C2",
                                  "LH402 1 A330: ", "LH403 1 A346: "};
    crew->PreloadCrewlisten(D - 1, D + 2, true);
    EXPECT_EQ(answers(), expected);
    // A position that is no whole number leaves the order to SQLite.
    insert("LH404", 1, "1.5", "X1", "");
    crew->PreloadCrewlisten(D - 1, D + 2, true);
    EXPECT_EQ(answers(), expected);
}

TEST_F(DataCrewTest, FlightCrewRowsAreUpsertedByFlightAndPosition)
{
    crew->InsertFlugCrew("LH400", "FRA", D, "CPTVERYLONG", "ab12", "LH399", "LH401", 1, "1L");
    crew->InsertFlugCrew("LH400", "FRA", D, "FO", "", "", "", 2, "");   // member without staff number
    crew->InsertFlugCrew("LH400", "FRA", D, "", "", "", "320", 0, "");  // header row
    EXPECT_EQ(GAktuell().LastModified(), D);
    EXPECT_EQ(Rows("select Position, Fkt, PkNr, Von, Nach, Platz, Datum from flugcrew order by Position"),
              (QStringList{"0||||320||2024-03-12", "1|CPTVER|AB12|LH399|LH401|1L|2024-03-12"}));

    // Same flight and position: the row is replaced, not added.
    crew->InsertFlugCrew("LH400", "FRA", D, "CPT", "XY99", "", "", 1, "");
    EXPECT_EQ(Rows("select PkNr from flugcrew where Position = 1"), QStringList{"XY99"});

    // An earlier date moves the pending rebuild back.
    crew->InsertFlugCrew("LH300", "MUC", D - 3, "CPT", "XY99", "", "", 1, "");
    EXPECT_EQ(GAktuell().LastModified(), D - 3);

    GAktuell().SetLastModified(0);
    crew->DeleteFlugcrew("LH400", "FRA", D);
    EXPECT_EQ(Rows("select FlugNr from flugcrew"), QStringList{"LH300"});
    EXPECT_EQ(GAktuell().LastModified(), D);
}

// Staff numbers and a header's route longer than their columns declare are stored
// whole: two people whose numbers share their first eight digits stay two, each
// under the own name, and the route keeps its arrival.
TEST_F(DataCrewTest, LongStaffNumbersAndRoutesAreStoredWhole)
{
    crew->InsertCrew("1234567890", "Anna", "Erste", "FO", "", 0, 0, 0, 0);
    crew->InsertCrew("1234567899", "Bernd", "Zweiter", "CPT", "", 0, 0, 0, 0);
    EXPECT_EQ(Rows("select PkNr, Vorname, Name from crew order by PkNr"),
              (QStringList{"1234567890|ANNA|ERSTE", "1234567899|BERND|ZWEITER"}));
    for (bool nachDelete : {false, true}) {
        SCOPED_TRACE(nachDelete);
        crew->DeleteFlugcrew("LH400", "FRA", D);
        crew->InsertFlugCrew("LH400", "FRA", D, "", "", "FRA1020-1330JFK", "744", 0, "", nachDelete);
        crew->InsertFlugCrew("LH400", "FRA", D, "FO", "1234567890", "", "", 1, "", nachDelete);
        crew->InsertFlugCrew("LH400", "FRA", D, "CPT", "1234567899", "", "", 2, "", nachDelete);
        EXPECT_EQ(Rows("select f.Position, f.PkNr, f.Von, c.Name from flugcrew f left join crew c on c.PkNr = f.PkNr "
                       "order by f.Position"),
                  (QStringList{"0||FRA1020-1330JFK|", "1|1234567890||ERSTE", "2|1234567899||ZWEITER"}));
    }
}

// An id made from the names finds its person again whatever the names' length,
// also a person an older version stored with the names cut to 30 characters.
TEST_F(DataCrewTest, AnIdFromNamesFindsThePersonAgainWithLongNames)
{
    const QString lang = QStringLiteral("Meyer-Hohenlohe-Schillingsfuerst");  // 32 characters
    const QString id = crew->CrewIdAusNamen("MEYERH", "Anna", lang, "FO");
    EXPECT_EQ(id, QStringLiteral("MEYERH"));
    EXPECT_EQ(crew->CrewIdAusNamen("MEYERH", "Anna", lang, "FO"), id);
    EXPECT_EQ(Rows("select Name from crew where PkNr = 'MEYERH'"), QStringList{lang.toUpper()});

    ExecSQL(priv->Connection(), QStringLiteral("insert into crew (PkNr, Name, Vorname) values ('MEYERB', '%1', 'BEN')")
                                    .arg(lang.toUpper().left(30)));
    EXPECT_EQ(crew->CrewIdAusNamen("MEYERB", "Ben", lang, "CP"), QStringLiteral("MEYERB"));
    EXPECT_EQ(crew->CrewIdAusNamen("MEYERB", "Ben", "Meyer", "CP"), QStringLiteral("MEYERB2"));
}

TEST_F(DataCrewTest, PeopleAreUpsertedWithOnlyTheGivenValues)
{
    const TDateTime geb = EncodeDate(1970, 5, 1);
    const TDateTime sen = EncodeDate(1999, 1, 1);
    crew->InsertCrew("", "X", "Y", "CPT", "", 0, 0, 0, 0);  // no staff number: nothing
    crew->InsertCrew("ab12", "Jörg", "Müller", "CPT", "A320", geb, sen, 0, 17);
    crew->InsertCrew("AB12", "jörg", "müller", "", "", 0, 0, 0, 0);
    EXPECT_EQ(Rows("select PkNr, Vorname, Name, Fkt, Flotte, Geburtstag, SenDatum1, SenDatum2, SenRang from crew"),
              QStringList{"AB12|JÖRG|MÜLLER|CPT|A320|1970-05-01|1999-01-01||17"});

    QString vor = "x", nach = "y", fkt;
    crew->FillUpCrewname("ab12", vor, nach, fkt);
    EXPECT_EQ(vor, QStringLiteral("JÖRG"));
    EXPECT_EQ(nach, QStringLiteral("MÜLLER"));
    EXPECT_EQ(fkt, QStringLiteral("CPT"));
    fkt = "FO";
    crew->FillUpCrewname("AB12", vor, nach, fkt);
    EXPECT_EQ(fkt, QStringLiteral("FO")) << "a given function stays";

    vor = "anna";
    nach = "neu";
    fkt.clear();
    crew->FillUpCrewname("ZZ1", vor, nach, fkt);
    EXPECT_EQ(vor + "|" + nach + "|" + fkt, QStringLiteral("ANNA|NEU|"));
}

TEST_F(DataCrewTest, LastFlownWithCountsOnlyEarlierFlightsThatAreInTheLogbook)
{
    // Logbook legs LH400 FRA on D-10 and D-4; a crew row on D-7 has no leg.
    for (TDateTime tag : {D - 10, D - 4}) {
        auto f = Flight("LH400", "FRA", "JFK", tag + 10 * OneHour, tag + 18 * OneHour);
        ASSERT_TRUE(priv->SaveFlug(f.get()));
        crew->InsertFlugCrew("LH400", "FRA", tag, "CPT", "A1", "", "", 1, "");
    }
    crew->InsertFlugCrew("LH500", "FRA", D - 7, "CPT", "A1", "", "", 1, "");
    crew->InsertFlugCrew("LH400", "FRA", D, "CPT", "A1", "", "", 1, "");
    crew->InsertCrew("A1", "Anna", "Alt", "CPT", "", 0, 0, 0, 0);

    EXPECT_EQ(crew->LetztGeflogenAm("A1", D), D - 4);
    EXPECT_EQ(crew->LetztGeflogenAm("A1", D - 4), D - 10);
    EXPECT_EQ(crew->LetztGeflogenAm("A1", D - 10), 0);
    EXPECT_EQ(crew->LetztGeflogenAm("B2", D), 0);

    const auto flug = Flight("LH400", "FRA", "JFK", D + 10 * OneHour, D + 18 * OneHour);
    const auto list = crew->GetCrewlist(nullptr, flug.get(), nullptr);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ((*list)[0]->LetztGeflogenam, D - 4);
}

TEST_F(DataCrewTest, RichtigerFlugPrefersTheGivenDayElseTheLastMatch)
{
    // Legs of one day 4 hours apart, each under its own leg number.
    auto save = [&](const char* nr, TDateTime tag, int leg) {
        auto f = Flight(nr, "FRA", "JFK", tag + (2 + 4 * leg) * OneHour, tag + (3 + 4 * leg) * OneHour);
        f->SetLeg(leg);
        ASSERT_TRUE(priv->SaveFlug(f.get()));
    };
    save("LH400", D + 1, 1);
    save("LH402", D - 1, 2);
    save("LH402", D, 2);
    save("LH402", D + 1, 2);
    save("LH404", D - 1, 3);
    save("LH404", D + 1, 3);

    struct Case {
        const char* nr;
        const char* von;
        const char* nach;
        bool found;
        TDateTime day;
    } cases[] = {
        {"LH400", "FRA", "JFK", true, D + 1},  // flown the day after only
        {"LH402", "FRA", "JFK", true, D},      // the given day wins
        {"LH404", "FRA", "JFK", true, D + 1},  // the last of the three days
        {"LH402", "FRA", "EWR", false, D},     // another destination
        {"LH406", "FRA", "JFK", false, D},
    };
    for (const auto& c : cases) {
        TDateTime sd = D + 12 * OneHour;
        EXPECT_EQ(crew->RichtigerFlug(sd, c.nr, c.von, c.nach), c.found) << c.nr;
        EXPECT_EQ(sd, c.found ? c.day : D + 12 * OneHour) << c.nr;
    }
}

// The crews read for a list of names are those of the preloaded lists, member
// for member and in their order: rows of one flight under texts that differ,
// a crew larger than a small sort handles, members without a person, header
// rows and members without staff number, and a range whose keys only SQLite
// can order. Only the members taken are kept, and the preload stays untouched.
TEST_F(DataCrewTest, CrewNamesAreThoseOfThePreloadedListsInTheirOrder)
{
    AktPosition = QStringLiteral("FA");
    const struct {
        const char* flugnr;
        const char* start;
        const char* datum;
        int position;
        const char* fkt;
        const char* pknr;
    } rows[] = {
        {"lh500", "FRA", "2024-03-12", 1, "CPT", "C1"}, {"LH500", "FRA", "2024-03-12 00:00:00", 1, "FO", "C0"},
        {"LH500", "fra", "2024-03-12", 1, "CPT", "C3"}, {"LH500 ", "FRA", "2024-03-12", 2, "CPT", "C4"},
        {"LH500", "FRA", "2024-03-12", 1, "SFO", "C2"}, {"LH500", " FRA", "2024-03-12", 1, "CPT", "C5"},
        {"LH500", "FRA", "2024-03-12", 0, "", ""},      {"LH500", "FRA", "2024-03-12", 7, "PU", ""},
        {"LH501", "MUC", "2024-03-11", 2, "FO", "B2"},  {"LH501", "MUC", "2024-03-11", 1, "CP", "B1"},
        {"LH502", "FRA", "2024-03-20", 1, "CPT", "X1"},  // after the range
        {"LÜ700", "FRA", "2024-03-14", 1, "CPT", "U1"},  // only SQLite orders this day
        {"lü700", "FRA", "2024-03-14", 1, "FO", "U2"},
    };
    for (const auto& r : rows)
        ExecSQL(priv->Connection(),
                QStringLiteral("insert into flugcrew (FlugNr, Start, Datum, Position, Fkt, PkNr) "
                               "values ('%1', '%2', '%3', %4, '%5', '%6')")
                    .arg(QString::fromUtf8(r.flugnr), QString::fromUtf8(r.start), QString::fromUtf8(r.datum))
                    .arg(r.position)
                    .arg(QString::fromUtf8(r.fkt), QString::fromUtf8(r.pknr)));
    // A long-haul crew of 22 in positions out of role order; two members share
    // a position under a flight number written in lower case.
    const char* const rollen[] = {"FA", "PU", "FO", "CPT", "FA", "AC", "FE", "FA", "SFO", "PUR", "FA"};
    for (int i = 0; i < 22; ++i)
        crew->InsertFlugCrew(i == 21 ? "lh600" : "LH600", "FRA", D, rollen[i % 11], QStringLiteral("L%1").arg(i), "",
                             "", i == 21 ? 5 : 22 - i, "");
    for (const char* pk : {"C1", "C3", "B1", "L3", "L4", "L8", "U1"})
        crew->InsertCrew(pk, "vor", QStringLiteral("name ") + pk, "", "", 0, 0, 0, 0);

    struct Flug {
        const char* flugnr;
        const char* von;
        int tag;
    };
    const Flug fluege[] = {
        {"LH500", "FRA", 0}, {"LH501", "MUC", -1}, {"LH502", "FRA", 8}, {"LH600", "FRA", 0}, {"LÜ700", "FRA", 2}};
    const auto zeile = [](const TCrew* c) {
        return QStringLiteral("%1 %2 %3 %4").arg(c->Fkt, c->PkNr, c->Name).arg(c->Position);
    };
    const auto vergleiche = [&](TDateTime von, TDateTime bis, const std::function<bool(const TCrew&)>& nimm) {
        const TDataCrew::TCrewNamen namen = crew->CrewNamen(von, bis, [&nimm](const QString& fkt) {
            TCrew c;
            c.Fkt = fkt;
            return nimm(c);
        });
        crew->PreloadCrewlisten(von, bis, true);
        int mitCrew = 0;
        for (const Flug& f : fluege) {
            SCOPED_TRACE(f.flugnr);
            const auto flug =
                Flight(QString::fromUtf8(f.flugnr), f.von, "JFK", D + f.tag + 10 * OneHour, D + f.tag + 18 * OneHour);
            QStringList erwartet;
            const auto liste = crew->GetMonthCrewlist(nullptr, flug.get(), nullptr);
            for (const TCrew* c : *liste)
                if (nimm(*c))
                    erwartet << zeile(c);
            QStringList gelesen;
            const auto it = namen.constFind(TDataCrew::FlightKeyOf(*flug));
            if (it != namen.cend())
                for (const TCrew* c : **it)
                    gelesen << zeile(c);
            EXPECT_EQ(gelesen, erwartet);
            mitCrew += !erwartet.isEmpty();
        }
        EXPECT_EQ(namen.size(), mitCrew);
    };
    const auto alle = [](const TCrew&) { return true; };
    const auto cockpit = [](const TCrew& c) { return c.isCPT() || c.isFO(); };
    {
        SCOPED_TRACE("keys in plain ASCII");
        vergleiche(D - 1, D + 1, alle);
        vergleiche(D - 1, D + 1, cockpit);
    }
    {
        SCOPED_TRACE("a day only SQLite orders");
        vergleiche(D - 5, D + 5, alle);
        vergleiche(D - 5, D + 5, cockpit);
    }
    {
        // An old people's table without key, a person in it twice: the join
        // gives the member twice.
        SCOPED_TRACE("a person stored twice");
        ExecSQL(priv->Connection(), "alter table crew rename to crew_alt");
        ExecSQL(priv->Connection(),
                "create table crew (PkNr VARCHAR(8), Name VARCHAR(30), Vorname VARCHAR(30), Geburtstag DATE, "
                "SenDatum1 DATE, SenDatum2 DATE, Kurs VARCHAR(6))");
        ExecSQL(priv->Connection(),
                "insert into crew select PkNr, Name, Vorname, Geburtstag, SenDatum1, SenDatum2, "
                "Kurs from crew_alt");
        ExecSQL(priv->Connection(), "insert into crew (PkNr, Name) values ('C1', 'ZWEITER C1'), ('L3', 'ZWEITER L3')");
        vergleiche(D - 1, D + 1, alle);
        vergleiche(D - 1, D + 1, cockpit);
        ExecSQL(priv->Connection(), "drop table crew");
        ExecSQL(priv->Connection(), "alter table crew_alt rename to crew");
    }

    // The crew module keeps its preloaded range and rows.
    crew->PreloadCrewlisten(D + 8, D + 9, true);
    const auto spaeter = Flight("LH502", "FRA", "JFK", D + 8 + 10 * OneHour, D + 8 + 18 * OneHour);
    EXPECT_EQ(crew->CrewNamen(D - 5, D + 5, [](const QString&) { return true; }).size(), 4);
    TDateTime von = 0, bis = 0;
    crew->GetPreloadRange(von, bis);
    EXPECT_EQ(von, D + 8);
    EXPECT_EQ(bis, D + 9);
    EXPECT_EQ(Names(*crew->GetMonthCrewlist(nullptr, spaeter.get(), nullptr)), QStringList{"CPT X1"});
}

// The crews read part by part on a thread of their own are those read at once
// by CrewNamen: flights in many parts of the range and on the days at their
// bounds, a day text with a time, days asked for in and against the order
// read and days outside the range. A day text that lies among those of
// another day makes the thread read the whole range at once, with the same
// lists; inside a transaction its uncommitted rows are read at once too.
TEST_F(DataCrewTest, CrewNamesReadOnTheirOwnThreadAreThoseReadAtOnce)
{
    const TDateTime von = EncodeDate(2023, 8, 25);
    struct Flug {
        QString flugnr;
        TDateTime tag;
    };
    std::vector<Flug> fluege;
    // A flight every 11 days over 400 days, a captain and a first officer each.
    for (int i = 0; i * 11 < 400; ++i) {
        const QString nr = QStringLiteral("LH%1").arg(100 + i);
        fluege.push_back({nr, von + i * 11});
        crew->InsertFlugCrew(nr, "FRA", von + i * 11, "CPT", QStringLiteral("C%1").arg(i), "", "", 1, "");
        crew->InsertFlugCrew(nr, "FRA", von + i * 11, "FO", QStringLiteral("F%1").arg(i), "", "", 2, "");
        crew->InsertCrew(QStringLiteral("C%1").arg(i), "vor", QStringLiteral("kapitän %1").arg(i), "", "", 0, 0, 0, 0);
    }
    // A flight on 1 September 2023 and one of its rows stored with a time.
    fluege.push_back({QStringLiteral("LH900"), EncodeDate(2023, 9, 1)});
    crew->InsertFlugCrew("LH900", "FRA", EncodeDate(2023, 9, 1), "CPT", "C900", "", "", 1, "");
    crew->InsertFlugCrew("LH900", "FRA", EncodeDate(2023, 9, 1), "FO", "F900", "", "", 2, "");
    ExecSQL(priv->Connection(), "update flugcrew set Datum = substr(Datum, 1, 10) || ' 10:00:00' where PkNr = 'F900'");

    const auto liste = [](const TCrewList* l) {
        QStringList out;
        if (l)
            for (const TCrew* c : *l)
                out << QStringLiteral("%1 %2 %3 %4").arg(c->Fkt, c->PkNr, c->Name).arg(c->Position);
        return out.join(QStringLiteral(" | ")).toStdString();
    };
    const auto nimm = [](const QString& fkt) { return fkt == QLatin1String("CPT") || fkt == QLatin1String("FO"); };
    const auto vergleiche = [&](TDateTime sd, TDateTime ed) {
        const TDataCrew::TCrewNamen namen = crew->CrewNamen(sd, ed, nimm);
        ASSERT_FALSE(namen.isEmpty());
        std::vector<TDataCrew::TFlightKey> keys;
        for (const Flug& f : fluege)
            for (int tag : {-1, 0, 1}) {
                const auto flug =
                    Flight(f.flugnr, "FRA", "JFK", f.tag + tag + 10 * OneHour, f.tag + tag + 18 * OneHour);
                keys.push_back(TDataCrew::FlightKeyOf(*flug));
            }
        for (bool rueckwaerts : {false, true}) {
            SCOPED_TRACE(rueckwaerts ? "asked from the last day" : "asked from the first day");
            const auto vorab = crew->CrewNamenVorab(sd, ed, nimm);
            for (size_t k = 0; k < keys.size(); ++k) {
                const TDataCrew::TFlightKey& key = keys[rueckwaerts ? keys.size() - 1 - k : k];
                const auto it = namen.constFind(key);
                EXPECT_EQ(liste(vorab->Crew(key)), liste(it == namen.cend() ? nullptr : it->get()))
                    << key.FlugNr.toStdString() << " " << key.Tag;
            }
        }
    };
    {
        SCOPED_TRACE("parts by days");
        vergleiche(von, von + 400);
        vergleiche(von + 11, von + 11 + 61);  // the bound of the first part on a flight's day
        vergleiche(von + 50, von + 300);
    }
    {
        // Its text lies after every day of 2023 in the file's order: read by
        // parts, the member would stand in the wrong part.
        SCOPED_TRACE("a day text among those of other days");
        ExecSQL(priv->Connection(), "update flugcrew set Datum = '2023-9-01' where PkNr = 'F900'");
        vergleiche(von, von + 400);
    }
    {
        SCOPED_TRACE("inside a transaction");
        ExecSQL(priv->Connection(), "begin");
        crew->InsertFlugCrew("LH101", "FRA", von + 11, "CPT", "NEU", "", "", 3, "");
        const auto vorab = crew->CrewNamenVorab(von, von + 400, nimm);
        const auto flug = Flight("LH101", "FRA", "JFK", von + 11 + 10 * OneHour, von + 11 + 18 * OneHour);
        EXPECT_EQ(liste(vorab->Crew(TDataCrew::FlightKeyOf(*flug))), "CPT C1 KAPITÄN 1 1 | CPT NEU  3 | FO F1  2");
        ExecSQL(priv->Connection(), "rollback");
    }
}

// A read on its own thread that fails raises with its cause where a list of
// the range is asked for, also for a day outside it.
TEST_F(DataCrewTest, ACrewReadOnItsOwnThreadThatFailsRaisesWhereAListIsAskedFor)
{
    const QString datei = root.Write(QStringLiteral("Data/kaputt.db"), QByteArray(4096, 'x'));
    const auto nimm = [](const QString&) { return true; };
    for (TDateTime tag : {D, D + 30}) {
        TCrewNamenVorab vorab(datei, RegisterWorker({datei}), D - 10, D + 10, nimm);
        const auto flug = Flight("LH400", "FRA", "JFK", tag + 10 * OneHour, tag + 18 * OneHour);
        try {
            vorab.Crew(TDataCrew::FlightKeyOf(*flug));
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("not a database"))) << e.what();
        }
    }
}

}  // namespace datacrewtest
