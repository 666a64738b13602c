#include "app/NotifyThread.h"

#include "platform/ChangeWatch.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace {
bool TakeSourceChanged()
{
    const std::lock_guard guard(SourceChangedLock);
    const bool was = SourceChanged;
    SourceChanged = false;
    return was;
}

// Waits (at most a few seconds) for a watcher to report a change.
bool SourceChangedWithin(int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (TakeSourceChanged())
            return true;
        QThread::yieldCurrentThread();
    }
    return false;
}

// The thread sets up its watches on its own; a change made before that may go unseen, so files are
// written into "src" until one is seen (within a few seconds).
bool SeenOnceArmed(TempTree& tree)
{
    const QDeadlineTimer deadline(5000);
    for (int i = 0; !deadline.hasExpired(); ++i) {
        tree.File(QStringLiteral("src/a%1.txt").arg(i), "x");
        if (SourceChangedWithin(50))
            return true;
    }
    return false;
}

constexpr std::uint32_t Names = cn::FileName | cn::DirName | cn::LastWrite;
} // namespace

TEST(NotifyThread, SetsSourceChangedUntilStopped)
{
    TempTree tree;
    tree.Folder("src");
    TempDrives drives({{u'S', tree.Root()}});
    TakeSourceChanged();
    auto watcher = std::make_unique<TNotifyThread>(QStringLiteral("S:\\src\\"), Names, true);
    EXPECT_EQ(watcher->Directory, QStringLiteral("S:\\src\\"));
    EXPECT_TRUE(watcher->SubTree);
    EXPECT_EQ(watcher->NotifyFilter, Names);
    EXPECT_TRUE(SeenOnceArmed(tree));
    // Later changes set it again.
    tree.File("src/later.txt", "x");
    EXPECT_TRUE(SourceChangedWithin());

    EXPECT_TRUE(watcher->isRunning());
    std::atomic<bool> finished = false;
    QObject::connect(
        watcher.get(), &QThread::finished, watcher.get(), [&finished] { finished = true; }, Qt::DirectConnection);
    NotifyThreads.Add(std::move(watcher));
    NotifyThreads.Clear();
    // Clearing the list stopped the thread before it freed it, and nothing watches the folder now.
    EXPECT_TRUE(finished);
    EXPECT_EQ(NotifyThreads.Count(), 0);
    TakeSourceChanged();
    tree.File("src/after.txt", "x");
    tree.Folder("src/afterdir");
    EXPECT_FALSE(SourceChangedWithin(300));
}

TEST(NotifyThread, MissingDirectoryEndsOnlyItsWatcher)
{
    TempTree tree;
    tree.Folder("src");
    TempDrives drives({{u'S', tree.Root()}});
    TNotifyThread missing(QStringLiteral("S:\\missing\\"), Names, false);
    EXPECT_TRUE(missing.wait(QDeadlineTimer(5000)));
    TNotifyThread other(QStringLiteral("S:\\src\\"), Names, false);
    TakeSourceChanged();
    EXPECT_TRUE(SeenOnceArmed(tree));
}
