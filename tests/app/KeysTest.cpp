/*
 * Checks the key and click decisions. DecideKey maps a key press to a command, an entry number and
 * a run flag, and DecideTopClick and DecideRecentClick do the same for clicks on listed files. A
 * key press carries the key, its modifiers and the position of a digit key, with 0 when that
 * position is unknown. Every decision also depends on a cKeyContext that tells which list entries
 * are set and which commands are available. The table test runs every case against AllSet, so only
 * the press decides, and the other tests use an empty context.
 */
#include "app/Keys.h"

#include <gtest/gtest.h>

namespace {
// Sets every entry of both file lists and every availability flag, so no case can fail for lack of
// an entry or a command.
cKeyContext AllSet()
{
    cKeyContext c;
    for (bool& set : c.TopFileSet)
        set = true;
    for (bool& set : c.RecentFileSet)
        set = true;
    c.ViewLogAvailable = true;
    c.SaveAvailable = true;
    c.Running = true;
    return c;
}

// One row of the key table. Name is printed when the decision differs from Expected.
struct cKeyCase
{
    const char* Name;
    cKeyPress Press;
    cKeyDecision Expected;
};

class KeyDecisions : public ::testing::TestWithParam<cKeyCase>
{
};

TEST_P(KeyDecisions, FollowTheKeyTable)
{
    // An empty decision {} means the press does nothing. EXPECT_EQ relies on cKeyDecision
    // comparing with ==.
    EXPECT_EQ(DecideKey(GetParam().Press, AllSet()), GetParam().Expected) << GetParam().Name;
}

using K = cKeyCommand;
const Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

// F keys run their Top entry unless Shift is held, while digit keys run their recent file only
// with Shift. Shift+3 arrives as whatever symbol the layout puts on that key, so the digit
// position decides; with position 0, NumberSign alone still maps to 3.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyDecisions,
    ::testing::Values(
        cKeyCase{"F3 opens and runs Top 12 entry 3", {Qt::Key_F3, None, 0}, {K::OpenTopFile, 3, true}},
        cKeyCase{"Shift+F3 opens it without running", {Qt::Key_F3, Shift, 0}, {K::OpenTopFile, 3, false}},
        cKeyCase{"F12 is entry 12", {Qt::Key_F12, None, 0}, {K::OpenTopFile, 12, true}},
        cKeyCase{"Ctrl+F3 does nothing", {Qt::Key_F3, Qt::ControlModifier, 0}, {}},
        cKeyCase{"Alt+F3 does nothing", {Qt::Key_F3, Qt::AltModifier, 0}, {}},
        cKeyCase{"3 only opens recent file 3", {Qt::Key_3, None, 3}, {K::OpenRecentFile, 3, false}},
        cKeyCase{"Shift+3 opens and runs it", {Qt::Key_NumberSign, Shift, 3}, {K::OpenRecentFile, 3, true}},
        cKeyCase{"Shift+3 found without the scan code",
                 {Qt::Key_NumberSign, Shift, 0},
                 {K::OpenRecentFile, 3, true}},
        cKeyCase{"Shift+3 on another layout, by its position",
                 {Qt::Key_section, Shift, 3},
                 {K::OpenRecentFile, 3, true}},
        cKeyCase{"Ctrl+3 does nothing", {Qt::Key_3, Qt::ControlModifier, 3}, {}},
        cKeyCase{"keypad 3 does nothing", {Qt::Key_3, Qt::KeypadModifier, 0}, {}},
        cKeyCase{"0 is no recent file", {Qt::Key_0, None, 0}, {}},
        cKeyCase{"L views the log", {Qt::Key_L, None, 0}, {K::ViewLog}},
        cKeyCase{"Shift+L does nothing", {Qt::Key_L, Shift, 0}, {}},
        cKeyCase{"S saves", {Qt::Key_S, None, 0}, {K::Save}},
        cKeyCase{"Esc cancels a run", {Qt::Key_Escape, None, 0}, {K::Cancel}},
        cKeyCase{"Shift+Esc does nothing", {Qt::Key_Escape, Shift, 0}, {}}));

TEST(KeyDecisions, EmptyEntriesAndUnavailableCommandsDoNothing)
{
    // A default context has no entries set and no command available.
    const cKeyContext none;
    EXPECT_EQ(DecideKey({Qt::Key_F1, Qt::NoModifier, 0}, none), cKeyDecision{});
    EXPECT_EQ(DecideKey({Qt::Key_1, Qt::ShiftModifier, 1}, none), cKeyDecision{});
    EXPECT_EQ(DecideKey({Qt::Key_L, Qt::NoModifier, 0}, none), cKeyDecision{});
    EXPECT_EQ(DecideKey({Qt::Key_S, Qt::NoModifier, 0}, none), cKeyDecision{});
    // Esc only cancels a run in progress.
    EXPECT_EQ(DecideKey({Qt::Key_Escape, Qt::NoModifier, 0}, none), cKeyDecision{});
}

TEST(KeyDecisions, ClicksOnListedFilesRunTopEntriesAndOpenRecentFiles)
{
    const cKeyContext c = AllSet();
    // A click runs a Top entry unless the flag is set, but opens a recent file without running
    // unless the flag is set, the same split as F3 and 3 on the keyboard.
    EXPECT_EQ(DecideTopClick(5, false, c), (cKeyDecision{K::OpenTopFile, 5, true}));
    EXPECT_EQ(DecideTopClick(5, true, c), (cKeyDecision{K::OpenTopFile, 5, false}));
    EXPECT_EQ(DecideRecentClick(2, false, c), (cKeyDecision{K::OpenRecentFile, 2, false}));
    EXPECT_EQ(DecideRecentClick(2, true, c), (cKeyDecision{K::OpenRecentFile, 2, true}));
    // With no entries set, a click does nothing.
    EXPECT_EQ(DecideTopClick(5, false, cKeyContext{}), cKeyDecision{});
}
} // namespace
