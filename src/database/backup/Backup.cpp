#include "Backup.h"

#include "CommonUtils.h"
#include "DiskSync.h"
#include "Seams.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sched.h>
#include <unistd.h>
#include <zlib.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int ChunkSize = TBackupFile::ChunkSize;
// Room left in a volume for one more block (the chunk plus its length field and
// some slack), as the volume limit is checked before each block.
constexpr int VolumeReserve = 16484;
// Generous upper bounds for texts in an archive; anything longer is damage.
constexpr qint32 MaxTitleLength = 1 << 20;
constexpr qint32 MaxNameLength = 1 << 15;

const QByteArray BlockTag("EC2\0", 4);
const QString FileListName = QStringLiteral("FILE:LIST");
const QString NextDiskPrefix = QStringLiteral("NEXT:DISK");
const QString StreamName = QStringLiteral(":STREAM");

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Lets the windows paint and take input between two blocks. Without a pending
// message this costs the event loop a poll of its sources, more than a block's
// worth of work on a large file: it runs at most every few milliseconds, often
// enough for a window that is painted and answers input without a lag.
void PumpWindowMessages()
{
    static thread_local QElapsedTimer last;
    if (last.isValid() && !last.hasExpired(4))
        return;
    QCoreApplication::processEvents();
    last.start();
}

// A fault while reading an archive: ends the run with the error code.
struct ArchiveFault {
    int Code;
};

bool WriteInt32(QIODevice& dev, qint32 value)
{
    char buf[4];
    qToLittleEndian<qint32>(value, buf);
    return dev.write(buf, 4) == 4;
}

// The size of a device; -1 for a sequential one. A file asks the system each
// time: a loop over many blocks asks once.
qint64 DeviceSize(const QIODevice& dev)
{
    return dev.isSequential() ? -1 : dev.size();
}

constexpr qint64 AskSize = -2;

// Bytes left in a device whose size is known (size: DeviceSize, or AskSize);
// -1 for a sequential device.
qint64 Remaining(const QIODevice& dev, qint64 size = AskSize)
{
    if (size == AskSize)
        size = DeviceSize(dev);
    if (size < 0)
        return -1;
    return size - dev.pos();
}

// Reads count bytes into buf; fewer bytes in the archive are damage. size: the
// device's (DeviceSize) when the caller knows it.
void ReadInto(QIODevice& dev, char* buf, qint64 count, int faultCode = beReadArchive, qint64 size = AskSize)
{
    if (count < 0)
        throw ArchiveFault{faultCode};
    const qint64 left = Remaining(dev, size);
    if (left >= 0 && count > left)
        throw ArchiveFault{faultCode};
    qint64 got = 0;
    while (got < count) {
        const qint64 n = dev.read(buf + got, count - got);
        if (n <= 0) {
            if (!dev.waitForReadyRead(30000))
                throw ArchiveFault{faultCode};
            continue;
        }
        got += n;
    }
}

QByteArray ReadExact(QIODevice& dev, qint64 count, int faultCode = beReadArchive)
{
    // The length is checked against the archive before anything is allocated.
    const qint64 left = Remaining(dev);
    if (count < 0 || (left >= 0 && count > left))
        throw ArchiveFault{faultCode};
    QByteArray data;
    data.resize(count);
    ReadInto(dev, data.data(), count, faultCode);
    return data;
}

qint32 ReadInt32(QIODevice& dev, qint64 size = AskSize)
{
    char b[4];
    ReadInto(dev, b, 4, beReadArchive, size);
    return qFromLittleEndian<qint32>(b);
}

// Clears the busy flag however a run ends.
struct BusyGuard {
    explicit BusyGuard(bool& busy) : Busy(busy) { Busy = true; }
    ~BusyGuard() { Busy = false; }
    bool& Busy;
};

// Names written by older Windows archives are Windows-1252.
QString DecodeName(const QByteArray& bytes)
{
    return DecodeUtf8Or1252(bytes);
}

QByteArray EncodeName(const QString& name)
{
    return name.toUtf8();
}

// Windows wildcard match, case-insensitive: "*" any run, "?" one character; a
// pattern ending in ".*" also matches a name without an extension.
bool WildcardMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool MaskMatches(const QString& name, const QString& pattern)
{
    if (WildcardMatch(name, pattern))
        return true;
    return pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')) &&
           WildcardMatch(name, QStringView(pattern).chopped(2));
}

