/*
 * Moves restored files from a staging folder onto the live files. Each replacement goes through a
 * TRestoreJournal when one is given, and otherwise through ReplaceFileWithBackup, which parks the
 * old target as "x.bak" in tempDir and puts it back when the move fails. RestoreIni places the
 * settings file, whose name is matched case-insensitively. RestoreDataFromTemp moves the staged
 * data files one by one and stops at the first failure.
 */
#include "RestoreFiles.h"

#include "CommonSettings.h"
#include "CommonUtils.h"
#include "DiskSync.h"
#include "RestoreJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

bool ReplaceRestored(const QString& source, const QString& target, const QString& tempDir, TRestoreJournal* journal)
{
    if (journal)
        return journal->Replace(source, target);
    return ReplaceFileWithBackup(source, target, tempDir);
}

}  // namespace

bool ReplaceFileWithBackup(const QString& source, const QString& target, const QString& tempDir)
{
    // The fixed name means one tempDir serves one replacement at a time; a stale "x.bak" that
    // cannot be removed stops everything before any file is touched.
    const QString bak = QDir(tempDir).filePath(QStringLiteral("x.bak"));
    if (QFileInfo::exists(bak) && !QFile::remove(bak))
        return false;
    if (!QFileInfo(source).isFile())
        return false;

    const QFileInfo dst(target);
    bool movedAside = false;
    // A dangling symlink does not exist by exists() but is still moved aside; a real folder at
    // target is refused.
    if (dst.exists() || dst.isSymLink()) {
        if (dst.isDir() && !dst.isSymLink())
            return false;
        if (!RenameReplacing(target, bak))
            return false;
        movedAside = true;
    }
    const bool ok = RenameReplacing(source, target);
    bool oldBack = true;
    // Whatever reached target is removed first, then the old file is put back; if that fails too,
    // "x.bak" stays as its only copy.
    if (!ok && movedAside) {
        QFile::remove(target);
        oldBack = RenameReplacing(bak, target);
    }
    // The old file is deleted only when it is no longer needed: never while it
    // is the only copy of the target.
    if (oldBack && QFileInfo::exists(bak))
        QFile::remove(bak);
    return ok;
}

bool RestoreIni(const QString& sourceFolder, const QString& targetFolder, const QString& tempDir,
                TRestoreJournal* journal)
{
    const QString iniName = GetIniFileName();
    const QFileInfoList files = QDir(sourceFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    QString source;
    // With "umlauf.ini" and a file of the exact name both present, the exact one wins in either
    // order; among only differently cased names, the first in name order is taken.
    for (const QFileInfo& fi : files)
        if (fi.fileName().compare(iniName, Qt::CaseInsensitive) == 0) {
            // The exact name wins over a differently cased one.
            if (source.isEmpty() || fi.fileName() == iniName)
                source = fi.absoluteFilePath();
        }
    if (source.isEmpty())
        return true;
    return ReplaceRestored(source, QDir(targetFolder).filePath(iniName), tempDir, journal);
}

bool RestoreIniFromTemp(const QString& stagingDir, const QString& progDir, const QString& tempDir,
                        TRestoreJournal* journal)
{
    return RestoreIni(stagingDir, progDir, tempDir, journal);
}

bool RestoreDataFromTemp(const QString& stagingDir, const QString& dataDir, const QString& tempDir,
                         TRestoreJournal* journal)
{
    // Files moved before a failure stay moved; with a journal, its Rollback can put them back.
    const QFileInfoList files = QDir(stagingDir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& fi : files) {
        if (!ReplaceRestored(fi.absoluteFilePath(), QDir(dataDir).filePath(fi.fileName()), tempDir, journal)) {
            ShowInfo(
                QStringLiteral("Datei ") + fi.fileName() + QStringLiteral(" konnte nicht wiederhergestellt werden."),
                QStringLiteral("Fehler"));
            return false;
        }
    }
    return true;
}
