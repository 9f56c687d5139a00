#include "PersonalBackup.h"

#include "Backup.h"
#include "CommonSettings.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "RestoreFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

void TDataPrivBackupDatabase::CloseConnection()
{
    FDb.SetConnected(false);
}

bool TDataPrivBackupDatabase::Reconnect()
{
    return FDb.connectdatabase();
}

TBackupFolders ProgramBackupFolders()
{
    return {ProgDir, DataDir, TempDir};
}

QString GetBackupName(TDateTime day)
{
    return QStringLiteral("/backuptarv") + FormatDateTime(QStringLiteral("yymmdd"), day) + QStringLiteral(".se");
}

bool BackupPersonalData(const QString& backupFolder, TDateTime day, const TBackupFolders& folders, IBackupDatabase& db,
                        TBackupFile* archive)
{
    if (!QDir().mkpath(backupFolder))
        throw EInOutError(QStringLiteral("Verzeichnis kann nicht erstellt werden: ") + backupFolder);
    std::unique_ptr<TBackupFile> own;
    if (!archive) {
        own = std::make_unique<TBackupFile>();
        archive = own.get();
    }
    const QStringList masks{QDir(folders.DataDir).filePath(QStringLiteral("tarvpers*.*")),
                            QDir(folders.ProgDir).filePath(GetIniFileName())};
    const QString target = QDir::cleanPath(backupFolder + GetBackupName(day));

    db.CloseConnection();
    bool ok;
    try {
        ok = archive->Backup(masks, target);
    } catch (...) {
        db.Reconnect();
        throw;
    }
    db.Reconnect();
    return ok;
}

bool RestorePersonalData(const QString& archiveName, const TBackupFolders& folders, IBackupDatabase& db,
                         TBackupFile* archive)
{
    std::unique_ptr<TBackupFile> own;
    if (!archive) {
        own = std::make_unique<TBackupFile>();
        archive = own.get();
    }
    bool done = false;
    bool open = false;
    db.CloseConnection();
    try {
        QDir().mkpath(folders.TempDir);
        // A fresh folder of its own: whatever else lies in the temp folder never
        // reaches the Data folder.
        QTemporaryDir staging(QDir(folders.TempDir).filePath(QStringLiteral("restore-XXXXXX")));
        if (staging.isValid() && archive->Restore(archiveName, staging.path())) {
            TFileReplaceJournal journal(QDir(staging.path()).filePath(QStringLiteral(".old")));
            if (RestoreIniFromTemp(staging.path(), folders.ProgDir, folders.TempDir, &journal) &&
                RestoreDataFromTemp(staging.path(), folders.DataDir, folders.TempDir, &journal)) {
                // The old files are given up only once the restored database opens.
                open = db.Reconnect();
                if (open) {
                    journal.Commit();
                    done = true;
                } else {
                    db.CloseConnection();
                    journal.Rollback();
                }
            } else {
                journal.Rollback();
            }
        }
    } catch (...) {
        if (!open)
            db.Reconnect();
        throw;
    }
    if (!open)
        db.Reconnect();
    return done;
}
