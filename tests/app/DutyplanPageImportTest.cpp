// The duty-plan page import as the program installs it: after the start the
// main window's "Dutyplan Einlesen" command reads a saved portal page from the
// bdfl folder into the logbook; a crew-API file names the missing reader; after
// the end the command is gone.

#include "CommonSettings.h"
#include "DMPriv.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "PersonalDb.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewModelMain.h"

#include <gtest/gtest.h>

TEST(Startup, TheDutyplanCommandReadsASavedPortalPageIntoTheLogbook)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"),
               "[TipOfTheDay]\nOnStart=0\n[User]\nPKNr=123456\nName=Muster\n"
               "[History0]\nDatum=01.01.1990\nFirma=LH\nPosition=FB\nHomebase=FRA\nMuster=B744\n");
    tarv::test::FixedNow now{EncodeDateTime(2024, 12, 28, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    dialogs.Answer(false);  // no logbook check of the new logbook

    int rc = -1;
    ASSERT_TRUE(StartProgram(rc, {&dialogs, [] { return false; }}));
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

        // The crew-API reader is not there: the user is told so, nothing is read.
        EXPECT_THROW(main.DutyplanEinlesen(root.Write(QStringLiteral("bdfl/dutyplan2501.json"), "{}")), ETarvException);
    }

    EndProgram();
    EXPECT_FALSE(ImportServices().DutyplanPageEinlesen);
}
