#pragma once
// Log-in at the crew API (access mode 5): the airline's OAuth page in the browser, filled
// with the gateway user name and the asked password; the redirect reaches the
// authenticator's listener, which exchanges the code for the tokens. A browser still logged
// in at the OAuth server is redirected at once and needs no form.

#include "AnmeldenBase.h"

#include <QString>

class TOAuth2AuthenticatorLH;

class TAnmeldenOpenAPI : public TAnmeldenBase {
public:
    // aOauth: the authenticator of the crew API's client (not owned); without one the
    // log-in fails.
    explicit TAnmeldenOpenAPI(TOAuth2AuthenticatorLH* aOauth);
    bool Anmelden() override;

    // Longest wait for the redirect after the form was sent, in milliseconds (two minutes
    // unless set); negative waits until the redirect came or the log-in was closed.
    void SetWartezeit(int aMilliseconds) { FWartezeit = aMilliseconds; }
    // "Schließen" of the window that shows the log-in: ends every wait of the item at once.
    void Schliessen();
    // Why the last log-in failed; empty after a success or a cancelled prompt.
    const QString& Fehler() const { return FFehler; }

protected:
    // Fills "username" and "password" of the OAuth page, clicks its submit button and waits
    // for the redirect. False when the prompt was cancelled, the page has no such button,
    // it still asks for the password after sending (wrong credentials), or the redirect and
    // exchange did not bring a token.
    bool Login(const QString& aUser);

private:
    // Ends the log-in as failed: the listener closes, the message is shown.
    bool Misslungen(const QString& aFehler);

    TOAuth2AuthenticatorLH* FOauth;
    int FWartezeit = 120000;
    bool FGeschlossen = false;
    QString FFehler;
};
