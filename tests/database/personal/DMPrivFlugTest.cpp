// Logbook rows of the personal database: the day an entry is stored under, the
// row read back, the merge of imported entries, the placing of a new entry
// among the legs of its day, finding a stored flight and the deletes.
//
// March 2024 before the 31st: home-base local time is UTC + 1.

#include "DMPriv.h"
#include "DataCrew.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "ModelAktuell.h"
#include "ModelLLEG.h"
#include "ModelProfil.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "SqliteReader.h"
#include "StatementTrace.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QMetaProperty>
#include <QSqlDriver>
#include <QSqlQuery>

using namespace tarv::db;

namespace {

const TDateTime D = EncodeDate(2024, 3, 12);
constexpr TDateTime H = OneHour;

class LogbookRowsTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::GlobalWithCrew);
        GAktuell().SetLastModified(0);
        saved = {AktFirma, AktPosition};
        AktFirma = QStringLiteral("LH");
        AktPosition = QStringLiteral("FO");
    }
    void TearDown() override
    {
        AktFirma = saved[0];
        AktPosition = saved[1];
        GAktuell().SetLastModified(0);
        ClosePersonalDb();
    }

    // The stored row (day, leg) read back as an entry; nullptr when missing.
    std::unique_ptr<TFlugbuchitem> Stored(TDateTime tag, int leg)
    {
        auto qry = priv->GetNewQry();
        qry->Add("select * from flugdat where (Tag = :ptag) and (Leg = :pleg)");
        qry->ParamByName("ptag", DateValue(tag));
        qry->ParamByName("pleg", leg);
        qry->Open();
        return qry->IsEmpty() ? nullptr : priv->ReadFlug(*qry);
    }

    // An entry with planned UTC times; the shift date is the UTC start date
    // unless given.
    static std::unique_ptr<TFlugbuchitem> Entry(int typ, const QString& flugnr, TDateTime start, TDateTime ende,
                                                int leg = 1, TDateTime schicht = 0)
    {
        return tarv::test::PlannedEntry(typ, flugnr, QStringLiteral("FRA"), QStringLiteral("MUC"), start, ende, leg,
                                        schicht);
    }

    // LH400 of day D with every field a row stores filled in.
    static std::unique_ptr<TFlugbuchitem> FullFlight(int gelandet)
    {
        auto f = Entry(1, "LH400", D + 10 * H, D + 12 * H);
        f->Ist()->SetUTCStart(D + 10 * H + 5 * OneMinute);
        f->Ist()->SetUTCEnde(D + 12 * H + 10 * OneMinute);
        f->umlnr = "U1";
        f->Muster = "A320";
        f->KZ = "D-AIPA";
        f->Gelandet = gelandet;
        f->LVO = true;
        f->Spesen = "J";
        f->PIC = 125;
        f->Bemerkung = "frei";
        return f;
    }

    // Flight numbers of a day's rows in leg order, as "leg:number".
    QStringList Day(TDateTime tag)
    {
        return Rows(
            QStringLiteral("select cast(Leg as integer) || ':' || Flugnr from flugdat where Tag = '%1' order by Leg")
                .arg(DateToIso(tag)));
    }

    tarv::test::ScriptedDialogs dialogs;
    QStringList saved;
};

}  // namespace

