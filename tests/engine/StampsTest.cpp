/*
 * Checks the stamp comparison against a table of stamp pairs and tolerances, and the limits of the
 * valid stamp range. Stamps count in units of 100 ns, so Second is one second's count.
 */
#include "engine/scan/Stamps.h"

#include <gtest/gtest.h>

namespace {
constexpr std::uint64_t Second = 10'000'000;
// 1 June 2024, 12:00 UTC.
constexpr std::uint64_t T = 133'617'168'000'000'000ULL;
} // namespace

TEST(Stamps, CompareTable)
{
    struct Case
    {
        std::uint64_t A;
        std::uint64_t B;
        int TimeDifference;
        int IgnoreDST;
        int Expected;
        const char* What;
    };
    // A difference is cut to whole seconds toward zero before the tolerance applies, so 2.9 s
    // counts as 2 and is equal under a tolerance of 2. IgnoreDST 1 also treats an hour give or
    // take the tolerance as equal (3598 s equal, 3597 s newer), and IgnoreDST 2 also treats two
    // hours as equal. A zero source gives -1 unless the destination is zero too, which gives 1.
    const Case cases[] = {
        {T, T, 0, 0, 0, "equal"},
        {T + 1, T, 0, 0, 0, "100 ns newer is no whole second"},
        {T + 2 * Second, T, 2, 0, 0, "2 s within a tolerance of 2"},
        {T + 2 * Second, T, 1, 0, 1, "2 s beyond a tolerance of 1"},
        {T, T + 2 * Second, 1, 0, -1, "older beyond the tolerance"},
        {T + 3 * Second, T, 2, 0, 1, "one over the tolerance"},
        {T + 29 * Second / 10, T, 2, 0, 0, "2.9 s counts as 2 s"},
        {T, T + 29 * Second / 10, 2, 0, 0, "-2.9 s counts as -2 s"},
        {T + 3601 * Second, T, 2, 1, 0, "an hour and a second with IgnoreDST 1"},
        {T + 3601 * Second, T, 2, 0, 1, "an hour and a second without IgnoreDST"},
        {T, T + 3601 * Second, 2, 1, 0, "an hour older"},
        {T + 3598 * Second, T, 2, 1, 0, "an hour minus the tolerance"},
        {T + 3597 * Second, T, 2, 1, 1, "an hour minus the tolerance minus one"},
        {T + 3603 * Second, T, 2, 1, 1, "an hour plus the tolerance plus one"},
        {T + 7200 * Second, T, 0, 1, 1, "two hours with IgnoreDST 1"},
        {T + 7200 * Second, T, 0, 2, 0, "two hours with IgnoreDST 2"},
        {T, 0, 0, 0, 1, "destination missing"},
        {0, 0, 0, 0, 1, "both zero"},
        {0, T, 0, 0, -1, "source missing"},
        {0, T, 5, 24, -1, "source missing, whatever the tolerances"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareStamps(c.A, c.B, {c.TimeDifference, c.IgnoreDST}), c.Expected) << c.What;
}

TEST(Stamps, ValidRange)
{
    // Each limit is tested on both sides: the last stamp outside and the first inside.
    EXPECT_FALSE(IsValidStamp(0x01A8E79FFFFFFFFFULL));
    EXPECT_TRUE(IsValidStamp(0x01A8E7A000000000ULL));
    EXPECT_TRUE(IsValidStamp(T));
    EXPECT_TRUE(IsValidStamp(0x02309034FFFFFFFFULL));
    EXPECT_FALSE(IsValidStamp(0x0230903500000000ULL));
}
