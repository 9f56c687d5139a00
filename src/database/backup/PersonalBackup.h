#pragma once
// Backup and restore of the personal data: the personal database files and the
// settings file, written into "backuptarv" + yymmdd + ".se" in the backup folder
// and put back from such an archive.

#include "DateTime.h"

#include <QString>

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

// Restores the personal data from archiveName: unpacks it into a fresh staging
// folder below the temp folder, then puts the settings file into the program
// folder and the other files into the Data folder. Any failure restores nothing
// (files already placed are put back), also a restored database that does not
// open. The database is closed first and reopened in every case, also when an
// exception passes. True on success; the caller then reloads the settings.
bool RestorePersonalData(const QString& archiveName, const TBackupFolders& folders, IBackupDatabase& db,
                         TBackupFile* archive = nullptr);
