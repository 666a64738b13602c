#include "platform/FileStream.h"
#include "platform/FolderHandles.h"
#include "platform/Security.h"
#include "support/TempTree.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>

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
// has opened the folders below it: no call on a name below it reaches the other tree.
TEST(FolderHandles, NothingBelowAFolderSwappedForALinkIsReached)
{
    for (const cNameCall& call : Calls) {
        for (const bool openedBefore : {true, false}) {
            SCOPED_TRACE(std::string(call.Name) + (openedBefore ? " opened before" : " not opened before"));
            TempTree tree, outside;
            tree.File("a/b/old.txt", "old");
            tree.File("a/b/keep.txt", "keep");
            outside.File("b/old.txt", "outside");
            const QStringList outsideBefore = Everything(outside.Root());
            const QFile::Permissions bitsBefore = QFileInfo(outside.Path("b/old.txt")).permissions();
            const cFolderHandleScope scope({tree.Root()});
            if (openedBefore) {
                EXPECT_EQ(PathKind(tree.Path("a/b/keep.txt")), cPathKind::File);
            }
            ASSERT_TRUE(QDir(tree.Root()).rename("a", "a.moved"));
            tree.Symlink("a", outside.Root());
            cFolderHandleScope::NewVisit();
            EXPECT_EQ(call.Call(tree.Path("a/b")), ec::Directory);
            EXPECT_EQ(Everything(outside.Root()), outsideBefore);
            EXPECT_EQ(outside.Read("b/old.txt"), "outside");
            EXPECT_TRUE(QFileInfo(outside.Path("b/old.txt")).isWritable());
            EXPECT_EQ(QFileInfo(outside.Path("b/old.txt")).permissions(), bitsBefore);
        }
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