// Writes the file's buffered bytes and has the system start putting them on
// the disk, without waiting: a later sync of the file then has less to wait for.
bool StartWriteBack(QFileDevice& f)
{
    if (!f.flush())
        return false;
    const int h = f.handle();
    if (h >= 0)
        ::sync_file_range(h, 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

// One zlib compressor for all chunks of a file: set up on first use, reset
// before each chunk (a reset stream writes the same bytes as a new one).
struct TDeflater {
    z_stream Stream{};
    bool Ready = false;
    int Level = 0;
    TDeflater() = default;
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;
    ~TDeflater()
    {
        if (Ready)
            deflateEnd(&Stream);
    }
    bool Reset(int level)
    {
        if (Ready && level == Level)
            return deflateReset(&Stream) == Z_OK;
        if (Ready)
            deflateEnd(&Stream);
        Stream = z_stream{};
        Ready = deflateInit2(&Stream, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        Level = level;
        return Ready;
    }
};

// The same for reading: one decompressor per thread for all its blocks. A
// block is a whole zlib stream, decoded in one call.
struct TInflater {
    libdeflate_decompressor* Decompressor = libdeflate_alloc_decompressor();
    TInflater() = default;
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
    ~TInflater() { libdeflate_free_decompressor(Decompressor); }
};

// A run of archive blocks read one after another and unpacked side by side:
// each block is a zlib stream of its own, so the processor's cores can share
// them out. The unpacked blocks lie one after another in the caller's buffer.
class TBlockRun {
public:
    static constexpr int MaxBlocks = 256;

    void Clear()
    {
        FPacked.clear();
        FLength.clear();
        FFrom.clear();
        FSize.clear();
    }
    int Count() const { return int(FLength.size()); }
    // Room for the next block of the archive, len bytes with its length field
    // n: a stored chunk when n < 0.
    char* Add(qint32 n, qint64 len)
    {
        FFrom.push_back(FPacked.size());
        FLength.push_back(n);
        FPacked.resize(FPacked.size() + size_t(len));
        return FPacked.data() + FFrom.back();
    }
    void DropLast()
    {
        FPacked.resize(FFrom.back());
        FFrom.pop_back();
        FLength.pop_back();
    }
    // The unpacked size of block i; -1 when it is damaged.
    qint64 Size(int i) const { return FSize[size_t(i)]; }

    // Unpacks every block into out (room for MaxBlocks chunks).
    void Unpack(char* out)
    {
        const int count = Count();
        FSize.assign(size_t(count), -1);
        std::atomic<int> next{0};
        const auto work = [&] {
            TInflater inflater;
            for (int i = next++; i < count; i = next++) {
                const size_t at = size_t(i);
                FSize[at] = UnpackBlock(inflater, FPacked.data() + FFrom[at], FLength[at], out + at * ChunkSize);
            }
        };
        // A few blocks are not worth a thread; a thread that cannot be started
        // leaves its share to the others and to this one.
        const int helpers = std::min(count / 8, Workers()) - 1;
        std::vector<std::jthread> threads;
        for (int t = 0; t < helpers; ++t) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break;
            }
        }
        work();
        threads.clear();
        // Close the gaps behind blocks shorter than a chunk (the last one of a
        // file, or those of another writer).
        char* to = out;
        for (int i = 0; i < count; ++i) {
            const qint64 size = FSize[size_t(i)];
            if (size < 0)
                break;
            const char* at = out + size_t(i) * ChunkSize;
            if (to != at)
                std::memmove(to, at, size_t(size));
            to += size;
        }
    }

private:
    // Asked at every restore: the process may have been moved to other
    // processors since the last one.
    static int Workers() { return std::clamp(UsableCpuCount(), 1, 8); }

    // One block into out (ChunkSize bytes): its size, or -1 when it is damaged.
    static qint64 UnpackBlock(TInflater& inflater, const char* data, qint32 n, char* out)
    {
        if (n < 0) {
            std::memcpy(out, data, size_t(-qint64(n)));
            return -qint64(n);
        }
        if (!inflater.Decompressor)
            return -1;
        // The stream must fill the block exactly: its check sum right, nothing
        // behind it, and no more than one chunk.
        size_t used = 0;
        size_t size = 0;
        if (libdeflate_zlib_decompress_ex(inflater.Decompressor, data, size_t(n), out, ChunkSize, &used, &size) !=
                LIBDEFLATE_SUCCESS ||
            used != size_t(n))
            return -1;
        return qint64(size);
    }

    std::vector<char> FPacked;    // the blocks as read, one after another
    std::vector<qint32> FLength;  // each block's length field
    std::vector<size_t> FFrom;    // where each block starts in FPacked
    std::vector<qint64> FSize;
};

int ZlibLevel(TCompressionLevel level)
{
    switch (level) {
        case clFastest:
            return 1;
        case clNone:
            return 0;
        case clDefault:
            return Z_DEFAULT_COMPRESSION;
        case clMax:
            return 9;
    }
    return 1;
}

int Percent(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    return static_cast<int>(qMin<qint64>(100, std::llround(100.0 * double(done) / double(total))));
}

}  // namespace

// ---------------------------------------------------------------------------
// DOS file dates

int UsableCpuCount()
{
    // The mask grows until the kernel's own fits (EINVAL: the set is too small).
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(size_t(cpus));
        if (!set)
            break;
        const size_t bytes = CPU_ALLOC_SIZE(size_t(cpus));
        CPU_ZERO_S(bytes, set);
        const int rc = sched_getaffinity(0, bytes, set);
        const int count = rc == 0 ? CPU_COUNT_S(bytes, set) : 0;
        const bool tooSmall = rc != 0 && errno == EINVAL;
        CPU_FREE(set);
        if (count > 0)
            return count;
        if (!tooSmall)
            break;
    }
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

