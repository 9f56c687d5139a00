// Foreign logbooks and spreadsheets of flights taken over into a temporary
// logbook: both database layouts and a workbook compared with golden dumps,
// through their windows; a failing write, a text in the date column and a
// refused question leave the logbook as it was.

#include "DMPriv.h"
#include "FakeServices.h"
#include "FormImport.h"
#include "FormXLSImport.h"
#include "FremdFluegeSpeichern.h"
#include "LogbookDump.h"
#include "MdbDatei.h"
#include "ScriptedDialogs.h"
#include "merge/MergeDbFixture.h"

#include <gtest/gtest.h>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace fremdfluegespeicherntest {

namespace {

const QString kFlugBuch = QStringLiteral(TARV_IMPORT_FIXTURES "/Flugbuch_neu.mdb");
const QString kLOG = QStringLiteral(TARV_IMPORT_FIXTURES "/LOG_alt.mdb");
const QString kFluege = QStringLiteral(TARV_IMPORT_FIXTURES "/Fluege.xls");
const QString kTextdatum = QStringLiteral(TARV_IMPORT_FIXTURES "/Fluege_Textdatum.xls");

class FremdFluegeSpeichernTest : public tarv::test::MergeDbFixture {
protected:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        airports.Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
        airports.Add("MUC", "EDDM", 48.3538, -11.7861, "Europe/Berlin", true);
    }
    static QString Golden(const char* name) { return QStringLiteral(TARV_GOLDEN_DIR "/") + QString::fromLatin1(name); }
    QString DumpMitCrew() const { return Dump() + tarv::test::DumpTables(priv->Connection(), {"crew"}); }
    // The messages shown, each "caption: text".
    QStringList Meldungen() const
    {
        QStringList m;
        for (const auto& s : dialogs.Messages)
            m << s.caption + QStringLiteral(": ") + s.message;
        return m;
    }

    tarv::test::FakeAirports airports;
    tarv::test::ScriptedDialogs dialogs;
};

TEST_F(FremdFluegeSpeichernTest, TheFlightBookLayoutThroughTheWindow)
{
    TFormImport form;
    form.DateiGewaehlt(kFlugBuch);
    ASSERT_TRUE(form.StartButton()->isEnabled());
    // Return in the file field reads the file; it does not start the take-over.
    EXPECT_FALSE(form.StartButton()->autoDefault());
    EXPECT_EQ(form.FlugGrid()->rowCount(), 4);
    EXPECT_EQ(form.CrewGrid()->rowCount(), 2);  // the crew of the first flight
    form.StartClick();
    EXPECT_EQ(Meldungen(), QStringList({"Import Flugbuch: Import beendet"}));
    EXPECT_TRUE(tarv::test::MatchesGolden(Golden("fremd_flugbuch.txt"), DumpMitCrew()));
}

TEST_F(FremdFluegeSpeichernTest, TheLOGLayoutThroughTheWindow)
{
    TFormImport form;
    form.DateiGewaehlt(kLOG);
    form.StartClick();
    EXPECT_EQ(Meldungen(), QStringList({"Import Flugbuch: Import beendet"}));
    EXPECT_TRUE(tarv::test::MatchesGolden(Golden("fremd_log.txt"), DumpMitCrew()));
}

TEST_F(FremdFluegeSpeichernTest, AFileLibmdbCannotReadKeepsStartDisabled)
{
    const QString datei = root.Write(QStringLiteral("alt.db"), QByteArray(4096, 'x'));
    TFormImport form;
    form.SetFilterIndex(1);
    form.DateiGewaehlt(datei);
    EXPECT_FALSE(form.StartButton()->isEnabled());
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("alt.db")))
        << dialogs.Messages[0].message.toStdString();
    EXPECT_FALSE(dialogs.Messages[0].message.contains(QStringLiteral("Import beendet")));
}

TEST_F(FremdFluegeSpeichernTest, EntriesOnTheDaysAreCountedAndTheUserAskedFirst)
{
    TFormImport form;
    form.DateiGewaehlt(kLOG);
    form.StartClick();
    const QString zeilen = QStringLiteral(
        "SELECT Tag, Leg, Flugnr, Von, Nach, Ab, An, IstAb, IstAn, Typ, KZ, Gelandet "
        "FROM flugdat ORDER BY Tag, Leg");
    const QStringList nachErstem = Rows(zeilen);
    // The same database again: four entries are stored on its days.
    dialogs.Messages.clear();
    dialogs.Answer(false);
    form.StartClick();
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions[0].message.contains(QStringLiteral("schon 4 Einträge")))
        << dialogs.Questions[0].message.toStdString();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(Rows(zeilen), nachErstem);
    dialogs.Answer(true);
    form.StartClick();
    EXPECT_EQ(Meldungen(), QStringList({"Import Flugbuch: Import beendet"}));
    EXPECT_EQ(Rows(zeilen), nachErstem);  // the same rows by day and leg
}

