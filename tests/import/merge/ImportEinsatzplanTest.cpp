// The duty-plan merge on a temporary personal database: what an import replaces,
// what it keeps, and that a failing write leaves the logbook as it was.

#include "CommonRebuild.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DataCrew.h"
#include "ImportEinsatzplan.h"
#include "Importer.h"
#include "LogbookDump.h"
#include "LogbookEntries.h"
#include "MergeDbFixture.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelHinweis.h"
#include "ModelSpesen.h"
#include "MyMessages.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "ScriptedDialogs.h"
#include "Spesensatz.h"
#include "StatementTrace.h"
#include "TestEnvironment.h"
#include "UmlaufStoreSql.h"

#include <gtest/gtest.h>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <tuple>

namespace importeinsatzplantest {

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

// Every airport with the same rates.
class TFesteSaetze : public ISpesenSource {
public:
    bool FindAirport(const QString& aIATA, TSpesenAirport& aRow) override
    {
        const bool heim = aIATA == QLatin1String("FRA") || aIATA == QLatin1String("MUC");
        aRow.Land = heim ? QStringLiteral("Deutschland") : QStringLiteral("Großbritannien");
        aRow.Country = aRow.Land;
        aRow.Landcode = heim ? QStringLiteral("DE") : QStringLiteral("GB");
        aRow.Europa = true;
        aRow.Rates = {40, 40, 60, 0};
        return true;
    }
    bool FindJahr(const QString&, const QString&, TSpesenRates&) override { return false; }
};

class ImportEinsatzplanTest : public tarv::test::MergeDbFixture {
public:
    ImportEinsatzplanTest() : MergeDbFixture(saetze) {}

    void SetUp() override
    {
        MergeDbFixture::SetUp();
        Settings::Spesen::Start = DT(2024, 1, 1);
    }
    void TearDown() override
    {
        Settings::Spesen::Start = 0;
        MergeDbFixture::TearDown();
    }

    void Stored(int typ, const char* nr, const char* von, const char* nach, TDateTime ab, TDateTime an,
                bool geflogen = false)
    {
        auto f = tarv::test::PlannedEntry(typ, QString::fromLatin1(nr), QString::fromLatin1(von),
                                          QString::fromLatin1(nach), ab, an);
        if (geflogen) {
            f->Ist()->SetUTCStart(ab + 5.0 / 1440);
            f->Ist()->SetUTCEnde(an + 5.0 / 1440);
            f->KZ = QStringLiteral("D-AIPA");
            f->Gelandet = 1;
        }
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    }

    // The logbook as it stood before the test's import.
    void StoreLogbook()
    {
        Stored(9, "FOTO", "FRA", "FRA", DT(2024, 5, 12, 8), DT(2024, 5, 12, 9));         // custom duty: stays
        Stored(6, "OFF", "FRA", "FRA", DT(2024, 5, 13, 0), DT(2024, 5, 13, 21, 59));     // automatic: goes
        Stored(1, "LH100", "FRA", "MUC", DT(2024, 5, 14, 6), DT(2024, 5, 14, 7), true);  // flown: stays
        Stored(1, "LH200", "MUC", "FRA", DT(2024, 5, 14, 9), DT(2024, 5, 14, 10));       // yesterday: plan kept
        Stored(1, "LH300", "FRA", "LHR", DT(2024, 5, 16, 8), DT(2024, 5, 16, 9, 30));    // tomorrow: plan replaced
        Stored(6, "OFF", "FRA", "FRA", DT(2024, 5, 20, 0), DT(2024, 5, 20, 21, 59));     // outside the period
        GAktuell().SetLastModified(0);
    }

    // A duty as a reader completes it, chained to the one it read before.
    void Read(TImportEinsatzplan& plan, int typ, const char* info, TDateTime tag, const char* von = "",
              const char* nach = "", const char* ab = "", const char* an = "")
    {
        auto f = std::make_unique<TImpFlug>();
        f->Typ = typ;
        f->SInfo = QString::fromLatin1(info);
        f->SetSchichtDatum(tag);
        f->sdep = QString::fromLatin1(von);
        f->sarr = QString::fromLatin1(nach);
        f->sab = QString::fromLatin1(ab);
        f->san = QString::fromLatin1(an);
        const TImpFlug* vorher = plan.ImpFlights().empty() ? nullptr : plan.ImpFlights().back().get();
        ASSERT_TRUE(ImpFlugPruefen(f.get(), vorher)) << info;
        plan.Add(std::move(f));
    }

    void ReadRoster(TImportEinsatzplan& plan)
    {
        Read(plan, 13, "sb", DT(2024, 5, 13), "FRA", "FRA", "04:00", "10:00");
        Read(plan, 1, "LH100", DT(2024, 5, 14), "FRA", "MUC", "06:10", "07:10");
        Read(plan, 1, "LH200", DT(2024, 5, 14), "MUC", "FRA", "09:30", "10:30");
        Read(plan, 2, "off", DT(2024, 5, 15));
        Read(plan, 1, "LH300", DT(2024, 5, 16), "FRA", "LHR", "08:15", "09:45");
        Read(plan, 1, "LH301", DT(2024, 5, 16), "LHR", "FRA", "11:00", "12:30");
        Read(plan, 1, "DH LH302/FRA", DT(2024, 5, 17), "FRA", "MUC", "07:00", "08:00");
    }

    static QString Golden(const char* name) { return QStringLiteral(TARV_GOLDEN_DIR "/") + QString::fromLatin1(name); }

