// The roster printout import end to end: a generated PDF of each layout through
// the real converter into a temporary logbook, compared with golden dumps.

#include "CommonRebuild.h"
#include "CommonSettings.h"
#include "DataCrew.h"
#include "Importer.h"
#include "LogbookDump.h"
#include "ModelAktuell.h"
#include "NetLinePDF.h"
#include "ScriptedDialogs.h"
#include "Spesensatz.h"
#include "StatementTrace.h"
#include "merge/MergeDbFixture.h"
#include "roster/RosterDoc.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <optional>

namespace {

using tarv::test::RosterCrew;
using tarv::test::RosterDoc;
using tarv::test::RosterDuty;

// Builds roster PDFs in memory with RosterDoc, writes them under the fixture's root and runs
// NetlinePDFEinlesen on each file. The tests then check four results: the dialog messages it
// shows, the crew, flugdat and flugcrew rows, the logbook's last-modified date, and full dumps
// against golden files. Each test first picks a company profile with Firma. Tests that look at
// messages clear the scripted dialogs before an import, so only that import's texts are compared.
// Refusals arrive as EImportError, and several tests compare Dump() before and after an import to
// show that nothing was written. GwiKopf and Juni are the head line and period shared by the GW
// rosters.
const char* const GwiKopf = "FRAGWI/A320/4711/CREW-CP X";
// The period in the roster's DDMMMYY form; the messages expect it shown as 01.06.2024 -
// 30.06.2024.
const char* const Juni = "01JUN24 - 30JUN24";

// A month of a GW pilot: a four-leg day, a long-haul rotation with a hotel, a
// standby, a deadhead, a simulator and days off; crews and the hotel on page 2.
RosterDoc GwiMonat()
{
    RosterDoc doc;
    // The message expects the title's "MUELLER, HANS (123456)" shown as "HANS MUELLER (123456)",
    // with the home base FRA and company GWI taken from the head line.
    doc.Header(QString::fromLatin1(GwiKopf), QStringLiteral("Individual duty plan for MUELLER, HANS (123456)"),
               QString::fromLatin1(Juni));
    // Rows without a date follow the last dated row; a row with only C/I or C/O carries the
    // check-in time in ab or the check-out time in an, and .hotel ties a row to the entry H1 of
    // the hotel list.
    doc.DutyTable(
        120, 30,
        {
            {.date = "01", .duty = "OFF"},
            {.date = "02", .ab = "04:10", .cio = "C/I"},
            {.duty = "4U710", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "TXL", .ac = "AB"},
            {.duty = "4U711", .dep = "TXL", .ab = "07:00", .an = "08:10", .arr = "FRA", .ac = "AB"},
            {.duty = "4U712", .dep = "FRA", .ab = "09:00", .an = "10:00", .arr = "HAM", .ac = "AB"},
            {.duty = "4U713", .dep = "HAM", .ab = "11:00", .an = "12:00", .arr = "FRA", .ac = "AB"},
            {.an = "12:30", .cio = "C/O"},
            {.date = "03", .duty = "OFF"},
            {.date = "05", .ab = "08:30", .cio = "C/I"},
            {.duty = "4U900", .dep = "FRA", .ab = "09:30", .an = "17:45", .arr = "JFK", .ac = "330"},
            {.hotel = "H1"},
            {.date = "07", .duty = "4U901", .dep = "JFK", .ab = "19:00", .an = "06:30", .arr = "FRA", .ac = "330"},
            {.an = "07:00", .cio = "C/O"},
            {.date = "10", .duty = "SBY", .dep = "FRA", .ab = "05:00", .an = "17:00", .arr = "FRA"},
            {.date = "12", .duty = "OFF"},
            {.date = "13", .duty = "OFF"},
            {.date = "15", .duty = "DH/4U702", .dep = "FRA", .ab = "10:00", .an = "11:00", .arr = "MUC"},
            {.duty = "4U703", .dep = "MUC", .ab = "12:00", .an = "13:00", .arr = "FRA", .ac = "AB"},
            {.date = "20", .duty = "SIM1", .dep = "FRA", .ab = "08:00", .an = "12:00", .ac = "320"},
            {.date = "30", .duty = "OFF"},
        });
    // Crews and hotel go on page 2; NewPage resets the bottom, so the crew table is given a fixed
    // top of 150.
    doc.NewPage();
    doc.CrewTable(150, 30,
                  {
                      {"02",
                       "4U710",
                       "FRA",
                       "05:00",
                       "06:10",
                       "TXL",
                       {"cockpit: CP MUELLER, HANS, FO SCHMIDT, EVA", "cabin: PU MEIER, ANNA, FA KOCH, LENA"}},
                      {"05", "4U900", "FRA", "09:30", "17:45", "JFK", {"cockpit: CP BRAUN, PETER, FO SCHMIDT, EVA"}},
                      {"07", "4U901", "JFK", "19:00", "06:30", "FRA", {"cockpit: CP BRAUN, PETER, FO SCHMIDT, EVA"}},
                      {"15", "4U703", "MUC", "12:00", "13:00", "FRA", {"cockpit: CP WOLF, KARL, FO SCHMIDT, EVA"}},
                  });
    // Bottom() is the crew table's last line, so the hotel list starts 30 units below it.
    doc.Hotels(doc.Bottom() + 30, 30, {{"H1", "Hilton Midtown", "+1 212 586 7000"}});
    return doc;
}

// Adds to MergeDbFixture a disk-sync counter, a Temp directory under the fixture root, dialogs
// that record their messages instead of showing them, and helpers for PDF files, the company
// profile and crew rows.
class NetlinePDFEinlesenTest : public tarv::test::MergeDbFixture {
public:
    void SetUp() override
    {
        // Without pdftohtml on the path the converter cannot run, so every test is skipped instead
        // of failing.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
            GTEST_SKIP() << "pdftohtml (poppler-utils) is not installed";
        syncs.emplace();  // before the logbook is opened, so that its syncs are counted
        MergeDbFixture::SetUp();
        // A Temp directory under the fixture's root; mkpath creates it with any missing parents.
        TempDir = root.File(QStringLiteral("Temp"));
        QDir().mkpath(TempDir);
    }
    void TearDown() override
    {
        // Cleared before the base TearDown, so nothing points into the root once the base has torn
        // it down.
        TempDir.clear();
        MergeDbFixture::TearDown();
        // Reset after the base TearDown, the reverse of the order in SetUp.
        syncs.reset();
    }

