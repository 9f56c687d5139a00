// The transfer archives: packed by bare names, unpacked only by bare names
// into the target folder through a temporary file, a broken entry leaving the
// file it would replace as it was.

#include "DiskSync.h"
#include "TransferArchive.h"
#include "TransferProtocol.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace tarv::transfer;

namespace {

QByteArray Lies(const QString& aPfad)
{
    QFile f(aPfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
}

void Schreibe(const QString& aPfad, const QByteArray& aInhalt)
{
    QDir().mkpath(QFileInfo(aPfad).absolutePath());
    QFile f(aPfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(aInhalt);
}

// An archive with entries named as given, each holding its name.
QByteArray Archiv(const QStringList& aNamen)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("a.zip"));
    zipFile zip = zipOpen64(pfad.toUtf8().constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const QString& name : aNamen) {
        const QByteArray n = name.toUtf8();
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zip, n.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, n.constData(), static_cast<unsigned>(n.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    return Lies(pfad);
}

QStringList AlleDateien(const QString& aOrdner)
{
    QStringList l;
    QDirIterator it(aOrdner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        l << QDir(aOrdner).relativeFilePath(it.next());
    l.sort();
    return l;
}

TEST(TransferArchiveTest, PackedFilesComeBackByNameReplacingOldOnes)
{
    QTemporaryDir quelle;
    QTemporaryDir ziel;
    Schreibe(quelle.filePath(QStringLiteral("tarvpers.db")), "neu");
    Schreibe(quelle.filePath(QStringLiteral("a.b")), QByteArray(200000, 'x'));
    Schreibe(ziel.filePath(QStringLiteral("tarvpers.db")), "alt");
    const QString zip = quelle.filePath(QStringLiteral("Daten.zip"));
    PackeArchiv(zip, quelle.path(), {QStringLiteral("tarvpers.db"), QStringLiteral("a.b")});

    const TAuspackErgebnis e = PackeAus(zip, ziel.path());
    EXPECT_EQ(e.Dateien, QStringList({QStringLiteral("tarvpers.db"), QStringLiteral("a.b")}));
    EXPECT_TRUE(e.Fehler.isEmpty());
    EXPECT_EQ(Lies(ziel.filePath(QStringLiteral("tarvpers.db"))), "neu");
    EXPECT_EQ(Lies(ziel.filePath(QStringLiteral("a.b"))), QByteArray(200000, 'x'));
    // No temporary file stays behind.
    EXPECT_EQ(AlleDateien(ziel.path()), QStringList({QStringLiteral("a.b"), QStringLiteral("tarvpers.db")}));

    // No files: an archive without entries, which unpacks to nothing.
    PackeArchiv(zip, quelle.path(), {});
    EXPECT_TRUE(PackeAus(zip, ziel.path()).Dateien.isEmpty());
}

TEST(TransferArchiveTest, EntriesWithFolderPartsAreRefusedAndNothingLandsOutside)
{
    QTemporaryDir platz;
    const QString ziel = platz.filePath(QStringLiteral("Daten"));
    QDir().mkpath(ziel);
    const QStringList boese = {QStringLiteral("../x"),  QStringLiteral("a/b"),   QStringLiteral("/abs"),
                               QStringLiteral("..\\y"), QStringLiteral("C:z"),   QStringLiteral(".."),
                               QStringLiteral("sub/"),  QStringLiteral("ok.txt")};
    QByteArray bytes = Archiv(boese);
    QBuffer in(&bytes);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const TAuspackErgebnis e = PackeAus(in, ziel);
    EXPECT_EQ(e.Dateien, QStringList({QStringLiteral("ok.txt")}));
    EXPECT_EQ(e.Fehler, boese.mid(0, 7));
    EXPECT_EQ(AlleDateien(platz.path()), QStringList({QStringLiteral("Daten/ok.txt")}));
}

TEST(TransferArchiveTest, ABrokenEntryKeepsTheOldFileAndABrokenArchiveIsRefused)
{
    QTemporaryDir ziel;
    Schreibe(ziel.filePath(QStringLiteral("a.txt")), "alt");
    QByteArray bytes = Archiv({QStringLiteral("a.txt")});
    // The stored data of the entry (after its local header) damaged: its checksum fails.
    const qsizetype daten = bytes.indexOf("a.txt") + 5;
    ASSERT_GT(daten, 5);
    bytes[daten] = static_cast<char>(bytes[daten] ^ 0x5a);
    QBuffer in(&bytes);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const TAuspackErgebnis e = PackeAus(in, ziel.path());
    EXPECT_EQ(e.Fehler, QStringList({QStringLiteral("a.txt")}));
    EXPECT_EQ(Lies(ziel.filePath(QStringLiteral("a.txt"))), "alt");
    EXPECT_EQ(AlleDateien(ziel.path()), QStringList({QStringLiteral("a.txt")}));

    QByteArray kaputt("PK\x03\x04 kein Archiv");
    QBuffer k(&kaputt);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_THROW(PackeAus(k, ziel.path()), ETransferError);
    EXPECT_THROW(PackeAus(ziel.filePath(QStringLiteral("fehlt.zip")), ziel.path()), ETransferError);
}

}  // namespace

// An archive is refused before anything is written when its entries declare
// more than there is room for (a few bytes of zeros can inflate to gigabytes);
// an entry whose data runs past its declared size is refused on its own.
TEST(TransferArchiveTest, ArchivesLargerThanTheFreeRoomAndOverlongEntriesAreRefused)
{
    QTemporaryDir quelle;
    QTemporaryDir ziel;
    Schreibe(quelle.filePath(QStringLiteral("a.b")), QByteArray(200000, 'x'));
    Schreibe(quelle.filePath(QStringLiteral("c.d")), "klein");
    Schreibe(ziel.filePath(QStringLiteral("a.b")), "alt");
    const QString zip = quelle.filePath(QStringLiteral("Daten.zip"));
    PackeArchiv(zip, quelle.path(), {QStringLiteral("c.d"), QStringLiteral("a.b")});

    QString gefragt;
    auto frei = [&](qint64 aBytes) {
        return [&gefragt, aBytes](const QString& aOrdner) {
            gefragt = aOrdner;
            return aBytes;
        };
    };
    try {
        PackeAus(zip, ziel.path(), {}, frei(200004));
        ADD_FAILURE() << "not refused";
    } catch (const ETransferPlatz& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Zu wenig freier Speicherplatz zum Entpacken: 1 MB nötig, 1 MB frei."));
    }
    EXPECT_EQ(gefragt, ziel.path());
    EXPECT_EQ(AlleDateien(ziel.path()), QStringList({QStringLiteral("a.b")}));
    EXPECT_EQ(Lies(ziel.filePath(QStringLiteral("a.b"))), "alt");
    EXPECT_EQ(PackeAus(zip, ziel.path(), {}, frei(200005)).Dateien.size(), 2);
    // The free room of a real folder is asked when no function is given.
    EXPECT_GE(FreierPlatz(ziel.path()), 0);

    // The central record of "a.b" declares 1000 bytes of its 200000.
    QByteArray bytes = Lies(zip);
    const qsizetype zentral = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4), bytes.lastIndexOf("a.b"));
    ASSERT_GT(zentral, 0);
    const quint32 kurz = 1000;
    for (int i = 0; i < 4; ++i)
        bytes[zentral + 24 + i] = static_cast<char>((kurz >> (8 * i)) & 0xff);
    // It stops the unpacking: "c.d", unpacked before it, is not put in place either.
    Schreibe(ziel.filePath(QStringLiteral("a.b")), "alt");
    QFile::remove(ziel.filePath(QStringLiteral("c.d")));
    QBuffer in(&bytes);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const TAuspackErgebnis e = PackeAus(in, ziel.path());
    EXPECT_TRUE(e.Dateien.isEmpty());
    EXPECT_EQ(e.Fehler, QStringList({QStringLiteral("a.b")}));
    EXPECT_TRUE(e.Abgebrochen);
    EXPECT_EQ(Lies(ziel.filePath(QStringLiteral("a.b"))), "alt");
    EXPECT_EQ(AlleDateien(ziel.path()), QStringList({QStringLiteral("a.b")}));
}

// Honest sizes are not enough: an entry that inflates far beyond its packed
// size, or an archive that would unpack to more than the ceiling, is refused
// before anything is written.
TEST(TransferArchiveTest, EntriesOutOfProportionAndArchivesOverTheCeilingAreRefused)
{
    QTemporaryDir quelle;
    QTemporaryDir ziel;
    Schreibe(quelle.filePath(QStringLiteral("klein.txt")), "klein");
    Schreibe(quelle.filePath(QStringLiteral("nullen.bin")), QByteArray(10 << 20, '\0'));  // about 1000:1
    Schreibe(quelle.filePath(QStringLiteral("text.txt")), QByteArray(300000, 'x'));       // far above 100:1, below 1 MB
    Schreibe(ziel.filePath(QStringLiteral("nullen.bin")), "alt");
    const QString zip = quelle.filePath(QStringLiteral("Layover.zip"));
    PackeArchiv(zip, quelle.path(), {QStringLiteral("klein.txt"), QStringLiteral("nullen.bin")});
    const auto vielPlatz = [](const QString&) { return qint64(1) << 40; };

    TAuspackErgebnis e = PackeAus(zip, ziel.path(), {}, vielPlatz);
    EXPECT_TRUE(e.Abgebrochen);
    EXPECT_EQ(e.Fehler, QStringList({QStringLiteral("nullen.bin")}));
    EXPECT_EQ(AlleDateien(ziel.path()), QStringList({QStringLiteral("nullen.bin")}));
    EXPECT_EQ(Lies(ziel.filePath(QStringLiteral("nullen.bin"))), "alt");

    // With a looser ratio it unpacks; a small file that packs well is always taken.
    TAuspackGrenzen locker;
    locker.MaxVerhaeltnis = 2000;
    e = PackeAus(zip, ziel.path(), {}, vielPlatz, locker);
    EXPECT_FALSE(e.Abgebrochen);
    EXPECT_EQ(e.Dateien.size(), 2);
    PackeArchiv(zip, quelle.path(), {QStringLiteral("text.txt")});
    EXPECT_EQ(PackeAus(zip, ziel.path(), {}, vielPlatz).Dateien, QStringList({QStringLiteral("text.txt")}));

    // The ceiling on what one archive unpacks to.
    Schreibe(ziel.filePath(QStringLiteral("text.txt")), "alt");
    TAuspackGrenzen eng;
    eng.MaxGesamt = 200000;
    EXPECT_THROW(PackeAus(zip, ziel.path(), {}, vielPlatz, eng), ETransferPlatz);
    EXPECT_EQ(Lies(ziel.filePath(QStringLiteral("text.txt"))), "alt");
}

// Every unpacked file is on the disk before it takes the place of the old
// one, and the folder after the renames, before the caller goes on.
TEST(TransferArchiveTest, EachFileIsSyncedBeforeItsRenameAndTheFolderAfter)
{
    QTemporaryDir quelle;
    QTemporaryDir ziel;
    Schreibe(quelle.filePath(QStringLiteral("tarvpers.s3db")), "neu");
    Schreibe(quelle.filePath(QStringLiteral("tarvpers.s3db-wal")), "neu");
    Schreibe(ziel.filePath(QStringLiteral("tarvpers.s3db")), "alt");
    const QString zip = quelle.filePath(QStringLiteral("Daten.zip"));
    PackeArchiv(zip, quelle.path(), {QStringLiteral("tarvpers.s3db"), QStringLiteral("tarvpers.s3db-wal")});

    QStringList syncs;
    SetDiskSyncHook([&](const QString& aPfad) {
        // What the target held at the time of the sync.
        syncs << QFileInfo(aPfad).fileName().left(13) + QLatin1Char('=') +
                     QString::fromUtf8(Lies(ziel.filePath(QStringLiteral("tarvpers.s3db"))));
    });
    const TAuspackErgebnis e = PackeAus(zip, ziel.path());
    SetDiskSyncHook({});
    EXPECT_EQ(e.Dateien.size(), 2);
    const QString ordner = QFileInfo(ziel.path()).fileName().left(13);
    EXPECT_EQ(syncs, QStringList({QStringLiteral(".tarv-import-=alt"), QStringLiteral(".tarv-import-=alt"),
                                  ordner + QStringLiteral("=neu")}));
}

namespace {

// An archive of one stored entry "a.txt" whose bytes are aInhalt, declaring
// aGroesse bytes and the checksum aCrc, and a sound entry "b.txt" after it.
QByteArray RohArchiv(const QByteArray& aInhalt, uLong aGroesse, uLong aCrc)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("roh.zip"));
    zipFile zip = zipOpen64(pfad.toUtf8().constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    zip_fileinfo info{};
    EXPECT_EQ(zipOpenNewFileInZip2(zip, "a.txt", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1), ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(zip, aInhalt.constData(), static_cast<unsigned>(aInhalt.size())), ZIP_OK);
    EXPECT_EQ(zipCloseFileInZipRaw(zip, aGroesse, aCrc), ZIP_OK);
    EXPECT_EQ(
        zipOpenNewFileInZip(zip, "b.txt", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION),
        ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(zip, "b", 1), ZIP_OK);
    EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    return Lies(pfad);
}

}  // namespace