TEST_F(LogbookRowsTest, EntriesAreStoredUnderTheirKeyDayAndReadBackAtTheirTimes)
{
    struct Case {
        const char* what;
        int typ;
        TDateTime start, ende, schicht;
        const char* tag;
        const char* ab;
    } cases[] = {
        // A flight under its shift date, even when it leaves after UTC midnight.
        {"flight of a shift begun the evening before", 1, D + 1 + 0.5 * H, D + 1 + 2 * H, D, "2024-03-12", "00:30:00"},
        // Everything else under its local start date.
        {"vacation", 2, D - 1 + 23 * H, D + 22 * H + 59 * OneMinute, 0, "2024-03-12", "23:00:00"},
        {"office at 00:30 local", 5, D - 1 + 23.5 * H, D + 3 * H, 0, "2024-03-12", "23:30:00"},
        {"office at 01:00 UTC", 5, D + 1 * H, D + 3 * H, 0, "2024-03-12", "01:00:00"},
        {"standby late evening", 13, D + 21 * H, D + 23.5 * H, 0, "2024-03-12", "21:00:00"},
    };
    for (const auto& c : cases) {
        ExecSQL(priv->Connection(), "delete from flugdat");
        auto f = Entry(c.typ, "X1", c.start, c.ende, 1, c.schicht ? c.schicht : DateOf(c.start));
        if (f->isGanzerTag())
            f->SetLeg(0);
        ASSERT_TRUE(priv->SaveFlug(f.get())) << c.what;
        EXPECT_EQ(Rows("select Tag, Ab from flugdat"), QStringList{QStringLiteral("%1|%2").arg(c.tag, c.ab)}) << c.what;
        if (c.typ == 1)
            continue;  // a flight's date follows from the legs before it (LoadFlug below)
        auto back = Stored(EncodeDate(2024, 3, 12), f->Leg());
        ASSERT_TRUE(back) << c.what;
        back->ZeitenKorrigieren(nullptr);
        EXPECT_NEAR(back->Plan()->UTCStart(), c.start, OneSecond) << c.what;
        EXPECT_NEAR(back->Plan()->UTCEnde(), c.ende, OneSecond) << c.what;

        // Saved again as read: the same row, not a day later.
        ASSERT_TRUE(priv->SaveFlug(back.get()));
        EXPECT_EQ(Rows("select Tag, Ab from flugdat"), QStringList{QStringLiteral("%1|%2").arg(c.tag, c.ab)}) << c.what;
    }

    // The flight after UTC midnight comes back on the next UTC day behind the first leg of its shift.
    ExecSQL(priv->Connection(), "delete from flugdat");
    auto erster = Entry(1, "LH100", D + 20 * H, D + 22 * H, 1, D);
    auto zweiter = Entry(1, "LH101", D + 1 + 0.5 * H, D + 1 + 2 * H, 2, D);
    ASSERT_TRUE(priv->SaveFlug(erster.get()));
    ASSERT_TRUE(priv->SaveFlug(zweiter.get()));
    auto loaded = priv->LoadFlug(D, "LH101", "FRA");
    ASSERT_TRUE(loaded);
    EXPECT_NEAR(loaded->Plan()->UTCStart(), D + 1 + 0.5 * H, OneSecond);
}

