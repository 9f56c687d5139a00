// Landing reports in their four layouts, each read from a file and applied to
// its flight in a temporary logbook through the main window's "LLEG einlesen":
// actual times, registration, landing and low visibility reach the flight;
// midnight is a time, an unreadable time is none, and a report for a flight the
// logbook does not hold changes nothing.

#include "CommonExceptions.h"
#include "CommonRebuild.h"
#include "DMPriv.h"
#include "Importer.h"
#include "LLEGEinlesen.h"
#include "LogbookDump.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "ModelSpesen.h"
#include "ScriptedDialogs.h"
#include "Spesensatz.h"
#include "ViewModelMain.h"
#include "merge/MergeDbFixture.h"

#include <gtest/gtest.h>
#include <QSqlQuery>

namespace {

struct Case {
    const char* what;
    const char* file;  // name of the report file
    const char* text;
    const char* row;  // IstAb|IstAn|KZ|Gelandet|LVO of LH400 on 2 May 2024 afterwards
};

class LLEGEinlesenTest : public tarv::test::MergeDbFixture {
public:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        LogbookServices().Rebuild = [](bool aSilent, TDateTime aDate) { Rebuild(aSilent, aDate); };
        // As the program installs it.
        ImportServices().LLEGEinlesen = [](const QString& aFile) { LLEGEinlesen(aFile); };
    }
    void TearDown() override
    {
        ImportServices() = TImportServices();
        LogbookServices() = TLogbookServices();
        MergeDbFixture::TearDown();
    }

    // The planned flight the reports are about; a fresh one for every case.
    void StoreFlight()
    {
        priv->Connection().exec(QStringLiteral("delete from flugdat"));
        auto f = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                          EncodeDateTime(2024, 5, 2, 8, 0), EncodeDateTime(2024, 5, 2, 16, 30));
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
        GAktuell().SetLastModified(0);
    }

    // "LLEG einlesen" of the main window with the file chosen.
    void Import(const QString& aFile)
    {
        TMainActions actions(&main);
        ASSERT_TRUE(actions.Available(TMainImport::LLEG));
        actions.ChooseFiles = [aFile](int, const QString&) { return QStringList({aFile}); };
        actions.Run(TMainImport::LLEG);
    }

    QString Flight() const
    {
        return Rows(QStringLiteral("select IstAb, IstAn, KZ, Gelandet, LVO from flugdat where FlugNr = 'LH400'"))
            .join(QLatin1Char('/'));
    }

    void RunCases(std::initializer_list<Case> aCases)
    {
        for (const Case& c : aCases) {
            StoreFlight();
            // A report that a broken conversion cleared names no flight: the
            // command refuses it with the file's name.
            const bool geleert = QString::fromUtf8(c.what).contains(QLatin1String("clears the report"));
            try {
                Import(root.Write(QStringLiteral("LLEG/") + QString::fromLatin1(c.file), c.text));
                EXPECT_FALSE(geleert) << c.what;
            } catch (const ETarvException& e) {
                EXPECT_TRUE(geleert) << c.what << ": " << e.what();
                EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.file))) << e.what();
            }
            EXPECT_EQ(Flight().toStdString(), c.row) << c.what;
        }
        EXPECT_TRUE(dialogs.Messages.isEmpty());
    }

    tarv::test::ScriptedDialogs dialogs;
    TMainViewModel main;  // the main window's view model: it regroups after the import
};

TEST_F(LLEGEinlesenTest, KeyLayout)
{
    RunCases({
        {"values beside their keys", "LLEG240502_LH400_FRA.txt",
         "AIRCRAFT LEG REPORT\nFLIGHT DATE 02MAY2024\nAIRCRAFT REGISTRATION D-AIPA\nDEPARTURE AIRPORT FRA\n"
         "OUT 0805\nIN 1631\nLANDING Y\nLOW VIS Y\n",
         "08:05:00|16:31:00|IP|1|1"},
        {"values on the line after their keys, lower case", "LLEG240502_LH400_FRA.txt",
         "leg report\nout\n0805\nin\n16:31\nfltlog-out\n0807\nlanding\nn\n", "08:07:00|16:31:00||0|0"},
        {"an OUT time of midnight is a time", "LLEG240502_LH400_FRA.txt", "REPORT\nOUT 0000\nIN 0830\n",
         "00:00:00|08:30:00||0|0"},
        {"an unreadable OUT time is none", "LLEG240502_LH400_FRA.txt", "REPORT\nOUT 08X5\nIN 1631\n",
         "00:00:00|16:31:00||0|0"},
        {"date from the report, flight from the name", "LLEG240509_LH400_FRA.txt",
         "REPORT\nFLIGHT DATE 02MAY24\nOUT 0805\n", "08:05:00|08:05:00||0|0"},
    });
}

