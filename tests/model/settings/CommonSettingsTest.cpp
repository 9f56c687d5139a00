/*
 * Checks helpers the program uses at start and while it runs. These are the tagged parts of a
 * flight comment, recognising PDF rosters, the German number and date formats, and laying out the
 * data folders with owner-only modes. Also covered: emptying the temp folder without following
 * links into the program or Data folder, the main window's state file, and the INI reader's
 * Windows-1252 input. Most tests build a fresh temporary root and call InitDirectories first,
 * because the directory globals (ProgDir, DataDir, TempDir and the rest) decide where every later
 * call reads and writes. The window-state tests write tarv2.ini directly and read the bytes back.
 */
#include "CommonIniFile.h"
#include "CommonSettings.h"
#include "CommonUtils.h"
#include "DataRoot.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, which differs from the non-empty expected
    // contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(CommonSettings, TaggedPartsOfAComment)
{
    // Character 6 separates the tagged parts of a comment.
    const QChar sep(6);
    const QString comment = QStringLiteral("Delay(12/93)") + sep + QStringLiteral("Gate");
    // An empty value removes the tagged part together with its separator; a non-empty value
    // replaces the text between the tag and ")", and the separator is not kept.
    EXPECT_EQ(ReplaceTaggedValue(comment, "Delay(", ""), QStringLiteral("Gate"));
    EXPECT_EQ(ReplaceTaggedValue(comment, "Delay(", "5/81"), QStringLiteral("Delay(5/81)Gate"));
    // With the tag absent, a separator at the start and one at the end are both dropped.
    EXPECT_EQ(ReplaceTaggedValue(sep + QStringLiteral("text") + sep, "Hotel(", ""), QStringLiteral("text"));
    // A separator that is not the last one stays.
    const QString two = QStringLiteral("a") + sep + QStringLiteral("b") + sep;
    EXPECT_EQ(ReplaceTaggedValue(two, "Hotel(", ""), two);

    QString s = QStringLiteral("xDelay(7");
    QString value;
    // Without a closing ")", the value runs to the end of the string; the tag and value are cut
    // out of s.
    ExtractTaggedValue(s, "Delay(", value);
    EXPECT_EQ(value, QStringLiteral("7"));
    EXPECT_EQ(s, QStringLiteral("x"));

    s = QStringLiteral("aBS(Neu)bBS(2)");
    // Only the first occurrence is taken; the second "BS(2)" stays in s.
    ExtractTaggedValue(s, "BS(", value);
    EXPECT_EQ(value, QStringLiteral("Neu"));
    EXPECT_EQ(s, QStringLiteral("abBS(2)"));

    s = QStringLiteral("free text");
    value = QStringLiteral("stale");
    // When the tag is not found, the value is cleared rather than left stale, and s is unchanged.
    ExtractTaggedValue(s, "CheckIn(", value);
    EXPECT_TRUE(value.isEmpty());
    EXPECT_EQ(s, QStringLiteral("free text"));
}