TEST_F(LogbookRowsTest, SavingWritesEveryFieldOnceAndReadingDerivesTheFlags)
{
    auto f = FullFlight(1);
    ASSERT_TRUE(priv->SaveFlug(f.get()));
    EXPECT_EQ(GAktuell().LastModified(), D);
    f->PIC = 60;
    ASSERT_TRUE(priv->SaveFlug(f.get()));
    EXPECT_EQ(
        Rows("select Tag, Leg, UmlNr, Flugnr, Von, Nach, Ab, An, IstAb, IstAn, DH, Muster, KZ, Gelandet, LVO, "
             "Spesen, Typ, Bemerkung, PIC from flugdat"),
        QStringList{"2024-03-12|1|U1|LH400|FRA|MUC|10:00:00|12:00:00|10:05:00|12:10:00|0|A320|D-AIPA|1|1|J|1|frei|60"});

    auto back = Stored(D, 1);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->Ist()->UTCStart(), D + 10 * H + 5 * OneMinute, OneSecond);
    EXPECT_NEAR(back->Ist()->UTCEnde(), D + 12 * H + 10 * OneMinute, OneSecond);
    EXPECT_EQ(back->PIC, 60);
    EXPECT_EQ(back->KZ, "D-AIPA");
    EXPECT_TRUE(back->LVO);
    EXPECT_FALSE(back->Layover);
    EXPECT_FALSE(back->StandbyAirport);

    // Deadhead: PIC minutes are dropped on reading. Layover and standby from the texts.
    ExecSQL(priv->Connection(), "update flugdat set DH = 'Y', Bez = 'LAY', Flugnr = 'SBY'");
    back = Stored(D, 1);
    EXPECT_TRUE(back->DH);
    EXPECT_EQ(back->PIC, 0);
    EXPECT_TRUE(back->Layover);
    EXPECT_TRUE(back->StandbyAirport);
    ExecSQL(priv->Connection(), "update flugdat set Typ = 3");
    EXPECT_FALSE(Stored(D, 1)->StandbyAirport) << "never for a simulator";
    AktFirma = "DE";
    ExecSQL(priv->Connection(), "update flugdat set Typ = 1");
    EXPECT_FALSE(Stored(D, 1)->StandbyAirport) << "only for LH and LCAG";

    // A flight with actual times only shows them as its plan.
    ExecSQL(priv->Connection(), "update flugdat set Ab = '00:00:00', An = '00:00:00'");
    back = Stored(D, 1);
    EXPECT_NEAR(back->Plan()->UTCStart(), D + 10 * H + 5 * OneMinute, OneSecond);
    EXPECT_NEAR(back->Plan()->UTCEnde(), D + 12 * H + 10 * OneMinute, OneSecond);

    // A comment of an older installation in Windows-1252 bytes.
    {
        QSqlQuery q(priv->Connection());
        ASSERT_TRUE(q.prepare("update flugdat set Bemerkung = :b"));
        q.bindValue(":b", QByteArray("Gr\xfc\xdf"
                                     "e"));
        ASSERT_TRUE(q.exec());
    }
    EXPECT_EQ(Stored(D, 1)->Bemerkung, QStringLiteral("Grüße"));

    // A flight without shift date is stored under its UTC start date.
    ExecSQL(priv->Connection(), "delete from flugdat");
    auto ohne = Entry(1, "LH402", D + 1 + 6 * H, D + 1 + 7 * H);
    ohne->SetSchichtDatum(0);
    ASSERT_TRUE(priv->SaveFlug(ohne.get()));
    EXPECT_EQ(Rows("select Tag from flugdat"), QStringList{"2024-03-13"});

    // An entry not placed yet is never written.
    f->SetLeg(-1);
    EXPECT_FALSE(priv->SaveFlug(f.get()));
    EXPECT_EQ(Rows("select count(*) from flugdat"), QStringList{"1"});
}

TEST_F(LogbookRowsTest, AMissingTypeComesFromTheCrewListsEquipmentCode)
{
    auto f = Entry(1, "LH400", D + 10 * H, D + 12 * H);
    ASSERT_TRUE(priv->SaveFlug(f.get()));
    crew->InsertFlugCrew("LH400", "FRA", D, "", "", "", "321", 0, "");
    EXPECT_EQ(Stored(D, 1)->Muster, "") << "nothing preloaded";
    crew->PreloadCrewlisten(D - 5, D + 5, false);
    auto back = Stored(D, 1);
    EXPECT_EQ(back->Muster, "A321");
    EXPECT_EQ(back->AC, "A321");
}

