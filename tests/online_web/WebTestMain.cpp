// Runs the browser tests inside a headless application with Chromium kept quiet: no
// background requests, no component updates, no proxy, so the only server the browser
// ever talks to is the fake portal on 127.0.0.1. Chromium starts once, before the first
// test, so that no test's time-out has to cover the browser's start.

#include "FakePortal.h"
#include "TestEnvironment.h"
#include "WebEngineWeb.h"
#include "WebFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QApplication>

namespace {

tarv::test::TempRoot* BrowserRoot = nullptr;
TWebEngineWeb* Browser = nullptr;

// Makes the driver and waits until its page has loaded a first page: a new page takes long
// before its first loads complete.
class BrowserStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        BrowserRoot = new tarv::test::TempRoot;
        Browser = new TWebEngineWeb(BrowserUmfeld());
        tarv::test::TFakePortal portal;
        portal.Route("/", "<html><body>start</body></html>");
        Browser->SetTimeout(3000);
        for (int i = 0; i < 40 && !Browser->Navigate(portal.Url(QStringLiteral("/"))); ++i) {
        }
    }
    void TearDown() override
    {
        delete Browser;
        Browser = nullptr;
        delete BrowserRoot;
        BrowserRoot = nullptr;
    }
};

}  // namespace

TWebEngineWeb& tarv::test::SharedWeb()
{
    return *Browser;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium's sandbox refuses to run as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags +=
        " --disable-background-networking --disable-component-update --no-proxy-server"
        " --disable-domain-reliability --disable-sync --no-pings --disable-gpu"
        " --disable-renderer-backgrounding --disable-background-timer-throttling";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new BrowserStart);
    return RUN_ALL_TESTS();
}