TEST(CommonSettings, RosterFilesByNameAndGermanFormats)
{
    // The iCalendar import hands PDF rosters, in any spelling, to the PDF import.
    struct Case {
        const char* name;
        bool pdf;
    };
    // The extension is compared without regard to case; "pdf" at the start of the name does not
    // count.
    for (const Case& c : {Case{"roster.pdf", true}, Case{"ROSTER.Pdf", true}, Case{"roster.ics", false},
                          Case{"pdf-roster.ics", false}}) {
        EXPECT_EQ(IsPDFFile(QLatin1String(c.name)), c.pdf) << c.name;
    }

    // Sets German formats: a decimal comma, a thousands point and a day.month.year date.
    InitFormatSettings();
    EXPECT_EQ(FormatSettings().DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(FormatSettings().ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(FormatSettings().ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
}

TEST(CommonSettings, FoldersOfAFreshRootAreLaidOut)
{
    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    EXPECT_EQ(ProgDir, root.Path() + "/");
    EXPECT_EQ(DataDir, root.Path() + "/Data/");
    EXPECT_EQ(TempDir, root.Path() + "/temp/");
    // Each folder ends in a slash, so callers can add a file name directly.
    for (const QString* dir : {&UmlaufDir, &BdflDir, &LayoverDir, &LLEGDir, &DataDir, &BackupDir, &CrewDir, &DelayDir,
                               &BuchungDir, &TempDir, &LOADir}) {
        EXPECT_TRUE(dir->endsWith('/')) << dir->toStdString();
        EXPECT_TRUE(QFileInfo(*dir).isDir()) << dir->toStdString();
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// The data root holds the logbook and the settings: the folders the program makes are the
// owner's only, whatever the umask; a folder that is there keeps its mode.
TEST(CommonSettings, NewFoldersAreTheOwnersOnly)
{
    tarv::test::TempRoot root;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // With umask 022, a folder made without an explicit mode would get group and others read and
    // execute; the checks require none, so the modes must be set explicitly. The old umask is
    // restored at the end.
    const mode_t umaskBefore = ::umask(022);
    QDir(root.Path()).mkpath("vorhanden/Layover");
    // An existing folder with group bits, which must keep them.
    QFile::setPermissions(root.File("vorhanden/Layover"), owner | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    struct Case {
        const char* root;
        const char* keeps;  // a folder that was there before
    };
    // The first root is two levels deep and does not exist yet, so its parent "neu" is made too
    // and is checked as well.
    for (const Case& c : {Case{"neu/Tarvolin", nullptr}, Case{"vorhanden", "Layover"}}) {
        tarv::SetDataRoot(root.File(QString::fromLatin1(c.root)));
        ASSERT_TRUE(InitDirectories()) << c.root;
        for (const QString& dir : {root.File("neu"), ProgDir, UmlaufDir, BdflDir, LayoverDir, LLEGDir, DataDir,
                                   BackupDir, CrewDir, DelayDir, BuchungDir, TempDir, LOADir}) {
            // Paths that are not folders are skipped, and so are the kept Layover and the
            // "vorhanden" root itself, which was made by mkpath here under the umask.
            if (!QFileInfo(dir).isDir() || (c.keeps && dir.endsWith(QString::fromLatin1(c.keeps) + "/")) ||
                (QString::fromLatin1(c.root) == "vorhanden" && dir == ProgDir))
                continue;
            EXPECT_EQ(QFile::permissions(dir) & others, QFileDevice::Permissions())
                << c.root << " " << dir.toStdString();
            EXPECT_EQ(QFile::permissions(dir) & owner, owner) << dir.toStdString();
        }
        // Clears the directory globals so the next root is laid out afresh.
        ResetDirectories();
    }
    EXPECT_TRUE(QFile::permissions(root.File("vorhanden/Layover")) & QFileDevice::ReadGroup);
    ::umask(umaskBefore);
}

TEST(CommonSettings, DataFolderThatCannotBeMadeEndsTheStart)
{
    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    // The data root is an ordinary file, so no folder can be made under it: start fails with a
    // single message.
    tarv::SetDataRoot(root.Write("not-a-folder", "x"));
    EXPECT_FALSE(InitDirectories());
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Verzeichnis"));
    EXPECT_EQ(dialogs.Messages[0].message,
              QStringLiteral("Das Datenverzeichnis \n") + DataDir + QStringLiteral("\nexistiert nicht."));
}

TEST(CommonSettings, FoldersFromWindowsKeepTheirSpelling)
{
    tarv::test::TempRoot root;
    // Folders already present with a different capitalisation are used as they are, and no second
    // "Data" is made next to "DATA".
    QDir(root.Path()).mkpath("DATA");
    QDir(root.Path()).mkpath("Temp");
    ASSERT_TRUE(InitDirectories());
    EXPECT_EQ(DataDir, root.Path() + "/DATA/");
    EXPECT_EQ(TempDir, root.Path() + "/Temp/");
    EXPECT_FALSE(QFileInfo::exists(root.File("Data")));
}

TEST(CommonSettings, ClearTempDirRemovesFilesOnly)
{
    tarv::test::TempRoot root;
    ASSERT_TRUE(InitDirectories());
    root.Write("temp/a.pdf", "1");
    root.Write("temp/b.txt", "2");
    root.Write("temp/sub/c.txt", "3");
    // Subfolders and files starting with a dot are kept; only plain files at the top level go.
    root.Write("temp/.hidden", "4");
    ClearTempDir();
    EXPECT_FALSE(QFileInfo::exists(root.File("temp/a.pdf")));
    EXPECT_FALSE(QFileInfo::exists(root.File("temp/b.txt")));
    EXPECT_TRUE(QFileInfo::exists(root.File("temp/sub/c.txt")));
    EXPECT_TRUE(QFileInfo::exists(root.File("temp/.hidden")));
}

TEST(CommonSettings, ClearTempDirNeverEmptiesTheProgramOrDataFolder)
{
    // A temp folder that is a link to the program folder or to the Data folder is
    // left alone; a link elsewhere is emptied as usual. (Links to folders above the
    // root are refused too, but are not tried here: they lie outside the test's
    // own folder.)
    tarv::test::TempRoot root;
    ASSERT_TRUE(InitDirectories());
    root.Write("Umlauf.ini", "settings");
    root.Write("Data/tarvpers.s3db", "logbook");
    root.Write("elsewhere/old.pdf", "scratch");
    // The first two targets must be left alone; the third is emptied as usual.
    for (const QString& target : {root.Path(), root.File("Data"), root.File("elsewhere")}) {
        SCOPED_TRACE(target.toStdString());
        // Temp is a folder the first time round and a link in later rounds, so either removal is
        // allowed.
        ASSERT_TRUE(QDir(root.File("temp")).removeRecursively() || QFile::remove(root.File("temp")));
        ASSERT_TRUE(QFile::link(target, root.File("temp")));
        ClearTempDir();
        EXPECT_EQ(ReadAll(root.File("Umlauf.ini")), "settings");
        EXPECT_EQ(ReadAll(root.File("Data/tarvpers.s3db")), "logbook");
        QFile::remove(root.File("temp"));
    }
    EXPECT_FALSE(QFileInfo::exists(root.File("elsewhere/old.pdf")));
}

TEST(CommonSettings, MinimisedWindowStartsNormal)
{
    tarv::test::TempRoot root;
    ASSERT_TRUE(InitDirectories());
    // ShowCmd=2 is rewritten as 1; every other byte, including the CRLF line ends, stays.
    const QString file = root.Write("tarv2.ini", "[Main]\r\nShowCmd=2\r\nNormPos=1,2,3,4\r\n");
    FixWindowShowCmd();
    EXPECT_EQ(ReadAll(file), QByteArray("[Main]\r\nShowCmd=1\r\nNormPos=1,2,3,4\r\n"));

    // A trailing blank is not the line looked for; nothing is rewritten.
    root.Write("tarv2.ini", "[Main]\nShowCmd=2 \n");
    FixWindowShowCmd();
    EXPECT_EQ(ReadAll(file), QByteArray("[Main]\nShowCmd=2 \n"));

    QFile::remove(file);
    // With no file, nothing is created.
    FixWindowShowCmd();  // a missing file is no error
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(CommonSettings, WindowStateRoundTrip)
{
    tarv::test::TempRoot root;
    ASSERT_TRUE(InitDirectories());

    TRect r{5, 6, 7, 8};
    int panel = -1, show = -1;
    // With no file, the defaults are show 3 and panel 0.
    LoadMainWindowState(r, panel, show);  // no file: defaults, rectangle untouched
    EXPECT_EQ(r.Left, 5);
    EXPECT_EQ(show, 3);
    EXPECT_EQ(panel, 0);

    // The rectangle is stored as left, top, right, bottom: 10,20,810,620 reads back with width 800
    // and height 600.
    SaveMainWindowState(TRect{10, 20, 810, 620}, 240, 1);
    const QString text = QString::fromUtf8(ReadAll(root.File("tarv2.ini")));
    EXPECT_TRUE(text.contains("NormPos=10,20,810,620"));
    EXPECT_TRUE(text.contains("[Main\\props]"));
    LoadMainWindowState(r, panel, show);
    EXPECT_EQ(r.Width(), 800);
    EXPECT_EQ(r.Height(), 600);
    EXPECT_EQ(panel, 240);
    EXPECT_EQ(show, 1);

    struct Case {
        const char* normPos;
        TRect expected;
    };
    // Lowercase section and key names are still found. Fewer than four numbers leave the rectangle
    // as it was; each part that is not a number reads as 0, and the other parts are kept.
    for (const Case& c :
         {Case{"1,2,3", TRect{9, 9, 9, 9}}, {"a,b,c,d", TRect{0, 0, 0, 0}}, {"1,x,3,4", TRect{1, 0, 3, 4}}}) {
        root.Write("tarv2.ini", QByteArray("[main]\nnormpos=") + c.normPos + "\n");
        TRect got{9, 9, 9, 9};
        LoadMainWindowState(got, panel, show);
        EXPECT_EQ(got.Left, c.expected.Left) << c.normPos;
        EXPECT_EQ(got.Top, c.expected.Top) << c.normPos;
        EXPECT_EQ(got.Right, c.expected.Right) << c.normPos;
        EXPECT_EQ(got.Bottom, c.expected.Bottom) << c.normPos;
    }
}

TEST(CommonSettings, IniFileReadsWindows1252AndWritesUtf8)
{
    tarv::test::TempRoot root;
    // Bytes 0xFC and 0x80 are not valid UTF-8, so the file is read as Windows-1252.
    const QString file = root.Write("old.ini", "[User]\r\nName=M\xFCller\r\nVorname=J\x80rg\r\n");
    TIniFile ini(file);
    // Section and key names are matched without regard to case.
    EXPECT_EQ(ini.ReadString("user", "NAME", ""), QStringLiteral("Müller"));
    EXPECT_EQ(ini.ReadString("User", "Vorname", ""), QStringLiteral("J€rg"));
    ini.WriteString("User", "Name", QStringLiteral("Müller-Lüdenscheidt"));
    ini.UpdateFile();
    const QByteArray bytes = ReadAll(file);
    EXPECT_TRUE(
        bytes.contains("Name=M\xC3\xBCller-L\xC3\xBC"
                       "denscheidt"));
    // UpdateFile rewrites the whole file in UTF-8, including the line that was not changed.
    EXPECT_TRUE(bytes.contains("Vorname=J\xE2\x82\xACrg"));
}
