#pragma once
// The portal password of one log-in: asked from the user every time, never stored.
// The program installs the prompt window (TPasswortform); tests script the answer.

#include "InstallPoint.h"

#include <QString>

class IPortalPasswort {
public:
    virtual ~IPortalPasswort() = default;
    // The password the user typed; empty when the prompt was cancelled.
    virtual QString Abfragen() = 0;
};

TInstallPoint<IPortalPasswort>& PortalPasswortService();

// Asks the installed prompt; empty on cancel. Raises ENotInstalled without a prompt.
QString GetPortalPasswort();

// The gateway's user name of a staff number: the number without its last character,
// left-padded with "0" to at least 6 characters, "U" in front (1234567 -> U123456,
// 12345 -> U001234, "" -> U000000); a longer number is not shortened.
QString PKNrToGatewayUser(const QString& aPKNr);
