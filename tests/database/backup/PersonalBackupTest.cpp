// Backup and restore of the personal data, and placing restored files.

#include "Backup.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "PersonalBackup.h"
#include "RestoreFiles.h"
#include "RestoreJournal.h"

#include "FolderFiles.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

using tarv::test::ArchiveBuilder;
using tarv::test::LogbookMarker;
using tarv::test::ReadAll;
using tarv::test::ScriptedDialogs;
using tarv::test::Snapshot;
using tarv::test::TempRoot;
using tarv::test::WriteAll;
using tarv::test::WriteLogbook;

// Records what happened to the connection; "open" tells whether files may be in use.
class FakeDatabase : public IBackupDatabase {
public:
    // Appends "close" and marks the connection shut; the tests compare the whole Events list with
    // {"close", "reconnect"}, so each backup or restore path must close exactly once and reopen
    // after it, in that order.
    void CloseConnection() override
    {
        Events.append("close");
        Open = false;
    }
    // Returns true on every call, so the paths run here always see a reconnect that succeeds.
    bool Reconnect() override
    {
        Events.append("reconnect");
        Open = true;
        return true;
    }
    // Cleared by the tests before the call under test, so the comparison sees only that call's
    // events.
    QStringList Events;
    // Starts true, as for a connection already in use; the progress handler of the round-trip test
    // reads it to check that no file is read while it is true.
    bool Open = true;
};

// The bytes of a logbook file: written by WriteLogbook with the marker (an
// empty file without one), then changed by the statements.
QByteArray ChangedLogbook(const QString& path, const QString& marker, const QStringList& statements)
{
    // Without a marker the file is removed, so the open below creates a new, empty SQLite file and
    // the statements build it from nothing; the "foreign" case uses this to get a table named
    // flugdat that the schema steps never laid out.
    if (marker.isEmpty())
        QFile::remove(path);
    else
        WriteLogbook(path, marker);
    {
        // A connection name of its own, apart from WriteLogbook's; the block ends db and q before
        // removeDatabase, because Qt warns when a connection is removed while objects still use
        // it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "changedlogbook");
        db.setDatabaseName(path);
        // EXPECT rather than ASSERT, since gtest allows ASSERT_* only in functions returning void.
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& statement : statements)
            EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase("changedlogbook");
    // Read only after the connection is closed and removed, so the bytes include the effects of
    // all the statements.
    return ReadAll(path);
}

// Each test gets a fresh TempRoot, with ProgDir, DataDir and TempDir all inside it, and a
// FakeDatabase in place of the real connection.
class PersonalBackupTest : public ::testing::Test {
protected:
    PersonalBackupTest()
    {
        // Each folder ends in "/" because the tests build paths by plain concatenation, e.g.
        // DataDir + "tarvpers.s3db".
        Folders.ProgDir = Root.Path() + "/";
        Folders.DataDir = Root.File("Data") + "/";
        Folders.TempDir = Root.File("temp") + "/";
        // Both folders exist before any test; the restore tests check that TempDir is empty again
        // afterwards.
        QDir().mkpath(Folders.DataDir);
        QDir().mkpath(Folders.TempDir);
    }

    // A logbook with the version as its marker, and settings naming it.
    void WriteLiveFiles(const QByteArray& version)
    {
        // The version goes into both files, so after a restore each shows which state it came
        // from: "A" gives the marker "A" and the settings "[Speichern]\nPfad=A\n".
        WriteLogbook(Folders.DataDir + "tarvpers.s3db", QString::fromLatin1(version));
        WriteAll(Folders.ProgDir + "Umlauf.ini", "[Speichern]\nPfad=" + version + "\n");
    }

    // Declared first, so it exists before the constructor body asks for its paths.
    TempRoot Root;
    // Collects the messages shown during a test in Messages, which the tests expect to be empty or
    // to hold exactly one entry.
    ScriptedDialogs Dialogs;
    TBackupFolders Folders;
    FakeDatabase Db;
};

TEST_F(PersonalBackupTest, BackupNameCarriesTheDay)
{
    // The name is "/backuptarv" followed by a two-digit year, month and day and ".se"; 2009-12-31
    // gives "091231", so the year is cut to two digits and keeps its leading zero.
    EXPECT_EQ(GetBackupName(EncodeDate(2020, 3, 5)), "/backuptarv200305.se");
    EXPECT_EQ(GetBackupName(EncodeDate(2009, 12, 31)), "/backuptarv091231.se");
}