    // Stores the PDF bytes under user/ in the fixture root and returns that path for the import;
    // different names keep the files of repeated imports apart.
    QString Pdf(const RosterDoc& doc, const char* name = "roster.pdf")
    {
        return root.Write(QStringLiteral("user/") + QString::fromLatin1(name), doc.Pdf());
    }
    // Optional so that SetUp can create it at the right moment and TearDown can destroy it after
    // the base class; it is engaged only once the pdftohtml check has passed.
    std::optional<tarv::test::TSyncCount> syncs;

    // Resets before emplacing, so the old profile is destroyed before the new one for the given
    // company is built.
    void Firma(const char* firma)
    {
        profile.reset();
        profile.emplace(firma);
    }
    // Flattens the recorded dialogs to "caption: message", so one EXPECT_EQ checks both the exact
    // text and the number of messages.
    QStringList Meldungen() const
    {
        QStringList m;
        for (const auto& d : dialogs.Messages)
            m << d.caption + QStringLiteral(": ") + d.message;
        return m;
    }
    // TARV_GOLDEN_DIR is a string-literal macro, joined with "/" at compile time.
    static QString Golden(const char* name) { return QStringLiteral(TARV_GOLDEN_DIR "/") + QString::fromLatin1(name); }
    // The logbook with the crew master data, where the names of the crews live.
    QString Dump() const { return MergeDbFixture::Dump() + tarv::test::DumpTables(priv->Connection(), {"crew"}); }
    // Ordered by PkNr so the comparison does not depend on insertion order; the columns come back
    // joined by '|'.
    QStringList Crew() const { return Rows(QStringLiteral("select PkNr, Vorname, Name, Fkt from crew order by PkNr")); }

