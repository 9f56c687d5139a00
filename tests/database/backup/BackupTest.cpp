// The backup archive: exact layout, round trips, and a reader that refuses every
// damaged archive without touching the target folder.

#include "Backup.h"

#include "FolderFiles.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <zlib.h>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>

namespace {

using tarv::test::ReadAll;
using tarv::test::ScriptedDialogs;
using tarv::test::Snapshot;
using tarv::test::TempRoot;
using tarv::test::WriteAll;

// Deterministic noise: the same seed gives the same bytes on every run, so fixtures and compares
// can be reproduced. Such data does not shrink under deflate, which is why the tests expect its
// blocks to be stored with a negative length.
QByteArray RandomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator gen(seed);
    // Uninitialized skips the zero fill, since the loop below writes every byte.
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(gen.generate() & 0xFF);
    return b;
}

// Highly repetitive text of exactly n bytes: one fixed line plus a counter cycling 0..96, repeated
// and then cut. The bytes depend only on position, so CompressibleBytes(a) is a prefix of
// CompressibleBytes(b) whenever a < b.
QByteArray CompressibleBytes(qsizetype n)
{
    QByteArray b;
    b.reserve(n);
    int i = 0;
    while (b.size() < n)
        b += QByteArray("2020-03-05;LH400;FRA;JFK;08:15;16:40;") + QByteArray::number(i++ % 97) + '\n';
    // The last line appended usually overshoots n. For example, n = 10 gets one line of about 40
    // bytes, cut back to its first 10.
    b.truncate(n);
    return b;
}

// True when the owner may read and no group or other bit is set. The owner's write and execute
// bits are not checked either way.
bool OwnerOnly(const QString& path)
{
    const auto p = QFile::permissions(path);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (p & QFileDevice::ReadOwner) && !(p & others);
}

// Reads a little-endian signed 32-bit value at pos. Callers must make sure pos + 4 lies within the
// array.
qint32 Int32At(const QByteArray& a, qint64 pos)
{
    return qFromLittleEndian<qint32>(a.constData() + pos);
}

// The inverse of Int32At. For example, 4 becomes the bytes 04 00 00 00 and -7 becomes F9 FF FF FF.
QByteArray Int32Bytes(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// An independent reading of the layout: the entries, and the offset after every
// section (length field, text, date, tag, block length, block data, closing 0).
struct ParsedEntry {
    // The name bytes exactly as stored, not decoded.
    QByteArray Name;
    // The entry's file date field, compared with DateTimeToFileDate values.
    qint32 Date = 0;
    // Each block's signed length field, in order. Positive means deflated bytes and negative means
    // stored bytes; the closing zero is not included.
    QList<qint32> Blocks;
    // All blocks' unpacked data joined together, so it can be compared with the source file.
    QByteArray Content;
};
struct ParsedArchive {
    QByteArray Title;
    // The header's total size field; the round trip test checks it against the sum of the source
    // file sizes.
    qint32 Total = 0;
    // The header's file count, which may differ from Entries.size() (an identity list entry is not
    // counted).
    qint32 Count = 0;
    QList<ParsedEntry> Entries;
    // The offset after each section, in file order, so tests can cut an archive exactly at a
    // section edge.
    QList<qint64> Boundaries;
    // True only when the closing zero name length ends the data exactly; a short, mistagged or
    // padded archive leaves it false.
    bool Complete = false;
};

// Walks the layout in order: title length, title, total, count, then for each entry a name length,
// name, date, tag, and blocks of signed length plus data ended by a zero length; a zero name
// length closes the archive. A mark follows every field. Parsing stops early on a missing length
// field or a wrong tag, leaving Complete false.
ParsedArchive Parse(const QByteArray& a)
{
    ParsedArchive r;
    qint64 pos = 0;
    // Whether n more bytes remain from the current position.
    auto need = [&](qint64 n) { return pos + n <= a.size(); };
    auto mark = [&] { r.Boundaries.append(pos); };
    if (!need(4))
        return r;
    // a.mid tolerates a length reaching past the end by returning fewer bytes, so Title can come
    // back short for damaged input.
    const qint32 t = Int32At(a, pos);
    pos += 4;
    mark();
    r.Title = a.mid(pos, t);
    pos += t;
    mark();
    r.Total = Int32At(a, pos);
    pos += 4;
    mark();
    r.Count = Int32At(a, pos);
    pos += 4;
    mark();
    // A loop that ends because no four bytes are left means the closing zero is missing, so
    // Complete stays false.
    while (need(4)) {
        const qint32 n = Int32At(a, pos);
        pos += 4;
        mark();
        // A zero name length ends the archive. With "junk" appended, pos stops short of a.size()
        // and Complete is false.
        if (n == 0) {
            r.Complete = pos == a.size();
            return r;
        }
        ParsedEntry e;
        e.Name = a.mid(pos, n);
        pos += n;
        mark();
        e.Date = Int32At(a, pos);
        pos += 4;
        mark();
        // A wrong tag ends the walk without adding this entry.
        if (a.mid(pos, 4) != QByteArray("EC2\0", 4))
            return r;
        pos += 4;
        mark();
        for (;;) {
            const qint32 len = Int32At(a, pos);
            pos += 4;
            mark();
            if (len == 0)
                break;
            e.Blocks.append(len);
            // Stored blocks carry a negative length, so the data length is its magnitude.
            const QByteArray data = a.mid(pos, qAbs(len));
            if (len > 0) {
                // A 16384-byte buffer: a block that unpacks to more makes uncompress return
                // Z_BUF_ERROR, which this expectation reports.
                QByteArray out(16384, '\0');
                uLongf outLen = 16384;
                EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outLen,
                                     reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())),
                          Z_OK);
                e.Content += out.left(qsizetype(outLen));
            } else {
                // Stored blocks are taken as they are.
                e.Content += data;
            }
            // Advance past the data whatever its kind, so the next length field is read at the
            // right offset.
            pos += qAbs(len);
            mark();
        }
        r.Entries.append(e);
    }
    return r;
}

using tarv::test::ArchiveBuilder;

