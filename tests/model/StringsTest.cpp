/*
 * These tests check the string and number helpers. They cover backslash position search, folding
 * of ASCII letters only, continue-mode labels, size-unit multiplication with saturation at the
 * 64-bit limits, and the small min and max helpers.
 */
#include "model/Strings.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Strings, LastCharPosCountsFromOneAndStopsAtStart)
{
    // Positions count from 1, so in "a\b\c" the backslashes are at 2 and 4. A start of 0 searches
    // from the end, start 3 finds 2, start 1 finds nothing and gives 0, and a start beyond the
    // length behaves like the end.
    EXPECT_EQ(LastCharPos("a\\b\\c", u'\\', 0), 4);
    EXPECT_EQ(LastCharPos("a\\b\\c", u'\\', 3), 2);
    EXPECT_EQ(LastCharPos("a\\b\\c", u'\\', 1), 0);
    EXPECT_EQ(LastCharPos("a\\b\\c", u'\\', 99), 4);
    EXPECT_EQ(LastCharPos("", u'\\', 0), 0);
}

TEST(Strings, SameTextLowerFoldsOnlyAsciiLetters)
{
    EXPECT_TRUE(SameTextLower("C:\\Data", "c:\\dATA"));
    // Non-ASCII letters are not case-folded.
    EXPECT_FALSE(SameTextLower("\u00c4", "\u00e4"));
    EXPECT_FALSE(SameTextLower("abc", "abcd"));
    EXPECT_EQ(AsciiUpperCase("ab\u00e4z"), "AB\u00e4Z");
    EXPECT_EQ(AsciiLowerCase("AB\u00c4Z"), "ab\u00c4z");
}

TEST(Strings, ContinueModeTexts)
{
    EXPECT_EQ(ContinueModeText(cmAlways), "Always continue");
    EXPECT_EQ(ContinueModeText(cmSuccess), "Continue on success");
    EXPECT_EQ(ContinueModeText(cmFailure), "Continue on failure");
    // A mode outside the named ones gives an empty label.
    EXPECT_EQ(ContinueModeText(static_cast<cContinueMode>(NoContinueCondition)), "");
}

TEST(Strings, ApplySizeUnitMultipliesPerStepAndSaturates)
{
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(ApplySizeUnit(5, 0), 5);
    EXPECT_EQ(ApplySizeUnit(5, 1), 5 * 1024);
    EXPECT_EQ(ApplySizeUnit(5, 2), 5 * 1024 * 1024);
    EXPECT_EQ(ApplySizeUnit(5, 3), 5LL * 1024 * 1024 * 1024);
    EXPECT_EQ(ApplySizeUnit(5, 4), 5LL * 1024 * 1024 * 1024 * 1024);
    // Any unit outside 0 to 4 multiplies by 1024 twice.
    EXPECT_EQ(ApplySizeUnit(5, 7), 5 * 1024 * 1024); // unknown units count as megabytes
    EXPECT_EQ(ApplySizeUnit(5, -1), 5 * 1024 * 1024);
    EXPECT_EQ(ApplySizeUnit(8388608, 4), max); // 2^23 TB = 2^63 bytes: one beyond the range
    EXPECT_EQ(ApplySizeUnit(8388607, 4), 8388607LL << 40);
    // A positive overflow stops at the largest value, and a negative one at the smallest.
    EXPECT_EQ(ApplySizeUnit(max, 1), max);
    EXPECT_EQ(ApplySizeUnit(-max, 4), std::numeric_limits<std::int64_t>::min());
}

TEST(Strings, MinAndMax)
{
    EXPECT_EQ(Min(3, -2), -2);
    EXPECT_EQ(MinInteger(3, 4), 3);
    EXPECT_EQ(MaxInteger(3, 4), 4);
    EXPECT_EQ(MaxFloat(-1.5, -2.5), -1.5);
}
