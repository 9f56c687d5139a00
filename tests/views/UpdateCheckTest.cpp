// The update check: version texts, the version file, the date rule, and the talk
// with an HTTPS server on 127.0.0.1 that uses a certificate made for the test.

#include "CommonExceptions.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "UpdateCheck.h"
#include "UpdateForm.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QNetworkProxy>
#include <QProcess>
#include <QPushButton>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

using tarv::test::FixedNow;
using tarv::test::ScriptedDialogs;
using tarv::test::TempRoot;

// ---------------------------------------------------------------------------
// Version texts

TEST(UpdateVersion, ComparesTheFirstThreeDottedParts)
{
    // Each row states whether a counts as newer than b.
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // Parts are compared left to right and the first difference decides: "2.5" against "2.4.4" is
    // settled by 5 > 4 before the missing third part matters.
    const Case cases[] = {
        {"2.4.4", "2.4.4", false},   {"2.5", "2.4.4", true},  // second part 5 > 4
        {"2.4.10", "2.4.4", true},                            // numeric, not text
        {"2.4.4.1", "2.4.4", false},                          // a fourth part is never compared
        {"2.4b", "2.4.4", true},                              // "4b" > "4" as text
        {"---", "2.4.4", false},                              // missing version in the file
        {"2.4.4", "2.4.10", false},  {"3", "2.9.9", true},
        {"2.4", "2.4.0", false},                                  // "" against "0": text, smaller
        {"10.0.0", "9.9.9", true},   {"2.-1.0", "2.0.0", false},  // a negative part is no number: "-1" < "0"
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(c.a, c.b), c.newer) << c.a << " vs " << c.b;

    // When both parts are numbers they compare by value, so "07" equals "7" and "12" beats "9";
    // otherwise text order decides, as with "b" over "a".
    EXPECT_EQ(CompareVersionPart("12", "9"), 1);
    EXPECT_EQ(CompareVersionPart("9", "12"), -1);
    EXPECT_EQ(CompareVersionPart("07", "7"), 0);
    EXPECT_EQ(CompareVersionPart("b", "a"), 1);
}

TEST(UpdateVersion, VersionFileIsReadAsCommaTextThenIni)
{
    // CRLF endings throughout, and an [info] section of free lines that are not key=value pairs.
    TVersionFile f = ReadVersionFile(
        "[version]\r\nProgramm=2.5.1\r\n[files]\r\nprogfile=tarvolin-2.5.1.tar.gz\r\n"
        "Sha256=ABCDEF\r\n[info]\r\n<p>Neu: <b>Import</b></p>\r\n\"<p>Mit Komma, und Blank</p>\"\r\n");
    EXPECT_TRUE(f.HasVersionSection);
    EXPECT_EQ(f.Programm, "2.5.1");
    EXPECT_EQ(f.Progfile, "tarvolin-2.5.1.tar.gz");  // keys without regard to case
    // The checksum is stored lowercased, so it compares equal to a lowercase hex digest such as
    // the one Sha below produces.
    EXPECT_EQ(f.Sha256, "abcdef");
    // Blanks split lines; a quoted item keeps blanks and commas.
    EXPECT_EQ(f.Info, "<p>Neu:\n<b>Import</b></p>\n<p>Mit Komma, und Blank</p>");

    // With the section present but no Programm key the version becomes "---", which the comparison
    // table treats as never newer.
    TVersionFile noProgramm = ReadVersionFile("[version]\nAnders=1\n");
    EXPECT_TRUE(noProgramm.HasVersionSection);
    EXPECT_EQ(noProgramm.Programm, "---");

    // An HTML error page or an empty body has no [version] section; the server tests show that
    // this counts as a failed check.
    EXPECT_FALSE(ReadVersionFile("<html><body>Not found</body></html>").HasVersionSection);
    EXPECT_FALSE(ReadVersionFile("").HasVersionSection);

    // Empty items between commas are kept.
    EXPECT_EQ(SplitCommaText("a,,b"), QStringList({"a", "", "b"}));
    // Blanks around unquoted items are trimmed, a quoted item keeps its inner blank, a doubled
    // quote inside quotes stands for one quote, and a trailing comma adds an empty item.
    EXPECT_EQ(SplitCommaText("  x , \"y \"\"z\"\"\" ,"), QStringList({"x", "y \"z\"", ""}));
}