qint32 DateTimeToFileDate(const QDateTime& local)
{
    if (!local.isValid())
        return -1;
    const QDateTime t = local.toLocalTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    if (d.year() < 1980 || d.year() > 2107)
        return 0;
    const quint32 date = (quint32(d.year() - 1980) << 9) | (quint32(d.month()) << 5) | quint32(d.day());
    const quint32 time = (quint32(tm.hour()) << 11) | (quint32(tm.minute()) << 5) | quint32(tm.second() / 2);
    return static_cast<qint32>((date << 16) | time);
}

QDateTime FileDateToDateTime(qint32 fileDate)
{
    if (fileDate == -1 || fileDate == 0)
        return {};
    const auto v = static_cast<quint32>(fileDate);
    const quint32 date = v >> 16, time = v & 0xFFFF;
    const QDate d(int(date >> 9) + 1980, int((date >> 5) & 0x0F), int(date & 0x1F));
    const QTime t(int(time >> 11), int((time >> 5) & 0x3F), int(time & 0x1F) * 2);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::LocalTime);
}

// ---------------------------------------------------------------------------
// TFileReplaceJournal

TFileReplaceJournal::TFileReplaceJournal(const QString& keepDir) : FKeepDir(keepDir) {}

TFileReplaceJournal::~TFileReplaceJournal()
{
    if (!FDone)
        Rollback();
}

bool TFileReplaceJournal::Replace(const QString& source, const QString& target)
{
    const QFileInfo src(source);
    if (!src.isFile())
        return false;
    const QFileInfo dst(target);
    QString kept;
    if (dst.exists() || dst.isSymLink()) {
        if (dst.isDir() && !dst.isSymLink())
            return false;
        if (!QDir().mkpath(FKeepDir))
            return false;
        kept = QDir(FKeepDir).filePath(QStringLiteral("%1-%2").arg(FSteps.size()).arg(dst.fileName()));
        QFile::remove(kept);
        if (!RenameReplacing(target, kept))
            return false;
    }
    if (!RenameReplacing(source, target)) {
        if (!kept.isEmpty())
            RenameReplacing(kept, target);
        return false;
    }
    FSteps.append({target, kept});
    return true;
}

void TFileReplaceJournal::Commit()
{
    for (const Step& s : FSteps)
        if (!s.Kept.isEmpty())
            QFile::remove(s.Kept);
    FSteps.clear();
    FDone = true;
}

bool TFileReplaceJournal::Rollback()
{
    bool ok = true;
    for (auto it = FSteps.crbegin(); it != FSteps.crend(); ++it) {
        QFile::remove(it->Target);
        if (!it->Kept.isEmpty() && !RenameReplacing(it->Kept, it->Target))
            ok = false;
    }
    FSteps.clear();
    FDone = true;
    return ok;
}

// ---------------------------------------------------------------------------
// TBackupFile

TBackupFile::TBackupFile(QObject* owner) : QObject(owner) {}

TBackupFile::~TBackupFile() = default;

void TBackupFile::SetBackupMode(TBackupMode mode)
{
    FBackupMode = mode;
    if (mode == bmIncremental)
        SetArchiveFlag = true;
}

QString TBackupFile::ErrorMessage(int code)
{
    switch (code) {
        case beReadFile:
            return QStringLiteral("Die Datei kann nicht gelesen werden");
        case beOverwrite:
            return QStringLiteral("Die Datei kann nicht überschrieben werden");
        case beReadArchive:
            return QStringLiteral("Archiv beschädigt oder unvollständig");
        case beWriteArchive:
            return QStringLiteral("In das Archiv kann nicht geschrieben werden");
        case beArchiveType:
            return QStringLiteral("Kein Archiv dieses Programms");
        case beCompression:
            return QStringLiteral("Kompressionsfehler");
        case beFileIdList:
            return QStringLiteral("Die Zwischendatei für die Dateikennungen kann nicht angelegt werden");
        default:
            return QString();
    }
}

void TBackupFile::ShowError(int code)
{
    const QString msg = ErrorMessage(code);
    if (OnError)
        OnError(this, code, msg);
    else
        tarv::UserDialogs().Inform(msg, QStringLiteral("Fehler"), tarv::DialogIcon::Error);
}

void TBackupFile::Fail(int code)
{
    if (FLastErr == 0)
        FLastErr = code;
    FContinue = false;
}

void TBackupFile::FinishRun()
{
    FUnpacked.reset();
    FContinue = true;
    Progress(QString(), 100);
    FIsBusy = false;
    if (FLastErr != 0)
        ShowError(FLastErr);
}

