// The restore journal: a restore stopped after any of its steps (as if the
// program had been killed there) ends, after the next start's recovery, with the
// complete old or the complete new files; an unfinished restore never lets an
// empty logbook take the place of the user's one.

#include "CommonSettings.h"
#include "DMPriv.h"
#include "DiskSync.h"
#include "PersonalBackup.h"
#include "RestoreJournal.h"

#include "FolderFiles.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

namespace {

using tarv::test::LogbookMarker;
using tarv::test::ReadAll;
using tarv::test::ScriptedDialogs;
using tarv::test::TempRoot;
using tarv::test::WriteAll;
using tarv::test::WriteLogbook;

const QByteArray OldIni = "[User]\nName=alt\n";
const QByteArray NewIni = "[User]\nName=neu\n";

class NoDatabase : public IBackupDatabase {
public:
    void CloseConnection() override {}
    bool Reconnect() override { return true; }
};

// Removes the hook however a test ends.
struct HookScope {
    explicit HookScope(TRestoreStepHook hook) { SetRestoreStepHook(std::move(hook)); }
    ~HookScope() { SetRestoreStepHook({}); }
};

QString Db()
{
    return DataDir + "tarvpers.s3db";
}

// "alt" or "neu" when the folders hold one state completely.
QString State()
{
    const QString marker = LogbookMarker(Db());
    const QByteArray ini = ReadAll(ProgDir + "Umlauf.ini");
    const bool shm = QFileInfo::exists(Db() + "-shm");
    if (marker == "alt" && ini == OldIni && shm)
        return "alt";
    if (marker == "neu" && ini == NewIni && !shm)
        return "neu";
    return QString("Mischung: %1 / %2 / shm %3").arg(marker, QString::fromUtf8(ini)).arg(shm);
}

QStringList Stagings()
{
    return QDir(TempDir).entryList({"restore-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The archive of the new state; the folders then hold the old state, with a
// file of the old database that the archive does not bring.
QString PrepareRoot()
{
    WriteLogbook(Db(), "neu");
    WriteAll(ProgDir + "Umlauf.ini", NewIni);
    NoDatabase db;
    EXPECT_TRUE(BackupPersonalData(BackupDir, EncodeDate(2020, 3, 5), ProgramBackupFolders(), db));
    WriteLogbook(Db(), "alt");
    WriteAll(ProgDir + "Umlauf.ini", OldIni);
    WriteAll(Db() + "-shm", "alt shm");
    return BackupDir + "backuptarv200305.se";
}

TEST(RestoreJournal, RestoreStoppedAfterAnyStepEndsOldOrNewAtTheNextStart)
{
    struct Row {
        int step;
        const char* name;
        const char* state;
        TRestoreRecovery recovery;
    };
    // N -> outcome: while the journal is there the next start undoes the
    // restore; its deletion accepts the new state. The old files all go aside
    // before the first new one comes in.
    const QList<Row> table = {
        {1, "Journal vollständig", "alt", TRestoreRecovery::RolledBack},
        {2, "Umlauf.ini beiseite", "alt", TRestoreRecovery::RolledBack},
        {3, "tarvpers.s3db beiseite", "alt", TRestoreRecovery::RolledBack},
        {4, "tarvpers.s3db-shm beiseite", "alt", TRestoreRecovery::RolledBack},
        {5, "Umlauf.ini eingesetzt", "alt", TRestoreRecovery::RolledBack},
        {6, "tarvpers.s3db eingesetzt", "alt", TRestoreRecovery::RolledBack},
        {7, "Journal gelöscht", "neu", TRestoreRecovery::NothingToDo},
        {8, "alte Dateien gelöscht", "neu", TRestoreRecovery::NothingToDo},
        {9, "Zwischenordner gelöscht", "neu", TRestoreRecovery::NothingToDo},
        {0, "", "neu", TRestoreRecovery::NothingToDo},  // not stopped
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.step);
        TempRoot root;
        ScriptedDialogs dialogs;
        ASSERT_TRUE(InitDirectories());
        const QString archive = PrepareRoot();
        ASSERT_EQ(State(), "alt");

        QStringList steps;
        {
            HookScope hook([&](const QString& step) {
                steps.append(step);
                if (steps.size() == row.step)
                    throw TRestoreStop{};
            });
            NoDatabase db;
            if (row.step > 0) {
                EXPECT_THROW(RestorePersonalData(archive, ProgramBackupFolders(), db), TRestoreStop);
                ASSERT_EQ(steps.size(), row.step);
                EXPECT_EQ(steps.last(), row.name);
            } else {
                EXPECT_TRUE(RestorePersonalData(archive, ProgramBackupFolders(), db));
                EXPECT_EQ(steps.size(), table.size() - 1);
            }
        }

        // Before the recovery, a logbook taken away is not replaced by an empty one.
        if (!QFileInfo::exists(Db())) {
            TDataPriv priv(DataDir);
            EXPECT_FALSE(priv.Connected());
            EXPECT_FALSE(QFileInfo::exists(Db()));
            ASSERT_FALSE(dialogs.Messages.isEmpty());
            EXPECT_TRUE(dialogs.Messages.last().message.contains("nicht neu angelegt"));
            EXPECT_EQ(dialogs.Messages.last().caption, "Privat");
        }

        // The next start.
        dialogs.Messages.clear();
        EXPECT_EQ(RecoverInterruptedRestore(ProgramBackupFolders()), row.recovery);
        EXPECT_EQ(State(), row.state);
        EXPECT_TRUE(Stagings().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(DataDir)));
        if (row.recovery == TRestoreRecovery::NothingToDo) {
            EXPECT_TRUE(dialogs.Messages.isEmpty());
        } else {
            ASSERT_EQ(dialogs.Messages.size(), 1);
            EXPECT_TRUE(dialogs.Messages[0].message.contains(
                row.recovery == TRestoreRecovery::RolledBack ? "rückgängig gemacht" : "abgeschlossen"))
                << dialogs.Messages[0].message.toStdString();
            EXPECT_EQ(dialogs.Messages[0].caption, "Wiederherstellen");
        }
        TDataPriv priv(DataDir);
        EXPECT_TRUE(priv.Connected());
    }
}

// The restored logbook is opened (and brought to this version's schema) before
// the restore is accepted. A power cut then leaves SQLite's journal of the new
// logbook beside it; undoing the restore takes that journal away with the new
// logbook, or SQLite would roll its pages into the old one.
TEST(RestoreJournal, UndoingTakesTheNewLogbooksOwnJournalAway)
{
    for (const char* side : {"-journal", "-wal"}) {
        SCOPED_TRACE(side);
        TempRoot root;
        ScriptedDialogs dialogs;
        ASSERT_TRUE(InitDirectories());
        const QString archive = PrepareRoot();
        {
            HookScope hook([](const QString& step) {
                if (step == "tarvpers.s3db eingesetzt")
                    throw TRestoreStop{};
            });
            NoDatabase db;
            EXPECT_THROW(RestorePersonalData(archive, ProgramBackupFolders(), db), TRestoreStop);
        }
        WriteAll(Db() + side, "Seiten des neuen Flugbuchs");

        EXPECT_EQ(RecoverInterruptedRestore(ProgramBackupFolders()), TRestoreRecovery::RolledBack);
        EXPECT_EQ(State(), "alt");
        EXPECT_FALSE(QFileInfo::exists(Db() + side));
        EXPECT_EQ(ReadAll(Db() + "-shm"), "alt shm");  // the old database's own file is back
    }
}

TEST(RestoreJournal, UnrecoverableJournalKeepsEverythingAndNoEmptyLogbookIsCreated)
{
    TempRoot root;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    const QString archive = PrepareRoot();
    {
        HookScope hook([](const QString& step) {
            if (step == "tarvpers.s3db beiseite")
                throw TRestoreStop{};
        });
        NoDatabase db;
        EXPECT_THROW(RestorePersonalData(archive, ProgramBackupFolders(), db), TRestoreStop);
    }
    ASSERT_FALSE(QFileInfo::exists(Db()));
    // The journal is damaged: nothing can be decided, nothing is touched.
    const QString journal = RestoreJournalFile(DataDir);
    const QByteArray text = ReadAll(journal);
    WriteAll(journal, text.left(text.size() / 2));
    const QStringList stagings = Stagings();
    ASSERT_EQ(stagings.size(), 1);

    EXPECT_EQ(RecoverInterruptedRestore(ProgramBackupFolders()), TRestoreRecovery::Failed);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, "Fehler");
    EXPECT_TRUE(dialogs.Messages[0].message.contains(journal));
    EXPECT_EQ(Stagings(), stagings);
    EXPECT_TRUE(QFileInfo::exists(journal));
    {
        TDataPriv priv(DataDir);
        EXPECT_FALSE(priv.Connected());
        EXPECT_FALSE(QFileInfo::exists(Db()));
        EXPECT_THROW(priv.SetConnected(true), EDatabaseError);
        EXPECT_FALSE(QFileInfo::exists(Db()));
    }

    // Without the journal (as an older program left it), the old copy in the
    // staging folder still keeps an empty logbook away, and the folder stays.
    QFile::remove(journal);
    dialogs.Messages.clear();
    EXPECT_EQ(RecoverInterruptedRestore(ProgramBackupFolders()), TRestoreRecovery::NothingToDo);
    EXPECT_EQ(Stagings(), stagings);
    {
        TDataPriv priv(DataDir);
        EXPECT_FALSE(priv.Connected());
        EXPECT_FALSE(QFileInfo::exists(Db()));
        ASSERT_FALSE(dialogs.Messages.isEmpty());
        EXPECT_TRUE(dialogs.Messages.last().message.contains(TempDir));
    }
}

// The journal on the disk names every move of the restore before the first live
// file moves: each move then starts without a write of the journal of its own.
TEST(RestoreJournal, JournalNamesEveryMoveBeforeTheFirstFileMoves)
{
    TempRoot root;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    const QString archive = PrepareRoot();
    {
        HookScope hook([](const QString& step) {
            if (step == "Journal vollständig")
                throw TRestoreStop{};
        });
        NoDatabase db;
        EXPECT_THROW(RestorePersonalData(archive, ProgramBackupFolders(), db), TRestoreStop);
    }
    EXPECT_EQ(State(), "alt");
    const QJsonObject journal = QJsonDocument::fromJson(ReadAll(RestoreJournalFile(DataDir))).object();
    EXPECT_FALSE(journal.value("committed").toBool());
    QStringList moves;
    for (const QJsonValue& v : journal.value("moves").toArray()) {
        const QJsonObject m = v.toObject();
        moves.append(QFileInfo(m.value("target").toString()).fileName() +
                     (m.value("source").toString().isEmpty() ? " weg" : " ersetzt"));
    }
    // The database's other files are named whether the old one had them or not.
    EXPECT_EQ(moves, QStringList({"Umlauf.ini ersetzt", "tarvpers.s3db ersetzt", "tarvpers.s3db-journal weg",
                                  "tarvpers.s3db-wal weg", "tarvpers.s3db-shm weg"}));

    EXPECT_EQ(RecoverInterruptedRestore(ProgramBackupFolders()), TRestoreRecovery::RolledBack);
    EXPECT_EQ(State(), "alt");
    EXPECT_TRUE(Stagings().isEmpty());
}

// Planned moves are carried out at the next start only as far as they were begun:
// those after the last one begun, or dropped by a move off the plan, never are.
TEST(RestoreJournal, PlannedMovesNotBegunAreNotMadeAtTheNextStart)
{
    using TSteps = std::function<void(TRestoreJournal&, const QString& staging)>;
    struct Row {
        const char* what;
        TSteps steps;
        const char* stopAt;
        TRestoreJournal::TOutcome outcome;
        QByteArray t1, t2;
        bool t3;  // the file to be taken away is still there
    };
    const QList<Row> table = {
        {"plan followed in part, accepted",
         [](TRestoreJournal& j, const QString& staging) {
             EXPECT_TRUE(j.Replace(staging + "/a", DataDir + "t1"));
             j.Commit();
         },
         "Journal gelöscht", TRestoreJournal::NothingToDo, "neu a", "alt 2", true},
        {"plan followed in part, not accepted",
         [](TRestoreJournal& j, const QString& staging) {
             EXPECT_TRUE(j.Replace(staging + "/a", DataDir + "t1"));
             EXPECT_TRUE(j.Replace(staging + "/b", DataDir + "t2"));
         },
         "t2 eingesetzt", TRestoreJournal::RolledBack, "alt 1", "alt 2", true},
        {"a move off the plan, accepted",
         [](TRestoreJournal& j, const QString& staging) {
             EXPECT_TRUE(j.Replace(staging + "/b", DataDir + "t2"));
             j.Commit();
         },
         "Journal gelöscht", TRestoreJournal::NothingToDo, "alt 1", "neu b", true},
        {"the whole plan, accepted",
         [](TRestoreJournal& j, const QString& staging) {
             EXPECT_TRUE(j.Replace(staging + "/a", DataDir + "t1"));
             EXPECT_TRUE(j.Replace(staging + "/b", DataDir + "t2"));
             EXPECT_TRUE(j.MoveAside(DataDir + "t3"));
             j.Commit();
         },
         "Journal gelöscht", TRestoreJournal::NothingToDo, "neu a", "neu b", false},
        {"the whole plan made at once, stopped half-way",
         [](TRestoreJournal& j, const QString&) { EXPECT_TRUE(j.MakePlannedMoves()); }, "t1 eingesetzt",
         TRestoreJournal::RolledBack, "alt 1", "alt 2", true},
        {"the whole plan made at once, accepted",
         [](TRestoreJournal& j, const QString&) {
             EXPECT_TRUE(j.MakePlannedMoves());
             j.Commit();
         },
         "alte Dateien gelöscht", TRestoreJournal::NothingToDo, "neu a", "neu b", false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        TempRoot root;
        ASSERT_TRUE(InitDirectories());
        const QString staging = TempDir + "restore-plan";
        WriteAll(staging + "/a", "neu a");
        WriteAll(staging + "/b", "neu b");
        WriteAll(DataDir + "t1", "alt 1");
        WriteAll(DataDir + "t2", "alt 2");
        WriteAll(DataDir + "t3", "alt 3");
        const QString file = RestoreJournalFile(DataDir);
        {
            TRestoreJournal journal(file, staging);
            ASSERT_TRUE(journal.Plan({{staging + "/a", DataDir + "t1"},
                                      {staging + "/b", DataDir + "t2"},
                                      {QString(), DataDir + "t3"},
                                      {QString(), DataDir + "t4"}}));  // not there: nothing planned
            HookScope hook([&](const QString& step) {
                if (step == row.stopAt)
                    throw TRestoreStop{};
            });
            EXPECT_THROW(row.steps(journal, staging), TRestoreStop);
        }
        QString problem;
        EXPECT_EQ(TRestoreJournal::Recover(file, {DataDir}, TempDir, &problem), row.outcome) << problem.toStdString();
        EXPECT_EQ(ReadAll(DataDir + "t1"), row.t1);
        EXPECT_EQ(ReadAll(DataDir + "t2"), row.t2);
        EXPECT_EQ(QFileInfo::exists(DataDir + "t3"), row.t3);
        EXPECT_FALSE(QFileInfo::exists(DataDir + "t4"));
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// A journal marked as accepted, as earlier versions wrote one before deleting
// the kept files, is completed at the next start: the moves it names are made.
TEST(RestoreJournal, AcceptedJournalOfAnEarlierVersionIsCompleted)
{
    TempRoot root;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    const QString staging = TempDir + "restore-x";
    WriteAll(staging + "/a", "neu a");
    WriteAll(staging + "/.old/0-t1", "alt 1");
    WriteAll(DataDir + "t2", "alt 2");
    const QString journal = RestoreJournalFile(DataDir);
    WriteAll(journal, QString(R"({"staging": "%1", "committed": true, "moves": [
        {"source": "%2", "target": "%3", "kept": "%4", "hadOld": true},
        {"source": "", "target": "%5", "kept": "%6", "hadOld": true}]})")
                          .arg(staging, staging + "/a", DataDir + "t1", staging + "/.old/0-t1", DataDir + "t2",
                               staging + "/.old/1-t2")
                          .toUtf8());
    EXPECT_EQ(RecoverInterruptedRestore(ProgramBackupFolders()), TRestoreRecovery::Completed);
    EXPECT_EQ(ReadAll(DataDir + "t1"), "neu a");
    EXPECT_FALSE(QFileInfo::exists(DataDir + "t2"));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(Stagings().isEmpty());
}

// The old files are on the disk in their keeping folder before the first new
// file takes a live file's place, and the new ones are before the journal goes;
// each folder is synced once for all its files.
TEST(RestoreJournal, OldFilesAreKeptOnTheDiskBeforeTheFirstNewFileComesIn)
{
    TempRoot root;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    const QString archive = PrepareRoot();
    QStringList events;
    const auto label = [](const QString& path) {
        const QString p = QDir::cleanPath(path);
        if (p.endsWith("/.old"))
            return QString("Ablage");
        if (p == QDir::cleanPath(DataDir))
            return QString("Data");
        if (p == QDir::cleanPath(ProgDir))
            return QString("Programm");
        return QString("anderer Ordner");
    };
    bool moving = false;
    struct SyncHookScope {
        explicit SyncHookScope(TDiskSyncHook hook) { SetDiskSyncHook(std::move(hook)); }
        ~SyncHookScope() { SetDiskSyncHook({}); }
    } syncHook([&](const QString& path) {
        if (moving)
            events.append("sync " + label(path));
    });
    {
        HookScope hook([&](const QString& step) {
            moving = moving || step == "Journal vollständig";
            if (moving)
                events.append(step);
            moving = moving && step != "Journal gelöscht";
        });
        NoDatabase db;
        EXPECT_TRUE(RestorePersonalData(archive, ProgramBackupFolders(), db));
    }
    ASSERT_EQ(RestoreJournalFile(DataDir), QDir(ProgDir).filePath("tarvrestore.journal"));
    EXPECT_EQ(events, QStringList({"Journal vollständig", "Umlauf.ini beiseite", "tarvpers.s3db beiseite",
                                   "tarvpers.s3db-shm beiseite", "sync Ablage", "Umlauf.ini eingesetzt",
                                   "tarvpers.s3db eingesetzt", "sync Programm", "sync Data", "sync Programm",
                                   "Journal gelöscht"}));
    EXPECT_EQ(State(), "neu");
}

// A journal that would move files outside the program's folders is refused.
TEST(RestoreJournal, JournalNamingOtherFoldersIsRefused)
{
    TempRoot root;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    WriteAll(root.File("elsewhere/notes.txt"), "mine");
    WriteAll(TempDir + "restore-x/.old/0-notes.txt", "kept");
    const QString journal = RestoreJournalFile(DataDir);
    const QByteArray text =
        QString(R"({"staging": "%1", "committed": false, "moves": [
        {"source": "", "target": "%2", "kept": "%3", "hadOld": true}]})")
            .arg(TempDir + "restore-x", root.File("elsewhere/notes.txt"), TempDir + "restore-x/.old/0-notes.txt")
            .toUtf8();
    WriteAll(journal, text);
    EXPECT_EQ(RecoverInterruptedRestore(ProgramBackupFolders()), TRestoreRecovery::Failed);
    EXPECT_EQ(ReadAll(root.File("elsewhere/notes.txt")), "mine");
    EXPECT_EQ(ReadAll(TempDir + "restore-x/.old/0-notes.txt"), "kept");
    EXPECT_TRUE(QFileInfo::exists(journal));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains("beschädigt"));

    // The same journal aimed at the Data folder is carried out.
    const QByteArray fixed =
        QByteArray(text).replace(root.File("elsewhere").toUtf8(), QDir::cleanPath(DataDir).toUtf8());
    WriteAll(journal, fixed);
    EXPECT_EQ(RecoverInterruptedRestore(ProgramBackupFolders()), TRestoreRecovery::RolledBack);
    EXPECT_EQ(ReadAll(DataDir + "notes.txt"), "kept");
    EXPECT_FALSE(QFileInfo::exists(journal));
}

}  // namespace
