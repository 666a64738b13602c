#include "platform/FileStream.h"
#include "platform/FolderHandles.h"
#include "platform/Security.h"
#include "support/TempTree.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

QStringList Everything(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

struct cNameCall
{
    const char* Name;
    // Acts on a path below "a/b" of the tree (given as its native path without the tail).
    std::function<cErrorCode(const QString& ab)> Call;
};

cErrorCode CreateFile(const QString& ab)
{
    std::unique_ptr<cFileStream> file;
    return cFileStream::Create(ab + "/new.txt", cCreateMode::CreateOrTruncate, file);
}

cErrorCode MakeFolder(const QString& ab)
{
    return MakeDirectory(ab + "/new");
}

cErrorCode Rename(const QString& ab)
{
    return RenameFile(ab + "/old.txt", ab + "/renamed.txt");
}

cErrorCode Remove(const QString& ab)
{
    return RemoveFile(ab + "/old.txt");
}

cErrorCode ReadOnly(const QString& ab)
{
    return SetPathWritable(ab + "/old.txt", false);
}

cErrorCode Bits(const QString& ab)
{
    return SetPathPermissions(ab + "/old.txt", 0400);
}

// The permissions of a read-only file elsewhere given to the file (as copying permissions does).
cErrorCode Security(const QString& ab)
{
    QTemporaryFile source;
    if (!source.open() || !source.setPermissions(QFileDevice::ReadOwner))
        return ec::AccessDenied;
    cFileSecurity security;
    if (const cErrorCode code = ReadFileSecurity(source.fileName(), security))
        return code;
    return WriteFileSecurity(ab + "/old.txt", security, true, false);
}

const cNameCall Calls[] = {{"create", CreateFile}, {"mkdir", MakeFolder},   {"rename", Rename},
                           {"remove", Remove},     {"readonly", ReadOnly}, {"bits", Bits},
                           {"security", Security}};

} // namespace

// A folder two levels above the name, swapped for a link to a look-alike tree outside, after the scope
// has opened the folders below it: no call on a name below it reaches the other tree, also when the
// root itself is reached through a link (the user's).
TEST(FolderHandles, NothingBelowAFolderSwappedForALinkIsReached)
{
    for (const cNameCall& call : Calls) {
        for (const bool openedBefore : {true, false}) {
            for (const bool linkedRoot : {false, true}) {
                SCOPED_TRACE(std::string(call.Name) +
                             (openedBefore ? " opened before" : " not opened before") +
                             (linkedRoot ? ", root through a link" : ""));
                TempTree real, outside, links;
                real.File("a/b/old.txt", "old");
                real.File("a/b/keep.txt", "keep");
                outside.File("b/old.txt", "outside");
                const QString root = linkedRoot ? links.Symlink("root", real.Root()) : real.Root();
                const QStringList outsideBefore = Everything(outside.Root());
                const QFile::Permissions bitsBefore = QFileInfo(outside.Path("b/old.txt")).permissions();
                const cFolderHandleScope scope({root});
                if (openedBefore) {
                    EXPECT_EQ(PathKind(root + "/a/b/keep.txt"), cPathKind::File);
                }
                ASSERT_TRUE(QDir(real.Root()).rename("a", "a.moved"));
                real.Symlink("a", outside.Root());
                cFolderHandleScope::NewVisit();
                EXPECT_EQ(call.Call(root + "/a/b"), ec::Directory);
                EXPECT_EQ(Everything(outside.Root()), outsideBefore);
                EXPECT_EQ(outside.Read("b/old.txt"), "outside");
                EXPECT_TRUE(QFileInfo(outside.Path("b/old.txt")).isWritable());
                EXPECT_EQ(QFileInfo(outside.Path("b/old.txt")).permissions(), bitsBefore);
            }
        }
    }
}

