#pragma once
// The backup archive: writes a list of files (given as masks) into one archive
// file and restores them into a folder.
//
// Archive layout (all integers 32-bit signed, little-endian; texts without
// terminator):
//   header:  title length T, title, total size of all files, number of files
//   entries: name length N (> 0), name, DOS file date (-1 when unknown),
//            block tag "EC2\0", blocks, closing 0
//   end:     a name length of 0
// A block is a length n and data: n > 0 one complete zlib stream of one chunk,
// n < 0 the chunk stored (-n bytes), n = 0 the end of the file's blocks. A chunk
// is the next 16384 bytes of the file.
//
// The writer builds the archive under a temporary name beside the target and
// renames it into place only when it is complete. The reader checks every
// length against the file, unpacks into a staging folder first and places the
// files only when the whole archive was read without a fault (a caller that
// unpacks into a fresh folder of its own may skip that staging).

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFile;
class QIODevice;

enum TBackupMode { bmAll, bmIncremental };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };

class TBackupFile;

// Progress report; setting cont to false stops the run.
using TProgressEvent = std::function<void(TBackupFile* sender, const QString& filename, int percent, bool& cont)>;
// The next volume is needed.
using TNeedDiskEvent = std::function<void(TBackupFile* sender, quint16 diskId, bool& cont)>;
// Before a file is restored: may change the target name or skip the file; fa is
// the archived DOS file date.
using TRestoreFileEvent = std::function<void(TBackupFile* sender, QString& filename, qint32 fa, bool& doRestore)>;
// After a file is written, before it is closed.
using TFileRestoredEvent = std::function<void(TBackupFile* sender, QString& filename, QFile& stream)>;
// Error report instead of the message box.
using TBackupErrorEvent = std::function<void(TBackupFile* sender, int error, const QString& errString)>;

// Error codes of a run (0: none).
enum TBackupError {
    beNone = 0,
    beReadFile = 1,      // "Die Datei kann nicht gelesen werden"
    beOverwrite = 2,     // "Die Datei kann nicht überschrieben werden"
    beReadArchive = 3,   // "Archiv beschädigt oder unvollständig"
    beWriteArchive = 4,  // "In das Archiv kann nicht geschrieben werden"
    beArchiveType = 5,   // "Kein Archiv dieses Programms"
    beCompression = 6,   // "Kompressionsfehler"
    beFileIdList = 7,    // "Die Zwischendatei für die Dateikennungen kann nicht angelegt werden"
};

// DOS date and time (date in the upper, time in the lower 16 bits) of a local
// date-time; 0 outside the years 1980..2107, -1 for an invalid value.
qint32 DateTimeToFileDate(const QDateTime& local);
// The local date-time of a DOS date; invalid for -1 or impossible fields.
QDateTime FileDateToDateTime(qint32 fileDate);

// The processors this process may run on (its affinity mask, which taskset, a
// container or a cgroup may narrow), at least 1; the machine's count when the
// mask cannot be read.
int UsableCpuCount();

// Undo log of files put into place by rename: every replaced target is kept
// aside until Commit; Rollback puts the old files back, in reverse order.
class TFileReplaceJournal {
public:
    // keepDir: folder for the old files (created when needed; same file system
    // as the targets, since everything moves by rename).
    explicit TFileReplaceJournal(const QString& keepDir);
    ~TFileReplaceJournal();  // rolls back when neither Commit nor Rollback ran
    TFileReplaceJournal(const TFileReplaceJournal&) = delete;
    TFileReplaceJournal& operator=(const TFileReplaceJournal&) = delete;

    // Puts source in the place of target (both plain files; target may be
    // missing). False leaves target as it was and source where it was.
    bool Replace(const QString& source, const QString& target);
    // Deletes the kept old files.
    void Commit();
    // Puts every replaced target back; true when all came back.
    bool Rollback();

private:
    struct Step {
        QString Target;
        QString Kept;  // empty when the target did not exist
    };
    QString FKeepDir;
    QList<Step> FSteps;
    bool FDone = false;
};