// Each test gets a fresh temporary root. The scripted dialogs collect the messages the code under
// test shows, instead of displaying them.
class BackupTest : public ::testing::Test {
protected:
    TempRoot Root;
    ScriptedDialogs Dialogs;

    QString Src() const { return Root.File("src"); }
    QString Dst() const { return Root.File("dst"); }
    QString Archive() const { return Root.File("backup/backuptarv200305.se"); }

    // Message texts in the order shown. They serve as failure output and to check the exact reason
    // given for a refusal.
    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& m : Dialogs.Messages)
            texts.append(m.message);
        return texts;
    }
};

TEST_F(BackupTest, RoundTripKeepsEveryByteAndWritesTheDocumentedLayout)
{
    struct Case {
        const char* name;
        QByteArray content;
    };
    // Sizes around the block boundary. Empty gives no blocks; 16384 fills one block; 16385 spills
    // one byte into a second; 5 MiB + 7 ends in a 7-byte tail; the random file stays stored.
    const QList<Case> cases = {
        {"empty.dat", QByteArray()},
        {"one.dat", QByteArray("x")},
        {"chunk.dat", CompressibleBytes(16384)},
        {"chunk1.dat", CompressibleBytes(16385)},
        {"big.dat", CompressibleBytes(5 * 1024 * 1024 + 7)},
        {"random.dat", RandomBytes(3 * 1024 * 1024 + 123, 42)},
    };
    for (const Case& c : cases)
        WriteAll(QDir(Src()).filePath(c.name), c.content);
    // An even second on purpose: file dates keep seconds in steps of two (see DosFileDates, where
    // 11 s encodes as 5), so 14:30:10 can come back unchanged after restore.
    const QDateTime stamp(QDate(2020, 3, 5), QTime(14, 30, 10), Qt::LocalTime);
    QFile one(QDir(Src()).filePath("one.dat"));
    ASSERT_TRUE(one.open(QIODevice::ReadWrite));
    ASSERT_TRUE(one.setFileTime(stamp, QFileDevice::FileModificationTime));
    one.close();

    // The test creates the archive's folder itself before calling Backup.
    QDir().mkpath(QFileInfo(Archive()).absolutePath());
    TBackupFile b;
    b.BackupTitle = "Tarvolin";
    ASSERT_TRUE(b.Backup({Src() + "/*.dat"}, Archive())) << Texts().join('\n').toStdString();
    EXPECT_EQ(b.FilesProcessed(), cases.size());

    // The layout, read independently.
    const QByteArray raw = ReadAll(Archive());
    const ParsedArchive p = Parse(raw);
    ASSERT_TRUE(p.Complete);
    EXPECT_EQ(p.Title, QByteArray("Tarvolin"));
    EXPECT_EQ(p.Count, cases.size());
    qint64 total = 0;
    for (const Case& c : cases)
        total += c.content.size();
    // The sum of about 8.4 million bytes fits in qint32, so the cast keeps the value.
    EXPECT_EQ(p.Total, qint32(total));
    ASSERT_EQ(p.Entries.size(), cases.size());
    for (const ParsedEntry& e : p.Entries) {
        const QString name = QString::fromUtf8(e.Name);
        // Names are stored as absolute source paths, which lets the expectation below read each
        // original back through the stored name.
        EXPECT_TRUE(QFileInfo(name).isAbsolute()) << name.toStdString();
        EXPECT_EQ(e.Content, ReadAll(name)) << name.toStdString();
        const QByteArray base = QFileInfo(name).fileName().toUtf8();
        if (base == "empty.dat") {
            EXPECT_TRUE(e.Blocks.isEmpty());
        } else if (base == "chunk1.dat") {
            EXPECT_EQ(e.Blocks.size(), 2);
        } else if (base == "random.dat") {  // random chunks do not shrink: stored
            for (qint32 n : e.Blocks)
                EXPECT_LT(n, 0);
        } else if (base == "big.dat") {  // deflated; only the 7-byte tail is stored
            for (qsizetype k = 0; k + 1 < e.Blocks.size(); ++k)
                EXPECT_GT(e.Blocks[k], 0);
            EXPECT_EQ(e.Blocks.last(), -7);
        } else if (base == "one.dat") {
            EXPECT_EQ(e.Date, DateTimeToFileDate(stamp));
        }
    }

    // Owner only: the archive holds personal data.
    EXPECT_TRUE(OwnerOnly(Archive()));

    // The default restore writes each file into Dst by its base name, so the case names can be
    // looked up there directly.
    ASSERT_TRUE(b.Restore(Archive(), Dst())) << Texts().join('\n').toStdString();
    for (const Case& c : cases) {
        const QString restored = QDir(Dst()).filePath(c.name);
        EXPECT_EQ(ReadAll(restored), c.content) << c.name;
        EXPECT_TRUE(OwnerOnly(restored)) << c.name;
    }
    // This exact equality relies on the even-second stamp set above.
    EXPECT_EQ(QFileInfo(QDir(Dst()).filePath("one.dat")).lastModified(), stamp);
    EXPECT_EQ(Snapshot(Dst()).size(), cases.size());  // no staging left behind
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

TEST_F(BackupTest, ArchiveOfTheEarlierWriterRestoresAndMatchesTodaysBlocks)
{
    // Written by the writer that set up a compressor for every chunk: a text of
    // three deflated chunks and a random file stored as it is.
    const QString earlier = QStringLiteral(TARV_TEST_FIXTURES "/backup/fixtures/earlier-writer.se");
    // The fixture's contents are regenerated here instead of being stored beside it. Changing
    // CompressibleBytes or RandomBytes therefore breaks this test.
    const QByteArray text = CompressibleBytes(40000);
    const QByteArray random = RandomBytes(3000, 18);
    TBackupFile reader;
    ASSERT_TRUE(reader.Restore(earlier, Dst()));
    EXPECT_EQ(ReadAll(Dst() + "/logbuch.txt"), text);
    EXPECT_EQ(ReadAll(Dst() + "/zufall.bin"), random);

    // Today's writer gives the same blocks for the same files.
    WriteAll(Src() + "/logbuch.txt", text);
    WriteAll(Src() + "/zufall.bin", random);
    TBackupFile writer;
    writer.BackupTitle = "Tarvolin";
    QDir().mkpath(QFileInfo(Archive()).absolutePath());
    // The entries below are compared by index, so both archives must list the two files in the
    // same order.
    ASSERT_TRUE(writer.Backup({Src() + "/logbuch.txt", Src() + "/zufall.bin"}, Archive()));
    const ParsedArchive before = Parse(ReadAll(earlier));
    const ParsedArchive now = Parse(ReadAll(Archive()));
    ASSERT_TRUE(before.Complete);
    ASSERT_TRUE(now.Complete);
    ASSERT_EQ(now.Entries.size(), before.Entries.size());
    for (qsizetype i = 0; i < now.Entries.size(); ++i) {
        EXPECT_EQ(now.Entries[i].Blocks, before.Entries[i].Blocks);
        EXPECT_EQ(now.Entries[i].Content, before.Entries[i].Content);
    }
    // 40000 bytes in chunks of 16384 gives 16384 + 16384 + 7232: three blocks.
    EXPECT_EQ(before.Entries[0].Blocks.size(), 3);
    EXPECT_LT(before.Entries[1].Blocks[0], 0);  // stored
}

// Unstaged, the files are written straight into the (fresh) target folder: the
// same bytes and dates as a staged restore, also across volumes and for files
// that fill the output buffer many times; a damaged block still fails the run.
TEST_F(BackupTest, UnstagedRestoreWritesTheSameFilesStraightToTheirTargets)
{
    // An even second again, so the restored date can be compared for equality.
    const QDateTime stamp(QDate(2021, 7, 9), QTime(6, 45, 20), Qt::LocalTime);
    // A QMap keeps its keys sorted, so it can be compared directly with Snapshot's result.
    const QMap<QString, QByteArray> files = {
        {"big.dat", CompressibleBytes(3 * 1024 * 1024 + 11)},
        {"random.dat", RandomBytes(200000, 5)},
        {"empty.dat", QByteArray()},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        WriteAll(QDir(Src()).filePath(it.key()), it.value());
    QFile big(QDir(Src()).filePath("big.dat"));
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    ASSERT_TRUE(big.setFileTime(stamp, QFileDevice::FileModificationTime));
    big.close();

    const QString vol = Root.File("vol");
    // 0 writes one volume; 150000 cannot hold the 200000 random bytes, which stay stored, so a
    // second volume t.002 must appear.
    for (const int maxSize : {0, 150000}) {
        SCOPED_TRACE(testing::Message() << "volume size " << maxSize);
        QDir(vol).removeRecursively();
        QDir().mkpath(vol);
        TBackupFile writer;
        writer.MaxSize = maxSize;
        // Every request for the next volume is accepted without asking.
        writer.OnNeedDisk = [](TBackupFile*, quint16, bool& cont) { cont = true; };
        ASSERT_TRUE(writer.Backup({Src() + "/*.dat"}, vol + "/t.se"));
        EXPECT_EQ(QFileInfo::exists(vol + "/t.002"), maxSize > 0);

        QDir(Dst()).removeRecursively();
        TBackupFile reader;
        reader.RestoreUnstaged = true;
        ASSERT_TRUE(reader.Restore(vol + "/t.se", Dst())) << Texts().join('\n').toStdString();
        EXPECT_EQ(reader.FilesProcessed(), files.size());
        // Equal maps mean the same names and bytes, and no further file anywhere below Dst.
        EXPECT_EQ(Snapshot(Dst()), files);  // nothing else: no staging folder
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            EXPECT_TRUE(OwnerOnly(QDir(Dst()).filePath(it.key()))) << it.key().toStdString();
        EXPECT_EQ(QFileInfo(QDir(Dst()).filePath("big.dat")).lastModified(), stamp);
    }

    // One volume (the last loop left volumes): a flipped byte in the middle of
    // the first block.
    TBackupFile writer;
    QDir().mkpath(QFileInfo(Archive()).absolutePath());
    ASSERT_TRUE(writer.Backup({Src() + "/*.dat"}, Archive()));
    QByteArray raw = ReadAll(Archive());
    const ParsedArchive p = Parse(raw);
    ASSERT_TRUE(p.Complete);
    // 12 header bytes (empty title: length, total, count), then the name length, the name, date,
    // tag and the block's length field. What follows is the first block's data.
    const qint64 firstBlockData = 12 + 4 + p.Entries[0].Name.size() + 4 + 4 + 4;
    // A positive length above 100 means the block is deflated and that byte 50 lies inside its
    // data.
    ASSERT_GT(p.Entries[0].Blocks.value(0), 100);
    raw[firstBlockData + 50] = char(raw[firstBlockData + 50] ^ 0x55);
    WriteAll(Root.File("bad.se"), raw);
    QDir(Dst()).removeRecursively();
    Dialogs.Messages.clear();
    TBackupFile reader;
    reader.RestoreUnstaged = true;
    EXPECT_FALSE(reader.Restore(Root.File("bad.se"), Dst()));
    EXPECT_EQ(reader.LastError(), int(beCompression));
    EXPECT_EQ(Texts(), QStringList{"Kompressionsfehler"});
}

// Blocks are unpacked in runs, side by side. An archive of another writer,
// with deflated blocks shorter than a chunk in the middle of a file and
// stored ones between them, over several runs: the same bytes in the same
// order, one progress report per block; damage far into the file refuses the
// archive; stopping from the progress report stops at that block.
TEST_F(BackupTest, LongFilesOfShortAndStoredBlocksRestoreInOrder)
{
    // Builds an archive by hand: 700 blocks of one file, mixing full, short, deflated and stored
    // blocks.
    QByteArray content;
    // The entry begins with its name, a date field of -1 and the tag. The name's length field is
    // added when the archive is assembled below.
    QByteArray entry = QByteArray("x.db") + QByteArray(4, '\xff') + QByteArray("EC2\0", 4);
    QList<qint64> blockStart;  // offset of each block's length field in entry
    for (int i = 0; i < 700; ++i) {
        // Every seventh block is short, 1000 + i bytes (i = 3 gives 1003); the others are full
        // 16384-byte chunks.
        const qsizetype size = i % 7 == 3 ? 1000 + i : 16384;
        const QByteArray chunk =
            i % 5 == 1 ? RandomBytes(size, quint32(i)) : CompressibleBytes(size).right(size - i % 13);
        content += chunk;
        blockStart.append(entry.size());
        // Random blocks, and also compressible ones with i % 11 == 4 (such as i = 4), are written
        // stored, with a negative length.
        if (i % 11 == 4 || i % 5 == 1) {  // random bytes do not shrink
            entry += Int32Bytes(-qint32(chunk.size())) + chunk;
        } else {
            // compressBound sizes the buffer for the worst case, so compress2 cannot run out of
            // room.
            QByteArray packed(int(compressBound(uLong(chunk.size()))), '\0');
            uLongf packedLen = uLongf(packed.size());
            ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLen,
                                reinterpret_cast<const Bytef*>(chunk.constData()), uLong(chunk.size()), 6),
                      Z_OK);
            // Even a packed block must not be longer than a chunk.
            ASSERT_LE(packedLen, 16384u);
            entry += Int32Bytes(qint32(packedLen)) + packed.left(qsizetype(packedLen));
        }
    }
    // The zero block length ends the entry.
    entry += Int32Bytes(0);
    // An empty title (length 0), the total of the unpacked bytes, and a file count of 1.
    const QByteArray header = Int32Bytes(0) + Int32Bytes(qint32(content.size())) + Int32Bytes(1);
    // The name length 4 belongs to "x.db"; the final zero closes the archive.
    const QByteArray archive = header + Int32Bytes(4) + entry + Int32Bytes(0);
    const QString file = Root.File("long.se");
    WriteAll(file, archive);

    // Both restore paths must give the same bytes and the same reports.
    for (const bool unstaged : {false, true}) {
        SCOPED_TRACE(unstaged ? "unstaged" : "staged");
        QDir(Dst()).removeRecursively();
        TBackupFile reader;
        reader.RestoreUnstaged = unstaged;
        QList<int> percents;
        // Reports with an empty name are ignored, so only per-file reports are counted. The test
        // expects one per block, 700 in all.
        reader.OnProgress = [&](TBackupFile*, const QString& name, int percent, bool&) {
            if (!name.isEmpty())
                percents.append(percent);
        };
        ASSERT_TRUE(reader.Restore(file, Dst())) << Texts().join('\n').toStdString();
        EXPECT_TRUE(ReadAll(QDir(Dst()).filePath("x.db")) == content);
        EXPECT_EQ(percents.size(), 700);
        // The percentages never go down and end at exactly 100, even though blocks are unpacked
        // side by side.
        EXPECT_TRUE(std::is_sorted(percents.cbegin(), percents.cend()));
        EXPECT_EQ(percents.last(), 100);

        // Stopped at the 300th block: no more reports, the run fails.
        percents.clear();
        // Clearing cont at the 300th report asks the restore to stop there.
        reader.OnProgress = [&](TBackupFile*, const QString& name, int percent, bool& cont) {
            if (name.isEmpty())
                return;
            percents.append(percent);
            if (percents.size() == 300)
                cont = false;
        };
        QDir(Dst()).removeRecursively();
        EXPECT_FALSE(reader.Restore(file, Dst()));
        // Exactly 300 reports show that none came after the stop.
        EXPECT_EQ(percents.size(), 300);
    }

    // A flipped byte in block 600 (the third run) and a length beyond the
    // file at block 450: nothing is restored, each with its reason.
    const qint64 entryAt = header.size() + 4;
    QByteArray flipped = archive;
    // entryAt is the header plus the 4-byte name length field. Block 600 is deflated (600 % 5 = 0,
    // 600 % 11 = 6) and full size apart from its 2 trimmed bytes, so byte 60 lies inside its data.
    const qint64 block600 = entryAt + blockStart[600];
    ASSERT_GT(Int32At(flipped, block600), 100);
    flipped[block600 + 60] = char(flipped[block600 + 60] ^ 0x21);
    // The cut ends 10 bytes into block 450: its length field plus 6 data bytes, while the field
    // promises a whole deflated chunk.
    QByteArray cut = archive.left(entryAt + blockStart[450] + 10);
    for (const auto& [bad, message] :
         {std::pair(flipped, "Kompressionsfehler"), std::pair(cut, "Archiv beschädigt oder unvollständig")}) {
        SCOPED_TRACE(message);
        WriteAll(Root.File("bad.se"), bad);
        QDir(Dst()).removeRecursively();
        Dialogs.Messages.clear();
        TBackupFile reader;
        EXPECT_FALSE(reader.Restore(Root.File("bad.se"), Dst()));
        // Even with damage this far into the file, the default restore leaves nothing in the
        // target.
        EXPECT_TRUE(Snapshot(Dst()).isEmpty());
        EXPECT_EQ(Texts(), QStringList{message});
    }
}

