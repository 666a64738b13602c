/*
 * Tests the file services that take model paths, with drive letters and backslashes, against a
 * temporary native tree: recursive and flat deletion, emptiness, wildcard listing of files and
 * folders, moving to the trash, comparing and copying permission bits, free space and drive
 * liveness through a cDriveTable built from mount text, and file times and sizes. ModelTree turns
 * each native path into its model form, and the tests check that symbolic links are handled as
 * entries of their own and never followed.
 */
#include "model/FileServices.h"
#include "model/ErrorText.h"
#include "platform/DriveTable.h"
#include "platform/NativePath.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A temporary tree addressed by the model's paths.
class ModelTree : public TempTree
{
public:
    // The model path of a relative path; a folder gets its trailing "\".
    QString M(const QString& relative = {}) const
    {
        // QFileInfo::isDir follows links, so the extra isSymLink test keeps a link to a folder in
        // file form, without a trailing backslash.
        QString path = FromNativePath(Path(relative));
        if (QFileInfo(Path(relative)).isDir() && !QFileInfo(Path(relative)).isSymLink() &&
            !path.endsWith('\\')) {
            path += '\\';
        }
        return path;
    }
};

QStringList Sorted(const TMyStringList& list)
{
    QStringList l = list.ToStringList();
    l.sort();
    return l;
}

} // namespace

TEST(FileServices, TreeDeletionRemovesEveryLevelButNotWhatALinkPointsTo)
{
    ModelTree tree;
    tree.File("outside/keep.txt", "keep");
    tree.Folder("outside/sub");
    tree.File("doomed/a.txt");
    tree.File("doomed/l1/.hidden");
    tree.File("doomed/l1/l2/l3/deep.txt");
    tree.Symlink("doomed/l1/dirlink", tree.Path("outside"));
    tree.Symlink("doomed/l1/l2/filelink", tree.Path("outside/keep.txt"));
    // A link to a folder, a link to a file and a FIFO inside the tree: deletion must remove them
    // as entries and leave the outside folder and its file intact.
    tree.Fifo("doomed/l1/fifo");

    DeleteDirectoryTree(tree.M("doomed"));
    EXPECT_FALSE(tree.Exists("doomed"));
    EXPECT_EQ(tree.Read("outside/keep.txt"), "keep");
    EXPECT_TRUE(tree.Exists("outside/sub"));
}

TEST(FileServices, TreeDeletionOfAFolderThatIsALinkLeavesItsTargetAlone)
{
    ModelTree tree;
    tree.File("target/keep.txt", "keep");
    tree.Symlink("link", tree.Path("target"));
    // M gives the link no backslash, so one is added to hand it over as a folder.
    DeleteDirectoryTree(tree.M("link") + "\\");
    EXPECT_EQ(tree.Read("target/keep.txt"), "keep");
}

TEST(FileServices, TreeDeletionKeepsWhatCannotGoAndTheFoldersAboveIt)
{
    ModelTree tree;
    tree.File("t/a/b/file.txt");
    tree.File("t/a/c/gone.txt");
    // A name the model cannot carry cannot be deleted by name: it stays, and so do its folders.
    tree.File(QString::fromUtf8("t/a/b/odd") + QChar(0xF03A));
    DeleteDirectoryTree(tree.M("t"));
    // Deletion goes on past the entry it cannot remove: the sibling folder is gone entirely, while
    // the blocked folder and its parents stay.
    EXPECT_FALSE(tree.Exists("t/a/c"));
    EXPECT_FALSE(tree.Exists("t/a/b/file.txt"));
    EXPECT_TRUE(tree.Exists("t/a/b"));
    EXPECT_TRUE(tree.Exists("t"));
}

TEST(FileServices, EmptinessCountsHiddenEntriesAndSubfolders)
{
    ModelTree tree;
    tree.Folder("empty");
    tree.File("dotonly/.profile");
    tree.Folder("subonly/inner");
    EXPECT_TRUE(IsDirectoryEmpty(tree.M("empty")));
    EXPECT_FALSE(IsDirectoryEmpty(tree.M("dotonly")));
    EXPECT_FALSE(IsDirectoryEmpty(tree.M("subonly")));
    // A folder that does not exist reports empty.
    EXPECT_TRUE(IsDirectoryEmpty(tree.M("empty") + "missing\\"));
}

