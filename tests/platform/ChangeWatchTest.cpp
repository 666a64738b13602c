/*
 * Tests cChangeWatch, which watches a folder, and optionally its subtree, through inotify and
 * reports one changed path per Wait call. A filter picks which kinds of change count, a list of
 * the program's own paths is ignored, and folders that cannot get an inotify watch are polled by
 * comparison instead. Open must succeed before Wait reports changes. The tests lower the watch
 * limit and the poll interval through hooks and restore both afterwards.
 */
#include "platform/ChangeWatch.h"
#include "platform/InotifyHub.h"
#include "support/TempTree.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>
#include <memory>
#include <cerrno>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
// Waits for the next change that counts, at most a few seconds (a timer descriptor stands in for the
// stop event); returns the changed path, or "timeout".
QString NextChange(cChangeWatch& watch)
{
    // A one-shot timer descriptor is the stop descriptor Wait also listens on; with it_interval
    // left at zero it fires once after 5 seconds, and Wait then returns Stopped.
    const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    itimerspec spec{};
    spec.it_value.tv_sec = 5;
    ::timerfd_settime(timer, 0, &spec, nullptr);
    QString path;
    const cChangeWatch::cResult result = watch.Wait(timer, &path);
    ::close(timer);
    // Here Stopped can only come from the timer, so it means no counted change arrived in time.
    if (result == cChangeWatch::cResult::Stopped)
        return QStringLiteral("timeout");
    if (result == cChangeWatch::cResult::Failed)
        return QStringLiteral("failed");
    return path;
}

constexpr std::uint32_t Names = cn::FileName | cn::DirName | cn::LastWrite; // $13
constexpr std::uint32_t Properties = Names | cn::Attributes | cn::Security; // with $104
} // namespace