TEST_F(BackupTest, DosFileDates)
{
    // An even second, because file dates keep seconds in steps of two; odd seconds would come back
    // one lower.
    const QDateTime t(QDate(2024, 12, 31), QTime(23, 59, 58), Qt::LocalTime);
    EXPECT_EQ(FileDateToDateTime(DateTimeToFileDate(t)), t);
    // High word: year - 1980 from bit 9, month from bit 5, day in the low bits. Low word: hour
    // from bit 11, minute from bit 5, seconds / 2. Here 11 s becomes 5.
    EXPECT_EQ(DateTimeToFileDate(QDateTime(QDate(2020, 3, 5), QTime(14, 30, 11), Qt::LocalTime)),
              qint32((((2020 - 1980) << 9 | 3 << 5 | 5) << 16) | (14 << 11 | 30 << 5 | 5)));
    // A date before 1980 cannot be encoded and gives 0.
    EXPECT_EQ(DateTimeToFileDate(QDateTime(QDate(1975, 1, 1), QTime(0, 0), Qt::LocalTime)), 0);
    // An invalid date gives -1, and -1 reads back as invalid.
    EXPECT_EQ(DateTimeToFileDate(QDateTime()), -1);
    EXPECT_FALSE(FileDateToDateTime(-1).isValid());
    EXPECT_FALSE(FileDateToDateTime(qint32(0x01E10000)).isValid());  // month 15
}

