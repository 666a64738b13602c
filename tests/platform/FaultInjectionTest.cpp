/*
 * Exercises fault injection for the platform layer: cScopedFaults arms faults, and each operation
 * of a kind consults CheckFault before acting. A fault can hit the nth call of one kind, repeat
 * from the nth on, let a disk fill after a byte budget, or make a folder refuse new entries or
 * become unreachable. Faults live only as long as the scope, so tests arm them after any setup
 * that must still succeed.
 */
#include "platform/FaultInjection.h"

#include "platform/DirectoryListing.h"
#include "platform/FileStream.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

TEST(FaultInjection, FailsTheNthOperationOfAKindOnly)
{
    cScopedFaults faults;
    // Counting is per kind: the Read check does not advance the Write counter, so the second Write
    // fails and the third succeeds again.
    faults.Inject(cFaultOp::Write, 2, ec::DiskFull);
    EXPECT_EQ(CheckFault(cFaultOp::Read), 0u);
    EXPECT_EQ(CheckFault(cFaultOp::Write), 0u);
    EXPECT_EQ(CheckFault(cFaultOp::Write), ec::DiskFull);
    EXPECT_EQ(CheckFault(cFaultOp::Write), 0u);
}

TEST(FaultInjection, RepeatsFromTheNthOnAndClearsAtTheEnd)
{
    {
        cScopedFaults faults;
        // The trailing true makes the fault repeat on every Rename from the first one onward
        // instead of firing once.
        faults.Inject(cFaultOp::Rename, 1, ec::AccessDenied, true);
        EXPECT_EQ(CheckFault(cFaultOp::Rename), ec::AccessDenied);
        EXPECT_EQ(CheckFault(cFaultOp::Rename), ec::AccessDenied);
    }
    // Leaving the scope cleared the armed fault, so the same kind of call passes again.
    EXPECT_EQ(CheckFault(cFaultOp::Rename), 0u);
}

TEST(FaultInjection, DiskFullStoresWhatFitsThenFails)
{
    TempTree tree;
    cScopedFaults faults;
    std::unique_ptr<cFileStream> file;
    ASSERT_EQ(cFileStream::Create(tree.Path("a"), cCreateMode::CreateNew, file), 0u);
    // The budget is armed after Create so creating the file costs nothing. With 5 bytes, writing 3
    // leaves 2, the 4-byte write stores 2 and fails, and the next write stores 0.
    faults.DiskFull(5);
    std::int64_t done = 0;
    EXPECT_EQ(file->Write("abc", 3, done), 0u);
    EXPECT_EQ(file->Write("defg", 4, done), ec::DiskFull);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(file->Write("h", 1, done), ec::DiskFull);
    EXPECT_EQ(done, 0);
    file.reset();
    // The partial write really reached the file: 3 + 2 bytes give abcde.
    EXPECT_EQ(tree.Read("a"), "abcde");
}

TEST(FaultInjection, DiskFullFailsAKernelCopyOnlyWithBytesLeftToCopy)
{
    TempTree tree;
    tree.File("src", "0123456789");
    cScopedFaults faults;
    std::unique_ptr<cFileStream> in, out;
    ASSERT_EQ(cFileStream::OpenRead(tree.Path("src"), in), 0u);
    ASSERT_EQ(cFileStream::Create(tree.Path("dst"), cCreateMode::CreateNew, out), 0u);
    // The budget equals the source size of 10 bytes: copying 4 and then the remaining 6 fits
    // exactly. A copy at the end of the source has nothing to write, so it succeeds with the
    // budget spent.
    faults.DiskFull(10);
    std::int64_t done = 0;
    bool unsupported = false;
    ASSERT_EQ(out->CopyFrom(*in, 4, done, unsupported), 0u);
    if (unsupported)
        GTEST_SKIP() << "no kernel copy here";
    EXPECT_EQ(done, 4);
    EXPECT_EQ(out->CopyFrom(*in, 100, done, unsupported), 0u);
    EXPECT_EQ(done, 6);
    EXPECT_EQ(out->CopyFrom(*in, 100, done, unsupported), 0u); // at the end: nothing to write
    EXPECT_EQ(done, 0);

    std::unique_ptr<cFileStream> in2, out2;
    ASSERT_EQ(cFileStream::OpenRead(tree.Path("src"), in2), 0u);
    ASSERT_EQ(cFileStream::Create(tree.Path("dst2"), cCreateMode::CreateNew, out2), 0u);
    // A new pair of streams starts again at the source's first byte while the budget is spent, so
    // bytes remain to copy and the copy fails with DiskFull.
    EXPECT_EQ(out2->CopyFrom(*in2, 100, done, unsupported), ec::DiskFull);
}

