#pragma once
// The addresses of the crew portal in its three access modes, and the date and
// file-name texts the work items put into addresses and file names.
//
// Every portal document address is PortalBaseUrl, the document's path with its
// query, then PortalSuffix. The hosts come from the settings ([Online]
// GatewayUrl, CraUrl, PortalHost); the current base and suffix are set by
// PortalReset (and by the log-in items of the portal modes) and read by every
// portal work item when it builds its address.

#include "DateTime.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The access modes of the setting Via ([Online] Via).
constexpr int ViaCRA = 3;       // crew portal directly
constexpr int ViaEBase2Go = 4;  // through the remote-access gateway (default)
constexpr int ViaOpenAPI = 5;   // crew API with OAuth2

// The port of the crew portal behind the gateway.
constexpr int GatewayPortalPort = 4443;

// True for an https address with a host, and for a plain http one only when its host is
// this machine (localhost or a loopback address): nothing of a log-in travels unencrypted
// over a network.
bool IsSecureServerUrl(const QUrl& aUrl);

// "scheme://host[:port]" of the gateway, from the setting GatewayUrl. An address that is no
// server address, or plain http to another machine, is refused naming the setting.
QString GatewayBaseUrl();
// The gateway page that opens the crew portal's single-sign-on log-in:
// GatewayBaseUrl + "/dana/home/launch.cgi?url=https://" + PortalHost + ":4443/sso-login/login.do".
QString GatewayLaunchUrl();
// ",DanaInfo=" + PortalHost + ",Port=4443,SSL+": tells the gateway which inner host
// and port an address is meant for; appended to the address as it stands.
QString GatewaySuffix();
// The crew API's base: "scheme://host[:port]" from the setting [CrewAPI] ApiUrl (refused
// as GatewayUrl is) and "/v1/flight_operations/crew_services".
QString CrewApiBaseUrl();
// "scheme://host[:port]" of the crew portal itself, from the setting CraUrl.
QString CraBaseUrl();

// The current base and suffix of every portal document address.
extern QString PortalBaseUrl;
extern QString PortalSuffix;

// The reset rule: in mode 3 the portal is reached directly (CraBaseUrl, no
// suffix), in every other mode through the gateway (GatewayBaseUrl and GatewaySuffix).
void PortalReset();

// One key and its value in the query of a portal address.
using TQueryValues = QList<QPair<QString, QString>>;
// PortalBaseUrl + aPath + the values ("?" before the first when aPath has no
// query yet, "&" otherwise; each value percent-encoded) + PortalSuffix.
QString PortalAddress(const QString& aPath, const TQueryValues& aValues = {});

// Day (two digits), English month abbreviation in upper case, the year's third
// and fourth digit: 05JAN24. Not translated: the portal reads these.
QString PortalDateStr(TDateTime aDate);
// The year's third and fourth digit, month and day, two digits each: 240105.
QString DateToYYMMDD(TDateTime aDate);
// aPrefix + the year's third and fourth digit + the month (two digits) + ".txt".
QString MonthFileName(const QString& aPrefix, TDateTime aDate);