    // Holds every message the import shows; a test clears Messages before an import whose messages
    // it checks.
    tarv::test::ScriptedDialogs dialogs;
};

TEST_F(NetlinePDFEinlesenTest, GwiMonthFillsTheLogbookWithDutiesCrewsAndHotel)
{
    Firma("GW");
    NetlinePDFEinlesen(Pdf(GwiMonat()));

    // A single message: name first-name-first, dates as dd.mm.yyyy, parts separated by \r.
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("Dienstplan: Dienstplan von HANS MUELLER (123456)\r"
                                                       "Homebase: FRA company: GWI\r"
                                                       "Periode: 01.06.2024 - 30.06.2024\r eingelesen!")}));
    // The last-modified date becomes the first day of the imported period.
    EXPECT_EQ(GAktuell().LastModified(), EncodeDate(2024, 6, 1));
    // Members without staff number keep the names the roster printed.
    EXPECT_EQ(Crew(), QStringList({"BRAUNPE|PETER|BRAUN|CP", "KOCHLE|LENA|KOCH|FA", "MEIERAN|ANNA|MEIER|PU",
                                   "MUELLEHA|HANS|MUELLER|CP", "SCHMIDEV|EVA|SCHMIDT|FO", "WOLFKA|KARL|WOLF|CP"}));
    // The hotel linked on day 05 is written into the remark of the outbound leg 4U900 as its name
    // followed by its phone number.
    EXPECT_EQ(Rows(QStringLiteral("select Bemerkung from flugdat where FlugNr = '4U900'"))
                  .value(0)
                  .contains(QStringLiteral("Hilton Midtown +1 212 586 7000")),
              true);

    // What the main window does afterwards: the rotations are grouped.
    Rebuild(true, EncodeDate(2024, 6, 1));
    // The golden file holds the whole dump after the rebuild, including the crew table added by
    // Dump().
    EXPECT_TRUE(tarv::test::MatchesGolden(Golden("roster_gwi.txt"), Dump()));
}