    TFesteSaetze saetze;
};

TEST_F(ImportEinsatzplanTest, AnEmptyImportChangesNothing)
{
    StoreLogbook();
    const QString vorher = Dump();
    TImportEinsatzplan plan;
    const auto ergebnis = plan.Save();
    EXPECT_EQ(ergebnis.Geschrieben, 0);
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(reloads, 0);
}

TEST_F(ImportEinsatzplanTest, ReplacesThePlanOfThePeriodAndKeepsWhatWasFlown)
{
    StoreLogbook();
    TImportEinsatzplan plan;
    ReadRoster(plan);
    const auto ergebnis = plan.Save();
    EXPECT_EQ(ergebnis.Geschrieben, 7);
    EXPECT_EQ(ergebnis.Abgelehnt, 0);
    EXPECT_EQ(plan.VonBis()->UTCStartdatum(), DT(2024, 5, 13));
    EXPECT_EQ(plan.VonBis()->UTCEnddatum(), DT(2024, 5, 17));
    EXPECT_GE(reloads, 1);  // the rotations were regrouped

    // The main points, spelled out; the expected file holds every stored field.
    EXPECT_EQ(
        Rows(QStringLiteral("select Tag, Typ from flugdat where Typ in (6, 9) order by Tag")),
        QStringList({QStringLiteral("2024-05-12|9"), QStringLiteral("2024-05-15|6"), QStringLiteral("2024-05-20|6")}));
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Typ, Ab, An from flugdat where Typ = 13")),
              QStringList({QStringLiteral("2024-05-13|13|04:00:00|10:00:00")}));
    EXPECT_EQ(Rows(QStringLiteral("select Ab, An, KZ from flugdat where FlugNr = 'LH100'")),
              QStringList({QStringLiteral("06:00:00|07:00:00|D-AIPA")}));
    EXPECT_EQ(Rows(QStringLiteral("select Ab, An from flugdat where FlugNr = 'LH200'")),
              QStringList({QStringLiteral("09:00:00|10:00:00")}));
    EXPECT_EQ(Rows(QStringLiteral("select Leg, Ab, An from flugdat where Tag = '2024-05-16' order by Leg")),
              QStringList({QStringLiteral("1|08:15:00|09:45:00"), QStringLiteral("2|11:00:00|12:30:00")}));
    EXPECT_TRUE(tarv::test::MatchesGolden(Golden("merge_roster.txt"), Dump()));
}

TEST_F(ImportEinsatzplanTest, AFailingWriteLeavesTheLogbookAsItWas)
{
    StoreLogbook();
    // The last flight of the import cannot be written.
    for (const char* when : {"INSERT", "UPDATE"}) {
        QSqlQuery q(priv->Connection());
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER stop_%1 BEFORE %1 ON flugdat WHEN NEW.FlugNr = 'LH302' "
                                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                               .arg(QString::fromLatin1(when))));
    }
    const QString vorher = Dump();
    TImportEinsatzplan plan;
    ReadRoster(plan);
    try {
        plan.Save();
        FAIL() << "the failing write was not reported";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("disk full"))) << e.what();
    }
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(reloads, 0);
}

TEST_F(ImportEinsatzplanTest, CountsItemsTheLogbookRefuses)
{
    TImportEinsatzplan plan;
    Read(plan, 1, "LH400", DT(2024, 6, 1), "FRA", "JFK", "10:00", "18:00");
    auto verworfen = std::make_unique<TImpFlug>();
    verworfen->Typ = -1;
    verworfen->SetSchichtDatum(DT(2024, 6, 1));
    verworfen->Plan()->SetUTCStart(DT(2024, 6, 1, 20));
    plan.Add(std::move(verworfen));
    const auto ergebnis = plan.Save();
    EXPECT_EQ(ergebnis.Geschrieben, 1);
    EXPECT_EQ(ergebnis.Abgelehnt, 1);
    EXPECT_EQ(Rows(QStringLiteral("select FlugNr from flugdat")), QStringList({QStringLiteral("LH400")}));
}

std::unique_ptr<TImpFlug> Leg(const char* nr, const char* von, const char* nach, TDateTime ab, TDateTime an)
{
    auto f = std::make_unique<TImpFlug>();
    f->Typ = 1;
    f->SetFlugNr(QString::fromLatin1(nr));
    f->SetVon(QString::fromLatin1(von));
    f->SetNach(QString::fromLatin1(nach));
    f->Plan()->SetUTCStart(ab);
    f->Plan()->SetUTCEnde(an);
    f->SetSchichtDatum(DateOf(ab));
    f->AC = QStringLiteral("32A");
    return f;
}