bool TBackupFile::Progress(const QString& filename, int percent)
{
    if (OnProgress) {
        bool cont = FContinue;
        OnProgress(this, filename, percent, cont);
        if (!cont)
            FContinue = false;
    }
    return FContinue;
}

// Collecting the file list ----------------------------------------------------

void TBackupFile::CollectFiles(const QString& mask, QStringList& list, const QStringList& excluded) const
{
    // The switch for sub-folders is a separate word at the end of the mask; a
    // "/s" inside a path is part of the path.
    static const QRegularExpression recursiveSwitch(QStringLiteral("\\s+/[sS]\\s*$"));
    QString m = mask.trimmed();
    bool recursive = false;
    const QRegularExpressionMatch match = recursiveSwitch.match(m);
    if (match.hasMatch()) {
        recursive = true;
        m = m.left(match.capturedStart()).trimmed();
    }
    if (m.isEmpty())
        return;
    const QFileInfo maskInfo(m);
    const QString pattern = maskInfo.fileName();
    if (pattern.isEmpty())
        return;
    const QDir folder(maskInfo.absolutePath());

    if (recursive) {
        const QStringList subs = folder.entryList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
        for (const QString& sub : subs)
            CollectFiles(folder.filePath(sub) + QLatin1Char('/') + pattern + QStringLiteral(" /s"), list, excluded);
    }

    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& fi : files) {
        if (!MaskMatches(fi.fileName(), pattern))
            continue;
        const QString path = QDir::cleanPath(fi.absoluteFilePath());
        if (list.contains(path) || excluded.contains(path))
            continue;
        // Linux keeps no archive attribute: in incremental mode every file counts
        // as changed.
        list.append(path);
    }
}

QStringList TBackupFile::CollectFileList(const QStringList& fileList, const QString& archiveName) const
{
    QStringList excluded;
    if (!archiveName.isEmpty() && archiveName != StreamName)
        excluded.append(QDir::cleanPath(QFileInfo(archiveName).absoluteFilePath()));
    QStringList list;
    for (const QString& mask : fileList)
        CollectFiles(mask, list, excluded);
    return list;
}

// Writing -----------------------------------------------------------------------

class TBackupFile::Writer {
public:
    Writer(const QString& target, QIODevice* stream) : FTarget(target), FStream(stream) {}

    // Opens the first volume (or takes the caller's stream).
    bool Open()
    {
        if (FTarget == StreamName) {
            FOut = FStream;
            return FOut && FOut->isWritable();
        }
        return NextVolume();
    }

    QIODevice& Out() { return *FOut; }
    bool ToStream() const { return FTarget == StreamName; }
    int VolumeNumber() const { return int(FVolumes.size()); }

    // Starts the next volume file: the target itself first, then the target with
    // the volume number as its extension.
    bool NextVolume()
    {
        if (!FVolumes.empty())
            FVolumes.back().File->close();
        const QFileInfo info(FTarget);
        const QString final =
            FVolumes.empty()
                ? info.absoluteFilePath()
                : QDir(info.absolutePath())
                      .filePath(info.completeBaseName() +
                                QStringLiteral(".%1").arg(int(FVolumes.size()) + 1, 3, 10, QLatin1Char('0')));
        auto tmp = std::make_unique<QTemporaryFile>(
            QDir(info.absolutePath())
                .filePath(QStringLiteral(".") + QFileInfo(final).fileName() + QStringLiteral(".XXXXXX")));
        if (!tmp->open())
            return false;
        tmp->setPermissions(OwnerOnly);
        FOut = tmp.get();
        FBlocksInVolume = 0;
        FVolumes.push_back({std::move(tmp), final});
        return true;
    }

    QStringList TempNames() const
    {
        QStringList names;
        for (const auto& v : FVolumes)
            names.append(QDir::cleanPath(v.File->fileName()));
        return names;
    }

    // Rewrites the total size and file count in the first volume's header.
    bool PatchHeader(qint64 headerPos, qint32 totalSize, qint32 fileCount)
    {
        QIODevice* dev = ToStream() ? FOut : (FVolumes.empty() ? nullptr : FVolumes.front().File.get());
        if (!dev || dev->isSequential())
            return true;
        if (!dev->isOpen() && !static_cast<QTemporaryFile*>(dev)->open())
            return false;
        const qint64 end = dev->pos();
        const bool ok = dev->seek(headerPos) && WriteInt32(*dev, totalSize) && WriteInt32(*dev, fileCount);
        dev->seek(end);
        return ok;
    }

    // Puts every volume in place; false leaves none of them renamed.
    bool Commit()
    {
        for (auto& v : FVolumes) {
            if (!SyncFileToDisk(*v.File))
                return false;
            v.File->close();
        }
        for (auto& v : FVolumes) {
            if (!RenameReplacing(v.File->fileName(), v.Final))
                return false;
            v.File->setAutoRemove(false);
            QFile::setPermissions(v.Final, OwnerOnly);
        }
        return true;
    }

