#include "platform/TextFile.h"

#include <gtest/gtest.h>

// Inputs found by fuzzing the text decoding (fuzz/TextFuzz.cpp).

namespace {

// A text that begins with U+FEFF, written as UTF-8 with a mark, lost that character when read back:
// only the mark in front is not part of the text.
TEST(TextFileFuzzRegressionTest, Utf8MarkFollowedByAnotherKeepsTheSecondAsText)
{
    const QString text = QStringLiteral("\uFEFFLine one\r\n");
    const QByteArray bytes = EncodeText(text, cTextEncoding::Utf8Bom);
    ASSERT_EQ(bytes.left(6), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"));
    cTextEncoding found = cTextEncoding::Utf8;
    EXPECT_EQ(DecodeText(bytes, &found), text);
    EXPECT_EQ(found, cTextEncoding::Utf8Bom);
}

} // namespace