TEST_F(BackupTest, ArchiveCutAtAnySectionIsRefusedAndTouchesNothing)
{
    WriteAll(QDir(Src()).filePath("tarvpers.s3db"), CompressibleBytes(40000));
    WriteAll(QDir(Src()).filePath("random.bin"), RandomBytes(20000, 7));
    WriteAll(QDir(Src()).filePath("Umlauf.ini"), "[Pilot]\nFirma=1\n");
    WriteAll(QDir(Src()).filePath("empty"), QByteArray());
    QDir().mkpath(QFileInfo(Archive()).absolutePath());
    TBackupFile b;
    b.BackupTitle = "T";
    ASSERT_TRUE(b.Backup({Src() + "/*"}, Archive()));
    const QByteArray full = ReadAll(Archive());
    const ParsedArchive p = Parse(full);
    ASSERT_TRUE(p.Complete);

    // The target holds older versions that must survive every refused restore.
    WriteAll(QDir(Dst()).filePath("tarvpers.s3db"), "old database");
    WriteAll(QDir(Dst()).filePath("Umlauf.ini"), "old settings");
    const auto before = Snapshot(Dst());

    // A cut at offset 0 gives an empty file. Cutting at the full size would leave the archive
    // whole, so that offset is dropped.
    QList<qint64> cuts = p.Boundaries;
    cuts.prepend(0);
    cuts.removeAll(full.size());
    // A few cuts inside sections as well.
    cuts << 2 << p.Boundaries.at(4) + 2 << full.size() - 1 << full.size() / 2;
    const QString cut = Root.File("cut.se");
    for (qint64 at : cuts) {
        WriteAll(cut, full.left(at));
        Dialogs.Messages.clear();
        EXPECT_FALSE(b.Restore(cut, Dst())) << "cut at " << at;
        // The old target files must be untouched after every refusal.
        EXPECT_EQ(Snapshot(Dst()), before) << "cut at " << at;
        // Each refusal shows exactly one message.
        ASSERT_EQ(Dialogs.Messages.size(), 1) << "cut at " << at;
        EXPECT_NE(b.LastError(), 0);
    }
    // The uncut archive still restores.
    EXPECT_TRUE(b.Restore(Archive(), Dst()));
    EXPECT_EQ(ReadAll(QDir(Dst()).filePath("Umlauf.ini")), QByteArray("[Pilot]\nFirma=1\n"));
}

