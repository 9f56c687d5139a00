/*
 * Packs and unpacks transfer archives with minizip, with all reading and writing done on a
 * caller's QIODevice through the callback table that GeraetFunktionen builds. PackeArchiv streams
 * each named file of a folder, in 64 KiB blocks, into a deflated entry stamped with the file's
 * modification time. PackeAus first adds up the sizes the entries declare (EntpackteGroesse) and
 * checks that sum against the proportion, total and free-space limits before anything is written.
 * SchreibeEintrag then unpacks each entry into a synced temporary file, and only once every entry
 * has succeeded are the files renamed into place and the folder synced. The file-name overload
 * opens the archive and replaces every error except ETransferPlatz with one message naming the
 * file.
 */
#include "TransferArchive.h"

#include "TransferProtocol.h"

#include "CommonUtils.h"
#include "DiskSync.h"

#include <unzip.h>
#include <zip.h>
#include <zlib.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

// The archives are written and read with the system's minizip, the same copy
// the workbook writer uses, so the two never meet two different zip codes
// under one symbol name in one process.

namespace tarv::transfer {

namespace {

// minizip reads and writes through these calls on an open QIODevice.
voidpf GeraetOeffnen(voidpf aOpaque, const void*, int)
{
    // minizip passes the opaque pointer, which GeraetFunktionen set to the device, and this call
    // returns it as the stream that every other callback receives. The name and mode are ignored
    // because the device is already open.
    return aOpaque;
}
uLong GeraetLesen(voidpf, voidpf aStrom, void* aPuffer, uLong aLaenge)
{
    // A failed read (-1) is reported as 0 bytes read, which minizip treats as a short read.
    const qint64 n = static_cast<QIODevice*>(aStrom)->read(static_cast<char*>(aPuffer), static_cast<qint64>(aLaenge));
    return n < 0 ? 0 : static_cast<uLong>(n);
}
uLong GeraetSchreiben(voidpf, voidpf aStrom, const void* aPuffer, uLong aLaenge)
{
    // As with reading, a failed write reports 0 bytes, so minizip sees a short write and fails the
    // call.
    const qint64 n =
        static_cast<QIODevice*>(aStrom)->write(static_cast<const char*>(aPuffer), static_cast<qint64>(aLaenge));
    return n < 0 ? 0 : static_cast<uLong>(n);
}
ZPOS64_T GeraetPosition(voidpf, voidpf aStrom)
{
    return static_cast<ZPOS64_T>(static_cast<QIODevice*>(aStrom)->pos());
}
long GeraetSuchen(voidpf, voidpf aStrom, ZPOS64_T aOffset, int aVon)
{
    auto* d = static_cast<QIODevice*>(aStrom);
    // SEEK_SET uses the offset as it is; SEEK_CUR and SEEK_END add it to the current position or
    // the size. The result is 0 on success, and -1 when the target falls before the start or the
    // device refuses the seek.
    qint64 ziel = static_cast<qint64>(aOffset);
    if (aVon == ZLIB_FILEFUNC_SEEK_CUR)
        ziel += d->pos();
    else if (aVon == ZLIB_FILEFUNC_SEEK_END)
        ziel += d->size();
    return ziel >= 0 && d->seek(ziel) ? 0 : -1;
}
int GeraetSchliessen(voidpf, voidpf)
{
    return 0;  // the device belongs to the caller
}
// Failures are reported only through the counts the read and write callbacks return.
int GeraetFehler(voidpf, voidpf)
{
    return 0;
}

// The table holds the address of aGeraet, so the device must stay alive as long as the zip handle
// opened with it.
zlib_filefunc64_def GeraetFunktionen(QIODevice& aGeraet)
{
    zlib_filefunc64_def f{};
    f.zopen64_file = GeraetOeffnen;
    f.zread_file = GeraetLesen;
    f.zwrite_file = GeraetSchreiben;
    f.ztell64_file = GeraetPosition;
    f.zseek64_file = GeraetSuchen;
    f.zclose_file = GeraetSchliessen;
    f.zerror_file = GeraetFehler;
    f.opaque = &aGeraet;
    return f;
}

// Entry names are written as UTF-8 and marked so (general purpose bit 11).
constexpr uLong kUtf8Name = 1UL << 11;

}  // namespace

void PackeArchiv(const QString& aZip, const QString& aOrdner, const QStringList& aNamen,
                 const TArchivFortschritt& aFortschritt)
{
    const auto schreibfehler = [&] {
        return ETransferError(QStringLiteral("Das Archiv kann nicht geschrieben werden: ") + aZip);
    };
    // QFile's ReadWrite mode does not truncate, so the old archive is removed first; otherwise a
    // new archive shorter than the old one would keep stale bytes at its end.
    QFile::remove(aZip);
    QFile datei(aZip);
    if (!datei.open(QIODevice::ReadWrite))
        throw ETransferError(QStringLiteral("Das Archiv kann nicht angelegt werden: ") + aZip);
    zlib_filefunc64_def funktionen = GeraetFunktionen(datei);
    zipFile zip = zipOpen2_64(&datei, APPEND_STATUS_CREATE, nullptr, &funktionen);
    if (zip == nullptr)
        throw ETransferError(QStringLiteral("Das Archiv kann nicht angelegt werden: ") + aZip);
    // The guard holds a reference to zip. Setting zip to nullptr after the final zipClose keeps
    // the guard from closing twice, and on any throw the guard closes the partly written archive.
    struct TSchliessen {
        zipFile& Zip;
        ~TSchliessen()
        {
            if (Zip != nullptr)
                zipClose(Zip, nullptr);
        }
    } schliessen{zip};
    // Counts from 1 for the progress callback.
    int nr = 0;
    for (const QString& name : aNamen) {
        ++nr;
        if (aFortschritt)
            aFortschritt(name, nr, static_cast<int>(aNamen.size()));
        // Only the file name part of each entry in aNamen is used, both to find the source and as
        // the entry name. For example, "sub/a.txt" reads aOrdner/a.txt and stores it as "a.txt".
        const QString bloss = QFileInfo(name).fileName();
        const QString pfad = QDir(aOrdner).filePath(bloss);
        QFile quelle(pfad);
        if (!quelle.open(QIODevice::ReadOnly))
            throw ETransferError(QStringLiteral("Die Datei kann nicht gelesen werden: ") + pfad + QStringLiteral(" (") +
                                 quelle.errorString() + QLatin1Char(')'));
        zip_fileinfo info{};
        const QDateTime zeit = QFileInfo(pfad).lastModified();
        info.tmz_date.tm_sec = static_cast<uInt>(zeit.time().second());
        info.tmz_date.tm_min = static_cast<uInt>(zeit.time().minute());
        info.tmz_date.tm_hour = static_cast<uInt>(zeit.time().hour());
        info.tmz_date.tm_mday = static_cast<uInt>(zeit.date().day());
        // The month in tm_zip counts from 0, as in struct tm, so March is stored as 2.
        info.tmz_date.tm_mon = static_cast<uInt>(zeit.date().month() - 1);
        info.tmz_date.tm_year = static_cast<uInt>(zeit.date().year());
        const QByteArray eintrag = bloss.toUtf8();
        // Raw deflate (-MAX_WBITS) as the zip format needs, flag base kUtf8Name so readers decode
        // the name as UTF-8, and the final 1 allows zip64 records for large entries.
        if (zipOpenNewFileInZip4_64(zip, eintrag.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    0, kUtf8Name, 1) != ZIP_OK)
            throw schreibfehler();
        while (!quelle.atEnd()) {
            // An empty block with no error just means the end was reached. A read error stops the
            // archive with the source path.
            const QByteArray block = quelle.read(1 << 16);
            if (block.isEmpty() && quelle.error() != QFile::NoError)
                throw ETransferError(QStringLiteral("Die Datei kann nicht gelesen werden: ") + pfad);
            if (zipWriteInFileInZip(zip, block.constData(), static_cast<unsigned>(block.size())) != ZIP_OK)
                throw schreibfehler();
        }
        // Closing the entry finishes its deflate stream and records its CRC and sizes.
        if (zipCloseFileInZip(zip) != ZIP_OK)
            throw schreibfehler();
    }
    // zipClose writes the central directory. zip is cleared before the result is checked, so the
    // guard does nothing afterwards. The flush pushes QFile's buffer to the file, and the QFile
    // itself closes on destruction.
    const int ende = zipClose(zip, nullptr);
    zip = nullptr;
    if (ende != ZIP_OK || !datei.flush())
        throw schreibfehler();
}

bool IstBloesserName(const QString& aName)
{
    // For example, "a/b", "C:x" and "" are refused, while "..x" and "a b.txt" are accepted.
    if (aName.isEmpty() || aName == QLatin1String(".") || aName == QLatin1String(".."))
        return false;
    for (const QChar c : aName)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            return false;
    return true;
}

namespace {

// An entry unpacked into a temporary file beside its place, waiting for its rename.
struct TEntpackt {
    QString Name;
    // Owns the temporary file. While autoRemove is still on (QTemporaryFile's default), destroying
    // this deletes the file, so any early return discards the entries that were not renamed.
    std::unique_ptr<QTemporaryFile> Datei;
};

// The current entry into a temporary file of aZiel, put on the disk and
// closed; false when it cannot be read whole (damaged), when its bytes are more
// or fewer than the aGroesse it declares, when their checksum is not the aCrc
// it declares, or when it cannot be written. The checksum is taken here: the
// reader compares its own only once the declared size was read.
bool SchreibeEintrag(unzFile aZip, const QString& aZiel, const QDateTime& aZeit, quint64 aGroesse, uLong aCrc,
                     std::unique_ptr<QTemporaryFile>& aDatei)
{
    if (unzOpenCurrentFile(aZip) != UNZ_OK)
        return false;
    // QTemporaryFile replaces the XXXXXX. The file is created in aZiel itself, so the later rename
    // stays within one folder.
    auto tmp = std::make_unique<QTemporaryFile>(
        QDir(aZiel).filePath(QLatin1String(kImportVorsilbe) + QStringLiteral("XXXXXX")));
    bool ok = tmp->open();
    char puffer[1 << 15];
    quint64 geschrieben = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    while (ok) {
        const int n = unzReadCurrentFile(aZip, puffer, sizeof puffer);
        // Bytes are counted before they are written, so an entry that inflates past its declared
        // size stops at the first block that exceeds it. For example, with a declared size of 100,
        // a first read of 32768 bytes stops without writing anything.
        geschrieben += static_cast<quint64>(std::max(n, 0));
        if (n < 0 || geschrieben > aGroesse)
            ok = false;
        else if (n == 0)
            break;
        else if (tmp->write(puffer, n) != n)
            ok = false;
        else
            crc = crc32(crc, reinterpret_cast<const Bytef*>(puffer), static_cast<uInt>(n));
    }
    // Reaching the end is not enough: the count must equal the declared size exactly, so a
    // truncated entry fails here, and the computed CRC must match the declared one.
    ok = ok && geschrieben == aGroesse && crc == aCrc;
    // The close comes first in the expression so that it always runs, even after a failure,
    // leaving the reader ready for the next entry.
    ok = unzCloseCurrentFile(aZip) == UNZ_OK && ok;
    // The time is set before the sync and close, so the synced file already carries it. An invalid
    // QDateTime, such as one from a nonsense stored date, is skipped.
    if (ok && aZeit.isValid())
        tmp->setFileTime(aZeit, QFileDevice::FileModificationTime);
    ok = ok && SyncFileToDisk(*tmp);
    // On failure, tmp is destroyed at the return and its file removed. Only on success does the
    // caller get ownership.
    tmp->close();
    if (!ok)
        return false;
    aDatei = std::move(tmp);
    return true;
}

// The sizes the entries declare, added up: the reader never gives more of an
// entry than its declared size. Saturates instead of overflowing. aUebergross:
// the first entry whose declared size is out of proportion to its packed size.
quint64 EntpackteGroesse(unzFile aZip, const TAuspackGrenzen& aGrenzen, QString& aUebergross)
{
    quint64 summe = 0;
    for (int rc = unzGoToFirstFile(aZip); rc == UNZ_OK; rc = unzGoToNextFile(aZip)) {
        unz_file_info64 info{};
        char roh[1024];
        // An entry whose information cannot be read is skipped here; PackeAus's own loop later
        // records it as unreadable.
        if (unzGetCurrentFileInfo64(aZip, &info, roh, sizeof roh, nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        // Saturating addition: with summe at max - 5 and an entry declaring 10 bytes, the sum
        // stays at max.
        summe = info.uncompressed_size > std::numeric_limits<quint64>::max() - summe
                    ? std::numeric_limits<quint64>::max()
                    : summe + info.uncompressed_size;
        const quint64 packt = info.compressed_size;
        // MaxVerhaeltnis below 1 counts as 1, and a negative Freibetrag counts as 0.
        const auto verhaeltnis = static_cast<quint64>(std::max<qint64>(1, aGrenzen.MaxVerhaeltnis));
        const auto frei = static_cast<quint64>(std::max<qint64>(0, aGrenzen.Freibetrag));
        const quint64 max = std::numeric_limits<quint64>::max();
        // The allowance is packed size × ratio + free amount, saturating instead of overflowing.
        // For example, 1000 packed bytes with the defaults allow 100000 + 1048576 = 1148576 bytes.
        const quint64 erlaubt = packt > (max - frei) / verhaeltnis ? max : packt * verhaeltnis + frei;
        // Only the first oversized entry is named; the sum still covers every entry.
        if (aUebergross.isEmpty() && info.uncompressed_size > erlaubt) {
            // A name longer than the buffer is cut to its length minus one.
            const QByteArray rohName(roh, static_cast<qsizetype>(qMin<uLong>(info.size_filename, sizeof roh - 1)));
            aUebergross = (info.flag & kUtf8Name) ? QString::fromUtf8(rohName) : DecodeUtf8Or1252(rohName);
        }
    }
    return summe;
}

QString Megabyte(quint64 aBytes)
{
    // Rounds up to whole MiB: 0 gives "0", 1 byte gives "1", and 1048577 bytes give "2".
    return QString::number((aBytes + (1 << 20) - 1) >> 20);
}

}  // namespace

qint64 FreierPlatz(const QString& aOrdner)
{
    QStorageInfo platz(aOrdner);
    if (!platz.isValid())
        throw ETransferError(QStringLiteral("Der freie Speicherplatz ist nicht lesbar: ") + aOrdner);
    // bytesAvailable minus the reserve, never below 0. A disk with less free space than
    // kPlatzReserve gives 0.
    return std::max<qint64>(0, platz.bytesAvailable() - kPlatzReserve);
}

TAuspackErgebnis PackeAus(QIODevice& aArchiv, const QString& aZiel, const TArchivFortschritt& aFortschritt,
                          const std::function<qint64(const QString&)>& aFreierPlatz, const TAuspackGrenzen& aGrenzen)
{
    // An archive without files is only its end record: nothing to unpack.
    if (aArchiv.size() == 22) {
        // peek leaves the device position unchanged for minizip.
        const QByteArray ende = aArchiv.peek(22);
        // In the zip end record, bytes 8 to 11 hold the entry counts for this disk and in total,
        // two bytes each. Both being zero means the archive has no entries.
        if (ende.startsWith("PK\x05\x06") && ende.mid(8, 4) == QByteArray(4, '\0'))
            return {};
    }
    zlib_filefunc64_def funktionen = GeraetFunktionen(aArchiv);
    unzFile zip = unzOpen2_64(&aArchiv, &funktionen);
    if (zip == nullptr)
        throw ETransferError(QStringLiteral("Archiv beschädigt oder unvollständig."));
    // Closes the reader on every return and throw after this point.
    struct TSchliessen {
        unzFile Zip;
        ~TSchliessen() { unzClose(Zip); }
    } schliessen{zip};
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK)
        throw ETransferError(QStringLiteral("Archiv beschädigt oder unvollständig."));
    // An archive that would not fit or inflates out of all proportion (a few
    // bytes inflating to gigabytes) is refused before anything is written.
    TAuspackErgebnis e;
    QString uebergross;
    const quint64 noetig = EntpackteGroesse(zip, aGrenzen, uebergross);
    // An entry out of proportion ends the call with Abgebrochen and that entry's name rather than
    // with an exception.
    if (!uebergross.isEmpty()) {
        e.Fehler << uebergross;
        e.Abgebrochen = true;
        return e;
    }
    // Many entries, each within its own allowance, must not add up to a bomb:
    // the whole archive is held to the same proportion.
    const auto verhaeltnis = static_cast<quint64>(std::max<qint64>(1, aGrenzen.MaxVerhaeltnis));
    const auto freibetrag = static_cast<quint64>(std::max<qint64>(0, aGrenzen.Freibetrag));
    const auto archivGroesse = static_cast<quint64>(std::max<qint64>(0, aArchiv.size()));
    const quint64 groesst = std::numeric_limits<quint64>::max();
    // The same formula as for a single entry, applied to the whole archive. For example, a 10 MiB
    // archive with the defaults may unpack to 1000 MiB + 1 MiB.
    const quint64 erlaubt =
        archivGroesse > (groesst - freibetrag) / verhaeltnis ? groesst : archivGroesse * verhaeltnis + freibetrag;
    if (noetig > erlaubt)
        throw ETransferPlatz(QStringLiteral("Das Archiv (%1 Einträge) entpackt zu %2 MB, mehr als das %3fache seiner "
                                            "Größe von %4 MB.")
                                 .arg(QString::number(global.number_entry), Megabyte(noetig),
                                      QString::number(verhaeltnis), Megabyte(archivGroesse)));
    if (noetig > static_cast<quint64>(std::max<qint64>(0, aGrenzen.MaxGesamt)))
        throw ETransferPlatz(
            QStringLiteral("Das Archiv entpackt zu mehr als %1 MB: %2 MB.")
                .arg(Megabyte(static_cast<quint64>(std::max<qint64>(0, aGrenzen.MaxGesamt))), Megabyte(noetig)));
    // aFreierPlatz lets the caller supply the free space; a negative value counts as 0.
    const qint64 frei = aFreierPlatz ? aFreierPlatz(aZiel) : FreierPlatz(aZiel);
    if (noetig > static_cast<quint64>(std::max<qint64>(0, frei)))
        throw ETransferPlatz(QStringLiteral("Zu wenig freier Speicherplatz zum Entpacken: %1 MB nötig, %2 MB frei.")
                                 .arg(Megabyte(noetig), Megabyte(static_cast<quint64>(std::max<qint64>(0, frei)))));
    // Capped so the progress count fits in an int.
    const int anzahl = static_cast<int>(qMin<ZPOS64_T>(global.number_entry, 1000000));
    std::vector<TEntpackt> entpackt;
    int nr = 0;
    // rc is kept after the loop, to tell the end of the list from a failed step.
    int rc = unzGoToFirstFile(zip);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        ++nr;
        unz_file_info64 info{};
        char roh[1024];
        if (unzGetCurrentFileInfo64(zip, &info, roh, sizeof roh, nullptr, 0, nullptr, 0) != UNZ_OK) {
            e.Fehler << QStringLiteral("(Eintrag %1 unlesbar)").arg(nr);
            continue;
        }
        const QByteArray rohName(roh, static_cast<qsizetype>(qMin<uLong>(info.size_filename, sizeof roh - 1)));
        const QString name = (info.flag & kUtf8Name) ? QString::fromUtf8(rohName) : DecodeUtf8Or1252(rohName);
        // tm_mon counts from 0, hence the +1.
        const QDateTime zeit(QDate(static_cast<int>(info.tmu_date.tm_year), static_cast<int>(info.tmu_date.tm_mon) + 1,
                                   static_cast<int>(info.tmu_date.tm_mday)),
                             QTime(static_cast<int>(info.tmu_date.tm_hour), static_cast<int>(info.tmu_date.tm_min),
                                   static_cast<int>(info.tmu_date.tm_sec)));
        // Progress is reported before the name checks, so refused entries are counted too.
        if (aFortschritt)
            aFortschritt(name, nr, anzahl);
        if (!IstBloesserName(name)) {
            e.Fehler << name;
            continue;
        }
        if (aGrenzen.Vorbehalten && aGrenzen.Vorbehalten(name)) {
            e.Fehler << name + QStringLiteral(" ist kein zulässiger Name");
            continue;
        }
        std::unique_ptr<QTemporaryFile> datei;
        // Fehler then names only this entry. The temporary files already written are deleted when
        // entpackt is destroyed.
        if (!SchreibeEintrag(zip, aZiel, zeit, info.uncompressed_size, info.crc, datei)) {
            // Nothing is renamed; the temporary files written so far go with entpackt.
            TAuspackErgebnis halt;
            halt.Fehler << name;
            halt.Abgebrochen = true;
            return halt;
        }
        entpackt.push_back({name, std::move(datei)});
    }
    // The loop stopped on something other than the end of the entry list, such as a damaged
    // central directory. It returns before anything is renamed.
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        TAuspackErgebnis halt;
        halt.Fehler << QStringLiteral("(Archiv beschädigt)");
        halt.Abgebrochen = true;
        return halt;
    }
    // Every file is whole and on the disk: now they take their places.
    for (TEntpackt& t : entpackt) {
        std::error_code fehler;
        // std::filesystem::rename replaces a file of the same name. If it fails, that entry is
        // listed in Fehler, its temporary file is removed when entpackt is destroyed, and the
        // remaining entries continue.
        std::filesystem::rename(t.Datei->fileName().toStdString(), QDir(aZiel).filePath(t.Name).toStdString(), fehler);
        if (fehler) {
            e.Fehler << t.Name;
            continue;
        }
        t.Datei->setAutoRemove(false);  // it has its name now
        e.Dateien << t.Name;
    }
    // The folder is synced only when at least one file was renamed into it.
    if (!e.Dateien.isEmpty() && !SyncFolderToDisk(aZiel))
        throw ETransferError(QStringLiteral("Der Ordner kann nicht auf die Platte geschrieben werden: ") + aZiel);
    return e;
}

TAuspackErgebnis PackeAus(const QString& aZip, const QString& aZiel, const TArchivFortschritt& aFortschritt,
                          const std::function<qint64(const QString&)>& aFreierPlatz, const TAuspackGrenzen& aGrenzen)
{
    QFile datei(aZip);
    if (!datei.open(QIODevice::ReadOnly))
        throw ETransferError(QStringLiteral("Das Archiv fehlt: ") + QFileInfo(aZip).fileName());
    // ETransferPlatz derives from ETransferError, so it must be caught first to pass through
    // unchanged; any other ETransferError becomes one message naming the archive.
    try {
        return PackeAus(datei, aZiel, aFortschritt, aFreierPlatz, aGrenzen);
    } catch (const ETransferPlatz&) {
        throw;
    } catch (const ETransferError&) {
        throw ETransferError(QStringLiteral("Archiv beschädigt oder unvollständig: ") + QFileInfo(aZip).fileName());
    }
}

}  // namespace tarv::transfer
