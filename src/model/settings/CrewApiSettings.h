#pragma once
// Settings of the log-in at the airline's crew API, section [CrewAPI] of the
// settings file; loaded and saved with the other settings. The client id and
// secret are issued by the airline: they are configured, never built in.

#include <QString>

namespace Settings::CrewAPI {
extern QString AuthorizationEndpoint;  // HTTPS address of the OAuth server's authorization page
extern QString AccessTokenEndpoint;    // HTTPS address of its token request
extern QString Scope;
extern QString ClientID;
extern QString ClientSecret;
extern int Port;  // port of the program's own redirect listener on the loopback address; default 23344
}  // namespace Settings::CrewAPI
