#include "LogTestFixture.h"

#include "model/DisplayNames.h"
#include "model/LogEntries.h"
#include "support/ShownNames.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayName, NamesShowAsTheyAreOnDisk)
{
    for (const cShownName& name : ShownNames) {
        EXPECT_EQ(DisplayName(ModelOf(name)), ShownOf(name)) << name.Shown;
        // In a path, each level shows as it is on disk.
        EXPECT_EQ(DisplayName("C:\\a\uF03A\\" + ModelOf(name)), "C:\\a:\\" + ShownOf(name)) << name.Shown;
    }
    // A folder row keeps its backslashes; "." and ".." are no names the scan gives.
    EXPECT_EQ(DisplayName(QStringLiteral("\\Data\\x\uF02E\\")), QStringLiteral("\\Data\\x.\\"));
    EXPECT_EQ(DisplayName(QStringLiteral("..")), QStringLiteral(".."));
    // Several levels that lose their ends, and dots inside names that stay.
    EXPECT_EQ(DisplayName(QStringLiteral("C:\\x.\\a.b\\y . \\..\\z.")), QStringLiteral("C:\\x\\a.b\\y\\..\\z"));
}

// A directory or mask typed as it shows comes back in the model's form; wildcards and dots keep their
// meaning in a mask. "\xHH" is a byte only where the name the field was given held it: a folder may be
// called "xfce4".
TEST(StoredText, TypedNamesComeBackInTheModelsForm)
{
    const struct
    {
        const char16_t* Typed;
        const char16_t* StoredBefore;
        const char16_t* Stored;
    } cases[] = {
        {u"\\Data\\x:y\\", u"", u"\\Data\\x\uF03Ay\\"},
        {u"caf\\xe9.txt", u"caf\uF0E9.txt", u"caf\uF0E9.txt"},
        {u"caf\\xE9\\x41\\x7f", u"caf\uF0E9", u"caf\uF0E9\\x41\\x7f"}, // only bytes that are not UTF-8
        {u"\\home\\.config\\xfce4\\", u"", u"\\home\\.config\\xfce4\\"},
        {u"\\data\\xfce4\\sub", u"\\data\\xfce4", u"\\data\\xfce4\\sub"},
        {u"\\data\\xfce4\\caf\\xe9", u"\\data\\caf\uF0E9", u"\\data\\xfce4\\caf\uF0E9"},
        {u"\\trail  \\in ner \\", u"", u"\\trail\uF020\uF020\\in ner\uF020\\"},
        {u"a|b<c>\"", u"", u"a\uF07Cb\uF03Cc\uF03E\uF022"},
        {u"*.*", u"", u"*.*"},
        {u"R?sum?.", u"", u"R?sum?."},
        {u"\\x", u"\\x", u"\\x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredText(QString::fromUtf16(c.Typed), QString::fromUtf16(c.StoredBefore)),
                  QString::fromUtf16(c.Stored))
            << QString::fromUtf16(c.Typed).toStdString();
}

// A line of text keeps its own dots and blanks; only the characters names carry change, and a name
// cannot split its line.
TEST(DisplayText, TextsKeepTheirOwnDotsAndLines)
{
    EXPECT_EQ(DisplayText(QStringLiteral("3 files. \uF03A\uF0E9")), QStringLiteral("3 files. :\\xe9"));
    EXPECT_EQ(DisplayText(QStringLiteral("a\nb\r\tc\x01\u2028")), QStringLiteral("a\\nb\\r\\tc\\x01\\u2028"));
    EXPECT_EQ(DisplayLines(QStringLiteral("Delete?\r\ra\uF03Ab\n\tc")),
              QStringLiteral("Delete?\r\ra:b\n\tc"));
}

TEST_F(LogTest, FileLinesNameFilesAsTheyAreOnDisk)
{
    OpenLog();
    for (const cShownName& name : ShownNames) {
        RunLog->Write("FILECOPIEDFORWARD", {"C:\\Src\\" + ModelOf(name), "1", "1/1/26", "1:00:00 AM",
                                            "E:\\Dst\\" + ModelOf(name), "1", "1/1/26", "1:00:00 AM"});
        RunLog->Write("CASETWIN", {"C:\\Src\\" + ModelOf(name), "C:\\Src\\X"});
    }
    const QString text = LogLines().join(u'\n');
    for (const cShownName& name : ShownNames) {
        EXPECT_TRUE(text.contains("C:\\Src\\" + ShownOf(name) + "  ")) << name.Shown;
        EXPECT_TRUE(text.contains("E:\\Dst\\" + ShownOf(name) + "  ")) << name.Shown;
        EXPECT_TRUE(text.contains("\"C:\\Src\\" + ShownOf(name) + "\" is ignored")) << name.Shown;
    }
    EXPECT_FALSE(text.contains(QChar(0xF03A)));
}

} // namespace
