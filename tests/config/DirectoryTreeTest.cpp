/*
 * Tests the directory tree that cDirectoryNodes reads for a drive letter or a share. They cover
 * how far it reads ahead, finding paths by whole names, how selection marks spread to ancestors
 * and descendants and come back as entries, and how a listing that hangs is cut off. The fixture
 * maps D: to a fresh temporary tree, so each test starts from the same folders, one file and one
 * symbolic link. Tests that replace the global drive table or listing function set it back to null
 * before they end.
 */
#include "config/DirectoryTree.h"

#include "platform/DriveTable.h"
#include "platform/TimedListing.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QDir>
#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace {
// Child names in the order the node holds them, so whole levels can be compared with one expected
// list.
QStringList Names(const cDirNode* node)
{
    QStringList names;
    for (const auto& child : node->Children)
        names << child->Name;
    return names;
}

class DirectoryNodesTest : public ::testing::Test
{
protected:
    DirectoryNodesTest() : Drives({{QChar('D'), Tree.Root()}})
    {
        // "a/a1/deep" gives three levels below the root, so a test can see where reading ahead
        // stops; "Data" and "data" differ only in case.
        for (const char* folder : {"a/a1/deep", "a/a2", "b", "Data", "data", "Empty"})
            Tree.Folder(QLatin1String(folder));
        Tree.File(QStringLiteral("x.txt"), "x");
        Tree.Symlink(QStringLiteral("link"), Tree.Path(QStringLiteral("a")));
    }

    TempTree Tree;
    TempDrives Drives;
    cDirectoryNodes Nodes;
};

TEST_F(DirectoryNodesTest, ALetterReadsOneLevelAheadOnlyRealDirectoriesAndBothCaseTwins)
{
    Nodes.Read(QStringLiteral("D:"));
    EXPECT_TRUE(Nodes.DoPreview);
    const cDirNode* root = Nodes.Root();
    EXPECT_EQ(root->Name, "D:");
    EXPECT_EQ(root->Data, 1);
    // Files and links are not nodes; names differing only in case are both there, in code order.
    EXPECT_EQ(Names(root), QStringList({"a", "b", "Data", "data", "Empty"}));
    const cDirNode* a = root->Children[0].get();
    EXPECT_EQ(Names(a), QStringList({"a1", "a2"}));
    EXPECT_EQ(a->Data, 0);
    EXPECT_FALSE(a->Placeholder);
    EXPECT_TRUE(a->Children[0]->Children.empty()); // "deep" comes when a is opened
    // Root() hands out const nodes while Expand takes a mutable one, hence the cast.
    Nodes.Expand(const_cast<cDirNode*>(a));
    EXPECT_EQ(Names(a->Children[0].get()), QStringList({"deep"}));
    // Child 4 is "Empty", which holds no folder.
    EXPECT_FALSE(root->Children[4]->HasChildren());
}

TEST_F(DirectoryNodesTest, AShareReadsWithoutReadAheadAndEveryDirectoryShowsAnExpandButton)
{
    TempTree gvfs;
    gvfs.Folder(QStringLiteral("smb-share:server=srv,share=pub/docs/letters"));
    gvfs.Folder(QStringLiteral("smb-share:server=srv,share=pub/empty"));
    // The drive table is built on the gvfs tree's root with empty mount text, so reading \\srv\pub
    // lists the folders below that share's folder.
    cDriveTable table(
        std::make_unique<cMountInfoText>(QByteArray(), QHash<QString, cDeviceFacts>{}, gvfs.Root()));
    SetDriveTable(&table);
    Nodes.Read(QStringLiteral("\\\\srv\\pub"));
    EXPECT_FALSE(Nodes.DoPreview);
    EXPECT_EQ(Names(Nodes.Root()), QStringList({"docs", "empty"}));
    for (const auto& child : Nodes.Root()->Children) {
        EXPECT_TRUE(child->Placeholder);
        EXPECT_TRUE(child->HasChildren());
        EXPECT_TRUE(child->Children.empty()); // nothing below is read before it is opened
    }
    // Opened, a directory shows what it holds; an empty one loses its expand button.
    cDirNode* docs = Nodes.Root()->Children[0].get();
    cDirNode* empty = Nodes.Root()->Children[1].get();
    Nodes.Expand(docs);
    Nodes.Expand(empty);
    // Unset before the local table goes out of scope; the expectations below use only nodes
    // already read.
    SetDriveTable(nullptr);
    EXPECT_EQ(Names(docs), QStringList({"letters"}));
    EXPECT_TRUE(docs->Children[0]->HasChildren()); // one level at a time
    EXPECT_FALSE(empty->HasChildren());
}

