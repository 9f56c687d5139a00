// The duty-plan page import as the program installs it: after the start the
// main window's "Dutyplan Einlesen" command reads a saved portal page from the
// bdfl folder into the logbook; a crew-API file names the missing reader; after
// the end the command is gone.

#include "CommonExceptions.h"
#include "CommonSettings.h"
#include "DMPriv.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "PersonalDb.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"
#include "ViewModelMain.h"

#include <gtest/gtest.h>

TEST(Startup, TheDutyplanCommandReadsASavedPortalPageIntoTheLogbook)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FB", "B744");
    tarv::test::FixedNow now{EncodeDateTime(2024, 12, 28, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));  // no logbook check of the new logbook
    // A page of January fetched at the end of December.
    const QString page =
        root.Write(QStringLiteral("bdfl/dutyplan2501.html"),
                   "<table><tr><td class=\"dutyplan-day-title\">02.01. Do</td></tr><tr><td>"
                   "<div class=\"dutyplan-event flight\"><span class=\"dutyplan-event-title\">LH400</span>"
                   "<span class=\"location\">FRA</span><span class=\"location\">JFK</span>"
                   "<span class=\"time\">10:00</span><span class=\"time\">18:30</span></div>"
                   "</td></tr></table>");

    {
        TMainViewModel main;
        TMainActions actions(&main);
        ASSERT_TRUE(actions.Available(TMainImport::Dutyplan));
        QString folder;
        actions.ChooseFiles = [&](int, const QString& aFolder) {
            folder = aFolder;
            return QStringList({page});
        };
        dialogs.Messages.clear();
        actions.Run(TMainImport::Dutyplan);
        EXPECT_EQ(folder, BdflDir);
        EXPECT_EQ(tarv::test::SqlRows(RequireDataPriv().Connection(),
                                      QStringLiteral("select Tag, Flugnr, Von, Nach, Ab, An from flugdat")),
                  QStringList({"2025-01-02|LH400|FRA|JFK|10:00:00|18:30:00"}));
        QStringList shown;
        for (const auto& m : dialogs.Messages)
            shown << m.message;
        EXPECT_EQ(shown, QStringList({"Dutyplan wird eingelesen", "Fertig"}));

        // A ".json" file goes to the crew-API reader: a document without roster
        // days is no plan; it is refused by its name and changes nothing.
        try {
            main.DutyplanEinlesen(root.Write(QStringLiteral("bdfl/dutyplan2501.json"), "{}"));
            ADD_FAILURE() << "a document without roster days was read";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("\"dutyplan2501.json\" enthält keinen Dienstplan")))
                << e.what();
        }
        EXPECT_EQ(
            tarv::test::SqlRows(RequireDataPriv().Connection(), QStringLiteral("select Tag, Flugnr from flugdat")),
            QStringList({"2025-01-02|LH400"}));
    }

    EndProgram();
    EXPECT_FALSE(ImportServices().DutyplanPageEinlesen);
}
