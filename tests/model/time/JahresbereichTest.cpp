// The one date rule every reader uses: a year between 1950 and next year.

#include "Jahresbereich.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace jahresbereichtest {

TEST(Jahresbereich, YearsFrom1950ToNextYearByTheClock)
{
    tarv::test::FixedNow now(EncodeDateTime(2026, 12, 14, 12, 0));
    const std::pair<int, bool> faelle[] = {
        {1900, false}, {1949, false}, {1950, true}, {2024, true}, {2027, true}, {2028, false}, {0, false},
    };
    for (const auto& [jahr, lesbar] : faelle)
        EXPECT_EQ(IstLesbaresJahr(jahr), lesbar) << jahr;
    EXPECT_FALSE(IstLesbarerTag(0));
    EXPECT_FALSE(IstLesbarerTag(EncodeDate(1949, 12, 31)));
    EXPECT_TRUE(IstLesbarerTag(EncodeDate(2027, 12, 31)));
    EXPECT_EQ(LesbareJahreText(), QStringLiteral("zwischen 1950 und 2027"));
    // Next year moves with the clock.
    now.Set(EncodeDateTime(2027, 1, 1, 0, 0));
    EXPECT_TRUE(IstLesbaresJahr(2028));
}

}  // namespace jahresbereichtest