TEST_F(FremdFluegeSpeichernTest, AFailingWriteLeavesTheLogbookAsItWas)
{
    // The crew of the first flight cannot be written: the flights stored
    // before it in the same take-over go too.
    tarv::db::ExecSQL(priv->Connection(), QStringLiteral("DROP TABLE flugcrew"));
    TFormImport form;
    form.DateiGewaehlt(kFlugBuch);
    form.StartClick();
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("Zeile 1")))
        << dialogs.Messages[0].message.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM flugdat")), QStringList({"0"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM crew")), QStringList({"0"}));
}

// A foreign logbook's crew keeps to the crew rule: a member without a
// readable staff number or name is not stored and is counted, and a crew left
// with none keeps the flight's stored crew.
TEST_F(FremdFluegeSpeichernTest, CrewMembersTheCrewRuleRefusesAreCountedNotStored)
{
    TFremdFlug f;
    f.Zeile = 1;
    f.Datum = EncodeDate(2024, 5, 10);
    f.Ab = 8.0 / 24;
    f.An = 9.0 / 24;
    f.FlugNr = QStringLiteral("LH100");
    f.Von = QStringLiteral("FRA");
    f.Nach = QStringLiteral("MUC");
    f.MitCrew = true;
    f.Crew = {{QStringLiteral("12345"), QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("CP")},
              {QString(), QStringLiteral("Ben"), QStringLiteral("Cruz"), QStringLiteral("FO")},
              {QStringLiteral("34567"), QStringLiteral("Carl"), QStringLiteral("Di\tAz"), QStringLiteral("FO")}};
    const QString crewRows = QStringLiteral("select Position, PkNr from flugcrew order by Position");
    QStringList uebersprungen;
    EXPECT_EQ(FremdFluegeSpeichern({f}, &uebersprungen), 1);
    EXPECT_EQ(uebersprungen, QStringList({"ohne lesbare Personalnummer", "mit Steuerzeichen"}));
    EXPECT_EQ(Rows(crewRows), QStringList({"0|", "1|12345"}));

    f.Crew = {{QString(), QStringLiteral("Ben"), QStringLiteral("Cruz"), QStringLiteral("FO")}};
    uebersprungen.clear();
    EXPECT_EQ(FremdFluegeSpeichern({f}, &uebersprungen), 1);
    EXPECT_EQ(uebersprungen, QStringList({"ohne lesbare Personalnummer", "ohne lesbares Crewmitglied"}));
    EXPECT_EQ(Rows(crewRows), QStringList({"0|", "1|12345"}));
}

TEST_F(FremdFluegeSpeichernTest, AWorkbookOfFlightsThroughTheWindow)
{
    TFormXLSImport form;
    form.SetDatei(kFluege);
    form.EinlesenClick();
    ASSERT_TRUE(form.StartButton()->isEnabled());
    ASSERT_EQ(form.Koepfe()->count(), 11);
    form.StartClick();
    EXPECT_EQ(Meldungen(), QStringList({"Import Exceldatei: Import beendet"}));
    EXPECT_TRUE(tarv::test::MatchesGolden(Golden("xls_fluege.txt"), Dump()));
}

TEST_F(FremdFluegeSpeichernTest, ATextInTheDateColumnStoresNothing)
{
    const QString vorher = Dump();
    TFormXLSImport form;
    form.SetDatei(root.File(QStringLiteral("fehlt.xls")));
    form.EinlesenClick();  // no such file: nothing happens
    EXPECT_FALSE(form.StartButton()->isEnabled());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    form.SetDatei(kTextdatum);
    form.EinlesenClick();
    form.StartClick();
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("Zeile 3")))
        << dialogs.Messages[0].message.toStdString();
    EXPECT_EQ(Dump(), vorher);
}

// A damaged workbook through the window: its good rows are taken over, and the
// user is told first which rows were left out and why, with the file's name;
// no flight before 1950 and no place outside the rule is stored.
TEST_F(FremdFluegeSpeichernTest, ADamagedWorkbookTakesItsGoodRowsAndTellsTheOthers)
{
    TFormXLSImport form;
    form.SetDatei(QStringLiteral(TARV_IMPORT_FIXTURES "/Fluege_beschaedigt.xls"));
    form.EinlesenClick();
    form.StartClick();
    ASSERT_GE(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.startsWith(
        QStringLiteral("Nicht übernommen aus \"Fluege_beschaedigt.xls\":\nZeile 3: Datum außerhalb")))
        << dialogs.Messages[0].message.toStdString();
    EXPECT_TRUE(dialogs.Messages[0].message.endsWith(QStringLiteral("1 Ort nicht lesbar, Heimatbasis eingesetzt")))
        << dialogs.Messages[0].message.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Flugnr, Von, Nach from flugdat order by Tag, Leg")),
              QStringList({"2024-05-02|LH100|FRA|MUC", "2024-05-04|SIM|FRA|FRA", "2024-05-05|LH104|FRA|QQX"}));
}

}  // namespace

}  // namespace fremdfluegespeicherntest
