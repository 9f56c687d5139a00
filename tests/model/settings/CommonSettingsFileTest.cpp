/*
 * Checks the settings file cycle against a temporary data root: each test writes raw bytes to
 * Umlauf.ini, calls LoadSettings, SaveSettings, SaveSettingsNow or CopyProfilSections, and then
 * checks the global Settings variables, the profile list, the recorded dialog messages or the
 * bytes on disk. The fixture pins the clock, so date defaults and the name of the kept copy are
 * fixed. It also clears the profile list and the active profile before and after each test,
 * because both are globals shared by every test. Loading parses and corrects values; saving writes
 * folders inside the root as relative paths and limits the file to the owner.
 */
#include "CommonIniFile.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "ModelProfil.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Members are built before SetUp, so InitDirectories lays out its folders under the
        // temporary root; a failure here stops the test before any settings are touched.
        ASSERT_TRUE(InitDirectories());
        // ProfilListe and the active profile are process-wide, so a history loaded by one test
        // would otherwise show up in the next test's counts.
        ProfilListe.Clear();
        RestoreAktProfil(TAktProfilState{});
    }
    void TearDown() override
    {
        ProfilListe.Clear();
        RestoreAktProfil(TAktProfilState{});
    }
    // Replaces the whole file with exactly these bytes; nothing is added or converted.
    void WriteIni(const QByteArray& text) { root.Write("Umlauf.ini", text); }
    QString IniText() const
    {
        QString text;
        // The file may be UTF-8 or Windows-1252. The result of the read is not checked, so an
        // unreadable file shows up only as missing substrings in the later checks.
        ReadTextFileUtf8Or1252(root.File("Umlauf.ini"), text);
        return text;
    }

    tarv::test::TempRoot root;
    // The fixed time feeds the date defaults (NextCheckUpdate, Speichern::Datum) and the date
    // suffix of the kept copy of a damaged file.
    tarv::test::FixedNow now{EncodeDateTime(2024, 5, 17, 9, 0)};
    tarv::test::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(SettingsFileTest, MissingFileGivesDefaults)
{
    // Set to values other than the defaults first, so the checks prove that LoadSettings
    // overwrites them when the file is missing.
    Settings::Online::Via = 0;
    Settings::Anzeige::Crew = true;
    LoadSettings();
    EXPECT_EQ(Settings::Online::Via, 4);
    EXPECT_FALSE(Settings::Anzeige::Crew);
    EXPECT_TRUE(Settings::Anzeige::BZW68);
    EXPECT_EQ(Settings::Farben::SB, 39423);
    EXPECT_EQ(Settings::Druck::Umlaufbreite, 8500);
    EXPECT_EQ(Settings::Steuern::Steuerklasse, 1);
    // With no file, both dates default to the fixed day of the fixture's clock.
    EXPECT_EQ(Settings::Start::NextCheckUpdate, EncodeDate(2024, 5, 17));
    EXPECT_EQ(Settings::Speichern::Datum, EncodeDate(2024, 5, 17));
    EXPECT_EQ(Settings::Spesen::Start, 0);
    EXPECT_EQ(AktMuster, QStringLiteral("A320"));
    EXPECT_DOUBLE_EQ(AktKabinenFaktor, 1.1);
    // The default export folder lies under the data root and ends in a slash.
    EXPECT_EQ(Settings::Path::ICAL, root.Path() + "/export/");
    EXPECT_EQ(ProfilListe.Count(), 0);
    // A missing file is the normal first start: no message is shown.
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(SettingsFileTest, ValueFormsAndRules)
{
    struct Case {
        const char* via;
        int expected;
    };
    // Via keeps only 3 and 5; 0, 1, 2 and a non-number all fall back to 4. LangCrew=1 in the file
    // still loads as false.
    for (const Case& c : {Case{"0", 4}, {"1", 4}, {"2", 4}, {"3", 3}, {"5", 5}, {"x", 4}}) {
        WriteIni(QByteArray("[Online]\nVia=") + c.via + "\nLangCrew=1\n");
        LoadSettings();
        EXPECT_EQ(Settings::Online::Via, c.expected) << c.via;
        EXPECT_FALSE(Settings::Online::LangCrew);
    }

    // The checks below show how each kind of value is read. A boolean must be an integer. A
    // decimal takes a comma. PKNr is upper-cased. A date must be dd.mm.yyyy. A path with
    // backslashes and a leading "." is resolved against the root. Flubu columns are not taken from
    // the file.
    WriteIni(
        "[Anzeige]\nBZW68=true\nCrew=true\nBemerkung=0\nPIC=2\n"
        "[pufb]\nkurzfaktor=1,25\n"
        "[User]\nPKNr=ab123\n"
        "[Termine]\nMedical=01.02.2025\nLIC=30.12.1899\nSIM=kaputt\n"
        "[Start]\nFlugstd=1234,5\nLandungen=17\n"
        "[Path]\nExcel=.\\xls\\\nText=.\\txt\n"
        "[Flubu]\ncol0=120\ncol18=55\n");
    LoadSettings();
    EXPECT_TRUE(Settings::Anzeige::BZW68);  // "true" is no integer: default
    EXPECT_FALSE(Settings::Anzeige::Crew);  // likewise
    EXPECT_FALSE(Settings::Anzeige::Bemerkung);
    EXPECT_TRUE(Settings::Anzeige::PIC);
    EXPECT_DOUBLE_EQ(AktKabinenFaktor, 1.25);
    EXPECT_EQ(Settings::User::PKNr, QStringLiteral("AB123"));
    EXPECT_EQ(Settings::Termine::Medical, EncodeDate(2025, 2, 1));
    // 30.12.1899 is day 0 of the date count, so it loads as 0, the same value the unparsable SIM
    // gives.
    EXPECT_EQ(Settings::Termine::LIC, 0);
    EXPECT_EQ(Settings::Termine::SIM, 0);
    EXPECT_DOUBLE_EQ(Settings::Start::Flugstd, 1234.5);
    EXPECT_EQ(Settings::Start::Landungen, 17);
    // ".\xls\" becomes root/xls/: the backslashes turn into slashes and the trailing separator is
    // kept as written; ".\txt" gets no trailing slash.
    EXPECT_EQ(Settings::Path::Excel, root.Path() + "/xls/");
    EXPECT_EQ(Settings::Path::Text, root.Path() + "/txt");
    // Both columns are written in the file (120 and 55) yet read as 0.
    EXPECT_EQ(Settings::Flubu::col[0], 0);
    EXPECT_EQ(Settings::Flubu::col[18], 0);
}

TEST_F(SettingsFileTest, HistoryLoadStopsAtTheFirstGap)
{
    WriteIni(
        "[Pilot]\nMuster=A340\nPosition=CPT\nHomebase=MUC\nFirma=LH\n"
        "[History0]\nDatum=01.01.2003\nMuster=B733\nPosition=FO\nHomebase=FRA\nFirma=CFG\n"
        "[History1]\nDatum=01.01.2006\nMuster=A310\nPosition=FO\nHomebase=FRA\nFirma=CFG\n"
        "[History3]\nDatum=01.01.2012\nMuster=A340\nPosition=CPT\nHomebase=MUC\nFirma=LH\n");
    // History0 and History1 are read; History2 is missing, so History3 is never reached even
    // though it exists.
    LoadSettings();
    EXPECT_EQ(AktMuster, QStringLiteral("A340"));
    EXPECT_EQ(AktHomebase, QStringLiteral("MUC"));
    ASSERT_EQ(ProfilListe.Count(), 2);
    // Stored types are corrected on load: B733 reads back as B737 and A310 as A300.
    EXPECT_EQ(ProfilListe.Items(0)->Muster, QStringLiteral("B737"));
    EXPECT_EQ(ProfilListe.Items(1)->Muster, QStringLiteral("A300"));
    EXPECT_TRUE(ProfilListe.Items(1)->condorAlt);  // flags recomputed after loading
}

TEST_F(SettingsFileTest, SaveAndLoadRoundTrip)
{
    WriteIni(
        "[Tokens]\nGoogle=abc\n"
        "[History0]\nDatum=01.01.2010\nMuster=A320\nPosition=FO\nHomebase=FRA\nFirma=LH\n"
        "[History1]\nDatum=01.01.2011\nMuster=A320\nPosition=FO\nHomebase=FRA\nFirma=LH\n"
        "[History2]\nDatum=01.01.2012\nMuster=A320\nPosition=FO\nHomebase=FRA\nFirma=LH\n");
    LoadSettings();
    ASSERT_EQ(ProfilListe.Count(), 3);
    // Two of the three profiles are removed, so the save must also delete the History1 and
    // History2 sections already in the file.
    ProfilListe.Remove(ProfilListe.Keys(2));
    ProfilListe.Remove(ProfilListe.Keys(1));

    Settings::User::PKNr = QStringLiteral("u12345");
    // A backup path equal to BackupDir is saved as an empty value (checked below as "Pfad=\n") and
    // reads back empty.
    Settings::Speichern::Pfad = BackupDir;
    Settings::Flubu::col[3] = 120;
    Settings::Start::Sim = 12.75;
    Settings::Termine::REF = EncodeDate(2024, 12, 24);
    Settings::Einstell::Skin = QStringLiteral("Dunkel");
    Settings::Online::LangCrew = true;
    // Saved under the key Kurzfaktor with a decimal comma; the load in ValueFormsAndRules reads
    // the lowercase "kurzfaktor", so key names match without regard to case.
    AktKabinenFaktor = 1.15;
    SaveSettings();

    const QString text = IniText();
    EXPECT_TRUE(text.contains("Google=abc"));  // sections of others survive
    EXPECT_TRUE(text.contains("PKNr=U12345"));
    EXPECT_TRUE(text.contains("Pfad=\n"));
    EXPECT_TRUE(text.contains("col3=120"));
    EXPECT_TRUE(text.contains("Kurzfaktor=1,15"));
    EXPECT_TRUE(text.contains("Sim=12,75"));
    EXPECT_TRUE(text.contains("LangCrew=1"));
    // Keys the test never set are written too: gestartet as 0, and an unset date (EM2) as
    // 30.12.1899, which is day 0.
    EXPECT_TRUE(text.contains("gestartet=0"));
    EXPECT_TRUE(text.contains("EM2=30.12.1899"));
    EXPECT_FALSE(text.contains("[History1]"));  // a shorter history leaves no stale section
    EXPECT_FALSE(text.contains("[History2]"));

    // The variables are changed in memory before reloading, so each check after LoadSettings
    // proves the value came from the file.
    Settings::Speichern::Pfad = QStringLiteral("x");
    Settings::Start::Sim = 0;
    Settings::Termine::REF = 0;
    Settings::Einstell::Skin.clear();
    LoadSettings();
    EXPECT_TRUE(Settings::Speichern::Pfad.isEmpty());
    EXPECT_DOUBLE_EQ(Settings::Start::Sim, 12.75);
    EXPECT_EQ(Settings::Termine::REF, EncodeDate(2024, 12, 24));
    EXPECT_EQ(Settings::Einstell::Skin, QStringLiteral("Dunkel"));
    // col3 was saved as 120 but loads as 0, like the Flubu columns in ValueFormsAndRules.
    EXPECT_EQ(Settings::Flubu::col[3], 0);
    EXPECT_EQ(ProfilListe.Count(), 1);
}

// A data root copied or moved elsewhere exports into its own folders, not into
// those of the old place; a folder outside the root stays where it is.
TEST_F(SettingsFileTest, ExportFoldersInsideTheDataRootMoveWithIt)
{
    // Loads defaults first, so the save below writes a complete file rather than only the four
    // paths.
    LoadSettings();
    QTemporaryDir draussen;
    Settings::Path::ICAL = root.Path() + "/export/";
    Settings::Path::Text = root.Path() + "/export/excel";
    Settings::Path::Excel = draussen.path() + "/";
    Settings::Path::IPhone = root.Path();
    SaveSettings();
    const QString text = IniText();
    // A folder inside the root is written as "./" plus its path relative to the root; the root
    // itself becomes "./"; a folder outside keeps its absolute path.
    EXPECT_TRUE(text.contains("ICAL=./export/\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Text=./export/excel\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Excel=" + draussen.path() + "/\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("IPhone=./\n")) << text.toStdString();
    EXPECT_FALSE(text.contains(root.Path())) << text.toStdString();

    // The saved bytes are copied into a second root. Paths that reload there must point into the
    // second root.
    QFile f(root.File("Umlauf.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    {
        tarv::test::TempRoot kopie;
        // Re-lays out the directory globals for the second root, so LoadSettings resolves "./"
        // against it.
        ASSERT_TRUE(InitDirectories());
        kopie.Write("Umlauf.ini", ini);
        LoadSettings();
        EXPECT_EQ(Settings::Path::ICAL, kopie.Path() + "/export/");
        EXPECT_EQ(Settings::Path::Text, kopie.Path() + "/export/excel");
        EXPECT_EQ(Settings::Path::Excel, draussen.path() + "/");
        // The root folder stored as "./" comes back with a trailing slash, even though root.Path()
        // was set without one.
        EXPECT_EQ(Settings::Path::IPhone, kopie.Path() + "/");
    }
    // Runs once the second root is gone, so the directory globals are laid out again before
    // TearDown runs.
    ASSERT_TRUE(InitDirectories());
}

TEST_F(SettingsFileTest, AReceivedSettingsFileReadOnlyInPartPassesNothingOn)
{
    WriteIni("[User]\nName=Empfaenger\n");
    const auto inhalt = [this] {
        QFile f(root.File("Umlauf.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Kept so the check at the end can prove the target file is unchanged byte for byte.
    const QByteArray vorher = inhalt();
    // The sender's name stands before the damage, his licence dates after it.
    const QString source =
        root.Write("temp/Umlauf.trs",
                   QByteArray("[User]\nName=Sender\n[Termine]\nLIC=01.01.2030\n").insert(20, QByteArray("x\0y\n", 4)));
    // A file that cannot be read in full is refused as a whole: CopyProfilSections throws
    // EInOutError instead of copying the readable part.
    try {
        CopyProfilSections(source, root.File("Umlauf.ini"));
        // Reached only when no exception was thrown.
        ADD_FAILURE() << "a damaged file was copied";
    } catch (const EInOutError& e) {
        // The message names the source file by its file name, not its full path.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Datei \"Umlauf.trs\" "))) << e.what();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("die Einstellungen wurden nicht übernommen."))) << e.what();
    }
    // The throw happens before anything is written to the target.
    EXPECT_EQ(inhalt(), vorher);
}

TEST_F(SettingsFileTest, ProfileSectionsCopiedIntoAnotherFile)
{
    // The source holds four sections; only some of them are profile sections that get copied.
    const QString source = root.Write("temp/Umlauf.trs",
                                      "[History0]\nDatum=01.01.2010\nFirma=GW\n[User]\nName=Sender\n"
                                      "[Einstell]\nSkin=Fremd\n[Termine]\nLIC=01.01.2030\n");
    WriteIni("[User]\nName=Empfaenger\nVorname=Eva\n[Einstell]\nSkin=Eigen\n");
    // Keys are merged into the target's sections. Name is overwritten, Vorname (present only in
    // the target) stays, and [Einstell] is not copied, so Skin stays Eigen.
    EXPECT_TRUE(CopyProfilSections(source, root.File("Umlauf.ini")));
    TIniFile target(root.File("Umlauf.ini"));
    EXPECT_EQ(target.ReadString("User", "Name", ""), QStringLiteral("Sender"));
    EXPECT_EQ(target.ReadString("User", "Vorname", ""), QStringLiteral("Eva"));
    EXPECT_EQ(target.ReadString("Einstell", "Skin", ""), QStringLiteral("Eigen"));
    // History and Termine sections missing from the target are taken over whole.
    EXPECT_EQ(target.ReadString("History0", "Firma", ""), QStringLiteral("GW"));
    EXPECT_EQ(target.ReadString("Termine", "LIC", ""), QStringLiteral("01.01.2030"));
}

TEST_F(SettingsFileTest, UnwritableFileReachesTheCaller)
{
    // A folder in the file's place cannot be replaced by the settings.
    QDir(root.Path()).mkpath("Umlauf.ini");
    // The failure reaches the caller as EInOutError, and the folder in the file's place is left as
    // it was.
    EXPECT_THROW(SaveSettings(), EInOutError);
    EXPECT_TRUE(QFileInfo(root.File("Umlauf.ini")).isDir());
}

// Written at once from a window: the values are in the file before the program
// ends; a file that cannot be written is shown with its cause, and the window
// goes on.
TEST_F(SettingsFileTest, SettingsWrittenAtOnceAreInTheFileOrTheFailureIsShown)
{
    // Both values differ from their defaults, so finding them in the file proves they were
    // written.
    Settings::Spesen::Start = EncodeDate(2024, 1, 1);
    Settings::Export::Typ = 3;
    SaveSettingsNow();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    const TIniFile ini(root.File("Umlauf.ini"));
    // Dates are written as dd.mm.yyyy.
    EXPECT_EQ(ini.ReadString("Spesen", "Start", ""), QStringLiteral("01.01.2024"));
    EXPECT_EQ(ini.ReadInteger("Export", "Typ", 0), 3);

    QFile::remove(root.File("Umlauf.ini"));
    // A folder at the file's path makes the next write fail, as in UnwritableFileReachesTheCaller.
    QDir(root.Path()).mkpath("Umlauf.ini");
    // Unlike SaveSettings, SaveSettingsNow catches the failure and shows it once instead of
    // throwing.
    EXPECT_NO_THROW(SaveSettingsNow());
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Speicher-Einstellung"));
    EXPECT_TRUE(
        dialogs.Messages[0].message.startsWith(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n")))
        << dialogs.Messages[0].message.toStdString();
    // The cause follows the fixed first line, after a line break.
    EXPECT_GT(dialogs.Messages[0].message.count(QLatin1Char('\n')), 0);
}

// The file the variables hold the values of: the one read last, none after a reset.
TEST_F(SettingsFileTest, TheLoadedFileIsKnownUntilTheSettingsAreReset)
{
    // SetUp loads nothing, so no file is known at the start.
    EXPECT_TRUE(LoadedSettingsFile().isEmpty());
    WriteIni("[Export]\nTyp=2\n");
    LoadSettings();
    EXPECT_EQ(LoadedSettingsFile(), root.File("Umlauf.ini"));
    ResetSettings();
    EXPECT_TRUE(LoadedSettingsFile().isEmpty());
    // Resetting also sets the values back to their defaults: Typ read as 2 becomes 0.
    EXPECT_EQ(Settings::Export::Typ, 0);
}

TEST_F(SettingsFileTest, SavedSettingsAreReadableByTheOwnerOnly)
{
    WriteIni("[Tokens]\nGoogle=abc\n");
    // The group and others read bits are set first, so the check proves that SaveSettings removes
    // them rather than merely never having added them.
    QFile::setPermissions(root.File("Umlauf.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ReadGroup | QFileDevice::ReadOther);
    LoadSettings();
    SaveSettings();
    const auto perms = QFile::permissions(root.File("Umlauf.ini"));
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    // Owner reading stays; reading by the group and others is removed, and the section the program
    // does not use is still written out.
    EXPECT_EQ(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_TRUE(IniText().contains("Google=abc"));
}

TEST_F(SettingsFileTest, AnUnreadableSettingsFileIsNeverOverwritten)
{
    WriteIni("[Tokens]\nGoogle=abc\n");
    // Write-only, so the file exists but its contents cannot be read.
    QFile::setPermissions(root.File("Umlauf.ini"), QFileDevice::WriteOwner);
    QFile probe(root.File("Umlauf.ini"));
    // A user who can open any file (such as root) makes the case impossible to set up, so the test
    // is skipped.
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user can read any file";
    TIniFile ini(root.File("Umlauf.ini"));
    EXPECT_TRUE(ini.Unreadable());
    ini.WriteString("User", "Name", "Muster");
    // Writing would replace the unread contents with this single key, so UpdateFile refuses and
    // throws instead.
    EXPECT_THROW(ini.UpdateFile(), EInOutError);
    // Read permission is given back only to check the old contents are still there.
    QFile::setPermissions(root.File("Umlauf.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(IniText().contains("Google=abc"));
}

namespace {

// Writes a byte-order mark and then each UTF-16 code unit in the chosen byte order; 'A' (0x0041)
// gives 41 00 in little-endian and 00 41 in big-endian.
QByteArray Utf16(const QString& text, bool le)
{
    QByteArray bytes = le ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (const QChar c : text) {
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        const char hi = static_cast<char>(c.unicode() >> 8);
        bytes.append(le ? lo : hi).append(le ? hi : lo);
    }
    return bytes;
}

// Bytes no editor writes: a fixed sequence of every kind of byte.
QByteArray Muell()
{
    // A xorshift32 generator with a fixed seed, so every run produces the same 4096 bytes.
    QByteArray bytes;
    quint32 x = 2463534242u;
    for (int i = 0; i < 4096; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes += static_cast<char>(x & 0xFF);
    }
    return bytes;
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    // A missing file gives a marker that differs from any expected file contents, so the
    // comparison fails rather than matching an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

}  // namespace

// A settings file damaged by NUL bytes or garbage, or saved in UTF-16, is kept
// beside, byte for byte and for the owner only, before anything of it starts
// from a default; the user is told what was kept where; every key but those of
// the damaged lines (every key of the UTF-16 file) is read; the next save writes the file
// anew and leaves the copy alone.
TEST_F(SettingsFileTest, ADamagedOrUtf16SettingsFileIsKeptBesideAndTheUserTold)
{
    // Written with CRLF line ends and a non-ASCII name, so the UTF-16 cases need more than plain
    // ASCII decoding.
    const QString text =
        QStringLiteral("[Pilot]\r\nHomebase=MUC\r\n[User]\r\nName=Müller\r\nVorname=Eva\r\n[Export]\r\nTyp=2\r\n");
    QByteArray mitNull = text.toUtf8();
    mitNull.replace("Vorname=Eva", QByteArray("Vorname=E\0va", 12));
    struct Fall {
        const char* Was;
        QByteArray Bytes;
        const char* Meldung;
        const char* Homebase;
        const char* Name;
        const char* Vorname;
        int Typ;
    };
    const QList<Fall> faelle = {
        // Only the damaged line is left out: the lines after it are read.
        {"NUL byte in [User]", mitNull, "sie enthält Null-Bytes (Zeile 5)", "MUC", "Müller", "", 2},
        {"UTF-16LE", Utf16(text, true), "im Format UTF-16LE gespeichert", "MUC", "Müller", "Eva", 2},
        {"UTF-16BE", Utf16(text, false), "im Format UTF-16BE gespeichert", "MUC", "Müller", "Eva", 2},
        {"garbage", Muell(), "sie ist keine Textdatei (Zeile", "FRA", "", "", 0},
    };
    // The copy's name carries the date of the fixed clock, so it is the same in every case and is
    // removed before each one.
    const QString kopie = root.File("Umlauf.ini.defekt-20240517");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Was);
        QFile::remove(kopie);
        dialogs.Messages.clear();
        WriteIni(f.Bytes);
        LoadSettings();
        EXPECT_EQ(ReadBytes(kopie), f.Bytes);
        // The ReadUser and WriteUser bits describe the current user's access rather than the
        // file's mode bits, so they are masked out and only the owner, group and others bits are
        // compared.
        EXPECT_EQ(QFile::permissions(kopie) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Loading leaves the damaged original untouched; only the next save rewrites it.
        EXPECT_EQ(ReadBytes(root.File("Umlauf.ini")), f.Bytes);
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_TRUE(dialogs.Messages[0].message.contains(QString::fromUtf8(f.Meldung)))
            << dialogs.Messages[0].message.toStdString();
        EXPECT_TRUE(dialogs.Messages[0].message.contains(kopie)) << dialogs.Messages[0].message.toStdString();
        EXPECT_EQ(AktHomebase, QString::fromUtf8(f.Homebase));
        EXPECT_EQ(Settings::User::Name, QString::fromUtf8(f.Name));
        EXPECT_EQ(Settings::User::Vorname, QString::fromUtf8(f.Vorname));
        // Garbage yields no readable key: Homebase falls back to FRA and Typ to 0.
        EXPECT_EQ(Settings::Export::Typ, f.Typ);

        // Saved: a settings file again, with what was read; the copy as it was.
        SaveSettings();
        EXPECT_EQ(ReadBytes(kopie), f.Bytes);
        dialogs.Messages.clear();
        LoadSettings();
        EXPECT_TRUE(dialogs.Messages.isEmpty());
        EXPECT_EQ(Settings::User::Name, QString::fromUtf8(f.Name));
        EXPECT_EQ(Settings::Export::Typ, f.Typ);
    }
}