TEST(FileServices, ListFilesFollowsTheWindowsWildcardRules)
{
    ModelTree tree;
    for (const char* name : {"README", "a.txt", "B.TXT", "c.txt.bak", "[x].txt", "x.txt", ".hidden"}) {
        tree.File(QString("d/") + name);
    }
    tree.Folder("d/folder.txt");
    tree.Symlink("d/link.txt", tree.Path("d/a.txt"));
    tree.Fifo("d/pipe.txt");
    const QString dir = tree.M("d");

    const auto list = [&](const QString& mask) {
        TMyStringList l;
        ListFiles(dir, mask, l, false);
        return Sorted(l);
    };
    // "*.*" matches every regular file, with or without a dot, hidden ones included; the folder,
    // the link and the FIFO named like text files are never listed.
    EXPECT_EQ(list("*.*"),
              (QStringList{".hidden", "B.TXT", "README", "[x].txt", "a.txt", "c.txt.bak", "x.txt"}));
    // "*." matches only names with no extension.
    EXPECT_EQ(list("*."), QStringList{"README"});
    // Matching ignores case, and "*.txt" does not match "c.txt.bak".
    EXPECT_EQ(list("*.txt"), (QStringList{"B.TXT", "[x].txt", "a.txt", "x.txt"}));
    // Brackets are literal characters, not a set, so "x.txt" is not matched.
    EXPECT_EQ(list("[x].txt"), QStringList{"[x].txt"});

    TMyStringList withDir;
    // The lower-case mask finds README, and the true flag prefixes the folder's model path.
    ListFiles(dir, "readme", withDir, true);
    EXPECT_EQ(withDir.ToStringList(), QStringList{dir + "README"});
}

TEST(FileServices, SubdirectoryListsNeverFollowLinks)
{
    ModelTree tree;
    tree.Folder("r/alpha/one");
    tree.Folder("r/alpha/two/deeper");
    tree.Folder("r/beta");
    tree.Folder("elsewhere/inside");
    tree.Symlink("r/linked", tree.Path("elsewhere"));
    const QString r = tree.M("r");

    TMyStringList subs;
    ListSubdirectories(r, "*.*", subs);
    // The link to elsewhere is left out even though it points to a folder.
    EXPECT_EQ(Sorted(subs), (QStringList{r + "alpha\\", r + "beta\\"}));
    TMyStringList a;
    ListSubdirectories(r, "a*", a);
    EXPECT_EQ(a.ToStringList(), QStringList{r + "alpha\\"});

    TMyStringList all;
    ListDirectoriesRecursive(r, all, true);
    const QStringList got = all.ToStringList();
    // With the flag set the root itself comes first.
    EXPECT_EQ(got.first(), r);
    EXPECT_EQ(Sorted(all), (QStringList{r, r + "alpha\\", r + "alpha\\one\\", r + "alpha\\two\\",
                                        r + "alpha\\two\\deeper\\", r + "beta\\"}));
    // Depth first: a folder's whole subtree comes right after it.
    const auto at = [&](const QString& s) { return got.indexOf(s); };
    EXPECT_EQ(at(r + "alpha\\two\\deeper\\"), at(r + "alpha\\two\\") + 1);
    // "one" and "two" are siblings: with two's only child right after it, they sit at most two
    // places apart whichever comes first.
    EXPECT_LT(std::abs(at(r + "alpha\\one\\") - at(r + "alpha\\two\\")), 3);
}

TEST(FileServices, DeleteFilesInLeavesFoldersAndLinkTargets)
{
    ModelTree tree;
    tree.File("d/a.txt");
    tree.File("d/.b");
    tree.File("d/sub/c.txt");
    tree.File("keep.txt", "keep");
    tree.Symlink("d/link", tree.Path("keep.txt"));
    DeleteFilesIn(tree.M("d"));
    EXPECT_FALSE(tree.Exists("d/a.txt"));
    EXPECT_FALSE(tree.Exists("d/.b"));
    // The link itself is removed; the file it pointed to is checked below.
    EXPECT_FALSE(QFileInfo(tree.Path("d/link")).isSymLink());
    EXPECT_TRUE(tree.Exists("d/sub/c.txt"));
    EXPECT_EQ(tree.Read("keep.txt"), "keep");
}

TEST(FileServices, RecycleBinResults)
{
    ModelTree tree;
    // The trash is made under a temporary XDG_DATA_HOME, so files land in data/Trash/files inside
    // the tree.
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(tree.Path("data")));
    EXPECT_EQ(DeleteToRecycleBin(tree.M() + "missing.txt"), ec::FileNotFound);

    tree.File("a.txt", "a");
    EXPECT_EQ(DeleteToRecycleBin(tree.M("a.txt")), ec::Success);
    EXPECT_FALSE(tree.Exists("a.txt"));
    EXPECT_EQ(tree.Read("data/Trash/files/a.txt"), "a");

    // A trash that cannot be made: the file stays and says so.
    ScopedEnv blocked("XDG_DATA_HOME", QFile::encodeName(tree.File("plainfile") + "/data"));
    tree.File("b.txt", "b");
    EXPECT_EQ(DeleteToRecycleBin(tree.M("b.txt")), ecNotRecycled);
    EXPECT_EQ(tree.Read("b.txt"), "b");
}

