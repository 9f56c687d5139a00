// The transfer's shared rules: the command line's parts, the virtual root and
// its refusals, the GETPATH answer and the sender's reading of it, the
// listing lines both ways, the changed-file rule and the typed address.

#include "TransferProtocol.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace tarv::transfer;

namespace {

// The command word is upper-cased and the line ending stripped. The parameter is what follows the
// first blank or tab, and ErstesFeld cuts the parameter at its next tab. A command without a
// parameter gives a null QString.
TEST(TransferProtocolTest, CommandWordEndsAtBlankOrTabAndOnlyTheFirstFieldCounts)
{
    const TFtpBefehl b = ParseFtpBefehl("IMPORT\tDaten\tx\r\n");
    EXPECT_EQ(b.Wort, "IMPORT");
    EXPECT_EQ(b.Parameter, QStringLiteral("Daten\tx"));
    EXPECT_EQ(b.ErstesFeld(), QStringLiteral("Daten"));
    const TFtpBefehl s = ParseFtpBefehl("stor Daten.zip\n");
    EXPECT_EQ(s.Wort, "STOR");
    EXPECT_EQ(s.Parameter, QStringLiteral("Daten.zip"));
    EXPECT_EQ(ParseFtpBefehl("PASV\r\n").Parameter, QString());
}

// LoesePfad resolves a typed path against the current folder. A folder with a trailing backslash
// is reached from any folder. A bare name stays in the current folder, "/" leads to the root
// (Keiner), and "./x" stays where it is. Paths with "..", drive letters, absolute system paths,
// unknown or lower-case folder names, nested folders or a line break are refused.
TEST(TransferProtocolTest, PathsStayInsideTheFourFolders)
{
    struct Fall {
        TOrdner Aktuell;
        const char* Pfad;
        bool Ok;
        TOrdner Ordner;
        const char* Datei;
    };
    const Fall faelle[] = {
        {TOrdner::Keiner, "Temp\\", true, TOrdner::Temp, ""},
        {TOrdner::Daten, "Temp\\", true, TOrdner::Temp, ""},  // GETPATH less its drive, from any folder
        {TOrdner::Temp, "Daten.zip", true, TOrdner::Temp, "Daten.zip"},
        {TOrdner::Keiner, "/Layover/FRA.pdf", true, TOrdner::Layover, "FRA.pdf"},
        {TOrdner::Temp, "/", true, TOrdner::Keiner, ""},
        {TOrdner::Temp, "./x", true, TOrdner::Temp, "x"},
        {TOrdner::Temp, "../x", false, TOrdner::Keiner, ""},
        {TOrdner::Temp, "..", false, TOrdner::Keiner, ""},
        {TOrdner::Keiner, "Temp/../../etc/passwd", false, TOrdner::Keiner, ""},
        {TOrdner::Temp, "\\..\\x", false, TOrdner::Keiner, ""},
        {TOrdner::Keiner, "/etc/passwd", false, TOrdner::Keiner, ""},
        {TOrdner::Keiner, "C:\\Temp\\x", false, TOrdner::Keiner, ""},
        {TOrdner::Temp, "C:x", false, TOrdner::Keiner, ""},
        {TOrdner::Keiner, "x", false, TOrdner::Keiner, ""},
        {TOrdner::Keiner, "daten", false, TOrdner::Keiner, ""},
        {TOrdner::Temp, "a/b", false, TOrdner::Keiner, ""},
        {TOrdner::Keiner, "Temp/a/b", false, TOrdner::Keiner, ""},
        {TOrdner::Temp, "a\nb", false, TOrdner::Keiner, ""},
    };
    for (const Fall& f : faelle) {
        const TVirtuellerPfad p = LoesePfad(f.Aktuell, QString::fromUtf8(f.Pfad));
        EXPECT_EQ(p.Ok, f.Ok) << f.Pfad;
        // Folder and file are compared only for accepted paths, since the parts of a refused one
        // are not checked.
        if (f.Ok) {
            EXPECT_EQ(p.Ordner, f.Ordner) << f.Pfad;
            EXPECT_EQ(p.Datei, QString::fromUtf8(f.Datei)) << f.Pfad;
        }
    }
}

// A known folder is answered as drive C plus the folder with a trailing backslash, and an unknown
// one, lower case included, as "N/V". The sender strips the drive and any quotes, and an "N/V" or
// error text gives an empty path.
TEST(TransferProtocolTest, GetPathAnswerLosesItsDriveOnTheSendersSide)
{
    EXPECT_EQ(GetPathAntwort(QStringLiteral("Programm")), QStringLiteral("C:\\Programm\\"));
    EXPECT_EQ(GetPathAntwort(QStringLiteral("Temp")), QStringLiteral("C:\\Temp\\"));
    EXPECT_EQ(GetPathAntwort(QStringLiteral("daten")), QStringLiteral("N/V"));
    EXPECT_EQ(PfadAusGetPath(QStringLiteral("C:\\Temp\\")), QStringLiteral("Temp\\"));
    EXPECT_EQ(PfadAusGetPath(QStringLiteral("\"C:\\Daten\\\"")), QStringLiteral("Daten\\"));
    EXPECT_EQ(PfadAusGetPath(QStringLiteral("N/V")), QString());
    EXPECT_EQ(PfadAusGetPath(QStringLiteral("Unknown Internal Error")), QString());
}

// Recent files are listed with hour and minute, so 08:30:45 reads back as 08:30. December 2023,
// seen from June 2024, is listed with a time and read back into the year before. A file from 2019
// is listed with its year only and reads back at midnight.
TEST(TransferProtocolTest, ListingLinesReadBackWithNameSizeAndTime)
{
    QTemporaryDir dir;
    const QDateTime jetzt(QDate(2024, 6, 10), QTime(12, 0));
    struct Fall {
        const char* Name;
        QDateTime Zeit;
        QDateTime Gelesen;
    };
    const Fall faelle[] = {
        {"Daten.zip", QDateTime(QDate(2024, 6, 9), QTime(8, 30, 45)), QDateTime(QDate(2024, 6, 9), QTime(8, 30))},
        // Last December, listed with a time: read back into the year before.
        {"mit blank.pdf", QDateTime(QDate(2023, 12, 24), QTime(18, 5)), QDateTime(QDate(2023, 12, 24), QTime(18, 5))},
        {"alt.db", QDateTime(QDate(2019, 2, 3), QTime(7, 0)), QDateTime(QDate(2019, 2, 3), QTime(0, 0))},
    };
    // ParseListing must skip the total line and the directory line, since only the three files are
    // expected back.
    QByteArray listing = "total 3\r\ndrwxr-xr-x 2 a b 4096 Jan  1 00:00 Ordner\r\n";
    for (const Fall& f : faelle) {
        QFile datei(dir.filePath(QString::fromUtf8(f.Name)));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write("12345");
        datei.flush();
        // The time is set after the flush so that no pending write can change it again.
        datei.setFileTime(f.Zeit, QFileDevice::FileModificationTime);
        datei.close();
        // The same jetzt goes to ListenZeile and ParseListing, because the year a time-only line
        // belongs to is worked out against it.
        listing += ListenZeile(QFileInfo(datei.fileName()), jetzt);
    }
    const QList<TListenEintrag> gelesen = ParseListing(listing, jetzt);
    ASSERT_EQ(gelesen.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gelesen[i].Name, QString::fromUtf8(faelle[i].Name));
        EXPECT_EQ(gelesen[i].Groesse, 5);
        EXPECT_EQ(gelesen[i].Geaendert, faelle[i].Gelesen) << faelle[i].Name;
    }
}

