#include "config/ui/NameEdit.h"

#include <gtest/gtest.h>

// A path set into a field too narrow for it shows its start, where the drive and first folders tell
// which folder it is; a field the user types in keeps the caret where it is.
TEST(NameEdit, ALongPathShowsItsStart)
{
    cNameEdit edit;
    edit.resize(60, edit.sizeHint().height());
    edit.SetStored(QStringLiteral("\\home\\user\\data\\src\\"));
    EXPECT_EQ(edit.cursorPosition(), 0);
    EXPECT_EQ(edit.Stored(), QStringLiteral("\\home\\user\\data\\src\\"));
}