TEST(UpdateVersion, OnlyBareFileNamesAreDownloaded)
{
    // Only a plain name is accepted; dot names, either separator, absolute paths and a drive-style
    // colon are all rejected.
    EXPECT_TRUE(IsSafeDownloadName("tarvolin-2.5.tar.gz"));
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd", "c:x"})
        EXPECT_FALSE(IsSafeDownloadName(bad)) << bad;
}

// ---------------------------------------------------------------------------
// The date rule with a scripted window

namespace {

// Scripted IUpdateWindow: CheckUpdateAvail returns result and counts its calls, Update counts its
// calls and throws when asked, so the date rule runs with no network.
struct FakeWindow : IUpdateWindow {
    int result = 0;
    int checks = 0;
    int updates = 0;
    bool throwOnUpdate = false;
    bool visible = false;
    int CheckUpdateAvail() override
    {
        ++checks;
        return result;
    }
    QString NewVersion() const override { return "9.9.9"; }
    void ShowWindow() override { visible = true; }
    void HideWindow() override { visible = false; }
    void Update() override
    {
        ++updates;
        // The thrown Exception lets the table check the failed keep: one message, and
        // NextCheckUpdate left at its start value.
        if (throwOnUpdate)
            throw Exception("kaputt");
    }
};

}  // namespace

TEST(UpdateDateRule, NextCheckFollowsTheOutcome)
{
    const TDateTime today = EncodeDate(2024, 3, 10);
    // The clock is fixed at a point within today, so a cdate of today counts as due although now
    // is past midnight.
    FixedNow now(today + 0.4);
    struct Case {
        const char* name;
        TDateTime cdate;
        int avail;
        int answer;  // -1 no question expected, 0 No, 1 Yes
        bool throws;
        int result;
        TDateTime next;  // expected NextCheckUpdate (start value 1.0 when unchanged)
        int updates;
    };
    // Outcomes expected: not due gives -1 and no window; same version waits 20 days; a failed
    // server retries after one day; a declined or a fetched newer version waits 20 or 5 days; a
    // failed keep leaves next alone.
    const Case cases[] = {
        {"not due yet", today + 1, 1, -1, false, -1, 1.0, 0},
        {"due today, same version", today, 0, -1, false, 0, today + 20, 0},
        {"overdue, server failed", today - 30, -1, -1, false, -1, today + 1, 0},
        {"newer, declined", today, 1, 0, false, 1, today + 20, 0},
        {"newer, fetched", today, 1, 1, false, 1, today + 5, 1},
        {"newer, keeping it failed", today, 1, 1, true, 1, 1.0, 1},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        if (c.answer >= 0)
            dialogs.Answer(c.answer == 1);
        // next starts at 1.0 so that an unchanged value can be recognised.
        TDateTime next = 1.0;
        int created = 0;
        FakeWindow* shown = nullptr;
        // The factory is the only way CheckUpdate obtains a window, so counting its calls shows
        // whether a request was made at all.
        int r = CheckUpdate(c.cdate, "https://127.0.0.1:1", next, [&]() -> std::unique_ptr<IUpdateWindow> {
            ++created;
            auto w = std::make_unique<FakeWindow>();
            w->result = c.avail;
            w->throwOnUpdate = c.throws;
            shown = w.get();
            return w;
        });
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_DOUBLE_EQ(next, c.next) << c.name;
        EXPECT_EQ(created, c.cdate > today ? 0 : 1) << c.name;  // no request when not due
        // A question is expected only for the rows that script an answer, which are the rows with
        // a newer version.
        EXPECT_EQ(dialogs.Questions.size(), c.answer >= 0 ? 1 : 0) << c.name;
        if (c.answer >= 0) {
            EXPECT_EQ(dialogs.Questions[0].message,
                      "Update 9.9.9\nEine neue Version existiert.\n\nUpdate herunterladen und installieren?");
        }
        // Only the failed keep shows a message; the automatic check otherwise stays silent.
        EXPECT_EQ(dialogs.Messages.size(), c.throws ? 1 : 0) << c.name;
        Q_UNUSED(shown);
    }
}