// The roots and what lies above them are the user's: a search directory that is a link to another
// disk, and a destination whose parent is a link to the volume, are used through their links.
TEST(FolderHandles, LinksAtAndAboveTheRootsAreFollowed)
{
    TempTree home, disk, volume;
    disk.File("docs/a.txt", "a");
    const QString docs = home.Symlink("Documents", disk.Path("docs"));
    const QString usb = home.Symlink("usb", volume.Root());
    const QString backup = usb + "/backup";
    const cFolderHandleScope scope({docs, backup});

    EXPECT_EQ(PathKind(docs), cPathKind::Directory);
    EXPECT_EQ(PathKind(docs + "/a.txt"), cPathKind::File);
    EXPECT_EQ(RenameFile(docs + "/a.txt", docs + "/b.txt"), ec::Success);
    EXPECT_EQ(disk.Read("docs/b.txt"), "a");

    // The destination's levels: the link above the root is a folder, the root is made in its target.
    EXPECT_EQ(PathKind(usb), cPathKind::Directory);
    EXPECT_EQ(PathKind(backup), cPathKind::Missing);
    ASSERT_EQ(MakeDirectory(backup), ec::Success);
    EXPECT_EQ(CreateFile(backup), ec::Success);
    EXPECT_TRUE(volume.Exists("backup/new.txt"));

    // Below the roots nothing is followed, and a link there is no folder.
    disk.Folder("elsewhere");
    disk.Symlink("docs/sub", disk.Path("elsewhere"));
    EXPECT_EQ(PathKind(docs + "/sub"), cPathKind::Other);
    EXPECT_EQ(CreateFile(docs + "/sub"), ec::Directory);
    EXPECT_FALSE(disk.Exists("elsewhere/new.txt"));
    // A link beside the roots, above none of them, is no folder either.
    home.Symlink("other", disk.Path("elsewhere"));
    EXPECT_EQ(PathKind(home.Path("other")), cPathKind::Other);
}

// A call that takes two names holds both folders until it ends. Resolving the second can find the
// first one's parent replaced from outside; the first folder must then be looked up again, never
// reached through a handle whose number went to another folder meanwhile.
TEST(FolderHandles, ACallWithTwoNamesAfterAnOutsideSwapActsOnNoOtherFile)
{
    const struct
    {
        const char* Name;
        std::function<cErrorCode(const QString&, const QString&)> Call;
    } calls[] = {{"rename", RenameFile}, {"link", LinkFile}};
    for (const auto& call : calls) {
        SCOPED_TRACE(call.Name);
        TempTree tree;
        tree.File("x/y/f", "meant");
        const cFolderHandleScope scope({tree.Root()});
        // x/y is opened before x, and x gets a higher number (the one the walk to x/y let go is taken
        // meanwhile): once both are closed, the next folder opened gets x/y's number.
        EXPECT_EQ(PathKind(tree.Path("x/y/f")), cPathKind::File);
        const int taken = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(PathKind(tree.Path("x/g")), cPathKind::Missing);
        cFolderHandleScope::NewVisit();
        EXPECT_EQ(PathKind(tree.Path("x/y/f")), cPathKind::File);
        ASSERT_TRUE(QDir(tree.Root()).rename("x", "x.moved"));
        tree.File("x/f", "other");

        EXPECT_EQ(call.Call(tree.Path("x/y/f"), tree.Path("x/g")), ec::PathNotFound);
        EXPECT_EQ(tree.Read("x/f"), "other");
        EXPECT_FALSE(tree.Exists("x/g"));
        EXPECT_EQ(tree.Read("x.moved/y/f"), "meant");
        EXPECT_FALSE(tree.Exists("x.moved/g"));
        ::close(taken);
    }
}