TEST_F(LogbookRowsTest, MergeKeepsHandEditsAndReplacesOnlyImportedParts)
{
    const QString notiz = QStringLiteral("meine Notiz");
    auto import = [&](int pic) {
        auto i = Entry(1, "LH400", D + 11 * H, D + 13 * H);
        i->umlnr = "NEU";
        i->Muster = "A321";
        i->KZ = "D-AIXX";  // never taken from an import
        i->Spesen = "N";
        i->PIC = pic;
        i->SetHotel("Hotel Zwei");
        return i;
    };
    auto stored = [&](bool handEdited) {
        ExecSQL(priv->Connection(), "delete from flugdat");
        auto s = Entry(1, "LH400", D + 10 * H, D + 12 * H);
        s->umlnr = "ALT";
        s->Spesen = "J";
        s->PIC = 45;
        s->SetHotel("Hotel Eins");
        s->SetOnlyBemerkung(notiz);
        if (handEdited)
            s->Ist()->SetUTCStart(D + 10 * H + 3 * OneMinute);
        ASSERT_TRUE(priv->SaveFlug(s.get()));
    };

    // Edited by hand: the row keeps everything, the comment included.
    stored(true);
    const QStringList before = Rows("select * from flugdat");
    auto i = import(30);
    EXPECT_TRUE(priv->AbgleichFlug(i.get()));
    EXPECT_EQ(Rows("select * from flugdat"), before);

    // Not edited: plan and imported parts replaced, actual values and free text kept.
    stored(false);
    GAktuell().SetLastModified(0);
    i = import(0);
    EXPECT_TRUE(priv->AbgleichFlug(i.get()));
    EXPECT_EQ(GAktuell().LastModified(), D);
    auto back = Stored(D, 1);
    EXPECT_EQ(back->umlnr, "NEU");
    EXPECT_NEAR(back->Plan()->UTCStart(), D + 11 * H, OneSecond);
    EXPECT_EQ(back->Muster, "A321");
    EXPECT_EQ(back->KZ, "");
    EXPECT_EQ(back->Spesen, "J");
    EXPECT_EQ(back->PIC, 45) << "an imported 0 keeps the stored minutes";
    EXPECT_EQ(GetBemerkungPart(back->Bemerkung, TagHotel), "Hotel Zwei");
    EXPECT_EQ(back->OnlyBemerkung(), notiz);
    EXPECT_EQ(back->Bemerkung.count("Hotel("), 1);

    i = import(30);
    priv->AbgleichFlug(i.get());
    EXPECT_EQ(Stored(D, 1)->PIC, 30);

    // No row yet: inserted with the imported values only.
    ExecSQL(priv->Connection(), "delete from flugdat");
    i = import(0);
    EXPECT_TRUE(priv->AbgleichFlug(i.get()));
    EXPECT_EQ(Rows("select UmlNr, KZ is null, Spesen is null, IstAb is null, Bemerkung from flugdat"),
              QStringList{"NEU|1|1|1|" + i->Bemerkung});

    // Type 9 counts as the user's own entry; a negative leg is refused.
    ExecSQL(priv->Connection(), "update flugdat set Typ = 9, UmlNr = 'MEINS'");
    EXPECT_TRUE(priv->AbgleichFlug(i.get()));
    EXPECT_EQ(Rows("select UmlNr from flugdat"), QStringList{"MEINS"});
    i->SetLeg(-1);
    EXPECT_FALSE(priv->AbgleichFlug(i.get()));
}

// The merge reads the keyed row once and writes it with one statement, new or
// stored: it does not ask the table again whether the row is there.
TEST_F(LogbookRowsTest, MergeReadsItsRowOnceAndWritesItOnce)
{
    tarv::test::TStatementTrace trace(priv->Connection(), QStringLiteral("flugdat"));
    QStringList& statements = trace.Words;
    // The first write of the table also reads its columns.
    auto i = Entry(1, "LH100", D + 6 * H, D + 7 * H, 2);
    EXPECT_TRUE(priv->AbgleichFlug(i.get()));
    statements.clear();
    i = Entry(1, "LH400", D + 11 * H, D + 13 * H);
    EXPECT_TRUE(priv->AbgleichFlug(i.get()));
    EXPECT_EQ(statements, (QStringList{"SELECT", "INSERT"}));
    statements.clear();
    i = Entry(1, "LH402", D + 12 * H, D + 14 * H);
    EXPECT_TRUE(priv->AbgleichFlug(i.get()));
    EXPECT_EQ(statements, (QStringList{"SELECT", "UPDATE"}));
    EXPECT_EQ(Rows("select Leg, Flugnr from flugdat order by Leg"), (QStringList{"1|LH402", "2|LH100"}));
}