TEST(UpdateDateRule, WithoutServerNothingHappens)
{
    FixedNow now(EncodeDate(2024, 3, 10));
    ScriptedDialogs dialogs;
    TDateTime next = 5.0;
    bool created = false;
    // A server address of blanks only counts as none: -1 comes back before any window is created.
    EXPECT_EQ(CheckUpdate(0.0, "  ", next,
                          [&]() -> std::unique_ptr<IUpdateWindow> {
                              created = true;
                              return std::make_unique<FakeWindow>();
                          }),
              -1);
    EXPECT_FALSE(created);
    EXPECT_DOUBLE_EQ(next, 5.0);

    // The manual search with no server shows a message saying where the server is entered; next is
    // again unchanged.
    EXPECT_EQ(UpdateSuchen(nullptr, "", next), -1);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message,
              "Es ist kein Update-Server eingestellt.\nEr wird unter Einstellungen → Programm eingetragen.");
    EXPECT_DOUBLE_EQ(next, 5.0);
}

// ---------------------------------------------------------------------------
// A local HTTPS server

namespace {

// Certificate and key read back from openssl's output; ok is true only when both parsed.
struct TestCertificate {
    QSslCertificate cert;
    QSslKey key;
    bool ok = false;
};

// Makes a self-signed certificate for 127.0.0.1 with openssl.
TestCertificate MakeCertificate(const QString& dir)
{
    TestCertificate result;
    // Without openssl on the path the result stays not ok, and the fixture then skips every server
    // test.
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty())
        return result;
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                      "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                      "subjectAltName=IP:127.0.0.1"});
    // A run longer than 30 s or a non-zero exit leaves the result not ok.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return result;
    QFile c(dir + "/cert.pem"), k(dir + "/key.pem");
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
        return result;
    result.cert = QSslCertificate(c.readAll(), QSsl::Pem);
    result.key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
    result.ok = !result.cert.isNull() && !result.key.isNull();
    return result;
}