TEST_F(ImportEinsatzplanTest, StoresLegsWithTheirCrewsAndTellsRefusedOnes)
{
    StoreLogbook();
    tarv::test::ScriptedDialogs dialogs;
    auto crew = std::make_unique<TImpCrew>();
    for (const auto& [pk, fkt, vor, name] :
         {std::tuple{"12345", "CP", "Anna", "Berg"}, {"23456", "FO", "Ben", "Cruz"}}) {
        auto m = std::make_unique<TImpCrewName>();
        m->id = QString::fromLatin1(pk);
        m->Fkt = QString::fromLatin1(fkt);
        m->VorName = QString::fromLatin1(vor);
        m->Name = QString::fromLatin1(name);
        crew->CrewName.push_back(std::move(m));
    }
    auto hin = Leg("LH300", "FRA", "LHR", DT(2024, 5, 16, 8), DT(2024, 5, 16, 9, 30));
    auto rueck = Leg("LH301", "LHR", "FRA", DT(2024, 5, 16, 11), DT(2024, 5, 16, 12, 30));
    auto kaputt = Leg("LH999", "FRA", "FRA", DT(2024, 5, 16, 5), DT(2024, 5, 16, 6));
    kaputt->SetLeg(-1);  // refused by the logbook; the next leg must not chain to it
    const auto ergebnis =
        TImportEinsatzplan::SaveLegs({{kaputt.get(), nullptr}, {hin.get(), crew.get()}, {rueck.get(), crew.get()}},
                                     DT(2024, 5, 13), DT(2024, 5, 17));
    EXPECT_EQ(ergebnis.Geschrieben, 2);
    EXPECT_EQ(ergebnis.Abgelehnt, 1);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message,
              QStringLiteral("Flug : LH999 am 16.05.2024 konnte nicht gespeichert werden"));
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Import"));
    EXPECT_EQ(Rows(QStringLiteral("select PkNr, Vorname, Name, Fkt from crew order by PkNr")),
              QStringList({QStringLiteral("12345|ANNA|BERG|CP"), QStringLiteral("23456|BEN|CRUZ|FO")}));
    EXPECT_TRUE(tarv::test::MatchesGolden(Golden("legs_with_crews.txt"), Dump()));
}

// The period a file declares bounds what its import stores: a duty that starts
// before it (a damaged date of 1900, a day before the first) or after it (but
// for the later days of a rotation that runs past the end) is neither stored
// nor clears anything, and is counted; both writers alike.
TEST_F(ImportEinsatzplanTest, NothingThatStartsOutsideTheDeclaredPeriodIsStored)
{
    StoreLogbook();
    TImportEinsatzplan plan;
    plan.SetZeitraum({DT(2024, 5, 14), DT(2024, 5, 16)});
    Read(plan, 1, "LH900", DT(1900, 1, 2), "FRA", "MUC", "06:00", "07:00");
    Read(plan, 13, "sb", DT(2024, 5, 13), "FRA", "FRA", "04:00", "10:00");
    Read(plan, 1, "LH100", DT(2024, 5, 14), "FRA", "MUC", "06:10", "07:10");
    Read(plan, 1, "LH300", DT(2024, 5, 16), "FRA", "LHR", "08:15", "09:45");
    Read(plan, 1, "LH301", DT(2024, 5, 17), "LHR", "FRA", "11:00", "12:30");
    Read(plan, 2, "off", DT(2024, 5, 18));
    Read(plan, 1, "LH500", DT(2024, 5, 19), "FRA", "MUC", "06:00", "07:00");
    const auto ergebnis = plan.Save();
    EXPECT_EQ(ergebnis.Geschrieben, 3);
    EXPECT_EQ(ergebnis.AusserhalbZeitraum, 4);
    EXPECT_EQ(ergebnis.Ursache, QStringLiteral("außerhalb des Zeitraums 14.05.2024 - 16.05.2024"));
    // The stored day off of 13 May lies outside what was stored: it stays.
    EXPECT_EQ(Rows(QStringLiteral("select Tag, FlugNr from flugdat where Tag < '2024-05-14' or Tag > '2024-05-16' "
                                  "order by Tag, Leg")),
              QStringList({"2024-05-12|FOTO", "2024-05-13|OFF", "2024-05-17|LH301", "2024-05-20|OFF"}));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugdat where Tag < '2024-01-01' or FlugNr = 'LH500'")),
              QStringList({"0"}));

    // Leg by leg: the damaged leg is skipped, the others are stored.
    auto alt = Leg("LH901", "FRA", "MUC", DT(1900, 1, 2, 6), DT(1900, 1, 2, 7));
    auto gut = Leg("LH302", "FRA", "LHR", DT(2024, 5, 15, 8), DT(2024, 5, 15, 9, 30));
    const auto legs = TImportEinsatzplan::SaveLegs({{alt.get(), nullptr}, {gut.get(), nullptr}}, DT(2024, 5, 14),
                                                   DT(2024, 5, 16), {DT(2024, 5, 14), DT(2024, 5, 16)});
    EXPECT_EQ(legs.Geschrieben, 1);
    EXPECT_EQ(legs.AusserhalbZeitraum, 1);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugdat where Tag < '2024-01-01'")), QStringList({"0"}));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugdat where FlugNr = 'LH302'")), QStringList({"1"}));
}

// A rotation that runs past the declared end is stored, but the days after
// the end are not the file's: their automatic entries stay.
TEST_F(ImportEinsatzplanTest, ARotationPastTheDeclaredEndClearsNothingAfterIt)
{
    // Planned, not flown: automatic entries. The one of the period goes; on
    // the day after its end the rotation's leg takes the first row, and the
    // second one stays.
    Stored(1, "LH700", "FRA", "MUC", DT(2024, 5, 16, 18), DT(2024, 5, 16, 19));
    Stored(1, "LH776", "FRA", "MUC", DT(2024, 5, 17, 14), DT(2024, 5, 17, 15));
    Stored(1, "LH777", "FRA", "MUC", DT(2024, 5, 17, 18), DT(2024, 5, 17, 19));
    GAktuell().SetLastModified(0);
    TImportEinsatzplan plan;
    plan.SetZeitraum({DT(2024, 5, 14), DT(2024, 5, 16)});
    Read(plan, 1, "LH300", DT(2024, 5, 16), "FRA", "LHR", "08:15", "09:45");
    Read(plan, 1, "LH301", DT(2024, 5, 17), "LHR", "FRA", "07:00", "08:30");
    const auto ergebnis = plan.Save();
    EXPECT_EQ(ergebnis.Geschrieben, 2);
    EXPECT_EQ(ergebnis.AusserhalbZeitraum, 0);
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Leg, FlugNr from flugdat order by Tag, Leg")).join(u' ').toStdString(),
              "2024-05-16|1|LH300 2024-05-17|1|LH301 2024-05-17|2|LH777");
}

