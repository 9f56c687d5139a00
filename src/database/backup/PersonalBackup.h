#pragma once
// Backup and restore of the personal data: the personal database files and the
// settings file, written into "backuptarv" + yymmdd + ".se" in the backup folder
// and put back from such an archive.

#include "DateTime.h"

#include <QString>
#include <QStringList>

class TBackupFile;
class TDataPriv;

// The personal database around a backup or restore: closed before its files are
// read or replaced, reopened afterwards.
class IBackupDatabase {
public:
    virtual ~IBackupDatabase() = default;
    virtual void CloseConnection() = 0;
    // Opens the database again (with its schema check); true on success.
    virtual bool Reconnect() = 0;
};

// The personal-database module's connection: closed directly, reopened through
// connectdatabase (with its schema check).
class TDataPrivBackupDatabase : public IBackupDatabase {
public:
    explicit TDataPrivBackupDatabase(TDataPriv& db) : FDb(db) {}
    void CloseConnection() override;
    bool Reconnect() override;

private:
    TDataPriv& FDb;
};

// The folders involved, each absolute (with or without the final "/").
struct TBackupFolders {
    QString ProgDir;  // holds the settings file
    QString DataDir;  // holds the personal database files
    QString TempDir;  // scratch space; restores stage below it
};

// The program's folders (ProgDir, DataDir, TempDir).
TBackupFolders ProgramBackupFolders();

// "/backuptarv" followed by the two-digit year, month and day and ".se".
QString GetBackupName(TDateTime day);

// Writes the archive of the personal data for day into backupFolder (created
// when missing; EInOutError when it cannot be). The database is closed while
// its files are read and reopened in every case. True when the archive was
// completed; a failed run keeps an existing archive of that day unchanged.
// archive: the component to use (its settings and events); nullptr for a
// default one.
bool BackupPersonalData(const QString& backupFolder, TDateTime day, const TBackupFolders& folders, IBackupDatabase& db,
                        TBackupFile* archive = nullptr);

// What a restore did beside its result, for the user's message.
struct TRestoreReport {
    QStringList Skipped;   // archived names that a backup never writes: not restored
    QString Problem;       // why nothing was replaced (empty when the cause was shown already)
    QString ArchiveFault;  // what the archive reported while it was read (part of Problem)
};

// The names a backup writes, matched without regard to case as older archives
// stored them: the personal database files and the settings file. The name to
// restore the entry under; empty for any other name.
QString RestorableName(const QString& archivedFileName);

// Restores the personal data from archiveName: unpacks it into a fresh staging
// folder below the temp folder, takes only the names a backup writes, checks
// that the database opens as the program will open it (every table and column
// it reads) and that the settings file can be read (an empty or damaged one is
// taken as the start takes it when the settings are loaded again), then puts
// the settings file into the program folder and the database files into the
// Data folder (stale files of the old database are taken away). Every move is
// recorded in the restore journal first (RestoreJournal.h), so that a restore
// that is killed is finished at the next start. Any failure restores nothing
// (files already placed are put back), also a restored database that does not
// open. The database is closed first and reopened in every case, also when an
// exception passes. True on success; the caller then reloads the settings.
// report: skipped names and the reason of a refusal.
bool RestorePersonalData(const QString& archiveName, const TBackupFolders& folders, IBackupDatabase& db,
                         TBackupFile* archive = nullptr, TRestoreReport* report = nullptr);

// The data files a transfer received take the restore's road into the Data
// folder. ReceivedDataStaging gives a fresh staging folder below the temp
// folder (empty, with the cause in problem, when it cannot be made or an earlier
// restore is not finished); the caller unpacks the received files into it and
// hands it to PlaceReceivedData, or to DropReceivedDataStaging when the
// unpacking failed.
QString ReceivedDataStaging(const TBackupFolders& folders, QString& problem);
// True for a name that the staging folder uses for itself (the files kept by
// the journal, the check's scratch folder), compared without regard to case:
// no staged file may have it.
bool IsStagingOwnName(const QString& name);
void DropReceivedDataStaging(const QString& staging, const TBackupFolders& folders);
// Checks each database among the staged files as a restore does (opens as
// SQLite, integrity check, its table, a schema version this program knows,
// every table and column the program reads once it has opened the file),
// then moves every staged file onto the file of its name in the Data folder
// through the restore journal, taking away the journal, log and shared-memory
// files beside a replaced database; a placing that is killed is finished or
// undone at the next start (RecoverInterruptedRestore). The databases must be
// closed. False when nothing was changed, with problem: "<name> – <cause>" for
// a refused database, else the cause. The staging folder is removed.
bool PlaceReceivedData(const QString& staging, const TBackupFolders& folders, QString& problem);

// At start-up, before the settings are read or any database opens: a restore
// that was interrupted is completed or undone from its journal, and the user is
// told which state the folders now hold. Staging folders of finished or
// recovered restores are removed. With Failed the user is told that the program
// ends, and nothing is removed: the journal, the staging folder and every file
// stay for the next start's try; the caller ends the program without opening a
// database.
enum class TRestoreRecovery { NothingToDo, RolledBack, Completed, Failed };
TRestoreRecovery RecoverInterruptedRestore(const TBackupFolders& folders);
