#pragma once

#include "engine/transfer/TransferCore.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Copies of small plain files, made in place on threads of their own while the run goes on with the
// next ones. Most of such a copy is the kernel's work on names and inodes (open, create, copy, stamp,
// close), and that goes on side by side. The run hands a copy over only once its journal holds it, and
// takes the results in its own order: every log line, question and count stays on the run's thread.
// A copy handed over is never stopped half way (a small file is one block): a cancel lets it end.

// One copy: what to copy, and what the copy gave once it is done.
struct cCopyJob
{
    QString Source; // native paths
    QString Target;
    std::int64_t Size = 0; // the size the scan saw
    bool ReadOnly = false; // the target is made read-only (else writable) on its open handle
    // The target is checked against this as it is opened (see TransferNativeFile).
    std::optional<cSeenTarget> Seen;

    // The result, as TransferNativeFile gives it (Read: the bytes read), and the message of an
    // exception it caught.
    cErrorCode Code = 0;
    std::int64_t Read = 0;
    bool StampsCopied = false;
    bool AttributesCopied = false;
    bool Written = false;
    QString ExceptionText;
    bool Finished = false; // under the workers' lock
};

class cCopyWorkers
{
public:
    // Roots: the pair's native roots, which each thread's folder handles are reached from.
    cCopyWorkers(QStringList roots, int threads);
    // Waits for the copies under way; those not yet begun are not made.
    ~cCopyWorkers();
    cCopyWorkers(const cCopyWorkers&) = delete;
    cCopyWorkers& operator=(const cCopyWorkers&) = delete;

    // Whether a thread runs (none could be started: the caller copies itself).
    bool Running() const { return !FThreads.empty(); }
    void Submit(std::shared_ptr<cCopyJob> job);
    bool Done(const cCopyJob& job);
    // Takes back a copy not yet begun: true when it was, and it is never made.
    bool Withdraw(const cCopyJob& job);
    // Waits until the copy is done, calling Idle every few milliseconds meanwhile (events, the log).
    void Await(const cCopyJob& job, const std::function<void()>& idle);

    // The threads a run copies on.
    static constexpr int DefaultThreads = 4;

private:
    void Work();

    QStringList FRoots;
    std::mutex FLock;
    std::condition_variable FWork;
    std::condition_variable FDone;
    std::deque<std::shared_ptr<cCopyJob>> FQueue;
    bool FStop = false;
    std::vector<std::thread> FThreads;
};
