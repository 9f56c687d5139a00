// Settings that pair with rows of the logbook survive a program that is killed:
// the per-diem account opened from a start date ("Konto eröffnen", then
// "Spesenkonto aktivieren") is still open at the next start, and the per-diem
// page does not offer to open it again over the rows made from it.
//
// The program run that is killed is this test binary once more, running only the
// case below that plays the user (the variable TARV_KILL_ROOT names its data
// root); it says when the account is open and then waits to be killed.

#include "CommonSettingsFile.h"
#include "DataRoot.h"
#include "Mainform.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "SpesenViewModel.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <cstdio>

namespace {

const char* const KillRoot = "TARV_KILL_ROOT";
const char* const AccountOpen = "KONTO-OFFEN";

QAction* MenuAction(const QString& aText)
{
    for (QAction* a : Mainform->findChildren<QAction*>())
        if (QString(a->text()).remove(QLatin1Char('&')) == aText)
            return a;
    return nullptr;
}

}  // namespace

// The user's part, run only as the killed process.
TEST(SettingsAfterAKill, UserOpensTheAccount)
{
    const QString rootPath = qEnvironmentVariable(KillRoot);
    if (rootPath.isEmpty())
        GTEST_SKIP() << "runs only as the program killed by SettingsAfterAKill.TheOpenedAccountIsStillOpen";
    tarv::SetDataRoot(rootPath);
    tarv::test::ScriptedDialogs dialogs;
    dialogs.Answer(false);  // the check of the new logbook
    dialogs.Answer(false);  // older per-diem rows stay
    int rc = -1;
    ASSERT_TRUE(StartProgram(rc, {&dialogs, [] { return false; }}));
    QAction* eroeffnen = MenuAction(QStringLiteral("Konto eröffnen"));
    ASSERT_NE(eroeffnen, nullptr);
    eroeffnen->trigger();
    auto* datum = Mainform->findChild<QDateEdit*>(QStringLiteral("KontoDateEdit"));
    auto* aktivieren = Mainform->findChild<QPushButton*>(QStringLiteral("AktivButton"));
    ASSERT_NE(datum, nullptr);
    ASSERT_NE(aktivieren, nullptr);
    datum->setDate(QDate(2024, 1, 1));
    aktivieren->click();
    ASSERT_TRUE(TSpesenViewModel::Aktiv());
    std::printf("%s\n", AccountOpen);
    std::fflush(stdout);
    for (;;) {  // the program goes on until it is killed
        QApplication::processEvents();
        QThread::msleep(50);
    }
}

TEST(SettingsAfterAKill, TheOpenedAccountIsStillOpen)
{
    if (!qEnvironmentVariableIsEmpty(KillRoot))
        GTEST_SKIP() << "this is the killed process";
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(KillRoot), root.Path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Alone, whatever shard or order this run has.
    for (const char* v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_SHUFFLE", "GTEST_REPEAT"})
        env.remove(QString::fromLatin1(v));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=SettingsAfterAKill.UserOpensTheAccount")});
    ASSERT_TRUE(program.waitForStarted(30000));
    QByteArray out;
    for (QDeadlineTimer deadline(240000);
         !deadline.hasExpired() && !out.contains(AccountOpen) && program.state() == QProcess::Running;)
        if (program.waitForReadyRead(500))
            out += program.readAllStandardOutput();
    ASSERT_TRUE(out.contains(AccountOpen)) << out.toStdString() << program.readAllStandardError().toStdString();
    program.kill();  // SIGKILL: nothing of the program's end runs
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);

    // The next start finds the account open from its start date.
    tarv::test::ScriptedDialogs dialogs;
    int rc = -1;
    ASSERT_TRUE(StartProgram(rc, {&dialogs, [] { return false; }}));
    EXPECT_EQ(Settings::Spesen::Start, EncodeDate(2024, 1, 1));
    EXPECT_TRUE(TSpesenViewModel::Aktiv());
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    EndProgram();
}
