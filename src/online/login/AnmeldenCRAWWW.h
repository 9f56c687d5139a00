#pragma once
// Log-in directly at the crew portal (access mode 3) with the staff number.

#include "AnmeldenBase.h"

class TAnmeldenCRAWWW : public TAnmeldenBase {
public:
    TAnmeldenCRAWWW();
    bool Anmelden() override;

protected:
    // Fills "userId" and "passCode" of the current page and clicks "transmit", then waits for
    // the page the click loads. A page without "passCode" counts as logged in (no prompt). False
    // when the prompt was cancelled, the page after the click failed, or it still asks for the
    // password (wrong staff number or password).
    bool Login(const QString& aUser);
};
