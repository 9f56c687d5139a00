#include "PortalPasswort.h"

#include <gtest/gtest.h>

namespace {

TEST(PortalPasswortTest, GatewayUserOfAStaffNumber)
{
    const struct {
        const char* PKNr;
        const char* User;
    } cases[] = {
        {"1234567", "U123456"},     // last character dropped
        {"12345", "U001234"},       // padded to six
        {"", "U000000"},            // nothing at all
        {"7", "U000000"},           // one character: nothing left but the padding
        {"123456789", "U12345678"}  // longer numbers are not shortened
    };
    for (const auto& c : cases)
        EXPECT_EQ(PKNrToGatewayUser(QString::fromLatin1(c.PKNr)), QString::fromLatin1(c.User)) << c.PKNr;
}

TEST(PortalPasswortTest, AskingWithoutAPromptNamesTheMissingService)
{
    IPortalPasswort* previous = PortalPasswortService().Set(nullptr);
    try {
        GetPortalPasswort();
        ADD_FAILURE() << "no exception";
    } catch (const ENotInstalled& e) {
        EXPECT_EQ(e.Service(), QStringLiteral("IPortalPasswort"));
    }
    PortalPasswortService().Set(previous);
}

}  // namespace