TEST_F(BackupTest, DamagedArchiveIsRefusedWithItsReason)
{
    WriteAll(QDir(Src()).filePath("a.db"), CompressibleBytes(50000));
    WriteAll(QDir(Src()).filePath("b.db"), CompressibleBytes(100));
    QDir().mkpath(QFileInfo(Archive()).absolutePath());
    TBackupFile b;
    ASSERT_TRUE(b.Backup({Src() + "/*.db"}, Archive()));
    const QByteArray full = ReadAll(Archive());
    const ParsedArchive p = Parse(full);
    ASSERT_TRUE(p.Complete);
    ASSERT_EQ(p.Entries.size(), 2);

    // Offsets: header is 12 bytes (empty title); the first entry follows.
    const qint64 nameLenPos = 12;
    const qint64 datePos = nameLenPos + 4 + p.Entries[0].Name.size();
    const qint64 tagPos = datePos + 4;
    const qint64 firstBlockPos = tagPos + 4;
    // A positive first block length means the block is deflated, which the block data cases below
    // depend on.
    const qint32 firstBlock = Int32At(full, firstBlockPos);
    ASSERT_GT(firstBlock, 0);

    // The first block replaced by another of the given bytes.
    const auto replaceFirstBlock = [&](QByteArray& a, const QByteArray& block) {
        a.replace(firstBlockPos, 4 + firstBlock, Int32Bytes(qint32(block.size())) + block);
    };
    // A zlib stream of more than one chunk.
    QByteArray oversized(compressBound(TBackupFile::ChunkSize + 1), '\0');
    {
        const QByteArray plain(TBackupFile::ChunkSize + 1, 'x');
        uLongf size = uLongf(oversized.size());
        ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(oversized.data()), &size,
                            reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()), 1),
                  Z_OK);
        oversized.truncate(qsizetype(size));
    }

    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        QString message;
    };
    const QList<Case> cases = {
        {"bytes behind a block's stream",
         [&](QByteArray& a) { replaceFirstBlock(a, full.mid(firstBlockPos + 4, firstBlock) + "xy"); },
         "Kompressionsfehler"},
        {"block unpacking to more than a chunk", [&](QByteArray& a) { replaceFirstBlock(a, oversized); },
         "Kompressionsfehler"},
        {"block data",
         [&](QByteArray& a) {
             a[firstBlockPos + 4 + firstBlock / 2] = char(a[firstBlockPos + 4 + firstBlock / 2] ^ 0x55);
         },
         "Kompressionsfehler"},
        {"adler checksum",
         [&](QByteArray& a) {
             // The last byte of a zlib stream belongs to its trailing Adler-32 checksum.
             a[firstBlockPos + 4 + firstBlock - 1] = char(a[firstBlockPos + 4 + firstBlock - 1] ^ 1);
         },
         "Kompressionsfehler"},
        {"block tag", [&](QByteArray& a) { a[tagPos] = 'X'; }, "Kein Archiv dieses Programms"},
        {"block length too large", [&](QByteArray& a) { a.replace(firstBlockPos, 4, Int32Bytes(16385)); },
         "Archiv beschädigt oder unvollständig"},
        {"block length beyond the file",
         [&](QByteArray& a) {
             // A stored block claiming a full chunk, with the file ending 100 bytes after its
             // length field.
             a.replace(firstBlockPos, 4, Int32Bytes(-16384));
             a.truncate(firstBlockPos + 100);
         },
         "Archiv beschädigt oder unvollständig"},
        {"most negative block length", [&](QByteArray& a) { a.replace(firstBlockPos, 4, Int32Bytes(INT32_MIN)); },
         "Archiv beschädigt oder unvollständig"},
        {"name length beyond the file", [&](QByteArray& a) { a.replace(nameLenPos, 4, Int32Bytes(0x7FFFFFF0)); },
         "Archiv beschädigt oder unvollständig"},
        {"title length beyond the file", [&](QByteArray& a) { a.replace(0, 4, Int32Bytes(1000000)); },
         "Archiv beschädigt oder unvollständig"},
        {"negative title length", [&](QByteArray& a) { a.replace(0, 4, Int32Bytes(-5)); },
         "Archiv beschädigt oder unvollständig"},
        {"file count too high", [&](QByteArray& a) { a.replace(8, 4, Int32Bytes(3)); },
         "Archiv beschädigt oder unvollständig"},
        {"file count too low", [&](QByteArray& a) { a.replace(8, 4, Int32Bytes(1)); },
         "Archiv beschädigt oder unvollständig"},
        {"total size wrong", [&](QByteArray& a) { a.replace(4, 4, Int32Bytes(p.Total + 1)); },
         "Archiv beschädigt oder unvollständig"},
        {"bytes after the end", [&](QByteArray& a) { a += "junk"; }, "Archiv beschädigt oder unvollständig"},
    };
    // An existing target file that must survive every refused restore.
    WriteAll(QDir(Dst()).filePath("a.db"), "kept");
    const auto before = Snapshot(Dst());
    const QString bad = Root.File("bad.se");
    for (const Case& c : cases) {
        QByteArray a = full;
        c.damage(a);
        WriteAll(bad, a);
        Dialogs.Messages.clear();
        EXPECT_FALSE(b.Restore(bad, Dst())) << c.what;
        EXPECT_EQ(Snapshot(Dst()), before) << c.what;
        ASSERT_EQ(Dialogs.Messages.size(), 1) << c.what;
        EXPECT_EQ(Dialogs.Messages[0].message, c.message) << c.what;
    }
}