    int FBlocksInVolume = 0;

private:
    struct Volume {
        std::unique_ptr<QTemporaryFile> File;
        QString Final;
    };
    QString FTarget;
    QIODevice* FStream;
    QIODevice* FOut = nullptr;
    std::vector<Volume> FVolumes;
};

bool TBackupFile::Backup(const QStringList& fileList, const QString& target)
{
    FLastErr = 0;
    BusyGuard busy(FIsBusy);
    FFilesProcessed = 0;
    FProgressSize = 0;
    FCompressedTotal = 0;
    FCurrentFile.clear();
    bool result = false;

    Writer out(target, FOutStream);
    QStringList files = CollectFileList(fileList, target);
    FContinue = true;
    Progress(QString(), 0);

    // Total size, and the identity list when wanted.
    qint64 total = 0;
    QByteArray idList;
    for (const QString& f : files) {
        const QFileInfo fi(f);
        if (!fi.isFile())
            continue;
        total += fi.size();
        if (SaveFileID)
            idList += EncodeName(f) + '\t' + QByteArray::number(DateTimeToFileDate(fi.lastModified())) + '=' +
                      QByteArray::number(fi.size()) + "\r\n";
    }
    std::unique_ptr<QTemporaryFile> idFile;
    if (SaveFileID && FContinue) {
        idFile = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("FIDXXXXXX")));
        if (idFile->open() && idFile->write(idList) == idList.size() && idFile->flush()) {
            idFile->close();
            files.prepend(idFile->fileName());
            total += idList.size();
        } else {
            Fail(beFileIdList);
        }
    }
    FSizeTotal = total;
    FFilesTotal = int(files.size()) - (SaveFileID ? 1 : 0);

    qint64 headerPos = 0;
    qint64 written = 0;
    int fileCount = 0;
    if (FContinue) {
        if (!out.Open()) {
            Fail(beWriteArchive);
        } else {
            QIODevice& o = out.Out();
            headerPos = 4 + BackupTitle.size();
            if (!(WriteInt32(o, qint32(BackupTitle.size())) && o.write(BackupTitle) == BackupTitle.size() &&
                  WriteInt32(o, qint32(total)) && WriteInt32(o, qint32(FFilesTotal))))
                Fail(beWriteArchive);
        }
    }

    TDeflater deflater;  // one compressor for the whole run
    for (int i = 0; i < files.size() && FContinue; ++i) {
        const bool isIdList = SaveFileID && i == 0;
        const QString& path = files.at(i);
        if (!QFileInfo(path).isFile())
            continue;  // gone since the list was made
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            Fail(beReadFile);
            break;
        }
        const QString name = isIdList ? FileListName : path.trimmed();
        const QByteArray nameBytes = EncodeName(name);
        FCurrentFile = name;
        QIODevice& o = out.Out();
        if (!(WriteInt32(o, qint32(nameBytes.size())) && o.write(nameBytes) == nameBytes.size() &&
              WriteInt32(o, DateTimeToFileDate(QFileInfo(in).lastModified())))) {
            Fail(beWriteArchive);
            break;
        }

        // The blocks, continued in further volumes while the file has bytes left.
        for (;;) {
            QIODevice& dst = out.Out();
            if (dst.write(BlockTag) != BlockTag.size()) {
                Fail(beWriteArchive);
                break;
            }
            FCompressedTotal += 4;
            const int level = ZlibLevel(CompressionLevel);
            QByteArray chunk(ChunkSize, Qt::Uninitialized);
            QByteArray packed(ChunkSize, Qt::Uninitialized);
            while (FContinue && in.bytesAvailable() > 0) {
                if (MaxSize > 0 && out.FBlocksInVolume > 0 && dst.pos() >= qint64(MaxSize) - VolumeReserve)
                    break;
                const qint64 got = in.read(chunk.data(), ChunkSize);
                if (got <= 0) {
                    Fail(beWriteArchive);
                    break;
                }
                // Every chunk is a complete zlib stream of its own; the one
                // compressor is only reset between them.
                if (!deflater.Reset(level)) {
                    Fail(beCompression);
                    break;
                }
                z_stream& zs = deflater.Stream;
                zs.next_in = reinterpret_cast<Bytef*>(chunk.data());
                zs.avail_in = uInt(got);
                zs.next_out = reinterpret_cast<Bytef*>(packed.data());
                zs.avail_out = ChunkSize;
                const int rc = deflate(&zs, Z_FINISH);
                const qint64 packedSize = qint64(zs.total_out);
                bool ok;
                qint64 n;
                if (rc == Z_STREAM_END && packedSize < got) {
                    n = packedSize;
                    ok = WriteInt32(dst, qint32(n)) && dst.write(packed.constData(), n) == n;
                } else if (rc == Z_STREAM_END || rc == Z_OK || rc == Z_BUF_ERROR) {
                    // The chunk does not shrink: stored as it is.
                    n = got;
                    ok = WriteInt32(dst, qint32(-n)) && dst.write(chunk.constData(), n) == n;
                } else {
                    Fail(beCompression);
                    break;
                }
                if (!ok) {
                    Fail(beWriteArchive);
                    break;
                }
                ++out.FBlocksInVolume;
                written += got;
                FCompressedTotal += n + 4;
                FProgressSize += got;
                PumpWindowMessages();
                Progress(FCurrentFile, Percent(FProgressSize, total));
            }
            if (!WriteInt32(dst, 0)) {
                Fail(beWriteArchive);
                break;
            }
            if (!(FContinue && in.bytesAvailable() > 0))
                break;
            if (out.ToStream()) {  // a stream has no volumes
                Fail(beWriteArchive);
                break;
            }
            // Volume full: name the next one, ask for it, go on with this file.
            const int next = out.VolumeNumber() + 1;
            const QByteArray record =
                EncodeName(NextDiskPrefix + QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0')));
            if (!(WriteInt32(dst, qint32(record.size())) && dst.write(record) == record.size())) {
                Fail(beWriteArchive);
                break;
            }
            bool cont = true;
            if (OnNeedDisk)
                OnNeedDisk(this, quint16(next), cont);
            else
                cont =
                    tarv::UserDialogs().Ask(QStringLiteral("Please insert disk %1 and click OK to continue.").arg(next),
                                            QStringLiteral("Information"));
            if (!cont) {
                FContinue = false;
                break;
            }
            if (!out.NextVolume()) {
                Fail(beWriteArchive);
                break;
            }
        }
        in.close();
        if (!isIdList)
            ++fileCount;
        ++FFilesProcessed;
    }

    if (FContinue) {
        if (WriteInt32(out.Out(), 0) && out.PatchHeader(headerPos, qint32(written), qint32(fileCount)))
            result = true;
        else
            Fail(beWriteArchive);
    }
    if (result && !out.ToStream() && !out.Commit()) {
        Fail(beWriteArchive);
        result = false;
    }
    idFile.reset();
    FinishRun();
    return result;
}