TEST_F(NetlinePDFEinlesenTest, ClhCfgAndCibLayouts)
{
    // One case per company: its profile, its golden file and the one message its import must show.
    struct Fall {
        const char* firma;
        const char* golden;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"CLH", "roster_clh.txt",
         "Dienstplan: Dienstplan von HANS MUELLER (4711)\rHomebase: MUC company: CLH\r"
         "Periode: 01.06.2024 - 30.06.2024\r eingelesen!"},
        {"CFG", "roster_cfg.txt",
         "Dienstplan: Dienstplan von HANS MUELLER (123456)\rHomebase: FRA company: CFG\r"
         "Periode: 01.06.2024 - 30.06.2024\r eingelesen!"},
        {"CIB", "roster_cib.txt",
         "Dienstplan: Dienstplan von HANS MUELLER (654321)\rHomebase: FRA company: CIB\r"
         "Periode: 01.06.2024 - 30.06.2024\r eingelesen!"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.firma);
        Firma(f.firma);
        const QString firma = QString::fromLatin1(f.firma);
        // Only CIB uses the absolute column places in RosterDoc.
        RosterDoc doc(firma == QLatin1String("CIB"));
        if (firma == QLatin1String("CLH")) {
            // The title has no staff number; the expected message shows 4711, the number in the
            // head line.
            doc.Header(QStringLiteral("MUCCLH/CRJ/4711/CREW-FO X"),
                       QStringLiteral("Individual duty plan for MUELLER, HANS"), QString::fromLatin1(Juni));
            doc.DutyTable(120, 30,
                          {{.date = "03",
                            .duty = "LH1940",
                            .dep = "MUC",
                            .ab = "05:00",
                            .an = "06:10",
                            .arr = "FRA",
                            .ac = "AR8"},
                           {.duty = "LH1941", .dep = "FRA", .ab = "07:00", .an = "08:10", .arr = "MUC", .ac = "E95"},
                           {.date = "04", .duty = "OFF"}});
            // CLH prints surnames only, without function codes, with cockpit and cabin on one
            // line.
            doc.CrewTable(
                doc.Bottom() + 30, 30,
                {{"03", "LH1940", "MUC", "05:00", "06:10", "FRA", {"cockpit: MUELLER, SCHMIDT cabin: MEIER"}}});
        } else if (firma == QLatin1String("CFG")) {
            // The staff number precedes the name in the title, and the message expects it as
            // 123456.
            doc.Header(QStringLiteral("FRACFG/A320/4711/CREW-PU X"),
                       QStringLiteral("Individual duty plan for 123456 MUELLER, HANS"), QString::fromLatin1(Juni));
            doc.DutyTable(120, 30,
                          {{.date = "08",
                            .duty = "DE1234",
                            .dep = "FRA",
                            .ab = "06:00",
                            .an = "08:30",
                            .arr = "PMI",
                            .ac = "320"},
                           {.duty = "DE1235", .dep = "PMI", .ab = "09:30", .an = "12:00", .arr = "FRA", .ac = "320"},
                           {.date = "09", .duty = "OFF"}});
            // CFG lists the crew after "crew on event:", with no comma between two people.
            doc.CrewTable(
                doc.Bottom() + 30, 30,
                {{"08", "DE1234", "FRA", "06:00", "08:30", "PMI", {"crew on event: MUELLER, HANS SCHMIDT, EVA"}}});
        } else {
            doc.Header(QStringLiteral("FRACIB/A320/4711/CREW-CP X"),
                       QStringLiteral("Individual duty plan for MUELLER, HANS (123456)"), QString::fromLatin1(Juni));
            // The message expects 654321 from this name line, not the 123456 in the title.
            doc.CibName(QStringLiteral("654321 MUELLER, HANS"));
            doc.DutyTable(150, 60,
                          {{.date = "10",
                            .duty = "DE1500",
                            .dep = "FRA",
                            .ab = "06:00",
                            .an = "08:30",
                            .arr = "PMI",
                            .ac = "320"},
                           {.hotel = "H1"},
                           {.date = "11",
                            .duty = "DE1501",
                            .dep = "PMI",
                            .ab = "09:30",
                            .an = "12:00",
                            .arr = "FRA",
                            .ac = "320"},
                           {.date = "12", .duty = "OFF"}});
            doc.CrewTable(
                doc.Bottom() + 30, 60,
                {{"10", "DE1500", "FRA", "06:00", "08:30", "PMI", {"cockpit: CP MUELLER, HANS, FO SCHMIDT, EVA"}}});
            doc.Hotels(doc.Bottom() + 30, 50, {{"H1", "Hotel Palma", "+34 971 000"}});
        }
        // Cleared so each case compares only the message of its own import.
        dialogs.Messages.clear();
        // The file is named after the company code, so each case writes its own file.
        NetlinePDFEinlesen(Pdf(doc, f.firma));
        EXPECT_EQ(Meldungen(), QStringList({QString::fromUtf8(f.meldung)}));
        EXPECT_TRUE(tarv::test::MatchesGolden(Golden(f.golden), Dump()));
        // The next layout starts from an empty logbook.
        QSqlQuery leeren(priv->Connection());
        // The crew table is emptied as well, so the ids of one layout do not show up in the next
        // layout's dump.
        leeren.exec(QStringLiteral("delete from flugdat"));
        leeren.exec(QStringLiteral("delete from flugcrew"));
        leeren.exec(QStringLiteral("delete from crew"));
    }
}

// A month with two people of the same letters (MUELLER, HANS and MUELLER,
// HANNA), the captain printed once more in the cabin list.
RosterDoc ZweiMueller(const char* periode, const char* tag, const char* cockpit)
{
    RosterDoc doc;
    doc.Header(QString::fromLatin1(GwiKopf), QStringLiteral("Individual duty plan for MUELLER, HANS (123456)"),
               QString::fromLatin1(periode));
    doc.DutyTable(120, 30,
                  {{.date = tag, .duty = "4U710", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "TXL", .ac = "AB"},
                   {.duty = "4U711", .dep = "TXL", .ab = "07:00", .an = "08:10", .arr = "FRA", .ac = "AB"}});
    // The cabin list repeats MUELLER, HANS as FA, after the cockpit line the caller passes in.
    doc.CrewTable(
        doc.Bottom() + 30, 30,
        {{tag, "4U710", "FRA", "05:00", "06:10", "TXL", {cockpit, "cabin: PU MEIER, ANNA, FA MUELLER, HANS"}}});
    return doc;
}

