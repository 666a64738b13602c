/*
 * Tests cFileStream and the path helpers around it. It covers opening only regular files without
 * following a final link or waiting on a pipe, the create modes, reads that fill the request, and
 * injected faults on reads and renames. It also covers unique temporary names in a folder, the
 * read-only attribute, path kinds, and permission bits set at creation from the process umask.
 */
#include "platform/FileStream.h"
#include "platform/FaultInjection.h"
#include "platform/GuardedPath.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(FileStream, OnlyRegularFilesOpenAndNothingBlocks)
{
    TempTree tree;
    tree.File("real", "x");
    const QString fifo = tree.Fifo("fifo");
    const QString link = tree.Symlink("link", tree.Path("real"));
    std::unique_ptr<cFileStream> file;
    // Opening a FIFO for reading must not wait for a writer; it is refused as NotRegularFile.
    EXPECT_EQ(cFileStream::OpenRead(fifo, file), ec::NotRegularFile);
    EXPECT_EQ(cFileStream::Create(fifo, cCreateMode::CreateOrTruncate, file), ec::NotRegularFile)
        << "no reader: ENXIO, said as what it is";
    // A symlink as the last name is refused as CantResolveFilename both for reading and for
    // creating.
    EXPECT_EQ(cFileStream::OpenRead(link, file), ec::CantResolveFilename);
    EXPECT_EQ(cFileStream::Create(link, cCreateMode::CreateOrTruncate, file), ec::CantResolveFilename);
    EXPECT_EQ(tree.Read("real"), "x") << "a link is never written through";
    EXPECT_EQ(cFileStream::OpenRead(tree.Folder("dir"), file), ec::NotRegularFile);
    EXPECT_EQ(cFileStream::Create(tree.Path("dir"), cCreateMode::CreateOrTruncate, file), ec::NotRegularFile);
    EXPECT_EQ(cFileStream::OpenRead(tree.Path("missing"), file), ec::FileNotFound);
    EXPECT_EQ(cFileStream::OpenRead(tree.Path("nodir/missing"), file), ec::PathNotFound);
    // After the failed opens the out pointer is still null.
    EXPECT_EQ(file, nullptr);
}

TEST(FileStream, CreateNewNeverReplacesAFile)
{
    TempTree tree;
    const QString path = tree.File("a", "keep");
    std::unique_ptr<cFileStream> file;
    // CreateNew fails with FileExists and keeps the content; CreateOrTruncate then empties the
    // same file.
    EXPECT_EQ(cFileStream::Create(path, cCreateMode::CreateNew, file), ec::FileExists);
    EXPECT_EQ(tree.Read("a"), "keep");
    ASSERT_EQ(cFileStream::Create(path, cCreateMode::CreateOrTruncate, file), 0u);
    EXPECT_EQ(tree.Read("a"), "");
}

TEST(FileStream, TruncateEmptiesAnOldFileAndWhatWasWrittenThroughTheHandle)
{
    TempTree tree;
    std::unique_ptr<cFileStream> file;
    ASSERT_EQ(cFileStream::Create(tree.File("old", "old bytes"), cCreateMode::CreateOrOpen, file), 0u);
    // Truncate empties a file that had content before CreateOrOpen opened it. It also discards
    // bytes written through the same handle, leaving Size at 0.
    EXPECT_EQ(file->Truncate(), 0u);
    EXPECT_EQ(tree.Read("old"), "");
    ASSERT_EQ(cFileStream::Create(tree.Path("new"), cCreateMode::CreateOrOpen, file), 0u);
    std::int64_t done = 0;
    ASSERT_EQ(file->Write("abc", 3, done), 0u);
    EXPECT_EQ(file->Truncate(), 0u);
    EXPECT_EQ(file->Size(), 0);
}

TEST(FileStream, ReadsFillTheRequestUntilTheEnd)
{
    TempTree tree;
    const QString path = tree.FileOfSize("a", 100000);
    std::unique_ptr<cFileStream> file;
    // The file holds 100000 bytes, so three reads of 70000 return 70000, then the remaining 30000,
    // then 0 at the end. Each read returns the full request unless the file ends first.
    ASSERT_EQ(cFileStream::OpenRead(path, file, cReadMode::FromMedium), 0u);
    QByteArray buffer(70000, '\0');
    std::int64_t done = 0;
    EXPECT_EQ(file->Read(buffer.data(), buffer.size(), done), 0u);
    EXPECT_EQ(done, 70000);
    EXPECT_EQ(file->Read(buffer.data(), buffer.size(), done), 0u);
    EXPECT_EQ(done, 30000);
    EXPECT_EQ(file->Read(buffer.data(), buffer.size(), done), 0u);
    EXPECT_EQ(done, 0);
}

