#include "platform/LockedFile.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace {

TEST(LockedFileTest, OneWriterAtATimeAndNoReaderBesideIt)
{
    TempTree tree;
    const QString path = tree.Path("a/b/log.txt");
    QFile first;
    ASSERT_EQ(OpenLockedForWriting(path, first), ec::Success);
    EXPECT_TRUE(tree.Exists("a/b/log.txt"));
    QFile second;
    EXPECT_EQ(OpenLockedForWriting(path, second), ec::SharingViolation);
    QFile reader;
    EXPECT_EQ(OpenLockedForReading(path, reader), ec::SharingViolation);
    first.close();
    EXPECT_EQ(OpenLockedForReading(path, reader), ec::Success);
    QFile otherReader;
    EXPECT_EQ(OpenLockedForReading(path, otherReader), ec::Success);
    EXPECT_EQ(OpenLockedForWriting(path, second), ec::SharingViolation);
}

TEST(LockedFileTest, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    TempTree tree;
    const QString fifo = tree.Fifo("pipe");
    QFile file;
    EXPECT_EQ(OpenLockedForReading(fifo, file), ec::AccessDenied);
    EXPECT_NE(OpenLockedForWriting(fifo, file), ec::Success);
    EXPECT_EQ(OpenLockedForReading(tree.Path("missing"), file), ec::FileNotFound);
    tree.File("plain", "x");
    EXPECT_NE(OpenLockedForWriting(tree.Path("plain/log.txt"), file), ec::Success);
}

} // namespace