TEST_F(NetlinePDFEinlesenTest, PeopleOfTheSameLettersKeepTheirOwnIdsAndNames)
{
    Firma("GW");
    NetlinePDFEinlesen(Pdf(ZweiMueller("01JUN24 - 30JUN24", "02", "cockpit: CP MUELLER, HANS, FO MUELLER, HANNA")));
    // Ids are built from the first six letters of the surname plus two letters of the first name,
    // so MUELLE + HA gives MUELLEHA; HANNA would also give MUELLEHA, so she gets MUELLEH2, with
    // the digit replacing the last letter.
    const QStringList juni{"MEIERAN|ANNA|MEIER|PU", "MUELLEH2|HANNA|MUELLER|FO", "MUELLEHA|HANS|MUELLER|CP"};
    EXPECT_EQ(Crew(), juni);
    const QString legs = QStringLiteral(
        "select FlugNr, Position, Fkt, PkNr from flugcrew where Position > 0 "
        "order by FlugNr, Position");
    // Positions 1 and 4 both point to MUELLEHA: the FA entry is matched to the captain's existing
    // member instead of getting a new id.
    const QStringList juniLegs{"4U710|1|CP|MUELLEHA", "4U710|2|FO|MUELLEH2", "4U710|3|PU|MEIERAN",
                               "4U710|4|FA|MUELLEHA", "4U711|1|CP|MUELLEHA", "4U711|2|FO|MUELLEH2",
                               "4U711|3|PU|MEIERAN",  "4U711|4|FA|MUELLEHA"};
    EXPECT_EQ(Rows(legs), juniLegs);

    // The same roster again: the same ids, nobody renamed.
    NetlinePDFEinlesen(
        Pdf(ZweiMueller("01JUN24 - 30JUN24", "02", "cockpit: CP MUELLER, HANS, FO MUELLER, HANNA"), "again.pdf"));
    // Re-importing the identical file must change neither the crew table nor the leg assignments.
    EXPECT_EQ(Crew(), juni);
    EXPECT_EQ(Rows(legs), juniLegs);

    // A later roster: the first officer first, and a third MUELLER, HA... .
    NetlinePDFEinlesen(
        Pdf(ZweiMueller("01JUL24 - 31JUL24", "03", "cockpit: CP MUELLER, HANNES, FO MUELLER, HANNA"), "juli.pdf"));
    // HANNES is listed first in the cockpit yet gets the next free number, 3, while HANNA keeps 2:
    // the numbers follow earlier imports, not the order on the page.
    EXPECT_EQ(Crew(), QStringList({"MEIERAN|ANNA|MEIER|PU", "MUELLEH2|HANNA|MUELLER|FO", "MUELLEH3|HANNES|MUELLER|CP",
                                   "MUELLEHA|HANS|MUELLER|CP"}));
    // Positions 1 to 4 of the July leg: captain HANNES, FO HANNA, PU MEIER and the FA matched to
    // HANS.
    EXPECT_EQ(Rows(QStringLiteral("select PkNr from flugcrew where FlugNr = '4U710' and Datum = '2024-07-03' "
                                  "and Position > 0 order by Position")),
              QStringList({"MUELLEH3", "MUELLEH2", "MEIERAN", "MUELLEHA"}));
}

