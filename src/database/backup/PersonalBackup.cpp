#include "PersonalBackup.h"

#include "Backup.h"
#include "CommonIniFile.h"
#include "CommonSettings.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "ProgramSchema.h"
#include "RestoreJournal.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <utility>

namespace {

const QString DatabaseName = QStringLiteral("tarvpers.s3db");
// The journal's kind of a transfer's placing.
const QString TransferJournalKind = QStringLiteral("transfer");
// Files of the database that SQLite keeps beside it.
const QStringList DatabaseSideFiles = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// An archived name for a message: control characters shown as "?".
QString Printable(const QString& name)
{
    QString text = name;
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('?');
    return text;
}

// The databases that may come into the Data folder from a staging folder, each
// with the table it must hold; the personal one also with the schema versions
// this program knows.
struct TStagedDatabase {
    QString Name;
    QString Table;
    bool Versioned;
    TProgramDatabase Schema;
};
const QList<TStagedDatabase>& StagedDatabases()
{
    static const QList<TStagedDatabase> databases = {
        {DatabaseName, QStringLiteral("flugdat"), true, TProgramDatabase::Personal},
        {QStringLiteral("tarvcomm.s3db"), QStringLiteral("airports"), false, TProgramDatabase::Common}};
    return databases;
}

// The folder below the staging folder where the journal keeps the files that
// the staged ones replace.
const QString KeptFolderName = QStringLiteral(".old");
// The folder below the staging folder where a staged database is tried as
// the program opens it; a name of the staging's own, never a staged file's.
const QString SchemaScratchName = QStringLiteral(".pruefung");

// Why the file may not take a database's place: empty when it opens, passes
// SQLite's integrity check, holds its table, when versioned is of a schema
// version this program knows, and holds every table and column the program
// reads once it has opened the file (ProgramSchema.h). A file without a
// journal or log beside it is read as it lies: the check then makes no file
// beside it either, while other work lists the folder (a file that lacks some
// of the schema is tried on a copy in a folder of its own).
QString CheckDatabaseFile(const QString& file, const TStagedDatabase& kind, bool aSideFiles)
{
    if (const QString kopf = tarv::db::SqliteHeaderProblem(file, QStringLiteral("keine Datenbank")); !kopf.isEmpty())
        return kopf;
    const QString connection = QStringLiteral("tarvrestorecheck");
    QString problem;
    QString shortfall;
    try {
        QSqlDatabase db =
            aSideFiles ? tarv::db::OpenSqlite(connection, file) : tarv::db::OpenSqliteUnchanged(connection, file);
        // Read through a mapping of the file: no copy of every page into the
        // connection's cache. The file lies in the restore's own folder, where
        // nothing else changes it while it is mapped.
        tarv::db::ExecSQL(db, QStringLiteral("PRAGMA mmap_size = 1073741824"));
        problem = tarv::db::IntegrityCheckProblem(db);
        if (problem.isEmpty() && !tarv::db::TableExists(db, kind.Table))
            problem = kind.Name == DatabaseName ? QStringLiteral("keine Flugbuch-Tabellen")
                                                : QStringLiteral("keine Tabelle ") + kind.Table;
        if (problem.isEmpty() && kind.Versioned) {
            const int version = TDataPriv::UserVersion(db);
            if (version < 0 || version > TDataPriv::SchemaVersion)
                problem = QStringLiteral("Datenbank-Version %1, dieses Programm kennt Version %2")
                              .arg(version)
                              .arg(TDataPriv::SchemaVersion);
        }
        if (problem.isEmpty())
            shortfall = SchemaShortfall(db, kind.Schema);
    } catch (const std::exception& e) {
        problem = QString::fromUtf8(e.what());
    }
    tarv::db::CloseConnection(connection);
    if (problem.isEmpty())
        problem = OpenedSchemaProblem(file, kind.Schema, shortfall,
                                      QDir(QFileInfo(file).absolutePath()).filePath(SchemaScratchName));
    return problem;
}

// Where the staged files come from: a backup archive, or a received transfer
// (only files of the Data folder, the logbook not required).
enum class TStagedKind { Restore, Transfer };

// The first staged database that fails its check: its name and the cause.
struct TStagedProblem {
    QString Name;
    QString Cause;
};
TStagedProblem CheckStagedDatabases(const QString& staging, bool aSideFiles)
{
    for (const TStagedDatabase& kind : StagedDatabases()) {
        const QString file = QDir(staging).filePath(kind.Name);
        if (!QFileInfo::exists(file)) {
            // A journal or log without its database would be played into the
            // live one beside which it is placed.
            for (const QString& side : DatabaseSideFiles)
                if (QFileInfo::exists(file + side))
                    return {kind.Name + side, QStringLiteral("Journal ohne Datenbank")};
            continue;
        }
        const QString problem = CheckDatabaseFile(file, kind, aSideFiles);
        if (!problem.isEmpty())
            return {kind.Name, problem};
    }
    return {};
}

// Why the staged files must not replace the live ones: empty when they may.
QString CheckStagedFiles(const QString& staging, TStagedKind kind, bool aSideFiles)
{
    if (kind == TStagedKind::Transfer) {
        const TStagedProblem p = CheckStagedDatabases(staging, aSideFiles);
        return p.Name.isEmpty() ? QString() : p.Name + QStringLiteral(" – ") + p.Cause;
    }
    const QString db = QDir(staging).filePath(DatabaseName);
    if (!QFileInfo(db).isFile())
        return QStringLiteral("Die Sicherung enthält kein Flugbuch (") + DatabaseName + QStringLiteral(").");
    const TStagedProblem p = CheckStagedDatabases(staging, aSideFiles);
    if (!p.Name.isEmpty())
        return QStringLiteral("Das Flugbuch der Sicherung ist leer oder beschädigt: ") + p.Cause;
    // The archive's settings are taken as the start takes a settings file:
    // an empty one, or one with damaged lines, is read as far as it can be
    // when the settings are loaded again, which keeps a damaged file's bytes
    // beside it and tells the user. Every backup the program makes thus
    // restores; only a file that cannot be read at all is refused.
    const QString ini = QDir(staging).filePath(GetIniFileName());
    if (QFileInfo::exists(ini) && TIniFile(ini).Unreadable())
        return QStringLiteral("Die Einstellungen der Sicherung (") + GetIniFileName() +
               QStringLiteral(") sind unlesbar.");
    return QString();
}

// Has the system put the unpacked files on the disk (the archive only started
// writing them): they must be there before the first of them takes the place of
// a live file. False when one cannot be synced.
bool SyncStagedFiles(const QString& staging)
{
    const QFileInfoList files = QDir(staging).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& fi : files) {
        const int fd = ::open(QFile::encodeName(fi.absoluteFilePath()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        if (!synced)
            return false;
    }
    return true;
}

// Checks the unpacked files (problem: why they must not replace the live ones)
// and puts them on the disk; true when they are there. Once they are, prepare
// runs (the journal's plan of the moves). The disk is waited for and prepare
// runs while the databases are checked, unless the check may change the files:
// SQLite finishes a journal or log that lies beside a database when it opens it.
bool CheckAndSyncStagedFiles(const QString& staging, TStagedKind kind, QString& problem,
                             const std::function<void()>& prepare)
{
    bool sideFiles = false;
    for (const TStagedDatabase& db : StagedDatabases())
        for (const QString& side : DatabaseSideFiles)
            sideFiles = sideFiles || QFileInfo::exists(QDir(staging).filePath(db.Name + side));
    const auto syncAndPrepare = [staging, &prepare] {
        if (!SyncStagedFiles(staging))
            return false;
        prepare();
        return true;
    };
    std::future<bool> synced;
    if (!sideFiles) {
        try {
            synced = std::async(std::launch::async, syncAndPrepare);
        } catch (const std::system_error&) {
            sideFiles = true;  // no thread to spare: one after the other
        }
    }
    problem = CheckStagedFiles(staging, kind, sideFiles);
    return sideFiles ? problem.isEmpty() && syncAndPrepare() : synced.get();
}

// The moves that put the staged files into place: the settings file (a restore's
// only), the other files into the Data folder, and the files beside a replaced
// database that the staging folder does not bring, which are only taken away.
QList<std::pair<QString, QString>> PlannedMoves(const QString& staging, const TBackupFolders& folders, TStagedKind kind)
{
    QList<std::pair<QString, QString>> moves;
    const QString ini = QDir(staging).filePath(GetIniFileName());
    const bool withIni = kind == TStagedKind::Restore;
    if (withIni && QFileInfo(ini).isFile())
        moves.append({QFileInfo(ini).absoluteFilePath(), QDir(folders.ProgDir).filePath(GetIniFileName())});
    for (const QFileInfo& fi : QDir(staging).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (!withIni || fi.fileName() != GetIniFileName())
            moves.append({fi.absoluteFilePath(), QDir(folders.DataDir).filePath(fi.fileName())});
    for (const TStagedDatabase& db : StagedDatabases()) {
        if (!QFileInfo::exists(QDir(staging).filePath(db.Name)))
            continue;
        for (const QString& side : DatabaseSideFiles)
            if (!QFileInfo::exists(QDir(staging).filePath(db.Name + side)))
                moves.append({QString(), QDir(folders.DataDir).filePath(db.Name + side)});
    }
    return moves;
}

}  // namespace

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

QString RestorableName(const QString& archivedFileName)
{
    if (archivedFileName.compare(GetIniFileName(), Qt::CaseInsensitive) == 0)
        return GetIniFileName();
    if (archivedFileName.compare(DatabaseName, Qt::CaseInsensitive) == 0)
        return DatabaseName;
    for (const QString& side : DatabaseSideFiles)
        if (archivedFileName.compare(DatabaseName + side, Qt::CaseInsensitive) == 0)
            return DatabaseName + side;
    return QString();
}

namespace {

// Unpacks the archive into staging, taking only the names a backup writes.
bool UnpackArchive(TBackupFile& archive, const QString& archiveName, const QString& staging, TRestoreReport& report)
{
    const TRestoreFileEvent callerHandler = archive.OnRestoreFile;
    archive.OnRestoreFile = [&](TBackupFile* sender, QString& fileName, qint32 fa, bool& doRestore) {
        if (callerHandler)
            callerHandler(sender, fileName, fa, doRestore);
        if (!doRestore)
            return;
        const QString archived = fileName.section(QLatin1Char('/'), -1);
        const QString name = RestorableName(archived);
        if (name.isEmpty()) {
            doRestore = false;
            report.Skipped.append(Printable(archived));
            return;
        }
        fileName = QDir(staging).filePath(name);
    };
    // The staging folder is fresh and goes when the restore fails: the archive
    // writes into it directly, without a staging folder of its own.
    const bool callerUnstaged = archive.RestoreUnstaged;
    archive.RestoreUnstaged = true;
    // The archive's fault goes into the restore's one message, not into a box of its own.
    const TBackupErrorEvent callerError = archive.OnError;
    archive.OnError = [&report](TBackupFile*, int, const QString& aText) { report.ArchiveFault = aText; };
    struct HandlerBack {
        TBackupFile& A;
        const TRestoreFileEvent& H;
        const TBackupErrorEvent& E;
        bool Unstaged;
        ~HandlerBack()
        {
            A.OnRestoreFile = H;
            A.OnError = E;
            A.RestoreUnstaged = Unstaged;
        }
    } back{archive, callerHandler, callerError, callerUnstaged};
    return archive.Restore(archiveName, staging);
}

// Removes the staging folder. After an accepted restore it holds no more than
// the empty folder of the kept files, which goes without a listing; anything
// else is removed with all it holds.
void RemoveStagingFolder(const QString& staging)
{
    const QByteArray kept = QFile::encodeName(QDir(staging).filePath(KeptFolderName));
    if ((::rmdir(kept.constData()) == 0 || errno == ENOENT) && ::rmdir(QFile::encodeName(staging).constData()) == 0)
        return;
    QDir(staging).removeRecursively();
}

// Puts the staged files into place through the journal; false (everything
// back) when a move fails or the restored database does not open. Without db
// (a transfer: the databases stay closed until its window goes) the checks made
// before are all there is.
bool PlaceStagedFiles(TRestoreJournal& journal, const TBackupFolders& folders, TStagedKind kind, IBackupDatabase* db,
                      bool& open, TRestoreReport& report)
{
    try {
        QString failedSource;
        QString failedTarget;
        // The old files are given up only once the restored database opens; it
        // is opened while the folders of the new files are synced.
        const bool placed = db ? journal.MakePlannedMoves(&failedSource, &failedTarget, [&] { open = db->Reconnect(); })
                               : journal.MakePlannedMoves(&failedSource, &failedTarget);
        if (placed && !db)
            open = true;
        if (!placed) {
            if (failedTarget.isEmpty())
                report.Problem = QStringLiteral("Das Journal der Wiederherstellung kann nicht geschrieben werden: ") +
                                 RestoreJournalFile(folders.DataDir);
            else if (failedSource.isEmpty() || kind == TStagedKind::Transfer)
                // A file of the old database that the archive does not bring
                // would be read as part of the new one.
                report.Problem =
                    QStringLiteral("Die Datei ") + failedTarget + QStringLiteral(" kann nicht ersetzt werden.");
            else if (QFileInfo(failedTarget).fileName() != GetIniFileName())
                ShowInfo(QStringLiteral("Datei ") + QFileInfo(failedTarget).fileName() +
                             QStringLiteral(" konnte nicht wiederhergestellt werden."),
                         QStringLiteral("Fehler"));
        }
        if (placed) {
            if (open && journal.Commit())
                return true;
            if (!open)
                report.Problem = QStringLiteral("Die wiederhergestellte Datenbank lässt sich nicht öffnen.");
            else
                report.Problem = QStringLiteral("Das Journal der Wiederherstellung kann nicht geschrieben werden: ") +
                                 RestoreJournalFile(folders.DataDir);
            if (db)
                db->CloseConnection();
            open = false;
        }
    } catch (const TRestoreStop&) {
        throw;  // test seam: stopped as if killed
    } catch (...) {
        if (open && db)
            db->CloseConnection();
        open = false;
        journal.Rollback();
        throw;
    }
    if (!journal.Rollback())
        report.Problem = QStringLiteral(
            "Die alten Dateien konnten nicht alle zurückgelegt werden; beim nächsten "
            "Start wird es erneut versucht.");
    return false;
}

// The one road of staged files into the live folders, for a restore and for a
// transfer: check them, put them on the disk, record the moves in the journal,
// make them, and accept them (or put everything back). False with the cause in
// report.Problem (empty when the user was told already).
bool PlaceStaged(const QString& staging, const TBackupFolders& folders, TStagedKind kind, IBackupDatabase* db,
                 bool& open, TRestoreReport& report)
{
    const QString journalFile = RestoreJournalFile(folders.DataDir);
    TRestoreJournal journal(journalFile, staging, kind == TStagedKind::Transfer ? TransferJournalKind : QString());
    bool planned = false;
    bool onDisk = false;
    try {
        onDisk = CheckAndSyncStagedFiles(staging, kind, report.Problem,
                                         [&] { planned = journal.Plan(PlannedMoves(staging, folders, kind)); });
    } catch (...) {
        if (planned)
            journal.Rollback();
        throw;
    }
    if (report.Problem.isEmpty() && !onDisk)
        report.Problem = (kind == TStagedKind::Restore
                              ? QStringLiteral("Die Dateien der Sicherung können nicht gespeichert werden: ")
                              : QStringLiteral("Die empfangenen Dateien können nicht gespeichert werden: ")) +
                         staging;
    if (report.Problem.isEmpty() && !planned)
        report.Problem =
            QStringLiteral("Das Journal der Wiederherstellung kann nicht geschrieben werden: ") + journalFile;
    if (report.Problem.isEmpty())
        return PlaceStagedFiles(journal, folders, kind, db, open, report);
    if (planned)
        journal.Rollback();  // nothing has moved: the plan goes with the refused files
    return false;
}

// A fresh folder of its own below the temp folder: whatever else lies in the
// temp folder never reaches the live folders. It stays until the placing is
// over (a killed one needs it at the next start, which removes it). Empty when
// it cannot be made.
QString NewStagingFolder(const TBackupFolders& folders)
{
    QDir().mkpath(folders.TempDir);
    QTemporaryDir staging(QDir(folders.TempDir).filePath(QStringLiteral("restore-XXXXXX")));
    staging.setAutoRemove(false);
    return staging.isValid() ? staging.path() : QString();
}

// A staging folder for a placing (aFuer: "die Wiederherstellung", "den Import");
// empty, with the problem told, while an earlier restore's journal waits to be
// finished or when the folder cannot be made.
QString BeginStaging(const TBackupFolders& folders, const QString& aFuer, QString& problem)
{
    QString leftover;
    if (RestoreLeftover(folders.DataDir, QString(), &leftover)) {
        // Its journal must not be lost.
        problem = QStringLiteral("Eine frühere Wiederherstellung ist nicht abgeschlossen: ") + leftover;
        return QString();
    }
    const QString staging = NewStagingFolder(folders);
    if (staging.isEmpty())
        problem = QStringLiteral("Der Ordner für %1 kann nicht angelegt werden: ").arg(aFuer) + folders.TempDir;
    return staging;
}

// Removes the staging folder unless the journal still needs it.
void EndStaging(const QString& staging, const TBackupFolders& folders)
{
    if (!staging.isEmpty() && !QFileInfo::exists(RestoreJournalFile(folders.DataDir)))
        RemoveStagingFolder(staging);
}

// The same once the placing is over, a step of its own.
void FinishStaging(const QString& staging, const TBackupFolders& folders)
{
    if (!staging.isEmpty() && !QFileInfo::exists(RestoreJournalFile(folders.DataDir))) {
        RemoveStagingFolder(staging);
        RestoreStepDone(QStringLiteral("Zwischenordner gelöscht"));
    }
}

}  // namespace

bool RestorePersonalData(const QString& archiveName, const TBackupFolders& folders, IBackupDatabase& db,
                         TBackupFile* archive, TRestoreReport* report)
{
    std::unique_ptr<TBackupFile> own;
    if (!archive) {
        own = std::make_unique<TBackupFile>();
        archive = own.get();
    }
    TRestoreReport localReport;
    TRestoreReport& rep = report ? *report : localReport;
    rep = TRestoreReport();
    bool done = false;
    bool open = false;
    QString stagingPath;
    db.CloseConnection();
    try {
        stagingPath = BeginStaging(folders, QStringLiteral("die Wiederherstellung"), rep.Problem);
        if (!stagingPath.isEmpty()) {
            if (UnpackArchive(*archive, archiveName, stagingPath, rep)) {
                done = PlaceStaged(stagingPath, folders, TStagedKind::Restore, &db, open, rep);
            } else if (rep.Problem.isEmpty()) {
                // A cut-off or damaged archive (the archive has told its fault):
                // nothing was placed, the logbook is as it was.
                rep.Problem = QStringLiteral("Die Sicherung \"") + QFileInfo(archiveName).fileName() +
                              QStringLiteral("\" kann nicht gelesen werden") +
                              (rep.ArchiveFault.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(rep.ArchiveFault)) +
                              QStringLiteral("; das Flugbuch bleibt, wie es war.");
            }
        }
    } catch (const TRestoreStop&) {
        throw;  // test seam: stopped as if killed
    } catch (...) {
        EndStaging(stagingPath, folders);
        if (!open)
            db.Reconnect();
        throw;
    }
    FinishStaging(stagingPath, folders);
    if (!open)
        db.Reconnect();
    return done;
}

QString ReceivedDataStaging(const TBackupFolders& folders, QString& problem)
{
    return BeginStaging(folders, QStringLiteral("den Import"), problem);
}

bool IsStagingOwnName(const QString& name)
{
    return name.compare(KeptFolderName, Qt::CaseInsensitive) == 0 ||
           name.compare(SchemaScratchName, Qt::CaseInsensitive) == 0;
}

void DropReceivedDataStaging(const QString& staging, const TBackupFolders& folders)
{
    EndStaging(staging, folders);
}

bool PlaceReceivedData(const QString& staging, const TBackupFolders& folders, QString& problem)
{
    TRestoreReport rep;
    bool open = false;
    bool done = false;
    try {
        done = PlaceStaged(staging, folders, TStagedKind::Transfer, nullptr, open, rep);
    } catch (const TRestoreStop&) {
        throw;  // test seam: stopped as if killed
    } catch (...) {
        EndStaging(staging, folders);
        throw;
    }
    FinishStaging(staging, folders);
    problem = rep.Problem;
    return done;
}

TRestoreRecovery RecoverInterruptedRestore(const TBackupFolders& folders)
{
    const QString journal = RestoreJournalFile(folders.DataDir);
    QString problem;
    QString kind;
    const TRestoreJournal::TOutcome outcome =
        TRestoreJournal::Recover(journal, {folders.ProgDir, folders.DataDir}, folders.TempDir, &problem, &kind);
    const bool transfer = kind == TransferJournalKind;
    const QString interrupted =
        transfer ? QStringLiteral(
                       "Die Übernahme der Daten, die von einem anderen Rechner empfangen wurden, wurde "
                       "unterbrochen.\n")
                 : QStringLiteral("Eine Wiederherstellung des Flugbuchs wurde unterbrochen.\n");
    const QString caption = transfer ? QStringLiteral("Empfänger") : QStringLiteral("Wiederherstellen");
    switch (outcome) {
        case TRestoreJournal::RolledBack:
            ShowInfo(
                interrupted + (transfer ? QStringLiteral("Sie wurde rückgängig gemacht: das Flugbuch und die "
                                                         "Dateien im Ordner Data sind im Stand vor der "
                                                         "Übertragung.")
                                        : QStringLiteral("Sie wurde rückgängig gemacht: Flugbuch und "
                                                         "Einstellungen sind im Stand vor der Wiederherstellung.")),
                caption);
            break;
        case TRestoreJournal::Completed:
            ShowInfo(interrupted + (transfer ? QStringLiteral("Sie wurde abgeschlossen: die Dateien im Ordner Data "
                                                              "sind im Stand der Übertragung.")
                                             : QStringLiteral("Sie wurde abgeschlossen: Flugbuch und Einstellungen "
                                                              "sind im Stand der Sicherung.")),
                     caption);
            break;
        case TRestoreJournal::Failed:
            ShowInfo(interrupted + QStringLiteral("Sie konnte nicht beendet werden: ") + problem +
                         QStringLiteral("\nJournal: ") + journal +
                         QStringLiteral("\n\nTarvolin wird beendet, damit kein halb wiederhergestelltes Flugbuch "
                                        "geöffnet wird. Das Journal und alle Dateien bleiben, wie sie sind; beim "
                                        "nächsten Start wird es erneut versucht."),
                     QStringLiteral("Fehler"));
            return TRestoreRecovery::Failed;
        case TRestoreJournal::NothingToDo:
            break;
    }

    // Staging folders of finished and recovered restores go. One that still
    // keeps the only copy of the logbook stays (and keeps a new empty logbook
    // from being created).
    if (!folders.TempDir.isEmpty()) {
        const bool haveDatabase = QFileInfo::exists(QDir(folders.DataDir).filePath(DatabaseName));
        const QFileInfoList stagings =
            QDir(folders.TempDir)
                .entryInfoList({QStringLiteral("restore-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo& fi : stagings) {
            if (!haveDatabase) {
                const QString keptDb = QDir(fi.absoluteFilePath()).filePath(KeptFolderName);
                bool keeps = false;
                for (const QFileInfo& k : QDir(keptDb).entryInfoList(QDir::Files | QDir::Hidden))
                    keeps = keeps || k.fileName().endsWith(DatabaseName, Qt::CaseInsensitive);
                if (keeps)
                    continue;
            }
            if (!fi.isSymLink())
                QDir(fi.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(fi.absoluteFilePath());
        }
    }
    switch (outcome) {
        case TRestoreJournal::RolledBack:
            return TRestoreRecovery::RolledBack;
        case TRestoreJournal::Completed:
            return TRestoreRecovery::Completed;
        default:
            return TRestoreRecovery::NothingToDo;
    }
}