TEST_F(DirectoryNodesTest, AnUnmountedLetterShowsItsRootOnly)
{
    Nodes.Read(QStringLiteral("Q:"));
    EXPECT_EQ(Nodes.Root()->Name, "Q:");
    EXPECT_TRUE(Nodes.Root()->Children.empty());
    // An unmounted letter keeps a root whose path is a single backslash.
    EXPECT_EQ(cDirectoryNodes::PathOf(Nodes.Root()), "\\");
}

// A listing that blocks on folders named "dead" until the test lets it go.
std::mutex DeadLock;
std::condition_variable DeadRelease;
bool DeadReleased = false;
// Counts entries into the blocking branch, so the test can prove the dead folder was listed only
// once over two reads.
std::atomic<int> DeadCalls{0};

cErrorCode BlockingListing(const QString& dir, std::vector<cDirEntry>& entries)
{
    // cleanPath drops a trailing slash, so the folder matches with or without one.
    if (QDir::cleanPath(dir).endsWith(QStringLiteral("/dead"))) {
        ++DeadCalls;
        std::unique_lock lock(DeadLock);
        // Waits until the test sets DeadReleased, then lists the folder normally.
        DeadRelease.wait(lock, [] { return DeadReleased; });
    }
    return ListDirectory(dir, entries);
}

TEST_F(DirectoryNodesTest, ADeadMountShowsNoChildrenWithinTheLimitAndIsNotRetriedWhileItHangs)
{
    Tree.Folder(QStringLiteral("dead/inside"));
    Tree.Folder(QStringLiteral("zlast/child"));
    // These globals outlive a test, so they are reset before the listing is swapped in.
    DeadReleased = false;
    DeadCalls = 0;
    SetListingFunction(&BlockingListing);
    Nodes.TimeoutMs = 200;
    QElapsedTimer timer;
    timer.start();
    Nodes.Read(QStringLiteral("D:"));
    cDirNode* dead = Nodes.Find(QStringLiteral("\\dead\\"), false);
    ASSERT_NE(dead, nullptr);
    EXPECT_TRUE(dead->Children.empty());
    // The folders after the dead one are read all the same.
    EXPECT_EQ(Names(Nodes.Find(QStringLiteral("\\zlast\\"), false)), QStringList({"child"}));
    Nodes.Read(QStringLiteral("D:"));
    // With a limit of 200 ms per listing, two reads well under 3 s show that neither read waited
    // for the hung folder to finish.
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(DeadCalls.load(), 1);
    {
        const std::lock_guard guard(DeadLock);
        // Set under the lock so the waiting predicate sees it; without this release the blocked
        // listing would wait forever after the test ends.
        DeadReleased = true;
    }
    DeadRelease.notify_all();
    SetListingFunction(nullptr);
}

TEST_F(DirectoryNodesTest, FindingPathsComparesWholeNamesAndPrefersTheExactSpelling)
{
    Tree.Folder(QStringLiteral("ab"));
    Nodes.Read(QStringLiteral("D:"));
    cDirNode* deepest = nullptr;
    EXPECT_EQ(Nodes.Find(QStringLiteral("\\data\\"), true)->Name, "data");
    EXPECT_EQ(Nodes.Find(QStringLiteral("\\Data\\"), true)->Name, "Data");
    // No child is spelled "DATA", so the match ignores case and gives "Data".
    EXPECT_EQ(Nodes.Find(QStringLiteral("\\DATA\\"), true)->Name, "Data");
    EXPECT_EQ(Nodes.Find(QStringLiteral("\\A\\A1\\DEEP\\"), true)->Name, "deep");
    // "\a\" is not a prefix of "\ab\" and the other way round.
    EXPECT_EQ(Nodes.Find(QStringLiteral("\\ab\\"), true)->Name, "ab");
    // The third argument receives the deepest node reached; "zz" is missing, so the search stops
    // at "\a\".
    EXPECT_EQ(Nodes.Find(QStringLiteral("\\a\\zz\\"), true, &deepest), nullptr);
    EXPECT_EQ(cDirectoryNodes::PathOf(deepest), "\\a\\");
    EXPECT_EQ(Nodes.Find(QStringLiteral("\\"), true), Nodes.Root());
}

