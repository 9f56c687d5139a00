// The gateway and crew-portal log-ins in the real browser against the fake portal: the
// forms are filled as a user would, the password travels only as form data, wrong
// credentials and a cancelled prompt fail the item.

#include "AnmeldenCRAWWW.h"
#include "AnmeldeneBase2Go.h"
#include "CommonSettingsFile.h"
#include "LoginScript.h"
#include "PortalPasswort.h"
#include "PortalUrls.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "WebFixture.h"

#include <algorithm>

namespace tarv::test {
namespace {

class PortalLoginTest : public WebFixture {
protected:
    PortalLoginTest()
        : FPrompt(PortalPasswortService().Set(&Prompt)),
          FGateway(Settings::Online::GatewayUrl, Portal.BaseUrl()),
          FCra(Settings::Online::CraUrl, Portal.BaseUrl()),
          FHost(Settings::Online::PortalHost, QStringLiteral("crew.example")),
          FPKNr(Settings::User::PKNr, QStringLiteral("1234567")),
          FBase(PortalBaseUrl, QString()),
          FSuffix(PortalSuffix, QString())
    {
    }
    ~PortalLoginTest() override { PortalPasswortService().Set(FPrompt); }

    // Requests without the browser's own icon requests.
    QStringList Requests() const
    {
        QStringList r = Portal.RequestLog;
        r.removeIf([](const QString& s) { return s.contains(QLatin1String("favicon")); });
        return r;
    }

    // The gateway: log-in form at "/", the form's target checks user and password, the
    // launch page hands over to the portal's single sign-on page by a form that sends itself.
    void RouteGateway(const QByteArray& aForm)
    {
        Portal.Route("/", aForm);
        Portal.Route("/dana-na/auth/login.cgi", [this](const TPortalRequest& r) {
            if (r.FormValue(QStringLiteral("username")) != QLatin1String("U123456") ||
                r.FormValue(QStringLiteral("password")) != Password)
                return Page(GatewayForm());
            TPortalResponse ok = Page("<html><body>Willkommen</body></html>");
            ok.Headers << Portal.NewSession(QStringLiteral("U123456"));
            return ok;
        });
        Portal.Route("/dana/home/launch.cgi?url=https://crew.example:4443/sso-login/login.do",
                     [](const TPortalRequest& r) {
                         if (r.Session.isEmpty())
                             return Page("<html><body>Keine Sitzung</body></html>");
                         return Page(
                             "<html><body><form id=\"f\" method=\"post\" action=\"/sso\">"
                             "<input type=\"hidden\" name=\"t\" value=\"1\"></form>"
                             "<script>window.onload=function(){setTimeout(function(){"
                             "document.getElementById('f').submit();},50);};</script></body></html>");
                     });
        Portal.Route("/sso", [](const TPortalRequest& r) {
            return r.Session.isEmpty() ? TPortalResponse{403, "text/html", "<html><body>nein</body></html>", {}}
                                       : Page("<html><body>Crew Portal</body></html>");
        });
    }
    static QByteArray GatewayForm()
    {
        return "<html><body><form method=\"post\" action=\"/dana-na/auth/login.cgi\">"
               "<input type=\"text\" name=\"username\"><input type=\"password\" name=\"password\">"
               "<input type=\"submit\" name=\"btnSubmit\" value=\"Sign In\"></form></body></html>";
    }

    void RouteCra(const QByteArray& aForm)
    {
        Portal.Route("/", aForm);
        Portal.Route("/login", [this](const TPortalRequest& r) {
            if (r.FormValue(QStringLiteral("userId")) != QLatin1String("1234567") ||
                r.FormValue(QStringLiteral("passCode")) != Password)
                return Page(CraForm());
            TPortalResponse ok = Page("<html><body>Crew Portal</body></html>");
            ok.Headers << Portal.NewSession(QStringLiteral("1234567"));
            return ok;
        });
    }
    static QByteArray CraForm()
    {
        return "<html><body><form method=\"post\" action=\"/login\">"
               "<input name=\"userId\"><input type=\"password\" name=\"passCode\">"
               "<input type=\"submit\" name=\"transmit\" value=\"Anmelden\"></form></body></html>";
    }