class TBackupFile : public QObject {
    Q_OBJECT
public:
    static constexpr int ChunkSize = 16384;

    explicit TBackupFile(QObject* owner = nullptr);
    ~TBackupFile() override;

    QString Version() const { return QStringLiteral("5.10"); }
    void SetVersion(const QString&) {}

    QByteArray BackupTitle;
    TBackupMode BackupMode() const { return FBackupMode; }
    // bmIncremental also switches SetArchiveFlag on.
    void SetBackupMode(TBackupMode mode);
    TRestoreMode RestoreMode = rmAll;
    TCompressionLevel CompressionLevel = clFastest;
    // Maximum size of one volume in bytes; 0: one file without limit.
    int MaxSize = 0;
    bool SetArchiveFlag = false;
    bool RestoreFullPath = false;
    bool SaveFileID = false;
    // Restore writes the files straight to their targets instead of unpacking
    // into a staging folder first, and leaves syncing them to the disk to the
    // caller (the system is only told to start writing them). Only for a fresh
    // folder of the caller's own that is thrown away when the restore fails: a
    // damaged archive leaves the files written up to the fault.
    bool RestoreUnstaged = false;

    int FilesTotal() const { return FFilesTotal; }
    qint64 SizeTotal() const { return FSizeTotal; }
    int FilesProcessed() const { return FFilesProcessed; }
    int LastError() const { return FLastErr; }
    bool IsBusy() const { return FIsBusy; }

    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;
    TRestoreFileEvent OnRestoreFile;
    TFileRestoredEvent OnFileRestored;
    TBackupErrorEvent OnError;

    // The streams used when the archive name is ":STREAM" (not owned).
    void SetOutputStream(QIODevice* stream) { FOutStream = stream; }
    void SetInputStream(QIODevice* stream) { FInStream = stream; }

    // Writes the files matched by the masks into target. A mask is a path with
    // wildcards; a separate trailing switch "/s" (" /s") also takes matching
    // files of all sub-folders. True when the archive was completed; a failed
    // run leaves an existing archive of that name untouched.
    virtual bool Backup(const QStringList& fileList, const QString& target);
    // Restores the archived files into targetFolder (by their file names, or with
    // RestoreFullPath by their archived paths, always inside targetFolder). A
    // damaged or truncated archive restores nothing (unless RestoreUnstaged).
    // True on success.
    bool Restore(const QString& source, const QString& targetFolder);
    // Reads one entry's block tag and blocks from source; with write, the
    // unpacked bytes go to target. False (with LastError set) on a fault.
    virtual bool ReadFileBlocks(QIODevice& source, QIODevice* target, bool write);
    // Reports an error code through OnError or an error box.
    void ShowError(int code);
    static QString ErrorMessage(int code);

    // The file list of the masks, as Backup collects it (for callers and tests).
    QStringList CollectFileList(const QStringList& fileList, const QString& archiveName = QString()) const;

private:
    class Writer;
    class Reader;
    friend class Writer;
    friend class Reader;

    void CollectFiles(const QString& mask, QStringList& list, const QStringList& excluded) const;
    bool Progress(const QString& filename, int percent);
    void Fail(int code);
    // End of a backup or restore: the closing progress report, not busy any more,
    // and the first error (if any) shown.
    void FinishRun();

    TBackupMode FBackupMode = bmAll;
    QIODevice* FOutStream = nullptr;
    QIODevice* FInStream = nullptr;
    QString FCurrentFile;
    bool FIsBusy = false;
    bool FContinue = true;
    int FLastErr = 0;
    int FFilesTotal = 0;
    qint64 FSizeTotal = 0;
    int FFilesProcessed = 0;
    qint64 FProgressSize = 0;
    qint64 FCompressedTotal = 0;
    qint64 FBlockBytes = 0;             // bytes unpacked by the last ReadFileBlocks
    std::unique_ptr<char[]> FUnpacked;  // ReadFileBlocks' output buffer during a run
};