// TLS server on a loopback port: each accepted connection reads one request up to the blank line,
// answers from routes by path and closes; the Reply fields bend the answer to test the client's
// limits.
class TestHttpsServer : public QTcpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        qint64 declared = -1;  // Content-Length sent instead of the body's
        qint64 endless = 0;    // after the body this many blanks more, without Content-Length
        int trickleMs = 0;     // the body one byte every trickleMs
    };
    // Body bytes handed to sockets over all connections; tests compare it with a bound to show the
    // client stopped reading early.
    qint64 bodyBytesSent = 0;
    TestCertificate certificate;
    QMap<QString, Reply> routes;
    bool silent = false;  // accepts connections and never answers
    // Paths of complete requests in arrival order.
    QStringList requested;

    // Port 0 lets the system pick a free port; Url reads it back from serverPort.
    bool Start() { return listen(QHostAddress(QHostAddress::LocalHost), 0); }
    QString Url() const { return QString("https://127.0.0.1:%1").arg(serverPort()); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // The socket is a child of the server and goes with it; in silent mode it is kept open
        // with no handshake, so the client can only end by its timeout.
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        if (silent)
            return;
        socket->setLocalCertificate(certificate.cert);
        socket->setPrivateKey(certificate.key);
        // The buffer is shared with the lambda so data from several readyRead signals collects
        // until the header end appears.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer]() {
            buffer->append(socket->readAll());
            int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // The request line splits at blanks and its second item is the path, e.g. "GET
            // /update/version2.cfg HTTP/1.1" gives "/update/version2.cfg".
            QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
            requested.append(path);
            // Unknown paths get 404 with the body "not found".
            Reply reply = routes.value(path, Reply{404, "not found"});
            QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
            // An endless reply has no Content-Length, so only the client's size limit can stop it;
            // otherwise declared, when set, replaces the real length, letting a short body claim
            // more.
            if (reply.endless <= 0)
                head +=
                    "Content-Length: " + QByteArray::number(reply.declared >= 0 ? reply.declared : reply.body.size()) +
                    "\r\n";
            head += "Connection: close\r\n\r\n";
            // Later data on the connection is ignored, so each connection serves exactly one
            // request.
            disconnect(socket, &QSslSocket::readyRead, socket, nullptr);
            // Trickle mode writes the header at once, then one byte per tick and closes after the
            // last; 100 bytes at 300 ms take 30 s.
            if (reply.trickleMs > 0) {
                socket->write(head);
                auto* takt = new QTimer(socket);
                auto rest = std::make_shared<QByteArray>(reply.body);
                connect(takt, &QTimer::timeout, socket, [this, socket, takt, rest]() {
                    if (rest->isEmpty()) {
                        takt->stop();
                        socket->disconnectFromHost();
                        return;
                    }
                    socket->write(rest->left(1));
                    rest->remove(0, 1);
                    ++bodyBytesSent;
                });
                takt->start(reply.trickleMs);
                return;
            }
            socket->write(head + reply.body);
            bodyBytesSent += reply.body.size();
            // Endless mode sends blanks in blocks of up to 64 KiB, keeping at most 256 KiB queued,
            // and refills whenever encrypted bytes are written, until endless bytes are sent or
            // the connection drops.
            if (reply.endless > 0) {
                auto rest = std::make_shared<qint64>(reply.endless);
                const auto more = [this, socket, rest]() {
                    static const QByteArray blanks(64 * 1024, ' ');
                    while (*rest > 0 && socket->bytesToWrite() + socket->encryptedBytesToWrite() < 256 * 1024 &&
                           socket->state() == QAbstractSocket::ConnectedState) {
                        const qint64 n = std::min<qint64>(*rest, blanks.size());
                        socket->write(blanks.constData(), n);
                        *rest -= n;
                        bodyBytesSent += n;
                    }
                    if (*rest <= 0)
                        socket->disconnectFromHost();
                };
                connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
                // The first call fills the queue; later calls come from encryptedBytesWritten.
                more();
                return;
            }
            socket->disconnectFromHost();
        });
        // The handshake uses the certificate and key set above; readyRead then carries decrypted
        // data.
        socket->startServerEncryption();
    }
};

class UpdateServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // The certificate is made once per suite in a temporary folder that TearDownTestSuite
        // deletes.
        CertDir = new QTemporaryDir;
        Certificate = MakeCertificate(CertDir->path());
    }
    static void TearDownTestSuite()
    {
        delete CertDir;
        CertDir = nullptr;
    }

    void SetUp() override
    {
        // Each test is skipped when Qt has no TLS backend or no certificate could be made.
        if (!QSslSocket::supportsSsl() || !Certificate.ok)
            GTEST_SKIP() << "no TLS or no openssl to make a test certificate";
        server.certificate = Certificate;
        ASSERT_TRUE(server.Start());
    }

    // An update window that trusts the test certificate.
    std::unique_ptr<TUpdateForm> MakeForm(bool trust = true, int timeoutMs = 5000)
    {
        // The window gets the test server's URL and the Update folder under the temporary root,
        // where kept downloads are expected.
        auto form = std::make_unique<TUpdateForm>(server.Url(), root.File("Update"));
        // With trust false the client knows only the system's authorities, so the handshake with
        // the self-signed certificate fails.
        if (trust)
            form->Client().AddCaCertificates({Certificate.cert});
        form->Client().SetTimeout(timeoutMs);
        // Download limits are set only when a test sets downloadMax; otherwise the client's own
        // limits apply.
        if (downloadMax > 0)
            form->Client().SetDownloadGrenzen(downloadMax, downloadFristMs);
        return form;
    }

    // Runs the automatic check as of today with a window from MakeForm; keep receives a raw
    // pointer that is valid only while CheckUpdate owns the window.
    int RunCheck(TDateTime& next, TUpdateForm** keep = nullptr, bool trust = true, int timeoutMs = 5000)
    {
        return CheckUpdate(today, server.Url(), next, [&]() -> std::unique_ptr<IUpdateWindow> {
            auto f = MakeForm(trust, timeoutMs);
            if (keep)
                *keep = f.get();
            return f;
        });
    }

    void OfferVersion(const QByteArray& version, const QByteArray& progfile, const QByteArray& payload,
                      const QByteArray& sha)
    {
        // Serves a version file with the given version, file name and checksum, and the payload
        // under /update/ plus the same name.
        server.routes["/update/version2.cfg"] = {200, "[version]\nProgramm=" + version +
                                                          "\n[files]\nProgfile=" + progfile + "\nSha256=" + sha +
                                                          "\n[info]\n<p>Neue Version</p>\n"};
        server.routes["/update/" + QString::fromLatin1(progfile)] = {200, payload};
    }

    inline static QTemporaryDir* CertDir = nullptr;
    inline static TestCertificate Certificate;
    // today equals the fixed clock's date, so every RunCheck is due.
    const TDateTime today = EncodeDate(2024, 3, 10);
    qint64 downloadMax = 0;  // 0: the client's own limits
    // Time limit for the download, passed to the client together with downloadMax.
    int downloadFristMs = 0;
    FixedNow now{EncodeDate(2024, 3, 10)};
    TempRoot root;
    ScriptedDialogs dialogs;
    TestHttpsServer server;
};

// Lowercase hex SHA-256 of data, the form the version file's Sha256 is compared in.
QByteArray Sha(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

}  // namespace

TEST_F(UpdateServerTest, NewerVersionIsDownloadedCheckedAndKept)
{
    const QByteArray payload(200000, 'x');
    // The checksum is given in upper case, so the comparison must ignore case.
    OfferVersion("99.0.0", "tarvolin-99.tar.gz", payload, Sha(payload).toUpper());
    dialogs.Answer(true);
    TDateTime next = 0;
    EXPECT_EQ(RunCheck(next), 1);
    // A fetched update sets the next check five days ahead, as in the date rule table.
    EXPECT_DOUBLE_EQ(next, today + 5);
    // The kept name comes from the fixed prefix, the version and the archive extension, not from
    // the name the server gave.
    const QString kept = root.File("Update/tarvolin-update-99.0.0.tar.gz");
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), payload);
    // The Update folder holds only that file, hidden ones included, so no partial or temporary
    // file remains.
    EXPECT_EQ(QDir(root.File("Update")).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(kept).fileName()});
    EXPECT_FALSE(QFile::exists(root.File("tarvolin-99.tar.gz")));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(kept)) << dialogs.Messages[0].message.toStdString();
    // The file is kept, never started: it is not made executable.
    EXPECT_FALSE(QFileInfo(kept).isExecutable());
    // The version file is requested twice before the single request for the package.
    EXPECT_EQ(server.requested,
              QStringList({"/update/version2.cfg", "/update/version2.cfg", "/update/tarvolin-99.tar.gz"}));
}