TEST_F(BackupTest, StoredNamesStayInsideTheTargetFolder)
{
    struct Case {
        QByteArray stored;
        QString expected;  // relative to the target; empty: the archive is refused
    };
    // By default only the last path component is kept, with either kind of separator. Names with
    // no usable last component, or with an embedded NUL, make the archive be refused.
    const QList<Case> cases = {
        {"../../evil.txt", "evil.txt"},
        {"/etc/cron.d/job", "job"},
        {"c:\\programme\\tarv\\data\\tarvpers.s3db", "tarvpers.s3db"},
        {"..\\..\\win.ini", "win.ini"},
        {"/home/crew/Data/Umlauf.ini", "Umlauf.ini"},                     // case kept
        {"c:\\tarv\\m\xe4rz.txt", QString::fromUtf8("m\xc3\xa4rz.txt")},  // Windows-1252 of older archives
        {"/data/..", ""},
        {"/data/", ""},
        {QByteArray("tarvpers.s3db\0.old", 18), ""},  // the file system would cut it short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const QString inner = Root.File("in/target");
        // A fresh parent folder lets Snapshot of "in" reveal anything written next to the target
        // instead of into it.
        QDir(Root.File("in")).removeRecursively();
        QDir().mkpath(inner);
        WriteAll(Root.File("arch.se"), ArchiveBuilder(5, 1).Entry(c.stored, "hello").End());
        TBackupFile b;
        Dialogs.Messages.clear();
        const bool ok = b.Restore(Root.File("arch.se"), inner);
        EXPECT_EQ(ok, !c.expected.isEmpty());
        const auto inside = Snapshot(Root.File("in"));
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(inside.isEmpty());
        } else {
            ASSERT_EQ(inside.size(), 1);
            EXPECT_EQ(inside.firstKey(), "target/" + c.expected);
            EXPECT_EQ(inside.first(), QByteArray("hello"));
        }
    }
    // With the full path the folders are kept, but never above the target.
    TBackupFile b;
    // With the full path, drive letters and ".." steps are dropped and the remaining folders are
    // recreated below the target. For example, c:\tarv\data\..\..\x.db gives tarv/data/x.db.
    b.RestoreFullPath = true;
    QDir(Root.File("in")).removeRecursively();
    WriteAll(Root.File("arch.se"),
             ArchiveBuilder(4, 2).Entry("c:\\tarv\\data\\..\\..\\x.db", "ab").Entry("/../../y/z.db", "cd").End());
    ASSERT_TRUE(b.Restore(Root.File("arch.se"), Root.File("in/target")));
    const auto inside = Snapshot(Root.File("in"));
    EXPECT_EQ(inside.keys(), QStringList({"target/tarv/data/x.db", "target/y/z.db"}));
}

