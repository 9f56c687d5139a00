// The backup archive's reader on archive bytes held in memory: the first byte
// picks the reader (one entry's blocks, or the whole archive restored into a
// fresh folder by file names or by archived paths), the rest is the archive.

#include "Backup.h"
#include "FuzzSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using tarv::fuzz::Expect;

void Bloecke(const QByteArray& aBytes)
{
    QByteArray daten = aBytes;
    QBuffer in(&daten);
    in.open(QIODevice::ReadOnly);
    QByteArray ausgabe;
    QBuffer out(&ausgabe);
    out.open(QIODevice::WriteOnly);
    TBackupFile b;
    b.OnError = [](TBackupFile*, int, const QString&) {};
    if (!b.ReadFileBlocks(in, &out, true))
        Expect(b.LastError() != beNone, "a refused block run without its error");
}

// The files below aFolder (hidden ones included).
QStringList Dateien(const QString& aFolder)
{
    QStringList l;
    QDirIterator it(aFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        l << it.next();
    return l;
}

// Restored files go to memory where the system offers it: a run writes and syncs
// thousands of small files.
QString Grundordner()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

void Archiv(const QByteArray& aBytes, bool aFullPath)
{
    static const QString grund = Grundordner();
    QTemporaryDir platz(grund + QStringLiteral("/tarv-fuzz-XXXXXX"));
    Expect(platz.isValid(), "no scratch folder");
    const QString ziel = platz.filePath(QStringLiteral("ziel"));
    QByteArray daten = aBytes;
    QBuffer in(&daten);
    in.open(QIODevice::ReadOnly);
    TBackupFile b;
    b.OnError = [](TBackupFile*, int, const QString&) {};
    b.RestoreFullPath = aFullPath;
    b.SetInputStream(&in);
    const bool ok = b.Restore(QStringLiteral(":STREAM"), ziel);
    // Names from the archive never leave the target folder, and a damaged
    // archive restores nothing.
    for (const QString& f : Dateien(platz.path()))
        Expect(f.startsWith(ziel + QLatin1Char('/')), "a restored file outside the target folder");
    if (!ok)
        Expect(Dateien(ziel).isEmpty(), "a damaged archive restored files");
    else
        Expect(b.LastError() == beNone, "a restore that failed reported success");
}

void NachNamen(const QByteArray& aBytes)
{
    Archiv(aBytes, false);
}

void NachPfaden(const QByteArray& aBytes)
{
    Archiv(aBytes, true);
}

const tarv::fuzz::TReader kReaders[] = {
    {"Bloecke", Bloecke},
    {"Archiv nach Namen", NachNamen},
    {"Archiv nach Pfaden", NachPfaden},
};

}  // namespace

TARV_FUZZ_READER_TABLE(kReaders, "LH")