// A leg the user flew keeps its row against an imported leg of the same day
// and leg number; the imported crew goes under the kept row's flight, or
// nowhere when the kept row is no flight: no crew row without its flight.
TEST_F(ImportEinsatzplanTest, TheCrewOfAKeptLegGoesUnderTheKeptFlightOrNowhere)
{
    struct Fall {
        const char* name;
        int typ;  // of the stored, flown row
        const char* nr;
        const char* nach;  // the stored row's destination
        const char* crew;  // FlugNr|Start|Datum|Position|PkNr of the crew rows
    };
    const Fall faelle[] = {
        {"a hand-typed number against the roster's", 1, "LH100", "MUC",
         "LH100|FRA|2024-05-14|0| LH100|FRA|2024-05-14|1|12345"},
        {"a simulator kept where the roster has a flight", 3, "SIM1", "MUC", ""},
        // Another leg of the same day and number: its own crew stays.
        {"another flight kept where the roster has this one", 1, "LH200", "HAM",
         "LH200|FRA|2024-05-14|0| LH200|FRA|2024-05-14|1|99999"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QSqlQuery(priv->Connection()).exec(QStringLiteral("delete from flugdat"));
        QSqlQuery(priv->Connection()).exec(QStringLiteral("delete from flugcrew"));
        Stored(f.typ, f.nr, "FRA", f.nach, DT(2024, 5, 14, 6), DT(2024, 5, 14, 7), true);
        if (f.typ == 1) {
            // The kept flight's crew as stored before the import.
            QSqlQuery q(priv->Connection());
            for (const char* zeile : {"insert into flugcrew (FlugNr, Start, Datum, Position, PkNr) values "
                                      "(:nr, 'FRA', '2024-05-14', 0, '')",
                                      "insert into flugcrew (FlugNr, Start, Datum, Position, PkNr) values "
                                      "(:nr, 'FRA', '2024-05-14', 1, '99999')"}) {
                q.prepare(QString::fromLatin1(zeile));
                q.bindValue(QStringLiteral(":nr"), QString::fromLatin1(f.nr));
                EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
        }
        auto crew = std::make_unique<TImpCrew>();
        auto m = std::make_unique<TImpCrewName>();
        m->id = QStringLiteral("12345");
        m->Name = QStringLiteral("Berg");
        crew->CrewName.push_back(std::move(m));
        auto leg = Leg("DE100", "FRA", "MUC", DT(2024, 5, 14, 6), DT(2024, 5, 14, 7));
        const auto ergebnis = TImportEinsatzplan::SaveLegs({{leg.get(), crew.get()}}, DT(2024, 5, 14), DT(2024, 5, 14));
        EXPECT_EQ(ergebnis.Geschrieben, 1);
        EXPECT_EQ(Rows(QStringLiteral("select Flugnr from flugdat")), QStringList({QString::fromLatin1(f.nr)}));
        EXPECT_EQ(Rows(QStringLiteral("select FlugNr, Start, Datum, Position, PkNr from flugcrew order by Position"))
                      .join(u' '),
                  QString::fromLatin1(f.crew));
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugcrew c where not exists (select 1 from flugdat d "
                                      "where d.Flugnr = c.FlugNr and d.Von = c.Start and d.Tag = c.Datum)")),
                  QStringList({"0"}));
    }
}

