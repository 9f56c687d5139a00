#include "RestoreJournal.h"

#include "DiskSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <future>
#include <system_error>

namespace {

TRestoreStepHook& StepHook()
{
    static TRestoreStepHook hook;
    return hook;
}

bool Exists(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// Has the system write the folder's entries (a rename) to the disk.
void SyncFolder(const QString& folder)
{
    SyncFolderToDisk(folder);
}

void SyncFolderOf(const QString& path)
{
    SyncFolder(QFileInfo(path).absolutePath());
}

// Which folders of a move are synced.
enum class TSync { Both, DestinationOnly };

// A rename within one file system, synced on both sides. DestinationOnly leaves
// the source's folder to the next move, which syncs it anyway: a file taken out
// of a folder that at once receives another file under its name.
bool MoveFile(const QString& from, const QString& to, TSync sync = TSync::Both)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    SyncFolderOf(to);
    if (sync == TSync::Both && QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath())
        SyncFolderOf(from);
    return true;
}

bool RemoveFile(const QString& path)
{
    if (!Exists(path))
        return true;
    if (!QFile::remove(path))
        return false;
    SyncFolderOf(path);
    return true;
}

}  // namespace

QString RestoreJournalFile(const QString& dataDir)
{
    const QString data = QDir::cleanPath(QDir::current().absoluteFilePath(dataDir));
    return QDir(QFileInfo(data).absolutePath()).filePath(QStringLiteral("tarvrestore.journal"));
}