TEST_F(LogbookRowsTest, NewEntriesArePlacedAmongTheLegsOfTheirDay)
{
    struct Row {
        int typ;
        const char* nr;
        TDateTime start;
        int leg;
    };
    struct Case {
        const char* what;
        QList<Row> rows;  // stored first (shift date D for flights)
        Row neu;          // leg of the new entry: the expected result
        QStringList day;  // the day afterwards
    } cases[] = {
        {"between two legs",
         {{1, "A", D + 6 * H, 1}, {1, "B", D + 12 * H, 2}},
         {1, "N", D + 10 * H, 2},
         {"1:A", "2:N", "3:B"}},
        {"same start replaces",
         {{1, "A", D + 6 * H, 1}, {1, "B", D + 12 * H, 2}},
         {1, "N", D + 12 * H, 2},
         {"1:A", "2:N"}},
        {"after the last",
         {{1, "A", D + 6 * H, 1}, {1, "B", D + 12 * H, 2}},
         {1, "N", D + 20 * H, 3},
         {"1:A", "2:B", "3:N"}},
        {"before the first",
         {{1, "A", D + 6 * H, 1}, {1, "B", D + 12 * H, 2}},
         {1, "N", D + 4 * H, 1},
         {"1:N", "2:A", "3:B"}},
        {"empty day", {}, {1, "N", D + 4 * H, 1}, {"1:N"}},
        // A deleted leg leaves a gap: the new leg must not take the number of the last one.
        {"after a gap",
         {{1, "A", D + 6 * H, 1}, {1, "C", D + 12 * H, 3}},
         {1, "N", D + 20 * H, 4},
         {"1:A", "3:C", "4:N"}},
        // A leg after UTC midnight in the shift of day D comes after the shift's evening leg.
        {"after UTC midnight", {{1, "A", D + 20 * H, 1}}, {1, "N", D + 1 + 1 * H, 2}, {"1:A", "2:N"}},
        // A duty at 00:30 local is on local day D, which it shares with the day's other duties.
        {"early local duty",
         {{5, "A", D + 7 * H, 1}, {5, "B", D + 13 * H, 2}},
         {5, "N", D - 1 + 23.5 * H, 1},
         {"1:N", "2:A", "3:B"}},
        {"whole day", {{1, "A", D + 6 * H, 1}}, {2, "N", D - 1 + 23 * H, 0}, {"0:N", "1:A"}},
    };
    for (const auto& c : cases) {
        ExecSQL(priv->Connection(), "delete from flugdat");
        for (const auto& r : c.rows) {
            auto s = Entry(r.typ, r.nr, r.start, r.start + 1 * H, r.leg, D);
            ASSERT_TRUE(priv->SaveFlug(s.get())) << c.what;
        }
        const TDateTime ende = c.neu.typ == 2 ? c.neu.start + GanzerTag : c.neu.start + 1 * H;
        auto n = Entry(c.neu.typ, c.neu.nr, c.neu.start, ende, 1, c.neu.typ == 1 ? D : 0);
        EXPECT_TRUE(priv->SaveNewFlug(n.get())) << c.what;
        EXPECT_EQ(n->Leg(), c.neu.leg) << c.what;
        EXPECT_EQ(Day(D), c.day) << c.what;
    }
}

TEST_F(LogbookRowsTest, FailedSaveOfANewEntryLeavesTheDayAsItWas)
{
    ASSERT_TRUE(priv->SaveFlug(Entry(1, "A", D + 6 * H, D + 7 * H, 1).get()));
    ASSERT_TRUE(priv->SaveFlug(Entry(1, "B", D + 12 * H, D + 13 * H, 2).get()));
    ExecSQL(priv->Connection(),
            "CREATE TRIGGER nein BEFORE INSERT ON flugdat WHEN NEW.Flugnr = 'BOOM' "
            "BEGIN SELECT RAISE(ABORT, 'nein'); END");
    auto n = Entry(1, "BOOM", D + 10 * H, D + 11 * H, 1);
    try {
        priv->SaveNewFlug(n.get());
        ADD_FAILURE() << "the failed write was not raised";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("nein")) << e.Message().toStdString();  // the database's text
    }
    EXPECT_EQ(Day(D), (QStringList{"1:A", "2:B"}));

    // GetSetTagLeg on its own moves the rows; the caller's transaction can take it back.
    {
        TTransactionGuard guard(priv->Connection());
        EXPECT_EQ(priv->GetSetTagLeg(n.get()), 2);
        EXPECT_EQ(Day(D), (QStringList{"1:A", "3:B"}));
    }
    EXPECT_EQ(Day(D), (QStringList{"1:A", "2:B"}));
}