// The crew rule of the crew lists holds for a roster's crews too: a member
// without a readable staff number or name, or with control characters, is not
// stored and is counted; a crew left with none keeps the flight's stored crew.
TEST_F(ImportEinsatzplanTest, CrewMembersTheCrewRuleRefusesAreCountedNotStored)
{
    struct TMitglied {
        const char* id;
        const char* vorname;
        const char* name;
        bool ausNamen = false;
    };
    struct Fall {
        const char* name;
        std::vector<TMitglied> crew;
        const char* crewRows;  // Position|PkNr of LH300's crew rows after the import
        QStringList uebersprungen;
    };
    const Fall faelle[] = {
        {"the sound members are stored in their places",
         {{"12345", "Anna", "Berg"},
          {"", "Ben", "Cruz"},
          {"34567", "Carl",
           "Di\x01"
           "az"},
          {"45678", "Dora", "Eck"}},
         "0| 1|12345 4|45678",
         {"ohne lesbare Personalnummer", "mit Steuerzeichen"}},
        {"no sound member: the stored crew stays",
         {{"", "Ben", "Cruz"}, {"34567", "", "4711"}},
         "0| 1|99999",
         {"ohne lesbare Personalnummer", "ohne lesbaren Namen", "ohne lesbares Crewmitglied"}},
        // A printout's crew has no staff numbers: the id made up from a
        // hyphenated name is no refusal, an unreadable name is.
        {"ids made up from the names",
         {{"BAL-KIAN", "Anna", "Bal-Kim", true}, {"12", "", "12", true}},
         "0| 1|BAL-KIAN",
         {"ohne lesbaren Namen"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QSqlQuery(priv->Connection()).exec(QStringLiteral("delete from flugdat"));
        QSqlQuery(priv->Connection()).exec(QStringLiteral("delete from flugcrew"));
        QSqlQuery(priv->Connection()).exec(QStringLiteral("delete from crew"));
        for (const char* zeile : {"insert into flugcrew (FlugNr, Start, Datum, Position, PkNr) values "
                                  "('LH300', 'FRA', '2024-05-16', 0, '')",
                                  "insert into flugcrew (FlugNr, Start, Datum, Position, PkNr) values "
                                  "('LH300', 'FRA', '2024-05-16', 1, '99999')"})
            EXPECT_TRUE(QSqlQuery(priv->Connection()).exec(QString::fromLatin1(zeile)));
        auto crew = std::make_unique<TImpCrew>();
        for (const TMitglied& t : f.crew) {
            auto m = std::make_unique<TImpCrewName>();
            m->id = QString::fromLatin1(t.id);
            m->VorName = QString::fromLatin1(t.vorname);
            m->Name = QString::fromLatin1(t.name);
            m->Fkt = QStringLiteral("FA");
            m->IdAusNamen = t.ausNamen;
            crew->CrewName.push_back(std::move(m));
        }
        auto leg = Leg("LH300", "FRA", "LHR", DT(2024, 5, 16, 8), DT(2024, 5, 16, 9, 30));
        const auto ergebnis = TImportEinsatzplan::SaveLegs({{leg.get(), crew.get()}}, DT(2024, 5, 16), DT(2024, 5, 16));
        EXPECT_EQ(ergebnis.Geschrieben, 1);
        EXPECT_EQ(ergebnis.Uebersprungen, f.uebersprungen);
        EXPECT_EQ(Rows(QStringLiteral("select Position, PkNr from flugcrew where FlugNr = 'LH300' order by Position"))
                      .join(u' '),
                  QString::fromLatin1(f.crewRows));
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from crew where PkNr = '' or PkNr = '34567'")),
                  QStringList({"0"}));
    }
}

// A leg's crew rows follow the deletion of its old crew with one insert each;
// a leg listed twice keeps the crew of its second listing.
TEST_F(ImportEinsatzplanTest, CrewRowsAfterTheirFlightsDeletionAreInsertedStraightAway)
{
    StoreLogbook();
    tarv::test::ScriptedDialogs dialogs;
    const auto crewOf = [](std::initializer_list<const char*> namen) {
        auto crew = std::make_unique<TImpCrew>();
        for (const char* n : namen) {
            auto m = std::make_unique<TImpCrewName>();
            m->id = QString::fromLatin1(n);
            m->Name = QStringLiteral("Crew ") + QString::fromLatin1(n);
            crew->CrewName.push_back(std::move(m));
        }
        return crew;
    };
    const auto erste = crewOf({"11111", "22222"});
    const auto zweite = crewOf({"33333"});
    auto hin = Leg("LH300", "FRA", "LHR", DT(2024, 5, 16, 8), DT(2024, 5, 16, 9, 30));
    auto nochmal = Leg("LH300", "FRA", "LHR", DT(2024, 5, 16, 8), DT(2024, 5, 16, 9, 30));

    tarv::test::TStatementTrace trace(priv->Connection(), QStringLiteral("flugcrew"));
    TImportEinsatzplan::SaveLegs({{hin.get(), erste.get()}, {nochmal.get(), zweite.get()}}, DT(2024, 5, 13),
                                 DT(2024, 5, 17));
    // The header row and one row per member.
    EXPECT_EQ(trace.Words, QStringList({"DELETE", "INSERT", "INSERT", "INSERT", "DELETE", "INSERT", "INSERT"}));
    EXPECT_EQ(Rows(QStringLiteral("select Datum, Position, PkNr, Von from flugcrew "
                                  "where FlugNr = 'LH300' and Start = 'FRA' order by Position")),
              QStringList({"2024-05-16|0||", "2024-05-16|1|33333|FRA"}));
}

// A roster's crew flies leg after leg together: each member is looked up and
// written once per import, and names that change on a later leg end as that
// leg gives them, as if every leg had written its members again.
TEST_F(ImportEinsatzplanTest, EachCrewMemberIsStoredOncePerImportAndEndsAsTheLastLegNamesThem)
{
    StoreLogbook();
    tarv::test::ScriptedDialogs dialogs;
    struct TMitglied {
        const char* id;
        const char* vorname;
        const char* name;
        bool ausNamen;
    };
    const auto crewOf = [](std::initializer_list<TMitglied> mitglieder) {
        auto crew = std::make_unique<TImpCrew>();
        for (const TMitglied& t : mitglieder) {
            auto m = std::make_unique<TImpCrewName>();
            m->id = QString::fromLatin1(t.id);
            m->Fkt = QStringLiteral("FA");
            m->VorName = QString::fromLatin1(t.vorname);
            m->Name = QString::fromLatin1(t.name);
            m->IdAusNamen = t.ausNamen;
            crew->CrewName.push_back(std::move(m));
        }
        return crew;
    };
    // Four legs a day apart; the crew of each leg as given.
    const auto importiere = [&](std::vector<std::unique_ptr<TImpCrew>> aCrews) {
        std::vector<std::unique_ptr<TImpFlug>> legs;
        std::vector<TImportEinsatzplan::TLegMitCrew> mitCrew;
        for (size_t i = 0; i < aCrews.size(); ++i) {
            const int tag = 13 + static_cast<int>(i);
            legs.push_back(Leg("LH300", "FRA", "LHR", DT(2024, 5, tag, 8), DT(2024, 5, tag, 9, 30)));
            mitCrew.push_back({legs.back().get(), aCrews[i].get()});
        }
        TImportEinsatzplan::SaveLegs(mitCrew, DT(2024, 5, 13), DT(2024, 5, 17));
    };
    const auto crewRows = [&] { return Rows(QStringLiteral("select PkNr, Vorname, Name from crew order by PkNr")); };

    {
        SCOPED_TRACE("staff numbers");
        std::vector<std::unique_ptr<TImpCrew>> crews;
        for (const char* name : {"BERG", "BERG", "WEISS", "BERG"})
            crews.push_back(crewOf({{"12345", "Anna", name, false}, {"23456", "Ben", "Cruz", false}}));
        tarv::test::TStatementTrace trace(priv->Connection(), QStringLiteral("\"crew\""));
        importiere(std::move(crews));
        // Each member once, Anna again for each change of her name: the update
        // finds her row from the second write on.
        EXPECT_EQ(trace.Words, QStringList({"UPDATE", "INSERT", "UPDATE", "INSERT", "UPDATE", "UPDATE"}));
        EXPECT_EQ(crewRows(), QStringList({"12345|ANNA|BERG", "23456|BEN|CRUZ"}));
    }
    {
        SCOPED_TRACE("ids made up from the names");
        // Hans and Heinz Mueller share the letters of their made-up id.
        std::vector<std::unique_ptr<TImpCrew>> crews;
        for (int i = 0; i < 4; ++i)
            crews.push_back(crewOf({{"MUELLEHA", "Hans", "Mueller", true}, {"MUELLEHA", "Heinz", "Mueller", true}}));
        tarv::test::TStatementTrace trace(priv->Connection(), QStringLiteral("FROM crew WHERE"));
        importiere(std::move(crews));
        // Hans: one look-up; Heinz: his letters are Hans's, then his own.
        EXPECT_EQ(trace.Words, QStringList({"SELECT", "SELECT", "SELECT"}));
        EXPECT_EQ(Rows(QStringLiteral("select distinct Position, PkNr from flugcrew where FlugNr = 'LH300' "
                                      "and Position > 0 order by Position")),
                  QStringList({"1|MUELLEHA", "2|MUELLEH2"}));
    }
    EXPECT_EQ(crewRows(),
              QStringList({"12345|ANNA|BERG", "23456|BEN|CRUZ", "MUELLEH2|HEINZ|MUELLER", "MUELLEHA|HANS|MUELLER"}));
}

TEST_F(ImportEinsatzplanTest, TwoWholeDayDutiesOfOneDayAreBothKept)
{
    // Leave and an OFF day on one line of a duty list, or two whole-day items of
    // a calendar on one date: the second takes the next leg of its day instead
    // of replacing the first, and the duty after them follows on.
    for (const bool legWeise : {false, true}) {
        SCOPED_TRACE(legWeise ? "legs with crews" : "merge");
        TImportEinsatzplan plan;
        Read(plan, 2, "vac", DT(2024, 6, 11));
        Read(plan, 2, "off", DT(2024, 6, 11));
        Read(plan, 13, "sb", DT(2024, 6, 11), "FRA", "FRA", "04:00", "10:00");
        Read(plan, 2, "off", DT(2024, 6, 12));
        if (legWeise) {
            std::vector<TImportEinsatzplan::TLegMitCrew> legs;
            for (const auto& f : plan.ImpFlights()) {
                f->SetLeg(1);  // as read, before the chain numbers them
                legs.push_back({f.get(), nullptr});
            }
            EXPECT_EQ(TImportEinsatzplan::SaveLegs(legs, DT(2024, 6, 11), DT(2024, 6, 12)).Geschrieben, 4);
        } else {
            EXPECT_EQ(plan.Save().Geschrieben, 4);
            // Both whole days begin at local midnight: the rebuild keeps one
            // rotation per start and names the other one to the user (by the
            // UTC date of that start).
            QStringList hinweise;
            for (int i = 0; i < HinweisListe.Count(); ++i)
                hinweise << HinweisListe.Objects(i)->Titel() + HinweisListe.Objects(i)->Detail();
            EXPECT_EQ(hinweise, QStringList({"Doppelter Eintrag Datum :10.06.2024 2 6"}))
                << hinweise.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(
            Rows(QStringLiteral("select Tag, Leg, Typ, FlugNr from flugdat order by Tag, Leg")),
            QStringList({"2024-06-11|1|2|VAC", "2024-06-11|2|6|OFF", "2024-06-11|3|13|SB", "2024-06-12|1|6|OFF"}));
    }
}

TEST_F(ImportEinsatzplanTest, APeriodNoRosterCanHaveChangesNothing)
{
    StoreLogbook();
    tarv::test::ScriptedDialogs dialogs;
    const QString vorher = Dump();
    auto leg = Leg("LH300", "FRA", "LHR", DT(2024, 5, 16, 8), DT(2024, 5, 16, 9, 30));
    struct Fall {
        TDateTime von;
        TDateTime bis;
        const char* meldung;
    };
    const Fall faelle[] = {
        {0, DT(2024, 5, 17), "Der Zeitraum 30.12.1899 - 17.05.2024 des Dienstplans beginnt an keinem gültigen Tag."},
        {-400, DT(2024, 5, 17), "Der Zeitraum 25.11.1898 - 17.05.2024 des Dienstplans beginnt an keinem gültigen Tag."},
        {DT(2024, 5, 17), DT(2024, 5, 13),
         "Der Zeitraum 17.05.2024 - 13.05.2024 des Dienstplans endet vor seinem "
         "Beginn."},
        {DT(2023, 5, 16), DT(2024, 5, 17),
         "Der Zeitraum 16.05.2023 - 17.05.2024 des Dienstplans ist länger als 366 Tage."},
        // 367 calendar days, first and last included: one more than any year has.
        {DT(2023, 5, 17), DT(2024, 5, 17),
         "Der Zeitraum 17.05.2023 - 17.05.2024 des Dienstplans ist länger als 366 Tage."},
        // The logbook's years: 1950 to the year after today's (2024).
        {DT(1900, 1, 1), DT(1900, 1, 31),
         "Der Zeitraum 01.01.1900 - 31.01.1900 des Dienstplans liegt nicht zwischen 1950 und 2025."},
        {DT(1949, 12, 31), DT(1950, 1, 2),
         "Der Zeitraum 31.12.1949 - 02.01.1950 des Dienstplans liegt nicht zwischen 1950 und 2025."},
        {DT(2025, 12, 31), DT(2026, 1, 2),
         "Der Zeitraum 31.12.2025 - 02.01.2026 des Dienstplans liegt nicht zwischen 1950 und 2025."},
        {DT(2026, 3, 1), DT(2026, 3, 31),
         "Der Zeitraum 01.03.2026 - 31.03.2026 des Dienstplans liegt nicht zwischen 1950 und 2025."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.meldung);
        try {
            TImportEinsatzplan::SaveLegs({{leg.get(), nullptr}}, f.von, f.bis);
            ADD_FAILURE() << "the period was taken";
        } catch (const EImportError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung) + QStringLiteral(" Es wurde nichts geändert."));
        }
        EXPECT_EQ(Dump(), vorher);
    }

    // The merge takes its period from the duties: one without any day would
    // clear the logbook back to 1899.
    TImportEinsatzplan plan;
    auto ohneTag = std::make_unique<TImpFlug>();
    ohneTag->Typ = 13;
    ohneTag->SetFlugNr(QStringLiteral("GRD"));
    plan.Add(std::move(ohneTag));
    Read(plan, 1, "LH400", DT(2024, 5, 17), "FRA", "JFK", "10:00", "18:00");
    try {
        plan.Save();
        ADD_FAILURE() << "the period was taken";
    } catch (const EImportError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Der Zeitraum 30.12.1899 - 17.05.2024"))) << e.what();
    }
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(dialogs.Messages.empty());

    // A whole leap year, 366 calendar days with the first and the last, is a roster.
    TImportEinsatzplan::SaveLegs({{leg.get(), nullptr}}, DT(2023, 5, 18), DT(2024, 5, 17));
    EXPECT_EQ(Rows(QStringLiteral("select Tag, FlugNr from flugdat where Tag between '2024-05-13' and '2024-05-17' "
                                  "order by Tag, Leg")),
              QStringList({"2024-05-14|LH100", "2024-05-16|LH300"}));
}

}  // namespace

