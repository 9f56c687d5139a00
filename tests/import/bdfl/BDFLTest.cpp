// BDFL duty lists: the legs of a rotation day read from their fixed-width
// blocks, the duty events of a day, and a month merged into a temporary logbook
// through the main window's command.

#include "BDFL.h"
#include "CommonRebuild.h"
#include "ImportAction.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "ModelBaseTime.h"
#include "ScriptedDialogs.h"
#include "ViewModelMain.h"
#include "merge/MergeDbFixture.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

// June 2024: a two-leg day whose blocks share MUC, a standby leg without
// designator, a deadhead leg, a standby event and leave without times.
const char* const kJuni =
    "***************************************************\n"
    "BDFL : 01.06.24 - 30.06.24\n"
    "PK-NR  123456 : MUELLER HANS\n"
    "---------------------------------------------------\n"
    "UMLNR : 4711\n"
    "    :  :  LH 100      LH 101\n"
    "03JUN:MO:FRA0600 0705MUC0800 0905FRA\n"
    "BZW : 2,35\n"
    "UMLNR : 4712\n"
    "    :  :SB     12   DH   105\r\n"
    "04JUN:DI:FRA0900 1300FRA1400 1500MUC\r\n"
    "05JUN:MI:SB::::MUC: 0500 1100::\n"
    "10JUN:MO:U:: :: FRA :::\n";

QString Text(const TImpFlug& f)
{
    return DateToIso(f.SchichtDatum()) + QLatin1Char(' ') + QString::number(f.Typ) + QLatin1Char(' ') +
           QString::number(f.Leg()) + QLatin1Char(' ') + f.FlugNr() + QLatin1Char(' ') + f.Von() + QLatin1Char('-') +
           f.Nach() + QLatin1Char(' ') + DateTimeToIso(f.Plan()->UTCStart()) + QStringLiteral(" - ") +
           DateTimeToIso(f.Plan()->UTCEnde()) + (f.DH ? QStringLiteral(" DH") : QString()) + QLatin1Char(' ') + f.umlnr;
}

class BDFLTest : public tarv::test::MergeDbFixture {
public:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        LogbookServices().Rebuild = [](bool aSilent, TDateTime aDate) { Rebuild(aSilent, aDate); };
        ImportServices().BDFLEinlesen = ImportAction(std::make_shared<TBDFL>());
    }
    void TearDown() override
    {
        ImportServices() = TImportServices();
        LogbookServices() = TLogbookServices();
        MergeDbFixture::TearDown();
    }

    static QStringList Gelesen(const char* aText, QString* aPkNr = nullptr)
    {
        TImportResult r;
        TBDFL::Lese(QByteArray(aText), r);
        if (aPkNr)
            *aPkNr = r.PkNr;
        QStringList l;
        for (const auto& f : r.Flights)
            l << Text(*f);
        return l;
    }

    tarv::test::ScriptedDialogs dialogs;
    TMainViewModel main;
};

TEST_F(BDFLTest, ReadsLegsFromTheirBlocksAndEventsOfTheDay)
{
    QString pkNr;
    EXPECT_EQ(Gelesen((QByteArray(kJuni) + "11JUN:DI:U::OFF::FRA::FRA:\n").constData(), &pkNr),
              QStringList({
                  // The MUC written once ends the first leg and starts the second.
                  "2024-06-03 1 1 LH100 FRA-MUC 2024-06-03 06:00:00 - 2024-06-03 07:05:00 4711",
                  "2024-06-03 1 2 LH101 MUC-FRA 2024-06-03 08:00:00 - 2024-06-03 09:05:00 4711",
                  // "SB" starts the flight number; a deadhead block without
                  // designator takes the profile's.
                  "2024-06-04 1 1 SB12 FRA-FRA 2024-06-04 09:00:00 - 2024-06-04 13:00:00 4712",
                  "2024-06-04 1 2 LH105 FRA-MUC 2024-06-04 14:00:00 - 2024-06-04 15:00:00 DH 4712",
                  // Events: no second code, no places of their own.
                  "2024-06-05 13 1 SB - 2024-06-05 05:00:00 - 2024-06-05 11:00:00 ",
                  // Without times: the whole local day (summer time).
                  "2024-06-10 2 1 U - 2024-06-09 22:00:00 - 2024-06-10 21:59:00 ",
                  "2024-06-11 2 1 U - 2024-06-10 22:00:00 - 2024-06-11 21:59:00 ",
                  "2024-06-11 6 1 OFF - 2024-06-10 22:00:00 - 2024-06-11 21:59:00 ",
              }));
    EXPECT_EQ(pkNr, QStringLiteral("123456"));
}