// A full round trip: back up state "A", change everything to "B" and add stray files, restore, and
// find "A" again with nothing added.
TEST_F(PersonalBackupTest, BackupAndRestorePutTheDataBack)
{
    WriteLiveFiles("A");
    WriteAll(Folders.DataDir + "tarvcomm.s3db", "common stays out");
    // The folder does not exist yet; the backup has to create it.
    const QString backupFolder = Root.File("Sicherung/neu");  // created on demand
    TBackupFile archive;
    bool closedWhileReading = true;
    // Only calls that name a file count. The flag is ANDed over all of them, so a single file read
    // while the connection is open leaves it false.
    archive.OnProgress = [&](TBackupFile*, const QString& file, int, bool&) {
        if (!file.isEmpty())
            closedWhileReading = closedWhileReading && !Db.Open;
    };
    // The date 2020-03-05 names the archive backuptarv200305.se inside backupFolder.
    ASSERT_TRUE(BackupPersonalData(backupFolder, EncodeDate(2020, 3, 5), Folders, Db, &archive));
    EXPECT_TRUE(closedWhileReading);
    EXPECT_EQ(Db.Events, QStringList({"close", "reconnect"}));
    const QString name = backupFolder + "/backuptarv200305.se";
    ASSERT_TRUE(QFileInfo(name).isFile());
    // Two files, the logbook and Umlauf.ini; tarvcomm.s3db in the same folder is not taken.
    EXPECT_EQ(archive.FilesTotal(), 2);
    // The bytes of the "A" logbook, kept so the restored file can be compared byte for byte.
    const QByteArray databaseA = ReadAll(Folders.DataDir + "tarvpers.s3db");

    // Later changes, a file of the newer database that the archive does not
    // bring, and a stray file in the temp folder.
    WriteLiveFiles("B");
    // A -wal file that belongs to state "B" and is not in the archive; the restore must remove it,
    // which is checked below.
    WriteAll(Folders.DataDir + "tarvpers.s3db-wal", "newer wal");
    // A file already in TempDir; the restore must neither move it into DataDir nor delete it.
    WriteAll(Folders.TempDir + "download.pdf", "stray");
    Db.Events.clear();
    // Drops the backup's handler, so the restore does not run the closed-connection check.
    archive.OnProgress = nullptr;
    ASSERT_TRUE(RestorePersonalData(name, Folders, Db, &archive));
    EXPECT_EQ(Db.Events, QStringList({"close", "reconnect"}));
    // The restored logbook has exactly the bytes backed up, not merely the same marker.
    EXPECT_EQ(ReadAll(Folders.DataDir + "tarvpers.s3db"), databaseA);
    EXPECT_FALSE(QFileInfo::exists(Folders.DataDir + "tarvpers.s3db-wal"));
    EXPECT_EQ(ReadAll(Folders.ProgDir + "Umlauf.ini"), "[Speichern]\nPfad=A\n");
    // The common database is neither archived nor touched by the restore.
    EXPECT_EQ(ReadAll(Folders.DataDir + "tarvcomm.s3db"), "common stays out");
    EXPECT_FALSE(QFileInfo::exists(Folders.DataDir + "download.pdf"));
    // The settings file goes back to ProgDir only, never into DataDir.
    EXPECT_FALSE(QFileInfo::exists(Folders.DataDir + "Umlauf.ini"));
    // The temp folder holds what it held before: no staging, no x.bak.
    EXPECT_EQ(QDir(Folders.TempDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"download.pdf"});
    // After a restore that succeeds, no restore journal is left in DataDir.
    EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(Folders.DataDir)));
    // A successful restore shows no message.
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

// A backup that fails, whether by cancel or by exception, must leave an earlier archive of the
// same day intact and must still reopen the database.
TEST_F(PersonalBackupTest, FailedBackupKeepsTheDaysArchiveAndReopens)
{
    WriteLiveFiles("A");
    const QString folder = Root.File("Backup");
    // No archive object is passed, so the call uses its default.
    ASSERT_TRUE(BackupPersonalData(folder, EncodeDate(2020, 3, 5), Folders, Db));
    const QByteArray good = ReadAll(folder + "/backuptarv200305.se");

    WriteLiveFiles("B");
    TBackupFile archive;
    // Setting cont to false on the first named file cancels the backup.
    archive.OnProgress = [](TBackupFile*, const QString& file, int, bool& cont) {
        if (!file.isEmpty())
            cont = false;
    };
    Db.Events.clear();
    // The same date means the same archive name; the failed run must keep the earlier archive's
    // bytes.
    EXPECT_FALSE(BackupPersonalData(folder, EncodeDate(2020, 3, 5), Folders, Db, &archive));
    EXPECT_EQ(Db.Events, QStringList({"close", "reconnect"}));
    EXPECT_EQ(ReadAll(folder + "/backuptarv200305.se"), good);

    // An exception on the way still reopens the database.
    archive.OnProgress = [](TBackupFile*, const QString& file, int, bool&) {
        if (!file.isEmpty())
            throw std::runtime_error("disk gone");
    };
    Db.Events.clear();
    // A new date, 2020-03-06, so the check below shows that no partial archive remains under that
    // day's name.
    EXPECT_THROW(BackupPersonalData(folder, EncodeDate(2020, 3, 6), Folders, Db, &archive), std::runtime_error);
    EXPECT_EQ(Db.Events, QStringList({"close", "reconnect"}));
    EXPECT_FALSE(QFileInfo::exists(folder + "/backuptarv200306.se"));
}