namespace {

// A member as the roster reader makes them up from the printed names.
std::unique_ptr<TImpCrew> CrewAusNamen(std::initializer_list<std::tuple<const char*, const char*, const char*>> aLeute)
{
    auto crew = std::make_unique<TImpCrew>();
    for (const auto& [fkt, name, vorname] : aLeute) {
        auto m = std::make_unique<TImpCrewName>();
        m->Fkt = QString::fromLatin1(fkt);
        m->Name = QString::fromUtf8(name);
        m->VorName = QString::fromUtf8(vorname);
        m->id = m->Name.left(6) + m->VorName.left(2);
        m->IdAusNamen = true;
        crew->CrewName.push_back(std::move(m));
    }
    return crew;
}

}  // namespace

TEST_F(ImportEinsatzplanTest, MembersWithoutStaffNumberKeepTheirNamesAndNeverMerge)
{
    tarv::test::ScriptedDialogs dialogs;
    const QString crewRows = QStringLiteral("select PkNr, Vorname, Name, Fkt from crew order by PkNr");
    const QString legRows = QStringLiteral(
        "select FlugNr, Position, PkNr, Fkt from flugcrew where Position > 0 "
        "order by FlugNr, Position");

    // A known person whose staff number happens to be made of the same letters.
    DataCrew->InsertCrew(QStringLiteral("MUELLEPE"), QStringLiteral("Petra"), QStringLiteral("Müller"),
                         QStringLiteral("CP"), QString(), 0, 0, 0, 0);

    // One roster: two people share the letters MUELLEPE (plus the known one),
    // and the same person flies twice on a leg's crew list of the next day.
    auto hin = Leg("LH300", "FRA", "LHR", DT(2024, 5, 16, 8), DT(2024, 5, 16, 9, 30));
    auto rueck = Leg("LH301", "LHR", "FRA", DT(2024, 5, 16, 11), DT(2024, 5, 16, 12, 30));
    // A long name is stored whole and is still the same person next time.
    auto crew1 = CrewAusNamen({{"FO", "Mueller", "Peter"},
                               {"PU", "Muellerova", "Petra"},
                               {"FA", "Weiß", "Jörg"},
                               {"FA", "Oberhausen-Wesselburenkoogdeich", "Karl"}});
    auto crew2 = CrewAusNamen({{"FO", "Mueller", "Peter"}, {"FA", "Weiß", "Jörg"}});
    TImportEinsatzplan::SaveLegs({{hin.get(), crew1.get()}, {rueck.get(), crew2.get()}}, DT(2024, 5, 16),
                                 DT(2024, 5, 16));
    const QStringList nachErstem{
        QStringLiteral("MUELLEP2|PETER|MUELLER|FO"), QStringLiteral("MUELLEP3|PETRA|MUELLEROVA|PU"),
        QStringLiteral("MUELLEPE|PETRA|MÜLLER|CP"), QStringLiteral("OBERHAKA|KARL|OBERHAUSEN-WESSELBURENKOOGDEICH|FA"),
        QStringLiteral("WEIßJö|JÖRG|WEISS|FA")};
    EXPECT_EQ(Rows(crewRows), nachErstem);
    const QStringList legs{QStringLiteral("LH300|1|MUELLEP2|FO"), QStringLiteral("LH300|2|MUELLEP3|PU"),
                           QStringLiteral("LH300|3|WEIßJö|FA"),   QStringLiteral("LH300|4|OBERHAKA|FA"),
                           QStringLiteral("LH301|1|MUELLEP2|FO"), QStringLiteral("LH301|2|WEIßJö|FA")};
    EXPECT_EQ(Rows(legRows), legs);

    // The same roster again finds the same ids; a later roster with a third
    // person of those letters adds one, and nobody is renamed.
    TImportEinsatzplan::SaveLegs({{hin.get(), crew1.get()}, {rueck.get(), crew2.get()}}, DT(2024, 5, 16),
                                 DT(2024, 5, 16));
    EXPECT_EQ(Rows(crewRows), nachErstem) << Rows(crewRows).join(QStringLiteral(";")).toStdString();
    EXPECT_EQ(Rows(legRows), legs);

    auto spaeter = Leg("LH302", "FRA", "MUC", DT(2024, 5, 18, 7), DT(2024, 5, 18, 8));
    auto crew3 = CrewAusNamen({{"CP", "Muellers", "Pepe"}, {"PU", "Muellerova", "Petra"}});
    TImportEinsatzplan::SaveLegs({{spaeter.get(), crew3.get()}}, DT(2024, 5, 18), DT(2024, 5, 18));
    QStringList nachZweitem = nachErstem;
    nachZweitem.insert(2, QStringLiteral("MUELLEP4|PEPE|MUELLERS|CP"));
    EXPECT_EQ(Rows(crewRows), nachZweitem);
    EXPECT_EQ(Rows(QStringLiteral("select PkNr from flugcrew where FlugNr = 'LH302' and Position > 0 order by "
                                  "Position")),
              QStringList({QStringLiteral("MUELLEP4"), QStringLiteral("MUELLEP3")}));
    EXPECT_TRUE(dialogs.Messages.empty());
}