TEST_F(UpdateServerTest, OutcomeOfTheVersionFile)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        int result;
        double days;
    };
    // Same or older versions give 0 and 20 days; an HTML page, a 404 or a 500 give -1 and a retry
    // after one day, even when the 500 body holds a valid version.
    const Case cases[] = {
        {"same version", 200, "[version]\nProgramm=" TARV_VERSION "\n[files]\nProgfile=x.tar.gz\n", 0, 20},
        {"older version", 200, "[version]\nProgramm=0.0.1\n", 0, 20},
        {"broken file", 200, "<html><body>Wartung</body></html>", -1, 1},
        {"missing file", 404, "", -1, 1},
        {"server error", 500, "[version]\nProgramm=99\n", -1, 1},
    };
    for (const Case& c : cases) {
        server.routes.clear();
        server.routes["/update/version2.cfg"] = {c.status, c.body};
        TDateTime next = 0;
        EXPECT_EQ(RunCheck(next), c.result) << c.name;
        EXPECT_DOUBLE_EQ(next, today + c.days) << c.name;
    }
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());  // the automatic check stays quiet
}

TEST_F(UpdateServerTest, CheckReadsVersionAndInfo)
{
    OfferVersion("99.1", "p.tar.gz", "abc", "");
    auto form = MakeForm();
    // Called directly, CheckUpdateAvail returns 1 for a newer version and fills the labels and the
    // info panel from the version file.
    EXPECT_EQ(form->CheckUpdateAvail(), 1);
    EXPECT_EQ(form->LabelNew()->text(), "99.1");
    EXPECT_EQ(form->progfile(), "p.tar.gz");
    EXPECT_TRUE(form->InfoPanel()->toPlainText().contains("Neue Version"));
    EXPECT_EQ(form->LabelVersion()->text(), ProgramVersion());
}

TEST_F(UpdateServerTest, ServerThatNeverAnswersEndsByTimeout)
{
    server.silent = true;
    TDateTime next = 0;
    QElapsedTimer clock;
    clock.start();
    // The client timeout is 400 ms; the 10 s bound only shows that the check did not hang.
    EXPECT_EQ(RunCheck(next, nullptr, true, 400), -1);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_DOUBLE_EQ(next, today + 1);
}

TEST_F(UpdateServerTest, UntrustedCertificateIsRefused)
{
    OfferVersion("99.0.0", "x.tar.gz", "abc", "");
    TUpdateForm* form = nullptr;
    TDateTime next = 0;
    // With trust false the check fails and next moves one day ahead.
    EXPECT_EQ(RunCheck(next, &form, /*trust=*/false), -1);
    EXPECT_TRUE(server.requested.isEmpty());  // no request went over the refused connection
    EXPECT_DOUBLE_EQ(next, today + 1);
}

TEST_F(UpdateServerTest, DownloadThatFailsLeavesNothingBehind)
{
    struct Case {
        const char* name;
        QByteArray progfile;
        bool serve;
        QByteArray sha;
        QString message;
    };
    const QByteArray payload("installer");
    const Case cases[] = {
        {"missing on server", "gone.tar.gz", false, Sha(payload), "Ein Fehler ist aufgetreten\n>>"},
        {"wrong check sum", "bad.tar.gz", true, Sha("other"), "Prüfsumme"},
        {"name leads out", "../evil.sh", true, Sha(payload), "Ungültiger Dateiname"},
        {"no name", "", true, Sha(payload), "Ungültiger Dateiname"},
    };
    for (const Case& c : cases) {
        server.routes.clear();
        OfferVersion("99.0.0", c.progfile, payload, c.sha);
        // Without the route the package request gets 404 while the version file still offers it.
        if (!c.serve)
            server.routes.remove("/update/" + QString::fromLatin1(c.progfile));
        dialogs.Messages.clear();
        dialogs.Answer(true);
        TDateTime next = 0;
        // The result stays 1 because a newer version was found; the failed download is reported in
        // one message.
        EXPECT_EQ(RunCheck(next), 1) << c.name;
        ASSERT_EQ(dialogs.Messages.size(), 1) << c.name;
        EXPECT_TRUE(dialogs.Messages[0].message.contains(c.message))
            << c.name << ": " << dialogs.Messages[0].message.toStdString();
        // Leftovers are looked for in the root, its temp folder and the Update folder.
        QStringList left = QDir(root.Path()).entryList(QDir::Files) + QDir(root.File("temp")).entryList(QDir::Files) +
                           QDir(root.File("Update")).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << c.name << ": " << left.join(",").toStdString();
        // A name leading out of the folder must not create a file beside the root.
        EXPECT_FALSE(QFile::exists(root.Path() + "/../evil.sh"));
    }
}

