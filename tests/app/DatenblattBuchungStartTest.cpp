// The data sheet and the booking printouts as the started program installs
// them: "Datenblatt einlesen" puts the sheet's dates into the settings, which
// the next start reads back and the notices show; "Buchungen einlesen" puts a
// printout's booking into its stored flight. After the end both are gone.

#include "Checks.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "ModelAktuell.h"
#include "PersonalDb.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"
#include "ViewModelMain.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

QStringList Shown(const tarv::test::ScriptedDialogs& dialogs)
{
    QStringList shown;
    for (const auto& m : dialogs.Messages)
        shown << m.message;
    return shown;
}

void RunCommand(TMainImport aImport, const QString& aFile, QString* aFolder = nullptr)
{
    TMainViewModel main;
    TMainActions actions(&main);
    ASSERT_TRUE(actions.Available(aImport));
    actions.ChooseFiles = [&](int, const QString& folder) {
        if (aFolder)
            *aFolder = folder;
        return QStringList({aFile});
    };
    actions.Run(aImport);
}

}  // namespace

TEST(StartupDatenblattBuchung, TheSheetReachesTheNoticesOfTheNextStartAndABookingItsFlight)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A330");
    tarv::test::FixedNow now{EncodeDateTime(2024, 1, 20, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));

    // A medical that runs out next month, the simulator check of February
    // 2023 in the sheet's last row, a refresher without a date.
    const QString sheet =
        root.Write(QStringLiteral("bdfl/BCDM2401.html"),
                   "<html><body><table><tr><th>Crew Qualifications</th></tr><tr><td>MED</td><td>Medical</td><td></td>"
                   "<td></td><td>10.02.2024</td></tr></table><table><tr><th>Crew Sim Checks</th></tr>"
                   "<tr><td>REF_A340</td><td></td><td></td><td></td><td></td><td></td><td></td><td></td></tr>"
                   "<tr><td>OPC_A340</td><td></td><td></td><td></td><td></td><td></td><td></td><td>05.02.2023</td></tr>"
                   "</table></body></html>");
    dialogs.Messages.clear();
    QString folder;
    RunCommand(TMainImport::Datenblatt, sheet, &folder);
    EXPECT_EQ(folder, BdflDir);
    EXPECT_EQ(Shown(dialogs), QStringList({"Datenblatt wird eingelesen", "Fertig"}));
    EXPECT_EQ(Settings::Termine::Medical, EncodeDate(2024, 2, 10));
    EXPECT_EQ(Settings::Termine::SIM, EncodeDate(2024, 2, 5));
    EXPECT_EQ(Settings::Termine::REF, 0);
    QFile dump(TempDir + QStringLiteral("dblatt.txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.readAll().count('\n'), 9);  // three rows of three lines
    dump.close();

    // A flight of the logbook and its booking printout.
    auto flug = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                         EncodeDateTime(2024, 1, 5, 10, 0), EncodeDateTime(2024, 1, 5, 18, 30));
    ASSERT_TRUE(RequireDataPriv().SaveNewFlug(flug.get()));
    GAktuell().SetAktDay(EncodeDate(2024, 1, 20));
    const QString printout = root.Write(QStringLiteral("Buchung/Buchung240105_LH400_FRA.txt"),
                                        "BOP LH400/05JAN/FRAJFK\r\nBKD CLS SEG BKD WL CAP AVL\r\n"
                                        "C 1 020 000 030 10\r\nY 1 180 000 200 20\r\n");
    dialogs.Messages.clear();
    RunCommand(TMainImport::Buchung, printout, &folder);
    EXPECT_EQ(folder, BuchungDir);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    auto stored = RequireDataPriv().LoadFlug(EncodeDate(2024, 1, 5), QStringLiteral("LH400"), QStringLiteral("FRA"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FormatBuchung(), "C(20)M(180)Frei(30)");

    // The next start reads the dates back; the notices name both, and no
    // date of 1900.
    EndProgram();
    EXPECT_FALSE(ImportServices().DatenblattEinlesen);
    EXPECT_FALSE(ImportServices().BuchungEinlesen);
    ResetSettings();
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));
    EXPECT_EQ(Settings::Termine::Medical, EncodeDate(2024, 2, 10));
    EXPECT_EQ(Settings::Termine::SIM, EncodeDate(2024, 2, 5));
    QStringList notices;
    for (const TCheckFinding& f : TChecks::Terminfindings(tarv::Today()))
        notices << f.Titel + f.Detail;
    EXPECT_EQ(notices, QStringList({"Sim Check läuft nächsten Monat ab", "Medical läuft nächsten Monat ab"}));
    EndProgram();
}