// Reading -----------------------------------------------------------------------

bool TBackupFile::ReadFileBlocks(QIODevice& source, QIODevice* target, bool write)
{
    try {
        // The archive does not change while it is read: its size is asked once.
        const qint64 size = DeviceSize(source);
        char tag[4];
        ReadInto(source, tag, 4, beArchiveType, size);
        if (BlockTag != QByteArrayView(tag, 4))
            throw ArchiveFault{beArchiveType};
        const bool toTarget = write && target;
        if (!FUnpacked)
            FUnpacked.reset(new char[size_t(TBlockRun::MaxBlocks) * ChunkSize]);
        TBlockRun run;
        bool ended = false;
        while (!ended && FContinue) {
            // Read a run of blocks, then unpack them side by side. Damage met
            // while reading stops the file only after the blocks before it.
            run.Clear();
            std::optional<ArchiveFault> readFault;
            try {
                while (run.Count() < TBlockRun::MaxBlocks) {
                    const qint32 n = ReadInt32(source, size);
                    if (n == 0) {
                        ended = true;
                        break;
                    }
                    const qint64 len = n < 0 ? -qint64(n) : qint64(n);
                    if (len > ChunkSize)
                        throw ArchiveFault{beReadArchive};
                    char* data = run.Add(n, len);
                    try {
                        ReadInto(source, data, len, beReadArchive, size);
                    } catch (const ArchiveFault&) {
                        run.DropLast();  // a block cut short is damage, not data
                        throw;
                    }
                }
            } catch (const ArchiveFault& fault) {
                readFault = fault;
            }
            // Every block is unpacked, also one that is passed over: a damaged
            // archive restores nothing.
            run.Unpack(FUnpacked.get());
            const char* plain = FUnpacked.get();
            qint64 filled = 0;  // unpacked bytes of the run still to write
            const auto writeOut = [&] {
                if (toTarget && filled > 0 && target->write(plain, filled) != filled)
                    throw ArchiveFault{beReadFile};
            };
            for (int i = 0; i < run.Count(); ++i) {
                const qint64 size = run.Size(i);
                if (size < 0) {
                    writeOut();
                    throw ArchiveFault{beCompression};
                }
                filled += size;
                FBlockBytes += size;
                PumpWindowMessages();
                if (toTarget) {
                    FProgressSize += size;
                    Progress(FCurrentFile, Percent(FProgressSize, FSizeTotal));
                }
                if (!FContinue)
                    break;
            }
            writeOut();
            if (readFault && FContinue)
                throw *readFault;
        }
    } catch (const ArchiveFault& fault) {
        Fail(fault.Code);
        return false;
    }
    return true;
}

class TBackupFile::Reader {
public:
    explicit Reader(TBackupFile& owner) : B(owner) {}