TEST_F(LogbookRowsTest, StoredFlightsAreFoundByShiftDateNumberAndDeparture)
{
    auto save = [&](const char* nr, TDateTime tag) {
        ASSERT_TRUE(priv->SaveFlug(Entry(1, nr, tag + 10 * H, tag + 12 * H, 1, tag).get()));
    };
    save("LH400", D + 1);
    save("LH500", IncMonth(D, -1));
    save("LH600", D);

    EXPECT_FALSE(priv->LoadFlug(D, "LH400", "FRA"));
    EXPECT_TRUE(priv->LoadFlug(D + 1, "lh400", ""));
    EXPECT_FALSE(priv->LoadFlug(D + 1, "LH400", "MUC"));
    struct Case {
        const char* nr;
        bool found;
        TDateTime day;
    } cases[] = {{"LH600", true, D}, {"LH400", true, D + 1}, {"LH500", true, IncMonth(D, -1)}, {"LH700", false, 0}};
    for (const auto& c : cases) {
        auto f = priv->TryLoadFlug(D, c.nr, "FRA");
        EXPECT_EQ(bool(f), c.found) << c.nr;
        if (f) {
            EXPECT_EQ(f->SchichtDatum(), c.day) << c.nr;
        }
    }
}

TEST_F(LogbookRowsTest, DeletesBeforeARebuildSpareRotationsOfTypeMinusOneAndOwnRows)
{
    auto fill = [&] {
        ExecSQL(priv->Connection(), "delete from flugbuch");
        ExecSQL(priv->Connection(), "delete from flugdat");
        for (const auto& r : {std::pair{"2024-01-31", 1}, {"2024-02-01", 1}, {"2024-03-05", -1}, {"2024-03-10", 5}})
            InsertRow(priv->Connection(), "flugbuch",
                      {{"Startdatum", QString::fromLatin1(r.first)}, {"Startzeit", "10:00:00"}, {"Typ", r.second}});
        int leg = 1;
        for (const auto& r : {std::pair{"2024-01-31", "LAY"}, {"2024-02-01", "LAY"}, {"2024-02-10", "X"}})
            InsertRow(priv->Connection(), "flugdat",
                      {{"Tag", QString::fromLatin1(r.first)}, {"Leg", leg++}, {"Bez", QString::fromLatin1(r.second)}});
    };
    fill();
    EXPECT_EQ(priv->DeleteAlleUmlAndLayover(EncodeDate(2024, 3, 15)), EncodeDate(2024, 2, 1));
    EXPECT_EQ(Rows("select Startdatum from flugbuch order by 1"), (QStringList{"2024-01-31", "2024-03-05"}));
    EXPECT_EQ(Rows("select Tag from flugdat order by 1"), (QStringList{"2024-01-31", "2024-02-10"}));

    fill();
    EXPECT_EQ(priv->DeleteAlleUmlAndLayover(0), 1);
    EXPECT_EQ(Rows("select Startdatum from flugbuch"), QStringList{"2024-03-05"});
    EXPECT_EQ(Rows("select Tag from flugdat"), QStringList{"2024-02-10"});

    priv->DeleteFlug(EncodeDate(2024, 2, 10), 3);
    EXPECT_EQ(Rows("select count(*) from flugdat"), QStringList{"0"});
}

// Fills in the landing report of LH400 from FRA of day 12 of March 2024, with
// its take-off at 10:04.
void AbflugBericht(TLLEG& r)
{
    r.FlugNr = "LH400";
    r.Von = "FRA";
    r.Datum = EncodeDate(2024, 3, 1);
    r.Tag = 12;
    r.FlOUT = 10 * H + 4 * OneMinute;
}