TEST(FileStream, InjectedFaultsFailTheNthOperation)
{
    TempTree tree;
    const QString path = tree.File("a", "abc");
    cScopedFaults faults;
    faults.Inject(cFaultOp::Read, 2, ec::Crc);
    std::unique_ptr<cFileStream> file;
    ASSERT_EQ(cFileStream::OpenRead(path, file), 0u);
    char c = 0;
    std::int64_t done = 0;
    EXPECT_EQ(file->Read(&c, 1, done), 0u);
    // The second Read fails with Crc and reports 0 bytes done, while the first read was untouched.
    EXPECT_EQ(file->Read(&c, 1, done), ec::Crc);
    EXPECT_EQ(done, 0);
    faults.Inject(cFaultOp::Rename, 1, ec::SharingViolation);
    EXPECT_EQ(RenameFile(path, tree.Path("b")), ec::SharingViolation);
    // The injected rename failure leaves the source in place.
    EXPECT_TRUE(tree.Exists("a"));
}

TEST(FileStream, UniqueFilesBesideTheTarget)
{
    TempTree tree;
    QString first, second;
    std::unique_ptr<cFileStream> file;
    ASSERT_EQ(CreateUniqueFile(tree.Root(), "Cpy", ".tmp", first, file), 0u);
    ASSERT_EQ(CreateUniqueFile(tree.Root(), "Cpy", ".tmp", second, file), 0u);
    EXPECT_NE(first, second);
    const QString name = QFileInfo(first).fileName();
    // The name is Cpy, a unique part and .tmp, 15 characters in all, which leaves 8 characters
    // between prefix and suffix.
    EXPECT_TRUE(name.startsWith("Cpy") && name.endsWith(".tmp") && name.size() == 15) << name.toStdString();
    // A folder that does not exist gives PathNotFound rather than a file.
    EXPECT_EQ(CreateUniqueFile(tree.Path("missing"), "Cpy", ".tmp", first, file), ec::PathNotFound);
}

TEST(FileStream, ReadOnlyAttribute)
{
    TempTree tree;
    const QString path = tree.File("a", "x");
    EXPECT_FALSE(IsPathReadOnly(path));
    EXPECT_EQ(SetPathWritable(path, false), 0u);
    EXPECT_TRUE(IsPathReadOnly(path));
    EXPECT_EQ(SetPathWritable(path, true), 0u);
    EXPECT_FALSE(IsPathReadOnly(path));
    EXPECT_EQ(PathKind(path), cPathKind::File);
    EXPECT_EQ(PathKind(tree.Root()), cPathKind::Directory);
    EXPECT_EQ(PathKind(tree.Fifo("f")), cPathKind::Other);
    EXPECT_EQ(PathKind(tree.Path("none")), cPathKind::Missing);
}

// The temporary file of a safe copy has the copy's bits from the moment it exists, and the umask is
// read without being changed.
TEST(FileStream, UniqueFileHasItsPermissionsFromCreation)
{
    // With umask 027 the requested 0755 becomes 0755 & ~027 = 0750. ProcessUmask reports 027 both
    // before and after the creation.
    const mode_t saved = ::umask(027);
    EXPECT_EQ(ProcessUmask(), 027u);
    TempTree tree;
    QString path;
    std::unique_ptr<cFileStream> file;
    ASSERT_EQ(CreateUniqueFile(tree.Root(), "Cpy", ".tmp", path, file, 0755), 0u);
    EXPECT_EQ(PermissionsOf(path), 0750);
    EXPECT_EQ(ProcessUmask(), 027u);
    // SetPermissions on the open stream sets exactly 0600, with no umask applied.
    ASSERT_EQ(file->SetPermissions(0600), 0u);
    EXPECT_EQ(PermissionsOf(path), 0600);
    // PermissionsOf a symlink yields -1 instead of its target's bits.
    EXPECT_EQ(PermissionsOf(tree.Symlink("link", path)), -1);
    ::umask(saved);
}