TEST(ChangeWatch, CreateDeleteRenameWrite)
{
    TempTree tree;
    tree.File("old.txt", "1");
    tree.File("gone.txt", "1");
    tree.File("written.txt", "1");
    // false watches the root folder alone, not its subfolders.
    cChangeWatch watch(tree.Root(), Names, false);
    ASSERT_TRUE(watch.Open());

    tree.File("new.txt", "x");
    EXPECT_EQ(NextChange(watch), tree.Path("new.txt"));
    ASSERT_TRUE(QFile::remove(tree.Path("gone.txt")));
    EXPECT_EQ(NextChange(watch), tree.Path("gone.txt"));
    ASSERT_TRUE(QFile::rename(tree.Path("old.txt"), tree.Path("renamed.txt")));
    // A rename is reported under the old name.
    EXPECT_EQ(NextChange(watch), tree.Path("old.txt"));
    QFile f(tree.Path("written.txt"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("more");
    f.close();
    EXPECT_EQ(NextChange(watch), tree.Path("written.txt"));
}

TEST(ChangeWatch, AttributesCountOnlyWhenPropertiesAreCompared)
{
    for (const std::uint32_t filter : {Names, Properties}) {
        TempTree tree;
        const QString file = tree.File("a.txt", "1");
        cChangeWatch watch(tree.Root(), filter, false);
        ASSERT_TRUE(watch.Open());
        // Mode 0600 changes only permissions, an attribute change with no write.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
        // Events come in order: the attribute change is reported first when it counts.
        tree.File("sentinel", "x");
        EXPECT_EQ(NextChange(watch), filter == Properties ? file : tree.Path("sentinel")) << filter;
    }
}

TEST(ChangeWatch, SubtreeTakesFoldersMadeLater)
{
    TempTree tree;
    tree.File("deep/er/a.txt", "1");
    cChangeWatch watch(tree.Root(), Names, true);
    ASSERT_TRUE(watch.Open());
    // Three watches: the root, deep and deep/er.
    EXPECT_EQ(watch.WatchCount(), 3);

    tree.File("deep/er/b.txt", "1");
    EXPECT_EQ(NextChange(watch), tree.Path("deep/er/b.txt"));
    tree.Folder("later");
    // A folder made later is reported and then watched itself, so the file made inside it next is
    // seen.
    EXPECT_EQ(NextChange(watch), tree.Path("later"));
    tree.File("later/c.txt", "1");
    EXPECT_EQ(NextChange(watch), tree.Path("later/c.txt"));
}

TEST(ChangeWatch, PlainFolderIgnoresItsSubfolders)
{
    TempTree tree;
    tree.Folder("sub");
    cChangeWatch watch(tree.Root(), Names, false);
    ASSERT_TRUE(watch.Open());
    tree.File("sub/a.txt", "1");
    // The sentinel written after sub/a.txt comes back first, so the subfolder's file was never
    // reported.
    tree.File("sentinel", "x");
    EXPECT_EQ(NextChange(watch), tree.Path("sentinel"));
}

TEST(ChangeWatch, TheProgramsOwnFilesDoNotCount)
{
    TempTree tree;
    tree.Folder("temp");
    cChangeWatch watch(tree.Root(), Names, true,
                       {tree.Path("Run.log"), tree.Path("temp/"), tree.Path("Daily.nrp.lst")});
    ASSERT_TRUE(watch.Open());
    tree.File("Run.log", "line");
    tree.File("Daily.nrp.lst.Xa8Fq2", "saved beside it first");
    tree.File("temp/decoded.bin", "x");
    tree.Folder("temp/more");
    tree.File("Run.log2", "not the log");
    EXPECT_EQ(NextChange(watch), tree.Path("Run.log2"));
}

TEST(ChangeWatch, MissingFolderCannotBeWatched)
{
    TempTree tree;
    cChangeWatch watch(tree.Path("missing"), Names, true);
    EXPECT_FALSE(watch.Open());
    // Wait on a watch whose Open failed returns Failed rather than running until the timer.
    EXPECT_EQ(NextChange(watch), QStringLiteral("failed"));
}

TEST(ChangeWatch, FolderThatGoesAwayEndsTheWatch)
{
    TempTree tree;
    tree.Folder("w");
    cChangeWatch watch(tree.Path("w"), Names, false);
    ASSERT_TRUE(watch.Open());
    ASSERT_EQ(::rmdir(QFile::encodeName(tree.Path("w")).constData()), 0);
    // Removing the watched folder reports the folder itself once; the next Wait fails because
    // nothing is left to watch.
    EXPECT_EQ(NextChange(watch), tree.Path("w"));
    EXPECT_EQ(NextChange(watch), QStringLiteral("failed"));
}

TEST(ChangeWatch, WatchesShareOneInstanceAndStayIndependent)
{
    TempTree tree;
    tree.Folder("sub");
    auto whole = std::make_unique<cChangeWatch>(tree.Root(), Names, true);
    cChangeWatch sub(tree.Path("sub"), Names, false);
    ASSERT_TRUE(whole->Open());
    ASSERT_TRUE(sub.Open());
    // Two watches, one inotify instance between them.
    EXPECT_EQ(InotifyInstances(), 1);
    tree.File("sub/a.txt", "1");
    EXPECT_EQ(NextChange(*whole), tree.Path("sub/a.txt"));
    // Both watches receive the same event independently.
    EXPECT_EQ(NextChange(sub), tree.Path("sub/a.txt"));
    // The folder both watched stays watched for the one left.
    whole.reset();
    tree.File("sub/b.txt", "1");
    EXPECT_EQ(NextChange(sub), tree.Path("sub/b.txt"));
}

// The system's limit of watches, reached at the root or part-way down: the watch says it is
// incomplete and finds a change in a folder it could not watch by comparing it.
TEST(ChangeWatch, FoldersBeyondTheLimitOfWatchesArePolled)
{
    for (const int limit : {0, 2}) {
        TempTree tree;
        tree.Folder("a/deep");
        tree.Folder("b");
        // LimitInotifyWatches caps how many watches Open may add; it is reset to -1 straight after
        // Open so later watches are not limited. The 20 ms poll interval keeps the comparison loop
        // quick.
        LimitInotifyWatches(limit);
        SetChangePollMs(20);
        cChangeWatch watch(tree.Root(), Names, true, {tree.Path("b/own.log")});
        const bool opened = watch.Open();
        LimitInotifyWatches(-1);
        ASSERT_TRUE(opened) << limit;
        // With limit 0 no folder is watched; with 2, only two of the four folders (root, a,
        // a/deep, b) are.
        EXPECT_EQ(watch.WatchCount(), limit) << limit;
        EXPECT_FALSE(watch.Complete()) << limit;
        EXPECT_EQ(watch.UnwatchedError(), ENOSPC);
        const QStringList left = watch.UnwatchedFolders();
        ASSERT_FALSE(left.isEmpty());
        if (limit == 0) {
            EXPECT_EQ(left, QStringList{tree.Root()});
        }

        // The program's own file does not count there either; a new file in a folder left out does.
        tree.File("b/own.log", "line");
        tree.File("a/deep/new.txt", "x");
        const QString changed = NextChange(watch);
        // Which folders were left out depends on the order of the walk, so the report may name the
        // root, a or a/deep.
        EXPECT_TRUE(changed == tree.Root() || changed == tree.Path("a") || changed == tree.Path("a/deep"))
            << limit << " " << changed.toStdString();
        // Restores the default interval for the following iterations and tests.
        SetChangePollMs(cChangeWatch::PollMs);
    }
}

// In a folder left out, a file changed in place keeps its name and file number: the comparison sees a
// write of the same size by its last write time, and a change of permissions when they count.
TEST(ChangeWatch, PolledFoldersSeeFilesChangedInPlace)
{
    struct cCase
    {
        const char* Name;
        std::uint32_t Filter;
        void (*Change)(const QString& file);
    };
    const cCase cases[] = {
        {"same size written", Names,
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write("NEW!");
         }},
        {"permissions", Properties,
         [](const QString& file) { ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0); }},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempTree tree;
        // "old!" and "NEW!" are both four bytes, so the file's size does not change.
        const QString file = tree.File("a/deep/data.bin", "old!");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
        // A fixed timestamp ensures the later write gives a different last write time.
        tree.SetTime("a/deep/data.bin", QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC));
        LimitInotifyWatches(0);
        SetChangePollMs(20);
        cChangeWatch watch(tree.Root(), c.Filter, true);
        const bool opened = watch.Open();
        LimitInotifyWatches(-1);
        ASSERT_TRUE(opened);
        ASSERT_FALSE(watch.Complete());

        c.Change(file);
        // With no watches the root is the one folder left out, so the compared change is reported
        // as the root.
        EXPECT_EQ(NextChange(watch), tree.Root());
        SetChangePollMs(cChangeWatch::PollMs);
    }
}
