/*
 * Checks that FakeClock stands in for Clock() while it is in scope and that the system clock comes
 * back afterwards.
 */
#include "support/FakeClock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeClockReplacesAndRestoresTheSystemClock)
{
    const QDateTime start(QDate(2026, 12, 31), QTime(23, 59, 30), Qt::UTC);
    {
        FakeClock fake(start);
        EXPECT_EQ(Clock().NowUtc(), start);
        // 60 seconds from 23:59:30 crosses midnight into the next year.
        fake.AdvanceSecs(60);
        EXPECT_EQ(Clock().NowUtc().date(), QDate(2027, 1, 1));
    }
    EXPECT_GT(Clock().NowUtc().date().year(), 2000);
    EXPECT_NE(Clock().NowUtc(), start.addSecs(60));
}
