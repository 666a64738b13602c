/*
 * Checks that a letter registered with TempDrives maps a backslash path onto its temporary folder
 * without an error.
 */
#include "platform/NativePath.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

TEST(TempDrives, LetterStandsForATemporaryFolder)
{
    TempTree tree;
    tree.File("Data/a.txt", "x");
    TempDrives drives({{'D', tree.Root()}});
    cErrorCode error = 0;
    EXPECT_EQ(ToNativePath("D:\\Data\\a.txt", &error), tree.Path("Data/a.txt"));
    EXPECT_EQ(error, 0u);
}
