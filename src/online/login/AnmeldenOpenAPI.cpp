/*
 * Drives the crew-API log-in. The authenticator opens its listener and builds the authorization
 * address, the browser loads that address, Login fills in and sends the OAuth form, and the
 * authenticator's redirect wait decides the result. FGeschlossen is set by Schliessen and is
 * checked between the steps and inside the wait, so a closed window ends the log-in at once.
 * Failures that have a cause go through Misslungen, which keeps the message, stops the listener
 * and shows the message; a cancelled prompt ends without one.
 */
#include "AnmeldenOpenAPI.h"

#include "OAuth2AuthenticatorLH.h"
#include "PortalPasswort.h"
#include "PortalUrls.h"
#include "Seams.h"
#include "WebInterface.h"

#include <QCoreApplication>

namespace {

bool IstAnmeldeknopf(const TWebElement& aElement)
{
    return aElement.TagName == QLatin1String("BUTTON") &&
           (aElement.Name == QLatin1String("submit-button") || aElement.Type == QLatin1String("submit") ||
            aElement.Name == QLatin1String("Log in"));
}

}  // namespace

TAnmeldenOpenAPI::TAnmeldenOpenAPI(TOAuth2AuthenticatorLH* aOauth) : FOauth(aOauth)
{
    FTyp = 2;
    FInfo = QStringLiteral("OpenAPI");
    Fhtmltext = PortalBaseUrl;
}

void TAnmeldenOpenAPI::Schliessen()
{
    // Set before anything else, so that the wait's cancel check in Login and the check in Anmelden
    // both see it.
    FGeschlossen = true;
    if (FOauth)
        FOauth->Abbrechen();
    if (FWeb)
        FWeb->StopLoading();
}

bool TAnmeldenOpenAPI::Anmelden()
{
    FFehler.clear();
    // Without authenticator, or closed before it ran: no log-in.
    if (!FOauth || FGeschlossen)
        return false;
    QUrl adresse;
    // SetupServer must run before BuildAuthURI so that the redirect address names the port
    // actually bound. Either call may raise EOAuthError, for example for a port that is taken or
    // an address that is not https, and the log-in then ends with that message.
    try {
        FOauth->SetupServer();
        adresse = FOauth->BuildAuthURI();
    } catch (const EOAuthError& e) {
        return Misslungen(e.Message());
    }
    bool ok = false;
    if (FWeb->Navigate(QString::fromUtf8(adresse.toEncoded())))
        ok = Login(PKNrToGatewayUser(StaffNumber()));
    // A token counts even when Login returned false. A browser still logged in is redirected at
    // once, so the listener may already have finished the exchange while the page had no form to
    // fill in.
    if (ok || !FOauth->AccessToken().isEmpty())
        return true;
    // A refused, dropped or timed-out exchange ends with the authenticator's message.
    if (FFehler.isEmpty() && !FGeschlossen && FOauth->Serverstatus() == TOAuth2AuthenticatorLH::OhneCode &&
        !FOauth->Fehler().isEmpty())
        return Misslungen(FOauth->Fehler());
    // A cancelled prompt or window ends the log-in without a message; the listener closes.
    FOauth->Abbrechen();
    // The listener was still open here; Abbrechen above has closed it, and FFehler stays empty.
    return false;
}

bool TAnmeldenOpenAPI::Login(const QString& aUser)
{
    bool passwortGesendet = false;
    const QList<TWebElement> seite = FWeb->WebALL();
    for (const TWebElement& e : seite) {
        if (e.TagName == QLatin1String("INPUT")) {
            if (e.Name == QLatin1String("username")) {
                FWeb->Focus(e.Index);
                FWeb->SetValue(e.Index, aUser);
            } else if (e.Name == QLatin1String("password")) {
                const QString passwort = GetPortalPasswort();
                if (passwort.isEmpty())
                    return false;
                FWeb->Focus(e.Index);
                FWeb->SetValue(e.Index, passwort);
                passwortGesendet = true;
            }
            continue;
        }
        if (!IstAnmeldeknopf(e))
            continue;
        FWeb->Focus(e.Index);
        // Pending events are handled before the click, so the focus and the entered values are
        // processed first.
        QCoreApplication::processEvents();
        FWeb->SetLoading(true);
        FWeb->Click(e.Index);
        FWeb->WaitLoading();
        // Schliessen may have run during the load; it has already stopped the listener.
        if (FGeschlossen)
            return false;
        // The OAuth server shows its form again after a wrong user name or password.
        if (FOauth->Serverstatus() == TOAuth2AuthenticatorLH::Lauscht && passwortGesendet &&
            FindInput(QStringLiteral("password")) >= 0)
            return Misslungen(
                QStringLiteral("Die Anmeldung am Crew-API wurde abgelehnt: Benutzername oder Passwort falsch."));
        // The lambda lets Schliessen end this wait at once; on time-out or cancel, the
        // authenticator ends the log-in as OhneCode.
        FOauth->WarteAufRedirect(FWartezeit, [this] { return FGeschlossen; });
        // Only the first matching button is used, because the loop returns after it. A page
        // without one falls through to false.
        return FOauth->Serverstatus() == TOAuth2AuthenticatorLH::CodeErhalten;
    }
    return false;
}

bool TAnmeldenOpenAPI::Misslungen(const QString& aFehler)
{
    // Kept before Abbrechen, so that Anmelden's later check of FFehler skips the authenticator's
    // own message.
    FFehler = aFehler;
    if (FOauth)
        FOauth->Abbrechen();
    tarv::UserDialogs().Inform(aFehler, QStringLiteral("Anmelden"), tarv::DialogIcon::Warning);
    return false;
}