    // The target of an archived name inside folder; empty when the name leaves
    // nothing usable.
    QString TargetFor(const QString& name, const QString& folder) const
    {
        // A NUL would end the name early in the system calls, behind the back
        // of every check made on the full name.
        if (name.contains(QChar(0)))
            return QString();
        QString n = name;
        n.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (B.RestoreFullPath) {
            if (n.size() >= 2 && n.at(1) == QLatin1Char(':'))
                n = n.mid(2);
            QStringList parts;
            for (const QString& part : n.split(QLatin1Char('/'), Qt::SkipEmptyParts))
                if (part != QLatin1String(".") && part != QLatin1String(".."))
                    parts.append(part);
            if (parts.isEmpty())
                return QString();
            return folder + parts.join(QLatin1Char('/'));
        }
        const QString base = n.section(QLatin1Char('/'), -1);
        if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
            return QString();
        return folder + base;
    }

    bool Wanted(const QString& target, qint32 fa) const
    {
        const QFileInfo fi(target);
        const bool exists = fi.exists();
        const auto older = [&] { return quint32(DateTimeToFileDate(fi.lastModified())) < quint32(fa); };
        switch (B.RestoreMode) {
            case rmAll:
                return true;
            case rmNoOverwrite:
                return !exists;
            case rmNewer:
                return !exists || older();
            case rmExisting:
                return exists;
            case rmExistingNewer:
                return exists && older();
        }
        return true;
    }

    TBackupFile& B;
};

