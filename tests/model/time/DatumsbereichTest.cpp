// The one rule for the days and months readers take from a file.

#include "Datumsbereich.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <limits>

namespace datumsbereichtest {

TEST(Datumsbereich, From1950ToTheEndOfNextYear)
{
    // With the clock in May 2024, the accepted range runs from 1.1.1950 to the end of 2025, the
    // year after today.
    tarv::test::FixedNow jetzt(EncodeDateTime(2024, 5, 15, 12, 0));
    // Day 0 and small values such as 2 fall in 1899 or 1900 and are refused, as are negative
    // values, NaN and infinity.
    const std::pair<TDateTime, bool> tage[] = {
        {EncodeDate(1950, 1, 1), true},
        {EncodeDateTime(2025, 12, 31, 23, 59), true},
        {EncodeDate(1949, 12, 31), false},
        {EncodeDate(2026, 1, 1), false},
        {0, false},
        {2, false},
        {-5.5, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& [tag, gut] : tage)
        EXPECT_EQ(IstImportTag(tag), gut) << tag;
    // Month 0 and month 13 are refused even inside the accepted years.
    const std::tuple<int, int, bool> monate[] = {{1950, 1, true},  {2025, 12, true}, {1949, 12, false},
                                                 {2026, 1, false}, {2024, 0, false}, {2024, 13, false}};
    for (const auto& [jahr, monat, gut] : monate)
        EXPECT_EQ(IstImportMonat(jahr, monat), gut) << jahr << "/" << monat;
    // The years are joined by an en dash.
    EXPECT_EQ(ImportJahreText(), QStringLiteral("1950–2025"));
    EXPECT_EQ(ImportJahreZwischen(), QStringLiteral("zwischen 1950 und 2025"));
}

TEST(Datumsbereich, YearsFrom1950ToNextYearByTheClock)
{
    // With today in December 2026, next year is 2027, so 2028 stays refused until the clock
    // reaches 2027.
    tarv::test::FixedNow now(EncodeDateTime(2026, 12, 14, 12, 0));
    const std::pair<int, bool> faelle[] = {
        {1900, false}, {1949, false}, {1950, true}, {2024, true}, {2027, true}, {2028, false}, {0, false},
    };
    for (const auto& [jahr, lesbar] : faelle)
        EXPECT_EQ(IstImportJahr(jahr), lesbar) << jahr;
    // Next year moves with the clock.
    now.Set(EncodeDateTime(2027, 1, 1, 0, 0));
    // Once the clock moves to 1.1.2027, 2028 is next year and its last day is accepted.
    EXPECT_TRUE(IstImportJahr(2028));
    EXPECT_TRUE(IstImportTag(EncodeDate(2028, 12, 31)));
}

}  // namespace datumsbereichtest
