// The iCalendar roster import against what is not a roster, the program's own
// export, and the crew master data it updates from the roster's names.

#include "CommonSettingsFile.h"
#include "DataCrew.h"
#include "ICALEinlesen.h"
#include "ScriptedDialogs.h"
#include "VCalendar.h"
#include "merge/MergeDbFixture.h"

#include <gtest/gtest.h>

namespace {

// Builds a calendar with one timed flight and one whole-day OFF entry, all lines ended by CRLF. A
// null aProdId leaves out the PRODID line, so the calendar names no producer at all.
QByteArray Kalender(const char* aProdId)
{
    QByteArray text("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
    if (aProdId)
        text += QByteArray("PRODID:") + aProdId + "\r\n";
    return text +
           "BEGIN:VEVENT\r\nSUMMARY:LH400 FRA-JFK\r\nCATEGORIES:Flug\r\nDTSTART:20240610T100000Z\r\n"
           "DTEND:20240610T184000Z\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART;VALUE=DATE:20240615\r\nDTEND;VALUE=DATE:20240616\r\n"
           "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The fixture supplies the database (Dump, Rows) and the scratch directory (root.Write). Every
// test gets a fresh ScriptedDialogs, which records messages instead of showing them, and a fresh
// importer.
class ICALOwnExportAndCrewTest : public tarv::test::MergeDbFixture {
protected:
    tarv::test::ScriptedDialogs dialogs;
    TICALEinlesen importer;
};

}  // namespace

TEST_F(ICALOwnExportAndCrewTest, TheProgramsOwnExportIsRefusedAndChangesNothing)
{
    // A snapshot of the database taken before any import, so each refused file can be shown to
    // have changed nothing.
    const QString vorher = Dump();
    // The second case shows that the PRODID is matched without regard to surrounding blanks or
    // letter case. A foreign PRODID, or none at all, is not taken as the program's own export.
    struct Case {
        const char* prodId;
        bool eigener;
    } cases[] = {
        {"-//Tarvolin//Dienstplan//DE", true},
        {" -//TARVOLIN//Dienstplan//de ", true},
        {"-//Crew//Roster//EN", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prodId ? c.prodId : "no PRODID");
        const QString datei = root.Write(QStringLiteral("kalender.ics"), Kalender(c.prodId));
        // Cleared for every case, so each case checks only its own messages.
        dialogs.Messages.clear();
        if (c.eigener) {
            // The refusal is an EImportError whose message begins with the file path. It comes
            // without a dialog and before anything is written to the database.
            try {
                importer.Importiere(datei);
                ADD_FAILURE() << "the export was read";
            } catch (const EImportError& e) {
                EXPECT_EQ(e.Message(), datei + QStringLiteral(" ist ein Kalender-Export dieses Programms, kein "
                                                              "Dienstplan, und wird nicht eingelesen."));
            }
            EXPECT_TRUE(dialogs.Messages.isEmpty());
            EXPECT_EQ(Dump(), vorher);
        } else {
            // A roster of another system is read (its entries are custom duties).
            EXPECT_EQ(importer.Lesen(datei).size(), 2u);
        }
    }
    // Pins the constant that the first case spells out, so the literal in the cases cannot drift
    // away from the export's real PRODID.
    EXPECT_EQ(TVCalendar::EigeneProdID, QStringLiteral("-//Tarvolin//Dienstplan//DE"));
}

TEST_F(ICALOwnExportAndCrewTest, CrewMembersAreStoredWithTheNamesAndFunctionsOfTheRoster)
{
    // The master data know the captain under other names and function, and
    // the purser with her function only.
    DataCrew->InsertCrew(QStringLiteral("12345"), QStringLiteral("Maximilian"), QStringLiteral("Mustermann"),
                         QStringLiteral("CPT"), QString(), 0, 0, 0, 0);
    // Ida Kurz is known only with function PU. The roster lists her as "Lang, Ida" under the same
    // number 34567.
    DataCrew->InsertCrew(QStringLiteral("34567"), QStringLiteral("Ida"), QStringLiteral("Kurz"), QStringLiteral("PU"),
                         QString(), 0, 0, 0, 0);
    // The DESCRIPTION holds one "function: Name, First name (number)" entry per line. Its line
    // breaks are written as \n and its commas as \, following iCalendar text escaping.
    importer.Importiere(
        root.Write(QStringLiteral("crew.ics"),
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n"
                   "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T100000Z\r\n"
                   "DTEND:20240610T184000Z\r\nDESCRIPTION:CP: Muster\\, Max (12345)\\nFO: Beispiel\\, Eva (23456)"
                   "\\nPU: Lang\\, Ida (34567)\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
    // The crew table is keyed by PkNr. Names are stored in upper case, and existing rows take the
    // roster's names and function: 12345 goes from MUSTERMANN/CPT to MUSTER/MAX/CP. The unknown
    // 23456 is inserted.
    EXPECT_EQ(Rows(QStringLiteral("select PkNr, Name, Vorname, Fkt from crew order by PkNr")),
              QStringList({QStringLiteral("12345|MUSTER|MAX|CP"), QStringLiteral("23456|BEISPIEL|EVA|FO"),
                           QStringLiteral("34567|LANG|IDA|PU")}));
    // Positions 1 to 3 follow the order of the DESCRIPTION, each with the leg FRA-JFK taken from
    // the summary. Position 0 is a row with empty function, number and route.
    EXPECT_EQ(Rows(QStringLiteral("select Position, Fkt, PkNr, Von, Nach from flugcrew order by Position")),
              QStringList({QStringLiteral("0||||"), QStringLiteral("1|CP|12345|FRA|JFK"),
                           QStringLiteral("2|FO|23456|FRA|JFK"), QStringLiteral("3|PU|34567|FRA|JFK")}));
}