TEST_F(LogbookRowsTest, LandingReportFillsItsFlight)
{
    ASSERT_TRUE(priv->SaveFlug(Entry(1, "LH400", D + 10 * H, D + 12 * H, 1, D).get()));
    priv->RebuildErledigt(D);
    ASSERT_EQ(priv->RebuildAusstehendAb(), 0);
    TLLEG r;
    AbflugBericht(r);
    r.FlIN = 12 * H + 9 * OneMinute;
    r.KZ = "D-AIPA";
    r.Landby = TLandby::FO;
    EXPECT_TRUE(priv->LLEGInsFlugbuch(r));
    EXPECT_EQ(Rows("select IstAb, IstAn, KZ, Gelandet, PIC from flugdat"), QStringList{"10:04:00|12:09:00|PA|1|0"});
    // Written on its own, the report keeps the day the rebuild starts from: a
    // program ended before the rebuild does it at its next start.
    EXPECT_EQ(priv->RebuildAusstehendAb(), D);

    r.Tag = 20;
    EXPECT_FALSE(priv->LLEGInsFlugbuch(r)) << "no flight that day";
    r.Tag = 0;
    EXPECT_FALSE(priv->LLEGInsFlugbuch(r)) << "incomplete report";
}

// A single write keeps the day its rebuild starts from with the row; within a
// caller's transaction the caller keeps it (a month save, a merge), so nothing
// is written there for each row.
TEST_F(LogbookRowsTest, AWriteOnItsOwnKeepsTheRebuildDay)
{
    ASSERT_TRUE(priv->SaveFlug(Entry(1, "LH400", D + 10 * H, D + 12 * H).get()));
    EXPECT_EQ(priv->RebuildAusstehendAb(), D);
    ASSERT_TRUE(priv->SaveNewFlug(Entry(1, "LH402", D - 2 + 10 * H, D - 2 + 12 * H).get()));
    EXPECT_EQ(priv->RebuildAusstehendAb(), D - 2);
    priv->RebuildErledigt(D - 2);
    ASSERT_EQ(priv->RebuildAusstehendAb(), 0);
    {
        TTransactionGuard trans(priv->Connection());
        ASSERT_TRUE(priv->SaveFlug(Entry(1, "LH404", D - 5 + 10 * H, D - 5 + 12 * H).get()));
        ASSERT_TRUE(priv->SaveNewFlug(Entry(1, "LH406", D - 6 + 10 * H, D - 6 + 12 * H).get()));
        trans.Commit();
    }
    EXPECT_EQ(priv->RebuildAusstehendAb(), 0);
    // A deletion on its own the same; one that finds no row changes nothing.
    priv->DeleteFlug(D - 20, 1);
    EXPECT_EQ(priv->RebuildAusstehendAb(), 0);
    priv->DeleteFlug(D - 6, 1);
    EXPECT_EQ(priv->RebuildAusstehendAb(), D - 6);
    EXPECT_EQ(Rows("select Flugnr from flugdat order by Tag"), QStringList({"LH404", "LH402", "LH400"}));
}

