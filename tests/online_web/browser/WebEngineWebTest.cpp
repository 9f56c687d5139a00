#include "WebFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>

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
    EXPECT_TRUE(Web->CheckCaptcha());
    EXPECT_FALSE(Web->GetLoading());
}

TEST_F(WebEngineWebTest, StopLoadingEndsTheWait)
{
    Portal.Fail("/blocked", TFailure::Captcha);
    QTimer::singleShot(300, Web, [this] { Web->StopLoading(); });
    Web->SetTimeout(0);  // only the stop can end it
    EXPECT_FALSE(Web->Navigate(Portal.Url("/blocked")));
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
    for (const QString& dir : {Root.Path(), QFileInfo(Web->ProfileDir()).path()}) {
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (ReadFile(f).contains("MZ boese"))
                found << f;
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(' ').toStdString();
}

TEST_F(WebEngineWebTest, TheProfileLivesBelowTheDataRootForTheOwnerOnly)
{
    Portal.Route("/cookie", [this](const TPortalRequest&) {
        TPortalResponse r;
        r.Body = "<html><body>ok</body></html>";
        r.Headers << Portal.NewSession(QStringLiteral("U1"));
        return r;
    });
    ASSERT_TRUE(Web->Navigate(Portal.Url("/cookie")));
    const QFileInfo dir(Web->ProfileDir());
    EXPECT_EQ(dir.fileName(), QStringLiteral("Browser"));
    EXPECT_TRUE(dir.isDir());
    EXPECT_EQ(dir.permissions() & 0x0077, QFileDevice::Permissions());
}

}  // namespace
}  // namespace tarv::test
