#include "WebFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineProfile>

namespace tarv::test {
namespace {

using TFailure = TFakePortal::TFailure;

class WebEngineWebTest : public WebFixture {};

TEST_F(WebEngineWebTest, NavigateWaitsForThePageAndReportsFailures)
{
    Portal.Route("/ok", "<html><body><p id=\"x\">Dienstplan</p></body></html>");
    Portal.Route("/target", "<html><body>Ziel</body></html>");

    EXPECT_FALSE(Web->Navigate(QString()));
    EXPECT_TRUE(Portal.RequestLog.isEmpty());

    ASSERT_TRUE(Web->Navigate(Portal.Url("/ok")));
    EXPECT_EQ(Web->CurrentUrl(), Portal.Url("/ok"));
    EXPECT_FALSE(Web->GetLoading());
    bool found = false;
    for (const TWebElement& e : Web->WebALL())
        found = found || (e.TagName == "P" && e.Id == "x" && e.InnerText == "Dienstplan");
    EXPECT_TRUE(found);

    struct Case {
        QByteArray Target;
        TFailure Failure;
    };
    for (const Case& c : {Case{"/missing", TFailure::NotFound}, Case{"/broken", TFailure::ServerError},
                          Case{"/dropped", TFailure::Drop}}) {
        Portal.Fail(c.Target, c.Failure);
        EXPECT_FALSE(Web->Navigate(Portal.Url(QString::fromLatin1(c.Target)))) << c.Target.constData();
        EXPECT_FALSE(Web->GetLoading());
        EXPECT_FALSE(Web->TimedOut()) << "a failed page is no time-out: " << c.Target.constData();
    }

    // A redirect completes with the page it leads to.
    Portal.Fail("/old", TFailure::Redirect, "/target");
    EXPECT_TRUE(Web->Navigate(Portal.Url("/old")));
    EXPECT_EQ(Web->CurrentUrl(), Portal.Url("/target"));
}

TEST_F(WebEngineWebTest, AddressesAreSentByteForByte)
{
    const QByteArray target = "/cra/page?FCode=dutyplan&FDate=05JAN24%2B,DanaInfo=inner.example,Port=4443,SSL+";
    Portal.Route(target, "<html><body>ok</body></html>");
    EXPECT_TRUE(Web->Navigate(Portal.Url(QString::fromLatin1(target))));
    ASSERT_FALSE(Portal.RequestLog.isEmpty());
    EXPECT_EQ(Portal.RequestLog.first(), QStringLiteral("GET ") + QString::fromLatin1(target));
}

TEST_F(WebEngineWebTest, CaptchaPageKeepsTheWaitUntilTheNextPage)
{
    // The "user" solves the captcha: the page moves on by itself a moment later.
    const QByteArray solving = TFakePortal::CaptchaPage().replace(
        "</body>", "<script>setTimeout(function(){location.href='/after';},100);</script></body>");
    Portal.Route("/captcha", solving);
    Portal.Route("/after", "<html><body>Dienstplan</body></html>");
    EXPECT_TRUE(Web->Navigate(Portal.Url("/captcha")));
    EXPECT_EQ(Web->CurrentUrl(), Portal.Url("/after"));
    EXPECT_FALSE(Web->CheckCaptcha());

    // The page after the captcha decides the outcome.
    Portal.Route("/captcha2",
                 TFakePortal::CaptchaPage().replace(
                     "</body>", "<script>setTimeout(function(){location.href='/gone';},100);</script></body>"));
    EXPECT_FALSE(Web->Navigate(Portal.Url("/captcha2")));

    // Nobody solves it: only the time-out or the user's stop ends the wait.
    Portal.Fail("/blocked", TFailure::Captcha);
    Web->SetTimeout(1500);
    EXPECT_FALSE(Web->Navigate(Portal.Url("/blocked")));
    EXPECT_TRUE(Web->TimedOut());
    EXPECT_TRUE(Web->CheckCaptcha());
    EXPECT_FALSE(Web->GetLoading());
}

TEST_F(WebEngineWebTest, EveryWaitHasATimeLimit)
{
    // A driver as the program makes it: no caller has set a limit yet.
    TWebEngineWeb fresh(BrowserUmfeld());
    EXPECT_GT(fresh.Timeout(), 0);
    EXPECT_LE(fresh.Timeout(), 5 * 60 * 1000);

    // A wait for a next page that never comes runs out and says so; the next wait starts afresh.
    Portal.Route("/still", "<html><body>nichts weiter</body></html>");
    ASSERT_TRUE(Web->Navigate(Portal.Url("/still")));
    EXPECT_FALSE(Web->TimedOut());
    Web->SetTimeout(800);
    Web->SetLoading(true);
    Web->WaitLoading();
    EXPECT_TRUE(Web->TimedOut());
    EXPECT_FALSE(Web->GetLoadingOk());
    EXPECT_TRUE(Web->Navigate(Portal.Url("/still")));
    EXPECT_FALSE(Web->TimedOut());
}

TEST_F(WebEngineWebTest, StopLoadingEndsTheWait)
{
    Portal.Fail("/blocked", TFailure::Captcha);
    QTimer::singleShot(300, Web, [this] { Web->StopLoading(); });
    Web->SetTimeout(0);  // only the stop can end it
    EXPECT_FALSE(Web->Navigate(Portal.Url("/blocked")));
    EXPECT_FALSE(Web->TimedOut());
}

TEST_F(WebEngineWebTest, JavaScriptDialogsAreAnsweredWithoutAWindow)
{
    Portal.Route("/dialogs",
                 "<html><body><p id=\"r\"></p><script>alert('Hinweis');"
                 "document.getElementById('r').textContent='confirm:'+confirm('Sicher?')+' prompt:'+prompt('Name');"
                 "</script></body></html>");
    ASSERT_TRUE(Web->Navigate(Portal.Url("/dialogs")));
    QString text;
    for (const TWebElement& e : Web->WebALL())
        if (e.Id == "r")
            text = e.InnerText;
    EXPECT_EQ(text, "confirm:false prompt:null");
}

TEST_F(WebEngineWebTest, SaveHtmlWritesTheDocumentOrTheLastBodyOrPreText)
{
    const QString file = Root.File("Umlauf/page.html");
    QDir().mkpath(QFileInfo(file).path());

    Portal.Route("/pre",
                 "<html><head><meta charset=\"windows-1252\"></head><body><p>Kopf</p>"
                 "<pre>Zeile 1\nZeile 2 \xc3\xa4</pre></body></html>");
    ASSERT_TRUE(Web->Navigate(Portal.Url("/pre")));
    ASSERT_TRUE(Web->SaveHtml(file, true));
    const QByteArray whole = ReadFile(file);
    // UTF-8 with a byte-order mark, whatever the page's own meta charset said.
    EXPECT_TRUE(whole.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(whole.contains("<pre>Zeile 1\nZeile 2 \xc3\xa4</pre>")) << whole.constData();

    // The PRE comes after the BODY in document order, so its text is what is kept.
    ASSERT_TRUE(Web->SaveHtml(file, false));
    EXPECT_EQ(ReadFile(file), QByteArray("Zeile 1\nZeile 2 \xc3\xa4\r\n"));

    Portal.Route("/text", "<html><body><p>Erste</p><p>Zweite</p></body></html>");
    ASSERT_TRUE(Web->Navigate(Portal.Url("/text")));
    ASSERT_TRUE(Web->SaveHtml(file, false));
    EXPECT_EQ(ReadFile(file), QByteArray("Erste\n\nZweite\r\n"));
}

TEST_F(WebEngineWebTest, DownloadRunsInTheSessionAndKeepsTheOldFileOnFailure)
{
    // The file is only given to the session that logged in.
    Portal.Route("/login", [this](const TPortalRequest&) {
        TPortalResponse r;
        r.Body = "<html><body>angemeldet</body></html>";
        r.Headers << Portal.NewSession(QStringLiteral("U123456"));
        return r;
    });
    Portal.Route("/doc.pdf", [](const TPortalRequest& aRequest) {
        if (aRequest.Session.isEmpty())
            return TPortalResponse{403, "text/html", "<html><body>Anmeldung fehlt</body></html>", {}};
        return TPortalResponse{200, "application/pdf", "%PDF-1.4 neu", {{"Content-Disposition", "attachment"}}};
    });
    const QString target = Root.Write("Layover/FRA.pdf", "%PDF-1.4 alt");

    ASSERT_TRUE(Web->Navigate(Portal.Url("/login")));
    ASSERT_TRUE(Web->Download(Portal.Url("/doc.pdf"), target));
    EXPECT_EQ(ReadFile(target), QByteArray("%PDF-1.4 neu"));
    EXPECT_FALSE(Web->GetLoading());

    Root.Write("Layover/FRA.pdf", "%PDF-1.4 alt");
    Web->SetTimeout(5000);
    for (const TFailure failure : {TFailure::NotFound, TFailure::ServerError, TFailure::Drop}) {
        Portal.Fail("/doc.pdf", failure);
        EXPECT_FALSE(Web->Download(Portal.Url("/doc.pdf"), target)) << int(failure);
        EXPECT_EQ(ReadFile(target), QByteArray("%PDF-1.4 alt")) << int(failure);
    }
    EXPECT_FALSE(Web->Download(QString(), target));
    // Nothing is left behind, neither in the temp folder nor beside the target.
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files), QStringList{"FRA.pdf"});
}

// A server that sends more than any file of the portal has: the download is
// cut off soon after it passes the ceiling (the browser tells its progress now and
// then) and fails with a message naming the file; the old file stays.
TEST_F(WebEngineWebTest, ADownloadLargerThanTheCeilingIsCutOffAndFails)
{
    Portal.Route("/big.pdf", [](const TPortalRequest&) {
        TPortalResponse r{200, "application/pdf", "%PDF-1.4 ", {{"Content-Disposition", "attachment"}}};
        r.Endless = 64LL * 1024 * 1024 * 1024;  // more than comes within the time-out
        return r;
    });
    const QString target = Root.Write("Layover/FRA.pdf", "%PDF-1.4 alt");
    Web->SetTimeout(20000);
    Web->SetMaxDownload(1024 * 1024);
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_FALSE(Web->Download(Portal.Url("/big.pdf"), target));
    // Ended by the ceiling, not by the time-out.
    EXPECT_LT(uhr.elapsed(), 10000);
    EXPECT_EQ(ReadFile(target), QByteArray("%PDF-1.4 alt"));
    EXPECT_TRUE(Web->DownloadFehler().contains(QStringLiteral("FRA.pdf"))) << Web->DownloadFehler().toStdString();
    EXPECT_TRUE(Web->DownloadFehler().contains(QStringLiteral("größer als"))) << Web->DownloadFehler().toStdString();
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files), QStringList{"FRA.pdf"});

    // A file within the ceiling comes as before, and the message of the failure is gone.
    Portal.Route("/doc.pdf", [](const TPortalRequest&) {
        return TPortalResponse{200, "application/pdf", "%PDF-1.4 neu", {{"Content-Disposition", "attachment"}}};
    });
    EXPECT_TRUE(Web->Download(Portal.Url("/doc.pdf"), target));
    EXPECT_EQ(ReadFile(target), QByteArray("%PDF-1.4 neu"));
    EXPECT_TRUE(Web->DownloadFehler().isEmpty());
}

