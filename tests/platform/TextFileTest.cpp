/*
 * Checks the single-byte code page conversions: byte to character, character to byte, and whole
 * strings.
 */
#include "platform/TextFile.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(TextFile, Windows1252BytesGoToCharactersAndBack)
{
    // Every byte must round-trip, so even 0x81, which has no character of its own, maps to U+0081.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(static_cast<unsigned char>(Windows1252Byte(Windows1252Char(static_cast<unsigned char>(b)))),
                  b);
    EXPECT_EQ(Windows1252Char(0x80), QChar(0x20AC));
    EXPECT_EQ(Windows1252Char(0x81), QChar(0x0081));
    EXPECT_EQ(Windows1252Byte(QChar(0x0153)), '\x9C');
    EXPECT_EQ(Windows1252Byte(QChar(0x540D)), '?');
    EXPECT_EQ(DecodeWindows1252("a\x80\xE9"), QString::fromUtf16(u"a\u20AC\u00E9"));
}
