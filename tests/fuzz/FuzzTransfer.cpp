// The transfer receiver's readers of what a peer sends: the command lines of
// a logged-in session (every file it would store stays in one of the four
// folders), an archive unpacked into a fresh folder (nothing lands outside,
// only bare names), and the sender's reading of a folder listing.

#include "FuzzSupport.h"
#include "TransferArchive.h"
#include "TransferProtocol.h"
#include "TransferServer.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace tarv::transfer;
using tarv::fuzz::Expect;

// Scratch folders go under /dev/shm when it exists as a writable folder, otherwise under Qt's
// temporary path.
QString Grundordner()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

void Befehle(const QByteArray& aBytes)
{
    // Static, so the base folder is chosen once per process, on the first input this reader gets.
    static const QString grund = Grundordner();
    // Each input gets a fresh folder from the XXXXXX template, and the folder is removed with its
    // contents when platz leaves scope.
    QTemporaryDir platz(grund + QStringLiteral("/tarv-fuzz-XXXXXX"));
    Expect(platz.isValid(), "no scratch folder");
    TTransferOrdner ordner;
    ordner.Programm = platz.filePath(QStringLiteral("Programm"));
    ordner.Daten = platz.filePath(QStringLiteral("Daten"));
    ordner.Layover = platz.filePath(QStringLiteral("Layover"));
    ordner.Temp = platz.filePath(QStringLiteral("Temp"));
    // All four folders exist before the session starts, so every stored path can be compared
    // against an existing folder.
    for (const QString& o : {ordner.Programm, ordner.Daten, ordner.Layover, ordner.Temp})
        QDir().mkpath(o);
    // The callbacks do nothing, and Import reports no imported files.
    TSessionHandler h;
    h.Status = [](const QString&) {};
    h.Import = [](TOrdner) { return QStringList(); };
    TTransferSession s(ordner, h);
    // A fixed time keeps each run independent of the clock.
    const QDateTime jetzt(QDate(2024, 6, 10), QTime(12, 0));
    // Two fixed login lines come first, so the fuzzed lines reach the commands of a logged-in
    // session.
    s.Behandle("USER tarvolin\r\n", jetzt);
    s.Behandle("PASS Pemzo\r\n", jetzt);
    // Splitting on '\n' leaves any '\r' on each line, and the piece after a final newline is sent
    // too, even when empty.
    for (const QByteArray& zeile : aBytes.split('\n')) {
        const TFtpAntwort a = s.Behandle(zeile, jetzt);
        // Only answers that store a file are checked; every other answer is allowed.
        if (a.Daten != TFtpAntwort::Speichern)
            continue;
        // The comparison is exact, so a file in a subfolder of one of the four folders also counts
        // as outside.
        const QString ordnerDerDatei = QFileInfo(a.Datei).absolutePath();
        Expect(ordnerDerDatei == ordner.Programm || ordnerDerDatei == ordner.Daten ||
                   ordnerDerDatei == ordner.Layover || ordnerDerDatei == ordner.Temp,
               "a file stored outside the four folders");
        Expect(IstBloesserName(QFileInfo(a.Datei).fileName()), "a stored file without a bare name");
    }
}

void Auspacken(const QByteArray& aBytes)
{
    static const QString grund = Grundordner();
    QTemporaryDir platz(grund + QStringLiteral("/tarv-fuzz-XXXXXX"));
    Expect(platz.isValid(), "no scratch folder");
    const QString ziel = platz.filePath(QStringLiteral("ziel"));
    QDir().mkpath(ziel);
    // QBuffer needs a non-const array, and aBytes is const.
    QByteArray daten = aBytes;
    QBuffer in(&daten);
    in.open(QIODevice::ReadOnly);
    // ETransferError is the refusal this reader expects; any other exception passes on to Run.
    try {
        PackeAus(in, ziel);
    } catch (const ETransferError&) {
        // a refused archive
    }
    // The walk covers all of platz rather than only ziel, so a file written beside ziel is found;
    // Hidden also lists names starting with a dot.
    QDirIterator it(platz.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        // Files in subfolders of ziel fail this check as well.
        Expect(f.absolutePath() == ziel, "an unpacked file outside the target folder");
        // The check runs after refused archives too.
        Expect(!f.fileName().startsWith(QLatin1String(".tarv-import-")), "a temporary file left behind");
    }
}

void Liste(const QByteArray& aBytes)
{
    // A fixed reference time keeps the parsed entries independent of the clock.
    for (const TListenEintrag& e : ParseListing(aBytes, QDateTime(QDate(2024, 6, 10), QTime(12, 0)))) {
        Expect(!e.Name.isEmpty(), "a listed file without a name");
        Expect(e.Geaendert.isValid(), "a listed file without a valid time");
        Expect(e.Groesse >= 0, "a negative size");
    }
}

// The first byte picks the entry modulo 3; for example, byte 4 gives 4 % 3 = 1, which is
// Auspacken.
const tarv::fuzz::TReader kReaders[] = {
    {"FTP-Befehle", Befehle},
    {"Archiv auspacken", Auspacken},
    {"Verzeichnisliste", Liste},
};

}  // namespace

TARV_FUZZ_READER_TABLE(kReaders, "LH")