TEST_F(BDFLTest, TheDayOfAnEventWithoutTimesFollowsTheLocalDay)
{
    // In winter time the local day starts at 23:00 UTC; a start alone runs to
    // the end of the local day, an end alone from its start.
    EXPECT_EQ(Gelesen("BDFL : 01.12.24 - 31.12.24\n"
                      "02DEC:MO:U::::FRA:::\n"
                      "03DEC:DI:SB::::FRA: 0600::\n"
                      "04DEC:MI:SB::::FRA:      1000::\n"),
              QStringList({"2024-12-02 2 1 U - 2024-12-01 23:00:00 - 2024-12-02 22:59:00 ",
                           "2024-12-03 13 1 SB - 2024-12-03 06:00:00 - 2024-12-03 22:59:00 ",
                           "2024-12-04 13 1 SB - 2024-12-03 23:00:00 - 2024-12-04 10:00:00 "}));
}

TEST_F(BDFLTest, LinesOfOtherShapesGiveNothing)
{
    // A dated rotation line without its info line, a lone info line, too few
    // fields for an event, a period of one piece.
    EXPECT_EQ(Gelesen("BDFL : 01.06.24\n"
                      "03JUN:MO:FRA0600 0705MUC\n"
                      "    :  :  LH 100\n"
                      "05JUN:MI:SB::::MUC: 0500 1100\n"
                      "06JUN:DO:::::::::\n"),
              QStringList());
}

TEST_F(BDFLTest, AMonthFillsTheLogbook)
{
    const QString datei = root.Write(QStringLiteral("bdfl/bdfl_2406.txt"), kJuni);
    TMainActions actions(&main);
    ASSERT_TRUE(actions.Available(TMainImport::BDFL));
    actions.ChooseFiles = [datei](int, const QString&) { return QStringList({datei}); };
    actions.Run(TMainImport::BDFL);

    EXPECT_EQ(
        Rows(QStringLiteral("select Tag, Leg, Typ, Flugnr, Von, Nach, Ab, An, DH from flugdat order by Tag, Leg")),
        QStringList(
            {"2024-06-03|1|1|LH100|FRA|MUC|06:00:00|07:05:00|0", "2024-06-03|2|1|LH101|MUC|FRA|08:00:00|09:05:00|0",
             "2024-06-04|1|1|SB12|FRA|FRA|09:00:00|13:00:00|0", "2024-06-04|2|1|LH105|FRA|MUC|14:00:00|15:00:00|1",
             "2024-06-05|1|13|SB|||05:00:00|11:00:00|0", "2024-06-10|1|2|U|||22:00:00|21:59:00|0"}));
    QStringList meldungen;
    for (const auto& m : dialogs.Messages)
        meldungen << m.caption + QStringLiteral(": ") + m.message;
    EXPECT_EQ(meldungen, QStringList({"Einlesen: BDFL wird eingelesen", "BDFL einlesen: Fertig"}));
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/bdfl_month.txt"), Dump()));
}

TEST_F(BDFLTest, AFileThatIsNoDutyListOrHasAnImpossibleDayIsRefusedByTheCommand)
{
    const QString vorher = Dump();
    const struct {
        const char* name;
        QByteArray text;
        const char* meldung;
    } faelle[] = {
        {"bdfl_leer.txt", "",
         "Die Datei \"bdfl_leer.txt\" enthält keine Dienste einer BDFL-Liste; es wurde nichts "
         "eingelesen."},
        {"bdfl_brief.txt", "Liebe Kollegin,\nanbei die Liste für Juni.\nViele Grüße\n",
         "Die Datei \"bdfl_brief.txt\" enthält keine Dienste einer BDFL-Liste; es wurde nichts eingelesen."},
        // The last line names the 31st of June.
        {"bdfl_tag.txt", QByteArray(kJuni).replace("10JUN:MO:U", "31JUN:MO:U"),
         "Die Datei \"bdfl_tag.txt\", Zeile 13: Ungültiges Argument zum Codieren des Datums; es wurde nichts "
         "eingelesen."},
        // Periods no logbook holds (the clock stands in May 2024) and one
        // running backwards: every duty would land on a day the list never meant.
        {"bdfl_1900.txt", QByteArray(kJuni).replace("01.06.24 - 30.06.24", "01.01.1900 - 30.06.24"),
         "Die Datei \"bdfl_1900.txt\", Zeile 2: Zeitraum 01.01.1900 - 30.06.2024 liegt nicht zwischen 1950 und "
         "2025; es wurde nichts eingelesen."},
        {"bdfl_2099.txt", QByteArray(kJuni).replace("01.06.24 - 30.06.24", "01.06.2099 - 30.06.2099"),
         "Die Datei \"bdfl_2099.txt\", Zeile 2: Zeitraum 01.06.2099 - 30.06.2099 liegt nicht zwischen 1950 und "
         "2025; es wurde nichts eingelesen."},
        {"bdfl_rueckwaerts.txt", QByteArray(kJuni).replace("01.06.24 - 30.06.24", "30.06.24 - 01.06.24"),
         "Die Datei \"bdfl_rueckwaerts.txt\", Zeile 2: Zeitraum 30.06.2024 - 01.06.2024 endet vor seinem Beginn; "
         "es wurde nichts eingelesen."},
        // Without a period line the day texts have no year to take.
        {"bdfl_ohne_zeitraum.txt", QByteArray(kJuni).replace("BDFL : 01.06.24 - 30.06.24\n", ""),
         "Die Datei \"bdfl_ohne_zeitraum.txt\", Zeile 6: Tag 03JUN liegt nicht zwischen 1950 und 2025; es wurde "
         "nichts eingelesen."},
    };
    TMainActions actions(&main);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        dialogs.Messages.clear();
        const QString datei = root.Write(QStringLiteral("bdfl/") + QString::fromLatin1(f.name), f.text);
        actions.ChooseFiles = [datei](int, const QString&) { return QStringList({datei}); };
        try {
            actions.Run(TMainImport::BDFL);
            ADD_FAILURE() << "no error";
        } catch (const ETarvException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Nicht eingelesen:\n") + QString::fromUtf8(f.meldung));
        }
        // Never "Fertig": only the message before reading was shown.
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("BDFL wird eingelesen"));
        EXPECT_EQ(Dump(), vorher);
    }
}