TEST_F(BackupTest, FailedOrCancelledBackupKeepsTheDaysArchive)
{
    WriteAll(QDir(Src()).filePath("tarvpers.s3db"), CompressibleBytes(100000));
    QDir().mkpath(QFileInfo(Archive()).absolutePath());
    TBackupFile b;
    ASSERT_TRUE(b.Backup({Src() + "/tarvpers*.*"}, Archive()));
    const QByteArray good = ReadAll(Archive());

    // New random contents force a new archive, and the progress handler below cancels it after
    // 20%.
    WriteAll(QDir(Src()).filePath("tarvpers.s3db"), RandomBytes(100000, 3));
    b.OnProgress = [](TBackupFile*, const QString& file, int percent, bool& cont) {
        if (!file.isEmpty() && percent > 20)
            cont = false;
    };
    EXPECT_FALSE(b.Backup({Src() + "/tarvpers*.*"}, Archive()));
    // The earlier archive keeps its exact bytes after the cancelled run.
    EXPECT_EQ(ReadAll(Archive()), good);
    // No half-written archive lies beside it.
    EXPECT_EQ(QDir(QFileInfo(Archive()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"backuptarv200305.se"});

    // A target that cannot be written fails with the writer's message.
    b.OnProgress = nullptr;
    Dialogs.Messages.clear();
    // A folder at the archive's path makes the archive impossible to write.
    QDir().mkpath(Root.File("backup/isdir.se"));
    EXPECT_FALSE(b.Backup({Src() + "/tarvpers*.*"}, Root.File("backup/isdir.se")));
    ASSERT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_EQ(Dialogs.Messages[0].message, "In das Archiv kann nicht geschrieben werden");
}

TEST_F(BackupTest, MasksMatchLikeTheOriginalPatterns)
{
    const QString data = Root.File("s/Data");  // a folder path with "/s" in it
    WriteAll(data + "/tarvpers.s3db", "db");
    WriteAll(data + "/TarvPers.S3DB-journal", "j");
    WriteAll(data + "/tarvpers", "no extension");
    WriteAll(data + "/tarvcomm.s3db", "other");
    WriteAll(data + "/sub/tarvpers.old", "sub");
    WriteAll(data + "/sub/deeper/tarvpers.x", "deeper");
    WriteAll(Root.File("Umlauf.ini"), "ini");

    TBackupFile b;
    // The archive matches the tarvpers*.* mask. Passing it as the second argument keeps it out of
    // the list.
    const QString archive = data + "/tarvpers.se";  // matches its own mask
    WriteAll(archive, "previous archive");
    // Masks match without regard to case: umlauf.INI finds Umlauf.ini, and TARVPERS.s3db repeats a
    // file already found yet it is listed once. tarvpers*.* also takes the name without an
    // extension and the -journal file, but does not search sub folders.
    const QStringList plain =
        b.CollectFileList({data + "/tarvpers*.*", Root.File("umlauf.INI"), data + "/TARVPERS.s3db"}, archive);
    EXPECT_EQ(plain, QStringList({data + "/TarvPers.S3DB-journal", data + "/tarvpers", data + "/tarvpers.s3db",
                                  Root.File("Umlauf.ini")}));

    // A trailing " /s" makes the search recursive. No archive is passed here, so tarvpers.se is
    // listed too.
    const QStringList recursive = b.CollectFileList({data + "/tarvpers.* /s"});
    EXPECT_EQ(recursive,
              QStringList({data + "/sub/deeper/tarvpers.x", data + "/sub/tarvpers.old", data + "/TarvPers.S3DB-journal",
                           data + "/tarvpers", data + "/tarvpers.s3db", data + "/tarvpers.se"}));
    // A path ending in a folder called "s" is no switch.
    WriteAll(Root.File("x/s/file.txt"), "f");
    // A bare folder path is no mask and matches nothing.
    EXPECT_TRUE(b.CollectFileList({Root.File("x/s")}).isEmpty());
    EXPECT_EQ(b.CollectFileList({Root.File("x/s/*.txt")}), QStringList{Root.File("x/s/file.txt")});

    ASSERT_TRUE(b.Backup({data + "/tarvpers*.*", Root.File("Umlauf.ini")}, archive));
    const ParsedArchive p = Parse(ReadAll(archive));
    // Four files: the archive that Backup writes is not taken into itself.
    EXPECT_EQ(p.Count, 4);
    ASSERT_EQ(p.Entries.size(), 4);
    EXPECT_EQ(QString::fromUtf8(p.Entries[0].Name), data + "/TarvPers.S3DB-journal");
}

TEST_F(BackupTest, RestoreModesDecideByTheTargetsDate)
{
    const QDateTime archived(QDate(2020, 3, 5), QTime(12, 0), Qt::LocalTime);
    const qint32 fa = DateTimeToFileDate(archived);
    struct Case {
        TRestoreMode mode;
        int target;  // 0 missing, -1 older, +1 newer
        bool restored;
    };
    // rmAll always writes; rmNoOverwrite only writes a missing target; rmNewer writes a missing or
    // older target; rmExisting only writes an existing target; rmExistingNewer only writes an
    // existing older one.
    const QList<Case> cases = {
        {rmAll, 1, true},
        {rmNoOverwrite, 0, true},
        {rmNoOverwrite, -1, false},
        {rmNewer, 0, true},
        {rmNewer, -1, true},
        {rmNewer, 1, false},
        {rmExisting, 0, false},
        {rmExisting, 1, true},
        {rmExistingNewer, 0, false},
        {rmExistingNewer, -1, true},
        {rmExistingNewer, 1, false},
    };
    WriteAll(Root.File("arch.se"), ArchiveBuilder(3, 1).Entry("/x/f.txt", "new", fa).End());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " target " << c.target);
        QDir(Dst()).removeRecursively();
        QDir().mkpath(Dst());
        const QString target = QDir(Dst()).filePath("f.txt");
        if (c.target != 0) {
            WriteAll(target, "old");
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // The target is dated one day before or after the archived entry's date.
            f.setFileTime(archived.addDays(c.target), QFileDevice::FileModificationTime);
        }
        TBackupFile b;
        b.RestoreMode = c.mode;
        EXPECT_TRUE(b.Restore(Root.File("arch.se"), Dst()));
        const QByteArray expected = c.restored ? "new" : (c.target == 0 ? "<missing>" : "old");
        EXPECT_EQ(ReadAll(target), expected);
    }
}