// A download is kept only when it is whole and what the version file says it is:
// without a check sum nothing is fetched (a log-in page would pass for the
// program); one too large, too slow or cancelled is refused; nothing is left.
TEST_F(UpdateServerTest, ADownloadThatIsNotWhatItClaimsLeavesNoFile)
{
    const QByteArray anmeldeseite = "<html><body>Bitte anmelden</body></html>\n";
    struct Case {
        const char* name;
        QByteArray sha;
        TestHttpsServer::Reply reply;
        bool cancel;
        QString message;
    };
    // Endless sends 256 MiB with no length against a 256 KiB limit; cut off declares 100000 bytes
    // but sends three; the trickle sends 100 bytes, one per 300 ms, against a 1500 ms limit.
    const Case cases[] = {
        {"log-in page without check sum", "", {200, anmeldeseite}, false, "keine Prüfsumme"},
        {"endless", Sha("x"), {200, "", -1, 256LL * 1024 * 1024}, false, "größer als 256 kB"},
        {"cut off", Sha("x"), {200, "abc", 100000}, false, "nicht ganz"},
        {"one byte now and then", Sha("x"), {200, QByteArray(100, 'x'), -1, 0, 300}, false, "antwortet nicht"},
        {"cancelled", Sha("x"), {200, QByteArray(100, 'x'), -1, 0, 300}, true, "abgebrochen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.routes.clear();
        OfferVersion("99.0.0", "tarvolin-99.AppImage", "", c.sha);
        server.routes["/update/tarvolin-99.AppImage"] = c.reply;
        server.requested.clear();
        server.bodyBytesSent = 0;
        downloadMax = 256 * 1024;
        // The cancel case gets 60 s, so only the click can end that download.
        downloadFristMs = c.cancel ? 60000 : 1500;
        dialogs.Messages.clear();
        dialogs.Answer(true);
        TUpdateForm* form = nullptr;
        bool couldCancel = false;
        // "Abbrechen" is clicked once the download is under way: the server was asked
        // for the file and the window offers to cancel.
        QTimer klick;
        if (c.cancel) {
            // Polls every 10 ms until the window exists, the server has seen the package request
            // and the cancel button is enabled, then clicks once.
            QObject::connect(&klick, &QTimer::timeout, [&] {
                if (!form || !server.requested.contains("/update/tarvolin-99.AppImage") ||
                    !form->AbbrechenButton()->isEnabled())
                    return;
                klick.stop();
                couldCancel = true;
                form->AbbrechenButton()->click();
            });
            klick.start(10);
        }
        QElapsedTimer clock;
        clock.start();
        TDateTime next = 0;
        EXPECT_EQ(RunCheck(next, &form), 1);
        // Well before the trickled body (30 s) would end by itself.
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_EQ(couldCancel, c.cancel);
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_TRUE(dialogs.Messages[0].message.contains(c.message)) << dialogs.Messages[0].message.toStdString();
        // No message may report a finished download.
        EXPECT_FALSE(dialogs.Messages[0].message.contains("heruntergeladen:"));
        EXPECT_TRUE(QDir(root.File("Update")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QDir(root.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // The client must hang up long before the endless body is sent; 16 MiB is far below its
        // 256 MiB.
        EXPECT_LT(server.bodyBytesSent, 16 * 1024 * 1024);
        // Without a sum the download is not even asked for.
        EXPECT_EQ(server.requested.contains("/update/tarvolin-99.AppImage"), !c.sha.isEmpty());
    }
}

// The server names the file to fetch, never the file it is kept as: a version file that
// names the user's settings, the logbook or a restore journal gets its download kept under
// the program's own name in the update folder, and the user's files stay as they were.
TEST_F(UpdateServerTest, TheServerCannotNameTheFileThatIsWritten)
{
    const QByteArray settings = "[User]\nName=Muster\n";
    // The settings file and a database file exist before each check and must be unchanged
    // afterwards.
    root.Write("Umlauf.ini", settings);
    root.Write("Data/tarvpers.s3db", "logbuch");
    const QByteArray payload("[User]\nName=Boese\n");
    struct Case {
        QByteArray progfile;
        const char* kept;
    };
    // Names that are not a known package type are kept with the .download extension; an .AppImage
    // keeps its own.
    for (const Case& c : {Case{"Umlauf.ini", "tarvolin-update-99.0.0.download"},
                          Case{"tarvrestore.journal", "tarvolin-update-99.0.0.download"},
                          Case{"tarvpers.s3db", "tarvolin-update-99.0.0.download"},
                          Case{"tarvolin-99.AppImage", "tarvolin-update-99.0.0.AppImage"}}) {
        server.routes.clear();
        OfferVersion("99.0.0", c.progfile, payload, Sha(payload));
        dialogs.Messages.clear();
        dialogs.Answer(true);
        TDateTime next = 0;
        ASSERT_EQ(RunCheck(next), 1) << c.progfile.constData();
        // The server is still asked for the name it gave.
        EXPECT_EQ(server.requested.last(), "/update/" + QString::fromLatin1(c.progfile));
        EXPECT_EQ(QDir(root.File("Update")).entryList(QDir::Files | QDir::Hidden), QStringList{c.kept})
            << c.progfile.constData();
        // The folder is removed each round so the next case starts empty.
        QDir(root.File("Update")).removeRecursively();
        EXPECT_EQ(QDir(root.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Umlauf.ini"});
        EXPECT_EQ(QDir(root.File("Data")).entryList(QDir::Files | QDir::Hidden), QStringList{"tarvpers.s3db"});
        EXPECT_TRUE(QDir(root.File("temp")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QFile ini(root.File("Umlauf.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_EQ(ini.readAll(), settings) << c.progfile.constData();
    }
    // The update folder is the owner's only.
    OfferVersion("99.0.0", "x.tar.gz", payload, Sha(payload));
    dialogs.Answer(true);
    TDateTime next = 0;
    ASSERT_EQ(RunCheck(next), 1);
    // After a successful keep the Update folder has no read or search rights for group or others.
    EXPECT_EQ(QFile::permissions(root.File("Update")) &
                  (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());

    // Unknown extensions become .download, path parts are stripped from the version ("../../x"
    // gives "x"), an empty version becomes "neu" and the extension is lowercased ("TAR.GZ" gives
    // "tar.gz").
    EXPECT_EQ(UpdateFileName("2.5", "setup.exe"), "tarvolin-update-2.5.download");
    EXPECT_EQ(UpdateFileName("../../x", "a.deb"), "tarvolin-update-x.deb");
    EXPECT_EQ(UpdateFileName("", "a.TAR.GZ"), "tarvolin-update-neu.tar.gz");
}

TEST_F(UpdateServerTest, ManualSearchTellsTheOutcome)
{
    server.routes["/update/version2.cfg"] = {200, "[version]\nProgramm=0.0.1\n"};
    // next is ten days ahead, so the automatic check would not run.
    TDateTime next = today + 10;  // a manual search runs also when not due
    // The manual search builds its own window, which trusts only the system's
    // authorities: the test certificate is refused, so the search reports failure.
    EXPECT_EQ(UpdateSuchen(nullptr, server.Url(), next), -1);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.startsWith("automatische Update-Prüfung nicht möglich."));
    // The failure moves next to one day ahead, as in the automatic check.
    EXPECT_DOUBLE_EQ(next, today + 1);
}
