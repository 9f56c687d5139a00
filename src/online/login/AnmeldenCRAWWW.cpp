/*
 * Logs in directly at the crew portal: Anmelden points the shared portal address at the portal and
 * loads it, and Login fills in and sends the form on the page that loads.
 */
#include "AnmeldenCRAWWW.h"

#include "PortalPasswort.h"
#include "PortalUrls.h"
#include "WebInterface.h"

TAnmeldenCRAWWW::TAnmeldenCRAWWW()
{
    FTyp = 4;
    FInfo = QStringLiteral("CRA");
    Fhtmltext = PortalBaseUrl;
}

bool TAnmeldenCRAWWW::Anmelden()
{
    // Cleared so that a suffix left by an earlier gateway log-in does not stay set for this run.
    PortalSuffix.clear();
    PortalBaseUrl = CraBaseUrl();
    if (!FWeb->Navigate(PortalBaseUrl))
        return false;
    return Login(StaffNumber());
}

bool TAnmeldenCRAWWW::Login(const QString& aUser)
{
    bool passwordSent = false;
    bool submitted = false;
    const QList<TWebElement> page = FWeb->WebALL();
    for (const TWebElement& e : page) {
        if (e.TagName != QLatin1String("INPUT"))
            continue;
        if (e.Name == QLatin1String("userId")) {
            FWeb->SetValue(e.Index, aUser);
        } else if (e.Name == QLatin1String("passCode")) {
            const QString password = GetPortalPasswort();
            if (password.isEmpty())
                return false;
            FWeb->SetValue(e.Index, password);
            passwordSent = true;
        } else if (e.Name == QLatin1String("transmit")) {
            FWeb->SetLoading(true);
            FWeb->Click(e.Index);
            submitted = true;
        }
    }
    // Only a submitted form loads another page; without one there is nothing to wait for.
    if (!submitted)
        return true;
    FWeb->WaitLoading();
    if (!FWeb->GetLoadingOk())
        return false;
    // After a password was sent, a passCode field on the new page means the form came back. When
    // the page had no passCode field, only the load result decides.
    return !(passwordSent && FindInput(QStringLiteral("passCode")) >= 0);
}
