#include "model/Help.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

// Built from a checkout, the manual lies beside the program; installed, it lies in the data folder
// ("/usr/bin" and "/usr/share/nerolt7"); a missing one is reported where the program's folder is.
TEST(ManualPath, BesideTheProgramThenInstalledThenBeside)
{
    TempTree tree;
    const QString bin = tree.Folder("usr/bin");
    EXPECT_EQ(ManualPathFor(bin), bin + "/Nerolt7.pdf");

    const QString installed = tree.File("usr/share/nerolt7/Nerolt7.pdf", "%PDF");
    EXPECT_EQ(ManualPathFor(bin), installed);

    const QString beside = tree.File("usr/bin/Nerolt7.pdf", "%PDF");
    EXPECT_EQ(ManualPathFor(bin), beside);
}
