/*
 * Logs in through the gateway with three page loads: the gateway form, its launch page, and the
 * single sign-on page that follows. A failure at any step ends in Misslungen.
 */
#include "AnmeldeneBase2Go.h"

#include "PortalPasswort.h"
#include "PortalUrls.h"
#include "Seams.h"
#include "WebInterface.h"

TAnmeldeneBase2Go::TAnmeldeneBase2Go()
{
    FTyp = 3;
    FInfo = QStringLiteral("eBase2Go");
    Fhtmltext = PortalBaseUrl;
}

bool TAnmeldeneBase2Go::Anmelden()
{
    // Set before the first load, and they stay set for the rest of the run; a direct portal log-in
    // clears the suffix again.
    PortalBaseUrl = GatewayBaseUrl();
    PortalSuffix = GatewaySuffix();
    if (!FWeb->Navigate(PortalBaseUrl))
        return Misslungen();
    if (!Login(PKNrToGatewayUser(StaffNumber())))
        return Misslungen();
    if (!FWeb->Navigate(GatewayLaunchUrl()))
        return Misslungen();
    // Progress goes 30 to 70 to 100, together with the base's Execute.
    SetProgress(70);
    // The launch page hands over to the portal's single sign-on: its page decides, within the
    // browser's time-out like every other wait.
    FWeb->SetLoading(true);
    FWeb->WaitLoading();
    if (!FWeb->GetLoadingOk())
        return Misslungen();
    return true;
}

bool TAnmeldeneBase2Go::Misslungen()
{
    // A cancelled prompt, a refused password or a failed load that did not time out ends without a
    // message here.
    if (FWeb->TimedOut())
        tarv::UserDialogs().Inform(QStringLiteral("Die Anmeldung über das Gateway (eBase2Go) wurde abgebrochen: "
                                                  "der Server hat zu lange nicht geantwortet."),
                                   QStringLiteral("Anmelden"), tarv::DialogIcon::Warning);
    return false;
}

bool TAnmeldeneBase2Go::Login(const QString& aUser)
{
    bool result = false;
    bool passwordSent = false;
    QList<TWebElement> page = FWeb->WebALL();
    const qsizetype count = page.size();
    // page is replaced after each click, and the loop goes on at the next index of the new page's
    // list. count caps it at the first page's length. Example: the first page has 10 elements with
    // btnSubmit at index 4, and the new page has 6, so only index 5 of the new page is still
    // visited.
    for (qsizetype i = 0; i < count && i < page.size(); ++i) {
        const TWebElement e = page.at(i);
        if (e.TagName != QLatin1String("INPUT"))
            continue;
        if (e.Name == QLatin1String("username")) {
            FWeb->SetValue(e.Index, aUser);
        } else if (e.Name == QLatin1String("password")) {
            const QString password = GetPortalPasswort();
            if (password.isEmpty())
                return false;
            FWeb->SetValue(e.Index, password);
            passwordSent = true;
            // result becomes true only once a password field was filled, so a page without one
            // returns false.
            result = true;
        } else if (e.Name == QLatin1String("btnSubmit")) {
            FWeb->SetLoading(true);
            FWeb->Click(e.Index);
            FWeb->WaitLoading();
            page = FWeb->WebALL();
            // The gateway shows its form again after a wrong user name or password.
            if (passwordSent && FindInput(QStringLiteral("password")) >= 0)
                return false;
            // Reset so that the check after a later submit applies only when that page's password
            // field was filled.
            passwordSent = false;
        }
    }
    return result;
}
