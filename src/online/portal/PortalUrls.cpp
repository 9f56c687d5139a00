/*
 * Builds the server addresses of the online portal from the settings and formats dates as the
 * portal's addresses and month files spell them. BaseOfSetting validates a configured address and
 * IsSecureServerUrl accepts it only as HTTPS or as plain HTTP to this machine. PortalReset picks
 * the route from Settings::Online::Via and stores its base and suffix in PortalBaseUrl and
 * PortalSuffix. PortalAddress reads those two, so PortalReset must run before it; until then both
 * are empty.
 */
#include "PortalUrls.h"

#include "CommonExceptions.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"

#include <QRegularExpression>
#include <QUrl>

QString PortalBaseUrl;
QString PortalSuffix;

namespace {

// "scheme://host[:port]" of a setting; anything else (another scheme, a path,
// user data, no host) is refused with the setting's name, so that no address is
// ever built on a host the user did not mean; plain http only to this machine.
QString BaseOfSetting(const QString& aValue, const char* aKey, const char* aSection = "Online")
{
    QString text = TrimControl(aValue);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool ok = url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
                    !url.host().isEmpty() && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
                    url.userInfo().isEmpty();
    if (!ok)
        throw ETarvException(QStringLiteral("Die Adresse \"%1\" in [%2] %3 ist keine Server-Adresse.")
                                 .arg(aValue, QString::fromLatin1(aSection), QString::fromLatin1(aKey)));
    // Reached only for https or http, so this refuses http to any host other than a loopback one.
    if (!IsSecureServerUrl(url))
        throw ETarvException(QStringLiteral("Die Adresse \"%1\" in [%2] %3 ist keine HTTPS-Adresse; "
                                            "unverschlüsselt (http) ist nur der eigene Rechner erlaubt.")
                                 .arg(aValue, QString::fromLatin1(aSection), QString::fromLatin1(aKey)));
    return url.toString(QUrl::FullyEncoded);
}

QString PortalHostName()
{
    // Letters, digits, dots and hyphens, neither starting nor ending with a dot or hyphen; an
    // empty name fails too.
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    const QString host = TrimControl(Settings::Online::PortalHost);
    if (!hostName.match(host).hasMatch())
        throw ETarvException(QStringLiteral("Der Name \"%1\" in [Online] PortalHost ist kein Host-Name.")
                                 .arg(Settings::Online::PortalHost));
    return host;
}

// The year's decimal text from its third character on, at most two characters.
QString YearDigits34(TDateTime aDate)
{
    // For the year 2024 this gives "24".
    return QString::number(YearOf(aDate)).mid(2, 2);
}

}  // namespace

bool IsSecureServerUrl(const QUrl& aUrl)
{
    const QString scheme = aUrl.scheme().toLower();
    const QString host = aUrl.host().toLower();
    // Empty hosts are refused even for https.
    if (!aUrl.isValid() || host.isEmpty())
        return false;
    if (scheme == QLatin1String("https"))
        return true;
    // http is accepted only for localhost, ::1 (QUrl gives IPv6 hosts without brackets) or a
    // 127.x.x.x host.
    static const QRegularExpression loopbackV4(QStringLiteral("^127\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"));
    return scheme == QLatin1String("http") &&
           (host == QLatin1String("localhost") || host == QLatin1String("::1") || loopbackV4.match(host).hasMatch());
}

QString GatewayBaseUrl()
{
    return BaseOfSetting(Settings::Online::GatewayUrl, "GatewayUrl");
}

QString GatewayLaunchUrl()
{
    return GatewayBaseUrl() + QStringLiteral("/dana/home/launch.cgi?url=https://") + PortalHostName() +
           QLatin1Char(':') + QString::number(GatewayPortalPort) + QStringLiteral("/sso-login/login.do");
}

QString GatewaySuffix()
{
    return QStringLiteral(",DanaInfo=") + PortalHostName() + QStringLiteral(",Port=") +
           QString::number(GatewayPortalPort) + QStringLiteral(",SSL+");
}

QString CrewApiBaseUrl()
{
    return BaseOfSetting(Settings::CrewAPI::ApiUrl, "ApiUrl", "CrewAPI") +
           QStringLiteral("/v1/flight_operations/crew_services");
}

QString CraBaseUrl()
{
    return BaseOfSetting(Settings::Online::CraUrl, "CraUrl");
}

void PortalReset()
{
    // Cleared first so the CRA route adds no suffix left from an earlier gateway setup.
    PortalSuffix.clear();
    if (Settings::Online::Via == ViaCRA) {
        PortalBaseUrl = CraBaseUrl();
    } else {
        PortalBaseUrl = GatewayBaseUrl();
        PortalSuffix = GatewaySuffix();
    }
}

QString PortalAddress(const QString& aPath, const TQueryValues& aValues)
{
    QString address = PortalBaseUrl + aPath;
    // When the path already has a query, new values are joined with '&'. For example, "/x?a=1"
    // with b = "c d" gives "/x?a=1&b=c%20d" before the suffix.
    bool hasQuery = aPath.contains(QLatin1Char('?'));
    for (const auto& [key, value] : aValues) {
        address += hasQuery ? QLatin1Char('&') : QLatin1Char('?');
        hasQuery = true;
        // Only the value is percent-encoded (as UTF-8); keys are appended as given.
        address += key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return address + PortalSuffix;
}

QString PortalDateStr(TDateTime aDate)
{
    static const char* const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // On 5 March 2024 this gives "05MAR24", assuming ZeroPad pads the day to two digits.
    return ZeroPad(DayOf(aDate), 2) + QLatin1String(months[MonthOf(aDate) - 1]) + YearDigits34(aDate);
}

QString DateToYYMMDD(TDateTime aDate)
{
    return YearDigits34(aDate) + ZeroPad(MonthOf(aDate), 2) + ZeroPad(DayOf(aDate), 2);
}

QString MonthFileName(const QString& aPrefix, TDateTime aDate)
{
    // With prefix "R" and a date in March 2024 this gives "R2403.txt".
    return aPrefix + YearDigits34(aDate) + ZeroPad(MonthOf(aDate), 2) + QStringLiteral(".txt");
}