// Names are matched without regard to case. A file counts as changed when the other side lacks it,
// when its size differs, or when the other side's copy is older. tarvpers.db counts as changed
// even when it matches.
TEST(TransferProtocolTest, AFileIsSentWhenMissingResizedNewerOrOneOfTheProgramsOwn)
{
    QTemporaryDir dir;
    const QDateTime zeit(QDate(2024, 6, 9), QTime(8, 30));
    // Makes a five-byte file with the fixed time, so only the listed entry decides the outcome.
    const auto datei = [&](const char* aName) {
        QFile f(dir.filePath(QString::fromUtf8(aName)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12345");
        f.flush();
        f.setFileTime(zeit, QFileDevice::FileModificationTime);
        return QFileInfo(f.fileName());
    };
    const QList<TListenEintrag> fremd = {
        {QStringLiteral("GLEICH.TXT"), 5, zeit},
        {QStringLiteral("groesse.txt"), 6, zeit},
        {QStringLiteral("aelter.txt"), 5, zeit.addSecs(-60)},
        {QStringLiteral("tarvpers.db"), 5, zeit},
    };
    EXPECT_FALSE(IsGeaendert(datei("gleich.txt"), fremd));  // names without regard to case
    EXPECT_TRUE(IsGeaendert(datei("groesse.txt"), fremd));
    EXPECT_TRUE(IsGeaendert(datei("aelter.txt"), fremd));
    EXPECT_TRUE(IsGeaendert(datei("fehlt.txt"), fremd));
    EXPECT_TRUE(IsGeaendert(datei("tarvpers.db"), fremd));
}

// Blanks and leading zeros of each part are dropped, "000" keeps a single 0, and a port is kept. A
// host name passes unchanged and empty stays empty.
TEST(TransferProtocolTest, TypedAddressLosesLeadingZerosAndKeepsItsPort)
{
    const std::pair<const char*, const char*> faelle[] = {
        {"010.000.001.020", "10.0.1.20"},
        {" 192.168. 001.002", "192.168.1.2"},
        {"127.000.000.001:2121", "127.0.0.1:2121"},
        {"000.000.000.000", "0.0.0.0"},
        {"laptop:2121", "laptop:2121"},
        {"", ""},
    };
    for (const auto& [getippt, gewollt] : faelle)
        EXPECT_EQ(NormalizeAdresse(QString::fromUtf8(getippt)), QString::fromUtf8(gewollt)) << getippt;

    QString host;
    // A text without a port leaves 21 in port.
    quint16 port = 21;
    ASSERT_TRUE(TrenneHostPort(QStringLiteral("127.0.0.1"), host, port));
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, 21);
    ASSERT_TRUE(TrenneHostPort(QStringLiteral("127.0.0.1:2121"), host, port));
    EXPECT_EQ(port, 2121);
    // Port 0, a port above 65535 and a missing host are each refused.
    EXPECT_FALSE(TrenneHostPort(QStringLiteral("127.0.0.1:0"), host, port));
    EXPECT_FALSE(TrenneHostPort(QStringLiteral("127.0.0.1:70000"), host, port));
    EXPECT_FALSE(TrenneHostPort(QStringLiteral(":21"), host, port));
}

}  // namespace