bool TBackupFile::Restore(const QString& source, const QString& targetFolder)
{
    const bool fromStream = source == StreamName;
    if (!fromStream && !QFileInfo(source).isFile())
        return false;
    const QString folder = WithSlash(
        QDir::cleanPath(QDir::current().absoluteFilePath(targetFolder.isEmpty() ? QStringLiteral(".") : targetFolder)));

    FLastErr = 0;
    BusyGuard busy(FIsBusy);
    FContinue = true;
    FFilesProcessed = 0;
    FFilesTotal = 0;
    FProgressSize = 0;
    FCurrentFile.clear();
    Reader reader(*this);

    struct Pending {
        QString Staged;
        QString Target;
        qint32 Date;
    };
    QList<Pending> pending;

    std::unique_ptr<QFile> volume;
    QIODevice* in = nullptr;
    std::unique_ptr<QTemporaryDir> staging;
    const bool direct = RestoreUnstaged;
    // Puts a written file's bytes on the disk; unstaged, the system is only
    // told to start writing them (the caller syncs the files before use).
    const auto settle = [direct](QFile& f) { return direct ? StartWriteBack(f) : SyncFileToDisk(f); };
    try {
        if (!QDir().mkpath(folder))
            throw ArchiveFault{beReadFile};
        if (!direct) {
            staging = std::make_unique<QTemporaryDir>(folder + QStringLiteral(".restore-XXXXXX"));
            if (!staging->isValid())
                throw ArchiveFault{beReadFile};
        }

        if (fromStream) {
            in = FInStream;
            if (!in || !in->isReadable())
                throw ArchiveFault{beReadArchive};
        } else {
            volume = std::make_unique<QFile>(source);
            if (!volume->open(QIODevice::ReadOnly))
                throw ArchiveFault{beReadArchive};
            in = volume.get();
        }

        // Header.
        const qint32 titleLength = ReadInt32(*in);
        if (titleLength < 0 || titleLength > MaxTitleLength)
            throw ArchiveFault{beReadArchive};
        ReadExact(*in, titleLength);
        const qint32 totalSize = ReadInt32(*in);
        const qint32 fileCount = ReadInt32(*in);
        if (fileCount < 0)
            throw ArchiveFault{beReadArchive};
        FSizeTotal = quint32(totalSize);
        FFilesTotal = fileCount;

        int entries = 0;
        int volumeNumber = 1;
        quint32 unpacked = 0;  // modulo 2^32, as the header holds it
        bool inEntry = false;  // a volume record may only follow an entry's blocks
        int lastIndex = -1;    // index in pending of the entry a volume continues
        bool lastWrite = false;
        bool finished = false;
        while (FContinue) {
            const qint32 length = ReadInt32(*in);
            if (length == 0) {
                finished = true;
                break;
            }
            if (length < 0)
                continue;
            if (length > MaxNameLength)
                throw ArchiveFault{beReadArchive};
            const QString name = DecodeName(ReadExact(*in, length));

            if (name.startsWith(NextDiskPrefix)) {
                // The interrupted file goes on in the next volume.
                const QString digits = name.mid(NextDiskPrefix.size());
                bool ok = false;
                const int number = digits.toInt(&ok);
                if (!inEntry || fromStream || digits.size() != 3 || !ok || number != volumeNumber + 1)
                    throw ArchiveFault{beReadArchive};
                if (Remaining(*in) != 0)
                    throw ArchiveFault{beReadArchive};
                volume->close();
                const QFileInfo info(source);
                const QString nextName =
                    QDir(info.absolutePath()).filePath(info.completeBaseName() + QLatin1Char('.') + digits);
                while (!QFileInfo(nextName).isFile()) {
                    bool cont = true;
                    if (OnNeedDisk)
                        OnNeedDisk(this, quint16(number), cont);
                    else
                        cont = tarv::UserDialogs().Ask(
                            QStringLiteral("Please insert disk %1 and click OK to continue.").arg(number),
                            QStringLiteral("Information"));
                    if (!cont)
                        break;
                }
                if (!QFileInfo(nextName).isFile()) {
                    FContinue = false;
                    break;
                }
                volumeNumber = number;
                volume = std::make_unique<QFile>(nextName);
                if (!volume->open(QIODevice::ReadOnly))
                    throw ArchiveFault{beReadArchive};
                in = volume.get();
                std::unique_ptr<QFile> out;
                if (lastWrite) {
                    out = std::make_unique<QFile>(pending[lastIndex].Staged);
                    if (!out->open(QIODevice::WriteOnly | QIODevice::Append))
                        throw ArchiveFault{beReadFile};
                }
                FBlockBytes = 0;
                if (!ReadFileBlocks(*in, out.get(), lastWrite))
                    throw ArchiveFault{FLastErr};
                unpacked += quint32(FBlockBytes);
                if (out) {
                    if (OnFileRestored)
                        OnFileRestored(this, pending[lastIndex].Target, *out);
                    if (!settle(*out))
                        throw ArchiveFault{beReadFile};
                    out->setFileTime(FileDateToDateTime(pending[lastIndex].Date), QFileDevice::FileModificationTime);
                }
                continue;
            }

            const qint32 fa = ReadInt32(*in);
            FCurrentFile = name;
            const bool isIdList = name == FileListName;
            QString target;
            bool doRestore = false;
            if (!isIdList) {
                ++entries;
                if (entries > fileCount)
                    throw ArchiveFault{beReadArchive};
                target = reader.TargetFor(name, folder);
                if (target.isEmpty())
                    throw ArchiveFault{beReadArchive};
                doRestore = reader.Wanted(target, fa);
                if (OnRestoreFile)
                    OnRestoreFile(this, target, fa, doRestore);
            }
            std::unique_ptr<QFile> out;
            if (doRestore) {
                if (direct && !QDir().mkpath(QFileInfo(target).absolutePath()))
                    throw ArchiveFault{beReadFile};
                const QString staged =
                    direct ? target : QDir(staging->path()).filePath(QString::number(pending.size()));
                out = std::make_unique<QFile>(staged);
                if (!out->open(QIODevice::WriteOnly | QIODevice::Truncate, OwnerOnly))
                    throw ArchiveFault{beReadFile};
                // A later entry for the same target replaces an earlier one
                // (unstaged, it has just been written over).
                for (qsizetype k = 0; k < pending.size(); ++k)
                    if (pending[k].Target == target) {
                        if (!direct)
                            QFile::remove(pending[k].Staged);
                        pending[k].Staged.clear();
                    }
                pending.append({staged, target, fa});
            }
            FBlockBytes = 0;
            if (!ReadFileBlocks(*in, out.get(), doRestore))
                throw ArchiveFault{FLastErr};
            unpacked += quint32(FBlockBytes);
            if (out) {
                if (OnFileRestored)
                    OnFileRestored(this, pending.last().Target, *out);
                if (!settle(*out))
                    throw ArchiveFault{beReadFile};
                out->setFileTime(FileDateToDateTime(fa), QFileDevice::FileModificationTime);
                out->close();
                if (out->error() != QFileDevice::NoError)
                    throw ArchiveFault{beReadFile};
            }
            inEntry = true;
            lastIndex = doRestore ? int(pending.size()) - 1 : -1;
            lastWrite = doRestore;
        }

        if (FContinue) {
            // The whole archive must agree with its header and end where the
            // file ends.
            if (!finished || entries != fileCount || unpacked != quint32(totalSize))
                throw ArchiveFault{beReadArchive};
            if (!fromStream && Remaining(*in) != 0)
                throw ArchiveFault{beReadArchive};

            if (direct) {
                // The files are in their places already.
                FFilesProcessed = int(std::count_if(pending.cbegin(), pending.cend(),
                                                    [](const Pending& p) { return !p.Staged.isEmpty(); }));
            } else {
                TFileReplaceJournal journal(QDir(staging->path()).filePath(QStringLiteral(".old")));
                int placed = 0;
                bool ok = true;
                for (const Pending& p : pending) {
                    if (p.Staged.isEmpty())
                        continue;
                    if (!QDir().mkpath(QFileInfo(p.Target).absolutePath()) || !journal.Replace(p.Staged, p.Target)) {
                        ok = false;
                        break;
                    }
                    ++placed;
                }
                if (!ok) {
                    journal.Rollback();
                    throw ArchiveFault{beOverwrite};
                }
                journal.Commit();
                FFilesProcessed = placed;
            }
        }
    } catch (const ArchiveFault& fault) {
        Fail(fault.Code == 0 ? beReadArchive : fault.Code);
    }
    volume.reset();
    staging.reset();

    const bool result = FLastErr == 0 && FContinue;
    FinishRun();
    return result;
}
