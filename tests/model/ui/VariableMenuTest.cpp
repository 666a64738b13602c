/*
 * Tests the right-click menu that inserts variable, constant and function names into a line edit.
 * AttachVariableMenu builds the menu on an edit, while AddVariableSubmenus fills a given menu and
 * takes a callback that yields the target edit. Each item carries a numeric tag in its data, and
 * triggering it inserts text at the caret of that edit.
 */
#include "model/ui/VariableMenu.h"

#include "support/QtPrinters.h"

#include "model/Variables.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Separators are shown as "-" so that a menu's whole layout can be compared as one list of
// strings.
QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

QAction* ItemWithTag(const QMenu* menu, int tag)
{
    // findChildren searches recursively, so items inside submenus are found too; the first action
    // whose data converts to tag is returned, or null. An action without data converts to 0.
    for (QAction* action : menu->findChildren<QAction*>()) {
        if (action->data().toInt() == tag)
            return action;
    }
    return nullptr;
}

TEST(VariableMenuTest, ThreeSubmenusWithTheVariablesInOrder)
{
    QLineEdit edit;
    // Submenu object names are built from the prefix passed here, such as "DriveVariablesMnu".
    QMenu* menu = AttachVariableMenu(&edit, DriveVariableItems, QStringLiteral("Drive"));
    EXPECT_EQ(edit.toolTip(), "Right-click for commands");
    EXPECT_EQ(Captions(menu),
              QStringList({"Insert variable", "Insert constant", "Insert auxiliary function"}));
    const QStringList drives = {
        "NETCOMPUTER",    "MYDOCS_DRIVE",      "DESKTOP_DRIVE",    "WIN_DRIVE",
        "PROGRAMS_DRIVE", "NEROLT_DRIVE",      "DRIVE_WITH_LABEL", "DRIVE_WITH_ALTERNATIVE_LABEL",
        "FIXED_DRIVE_1",  "REMOVABLE_DRIVE_1", "NETWORK_DRIVE_1",  "CD_DRIVE_1",
        "RAM_DRIVE_1"};
    EXPECT_EQ(Captions(menu->findChild<QMenu*>("DriveVariablesMnu")), drives);
    EXPECT_EQ(Captions(menu->findChild<QMenu*>("DriveConstantsMnu")), drives);
    EXPECT_EQ(Captions(menu->findChild<QMenu*>("DriveFunctionsMnu")), QStringList({"EXTRACT_DRIVE()"}));
    EXPECT_NE(ItemWithTag(menu, 203), nullptr);
    EXPECT_NE(ItemWithTag(menu, 329), nullptr);
}

TEST(VariableMenuTest, AllVariablesWithTheDateGroupAfterASeparator)
{
    QMenu menu;
    AddVariableSubmenus(
        &menu, AllVariableItems, [] { return nullptr; }, QStringLiteral("File"));
    const QStringList captions = Captions(menu.findChild<QMenu*>("FileVariablesMnu"));
    ASSERT_EQ(captions.size(), 38);
    EXPECT_EQ(captions.mid(7, 6), QStringList({"WIN_DIRECTORY", "PROGRAMS_DRIVE", "PROGRAMS_DIRECTORY",
                                               "NEROLT_DRIVE", "NEROLT_DIRECTORY", "DRIVE_WITH_LABEL"}));
    // Index 19 is the separator that opens the date group.
    EXPECT_EQ(captions.mid(19, 3), QStringList({"-", "WEEKOFYEAR", "DAYOFWEEK"}));
    EXPECT_EQ(captions.last(), "LONGTIME");
    EXPECT_EQ(
        Captions(menu.findChild<QMenu*>("FileFunctionsMnu")),
        QStringList({"EXTRACT_DRIVE()", "EXTRACT_DIRECTORY()", "EXTRACT_FILENAME()", "EXTRACT_EXTENSION()"}));
    // Without an edit to insert into, an item does nothing.
    ItemWithTag(&menu, 101)->trigger();
}

TEST(VariableMenuTest, ItemsInsertAtTheCaretReplacingTheSelection)
{
    QLineEdit edit;
    AttachVariableMenu(&edit, AllVariableItems);
    edit.setText("C:\\[old]\\x");
    // Selects "[old]", five characters from index 3; "%WEEKOFYEAR%" is 12 characters, so the caret
    // ends at 3 + 12 = 15.
    edit.setSelection(3, 5);
    ItemWithTag(edit.findChild<QMenu*>(), 143)->trigger();
    EXPECT_EQ(edit.text(), "C:\\%WEEKOFYEAR%\\x");
    EXPECT_EQ(edit.cursorPosition(), 15);

    edit.setText("Backup ");
    edit.setCursorPosition(7);
    // "%EXTRACT_FILENAME(" is 18 characters, so the caret lands at 7 + 18 = 25, inside the
    // parentheses.
    ItemWithTag(edit.findChild<QMenu*>(), 336)->trigger();
    EXPECT_EQ(edit.text(), "Backup %EXTRACT_FILENAME()%");
    EXPECT_EQ(edit.cursorPosition(), 25); // between the parentheses
}

TEST(VariableMenuTest, RightClickPutsTheCaretAtTheEndOfAFieldWithoutFocus)
{
    QLineEdit edit;
    edit.setText("abc");
    edit.setCursorPosition(1);
    // The edit has no focus, so the caret moves from 1 to the end, position 3.
    FocusForInsertion(&edit);
    EXPECT_EQ(edit.cursorPosition(), 3);
    // A null edit and an unknown tag, 999, both leave the text untouched.
    InsertVariable(101, nullptr);
    InsertVariable(999, &edit);
    EXPECT_EQ(edit.text(), "abc");
}

} // namespace