// A landing typed or reported without its take-off is stored without one and
// read back so: no take-off at 00:00, no block time.
TEST_F(LogbookRowsTest, ALandingWithoutItsTakeOffIsStoredWithoutOne)
{
    auto f = Entry(1, "LH400", D + 10 * H, D + 12 * H);
    f->SetIstZeiten(D, std::nullopt, 12 * H + 9 * OneMinute);
    ASSERT_TRUE(priv->SaveFlug(f.get()));
    EXPECT_EQ(Rows("select IstAb is null, IstAn from flugdat"), QStringList{"1|12:09:00"});
    auto back = Stored(D, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->OhneStartzeit());
    EXPECT_FALSE(back->HatIstStart());
    EXPECT_TRUE(back->HatIstLandung());
    EXPECT_NEAR(back->Ist()->UTCEnde(), D + 12 * H + 9 * OneMinute, 1e-8);
    EXPECT_EQ(back->Flugzeit(), 0);

    // The report's take-off completes it.
    TLLEG r;
    AbflugBericht(r);
    EXPECT_TRUE(priv->LLEGInsFlugbuch(r));
    EXPECT_EQ(Rows("select IstAb, IstAn from flugdat"), QStringList{"10:04:00|12:09:00"});
    back = Stored(D, 1);
    EXPECT_FALSE(back->OhneStartzeit());
    EXPECT_NEAR(back->Flugzeit(), 2 * H + 5 * OneMinute, 1e-8);

    // The other way round, as another program may have stored it: a take-off
    // without its landing (IstAn empty) runs to no landing at midnight.
    for (const char* ohne : {"null", "''"}) {
        SCOPED_TRACE(ohne);
        ExecSQL(priv->Connection(), QStringLiteral("update flugdat set IstAn = %1").arg(QLatin1String(ohne)));
        back = Stored(D, 1);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->HatIstStart());
        EXPECT_FALSE(back->HatIstLandung());
        EXPECT_EQ(back->Flugzeit(), 0);
    }
    // A landing at midnight is a landing.
    ExecSQL(priv->Connection(), "update flugdat set IstAn = '00:00:00'");
    EXPECT_NEAR(Stored(D, 1)->Flugzeit(), 13 * H + 56 * OneMinute, 1e-8);
}

TEST_F(LogbookRowsTest, AnEntryReadAgainHoldsNothingOfTheRowBefore)
{
    // Rows of every kind, each read into an entry that held another row and
    // values no row has: it must equal the same row read into a new entry.
    auto flug = FullFlight(2);
    ASSERT_TRUE(priv->SaveFlug(flug.get()));
    auto dh = Entry(1, "SBY", D + 13 * H, D + 14 * H, 2);
    dh->DH = true;
    dh->Bez = "LAY";
    ASSERT_TRUE(priv->SaveFlug(dh.get()));
    ASSERT_TRUE(priv->SaveFlug(Entry(3, "SIM", D + 1 + 8 * H, D + 1 + 12 * H).get()));
    ASSERT_TRUE(priv->SaveFlug(Entry(8, "URLAUB", D + 2 - H, D + 3 - H - OneMinute).get()));
    ASSERT_TRUE(priv->SaveFlug(Entry(1, "LH402", D + 3 + 6 * H, D + 3 + 7 * H).get()));

    const TFlugbuchitem neu;
    TFlugbuchitem wieder;
    wieder.Assign(flug.get());
    wieder.AC = "B744";
    wieder.ACChange = true;
    wieder.Nightstop = "JFK";
    wieder.Schaetzen = true;
    wieder.CrewListe()->AddCrew(new TCrew());
    TSqliteReader qry(priv->Connection(), "select * from flugdat order by Tag desc, Leg desc");
    int rows = 0;
    for (qry.Open(); !qry.Eof(); qry.Next(), ++rows) {
        const std::unique_ptr<TFlugbuchitem> frisch = priv->ReadFlug(qry);
        priv->ReadFlug(qry, wieder, neu);
        const QString row = frisch->FlugNr();
        const QMetaObject* meta = frisch->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (p.isWritable()) {
                EXPECT_EQ(p.read(&wieder), p.read(frisch.get())) << qPrintable(row) << " " << p.name();
            }
        }
        for (const auto& [a, b] : {std::pair(wieder.Plan(), frisch->Plan()), std::pair(wieder.Ist(), frisch->Ist())}) {
            EXPECT_EQ(a->UTCStart(), b->UTCStart()) << qPrintable(row);
            EXPECT_EQ(a->UTCEnde(), b->UTCEnde()) << qPrintable(row);
        }
        EXPECT_EQ(wieder.CrewListe()->Count(), 0) << qPrintable(row);
    }
    EXPECT_EQ(rows, 5);
}
