/*
 * Checks the helpers behind the log settings. They remove a variable from a typed path while
 * keeping the caret with its text, turn field text into bounded numbers, and map stored choices to
 * list and radio indexes. They also build a viewer command line and find the first field a mail
 * cannot carry. ScopedEnv sets an environment variable for the scope of a test, so the expansion
 * of %NAME% can be checked.
 */
#include "app/LogSettings.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <utility>

namespace {
TEST(LogSettings, LogFileVariableIsRemovedAndTheCaretStaysWithItsText)
{
    // Caret is the cursor before removal and CaretAfter is where it must land. A caret after
    // removed text moves left by its length, and one inside it moves to its start: in the first
    // case, caret 17 sits just past %LOGFILE% (8 + 9) and lands on 8.
    const struct
    {
        const char* Text;
        int Caret;
        const char* Left;
        int CaretAfter;
    } cases[] = {
        {"C:\\Logs\\%LOGFILE%Run.log", 17, "C:\\Logs\\Run.log", 8},  // typed inside, caret after it
        {"%LOGFILE%Run.log", 9, "Run.log", 0},                        // at the start
        {"%LOGFILE%a%LOGFILE%b", 20, "ab", 2},                         // twice, caret at the end
        {"a%LOGFILE%b", 1, "ab", 1},                                   // caret before it stays
        {"ab%LOGFILE%cd", 6, "abcd", 2},                               // caret inside it
        {"%LOG%LOGFILE%FILE%x", 19, "x", 1},                           // a new one appears when one goes
        {"Run.log", 3, "Run.log", 3},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.Text);
        int caret = c.Caret;
        // RemoveLogFileVariable edits both arguments in place. The third case shows that every
        // occurrence goes. The sixth shows that removal repeats until none is left:
        // %LOG%LOGFILE%FILE%x becomes %LOGFILE%x and then x.
        RemoveLogFileVariable(text, caret);
        EXPECT_EQ(text, QLatin1String(c.Left)) << c.Text;
        EXPECT_EQ(caret, c.CaretAfter) << c.Text;
    }
}

TEST(LogSettings, NumbersOfTheFields)
{
    // true gives the singular words and false the plural ones; MB stays the same.
    EXPECT_EQ(LimitUnitWords(true), (QStringList{"run", "MB", "day"}));
    EXPECT_EQ(LimitUnitWords(false), (QStringList{"runs", "MB", "days"}));
    EXPECT_EQ(LimitValueOf(QStringLiteral("12")), 12);
    // Text that is not a number gives 1, and so does 0.
    EXPECT_EQ(LimitValueOf(QStringLiteral("x")), 1);
    EXPECT_EQ(LimitValueOf(QStringLiteral("0")), 1);
    EXPECT_EQ(AbridgeValueOf(QStringLiteral("120")), 120);
    EXPECT_EQ(AbridgeValueOf(QStringLiteral("abc")), 30);
    // AbridgeValueOf falls back on 30 both for text that is not a number and for 5, while 120 is
    // kept.
    EXPECT_EQ(AbridgeValueOf(QStringLiteral("5")), 30);

    const struct
    {
        const char* Text;
        int Port;
    } ports[] = {{"587", 587}, {"abc", 465}, {"0", 465}, {"70000", 465}, {"65535", 65535}, {"", 465}};
    // Empty text, text that is not a number, 0 and 70000 all fall back on 465, while 65535 is
    // kept.
    for (const auto& p : ports)
        EXPECT_EQ(PortOfText(QLatin1String(p.Text)), p.Port) << p.Text;
    // A profile can hold any number: what the lists do not offer shows and stores the default.
    for (const auto& [stored, shown] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{-1, 1}, std::pair{3, 1}})
        EXPECT_EQ(TlsIndexOf(stored), shown) << stored;
    // A stored TLS value outside the list shows index 1, and an auth value outside 0 to 8 shows
    // index 2.
    for (const auto& [stored, shown] : {std::pair{0, 0}, std::pair{8, 8}, std::pair{-1, 2}, std::pair{9, 2}})
        EXPECT_EQ(AuthIndexOf(stored), shown) << stored;
    // Nine auth names match the accepted auth indexes 0 to 8.
    EXPECT_EQ(AuthNames().size(), 9);
}

TEST(LogSettings, ViewerChoiceAndItsRadioButton)
{
    const struct
    {
        int Stored;
        int Radio;
        int Back;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {3, 2, 3}, {4, 3, 4}, {7, 0, 0}, {-1, 0, 0}};
    // Viewers 0, 1, 3 and 4 map to radios 0, 1, 2 and 3 and back again. Viewers 2, 7 and -1 show
    // radio 0 and come back as viewer 0.
    for (const auto& c : cases) {
        EXPECT_EQ(ViewerRadioOf(c.Stored), c.Radio) << c.Stored;
        EXPECT_EQ(ViewerOfRadio(ViewerRadioOf(c.Stored)), c.Back) << c.Stored;
    }
}

// Blanks and quotes in the names never split or join arguments: the file is one argument, and each
// switch is expanded on its own.
TEST(LogSettings, ViewerCommandKeepsNamesWhole)
{
    // The value holds a blank, so the program must come out as one whole path after expansion.
    ScopedEnv viewer("NEROLT_TEST_VIEWER", "/opt/my viewer/view");
    ScopedEnv value("NEROLT_TEST_SWITCH", "two words");
    const cCommandLine c = ViewerCommand(QStringLiteral("%NEROLT_TEST_VIEWER%"),
                                         QStringLiteral("C:\\tmp\\My \"quoted\" log.txt"),
                                         QStringLiteral("-n \"a b\" %NEROLT_TEST_SWITCH%"));
    EXPECT_EQ(c.Program, QStringLiteral("/opt/my viewer/view"));
    // The Windows-style file path reaches the viewer as a native path, with C:\tmp becoming /tmp.
    // The quoted "a b" switch stays one argument without its quotes, and the expanded switch value
    // stays one argument too.
    EXPECT_EQ(c.Arguments,
              (QStringList{QStringLiteral("/tmp/My \"quoted\" log.txt"), QStringLiteral("-n"),
                           QStringLiteral("a b"), QStringLiteral("two words")}));
}

TEST(LogSettings, FirstFieldWithCharactersAMailCannotCarry)
{
    ScopedEnv wide("NEROLT_TEST_WIDE", "\u0416");
    // -1 means no field is a problem; a name with a Latin-1 letter passes.
    EXPECT_EQ(FirstWideField({QStringLiteral("Ann"), QStringLiteral("J\u00FCrgen")}), -1);
    // Indexes count from 0. The field holding only the variable is found once it is expanded,
    // before the literal field at index 2.
    EXPECT_EQ(FirstWideField({QStringLiteral("Ann"), QStringLiteral("%NEROLT_TEST_WIDE%"),
                              QStringLiteral("\u0416")}),
              1);
}
} // namespace
