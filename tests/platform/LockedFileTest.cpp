/*
 * Tests the locks on the run log: a writer holds the file alone, readers may share it, and an open
 * refuses fifos, folders, a link at the name and missing files, each with its own error code.
 * OpenLockedForWriting also makes missing folders on the way and gives new files mode 0600. Each
 * test works in a TempTree of its own.
 */
#include "platform/LockedFile.h"

#include "platform/GuardedPath.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(LockedFileTest, OneWriterAtATimeAndNoReaderBesideIt)
{
    TempTree tree;
    const QString path = tree.Path("a/b/log.txt");
    QFile first;
    // Writing also makes the missing folders a and b.
    ASSERT_EQ(OpenLockedForWriting(path, first), ec::Success);
    EXPECT_TRUE(tree.Exists("a/b/log.txt"));
    QFile second;
    // While the writer holds the file, a second writer and any reader get SharingViolation; after
    // close two readers share it, and a writer is refused again while they hold it.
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
    EXPECT_EQ(OpenLockedForReading(fifo, file), ec::NotRegularFile);
    // The fifo must be refused for its type, not with an error from trying to open it.
    EXPECT_EQ(OpenLockedForWriting(fifo, file), ec::NotRegularFile) << "not Device not ready";
    EXPECT_EQ(OpenLockedForWriting(tree.Folder("folder"), file), ec::NotRegularFile);
    EXPECT_EQ(OpenLockedForReading(tree.Path("missing"), file), ec::FileNotFound);
    tree.File("plain", "x");
    // A regular file stands where a folder of the path should be; only the failure is checked, not
    // which error.
    EXPECT_NE(OpenLockedForWriting(tree.Path("plain/log.txt"), file), ec::Success);
}

// A link named like the file, put there by someone who may write the folder: neither writing nor
// reading goes through it, and what it points to stays as it was.
TEST(LockedFileTest, LinkAtTheNameIsRefusedAndNewFilesArePrivate)
{
    TempTree tree;
    tree.File("secret", "root's own");
    ASSERT_EQ(::chmod(QFile::encodeName(tree.Path("secret")).constData(), 0600), 0);
    // QFile::link makes a symbolic link, here log.txt pointing to secret.
    ASSERT_TRUE(QFile::link(tree.Path("secret"), tree.Path("log.txt")));
    QFile file;
    EXPECT_EQ(OpenLockedForWriting(tree.Path("log.txt"), file), ec::StoppedOnSymlink);
    EXPECT_EQ(OpenLockedForReading(tree.Path("log.txt"), file), ec::StoppedOnSymlink);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(tree.Read("secret"), "root's own");

    // A new file gets only the owner's read and write bits.
    ASSERT_EQ(OpenLockedForWriting(tree.Path("new/log.txt"), file), ec::Success);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(tree.Path("new/log.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

} // namespace