TEST(FileServices, SecurityOfMissingFilesIsReportedPerSide)
{
    ModelTree tree;
    tree.File("a.txt");
    const QString ma = tree.M("a.txt");
    bool equal = true;
    // Starting both codes at 99 shows the call writes each of them.
    cErrorCode e1 = 99, e2 = 99;
    EXPECT_FALSE(CompareFileSecurity(ma, tree.M() + "missing", equal, e1, e2));
    EXPECT_FALSE(equal);
    EXPECT_EQ(e1, 0u);
    // The codes are per side: the existing first file gets 0, the missing second one FileNotFound.
    EXPECT_EQ(e2, ec::FileNotFound);

    tree.File("b.txt");
    ::chmod(QFile::encodeName(tree.Path("a.txt")).constData(), 0604);
    ::chmod(QFile::encodeName(tree.Path("b.txt")).constData(), 0600);
    EXPECT_TRUE(CompareFileSecurity(ma, tree.M("b.txt"), equal, e1, e2));
    EXPECT_FALSE(equal);

    bool read = true;
    EXPECT_EQ(CopyFileSecurity(tree.M() + "missing", tree.M("b.txt"), true, false, read), ec::FileNotFound);
    EXPECT_FALSE(read);
    // Copying a's bits onto b succeeds, sets the read flag and makes the next comparison equal.
    EXPECT_EQ(CopyFileSecurity(ma, tree.M("b.txt"), true, false, read), 0u);
    EXPECT_TRUE(read);
    EXPECT_TRUE(CompareFileSecurity(ma, tree.M("b.txt"), equal, e1, e2));
    EXPECT_TRUE(equal);
}

TEST(FileServices, FreeSpaceAndAlivenessCodes)
{
    TempTree mounts;
    const QString here = mounts.Folder("vol");
    // Three mount lines: the root, the temporary folder as /dev/sda3 and a folder that is never
    // created as /dev/sda4; the device facts tie sda3 and sda4 to two volume ids, and E's id
    // belongs to no device.
    const QByteArray text = "27 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                            "29 27 8:3 / " +
                            QFile::encodeName(here) +
                            " rw - ext4 /dev/sda3 rw\n"
                            "30 27 8:4 / " +
                            QFile::encodeName(mounts.Path("gone")) + " rw - ext4 /dev/sda4 rw\n";
    cDriveTable table(std::make_unique<cMountInfoText>(
        text, QHash<QString, cDeviceFacts>{{"/dev/sda3", {"uuid-d", "", false}},
                                           {"/dev/sda4", {"uuid-f", "", false}}}));
    table.SetAssignments(
        {{QChar('D'), "uuid-d", ""}, {QChar('E'), "uuid-e", ""}, {QChar('F'), "uuid-f", ""}});
    SetDriveTable(&table);

    cErrorCode error = 99;
    EXPECT_GE(GetFreeSpace("D:", error), 0);
    EXPECT_EQ(error, 0u);
    // Q has no assignment at all.
    EXPECT_EQ(GetFreeSpace("Q:", error), -2); // no such drive
    EXPECT_EQ(error, ec::PathNotFound);
    EXPECT_EQ(GetFreeSpace("E:", error), -2); // its volume is not mounted
    EXPECT_EQ(error, ec::NotReady);
    // F's volume is mounted at a path that does not exist, so the error is only required to be
    // nonzero.
    EXPECT_EQ(GetFreeSpace("F:", error), -2); // mounted where nothing can be reached
    EXPECT_NE(error, 0u);

    EXPECT_TRUE(IsDriveAlive("D:", error));
    EXPECT_EQ(error, 0u);
    EXPECT_FALSE(IsDriveAlive("E:", error));
    EXPECT_EQ(error, ec::NotReady);
    // The drive table is global and points at a stack object, so it is cleared before that object
    // goes.
    SetDriveTable(nullptr);
}

TEST(FileServices, FileTimeAndSize)
{
    ModelTree tree;
    tree.File("f.bin", QByteArray(1234, 'x'));
    // The 900 ms in the stamp check that fractions of a second survive.
    const QDateTime stamp(QDate(2024, 3, 5), QTime(6, 7, 8, 900), Qt::UTC);
    tree.SetTime("f.bin", stamp);
    tree.Folder("dir");

    FileTime time;
    qint64 size = 0;
    ASSERT_TRUE(GetFileTimeAndSize(tree.M("f.bin"), time, size));
    EXPECT_EQ(size, 1234);
    // The time returned is the local form of the file's UTC stamp.
    EXPECT_EQ(time, UtcToLocalFileTime(FileTimeFromQDateTime(stamp)));
    FileTime local;
    GetFileLocalTime(tree.M("f.bin"), local);
    EXPECT_EQ(local, time);
    EXPECT_EQ(GetFileSizeByName(tree.M("f.bin")), 1234);

    // A folder is no file: false, a zero time and a negative size.
    EXPECT_FALSE(GetFileTimeAndSize(tree.M("dir"), time, size));
    EXPECT_TRUE(time.IsZero());
    EXPECT_LT(GetFileSizeByName(tree.M("dir")), 0);
    EXPECT_LT(GetFileSizeByName(tree.M() + "missing"), 0);
    GetFileLocalTime(tree.M() + "missing", local);
    EXPECT_TRUE(local.IsZero());
}