TEST_F(LLEGEinlesenTest, DatalinkLayout)
{
    RunCases({
        {"complete report", "report.txt",
         "DATALINK LEG REPORT\nFLIGHT NUMBER: LH400  A/C\nFLIGHT DATE: 02MAY24  REG: D-AIPA\n"
         "DEPARTURE AIRPORT: FRA\nOUT: 0805 OFF: 0820 ON: 1620 IN: 1631\nFLTLOG-OUT: 0806 FLTLOG-IN: 1632\n"
         "LANDING: Y LOW VIS: N\n",
         "08:06:00|16:32:00|IP|1|0"},
        {"no flight number line: flight, date and departure from the name", "LLEG240502_LH400_FRA.txt",
         "DATALINK\nOUT: 0805 OFF: 0820 ON: 1620 IN: 1631\nLANDING: N LOW VIS: Y\n", "08:05:00|16:31:00||0|1"},
        {"a date that does not exist clears the report", "LLEG240502_LH400_FRA.txt",
         "DATALINK\nFLIGHT DATE: 31FEB24\nOUT: 0805 OFF: 0820 ON: 1620 IN: 1631\n", "00:00:00|00:00:00||0|0"},
    });
}

TEST_F(LLEGEinlesenTest, LLEGLayout)
{
    RunCases({
        {"complete report", "LLEG240502_LH400_FRA.txt",
         "LLEG LH400/02 FRA JFK\nREGISTRATION: D-AIPA\nDEPARTURE AIRPORT: FRA\n"
         "OUT : 0805 OFF: 0820 ON: 1620 IN: 1631\n"
         "F.LOG-OUT: 0806 F.LOG-IN: 1632 LDG BY PIC: N LVO: Y\n",
         "08:06:00|16:32:00|IP|1|1"},
        {"the first officer did not land when the captain did", "LLEG240502_LH400_FRA.txt",
         "LLEG LH400/02\nF.LOG-OUT: 0000 F.LOG-IN: 0830 LDG BY PIC: Y LVO: N\n", "00:00:00|08:30:00||0|0"},
        {"a day that is no number clears the report", "LLEG240502_LH400_FRA.txt",
         "LLEG LH400/XX\nOUT : 0805 OFF: 0820 ON: 1620 IN: 1631\n", "00:00:00|00:00:00||0|0"},
    });

    // Every stored field after a complete report.
    StoreFlight();
    Import(root.Write(QStringLiteral("LLEG/LLEG240502_LH400_FRA.txt"),
                      "LLEG LH400/02 FRA JFK\nREGISTRATION: D-AIPA\nDEPARTURE AIRPORT: FRA\n"
                      "OUT : 0805 OFF: 0820 ON: 1620 IN: 1631\nF.LOG-OUT: 0806 F.LOG-IN: 1632 LDG BY PIC: N LVO: Y\n"));
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/lleg_report.txt"), Dump()));
}

