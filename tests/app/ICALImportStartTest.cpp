// The iCalendar roster import as the started program installs it: the main
// window's hook stores the roster's legs with their crew.

#include "DMPriv.h"
#include "LogbookServices.h"
#include "PersonalDb.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

TEST(StartupICAL, TheInstalledImportStoresTheRosterWithItsCrew)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A340");
    tarv::test::FixedNow now{EncodeDateTime(2024, 6, 1, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));
    // The hook exists only after the start installs it; calling an empty one would fail.
    ASSERT_TRUE(ImportServices().ICALEinlesen);

    // The single event is a flight with UTC times; its DESCRIPTION names two crew members, with
    // the commas escaped as \, and the two separated by \n, as iCalendar writes them.
    const QString file =
        root.Write(QStringLiteral("user/roster.ics"),
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n"
                   "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T100000Z\r\n"
                   "DTEND:20240610T184000Z\r\nDESCRIPTION:CP: Muster\\, Max (12345)\\nFO: Beispiel\\, Eva (23456)"
                   "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // The hook stores the leg and its crew straight into the logbook database.
    ImportServices().ICALEinlesen(file);

    {
        // The block scope drops this copy of the connection before EndProgram runs.
        const QSqlDatabase db = RequireDataPriv().Connection();
        EXPECT_EQ(tarv::test::SqlRows(db, QStringLiteral("select Tag, Flugnr, Von, Nach from flugdat")),
                  QStringList({"2024-06-10|LH400|FRA|JFK"}));
        // Rows with Position 0 are left out; the staff numbers come from the parentheses in
        // DESCRIPTION, in the order of the crew list.
        EXPECT_EQ(tarv::test::SqlRows(db, QStringLiteral("select Fkt, PkNr from flugcrew where Position > 0 "
                                                         "order by Position")),
                  QStringList({"CP|12345", "FO|23456"}));
    }
    EndProgram();
    // Ending the program removes the import hook again.
    EXPECT_FALSE(ImportServices().ICALEinlesen);
}
