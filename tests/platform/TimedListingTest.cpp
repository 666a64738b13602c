/*
 * Checks that ListDirectoriesWithin lists several folders under a per-folder time limit and
 * returns one result per folder, in input order. HangOnSlow replaces the listing function and
 * blocks on a condition variable for any folder named "slow" until the test releases it. Meanwhile
 * the other folders still succeed or report their own error.
 */
#include "platform/TimedListing.h"

#include "support/TempTree.h"

#include <QDir>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace {
std::mutex Lock;
std::condition_variable Release;
bool Released = false;

// Waits until Released is set under Lock, then lists normally; the predicate guards against
// spurious wakeups.
cErrorCode HangOnSlow(const QString& dir, std::vector<cDirEntry>& entries)
{
    if (QDir(dir).dirName() == QStringLiteral("slow")) {
        std::unique_lock lock(Lock);
        Release.wait(lock, [] { return Released; });
    }
    return ListDirectory(dir, entries);
}

TEST(TimedListingTest, AHangingFolderFailsInTimeAndTheOthersAreListed)
{
    TempTree tree;
    tree.File(QStringLiteral("one/a.txt"));
    tree.Folder(QStringLiteral("slow"));
    tree.File(QStringLiteral("two/b.txt"));
    Released = false;
    SetListingFunction(&HangOnSlow);
    const QStringList dirs = {tree.Path("one"), tree.Path("slow"), tree.Path("two"), tree.Path("missing")};
    std::vector<cTimedListing> results = ListDirectoriesWithin(dirs, 100);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].Error, ec::Success);
    EXPECT_EQ(results[0].Entries.size(), 1u);
    EXPECT_EQ(results[1].Error, ec::Timeout);
    EXPECT_EQ(results[2].Entries.size(), 1u);
    EXPECT_EQ(results[3].Error, ec::PathNotFound);
    // While it hangs, the folder fails at once.
    results = ListDirectoriesWithin({tree.Path("slow")}, 60'000);
    EXPECT_EQ(results[0].Error, ec::Timeout);
    {
        // Releases the blocked listing and restores the default function, so later tests start
        // clean.
        const std::lock_guard guard(Lock);
        Released = true;
    }
    Release.notify_all();
    SetListingFunction(nullptr);
}
} // namespace