TEST_F(LLEGEinlesenTest, JsonLayout)
{
    const char* const kopf =
        R"("flightDesignator": "LH400", "departureAirport": "FRA", "destinationAirport": "JFK",
           "flightDate": "2024-05-02", "tailsign": "D-AIPA", )";
    auto json = [kopf](const char* rest) { return QByteArray("{") + kopf + rest + "}"; };
    const QByteArray aircraft = json(R"("landingPerformed": true, "lowVisibilityApproach": "false",
        "events": {"aircraft": {"out": "2024-05-02T08:05:00Z", "in": "2024-05-02T16:31:00Z"}})");
    const QByteArray flightLog = json(R"("landingPerformed": "false", "lowVisibilityApproach": true,
        "events": {"aircraft": {"out": "2024-05-02T08:05:00", "in": ""},
                   "flightLog": {"out": "2024-05-02T10:06:00+02:00", "in": "2024-05-02T16:32:00Z"}})");
    const QByteArray keineZeiten = json(R"("events": {"aircraft": {"out": "", "in": ""}})");
    RunCases({
        {"aircraft times", "LLEG240502_LH400_FRA.json", aircraft.constData(), "08:05:00|16:31:00|PA|1|0"},
        {"flight-log times over the aircraft's, an empty aircraft time is none", "LLEG240502_LH400_FRA.json",
         flightLog.constData(), "08:06:00|16:32:00|PA|0|1"},
        {"no times: the other data only", "lleg.JSON", keineZeiten.constData(), "00:00:00|00:00:00|PA|0|0"},
    });

    // "false" is a landing that did not happen, not a report without landing.
    const QString nichtGelandet = root.Write(QStringLiteral("LLEG/nicht.json"), flightLog);
    EXPECT_EQ(LLEGLesen(nichtGelandet)->Gelandet, -1);
    EXPECT_EQ(LLEGLesen(root.Write(QStringLiteral("LLEG/ohne.json"), keineZeiten))->Gelandet, 0);

    StoreFlight();
    const QString kaputt =
        root.Write(QStringLiteral("LLEG/kaputt.json"), json(R"("events": {"aircraft": {"out": "02.05.2024 08:05"}})"));
    // The command names the file that failed.
    try {
        Import(kaputt);
        ADD_FAILURE() << "no error";
    } catch (const ETarvException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Die Datei \"kaputt.json\""))) << e.what();
    }
    EXPECT_EQ(Flight().toStdString(), "00:00:00|00:00:00||0|0");
    // The reader names the file and the field itself, in German.
    try {
        LLEGLesen(kaputt);
        ADD_FAILURE() << "no error";
    } catch (const EImportError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Datei \"kaputt.json\", Feld \"aircraft.out\": \"02.05.2024 08:05\" "
                                              "ist keine Zeitangabe nach ISO 8601; es wurde nichts eingelesen."));
    }
}

TEST_F(LLEGEinlesenTest, AReportForAFlightNotInTheLogbookChangesNothing)
{
    StoreFlight();
    const QString vorher = Dump();
    for (const auto& [name, text] :
         {std::pair{"LLEG240502_LH401_FRA.txt", "REPORT\nOUT 0805\nIN 1631\n"},
          {"LLEG240505_LH400_FRA.txt", "REPORT\nOUT 0805\nIN 1631\n"},
          {"LLEG240502_LH400_MUC.txt", "REPORT\nOUT 0805\nIN 1631\n"},
          {"lleg.json", R"({"flightDesignator": "LH9", "flightDate": "2024-05-02", "departureAirport": "FRA"})"}}) {
        Import(root.Write(QStringLiteral("LLEG/") + QString::fromLatin1(name), text));
        EXPECT_EQ(Dump().toStdString(), vorher.toStdString()) << name;
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_FALSE(LLEGEinlesen(root.File(QStringLiteral("LLEG/LLEG240502_LH400_MUC.txt"))));

    // A report whose text and name give no flight is no landing report: it is
    // refused with the file's name, and nothing changes.
    const QString ohneFlug = root.Write(QStringLiteral("LLEG/report.txt"), "REPORT\nOUT 0805\nIN 1631\n");
    try {
        LLEGEinlesen(ohneFlug);
        ADD_FAILURE() << "no error";
    } catch (const EImportError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Datei \"report.txt\" enthält keinen Landebericht (LLEG) mit "
                                              "Flug und Zeiten; es wurde nichts eingelesen."));
    }
    // A letter under a report's name names the stored flight but gives none
    // of a report's values.
    const QString brief = root.Write(QStringLiteral("LLEG/LLEG240502_LH400_FRA.txt"),
                                     "Liebe Kollegen,\nbitte den Bericht nachreichen.\nGruß\n");
    EXPECT_THROW(LLEGEinlesen(brief), EImportError);
    EXPECT_EQ(Dump().toStdString(), vorher.toStdString());
}

}  // namespace

namespace {

TEST_F(LLEGEinlesenTest, AReportWithoutRegistrationKeepsTheStoredOne)
{
    priv->Connection().exec(QStringLiteral("delete from flugdat"));
    auto f = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                      EncodeDateTime(2024, 5, 2, 8, 0), EncodeDateTime(2024, 5, 2, 16, 30));
    f->KZ = QStringLiteral("D-AIPA");
    ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    Import(root.Write(QStringLiteral("LLEG/LLEG240502_LH400_FRA.txt"), "REPORT\nOUT 0805\nIN 1631\n"));
    EXPECT_EQ(Flight().toStdString(), "08:05:00|16:31:00|D-AIPA|0|0");
}

}  // namespace
