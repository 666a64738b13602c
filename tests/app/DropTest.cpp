/*
 * Checks AddDroppedItem, which turns a dropped folder or file into an entry of the open profile or
 * batch file and returns whether it added one. Each call passes the dropped path with its
 * is-folder flag, then two flags. The first changes the pattern that is made: a folder ends in a
 * backslash instead of \*, and a file is kept by its name instead of *.extension. The second flag
 * sends the item to the exclude lists. SetUp clears the four profile lists, so counts and exact
 * list contents can be compared.
 */
#include "app/Drop.h"

#include "model/Global.h"

#include <gtest/gtest.h>

namespace {
class Drop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.InitProfile();
        // Cleared so that every expected list holds exactly what the test drops.
        p.SearchDirectories.Clear();
        p.ExcludeDirectories.Clear();
        p.CompareFiles.Clear();
        p.ExcludeFiles.Clear();
    }
    cParameters& p = Parameters;
};

TEST_F(Drop, FolderOnAProfile)
{
    EXPECT_TRUE(AddDroppedItem(p, {QStringLiteral("C:\\Data"), true}, false, false));
    // The drive letter goes and \* is added, so C:\Data becomes \Data\*.
    EXPECT_EQ(p.SearchDirectories.ToStringList(), QStringList{QStringLiteral("\\Data\\*")});
    // Again, with or without Shift: the folder is there already.
    EXPECT_FALSE(AddDroppedItem(p, {QStringLiteral("C:\\Data"), true}, false, false));
    EXPECT_FALSE(AddDroppedItem(p, {QStringLiteral("C:\\Data"), true}, true, false));
    EXPECT_EQ(p.SearchDirectories.Count(), 1);

    EXPECT_TRUE(AddDroppedItem(p, {QStringLiteral("D:\\Data\\Mail"), true}, true, false));
    // With the first flag the folder keeps a trailing backslash and gets no *. D: is stripped just
    // as C: is.
    EXPECT_EQ(p.SearchDirectories.IndexOf(QStringLiteral("\\Data\\Mail\\")) >= 0, true);

    EXPECT_TRUE(AddDroppedItem(p, {QStringLiteral("C:\\Temp"), true}, false, true));
    // The last flag sends the folder to ExcludeDirectories instead of SearchDirectories.
    EXPECT_EQ(p.ExcludeDirectories.ToStringList(), QStringList{QStringLiteral("\\Temp\\*")});
}

TEST_F(Drop, FolderOnAShareLosesTheShare)
{
    EXPECT_TRUE(AddDroppedItem(p, {QStringLiteral("\\\\server\\share\\Docs"), true}, false, false));
    // The \\server\share prefix is removed just as a drive letter is.
    EXPECT_EQ(p.SearchDirectories.ToStringList(), QStringList{QStringLiteral("\\Docs\\*")});
}

TEST_F(Drop, FileOnAProfile)
{
    EXPECT_TRUE(AddDroppedItem(p, {QStringLiteral("C:\\a.txt"), false}, false, false));
    EXPECT_TRUE(AddDroppedItem(p, {QStringLiteral("C:\\b.txt"), false}, true, false));
    // c.TXT gives the same *.txt pattern as a.txt, so the lookup ignores case and nothing is
    // added.
    EXPECT_FALSE(AddDroppedItem(p, {QStringLiteral("C:\\c.TXT"), false}, false, false));
    // The folder part of an excluded file is dropped, and only *.tmp is stored.
    EXPECT_TRUE(AddDroppedItem(p, {QStringLiteral("C:\\x\\y.tmp"), false}, false, true));
    EXPECT_EQ(p.CompareFiles.Count(), 2);
    EXPECT_GE(p.CompareFiles.IndexOf(QStringLiteral("*.txt")), 0);
    EXPECT_GE(p.CompareFiles.IndexOf(QStringLiteral("b.txt")), 0);
    EXPECT_EQ(p.ExcludeFiles.ToStringList(), QStringList{QStringLiteral("*.tmp")});

    // A name without an extension never becomes "*", which would take every file.
    EXPECT_TRUE(AddDroppedItem(p, {QStringLiteral("C:\\src\\Makefile"), false}, false, true));
    EXPECT_TRUE(AddDroppedItem(p, {QStringLiteral("C:\\src\\README"), false}, true, false));
    EXPECT_GE(p.ExcludeFiles.IndexOf(QStringLiteral("*.")), 0);
    // A name without an extension keeps a trailing dot. Makefile, excluded by extension, becomes
    // *., and README, kept by name, becomes README.
    EXPECT_GE(p.CompareFiles.IndexOf(QStringLiteral("README.")), 0);
}

TEST_F(Drop, ProfilesOnABatchFile)
{
    p.InitBatch();
    // In a batch file a dropped profile is split into drive, folder and name, and each part goes
    // to its own list.
    EXPECT_TRUE(AddDroppedItem(p, {QStringLiteral("E:\\Jobs\\Daily.nrp"), false}, false, false));
    // Weekly.NRP, the batch file and the folder below all return false and leave the three lists
    // as Daily.nrp made them.
    EXPECT_FALSE(AddDroppedItem(p, {QStringLiteral("E:\\Jobs\\Weekly.NRP"), false}, false, false));
    EXPECT_FALSE(AddDroppedItem(p, {QStringLiteral("E:\\Jobs\\All.nrb"), false}, false, false));
    EXPECT_FALSE(AddDroppedItem(p, {QStringLiteral("E:\\Jobs"), true}, false, false));
    EXPECT_EQ(p.Batch.bDrives.ToStringList(), QStringList{QStringLiteral("E:")});
    EXPECT_EQ(p.Batch.bDirectories.ToStringList(), QStringList{QStringLiteral("\\Jobs\\")});
    EXPECT_EQ(p.Batch.bProfiles.ToStringList(), QStringList{QStringLiteral("Daily.nrp")});
}

TEST_F(Drop, NothingWithoutAFile)
{
    // With no known file type nothing is accepted, whether it is a folder or a profile.
    p.FileType = ftUnknown;
    EXPECT_FALSE(AddDroppedItem(p, {QStringLiteral("C:\\Data"), true}, false, false));
    EXPECT_FALSE(AddDroppedItem(p, {QStringLiteral("C:\\a.nrp"), false}, false, false));
    EXPECT_TRUE(p.SearchDirectories.IsEmpty());
}
} // namespace
