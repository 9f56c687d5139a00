// The rule for flight numbers a reader puts together from a file.

#include "Flugnummer.h"

#include <gtest/gtest.h>

namespace flugnummertest {

// Cases show a letter or digit-letter designator, one to four digits and an optional final letter
// pass, in any case.
TEST(IstFlugNummer, DesignatorThenOneToFourDigitsAndAtMostOneLetter)
{
    // Refused: five digits, two final letters, blanks, hyphens and times of day.
    const std::pair<const char*, bool> faelle[] = {
        {"LH400", true},  {"LH4", true},     {"SB12", true},        {"4U9101", true},
        {"LH400A", true}, {"lh400", true},   {"LH", false},         {"L", false},
        {"", false},      {"12345", false},  {"LH12345", false},    {"LH40AB", false},
        {"LHA", false},   {"L 400", false},  {"LH\x1b\x1b", false}, {"\x1b\x1b\x1b\x1b", false},
        {"06:10", false}, {"LH-400", false}, {"LH400 ", false},
    };
    // The text is streamed so a failure names its case.
    for (const auto& [text, nummer] : faelle)
        EXPECT_EQ(IstFlugNummer(QString::fromUtf8(text)), nummer) << text;
}

}  // namespace flugnummertest