TEST_F(NetlinePDFEinlesenTest, AConversionWithoutRowsStoresNothingAndSaysSo)
{
    Firma("GW");
    NetlinePDFEinlesen(Pdf(GwiMonat()));
    const QString vorher = Dump();
    // A known date of 20 June, so any change made by the following import would show.
    GAktuell().SetLastModified(0);
    GAktuell().SetLastModified(EncodeDate(2024, 6, 20));

    // No duty table, no period: nothing deleted, the rebuild date stays.
    RosterDoc leer;
    // Only the head line and the title: no Period: line and no duty table.
    leer.Text(30, 30, QString::fromLatin1(GwiKopf)).Text(60, 30, QStringLiteral("Individual duty plan for A, B (1)"));
    dialogs.Messages.clear();
    // With no rows the import shows one message and returns without throwing; the missing period
    // is not reported, unlike the refusal test, whose roster has duty rows.
    NetlinePDFEinlesen(Pdf(leer, "empty.pdf"));
    EXPECT_EQ(
        Meldungen(),
        QStringList({QStringLiteral(
            "Dienstplan: In der Datei \"empty.pdf\" wurde kein Dienstplan gefunden; es wurde nichts eingelesen.")}));
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(GAktuell().LastModified(), EncodeDate(2024, 6, 20));

    // A file that is no PDF: the error reaches the caller, nothing changes.
    const QString kaputt = root.Write(QStringLiteral("user/kaputt.pdf"), "no pdf at all");
    // The error is thrown as EImportError, and the dump must match the one taken before.
    EXPECT_THROW(NetlinePDFEinlesen(kaputt), EImportError);
    EXPECT_EQ(Dump(), vorher);
}

// A month whose "Period:" line the converter puts after the duty rows is stored
// in that month: nothing lands in 1900, and the month imported before is
// replaced by it, not deleted around it.
TEST_F(NetlinePDFEinlesenTest, ARosterWhosePeriodComesAfterItsRowsIsStoredInItsMonth)
{
    Firma("GW");
    // June is imported first, so the logbook already holds GwiMonat's rows, which the second
    // import must replace.
    NetlinePDFEinlesen(Pdf(GwiMonat()));
    RosterDoc doc;
    // Head and title are set with Text instead of Header, so no period precedes the duty table.
    doc.Text(30, 30, QString::fromLatin1(GwiKopf))
        .Text(60, 30, QStringLiteral("Individual duty plan for MUELLER, HANS (123456)"));
    doc.DutyTable(
        120, 30,
        {{.date = "01", .duty = "OFF"},
         {.date = "06", .duty = "4U800", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "TXL", .ac = "AB"},
         {.duty = "4U801", .dep = "TXL", .ab = "07:00", .an = "08:10", .arr = "FRA", .ac = "AB"},
         {.date = "08", .duty = "SBY", .dep = "FRA", .ab = "05:00", .an = "17:00", .arr = "FRA"},
         {.date = "30", .duty = "OFF"}});
    // Added after the table: RosterDoc keeps items in the order they were added within a page, so
    // the PDF carries the period after the rows even though its top of 90 lies above them.
    doc.Text(90, 30, QStringLiteral("Period:")).Text(90, 90, QString::fromLatin1(Juni));
    dialogs.Messages.clear();
    NetlinePDFEinlesen(Pdf(doc, "juni.pdf"));
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("Dienstplan: Dienstplan von HANS MUELLER (123456)\r"
                                                       "Homebase: FRA company: GWI\r"
                                                       "Periode: 01.06.2024 - 30.06.2024\r eingelesen!")}));
    // No stored row falls outside June.
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugdat where Tag < '2024-06-01' or Tag > '2024-06-30'")),
              QStringList({QStringLiteral("0")}));
    // Only the five rows of the new file remain; the legs GwiMonat stored in June are gone.
    EXPECT_EQ(
        Rows(QStringLiteral("select Tag, FlugNr from flugdat order by Tag, Leg")),
        QStringList({"2024-06-01|OFF", "2024-06-06|4U800", "2024-06-06|4U801", "2024-06-08|SBY", "2024-06-30|OFF"}));
}