// A list the file holds twice gives each duty once, and says so: the same
// flight is no second leg of its day.
TEST_F(BDFLTest, AListRepeatedInItsFileStoresEachDutyOnce)
{
    const QString datei = root.Write(QStringLiteral("bdfl/bdfl_2406.txt"), QByteArray(kJuni) + QByteArray(kJuni));
    TMainActions actions(&main);
    actions.ChooseFiles = [datei](int, const QString&) { return QStringList({datei}); };
    actions.Run(TMainImport::BDFL);

    EXPECT_EQ(
        Rows(QStringLiteral("select Tag, Leg, Typ, Flugnr, Von, Nach, Ab, An from flugdat order by Tag, Leg")),
        QStringList({"2024-06-03|1|1|LH100|FRA|MUC|06:00:00|07:05:00", "2024-06-03|2|1|LH101|MUC|FRA|08:00:00|09:05:00",
                     "2024-06-04|1|1|SB12|FRA|FRA|09:00:00|13:00:00", "2024-06-04|2|1|LH105|FRA|MUC|14:00:00|15:00:00",
                     "2024-06-05|1|13|SB|||05:00:00|11:00:00", "2024-06-10|1|2|U|||22:00:00|21:59:00"}));
    QStringList meldungen;
    for (const auto& m : dialogs.Messages)
        meldungen << m.caption + QStringLiteral(": ") + m.message;
    EXPECT_EQ(meldungen, QStringList({"Einlesen: BDFL wird eingelesen",
                                      "Import: Nicht eingelesen aus " + datei + ":\n6 Einträge doppelt in der Datei",
                                      "BDFL einlesen: Fertig"}));
}

TEST_F(BDFLTest, ShiftedBlocksAndDaysOutsideThePeriodAreSkippedAndCounted)
{
    // A damaged list: a block without flight number, places ".12", "00-" and
    // TABs where the blocks shifted, a flight number of ESC characters, and a
    // standby before the period. Only the sound rotation day and the standby
    // within the period are stored.
    QFile fixture(QStringLiteral(TARV_FUZZ_FIXTURES "/bdfl-shifted-columns"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString datei = root.Write(QStringLiteral("bdfl/bdfl_2406.txt"), fixture.readAll());
    TMainActions actions(&main);
    actions.ChooseFiles = [datei](int, const QString&) { return QStringList({datei}); };
    actions.Run(TMainImport::BDFL);

    EXPECT_EQ(Rows(QStringLiteral("select Tag, Leg, Typ, Flugnr, Von, Nach from flugdat order by Tag, Leg")),
              QStringList({"2024-06-03|1|1|LH100|FRA|MUC", "2024-06-03|2|1|LH101|MUC|FRA", "2024-06-10|1|13|SB||"}));
    QStringList meldungen;
    for (const auto& m : dialogs.Messages)
        meldungen << m.caption + QStringLiteral(": ") + m.message;
    EXPECT_EQ(meldungen, QStringList({"Einlesen: BDFL wird eingelesen",
                                      "Import: Nicht eingelesen aus " + datei +
                                          ":\n1 Eintrag ohne Flugnummer\n1 Eintrag ohne lesbaren Ort"
                                          "\n3 Einträge mit Steuerzeichen"
                                          "\n1 Eintrag außerhalb des Zeitraums 01.06.2024 - 30.06.2024",
                                      "BDFL einlesen: Fertig"}));
}

}  // namespace
