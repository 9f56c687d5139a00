// The crew-list and delay imports as the program installs them: after the
// start the main window's "Crewlisten einlesen" puts the crews of a crew-API
// list and of a saved crew page into the stored flight, names a file it cannot
// read after reading the others, and "Delays einlesen" puts a saved delay page
// into the flight; after the end both commands are gone.

#include "CommonExceptions.h"
#include "CommonSettings.h"
#include "DMPriv.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "PersonalDb.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"
#include "ViewModelMain.h"

#include <gtest/gtest.h>

namespace {

QStringList Crew()
{
    return tarv::test::SqlRows(RequireDataPriv().Connection(),
                               QStringLiteral("select f.Position, f.PkNr, f.Fkt, c.Name, c.Vorname from flugcrew f "
                                              "left join crew c on c.PkNr = f.PkNr where f.FlugNr = 'LH400' and "
                                              "f.Start = 'FRA' and f.Datum = '2024-01-05' order by f.Position"));
}

}  // namespace

TEST(Startup, CrewListsAndDelaysGoIntoTheStoredFlight)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FB", "B744");
    tarv::test::FixedNow now{EncodeDateTime(2024, 1, 10, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));  // no logbook check of the new logbook
    auto flug = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                         EncodeDateTime(2024, 1, 5, 10, 20), EncodeDateTime(2024, 1, 5, 18, 30));
    ASSERT_TRUE(RequireDataPriv().SaveNewFlug(flug.get()));

    const QString seite = root.Write(
        QStringLiteral("Crew/Crew240105_LH400_FRA.htm"),
        "<table><tr><td>BCIL</td><td>LH 400 - 1/05JAN24</td><td>FRA 1020-1830 JFK</td><td>A/C: 744</td><td></td></tr>"
        "<tr><td>FKT</td><td>NAME</td><td>PKNR</td><td></td><td></td></tr>"
        "<tr><td>CP</td><td>MUELLER, HANS</td><td>123456</td><td></td><td></td></tr></table>");
    const QString json =
        root.Write(QStringLiteral("Crew/Crew240105_LH400_FRA.json"),
                   R"({"flightDesignator": "LH400", "flightDate": "2024-01-05", "departureAirport": "FRA",
            "arrivalAirport": "JFK", "crewMembers": [
              {"pkNumber": "234567", "lastName": "Schmidt", "firstName": "Anna", "crewPosition": "FO"},
              {"lastName": "Weber", "firstName": "Eva", "courseNumber": 12, "crewPosition": "PU"}]})");
    const QString kaputt = root.Write(QStringLiteral("Crew/Crew240105_LH400_FRA.pdf"), "no PDF");
    const QString delay = root.Write(
        QStringLiteral("Delay/Delay240105_LH400_FRA.htm"),
        "<table><tr><td>DEPT</td><td></td><td></td><td></td><td></td><td>DEL</td><td>93</td><td></td><td></td>"
        "</tr></table>");

    {
        TMainViewModel main;
        TMainActions actions(&main);
        ASSERT_TRUE(actions.Available(TMainImport::Crew));
        ASSERT_TRUE(actions.Available(TMainImport::Delay));
        QStringList gewaehlt;
        QString folder;
        actions.ChooseFiles = [&](int, const QString& aFolder) {
            folder = aFolder;
            return gewaehlt;
        };

        gewaehlt = {seite};
        actions.Run(TMainImport::Crew);
        EXPECT_EQ(folder, CrewDir);
        EXPECT_EQ(Crew(), QStringList({"0||||", "1|123456|CP|MUELLER|HANS"}));

        // The unreadable file is named at the end; the list after it is read.
        gewaehlt = {kaputt, json};
        try {
            actions.Run(TMainImport::Crew);
            ADD_FAILURE() << "the unreadable file is not named";
        } catch (const ETarvException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nicht eingelesen:\nCrew240105_LH400_FRA.pdf: ")))
                << e.Message().toStdString();
        }
        EXPECT_EQ(Crew(), QStringList({"0||||", "1|234567|FO|SCHMIDT|ANNA", "2|WEEV0012|PU|WEBER|EVA"}));

        gewaehlt = {delay};
        actions.Run(TMainImport::Delay);
        EXPECT_EQ(folder, DelayDir);
        auto gelesen = RequireDataPriv().LoadFlug(EncodeDate(2024, 1, 5), QStringLiteral("LH400"), QString());
        ASSERT_TRUE(gelesen);
        EXPECT_EQ(gelesen->Delay(), QStringLiteral("93"));
    }

    EndProgram();
    EXPECT_FALSE(ImportServices().CrewlisteEinlesen);
    EXPECT_FALSE(ImportServices().DelayEinlesen);
}