// Rows the period does not cover are not stored and are counted; the later
// days of a rotation that runs past the period's end stay. Places that are no
// airport code: a flight is skipped, a ground duty keeps its day at the home base.
TEST_F(NetlinePDFEinlesenTest, RowsOutsideThePeriodAndPlacesThatAreNoCodeAreToldNotStored)
{
    Firma("GW");
    RosterDoc doc;
    // The period ends on the 29th, so a row dated "02" after the 29th lies outside it.
    doc.Header(QString::fromLatin1(GwiKopf), QStringLiteral("Individual duty plan for MUELLER, HANS (123456)"),
               QStringLiteral("01JUN24 - 29JUN24"));
    // 4U710 with FRANKFURT and 4U712 with a time as destination are the two flights skipped; the
    // two standbys with FRANKFURT and "12" get FRA. After the 29th, "01" is read as 1 July and
    // kept as the return leg of the rotation, while the OFF on "02" is the one entry outside the
    // period.
    doc.DutyTable(
        120, 30,
        {{.date = "02", .duty = "4U710", .dep = "FRANKFURT", .ab = "05:00", .an = "06:10", .arr = "TXL", .ac = "AB"},
         {.date = "03", .duty = "4U712", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "06:10", .ac = "AB"},
         {.date = "08", .duty = "SBY", .dep = "FRANKFURT", .ab = "05:00", .an = "17:00", .arr = "FRANKFURT"},
         {.date = "10", .duty = "SBY", .dep = "12", .ab = "05:00", .an = "17:00", .arr = "12"},
         {.date = "29", .duty = "4U900", .dep = "FRA", .ab = "09:30", .an = "17:45", .arr = "JFK", .ac = "330"},
         {.date = "01", .duty = "4U901", .dep = "JFK", .ab = "19:00", .an = "06:30", .arr = "FRA", .ac = "330"},
         {.date = "02", .duty = "OFF"}});
    doc.Hotels(doc.Bottom() + 30, 30, {{"H1", "Hilton Midtown", "+1 212 586 7000"}});
    NetlinePDFEinlesen(Pdf(doc, "juni.pdf"));
    // All notes are appended with \r to the one success message, in this order: skipped entries,
    // out-of-period entries, replaced places.
    EXPECT_EQ(Meldungen().join(u'\n').toStdString(),
              std::string("Dienstplan: Dienstplan von HANS MUELLER (123456)\r"
                          "Homebase: FRA company: GWI\r"
                          "Periode: 01.06.2024 - 29.06.2024\r eingelesen!"
                          "\r2 Einträge ohne lesbaren Ort wurden übersprungen."
                          "\r1 Eintrag außerhalb des Zeitraums 01.06.2024 - 29.06.2024 wurde "
                          "übersprungen."
                          "\r2 Orte nicht lesbar, Heimatbasis eingesetzt."));
    // Four rows are stored: both standbys with FRA as from and to, and the rotation running into
    // July.
    EXPECT_EQ(
        Rows(QStringLiteral("select Tag, FlugNr, Von, Nach from flugdat order by Tag, Leg")).join(u' ').toStdString(),
        "2024-06-08|SBY|FRA|FRA 2024-06-10|SBY|FRA|FRA 2024-06-29|4U900|FRA|JFK 2024-07-01|4U901|JFK|FRA");
}