// The roster printout's writer: a crew row that cannot be written after the
// first leg and its crew were stored undoes the whole import, legs, crews and
// the automatic entries it cleared.
TEST_F(ImportEinsatzplanTest, AFailingCrewWriteLeavesTheLogbookAsItWas)
{
    StoreLogbook();
    tarv::test::ScriptedDialogs dialogs;
    {
        QSqlQuery q(priv->Connection());
        ASSERT_TRUE(
            q.exec(QStringLiteral("CREATE TRIGGER stop_crew BEFORE INSERT ON flugcrew WHEN NEW.FlugNr = "
                                  "'LH301' AND NEW.Position = 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    }
    auto hin = Leg("LH300", "FRA", "LHR", DT(2024, 5, 16, 8), DT(2024, 5, 16, 9, 30));
    auto rueck = Leg("LH301", "LHR", "FRA", DT(2024, 5, 16, 11), DT(2024, 5, 16, 12, 30));
    auto crew = CrewAusNamen({{"FO", "Mueller", "Peter"}, {"FA", "Weiss", "Joerg"}});
    const QString vorher = Dump();
    const QString crewVorher = Rows(QStringLiteral("select * from crew order by PkNr")).join(QLatin1Char(';'));
    try {
        TImportEinsatzplan::SaveLegs({{hin.get(), crew.get()}, {rueck.get(), crew.get()}}, DT(2024, 5, 13),
                                     DT(2024, 5, 17));
        FAIL() << "the failing write was not reported";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("disk full"))) << e.what();
    }
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(Rows(QStringLiteral("select * from crew order by PkNr")).join(QLatin1Char(';')), crewVorher);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugcrew")), QStringList{QStringLiteral("0")});

    // The statements kept from the failed import write the next one.
    {
        QSqlQuery q(priv->Connection());
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TRIGGER stop_crew")));
    }
    EXPECT_EQ(TImportEinsatzplan::SaveLegs({{hin.get(), crew.get()}, {rueck.get(), crew.get()}}, DT(2024, 5, 13),
                                           DT(2024, 5, 17))
                  .Geschrieben,
              2);
    EXPECT_EQ(Rows(QStringLiteral("select FlugNr, Position, PkNr from flugcrew where Position > 0 order by FlugNr, "
                                  "Position")),
              QStringList({QStringLiteral("LH300|1|MUELLEPE"), QStringLiteral("LH300|2|WEISSJO"),
                           QStringLiteral("LH301|1|MUELLEPE"), QStringLiteral("LH301|2|WEISSJO")}));
    EXPECT_TRUE(dialogs.Messages.empty());
}

}  // namespace importeinsatzplantest