TEST_F(WebEngineWebTest, ADownloadThePageStartsItselfIsRefused)
{
    Portal.RouteFile("/unasked.exe", "MZ boese", "unasked.exe");
    Portal.Route("/pushy",
                 "<html><body>Seite<script>window.onload=function(){"
                 "setTimeout(function(){location.href='/unasked.exe';},50);};</script></body></html>");
    Portal.Route("/next", "<html><body>weiter</body></html>");

    ASSERT_TRUE(Web->Navigate(Portal.Url("/pushy")));
    // The page asks for its download by itself, which is refused.
    Web->SetTimeout(5000);
    Web->SetLoading(true);
    Web->WaitLoading();
    EXPECT_TRUE(Portal.RequestLog.contains("GET /unasked.exe"));
    EXPECT_TRUE(Web->Navigate(Portal.Url("/next")));
    QStringList found;
    // Neither in the test's data root nor in the browser's (its temp folder takes downloads).
    for (const QString& dir : {Root.Path(), Web->DownloadDir()}) {
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (ReadFile(f).contains("MZ boese"))
                found << f;
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(' ').toStdString();
}

// The portal's and the log-in server's cookies are the keys to the user's session: they stay
// in memory. A driver of its own on this test's data root logs in at the fake portal, which
// sets a session cookie and a lasting one; once the driver has gone, no file below the data
// root holds either, and the browser made no folder there.
TEST_F(WebEngineWebTest, NothingOfALogInIsWrittenToDisk)
{
    const QWebEngineProfile* profile = Web->Profile();
    EXPECT_TRUE(profile->isOffTheRecord());
    EXPECT_TRUE(profile->storageName().isEmpty());
    EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::NoPersistentCookies);
    EXPECT_NE(profile->httpCacheType(), QWebEngineProfile::DiskHttpCache);

    const QByteArray name = "tarvkeks" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    const QByteArray value = "wert" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    Portal.Route("/login", [&](const TPortalRequest&) {
        TPortalResponse r;
        r.Body = "<html><body>angemeldet</body></html>";
        r.Headers << Portal.NewSession(QStringLiteral("U123456"));
        r.Headers << qMakePair(QByteArray("Set-Cookie"), name + "=" + value + "; Max-Age=86400; Path=/");
        return r;
    });
    Portal.Route("/check", [&](const TPortalRequest& aRequest) {
        return TPortalResponse{200,
                               "text/html",
                               aRequest.Headers.value("cookie").contains(name) ? "<html><body>ja</body></html>"
                                                                               : "<html><body>nein</body></html>",
                               {}};
    });
    const QStringList before = QDir(Root.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    {
        TWebEngineWeb own(BrowserUmfeld());
        own.SetTimeout(3000);
        bool loaded = false;
        for (int i = 0; i < 20 && !loaded; ++i)
            loaded = own.Navigate(Portal.Url("/login"));
        ASSERT_TRUE(loaded);
        // The cookie is there for the session.
        own.SetTimeout(15000);
        ASSERT_TRUE(own.Navigate(Portal.Url("/check")));
        bool sent = false;
        for (const TWebElement& e : own.WebALL())
            sent = sent || (e.TagName == "BODY" && e.InnerText.contains("ja"));
        EXPECT_TRUE(sent);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir(Root.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QStringList found;
    QDirIterator it(Root.Path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QByteArray bytes = ReadFile(f);
        if (QFileInfo(f).fileName().contains("Cookies") || bytes.contains(name) || bytes.contains(value) ||
            bytes.contains("PORTALSESSION"))
            found << f;
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(' ').toStdString();
}

}  // namespace
}  // namespace tarv::test