bool RestoreLeftover(const QString& dataDir, const QString& tempDir, QString* where)
{
    const QString journal = RestoreJournalFile(dataDir);
    if (Exists(journal)) {
        if (where)
            *where = journal;
        return true;
    }
    if (tempDir.isEmpty())
        return false;
    const QFileInfoList stagings =
        QDir(tempDir).entryInfoList({QStringLiteral("restore-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& staging : stagings) {
        const QFileInfoList kept = QDir(QDir(staging.absoluteFilePath()).filePath(QStringLiteral(".old")))
                                       .entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo& fi : kept)
            if (fi.fileName().endsWith(QStringLiteral("tarvpers.s3db"), Qt::CaseInsensitive)) {
                if (where)
                    *where = fi.absoluteFilePath();
                return true;
            }
    }
    return false;
}

void SetRestoreStepHook(TRestoreStepHook hook)
{
    StepHook() = std::move(hook);
}

void RestoreStepDone(const QString& step)
{
    if (StepHook())
        StepHook()(step);
}

TRestoreJournal::TRestoreJournal(const QString& journalFile, const QString& stagingDir, const QString& kind)
    : FFile(journalFile), FStaging(stagingDir), FKind(kind)
{
}

bool TRestoreJournal::Save()
{
    QJsonArray moves;
    for (const Move& m : FMoves)
        moves.append(QJsonObject{{QStringLiteral("source"), m.Source},
                                 {QStringLiteral("target"), m.Target},
                                 {QStringLiteral("kept"), m.Kept},
                                 {QStringLiteral("hadOld"), m.HadOld}});
    QJsonObject root{{QStringLiteral("staging"), FStaging},
                     {QStringLiteral("committed"), FCommitted},
                     {QStringLiteral("moves"), moves}};
    if (!FKind.isEmpty())
        root.insert(QStringLiteral("kind"), FKind);
    const QString temp = FFile + QStringLiteral(".new");
    {
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
        const QByteArray data = QJsonDocument(root).toJson();
        if (f.write(data) != data.size() || !SyncFileToDisk(f)) {
            f.close();
            QFile::remove(temp);
            return false;
        }
    }
    if (!MoveFile(temp, FFile)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool TRestoreJournal::Remove()
{
    RemoveFile(FFile + QStringLiteral(".new"));
    return RemoveFile(FFile);
}

QString TRestoreJournal::KeepDir() const
{
    const QString keepDir = QDir(FStaging).filePath(QStringLiteral(".old"));
    if (QFileInfo(keepDir).isDir())
        return keepDir;
    if (!QDir().mkpath(keepDir))
        return QString();
    // The new folders must be found after a power cut too.
    SyncFolder(FStaging);
    SyncFolderOf(FStaging);
    return keepDir;
}

bool TRestoreJournal::Plan(const QList<std::pair<QString, QString>>& moves)
{
    const QString keepDir = KeepDir();
    if (keepDir.isEmpty())
        return false;
    FMoves.resize(FStarted);
    for (const auto& [source, target] : moves) {
        Move m;
        m.Source = source;
        m.Target = target;
        m.HadOld = Exists(target);
        // A file of the old database that is not there is planned as well: one
        // the new database writes there before the restore is accepted goes
        // with it when the restore is undone.
        m.Kept = QDir(keepDir).filePath(QStringLiteral("%1-%2").arg(FMoves.size()).arg(QFileInfo(target).fileName()));
        QFile::remove(m.Kept);
        FMoves.append(m);
    }
    if (Save())
        return true;
    FMoves.resize(FStarted);
    return false;
}

qsizetype TRestoreJournal::Record(const QString& source, const QString& target)
{
    const bool hadOld = Exists(target);
    if (FStarted < FMoves.size()) {
        const Move& planned = FMoves[FStarted];
        if (planned.Source == source && planned.Target == target && planned.HadOld == hadOld)
            return FStarted++;
        FMoves.resize(FStarted);  // off the plan: the next write drops its rest
    }
    const QString keepDir = KeepDir();
    if (keepDir.isEmpty())
        return -1;
    Move m;
    m.Source = source;
    m.Target = target;
    m.Kept = QDir(keepDir).filePath(QStringLiteral("%1-%2").arg(FMoves.size()).arg(QFileInfo(target).fileName()));
    m.HadOld = hadOld;
    QFile::remove(m.Kept);
    FMoves.append(m);
    if (!Save()) {
        FMoves.removeLast();
        return -1;
    }
    return FStarted++;
}

bool TRestoreJournal::MakePlannedMoves(QString* failedSource, QString* failedTarget,
                                       const std::function<void()>& meanwhile)
{
    const auto failed = [&](const Move& m) {
        if (failedSource)
            *failedSource = m.Source;
        if (failedTarget)
            *failedTarget = m.Target;
        return false;
    };
    // Each move must be possible before the first one is made. A target that
    // came or went since the plan is written into the journal anew.
    const qsizetype first = FStarted;
    bool changed = false;
    for (qsizetype i = first; i < FMoves.size(); ++i) {
        Move& m = FMoves[i];
        const QFileInfo dst(m.Target);
        if ((!m.Source.isEmpty() && !QFileInfo(m.Source).isFile()) || (dst.isDir() && !dst.isSymLink()))
            return failed(m);
        const bool hadOld = Exists(m.Target);
        changed = changed || hadOld != m.HadOld;
        m.HadOld = hadOld;
    }
    if (changed && !Save())
        return false;
    FStarted = FMoves.size();
    RestoreStepDone(QStringLiteral("Journal vollständig"));

    // The old files go aside. Their folder is synced once, before the first
    // new file comes in: a target is never lost between its two names.
    QString keepDir;
    for (qsizetype i = first; i < FMoves.size(); ++i) {
        const Move& m = FMoves[i];
        if (!m.HadOld)
            continue;
        if (!RenameReplacing(m.Target, m.Kept))
            return failed(m);
        keepDir = QFileInfo(m.Kept).absolutePath();
        RestoreStepDone(QFileInfo(m.Target).fileName() + QStringLiteral(" beiseite"));
    }
    if (!keepDir.isEmpty())
        SyncFolder(keepDir);

    // The new files come in; each target folder is synced once after them. The
    // staging folder they leave needs no sync: a staged file found there again
    // after a power cut is taken away with the folder.
    QStringList targetFolders;
    for (qsizetype i = first; i < FMoves.size(); ++i) {
        const Move& m = FMoves[i];
        if (m.Source.isEmpty())
            continue;
        if (!RenameReplacing(m.Source, m.Target))
            return failed(m);
        const QString folder = QFileInfo(m.Target).absolutePath();
        if (!targetFolders.contains(folder))
            targetFolders.append(folder);
        RestoreStepDone(QFileInfo(m.Target).fileName() + QStringLiteral(" eingesetzt"));
    }
    const auto syncTargets = [targetFolders] {
        for (const QString& folder : targetFolders)
            SyncFolder(folder);
    };
    std::future<void> synced;
    if (meanwhile) {
        try {
            synced = std::async(std::launch::async, syncTargets);
        } catch (const std::system_error&) {
            syncTargets();  // no thread to spare: one after the other
        }
        meanwhile();  // an exception waits for the syncs (the future's end)
    } else {
        syncTargets();
    }
    if (synced.valid())
        synced.get();
    return true;
}

bool TRestoreJournal::Replace(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        return false;
    const QFileInfo dst(target);
    if (dst.isDir() && !dst.isSymLink())
        return false;
    const qsizetype at = Record(source, target);
    if (at < 0)
        return false;
    const Move m = FMoves[at];
    // A move that did not happen leaves the journal, and with it any planned
    // move after it.
    const auto forget = [this, at] {
        FMoves.resize(at);
        FStarted = at;
        Save();
    };
    const QString name = dst.fileName();
    RestoreStepDone(QStringLiteral("Journal: ") + name);
    if (m.HadOld) {
        // The target's folder is synced once, after the new file has come in:
        // a crash in between leaves the old file at the target or kept, both
        // of which the next start undoes from the journal.
        if (!MoveFile(target, m.Kept, TSync::DestinationOnly)) {
            forget();
            return false;
        }
        RestoreStepDone(name + QStringLiteral(" beiseite"));
    }
    if (!MoveFile(source, target)) {
        if (m.HadOld && !MoveFile(m.Kept, target))
            return false;  // the journal still knows where the old file is
        forget();
        return false;
    }
    RestoreStepDone(name + QStringLiteral(" eingesetzt"));
    return true;
}

bool TRestoreJournal::MoveAside(const QString& target)
{
    if (!Exists(target))
        return true;
    const qsizetype at = Record(QString(), target);
    if (at < 0)
        return false;
    const Move m = FMoves[at];
    const QString name = QFileInfo(target).fileName();
    RestoreStepDone(QStringLiteral("Journal: ") + name);
    if (!MoveFile(target, m.Kept)) {
        FMoves.resize(at);
        FStarted = at;
        Save();
        return false;
    }
    RestoreStepDone(name + QStringLiteral(" beiseite"));
    return true;
}

bool TRestoreJournal::Commit()
{
    // The journal's deletion (synced) accepts the new state: from then on the
    // next start finds nothing to undo. Planned moves that never began go with
    // it. Deleting the kept files needs no sync of its own: one that comes back
    // after a power cut lies in the staging folder, which the next start removes.
    if (!Remove())
        return false;
    RestoreStepDone(QStringLiteral("Journal gelöscht"));
    for (const Move& m : FMoves)
        if (Exists(m.Kept))
            QFile::remove(m.Kept);
    FMoves.clear();
    FStarted = 0;
    RestoreStepDone(QStringLiteral("alte Dateien gelöscht"));
    return true;
}

bool TRestoreJournal::Undo(const Move& m)
{
    if (m.HadOld) {
        if (!Exists(m.Kept))
            return Exists(m.Target);  // never moved aside, or already back
        if (!RemoveFile(m.Target))
            return false;
        return MoveFile(m.Kept, m.Target);
    }
    // There was no old file: the new one goes.
    if (!m.Source.isEmpty() && !Exists(m.Source) && Exists(m.Target))
        return RemoveFile(m.Target);
    // Nor was there a file of the old database here: one now is the new
    // database's own (the journal SQLite wrote while opening it), and beside
    // the old database it would be rolled into that.
    if (m.Source.isEmpty() && Exists(m.Target))
        return RemoveFile(m.Target);
    return true;
}

bool TRestoreJournal::Finish(const Move& m)
{
    if (m.Source.isEmpty() && !m.HadOld)
        return true;  // nothing of the old database to take away; what is there is the new one's
    if (m.Source.isEmpty()) {
        if (Exists(m.Target) && !Exists(m.Kept))
            return MoveFile(m.Target, m.Kept);
        return !Exists(m.Target) || RemoveFile(m.Target);
    }
    if (!Exists(m.Source))
        return Exists(m.Target);  // already in place
    if (Exists(m.Target)) {
        if (m.HadOld && !Exists(m.Kept)) {
            if (!MoveFile(m.Target, m.Kept))
                return false;
        } else if (!RemoveFile(m.Target)) {
            return false;
        }
    }
    return MoveFile(m.Source, m.Target);
}

bool TRestoreJournal::Rollback()
{
    bool ok = true;
    for (auto it = FMoves.crbegin(); it != FMoves.crend(); ++it)
        if (!Undo(*it))
            ok = false;
    if (ok) {
        FMoves.clear();
        FStarted = 0;
        Remove();
    }
    return ok;
}

TRestoreJournal::TOutcome TRestoreJournal::Recover(const QString& journalFile, const QStringList& targetFolders,
                                                   const QString& tempDir, QString* problem, QString* kind)
{
    const auto clean = [](const QString& path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); };
    QStringList folders;
    for (const QString& f : targetFolders)
        folders.append(clean(f));
    const QString temp = clean(tempDir) + QLatin1Char('/');
    const auto inTemp = [&](const QString& path) { return path.isEmpty() || clean(path).startsWith(temp); };
    RemoveFile(journalFile + QStringLiteral(".new"));  // a journal never finished: nothing was moved after it
    if (!Exists(journalFile))
        return NothingToDo;
    const auto fail = [&](const QString& text) {
        if (problem)
            *problem = text;
        return Failed;
    };
    QFile f(journalFile);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Das Journal kann nicht gelesen werden: ") + f.errorString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    f.close();
    if (!doc.isObject())
        return fail(QStringLiteral("Das Journal ist beschädigt: ") + error.errorString());
    const QJsonObject root = doc.object();
    TRestoreJournal journal(journalFile, root.value(QStringLiteral("staging")).toString(),
                            root.value(QStringLiteral("kind")).toString());
    if (kind)
        *kind = journal.FKind;
    journal.FCommitted = root.value(QStringLiteral("committed")).toBool();
    for (const QJsonValue& v : root.value(QStringLiteral("moves")).toArray()) {
        const QJsonObject o = v.toObject();
        Move m;
        m.Source = o.value(QStringLiteral("source")).toString();
        m.Target = o.value(QStringLiteral("target")).toString();
        m.Kept = o.value(QStringLiteral("kept")).toString();
        m.HadOld = o.value(QStringLiteral("hadOld")).toBool();
        if (m.Target.isEmpty() || m.Kept.isEmpty() || !folders.contains(QFileInfo(clean(m.Target)).absolutePath()) ||
            !inTemp(m.Source) || !inTemp(m.Kept))
            return fail(QStringLiteral("Das Journal ist beschädigt."));
        journal.FMoves.append(m);
    }

    if (journal.FCommitted) {
        for (const Move& m : journal.FMoves)
            if (!Finish(m))
                return fail(QStringLiteral("Die Datei ") + m.Target +
                            QStringLiteral(" konnte nicht eingesetzt werden."));
        for (const Move& m : journal.FMoves)
            RemoveFile(m.Kept);
        journal.Remove();
        return Completed;
    }
    for (auto it = journal.FMoves.crbegin(); it != journal.FMoves.crend(); ++it)
        if (!Undo(*it))
            return fail(QStringLiteral("Die Datei ") + it->Target +
                        QStringLiteral(" konnte nicht zurückgelegt werden; die alte Fassung liegt in ") + it->Kept);
    journal.Remove();
    return RolledBack;
}