// A path under no root is taken as before: by its path, only its last name refused as a link.
TEST(FolderHandles, AFolderUnderNoRootIsOpenedByItsPath)
{
    TempTree tree, outside;
    outside.File("b/old.txt", "outside");
    tree.Symlink("a", outside.Root());
    const cFolderHandleScope scope({tree.Path("elsewhere")});
    EXPECT_EQ(PathKind(tree.Path("a/b/old.txt")), cPathKind::File);
    EXPECT_EQ(PathKind(tree.Path("a")), cPathKind::Other);
    EXPECT_EQ(MakeDirectory(tree.Path("a/b/c")), ec::Success);
}

// An open folder is used only while it is the folder at its path: within a visit the handle serves,
// and the next visit finds the folder now there (replaced, or gone).
TEST(FolderHandles, AnOpenFolderServesOnlyWhileItIsTheFolderAtItsPath)
{
    TempTree tree;
    tree.File("a/b/old.txt", "old");
    const cFolderHandleScope scope({tree.Root()});
    EXPECT_EQ(PathKind(tree.Path("a/b/old.txt")), cPathKind::File);
    ASSERT_TRUE(QDir(tree.Root()).rename("a", "a.moved"));
    tree.Folder("a/b");
    // The same visit: the folder opened before.
    EXPECT_EQ(PathKind(tree.Path("a/b/old.txt")), cPathKind::File);
    cFolderHandleScope::NewVisit();
    EXPECT_EQ(PathKind(tree.Path("a/b/old.txt")), cPathKind::Missing);
    EXPECT_EQ(CreateFile(tree.Path("a/b")), ec::Success);
    EXPECT_TRUE(tree.Exists("a/b/new.txt"));
    EXPECT_FALSE(tree.Exists("a.moved/b/new.txt"));
    QDir(tree.Path("a")).removeRecursively();
    cFolderHandleScope::NewVisit();
    EXPECT_EQ(CreateFile(tree.Path("a/b")), ec::PathNotFound);
    EXPECT_FALSE(tree.Exists("a.moved/b/new.txt"));
}

// A copy only reads from its source folder: the folder the run opened serves without a look at its
// path (a folder put there since holds files the run never listed), and a change in the same visit
// still finds the folder now at the path.
TEST(FolderHandles, AFolderOnlyReadFromServesAsOpened)
{
    TempTree tree;
    tree.File("a/b/old.txt", "listed");
    const cFolderHandleScope scope({tree.Root()});
    std::unique_ptr<cFileStream> file;
    ASSERT_EQ(cFileStream::OpenRead(tree.Path("a/b/old.txt"), file), ec::Success);
    file.reset();
    ASSERT_TRUE(QDir(tree.Root()).rename("a", "a.moved"));
    tree.File("a/b/old.txt", "put there since");
    cFolderHandleScope::NewVisit();
    ASSERT_EQ(cFileStream::OpenRead(tree.Path("a/b/old.txt"), file), ec::Success);
    char text[32] = {};
    std::int64_t done = 0;
    EXPECT_EQ(file->Read(text, sizeof text - 1, done), ec::Success);
    EXPECT_STREQ(text, "listed");
    file.reset();
    EXPECT_EQ(CreateFile(tree.Path("a/b")), ec::Success);
    EXPECT_TRUE(tree.Exists("a/b/new.txt"));
    EXPECT_FALSE(tree.Exists("a.moved/b/new.txt"));
}

// Many folders in turn: the ones in use stay open, the oldest go, and every answer is right.
TEST(FolderHandles, MoreFoldersThanAreKeptOpen)
{
    TempTree tree;
    for (int k = 0; k < 40; ++k)
        tree.File(QStringLiteral("d%1/f0").arg(k), "x");
    const cFolderHandleScope scope({tree.Root()});
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 40; ++k) {
            EXPECT_EQ(RenameFile(tree.Path(QStringLiteral("d%1/f%2").arg(k).arg(round)),
                                 tree.Path(QStringLiteral("d%1/f%2").arg((k + 1) % 40).arg(round + 1))),
                      ec::Success);
        }
    EXPECT_EQ(Everything(tree.Root()).size(), 80);
}
