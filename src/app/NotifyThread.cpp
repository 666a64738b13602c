#include "app/NotifyThread.h"

#include "platform/ChangeWatch.h"
#include "platform/NativePath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

cEraseList<TNotifyThread> NotifyThreads;
bool SourceChanged = false;
std::mutex SourceChangedLock;
QStringList IncompleteWatches;

QString IncompleteWatchLogLine(const QString& directory, const QString& nativeFolder, int error, int folders)
{
    // ENOSPC from inotify_add_watch means the limit of watches, not a full disk.
    const QString why = error == ENOSPC ? QStringLiteral("the system's limit of watches is reached")
                                        : QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("Nerolt 7: not every folder of \"%1\" can be watched for changes (\"%2\": %3); "
                          "%4 folder(s) and what they hold are compared every few seconds instead")
        .arg(directory, nativeFolder, why)
        .arg(folders);
}

TNotifyThread::TNotifyThread(const QString& directory, std::uint32_t notifyFilter, bool subTree,
                             const cIgnoredPaths& ignoredPaths)
    : Directory(directory), KillEvent(::eventfd(0, EFD_CLOEXEC)), SubTree(subTree),
      NotifyFilter(notifyFilter), IgnoredPaths(ignoredPaths)
{
    // The drive table belongs to the main thread: the native folder is worked out here, before the
    // thread starts (a share's root is a mount the table already knows, not a look at the network).
    Native = ToNativePath(Directory, &NativeError);
    start(QThread::LowestPriority);
}

TNotifyThread::~TNotifyThread()
{
    if (KillEvent >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(KillEvent, &one, sizeof one);
    }
    wait();
    if (KillEvent >= 0)
        ::close(KillEvent);
}

void TNotifyThread::Execute()
{
    if (KillEvent < 0)
        return;
    if (Native.isEmpty()) {
        std::fprintf(stderr, "Nerolt 7: cannot watch \"%s\" for changes: error %u\n", qPrintable(Directory),
                     unsigned(NativeError));
        return;
    }
    cChangeWatch watch(Native, NotifyFilter, SubTree, IgnoredPaths);
    if (!watch.Open(KillEvent))
        return;
    bool reported = false;
    for (;;) {
        // Said once, when the watch first falls short (at the start or when folders come later).
        if (!reported && !watch.Complete()) {
            ReportIncomplete(watch);
            reported = true;
        }
        switch (watch.Wait(KillEvent)) {
        case cChangeWatch::cResult::Changed: {
            const std::lock_guard guard(SourceChangedLock);
            SourceChanged = true;
            break;
        }
        case cChangeWatch::cResult::Stopped:
        case cChangeWatch::cResult::Failed:
            return;
        }
    }
}

void TNotifyThread::ReportIncomplete(const cChangeWatch& watch)
{
    const QStringList left = watch.UnwatchedFolders();
    std::fprintf(stderr, "%s\n",
                 qPrintable(IncompleteWatchLogLine(Directory, left.value(0), watch.UnwatchedError(),
                                                   int(left.size()))));
    const std::lock_guard guard(SourceChangedLock);
    if (!IncompleteWatches.contains(Directory))
        IncompleteWatches << Directory;
}
