// The one place rule every reader uses.

#include "Ortscode.h"

#include <gtest/gtest.h>

namespace ortscodetest {

// Three-character codes must be all letters (XQ1 fails), while four-character codes may mix in
// digits after a leading letter; lower case passes too.
TEST(IstOrtCode, ThreeLettersOrFourLettersAndDigitsBeginningWithALetter)
{
    // Surrounding spaces are not trimmed, and letters outside ASCII such as Ü are rejected.
    const std::pair<const char*, bool> faelle[] = {
        {"FRA", true},   {"fra", true},        {"QQX", true},
        {"EDDF", true},  {"K2W0", true},       {"ZZ9A", true},
        {"", false},     {"F", false},         {"FR", false},
        {"XQ1", false},  {"1FR", false},       {"123", false},
        {"1234", false}, {"12", false},        {"??", false},
        {"F>A", false},  {"06:10", false},     {"0610", false},
        {"1EDD", false}, {"FRANKFURT", false}, {"EDDFX", false},
        {" FRA", false}, {"FRA ", false},      {"FR-A", false},
        {"<b>", false},  {"MÜC", false},       {"EDD\xC3\x9F", false},
    };
    // Decoding as UTF-8 keeps the non-ASCII cases as real characters, and the streamed text names
    // the failing case.
    for (const auto& [text, code] : faelle)
        EXPECT_EQ(IstOrtCode(QString::fromUtf8(text)), code) << text;
}

}  // namespace ortscodetest