TEST_F(BackupTest, VolumesStreamsAndTheIdentityList)
{
    const QByteArray random = RandomBytes(120000, 11);
    WriteAll(QDir(Src()).filePath("r.bin"), random);
    WriteAll(QDir(Src()).filePath("c.txt"), CompressibleBytes(30000));

    // Split into volumes of 40 000 bytes: backuptarv.se, backuptarv.002, ...
    QDir().mkpath(Root.File("vol"));
    TBackupFile b;
    // Volumes of at most 40000 bytes. OnNeedDisk is asked for each new volume, starting with
    // number 2.
    b.MaxSize = 40000;
    QList<int> asked;
    b.OnNeedDisk = [&](TBackupFile*, quint16 disk, bool& cont) {
        asked.append(disk);
        cont = true;
    };
    ASSERT_TRUE(b.Backup({Src() + "/*"}, Root.File("vol/backuptarv.se")));
    EXPECT_GE(asked.size(), 3);
    EXPECT_EQ(asked.first(), 2);
    for (const QString& v : QDir(Root.File("vol")).entryList(QDir::Files))
        EXPECT_LE(QFileInfo(Root.File("vol/" + v)).size(), 40000) << v.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Root.File("vol/backuptarv.002")));
    asked.clear();
    ASSERT_TRUE(b.Restore(Root.File("vol/backuptarv.se"), Dst()));
    EXPECT_EQ(ReadAll(QDir(Dst()).filePath("r.bin")), random);
    EXPECT_EQ(ReadAll(QDir(Dst()).filePath("c.txt")), CompressibleBytes(30000));
    EXPECT_TRUE(asked.isEmpty());  // the volumes are there: nothing to ask
    // A missing volume, refused by the user: nothing restored.
    QFile::remove(Root.File("vol/backuptarv.003"));
    QDir(Dst()).removeRecursively();
    // With volume 3 removed and the request declined, the whole restore fails and leaves nothing
    // behind.
    b.OnNeedDisk = [&](TBackupFile*, quint16, bool& cont) { cont = false; };
    EXPECT_FALSE(b.Restore(Root.File("vol/backuptarv.se"), Dst()));
    EXPECT_TRUE(Snapshot(Dst()).isEmpty());

    // A volume limit below one block still makes progress.
    TBackupFile tiny;
    tiny.MaxSize = 100;
    int volumes = 0;
    // Accepts the first 99 requests and then declines, which bounds the run if no progress were
    // made.
    tiny.OnNeedDisk = [&](TBackupFile*, quint16, bool& cont) { cont = ++volumes < 100; };
    WriteAll(Root.File("small/a.txt"), CompressibleBytes(50000));
    QDir().mkpath(Root.File("tiny"));
    ASSERT_TRUE(tiny.Backup({Root.File("small/a.txt")}, Root.File("tiny/t.se")));
    QDir(Dst()).removeRecursively();
    ASSERT_TRUE(tiny.Restore(Root.File("tiny/t.se"), Dst()));
    EXPECT_EQ(ReadAll(QDir(Dst()).filePath("a.txt")), CompressibleBytes(50000));

    // Through caller streams, with the identity list first.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TBackupFile s;
    // Adds a FILE:LIST entry ahead of the files. The header count stays at the number of real
    // files, here 1.
    s.SaveFileID = true;
    s.CompressionLevel = clMax;
    s.SetOutputStream(&buffer);
    // ":STREAM" as the archive name makes Backup write to the stream set above instead of a file.
    ASSERT_TRUE(s.Backup({Src() + "/c.txt"}, ":STREAM"));
    const ParsedArchive p = Parse(buffer.data());
    ASSERT_TRUE(p.Complete);
    EXPECT_EQ(p.Count, 1);
    ASSERT_EQ(p.Entries.size(), 2);
    EXPECT_EQ(p.Entries[0].Name, QByteArray("FILE:LIST"));
    EXPECT_TRUE(p.Entries[0].Content.startsWith((Src() + "/c.txt\t").toUtf8()));
    EXPECT_TRUE(p.Entries[0].Content.endsWith("=30000\r\n"));
    // The buffer must be read back from its start.
    buffer.seek(0);
    s.SetInputStream(&buffer);
    QDir(Dst()).removeRecursively();
    ASSERT_TRUE(s.Restore(":STREAM", Dst()));
    EXPECT_EQ(Snapshot(Dst()).keys(), QStringList{"c.txt"});  // the list is never restored
}

}  // namespace

namespace {

// Narrows the calling thread to the first n of its allowed processors; puts the
// mask back at the end of the scope.
class TPinnedThread {
public:
    // Keeps the first n allowed processors in index order. For example, with {0, 2, 5} allowed and
    // n = 2 the mask becomes {0, 2}.
    explicit TPinnedThread(int n)
    {
        // The mask at entry, so the destructor can restore it.
        sched_getaffinity(0, sizeof(FBefore), &FBefore);
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < n; ++cpu) {
            if (CPU_ISSET(cpu, &FBefore)) {
                CPU_SET(cpu, &set);
                ++taken;
            }
        }
        // Records whether narrowing worked; the test asserts on it before trusting the count.
        FPinned = sched_setaffinity(0, sizeof(set), &set) == 0;
    }
    // Restores the saved mask even when an assertion leaves the scope early.
    ~TPinnedThread() { sched_setaffinity(0, sizeof(FBefore), &FBefore); }
    // A copy would restore the same mask twice, so copying is removed.
    TPinnedThread(const TPinnedThread&) = delete;
    TPinnedThread& operator=(const TPinnedThread&) = delete;
    bool Pinned() const { return FPinned; }
    // The number of processors that were allowed before the narrowing.
    int Allowed() const { return CPU_COUNT(&FBefore); }

private:
    cpu_set_t FBefore;
    bool FPinned = false;
};

}  // namespace

// The restore's inflating threads follow the processors the process may use, not
// the machine's count: under taskset -c 0,1 on a machine of many cores, two.
TEST(UsableCpuCountTest, FollowsTheAffinityMask)
{
    const int allowed = UsableCpuCount();
    ASSERT_GE(allowed, 1);
    // Values above the allowed count are skipped. n = allowed keeps the full set and checks the
    // unchanged case.
    for (const int n : {1, 2, 3, allowed}) {
        if (n > allowed)
            continue;
        TPinnedThread pin(n);
        ASSERT_TRUE(pin.Pinned());
        EXPECT_EQ(UsableCpuCount(), n) << "pinned to " << n << " of " << pin.Allowed();
    }
    // Each pin's destructor has run, so the count must match the original mask again.
    EXPECT_EQ(UsableCpuCount(), allowed) << "the mask is back";
}
