#pragma once

#include "model/List.h"
#include "platform/ChangeWatch.h"
#include "platform/ErrorCodes.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdint>
#include <mutex>

// A watcher of one source directory: waits for a change there (or in its subtree) and sets
// SourceChanged, until it is told to stop. It runs at the lowest priority and blocks in the system's
// wait while nothing changes.
class TNotifyThread : public QThread
{
public:
    // Directory: the folder to watch in the program's form, with a trailing backslash; NotifyFilter: the
    // notification bits (cn::...); IgnoredPaths: native paths whose changes do not count (the program's
    // own files). Starts the thread.
    TNotifyThread(const QString& directory, std::uint32_t notifyFilter, bool subTree,
                  const cIgnoredPaths& ignoredPaths = {});
    // Signals KillEvent, waits for the thread's end, and only then closes KillEvent.
    ~TNotifyThread() override;
    TNotifyThread(const TNotifyThread&) = delete;
    TNotifyThread& operator=(const TNotifyThread&) = delete;

    const QString Directory;
    // An event descriptor; readable once the thread is to stop.
    const int KillEvent;
    const bool SubTree;
    const std::uint32_t NotifyFilter;

protected:
    void run() override { Execute(); }

private:
    void Execute();
    void ReportIncomplete(const cChangeWatch& watch);

    cIgnoredPaths IgnoredPaths;
    // The native folder, or empty with the reason in NativeError.
    QString Native;
    cErrorCode NativeError = 0;
};

// The running watchers; clearing the list stops and frees each of them.
extern cEraseList<TNotifyThread> NotifyThreads;
// Set by a watcher when its directory changed; cleared by the main window's MonitorTmr. Both under
// SourceChangedLock, which lives as long as the program.
extern bool SourceChanged;
extern std::mutex SourceChangedLock;
// The directories (as watchers were given them) whose trees could not be watched whole, for the main
// window to tell; the rest of each is polled. Under SourceChangedLock; taken by the main window.
extern QStringList IncompleteWatches;

// What the program says about a watch that cannot cover its tree.
QString IncompleteWatchLogLine(const QString& directory, const QString& nativeFolder, int error, int folders);
inline const QString IncompleteWatchInfo =
    QStringLiteral("Source watched only in part: the rest is compared every few seconds");