// An entry whose bytes are not the size it declares, or whose checksum is not
// the one it declares, refuses the archive by its name: nothing is placed,
// the file it would replace stays. Checked for an entry that ends before its
// declared size too, where the reader itself compares no checksum.
TEST(TransferArchiveTest, AnEntryOfAnotherSizeOrChecksumThanItDeclaresRefusesTheArchive)
{
    const QByteArray inhalt = "zwoelf Bytes";
    ASSERT_EQ(inhalt.size(), 12);
    const uLong richtig = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(inhalt.constData()), 12);
    struct Fall {
        const char* Was;
        uLong Groesse;
        uLong Crc;
        bool Genommen;
    };
    const QList<Fall> faelle = {
        {"sound", 12, richtig, true},
        {"shorter than declared, wrong checksum", 100000, richtig ^ 1, false},
        {"shorter than declared, its checksum right", 100000, richtig, false},
        {"its size, wrong checksum", 12, richtig ^ 1, false},
        {"longer than declared", 5, richtig, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Was);
        QTemporaryDir ziel;
        Schreibe(ziel.filePath(QStringLiteral("a.txt")), "alt");
        QByteArray bytes = RohArchiv(inhalt, f.Groesse, f.Crc);
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const TAuspackErgebnis e = PackeAus(in, ziel.path(), {}, [](const QString&) { return qint64(1) << 30; });
        if (f.Genommen) {
            EXPECT_FALSE(e.Abgebrochen);
            EXPECT_EQ(e.Dateien, QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
            EXPECT_EQ(Lies(ziel.filePath(QStringLiteral("a.txt"))), inhalt);
        } else {
            EXPECT_TRUE(e.Abgebrochen);
            EXPECT_EQ(e.Fehler, QStringList({QStringLiteral("a.txt")}));
            EXPECT_TRUE(e.Dateien.isEmpty());
            EXPECT_EQ(AlleDateien(ziel.path()), QStringList({QStringLiteral("a.txt")}));
            EXPECT_EQ(Lies(ziel.filePath(QStringLiteral("a.txt"))), "alt");
        }
    }
}
