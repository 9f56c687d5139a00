#pragma once
// The journal of a restore: before a restore renames the first live file it
// writes what moves where into a small file beside the Data folder, and the
// renames are synced to the disk before anything that depends on them. A restore
// that is killed half-way is undone from that file at the next start, before any
// database opens, so that the program folder and the Data folder hold the
// complete old or the complete new files, never a mix and never nothing. The
// journal's deletion accepts the new state.
//
// The journal file: JSON with the staging folder, whether the new state was
// accepted ("committed": written so by earlier versions, whose accepted restores
// the next start completes) and the moves in order. A move puts Source in the
// place of Target and keeps the old Target as Kept; a move without Source only
// takes Target away (a stale file of the old database).

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// The journal file of restores into dataDir: in the folder above it.
QString RestoreJournalFile(const QString& dataDir);

// True when a restore into dataDir is unfinished: its journal exists, or a
// staging folder below tempDir still keeps an old copy of the personal
// database. where: that file. A new empty database must not be created then.
bool RestoreLeftover(const QString& dataDir, const QString& tempDir, QString* where = nullptr);

// Test seam: called after every durable step of a restore with the step's name.
// A hook that throws TRestoreStop ends the restore at that point as if the
// program had been killed there: nothing is undone and nothing cleaned up.
using TRestoreStepHook = std::function<void(const QString& step)>;
void SetRestoreStepHook(TRestoreStepHook hook);
struct TRestoreStop {};
// Reports a finished step to the hook.
void RestoreStepDone(const QString& step);

class TRestoreJournal {
public:
    // journalFile: RestoreJournalFile; kept files go to stagingDir/.old. kind
    // names what is placed (empty: a restore; "transfer": files received from
    // another installation), for the message of the next start.
    TRestoreJournal(const QString& journalFile, const QString& stagingDir, const QString& kind = QString());
    TRestoreJournal(const TRestoreJournal&) = delete;
    TRestoreJournal& operator=(const TRestoreJournal&) = delete;

    // Records the moves a restore is about to make, in their order, with one
    // write of the journal (and creates the folder for the kept files), so that
    // the moves themselves then write nothing more before they start. Each pair
    // puts first in the place of second; an empty first only takes second away
    // (when there is none, a file found there when the restore is undone goes:
    // the new database wrote it). Replace and MoveAside calls that follow the
    // plan in its order use it; the first call off the plan drops the plan's
    // rest. False when the journal cannot be written: nothing is planned then.
    bool Plan(const QList<std::pair<QString, QString>>& moves);
    // Makes the planned moves not begun yet, all of them: first every old
    // target is taken away (kept) and the folder of the kept files synced once,
    // then every source is put into place and each target folder synced once.
    // Before the first move, every move is checked (a source is a plain file,
    // no target is a folder); false when one is not possible or fails, with its
    // source and target. Moves already made stay in the journal: Rollback puts
    // everything back. meanwhile (when given) runs on this thread once every new
    // file is in place, while the target folders are synced on another; the
    // syncs are done when this returns.
    bool MakePlannedMoves(QString* failedSource = nullptr, QString* failedTarget = nullptr,
                          const std::function<void()>& meanwhile = {});
    // Puts source in the place of target (both plain files; target may be
    // missing), keeping the old target. False leaves both as they were.
    bool Replace(const QString& source, const QString& target);
    // Takes target away, keeping it; true also when there is none.
    bool MoveAside(const QString& target);
    // Accepts the new state by deleting the journal (synced; false, nothing
    // accepted, when it cannot be deleted), then deletes the kept files.
    bool Commit();
    // Puts every old file back, in reverse order, and deletes the journal; false
    // (journal kept for the next start) when something could not come back.
    bool Rollback();

    enum TOutcome { NothingToDo, RolledBack, Completed, Failed };
    // Finishes the restore recorded in journalFile: a committed one is completed,
    // any other undone. The journal is deleted when that worked. A journal that
    // names a target outside targetFolders, or a staged or kept file outside
    // tempDir, is refused as damaged. problem: what went wrong for Failed;
    // kind: the journal's kind (see the constructor).
    static TOutcome Recover(const QString& journalFile, const QStringList& targetFolders, const QString& tempDir,
                            QString* problem, QString* kind = nullptr);

private:
    struct Move {
        QString Source;  // empty: the target is only taken away
        QString Target;
        QString Kept;
        bool HadOld = false;
    };
    bool Save();
    bool Remove();
    // The index of the move of source to target (source empty: target taken
    // away), the next planned one or a new one, in the journal on the disk
    // before it starts; -1 when the journal cannot be written.
    qsizetype Record(const QString& source, const QString& target);
    // The folder for the kept files (created and synced); empty on failure.
    QString KeepDir() const;
    static bool Undo(const Move& m);
    static bool Finish(const Move& m);

    QString FFile;
    QString FStaging;
    QString FKind;
    QList<Move> FMoves;
    qsizetype FStarted = 0;  // moves begun; those after them are planned ones
    bool FCommitted = false;
};
