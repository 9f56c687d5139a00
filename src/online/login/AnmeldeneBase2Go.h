#pragma once
// Log-in through the remote-access gateway (access mode 4): the gateway's form with the
// gateway user name, then the gateway page that opens the crew portal's single sign-on.
// Every wait ends after the browser's time-out; running out ends the log-in with a message.

#include "AnmeldenBase.h"

class TAnmeldeneBase2Go : public TAnmeldenBase {
public:
    TAnmeldeneBase2Go();
    bool Anmelden() override;

protected:
    // Fills "username" and "password" and clicks "btnSubmit" of the current page, waiting for
    // the page the click loads and going on there. False when the prompt was cancelled or the
    // page after a submitted password still asks for it (wrong user name or password).
    bool Login(const QString& aUser);

private:
    // Ends the log-in as failed; when the browser's last wait ran out of time, the user is told.
    bool Misslungen();
};