TEST(FaultInjection, DeniedFolderRefusesNewEntriesOnly)
{
    TempTree tree;
    tree.File("locked/old", "old");
    tree.Folder("locked/sub");
    cScopedFaults faults;
    // A Denied folder refuses calls that add, move or remove its entries, returning the given
    // code.
    faults.Folder(cFolderFault::Denied, tree.Path("locked"), ec::AccessDenied);
    std::unique_ptr<cFileStream> file;
    EXPECT_EQ(cFileStream::Create(tree.Path("locked/new"), cCreateMode::CreateOrOpen, file),
              ec::AccessDenied);
    EXPECT_EQ(MakeDirectory(tree.Path("locked/dir")), ec::AccessDenied);
    EXPECT_EQ(RenameFile(tree.Path("locked/old"), tree.Path("moved")), ec::AccessDenied);
    EXPECT_EQ(RemoveFile(tree.Path("locked/old")), ec::AccessDenied);
    // An existing file may still be written, and a subfolder has permissions of its own.
    EXPECT_EQ(cFileStream::Create(tree.Path("locked/old"), cCreateMode::CreateOrOpen, file), 0u);
    EXPECT_EQ(cFileStream::Create(tree.Path("locked/sub/new"), cCreateMode::CreateNew, file), 0u);
    // The refused rename and remove left the file where it was.
    EXPECT_EQ(PathKind(tree.Path("locked/old")), cPathKind::File);
}

TEST(FaultInjection, UnreachableFolderFailsEverythingBelowIt)
{
    TempTree tree;
    tree.File("drive/a", "a");
    tree.File("drive2/b", "b");
    cScopedFaults faults;
    // Unreachable fails every path at or below the folder with the given code, while PathKind
    // reports the folder itself as Missing.
    faults.Folder(cFolderFault::Unreachable, tree.Path("drive"), ec::IoDevice);
    std::unique_ptr<cFileStream> file;
    EXPECT_EQ(cFileStream::OpenRead(tree.Path("drive/a"), file), ec::IoDevice);
    EXPECT_EQ(PathKind(tree.Path("drive")), cPathKind::Missing);
    std::vector<cDirEntry> entries;
    EXPECT_EQ(ListDirectory(tree.Path("drive"), entries), ec::IoDevice);
    EXPECT_EQ(MakeDirectory(tree.Path("drive/x")), ec::IoDevice);
    // A sibling whose name starts alike is another drive.
    EXPECT_EQ(cFileStream::OpenRead(tree.Path("drive2/b"), file), 0u);
}

TEST(FaultInjection, FolderFaultOnAnOpenFileFailsItsWritesAndClose)
{
    TempTree tree;
    std::unique_ptr<cFileStream> file;
    // With no folder yet, CreateNew reports PathNotFound; the file is made only after the folder
    // exists.
    ASSERT_EQ(cFileStream::Create(tree.Path("d/a"), cCreateMode::CreateNew, file), ec::PathNotFound);
    tree.Folder("d");
    ASSERT_EQ(cFileStream::Create(tree.Path("d/a"), cCreateMode::CreateNew, file), 0u);
    cScopedFaults faults;
    // Armed after the file is open, the folder fault still reaches the stream: Write, Sync and the
    // first Close fail with its code, and a second Close returns 0.
    faults.Folder(cFolderFault::Unreachable, tree.Path("d"), ec::NetNameDeleted);
    std::int64_t done = 0;
    EXPECT_EQ(file->Write("x", 1, done), ec::NetNameDeleted);
    EXPECT_EQ(file->Sync(), ec::NetNameDeleted);
    EXPECT_EQ(file->Close(), ec::NetNameDeleted);
    EXPECT_EQ(file->Close(), 0u);
}