TEST_F(NetlinePDFEinlesenTest, ARosterWithoutAReadablePeriodIsRefused)
{
    Firma("GW");
    NetlinePDFEinlesen(Pdf(GwiMonat()));
    const QString vorher = Dump();
    // Saved so each refused case can be shown to leave the last-modified date unchanged.
    const TDateTime geaendert = GAktuell().LastModified();

    struct Fall {
        const char* periode;  // nullptr: no "Period:" line at all
        const char* meldung;
    };
    // The cases are: a day that June lacks at the start, then at the end, a period in another
    // form, a long text that is cut off, and a period whose end comes before its start.
    const Fall faelle[] = {
        {nullptr, "In der Datei \"juli.pdf\" steht kein Zeitraum (\"Period:\"); es wurde nichts eingelesen."},
        {"31JUN24 - 30JUL24",
         "Der Zeitraum \"31JUN24 - 30JUL24\" in der Datei \"juli.pdf\" ist nicht lesbar; es wurde nichts eingelesen."},
        {"01JUL24 - 31JUN24",
         "Der Zeitraum \"01JUL24 - 31JUN24\" in der Datei \"juli.pdf\" ist nicht lesbar; es wurde nichts eingelesen."},
        {"JULY 2024",
         "Der Zeitraum \"JULY 2024\" in der Datei \"juli.pdf\" ist nicht lesbar; es wurde nichts eingelesen."},
        // A long damaged text is quoted with its first 40 characters.
        {"JULY 2024 JULY 2024 JULY 2024 JULY 2024 JULY 2024 JULY 2024",
         "Der Zeitraum \"JULY 2024 JULY 2024 JULY 2024 JULY 2024 \xE2\x80\xA6\" in der Datei \"juli.pdf\" ist nicht "
         "lesbar; es wurde nichts eingelesen."},
        {"31JUL24 - 01JUL24",
         "Der Zeitraum \"31JUL24 - 01JUL24\" in der Datei \"juli.pdf\" endet vor seinem Beginn; es wurde nichts "
         "eingelesen."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.meldung);
        RosterDoc doc;
        const QString titel = QStringLiteral("Individual duty plan for MUELLER, HANS (123456)");
        // A null period means Text places the head and title without any Period: line.
        if (f.periode) {
            doc.Header(QString::fromLatin1(GwiKopf), titel, QString::fromLatin1(f.periode));
        } else {
            doc.Text(30, 30, QString::fromLatin1(GwiKopf)).Text(60, 30, titel);
        }
        // Duty rows are present, so the refusal comes from the period and not from an empty
        // roster.
        doc.DutyTable(120, 30,
                      {{.date = "01", .duty = "OFF"},
                       {.date = "02", .duty = "4U710", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "TXL"}});
        dialogs.Messages.clear();
        try {
            NetlinePDFEinlesen(Pdf(doc, "juli.pdf"));
            // Reached only if the import returned normally.
            ADD_FAILURE() << "the roster was taken";
        } catch (const EImportError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
        // A refusal shows no dialog; its message travels only in the exception.
        EXPECT_TRUE(dialogs.Messages.empty()) << Meldungen().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Dump(), vorher);
        EXPECT_EQ(GAktuell().LastModified(), geaendert);
    }
}

TEST_F(NetlinePDFEinlesenTest, AFailureWhileStoringLeavesTheLogbookAsItWas)
{
    Firma("GW");
    NetlinePDFEinlesen(Pdf(GwiMonat()));
    const QString vorher = Dump();

    // The same month again, but the crews cannot be written: the deletion of the
    // period and the legs stored before the failure are undone.
    TDataCrew* crews = DataCrew;
    DataCrew = nullptr;
    EXPECT_THROW(NetlinePDFEinlesen(Pdf(GwiMonat(), "again.pdf")), EImportError);
    DataCrew = crews;
    // The logbook must equal its state before the failed import.
    EXPECT_EQ(Dump(), vorher);
}

// One import is one transaction: the logbook waits for the disk once, whether it
// is empty or holds the same month already (every leg merged, crews replaced).
TEST_F(NetlinePDFEinlesenTest, AnImportCommitsTheLogbookOnce)
{
    Firma("GW");
    // The first file meets an empty logbook, the second the same month already stored.
    for (const char* name : {"first.pdf", "again.pdf"}) {
        SCOPED_TRACE(name);
        const QString pdf = Pdf(GwiMonat(), name);
        // Counts commits on the logbook connection from here on, separately for each pass.
        tarv::test::TCommitCount commits(priv->Connection());
        // Drops the syncs of earlier passes, so only this import's syncs are counted.
        syncs->Syncs.clear();
        NetlinePDFEinlesen(pdf);
        EXPECT_EQ(commits.Commits, 1);
        // The logbook waits for the disk once: its log is synced with the
        // commit, and the file itself only when the log goes into it.
        QStringList synced;
        int alle = 0;
        // Collects "file: n" for the failure output and adds up the syncs across all files.
        for (const auto& [file, n] : syncs->Syncs) {
            synced << QStringLiteral("%1: %2").arg(QFileInfo(file).fileName()).arg(n);
            alle += n;
        }
        // The SQLite write-ahead log is the database's absolute path plus "-wal".
        const QString datei = QFileInfo(priv->DatabaseFile()).absoluteFilePath();
        EXPECT_EQ(syncs->Of(datei + QStringLiteral("-wal")), 1) << synced.join(QStringLiteral(", ")).toStdString();
        // No other file, the database file included, is synced during the import.
        EXPECT_EQ(alle, 1) << synced.join(QStringLiteral(", ")).toStdString();
    }
}

}  // namespace