    ScriptedPasswort Prompt;

private:
    IPortalPasswort* FPrompt;
    ScopedValue<QString> FGateway, FCra, FHost, FPKNr, FBase, FSuffix;
};

TEST_F(PortalLoginTest, GatewayLogInFillsTheFormAndOpensThePortal)
{
    RouteGateway(GatewayForm());
    Prompt.Answers = {Password};
    TAnmeldeneBase2Go item;
    EXPECT_EQ(item.Typ(), 3);
    EXPECT_EQ(item.UID(), QStringLiteral("3|AnmeldeneBase2GoAnmeldung"));

    ASSERT_TRUE(item.Execute(*Web));
    EXPECT_EQ(item.Status(), ToDoStatus::Ok);
    EXPECT_EQ(item.Progress(), 100);
    EXPECT_EQ(Prompt.Asked, 1);
    EXPECT_EQ(Requests(),
              (QStringList{"GET /", "POST /dana-na/auth/login.cgi",
                           "GET /dana/home/launch.cgi?url=https://crew.example:4443/sso-login/login.do", "POST /sso"}));
    EXPECT_EQ(Web->CurrentUrl(), Portal.Url("/sso"));
    EXPECT_EQ(PortalBaseUrl, Portal.BaseUrl());
    EXPECT_EQ(PortalSuffix, QStringLiteral(",DanaInfo=crew.example,Port=4443,SSL+"));
}

TEST_F(PortalLoginTest, GatewayLogInFailsOnWrongCredentialsAndOnACancelledPrompt)
{
    RouteGateway(GatewayForm());

    // The gateway shows its form again: the item fails and goes no further.
    Prompt.Answers = {QStringLiteral("falsch")};
    TAnmeldeneBase2Go wrong;
    EXPECT_FALSE(wrong.Execute(*Web));
    EXPECT_EQ(wrong.Status(), ToDoStatus::Fehler);
    EXPECT_EQ(Requests(), (QStringList{"GET /", "POST /dana-na/auth/login.cgi"}));

    // Cancelled: nothing is submitted, no further page is asked for.
    Portal.RequestLog.clear();
    TAnmeldeneBase2Go cancelled;
    EXPECT_FALSE(cancelled.Execute(*Web));
    EXPECT_EQ(cancelled.Status(), ToDoStatus::Fehler);
    EXPECT_EQ(cancelled.Progress(), 100);
    EXPECT_EQ(Requests(), QStringList{"GET /"});
    EXPECT_EQ(Prompt.Asked, 2);

    // The gateway is not there at all.
    Portal.RequestLog.clear();
    Portal.Fail("/", TFakePortal::TFailure::Drop);
    TAnmeldeneBase2Go unreachable;
    EXPECT_FALSE(unreachable.Execute(*Web));
    EXPECT_EQ(Prompt.Asked, 2);
}

TEST_F(PortalLoginTest, AGatewayLogInThatRunsOutOfTimeEndsWithAMessage)
{
    RouteGateway(GatewayForm());
    // The launch page never hands over to the portal: the last wait runs out.
    Portal.Route("/dana/home/launch.cgi?url=https://crew.example:4443/sso-login/login.do",
                 "<html><body>Bitte warten ...</body></html>");
    Prompt.Answers = {Password};
    ScriptedDialogs dialogs;
    TAnmeldeneBase2Go item;
    Web->SetTimeout(1500);
    EXPECT_FALSE(item.Execute(*Web));
    EXPECT_EQ(item.Status(), ToDoStatus::Fehler);
    EXPECT_EQ(item.Progress(), 100);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("zu lange")))
        << dialogs.Messages[0].message.toStdString();

    // A gateway that does not answer at all: the first wait runs out, with the same message.
    dialogs.Messages.clear();
    Portal.Fail("/", TFakePortal::TFailure::Captcha);
    TAnmeldeneBase2Go silent;
    EXPECT_FALSE(silent.Execute(*Web));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("zu lange")));

    // A failure that is no time-out ends without a message (the item's status tells it).
    dialogs.Messages.clear();
    Portal.Fail("/", TFakePortal::TFailure::NotFound);
    TAnmeldeneBase2Go missing;
    EXPECT_FALSE(missing.Execute(*Web));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(PortalLoginTest, GatewaySubmitButtonBeforeTheFieldsStillSubmits)
{
    // The button comes first: the empty form is sent, the fields are filled on the page that
    // follows (the form again), which is not sent any more.
    RouteGateway(
        "<html><body><form method=\"post\" action=\"/dana-na/auth/login.cgi\">"
        "<input type=\"submit\" name=\"btnSubmit\" value=\"Sign In\">"
        "<input type=\"text\" name=\"username\"><input type=\"password\" name=\"password\">"
        "</form></body></html>");
    Prompt.Answers = {Password};
    TAnmeldeneBase2Go item;
    Web->SetTimeout(4000);
    item.Execute(*Web);
    EXPECT_EQ(Prompt.Asked, 1);
    const auto sent = std::find_if(Portal.Requests.cbegin(), Portal.Requests.cend(),
                                   [](const TPortalRequest& r) { return r.Target == "/dana-na/auth/login.cgi"; });
    ASSERT_NE(sent, Portal.Requests.cend());
    EXPECT_TRUE(sent->FormValue(QStringLiteral("password")).isEmpty());
}

TEST_F(PortalLoginTest, CrewPortalLogIn)
{
    RouteCra(CraForm());
    Prompt.Answers = {Password};
    TAnmeldenCRAWWW item;
    EXPECT_EQ(item.Typ(), 4);
    ASSERT_TRUE(item.Execute(*Web));
    EXPECT_EQ(item.Status(), ToDoStatus::Ok);
    EXPECT_EQ(Requests(), (QStringList{"GET /", "POST /login"}));
    EXPECT_EQ(PortalBaseUrl, Portal.BaseUrl());
    EXPECT_TRUE(PortalSuffix.isEmpty());

    // Wrong password: the form comes back.
    Portal.RequestLog.clear();
    Prompt.Answers = {QStringLiteral("falsch")};
    TAnmeldenCRAWWW wrong;
    EXPECT_FALSE(wrong.Execute(*Web));
    EXPECT_EQ(wrong.Status(), ToDoStatus::Fehler);

    // Cancelled: the form is not sent.
    Portal.RequestLog.clear();
    TAnmeldenCRAWWW cancelled;
    EXPECT_FALSE(cancelled.Execute(*Web));
    EXPECT_EQ(Requests(), QStringList{"GET /"});
    EXPECT_EQ(Prompt.Asked, 3);
}

TEST_F(PortalLoginTest, CrewPortalPageWithoutPasswordFieldCountsAsLoggedIn)
{
    RouteCra("<html><body>Crew Portal, schon angemeldet</body></html>");
    TAnmeldenCRAWWW item;
    EXPECT_TRUE(item.Execute(*Web));
    EXPECT_EQ(Prompt.Asked, 0);
    EXPECT_EQ(Requests(), QStringList{"GET /"});
}

}  // namespace
}  // namespace tarv::test
