#include "app/NotifyThread.h"

#include "platform/ChangeWatch.h"
#include "platform/NativePath.h"

#include <cstdio>
#include <sys/eventfd.h>
#include <unistd.h>

cEraseList<TNotifyThread> NotifyThreads;
bool SourceChanged = false;
std::mutex SourceChangedLock;

TNotifyThread::TNotifyThread(const QString& directory, std::uint32_t notifyFilter, bool subTree,
                             const QStringList& ignoredPaths)
    : Directory(directory), KillEvent(::eventfd(0, EFD_CLOEXEC)), SubTree(subTree),
      NotifyFilter(notifyFilter), IgnoredPaths(ignoredPaths)
{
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
    // The path may name a share whose root costs a look at the network: worked out here, not in the
    // main thread.
    cErrorCode error = 0;
    const QString native = ToNativePath(Directory, &error);
    if (native.isEmpty()) {
        std::fprintf(stderr, "Nerolt 7: cannot watch \"%s\" for changes: error %u\n", qPrintable(Directory),
                     unsigned(error));
        return;
    }
    cChangeWatch watch(native, NotifyFilter, SubTree, IgnoredPaths);
    if (!watch.Open(KillEvent))
        return;
    for (;;) {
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
