// The portal addresses of each access mode, built on hosts from the settings,
// and the date and file-name texts that go into addresses and file names.

#include "CommonExceptions.h"
#include "CommonSettingsFile.h"
#include "PortalUrls.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <tuple>

namespace {

// Before each test, SetUp points the gateway and CRA settings at loopback http addresses, which
// the refusal test shows are accepted only because they name this machine, and sets the inner
// portal host. The settings file that LoadSettings reads in the host test is written through root.
class PortalUrlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings::Online::GatewayUrl = QStringLiteral("http://127.0.0.1:40443");
        Settings::Online::CraUrl = QStringLiteral("http://127.0.0.1:40444/");
        Settings::Online::PortalHost = QStringLiteral("crew.inner.test");
    }

    tarv::test::TempRoot root;
};

TEST_F(PortalUrlsTest, AddressesOfEachAccessMode)
{
    // Holds the inner host from SetUp and the fixed port 4443, and is appended to each
    // gateway-mode expectation below.
    const QString gatewaySuffix = QStringLiteral(",DanaInfo=crew.inner.test,Port=4443,SSL+");
    struct Case {
        int via;
        QString path;
        TQueryValues values;
        QString expected;
    };
    const QString dutyplan = QStringLiteral("/imask/document/?FCode=dutyplan");
    const QString document = QStringLiteral("/imask/document/");
    const TQueryValues lleg = {
        {"FCode", "FLIGHTSECTORDATA"}, {"FDes", "LH400"}, {"FDate", "05JAN24"}, {"DepAirp", "FRA"}};
    const TQueryValues booking = {{"FDes", "LH400"}, {"PDF", "0"}};
    // In the last case the space, "&" and "=" of the value become %20, %26 and %3D, so "LH
    // 400&X=1" stays one value and adds no key X.
    const Case cases[] = {
        // Directly at the portal: no suffix, the query ends the address.
        {3, dutyplan, {}, "http://127.0.0.1:40444/imask/document/?FCode=dutyplan"},
        {3, document, lleg,
         "http://127.0.0.1:40444/imask/document/?FCode=FLIGHTSECTORDATA&FDes=LH400&FDate=05JAN24&DepAirp=FRA"},
        // Through the gateway: the suffix follows the query without a separator.
        {4, dutyplan, {}, "http://127.0.0.1:40443/imask/document/?FCode=dutyplan" + gatewaySuffix},
        {4, dutyplan, booking,
         "http://127.0.0.1:40443/imask/document/?FCode=dutyplan&FDes=LH400&PDF=0" + gatewaySuffix},
        // The crew API mode and any other value keep the gateway's addresses.
        {5, dutyplan, {}, "http://127.0.0.1:40443/imask/document/?FCode=dutyplan" + gatewaySuffix},
        {6, dutyplan, {}, "http://127.0.0.1:40443/imask/document/?FCode=dutyplan" + gatewaySuffix},
        // Values are percent-encoded; keys and path stay as given.
        {3,
         document,
         {{"FDes", "LH 400&X=1"}, {"FDate", "05JAN24"}},
         "http://127.0.0.1:40444/imask/document/?FDes=LH%20400%26X%3D1&FDate=05JAN24"},
    };
    for (const Case& c : cases) {
        // PortalReset is what replaces PortalBaseUrl and PortalSuffix after a change of Via, as
        // ResetAfterModeChangeReplacesBaseAndSuffix shows, so each case resets after setting its
        // mode.
        Settings::Online::Via = c.via;
        PortalReset();
        // The message names the mode of a failing case, since the expected texts of 4, 5 and 6 are
        // alike.
        EXPECT_EQ(PortalAddress(c.path, c.values), c.expected) << "Via " << c.via;
    }
}

TEST_F(PortalUrlsTest, GatewayLaunchAddressAndSuffixCarryTheInnerHostVerbatim)
{
    // The launch address is the gateway base plus a fixed launch path whose url parameter is the
    // inner host over https on port 4443, put in unencoded.
    EXPECT_EQ(GatewayLaunchUrl(),
              "http://127.0.0.1:40443/dana/home/launch.cgi?url=https://crew.inner.test:4443/sso-login/login.do");
    EXPECT_EQ(GatewaySuffix().toLatin1(), QByteArray(",DanaInfo=crew.inner.test,Port=4443,SSL+"));
}

TEST_F(PortalUrlsTest, ResetAfterModeChangeReplacesBaseAndSuffix)
{
    Settings::Online::Via = ViaEBase2Go;
    PortalReset();
    // In the gateway mode the reset fills a suffix, and switching to the direct mode must clear it
    // rather than keep it next to the new CRA base.
    EXPECT_FALSE(PortalSuffix.isEmpty());
    Settings::Online::Via = ViaCRA;
    PortalReset();
    EXPECT_EQ(PortalBaseUrl, "http://127.0.0.1:40444");
    EXPECT_TRUE(PortalSuffix.isEmpty());
}