TEST_F(DirectoryNodesTest, MarksGoUpToTheAncestorsAndComeBackAsEntries)
{
    Nodes.Read(QStringLiteral("D:"));
    std::vector<int> found;
    std::vector<int> missing;
    // "\A\A1\*" matches regardless of case, and "\gone\" at index 1 is not in the tree; the call
    // returns 1, which here is the number missing.
    EXPECT_EQ(Nodes.SetSelections({"\\A\\A1\\*", "\\gone\\", "\\a\\a2\\*", "\\b\\"}, &found, &missing), 1);
    EXPECT_EQ(found, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(missing, (std::vector<int>{1}));
    const cDirNode* a = Nodes.Find(QStringLiteral("\\a\\"), false);
    // Every child fully selected: bit 2; the children are listed, not the parent.
    EXPECT_EQ(a->Mark, 4);
    EXPECT_EQ(Nodes.Root()->Mark, 2);
    // Read after the marking, below a fully marked directory.
    const cDirNode* deep = Nodes.Find(QStringLiteral("\\a\\a1\\deep\\"), true);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->Mark, 5);
    QStringList entries;
    // Entries come back in the tree's own spelling, not the case they were set with.
    EXPECT_EQ(Nodes.GetSelections(entries), 3);
    EXPECT_EQ(entries, QStringList({"\\a\\a1\\*", "\\a\\a2\\*", "\\b\\"}));

    Nodes.ClearSelections();
    entries.clear();
    EXPECT_EQ(Nodes.GetSelections(entries), 0);
    // "\*" selects the whole drive and comes back as that single entry.
    Nodes.SetSelections({"\\*"}, nullptr, nullptr);
    Nodes.GetSelections(entries);
    EXPECT_EQ(entries, QStringList({"\\*"}));
}

TEST_F(DirectoryNodesTest, ClicksOnMarks)
{
    Nodes.Read(QStringLiteral("D:"));
    cDirNode* a = Nodes.Find(QStringLiteral("\\a\\"), false);
    cDirNode* a2 = Nodes.Find(QStringLiteral("\\a\\a2\\"), false);
    // A plain click marks the directory and every directory below it.
    Nodes.ClickMark(a, false);
    EXPECT_EQ(a->Mark, 5);
    EXPECT_EQ(a2->Mark, 5);
    // Shift toggles the directory alone.
    Nodes.ClickMark(a, true);
    EXPECT_EQ(a->Mark, 4);
    // A fully selected directory without subdirectories ends unmarked.
    Nodes.Expand(a);
    Nodes.ClickMark(a2, true);
    EXPECT_EQ(a2->Mark, 0);
    EXPECT_EQ(a->Mark, 2);
    Nodes.ClickMark(a2, true);
    EXPECT_EQ(a2->Mark, 1);
    // Without Shift a marked directory is cleared with everything below it.
    Nodes.ClickMark(a, true);
    EXPECT_EQ(a->Mark, 3);
    Nodes.ClickMark(a, false);
    EXPECT_EQ(a->Mark, 0);
    EXPECT_EQ(a2->Mark, 0);
    EXPECT_EQ(Nodes.Root()->Mark, 0);
}

TEST_F(DirectoryNodesTest, WithoutReadAheadAPlaceholderCountsAsAChild)
{
    // With no reading ahead, each directory starts as a placeholder that counts as a child.
    Nodes.PreviewMode = pmNever;
    Nodes.Read(QStringLiteral("D:"));
    cDirNode* b = Nodes.Find(QStringLiteral("\\b\\"), false);
    Nodes.ClickMark(b, false);
    Nodes.ClickMark(b, true);
    EXPECT_EQ(b->Mark, 4);
    // Not opened yet: nothing below "\a\" can be found without expanding.
    EXPECT_TRUE(Nodes.IsSelectable(QStringLiteral("\\a\\*")));
    EXPECT_FALSE(Nodes.IsSelectable(QStringLiteral("\\a\\a1\\")));
}

TEST_F(DirectoryNodesTest, ChildrenReadBelowADirectoryMarkedAloneStayUnmarked)
{
    Nodes.PreviewMode = pmNever;
    Nodes.Read(QStringLiteral("D:"));
    // Each of the two entries marks its directory alone, so a2, a sibling of a1, stays unmarked.
    Nodes.SetSelections({"\\a\\", "\\a\\a1\\"}, nullptr, nullptr);
    EXPECT_EQ(Nodes.Find(QStringLiteral("\\a\\"), false)->Mark, 3);
    EXPECT_EQ(Nodes.Find(QStringLiteral("\\a\\a2\\"), false)->Mark, 0);
    QStringList entries;
    Nodes.GetSelections(entries);
    EXPECT_EQ(entries, QStringList({"\\a\\", "\\a\\a1\\"}));
    // Below a fully marked directory, what is read later is marked too.
    Nodes.SetSelections({"\\b\\*"}, nullptr, nullptr);
    // Reading the drive again and then marking "\a\*" leaves a1 and its child still to be read
    // below a fully marked directory.
    Nodes.Read(QStringLiteral("D:"));
    Nodes.SetSelections({"\\a\\*"}, nullptr, nullptr);
    cDirNode* a1 = Nodes.Find(QStringLiteral("\\a\\a1\\"), true);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->Mark, 5);
    Nodes.Expand(a1);
    ASSERT_EQ(a1->Children.size(), 1u);
    // "deep" is read only by this Expand and is marked as it arrives.
    EXPECT_EQ(a1->Children.front()->Mark, 5);
}
} // namespace
