// A change of the logbook committed, then its rebuild of the rotations ended
// half-way, as when the program is killed during it: the next start of the
// program rebuilds the rotations from the day the change was kept with.

#include "CommonRebuild.h"
#include "DMPriv.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "ModelAktuell.h"
#include "PersonalDb.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// What ends the rebuild: nothing of the rebuild catches it, as nothing of a
// killed program runs on.
struct TAbbruch {};

const char* const kDutyplan = R"({"rosterDays": [
    {"day": "2024-06-10", "events": [
      {"eventCategory": "flight", "eventDetails": "LH400", "startLocation": "FRA", "endLocation": "JFK",
       "startTime": "2024-06-10T08:00:00Z", "endTime": "2024-06-10T16:30:00Z"}]},
    {"day": "2024-06-12", "events": [
      {"eventCategory": "flight", "eventDetails": "LH401", "startLocation": "JFK", "endLocation": "FRA",
       "startTime": "2024-06-12T20:00:00Z", "endTime": "2024-06-13T03:30:00Z"}]},
    {"day": "2024-06-15", "events": [{"eventCategory": "off", "eventDetails": "OFF", "wholeDay": true}]}]})";

const char* const kRoster =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T080000Z\r\n"
    "DTEND:20240610T163000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:LH401: JFK-FRA\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240612T200000Z\r\n"
    "DTEND:20240613T033000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART;VALUE=DATE:20240615\r\nDTEND;VALUE=DATE:20240616\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

QStringList Rotations()
{
    return tarv::test::SqlRows(RequireDataPriv().Connection(),
                               QStringLiteral("select Startdatum, Startzeit, Enddatum, Typ, Legs from flugbuch "
                                              "order by Startdatum, Startzeit"));
}

}  // namespace

TEST(StartupRebuild, ARebuildEndedHalfWayIsDoneAtTheNextStart)
{
    struct Case {
        const char* name;
        // Commits a change and runs its rebuild as the program does.
        std::function<void(const tarv::test::TempRoot&)> change;
        TDateTime kept;  // the day the rebuild is kept waiting from
    };
    const Case cases[] = {
        {"duty-plan merge (crew API)",
         [](const tarv::test::TempRoot& root) {
             ImportServices().DutyplanAPIEinlesen(root.Write(QStringLiteral("bdfl/dutyplan2406.json"), kDutyplan));
         },
         EncodeDate(2024, 6, 10)},
        {"roster stored leg by leg (iCalendar), rebuilt by the main window",
         [](const tarv::test::TempRoot& root) {
             ImportServices().ICALEinlesen(root.Write(QStringLiteral("user/roster.ics"), kRoster));
             LogbookServices().Rebuild(true, GAktuell().LastModified());
         },
         EncodeDate(2024, 6, 10)},
        {"month saved from the logbook page",
         [](const tarv::test::TempRoot&) {
             auto hin =
                 tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                          EncodeDateTime(2024, 6, 10, 8, 0), EncodeDateTime(2024, 6, 10, 16, 30), -1);
             auto rueck =
                 tarv::test::PlannedEntry(1, QStringLiteral("LH401"), QStringLiteral("JFK"), QStringLiteral("FRA"),
                                          EncodeDateTime(2024, 6, 12, 20, 0), EncodeDateTime(2024, 6, 13, 3, 30), -1);
             RequireDataPriv().SaveMonth(EncodeDate(2024, 6, 1), {hin.get(), rueck.get()});
             LogbookServices().Rebuild(true, StartOfTheMonth(EncodeDate(2024, 6, 1)));
         },
         EncodeDate(2024, 6, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarv::test::TempRoot root;
        tarv::test::WriteCrewProfile(root, "LH", "FO", "A340");
        tarv::test::FixedNow now{EncodeDateTime(2024, 6, 1, 10, 0)};
        tarv::test::ScriptedDialogs dialogs;
        ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));
        GAktuell().SetLastModified(0);  // no change left over from an earlier test

        // The rebuild ends where it stores the new rotations.
        RebuildSchritt = [](const QString& aSchritt) {
            if (aSchritt == QLatin1String("Speichern"))
                throw TAbbruch();
        };
        EXPECT_THROW(c.change(root), TAbbruch);
        RebuildSchritt = nullptr;
        EXPECT_TRUE(Rotations().isEmpty());  // the change is stored, its rotations are not
        EXPECT_EQ(RequireDataPriv().RebuildAusstehendAb(), c.kept);

        // The program ends there; a new one knows nothing of the change but
        // what the logbook kept.
        EndProgram();
        GAktuell().SetLastModified(0);
        ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));
        const QStringList nachDemStart = Rotations();
        EXPECT_FALSE(nachDemStart.isEmpty());
        EXPECT_EQ(RequireDataPriv().RebuildAusstehendAb(), 0);
        // The same as a rebuild of the whole logbook gives.
        Rebuild(true, 0);
        EXPECT_EQ(Rotations(), nachDemStart);
        EndProgram();
    }
}