TEST_F(PortalUrlsTest, HostsComeFromTheSettingsFileWithHttpsDefaults)
{
    // With no Umlauf.ini in root, both default server addresses use https and a portal host is
    // set.
    LoadSettings();  // no file: the defaults
    EXPECT_TRUE(GatewayBaseUrl().startsWith("https://")) << GatewayBaseUrl().toStdString();
    EXPECT_TRUE(CraBaseUrl().startsWith("https://")) << CraBaseUrl().toStdString();
    EXPECT_FALSE(Settings::Online::PortalHost.isEmpty());

    // The file sets the direct mode (Via=3), two loopback servers and another inner host, so after
    // loading, the reset takes the CRA address on port 1235 as base and the suffix follows the new
    // host.
    root.Write("Umlauf.ini",
               "[Online]\nVia=3\nGatewayUrl=http://127.0.0.1:1234\nCraUrl=http://127.0.0.1:1235\n"
               "PortalHost=inner.test\n");
    LoadSettings();
    PortalReset();
    EXPECT_EQ(PortalBaseUrl, "http://127.0.0.1:1235");
    EXPECT_EQ(GatewaySuffix(), ",DanaInfo=inner.test,Port=4443,SSL+");
    // Saving, clearing the value in memory and loading again brings the address back, so
    // SaveSettings writes CraUrl to the file.
    SaveSettings();
    Settings::Online::CraUrl.clear();
    LoadSettings();
    EXPECT_EQ(Settings::Online::CraUrl, "http://127.0.0.1:1235");
}

TEST_F(PortalUrlsTest, SettingsThatAreNoServerAddressAreRefused)
{
    // Each string breaks a different rule: a non-http scheme, a path, a user and password, no
    // scheme, a query, an empty text, and a file address. CraBaseUrl throws ETarvException for
    // every one.
    for (const char* bad : {"ftp://127.0.0.1", "http://127.0.0.1/path", "https://user:pw@host.test", "host.test",
                            "https://host.test?x=1", "", "file:///etc/passwd"}) {
        Settings::Online::CraUrl = QString::fromUtf8(bad);
        EXPECT_THROW(CraBaseUrl(), ETarvException) << bad;
    }
    // Plain http only to this machine: the log-in's password would travel unencrypted.
    struct Case {
        const char* address;
        bool accepted;
    };
    for (const Case& c : {Case{"http://crewportal.example", false}, Case{"http://10.1.2.3:8080", false},
                          Case{"HTTP://gateway.example/", false}, Case{"http://[2001:db8::1]", false},
                          Case{"http://127.0.0.1:8080", true}, Case{"http://localhost", true},
                          Case{"http://[::1]:4443", true}, Case{"https://crewportal.example", true}}) {
        // Each address is tried on both settings through a pointer to the setting, its key and a
        // pointer to the function that checks it, so both settings are held to the same rules.
        for (auto [setting, key, base] : {std::tuple{&Settings::Online::CraUrl, "CraUrl", &CraBaseUrl},
                                          std::tuple{&Settings::Online::GatewayUrl, "GatewayUrl", &GatewayBaseUrl}}) {
            *setting = QString::fromUtf8(c.address);
            // Only ETarvException is caught, so any other exception escapes and fails the test. A
            // refused address must throw with a message naming "[Online] " plus the key and
            // mentioning HTTPS.
            try {
                base();
                EXPECT_TRUE(c.accepted) << key << " " << c.address;
            } catch (const ETarvException& e) {
                EXPECT_FALSE(c.accepted) << key << " " << c.address;
                EXPECT_TRUE(e.Message().contains(QStringLiteral("[Online] ") + QString::fromLatin1(key)))
                    << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(QStringLiteral("HTTPS"))) << e.Message().toStdString();
            }
        }
    }
    // These cannot stand as a bare host name: a comma that would add another field such as a
    // second Port to the suffix, a slash, an empty text, a leading hyphen and a space. The suffix
    // and the launch address both refuse each one.
    for (const char* bad : {"inner.test,Port=1", "inner/test", "", "-inner", "inner test"}) {
        Settings::Online::PortalHost = QString::fromUtf8(bad);
        EXPECT_THROW(GatewaySuffix(), ETarvException) << bad;
        EXPECT_THROW(GatewayLaunchUrl(), ETarvException) << bad;
    }
}

TEST(PortalDateTexts, EnglishMonthsAndTwoDigitYearsUnderAGermanLocale)
{
    // The default locale is saved here and restored at the end, and since EXPECT_EQ does not leave
    // the test on failure, the restore still runs after failed checks.
    const QLocale before;
    // In German the abbreviations for May, October and December differ from the English ones, so
    // the cases for those months would catch a localized format.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        int y, m, d;
        const char* portal;
        const char* yymmdd;
        const char* monthFile;
    };
    // The portal date is day, upper-case English month and two-digit year, so 1999 gives "99" and
    // 2000 gives "00". The month file is prefix, YYMM and ".txt", as "dutyplan" plus 2401 in the
    // first case.
    const Case cases[] = {
        {2024, 1, 5, "05JAN24", "240105", "dutyplan2401.txt"},
        {1999, 12, 31, "31DEC99", "991231", "dutyplan9912.txt"},
        {2024, 3, 1, "01MAR24", "240301", "dutyplan2403.txt"},
        {2025, 5, 9, "09MAY25", "250509", "dutyplan2505.txt"},
        {2023, 10, 30, "30OCT23", "231030", "dutyplan2310.txt"},
        {2000, 2, 29, "29FEB00", "000229", "dutyplan0002.txt"},
    };
    for (const Case& c : cases) {
        // The time 23:59 checks that all three texts come from the calendar day alone and are not
        // moved by the time of day.
        const TDateTime date = EncodeDateTime(c.y, c.m, c.d, 23, 59);
        EXPECT_EQ(PortalDateStr(date), QString::fromLatin1(c.portal));
        EXPECT_EQ(DateToYYMMDD(date), QString::fromLatin1(c.yymmdd));
        EXPECT_EQ(MonthFileName("dutyplan", date), QString::fromLatin1(c.monthFile));
    }
    // A date with no time of day gives the month name in the same way with another prefix.
    EXPECT_EQ(MonthFileName("BCDM", EncodeDate(2024, 1, 31)), "BCDM2401.txt");
    QLocale::setDefault(before);
}

}  // namespace
