/*
 * Checks that a page requested with RequestOptionsPage comes back from TakeOptionsPage exactly
 * once; later calls return the fallback page passed.
 */
#include "config/OptionsPage.h"

#include <gtest/gtest.h>

namespace {
TEST(OptionsPageTest, ARequestIsHonouredOnce)
{
    OpenOptionsAtPage = false;
    EXPECT_EQ(TakeOptionsPage(3), 3);
    RequestOptionsPage(16);
    EXPECT_TRUE(OpenOptionsAtPage);
    EXPECT_EQ(OptionsPageToOpen, 16);
    EXPECT_EQ(TakeOptionsPage(3), 16);
    EXPECT_FALSE(OpenOptionsAtPage);
    EXPECT_EQ(TakeOptionsPage(3), 3);
}
} // namespace
