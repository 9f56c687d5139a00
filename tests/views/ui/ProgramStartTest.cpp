// The program's start: the order of its steps with the status texts, a broken
// installation, and one running program per data root (two real processes).

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "Mainform.h"
#include "MessagesBase.h"
#include "PersonalBackup.h"
#include "ProgramStart.h"
#include "RestoreJournal.h"
#include "ScriptedDialogs.h"
#include "SingleInstance.h"
#include "StartInfoForm.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTabWidget>
#include <QThread>

namespace {

// Scripted questions that also note when they were asked.
class LoggingDialogs : public tarv::test::ScriptedDialogs {
public:
    explicit LoggingDialogs(QStringList& log) : FLog(log) {}
    bool Ask(const QString& question, const QString& caption) override
    {
        FLog << QStringLiteral("ask:") + question.section(QLatin1Char('\n'), 0, 0);
        return ScriptedDialogs::Ask(question, caption);
    }

private:
    QStringList& FLog;
};

}  // namespace

TEST(Startup, StepsRunInOrderWithTheirStatusTexts)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
    QStringList log;
    LoggingDialogs dialogs(log);
    dialogs.Answer(false);  // a new logbook: no check now
    const int infos =
        MessageManager().SubscribeToMessage<TInfoMessage>([&](QObject*, const TInfoMessage& m) { log << m.Text(); });
    const int checks = MessageManager().SubscribeToMessage<TCheckMessage>(
        [&](QObject*, const TCheckMessage& m) { log << QStringLiteral("check:%1").arg(m.Typ()); });

    int rc = -1;
    ASSERT_TRUE(StartProgram(rc));
    EXPECT_EQ(rc, 0);
    ASSERT_NE(Mainform, nullptr);
    EXPECT_EQ(StartInfoForm, nullptr);  // gone once the main window exists
    // No staff number and no name yet: the program opens on the profile page.
    EXPECT_EQ(Mainform->ActivePage()->objectName(), "TabProfil");
    MessageManager().Unsubscribe<TInfoMessage>(infos);
    MessageManager().Unsubscribe<TCheckMessage>(checks);

    // The common database reports its own steps between "Update..." and "Start".
    const qsizetype start = log.indexOf(QStringLiteral("Start"));
    ASSERT_GT(start, 0);
    QStringList common;
    for (qsizetype i = 0; i < start; ++i)
        if (log.at(i) != QLatin1String("Update..."))
            common << log.at(i);
    EXPECT_FALSE(common.isEmpty());
    for (const QString& s : common)
        EXPECT_TRUE(s.contains("CommonDB") || s.contains("Tables")) << s.toStdString();
    EXPECT_EQ(log.mid(0, 2), (QStringList{"Update...", "Update..."}));
    EXPECT_EQ(log.mid(start), (QStringList{"Start", "Create...", "ask:Flugbuch prüfen", "Lade Layout...",
                                           "Lade Einsatzplan...", "Lade Flüge...", "Check Flugbuch...", "check:0",
                                           "check:1", "check:3", "check:2", "check:4", "Fertig!", "Fertig!"}));

    // At the end the settings and the placement are written; the settings file
    // is the owner's only.
    EndProgram();
    EXPECT_EQ(Mainform, nullptr);
    EXPECT_EQ(DataPriv, nullptr);
    const QString ini = SettingsFileName();
    ASSERT_TRUE(QFile::exists(ini));
    EXPECT_EQ(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_TRUE(QFile::exists(WindowStateFileName()));
}

// A restore killed while the logbook was moved aside: the start puts it back
// before the database opens, and says so.
TEST(Startup, AnInterruptedRestoreIsUndoneBeforeTheLogbookOpens)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    {
        TDataPriv db(DataDir);
        db.SetUserValue(QStringLiteral("Probe"), 1, QStringLiteral("gesichert"));
        TDataPrivBackupDatabase connection(db);
        ASSERT_TRUE(BackupPersonalData(BackupDir, EncodeDate(2020, 3, 5), ProgramBackupFolders(), connection));
        db.SetUserValue(QStringLiteral("Probe"), 2, QStringLiteral("aktuell"));
        SetRestoreStepHook([](const QString& step) {
            if (step == QLatin1String("tarvpers.s3db beiseite"))
                throw TRestoreStop{};
        });
        EXPECT_THROW(
            RestorePersonalData(BackupDir + QStringLiteral("backuptarv200305.se"), ProgramBackupFolders(), connection),
            TRestoreStop);
        SetRestoreStepHook({});
    }
    ASSERT_FALSE(QFile::exists(DataDir + QStringLiteral("tarvpers.s3db")));

    dialogs.Answer(false);  // the logbook check
    int rc = -1;
    ASSERT_TRUE(StartProgram(rc));
    ASSERT_NE(DataPriv, nullptr);
    EXPECT_TRUE(DataPriv->Connected());
    int value = 0;
    QString info;
    DataPriv->GetUserValue(QStringLiteral("Probe"), value, info);
    EXPECT_EQ(info, "aktuell");
    ASSERT_FALSE(dialogs.Messages.isEmpty());
    EXPECT_TRUE(dialogs.Messages.first().message.contains(QStringLiteral("rückgängig gemacht")));
    EndProgram();
}

TEST(Startup, AMissingDataFolderEndsTheProgramWithAnError)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Data"), "not a folder");
    tarv::test::ScriptedDialogs dialogs;
    int rc = 0;
    EXPECT_FALSE(StartProgram(rc));
    EXPECT_NE(rc, 0);
    EXPECT_EQ(DataPriv, nullptr);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages.first().message.contains("existiert nicht."));
    EndProgram();
}

TEST(Startup, ASecondStartOnTheSameRootHandsOverAndEnds)
{
    tarv::test::TempRoot root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("TARVOLIN_ROOT"));
    const QStringList args{QStringLiteral("--root"), root.Path()};

    // The first start waits in the logbook-header dialog of the new logbook.
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(TARVOLIN_EXE), args);
    ASSERT_TRUE(first.waitForStarted(10000));
    bool listening = false;
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired() && !listening;) {
        QLocalSocket probe;
        probe.connectToServer(TSingleInstance::ServerName(root.Path()));
        listening = probe.waitForConnected(200);
        if (!listening)
            QThread::msleep(100);
    }
    ASSERT_TRUE(listening);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(TARVOLIN_EXE), args);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    QByteArray firstErr;
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired() && !firstErr.contains("brought to the front");) {
        first.waitForReadyRead(200);
        firstErr += first.readAllStandardError();
    }
    EXPECT_TRUE(firstErr.contains("brought to the front"));

    // A program that ended without tidying up does not block the next start.
    first.kill();
    first.waitForFinished(5000);
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QStringLiteral(TARVOLIN_EXE), args);
    ASSERT_TRUE(third.waitForStarted(10000));
    EXPECT_FALSE(third.waitForFinished(2000));  // it runs: it is the first now
    third.kill();
    third.waitForFinished(5000);
}
