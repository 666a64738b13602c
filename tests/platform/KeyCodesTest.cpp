#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

TEST(KeyCodes, DigitRowOfTheMainKeyboard)
{
    EXPECT_EQ(MainKeyboardDigit(10), 1); // the key "1"
    EXPECT_EQ(MainKeyboardDigit(12), 3);
    EXPECT_EQ(MainKeyboardDigit(18), 9);
    EXPECT_EQ(MainKeyboardDigit(19), 0); // "0" opens no recent file
    EXPECT_EQ(MainKeyboardDigit(9), 0);  // Esc
    EXPECT_EQ(MainKeyboardDigit(89), 0); // keypad 3
    EXPECT_EQ(MainKeyboardDigit(0), 0);  // no scan code (synthetic events)
}