// A restore either places every file or none: a move that cannot be made, a damaged archive, a
// missing archive or a throwing handler all leave DataDir and the settings as they were, with the
// database reopened.
TEST_F(PersonalBackupTest, RestoreFailingHalfWayLeavesTheDataAsItWas)
{
    WriteLiveFiles("A");
    // The -shm file exists during the backup, so the archive carries it and the restore has to
    // place it.
    WriteAll(Folders.DataDir + "tarvpers.s3db-shm", "shm A");
    const QString folder = Root.File("Backup");
    ASSERT_TRUE(BackupPersonalData(folder, EncodeDate(2020, 3, 5), Folders, Db));
    const QString name = folder + "/backuptarv200305.se";

    // The place of the shm file is taken by a folder: its move cannot be made,
    // and no file moves.
    WriteLiveFiles("B");
    QFile::remove(Folders.DataDir + "tarvpers.s3db-shm");
    // The shm name is now a folder holding a file, so the restored shm cannot be moved onto it.
    WriteAll(Folders.DataDir + "tarvpers.s3db-shm/inside", "blocks the name");
    // The snapshot lists the folder's file as "tarvpers.s3db-shm/inside", so it also proves the
    // folder survived.
    const auto dataBefore = Snapshot(Folders.DataDir);
    const QByteArray iniBefore = ReadAll(Folders.ProgDir + "Umlauf.ini");
    Db.Events.clear();
    EXPECT_FALSE(RestorePersonalData(name, Folders, Db));
    // The logbook still holds "B", even though its own move would have worked; all moves are held
    // back.
    EXPECT_EQ(Snapshot(Folders.DataDir), dataBefore);
    EXPECT_EQ(ReadAll(Folders.ProgDir + "Umlauf.ini"), iniBefore);
    EXPECT_EQ(Db.Events, QStringList({"close", "reconnect"}));
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    // A single German message names the file that could not be restored, with the caption
    // "Fehler".
    EXPECT_EQ(Dialogs.Messages[0].message, "Datei tarvpers.s3db-shm konnte nicht wiederhergestellt werden.");
    EXPECT_EQ(Dialogs.Messages[0].caption, "Fehler");
    // The staging files are gone from TempDir even after the failure.
    EXPECT_TRUE(QDir(Folders.TempDir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(Folders.DataDir)));

    // A damaged archive: nothing changes either.
    QByteArray raw = ReadAll(name);
    // Cutting off the last ten bytes leaves the archive incomplete.
    raw.chop(10);
    WriteAll(name, raw);
    Dialogs.Messages.clear();
    Db.Events.clear();
    // With a report passed, the failure is described in report.Problem rather than in a message
    // box.
    TRestoreReport report;
    EXPECT_FALSE(RestorePersonalData(name, Folders, Db, nullptr, &report));
    EXPECT_EQ(Snapshot(Folders.DataDir), dataBefore);
    EXPECT_EQ(ReadAll(Folders.ProgDir + "Umlauf.ini"), iniBefore);
    EXPECT_EQ(Db.Events, QStringList({"close", "reconnect"}));
    // One German message, the window's, naming the archive and its fault; no box of the archive's own.
    EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.value(0).message.toStdString();
    // The text names the archive by its file name only, states the fault, and says the logbook
    // stays unchanged.
    EXPECT_EQ(report.Problem,
              "Die Sicherung \"backuptarv200305.se\" kann nicht gelesen werden (Archiv beschädigt oder "
              "unvollständig); das Flugbuch bleibt, wie es war.");

    // A missing archive file.
    Db.Events.clear();
    // The archive file does not exist, and the connection is still closed and reopened once.
    EXPECT_FALSE(RestorePersonalData(Root.File("none.se"), Folders, Db));
    EXPECT_EQ(Db.Events, QStringList({"close", "reconnect"}));

    // An exception from an event handler passes on after the database is reopened.
    ASSERT_TRUE(BackupPersonalData(Root.File("B2"), EncodeDate(2020, 3, 5), Folders, Db));
    TBackupFile archive;
    // Throws at the first file the restore unpacks.
    archive.OnRestoreFile = [](TBackupFile*, QString&, qint32, bool&) { throw std::runtime_error("handler"); };
    Db.Events.clear();
    EXPECT_THROW(RestorePersonalData(Root.File("B2/backuptarv200305.se"), Folders, Db, &archive), std::runtime_error);
    EXPECT_EQ(Db.Events, QStringList({"close", "reconnect"}));
    // The archive is no longer busy after the exception, and the staging folder is emptied.
    EXPECT_FALSE(archive.IsBusy());
    EXPECT_TRUE(QDir(Folders.TempDir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// An archive of the personal data as the program wrote it before a restore
// unpacked straight into its staging folder: the same files, bytes and dates as
// the archive reader unpacks on its own.
TEST_F(PersonalBackupTest, ArchiveWrittenEarlierRestoresTheArchivedBytes)
{
    // An archive stored with the test fixtures; TARV_TEST_FIXTURES gives its folder.
    const QString earlier = QStringLiteral(TARV_TEST_FIXTURES "/backup/fixtures/personal-data-earlier.se");
    TBackupFile reader;
    // The archive reader alone unpacks into "plain"; those files are the reference for what the
    // restore must place.
    ASSERT_TRUE(reader.Restore(earlier, Root.File("plain")));
    const QString plainDb = Root.File("plain/tarvpers.s3db");
    const QString plainIni = Root.File("plain/Umlauf.ini");
    // The first 16 bytes, NUL included, are the SQLite header, so the reference is a real
    // database.
    ASSERT_TRUE(ReadAll(plainDb).startsWith(QByteArray("SQLite format 3\0", 16)));
    ASSERT_TRUE(ReadAll(plainIni).startsWith("[Pilot]"));

    WriteLiveFiles("B");
    // A stale journal beside the live logbook; afterwards DataDir must hold only tarvpers.s3db.
    WriteAll(Folders.DataDir + "tarvpers.s3db-journal", "stale journal");
    ASSERT_TRUE(RestorePersonalData(earlier, Folders, Db));
    EXPECT_EQ(Db.Events, QStringList({"close", "reconnect"}));
    EXPECT_EQ(QDir(Folders.DataDir).entryList(QDir::Files | QDir::Hidden), QStringList{"tarvpers.s3db"});
    EXPECT_EQ(ReadAll(Folders.DataDir + "tarvpers.s3db"), ReadAll(plainDb));
    // The restored file keeps the archived modification time, not the time of the restore.
    EXPECT_EQ(QFileInfo(Folders.DataDir + "tarvpers.s3db").lastModified(), QFileInfo(plainDb).lastModified());
    EXPECT_EQ(ReadAll(Folders.ProgDir + "Umlauf.ini"), ReadAll(plainIni));
    EXPECT_TRUE(QDir(Folders.TempDir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(Folders.DataDir)));
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

// An archive written with lower-case Windows-style paths still puts its settings into ProgDir as
// "Umlauf.ini" and its logbook into DataDir.
TEST_F(PersonalBackupTest, SettingsFileOfOlderArchivesGoesToItsPlace)
{
    // An archive of the old program: lower-case Windows paths.
    TBackupFile writer;
    WriteAll(Root.File("old/c/tarv/umlauf.ini"), "[User]\nName=alt\n");
    WriteLogbook(Root.File("old/c/tarv/data/tarvpers.s3db"), "old database");
    // The writer is given a wildcard for the database files and the lower-case settings path,
    // which it stores in the archive.
    ASSERT_TRUE(writer.Backup({Root.File("old/c/tarv/data/tarvpers*.*"), Root.File("old/c/tarv/umlauf.ini")},
                              Root.File("old.se")));
    WriteLiveFiles("B");
    ASSERT_TRUE(RestorePersonalData(Root.File("old.se"), Folders, Db));
    EXPECT_EQ(ReadAll(Folders.ProgDir + "Umlauf.ini"), "[User]\nName=alt\n");
    // No lower-case copy of the settings file remains, in ProgDir or in DataDir.
    EXPECT_FALSE(QFileInfo::exists(Folders.ProgDir + "umlauf.ini"));
    EXPECT_FALSE(QFileInfo::exists(Folders.DataDir + "umlauf.ini"));
    EXPECT_EQ(LogbookMarker(Folders.DataDir + "tarvpers.s3db"), "old database");
}

// An archive brings only what a backup writes: the personal database files and
// the settings file (names of any case). Anything else is skipped and named; a
// database that is empty, no database or without the logbook, settings without
// sections, or no database at all replace nothing.
TEST_F(PersonalBackupTest, ArchiveRestoresOnlyTheBackupsFilesAndOnlyWhenTheyAreSound)
{
    // Sections and a key, so this counts as sound settings in the cases.
    const QByteArray goodIni = "[User]\nName=Sicherung\n";
    WriteLogbook(Root.File("parts/good.s3db"), "archived");
    const QByteArray goodDb = ReadAll(Root.File("parts/good.s3db"));
    QByteArray tableless;
    {
        const QString path = Root.File("parts/tableless.s3db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tableless");
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            // Setting user_version makes SQLite write the file header, giving a valid database
            // with no tables at all.
            ASSERT_TRUE(q.exec("PRAGMA user_version = 7"));  // writes the header, no table
            db.close();
        }
        QSqlDatabase::removeDatabase("tableless");
        tableless = ReadAll(path);
        ASSERT_TRUE(tableless.startsWith("SQLite format 3"));
    }
    // A sound SQLite file of the current version whose table flugdat is not
    // the logbook's; a logbook of an older version without the tables its
    // upgrade steps lay out; a logbook whose day column is of another type.
    const QByteArray foreign =
        ChangedLogbook(Root.File("parts/foreign.s3db"), {},
                       {"CREATE TABLE flugdat(x text)", "INSERT INTO flugdat VALUES ('x')", "PRAGMA user_version = 5"});
    // Two tables dropped and user_version set to 3; the case expects Restored, so an earlier
    // version lacking later tables is accepted.
    const QByteArray older =
        ChangedLogbook(Root.File("parts/older.s3db"), "archived",
                       {"DROP TABLE kontoeuro", "DROP TABLE geburtstag", "PRAGMA user_version = 3"});
    // flugdat rebuilt with Tag as BLOB, which the restore rejects with "Spalte flugdat.Tag vom
    // Typ".
    const QByteArray retyped =
        ChangedLogbook(Root.File("parts/retyped.s3db"), "archived",
                       {"DROP TABLE flugdat", "CREATE TABLE flugdat ('Tag' BLOB, 'Leg' FLOAT, 'Typ' SMALLINT)"});
    // Entry names as the old program stored them, with backslashes and a drive letter; the restore
    // goes by the final name.
    const QByteArray db = "c:\\tarv\\data\\tarvpers.s3db";
    const QByteArray ini = "c:\\tarv\\umlauf.ini";

    // Unchanged means the restore returns false and leaves DataDir and the settings untouched;
    // Restored means it returns true.
    enum Outcome { Unchanged, Restored };
    struct Case {
        const char* what;
        QList<QPair<QByteArray, QByteArray>> entries;
        Outcome outcome;
        QStringList skipped;
        // The report must contain this text, which is empty for Restored cases.
        const char* problem;  // part of the reason for Unchanged
    };
    // Skipped names appear in archive order and by their last part only: "../../Umlauf.ini.bak" is
    // reported as "Umlauf.ini.bak", and the newline in "notiz\nmit Umbruch.txt" is shown as "?".
    const QList<Case> cases = {
        {"empty database entry", {{db, ""}, {ini, goodIni}}, Unchanged, {}, "leer oder beschädigt"},
        {"tableless database", {{db, tableless}, {ini, goodIni}}, Unchanged, {}, "keine Flugbuch-Tabellen"},
        {"text file as database", {{db, "Das ist kein Flugbuch.\n"}, {ini, goodIni}}, Unchanged, {}, "keine Datenbank"},
        {"foreign table of the logbook's name",
         {{db, foreign}, {ini, goodIni}},
         Unchanged,
         {},
         "Tabelle flugdat ohne Spalte Tag"},
        {"logbook column of another type",
         {{db, retyped}, {ini, goodIni}},
         Unchanged,
         {},
         "Spalte flugdat.Tag vom Typ"},
        {"logbook of an older version", {{db, older}, {ini, goodIni}}, Restored, {}, ""},
        // Settings the start reads (as far as they can be read) restore too.
        {"empty settings", {{db, goodDb}, {ini, ""}}, Restored, {}, ""},
        {"settings without sections", {{db, goodDb}, {ini, "Name=x\n"}}, Restored, {}, ""},
        {"settings with a damaged line",
         {{db, goodDb}, {ini, QByteArray("[User]\nName=Sicherung\nNotiz=x\0y\n", 32)}},
         Restored,
         {},
         ""},
        {"database under another name",
         {{"c:\\tarv\\data\\logbuch.s3db", goodDb}, {ini, goodIni}},
         Unchanged,
         {"logbuch.s3db"},
         "kein Flugbuch"},
        {"common database",
         {{db, goodDb}, {"c:\\tarv\\data\\tarvcomm.s3db", "fremd"}, {ini, goodIni}},
         Restored,
         {"tarvcomm.s3db"},
         ""},
        {"foreign names",
         {{db, goodDb},
          {"c:\\tarv\\data\\tarvpers2.s3db", "zweite"},
          {"c:\\tarv\\data\\notiz\nmit Umbruch.txt", "fremd"},
          {"../../Umlauf.ini.bak", "fremd"},
          {ini, goodIni}},
         Restored,
         {"tarvpers2.s3db", "notiz?mit Umbruch.txt", "Umlauf.ini.bak"},
         ""},
        {"upper-case names of older archives",
         {{"C:\\TARV\\DATA\\TARVPERS.S3DB", goodDb}, {"C:\\TARV\\UMLAUF.INI", goodIni}},
         Restored,
         {},
         ""},
    };
    // Each case starts from the same live state: a logbook "live", a common database and live
    // settings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole folder is removed, so files placed by an earlier case cannot carry over.
        QDir(Folders.DataDir).removeRecursively();
        WriteLogbook(Folders.DataDir + "tarvpers.s3db", "live");
        WriteAll(Folders.DataDir + "tarvcomm.s3db", "common");
        WriteAll(Folders.ProgDir + "Umlauf.ini", "[User]\nName=live\n");
        const auto dataBefore = Snapshot(Folders.DataDir);
        // Of writes a header whose total is the sum of the content sizes and whose count is the
        // number of entries, so only the named entries can be at fault.
        WriteAll(Root.File("case.se"), ArchiveBuilder::Of(c.entries));
        Dialogs.Messages.clear();
        Db.Events.clear();

        TRestoreReport report;
        const bool ok = RestorePersonalData(Root.File("case.se"), Folders, Db, nullptr, &report);
        // When the outcome is wrong, report.Problem is printed to show why.
        EXPECT_EQ(ok, c.outcome == Restored) << report.Problem.toStdString();
        EXPECT_EQ(report.Skipped, c.skipped);
        EXPECT_EQ(Db.Events, QStringList({"close", "reconnect"}));
        if (c.outcome == Unchanged) {
            // A substring match, e.g. "leer oder beschädigt" for an empty database entry.
            EXPECT_TRUE(report.Problem.contains(c.problem)) << report.Problem.toStdString();
            EXPECT_EQ(Snapshot(Folders.DataDir), dataBefore);
            EXPECT_EQ(ReadAll(Folders.ProgDir + "Umlauf.ini"), "[User]\nName=live\n");
        } else {
            // Only tarvpers.s3db changes; even in the "common database" case, tarvcomm.s3db keeps
            // "common".
            auto expected = dataBefore;
            // In every Restored case the first entry is the database and the last is the settings,
            // whatever their spelling.
            expected["tarvpers.s3db"] = c.entries[0].second;
            EXPECT_EQ(Snapshot(Folders.DataDir), expected);
            EXPECT_EQ(ReadAll(Folders.ProgDir + "Umlauf.ini"), c.entries.last().second);
        }
        // ProgDir keeps one settings file named "Umlauf.ini", and no ".bak" remains.
        EXPECT_EQ(QDir(Folders.ProgDir).entryList({"*.ini", "*.INI", "*.bak"}, QDir::Files), QStringList{"Umlauf.ini"});
        EXPECT_TRUE(QDir(Folders.TempDir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(Folders.DataDir)));
        EXPECT_TRUE(Dialogs.Messages.isEmpty());
    }
}

// ReplaceFileWithBackup moves src onto dst, holding any old dst as x.bak in temp; x.bak never
// remains, and on failure both src and dst are kept.
TEST_F(PersonalBackupTest, ReplaceFileWithBackup)
{
    const QString temp = Folders.TempDir;
    // The name under which the old target is held during the replace.
    const QString bak = temp + "x.bak";
    struct Case {
        const char* what;
        bool targetExists;
        bool targetIsFolder;
        bool staleBak;
        bool ok;
    };
    const QList<Case> cases = {
        {"no target", false, false, false, true},
        {"target replaced", true, false, false, true},
        {"stale x.bak removed first", true, false, true, true},
        {"folder in the way", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString src = Root.File("stage/new.db");
        const QString dst = Folders.DataDir + "t.db";
        // Removes the stage folder and dst, whether dst is a file or a folder, left by the
        // previous case.
        QDir(Root.File("stage")).removeRecursively();
        QFile::remove(dst);
        QDir(dst).removeRecursively();
        WriteAll(src, "new");
        if (c.targetExists)
            WriteAll(dst, "old");
        if (c.targetIsFolder)
            WriteAll(dst + "/x", "in folder");
        if (c.staleBak)
            WriteAll(bak, "stale");
        // A folder at dst makes the replace fail; a missing target or a stale x.bak does not.
        EXPECT_EQ(ReplaceFileWithBackup(src, dst, temp), c.ok);
        // x.bak is gone in every case, including a stale one written before the call and a replace
        // that fails.
        EXPECT_FALSE(QFileInfo::exists(bak));
        if (c.ok) {
            EXPECT_EQ(ReadAll(dst), "new");
            EXPECT_FALSE(QFileInfo::exists(src));
        } else {
            // On failure the new file stays where it was and the folder at dst keeps its content.
            EXPECT_EQ(ReadAll(src), "new");
            EXPECT_EQ(ReadAll(dst + "/x"), "in folder");
        }
    }
}

// An empty stage folder counts as success for both steps, and the live settings stay as they were.
TEST_F(PersonalBackupTest, RestoreIniWithoutSettingsFileChangesNothing)
{
    WriteAll(Folders.ProgDir + "Umlauf.ini", "live");
    QDir().mkpath(Root.File("stage"));
    EXPECT_TRUE(RestoreIniFromTemp(Root.File("stage"), Folders.ProgDir, Folders.TempDir));
    EXPECT_EQ(ReadAll(Folders.ProgDir + "Umlauf.ini"), "live");
    EXPECT_TRUE(RestoreDataFromTemp(Root.File("stage"), Folders.DataDir, Folders.TempDir));
}

// The same round trip through TDataPriv and its backup wrapper, with folders from
// ProgramBackupFolders.
TEST(PersonalBackupDatabase, RestoreBringsBackTheStoredValuesThroughTheRealConnection)
{
    TempRoot root;
    ScriptedDialogs dialogs;
    // The test then uses the globals DataDir, ProgDir and BackupDir.
    ASSERT_TRUE(InitDirectories());
    TDataPriv db(DataDir);
    ASSERT_TRUE(db.Connected());
    db.SetUserValue("Probe", 1, "vor der Sicherung");
    WriteAll(ProgDir + GetIniFileName(), "[Speichern]\nPfad=\n");
    // Wraps db as the connection that the backup and the restore close and reopen.
    TDataPrivBackupDatabase connection(db);

    ASSERT_TRUE(BackupPersonalData(BackupDir, EncodeDate(2020, 3, 5), ProgramBackupFolders(), connection));
    // After the backup the real connection is open again.
    EXPECT_TRUE(db.Connected());
    db.SetUserValue("Probe", 2, "danach");
    WriteAll(ProgDir + GetIniFileName(), "changed");

    // BackupDir is joined to the bare archive name, so it is taken to end with a separator.
    ASSERT_TRUE(RestorePersonalData(BackupDir + "backuptarv200305.se", ProgramBackupFolders(), connection));
    EXPECT_TRUE(db.Connected());
    int value = 0;
    QString info;
    db.GetUserValue("Probe", value, info);
    // The value and info come from before the backup, not from the later change to 2.
    EXPECT_EQ(value, 1);
    EXPECT_EQ(info, "vor der Sicherung");
    EXPECT_EQ(ReadAll(ProgDir + GetIniFileName()), "[Speichern]\nPfad=\n");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(PersonalBackupDatabase, ArchiveWhoseDatabaseDoesNotOpenRestoresNothing)
{
    TempRoot root;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    TDataPriv db(DataDir);
    ASSERT_TRUE(db.Connected());
    db.SetUserValue("Probe", 7, "live");
    WriteAll(ProgDir + GetIniFileName(), "live settings");

    // An archive that reads back without a fault, but whose database file is no
    // database.
    WriteAll(root.File("old/tarvpers.s3db"), QByteArray(4096, 'x'));
    WriteAll(root.File("old/Umlauf.ini"), "archived settings");
    TBackupFile writer;
    // The archive itself is sound; the restore has to check the unpacked database before placing
    // it.
    ASSERT_TRUE(writer.Backup({root.File("old/tarvpers*.*"), root.File("old/Umlauf.ini")}, root.File("bad.se")));

    TDataPrivBackupDatabase connection(db);
    TRestoreReport report;
    EXPECT_FALSE(RestorePersonalData(root.File("bad.se"), ProgramBackupFolders(), connection, nullptr, &report));
    // The problem text contains "beschädigt".
    EXPECT_TRUE(report.Problem.contains("beschädigt")) << report.Problem.toStdString();
    // The live logbook and settings are still there and open.
    EXPECT_TRUE(db.Connected());
    int value = 0;
    QString info;
    db.GetUserValue("Probe", value, info);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(info, "live");
    EXPECT_EQ(ReadAll(ProgDir + GetIniFileName()), "live settings");
}

// Every settings file the start reads, also one with damaged lines, in UTF-16,
// empty or missing, is backed up and that backup restores: the logbook comes
// back, the settings file as it was archived, and loading it again reads it as
// the start reads it (the lines that can be read, a damaged file kept beside
// and the user told).
TEST(PersonalBackupDatabase, EverySettingsFileTheStartReadsIsBackedUpAndRestored)
{
    const QByteArray text = "[User]\nName=Muster\nVorname=Eva\n[Pilot]\nHomebase=MUC\n";
    // The bytes FF FE are the UTF-16 little-endian byte-order mark; each Latin-1 character follows
    // as its low byte, then its high byte.
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : QString::fromLatin1(text)) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    struct Case {
        const char* what;
        bool file;
        QByteArray bytes;
        const char* name;     // the staff name read after the restore
        const char* vorname;  // the first name
        bool told;            // the loading tells of a damaged or UTF-16 file
    };
    // Entries with NUL bytes give an explicit length (18 and 54 bytes), because a char literal
    // would end at the first NUL. When the middle line "Vorname=Eva\0\0" is damaged, Vorname reads
    // as empty, while Name stays "Muster".
    const QList<Case> cases = {
        {"sound", true, text, "Muster", "Eva", false},
        {"NUL in the last line", true, text + QByteArray("[Notiz]\nNotiz=x\0y\n", 18), "Muster", "Eva", true},
        {"two NUL at the end of a middle line", true,
         QByteArray("[User]\nName=Muster\nVorname=Eva\0\0\n[Pilot]\nHomebase=MUC\n", 54), "Muster", "", true},
        {"UTF-16", true, utf16, "Muster", "Eva", true},
        {"empty", true, QByteArray(), "", "", false},
        {"without sections", true, "Name=x\n", "", "", false},
        {"missing", false, QByteArray(), "Später", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh TempRoot and dialogs for each case, so settings and messages do not carry over.
        TempRoot root;
        ScriptedDialogs dialogs;
        ASSERT_TRUE(InitDirectories());
        TDataPriv db(DataDir);
        ASSERT_TRUE(db.Connected());
        db.SetUserValue("Probe", 1, "gesichert");
        if (c.file)
            WriteAll(ProgDir + GetIniFileName(), c.bytes);
        // Loads the file once before the backup; any messages this shows are cleared before the
        // restore is checked.
        LoadSettings();  // as the start reads it
        TDataPrivBackupDatabase connection(db);
        ASSERT_TRUE(BackupPersonalData(BackupDir, EncodeDate(2020, 3, 5), ProgramBackupFolders(), connection));

        db.SetUserValue("Probe", 2, "danach");
        // Settings changed after the backup, which the restore must replace whenever the archive
        // holds settings.
        WriteAll(ProgDir + GetIniFileName(), "[User]\nName=Später\n");
        dialogs.Messages.clear();
        TRestoreReport report;
        ASSERT_TRUE(RestorePersonalData(BackupDir + "backuptarv200305.se", ProgramBackupFolders(), connection, nullptr,
                                        &report))
            << report.Problem.toStdString();
        int value = 0;
        QString info;
        db.GetUserValue("Probe", value, info);
        EXPECT_EQ(info, "gesichert");
        // For "missing" the archive holds no settings, so the file written after the backup stays.
        EXPECT_EQ(ReadAll(ProgDir + GetIniFileName()), c.file ? c.bytes : QByteArray("[User]\nName=Später\n"));
        // The restore itself shows no message, even for damaged or UTF-16 settings.
        EXPECT_TRUE(dialogs.Messages.isEmpty());

        LoadSettings();  // as the program does after a restore
        EXPECT_EQ(Settings::User::Name, QString::fromUtf8(c.name));
        EXPECT_EQ(Settings::User::Vorname, QString::fromUtf8(c.vorname));
        // Only damaged or UTF-16 files bring one message, which names a copy called
        // GetIniFileName() + ".defekt-".
        EXPECT_EQ(dialogs.Messages.size(), c.told ? 1 : 0);
        if (c.told && !dialogs.Messages.isEmpty()) {
            EXPECT_TRUE(dialogs.Messages[0].message.contains(GetIniFileName() + ".defekt-"))
                << dialogs.Messages[0].message.toStdString();
        }
    }
}

}  // namespace
