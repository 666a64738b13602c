#include "engine/RunTestFixture.h"

// A run killed between writing a safe copy and renaming it leaves the complete temporary file beside
// its target, which the scan passes over. The next run removes such files where it may change files
// and takes the folder's files, and logs each; a name that only looks like one stays.
TEST_F(RunTest, TemporaryFilesOfAKilledRunAreRemovedByTheNextRun)
{
    Parameters.ExcludeDirectories.Add("\\keep\\");
    Src.File("a.txt", "a");
    Src.File("sub/b.txt", "b");
    Dest.File("Cpy0123ABCD.tmp", "complete copy of a");
    Dest.File("sub/Cpy89ABCDEF.tmp", "complete copy of b");
    Dest.File("cpy0123abcd.tmp", "a file of the user");
    Dest.File("keep/Cpy11111111.tmp", "in a folder the run leaves alone");
    Src.File("Cpy22222222.tmp", "on the side this run may not change");

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_FALSE(Dest.Exists("Cpy0123ABCD.tmp"));
    EXPECT_FALSE(Dest.Exists("sub/Cpy89ABCDEF.tmp"));
    EXPECT_EQ(Dest.Read("cpy0123abcd.tmp"), "a file of the user");
    EXPECT_TRUE(Dest.Exists("keep/Cpy11111111.tmp"));
    EXPECT_TRUE(Src.Exists("Cpy22222222.tmp"));
    EXPECT_EQ(Dest.Read("a.txt"), "a");
    EXPECT_EQ(Dest.Read("sub/b.txt"), "b");
    const QString log = LogText();
    EXPECT_EQ(log.count("Temporary file deleted:"), 2) << log.toStdString();
    EXPECT_TRUE(log.contains("E:\\Cpy0123ABCD.tmp")) << log.toStdString();
    EXPECT_TRUE(log.contains("E:\\sub\\Cpy89ABCDEF.tmp")) << log.toStdString();
}
