#pragma once
// Where the calendar exports reach Google and Microsoft, section [Kalender] of the
// settings file; loaded and saved with the other settings. The client ids are
// the program's registrations at the two services; every address can be set, so
// a company proxy or a test server can stand in.

#include <QString>

namespace Settings::Kalender {
extern QString GoogleClientID;
extern QString GoogleClientSecret;  // Google's "desktop" clients have one; it is no secret
extern QString GoogleAuthUrl;       // authorization page
extern QString GoogleTokenUrl;      // token request
extern QString GoogleApiUrl;        // Calendar API v3, e.g. https://www.googleapis.com/calendar/v3
extern QString GraphClientID;
extern QString GraphAuthUrl;
extern QString GraphTokenUrl;
extern QString GraphApiUrl;  // Microsoft Graph, e.g. https://graph.microsoft.com/v1.0
extern int TimeoutSek;       // limit of every request
}  // namespace Settings::Kalender
