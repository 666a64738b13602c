/*
 * Runs plain file copies on a fixed pool of threads that drain one shared queue. Submit appends a
 * job and wakes one thread. That thread pops the front under FLock, copies without the lock, then
 * sets Finished under the lock and wakes every waiter on FDone. Done, Withdraw and Await use the
 * same lock, so a job is only ever queued, taken by a thread, or finished. The destructor stops
 * the pool and drops queued jobs.
 */
#include "engine/transfer/CopyWorkers.h"

#include "model/ErrorText.h"
#include "platform/FaultInjection.h"
#include "platform/FolderHandles.h"

#include <chrono>
#include <system_error>
#include <utility>

cCopyWorkers::cCopyWorkers(QStringList roots, int threads) : FRoots(std::move(roots))
{
    FThreads.reserve(std::size_t(std::max(0, threads)));
    for (int k = 0; k < threads; ++k) {
        try {
            // A ThreadStart fault raises the same system_error a failed std::thread constructor
            // throws, so both end the loop the same way.
            if (CheckFault(cFaultOp::ThreadStart))
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            FThreads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break; // the system has no more to give: the ones started do the work
        }
    }
}

cCopyWorkers::~cCopyWorkers()
{
    {
        const std::lock_guard guard(FLock);
        FStop = true;
        // Cleared under the lock, so no thread can take a queued job once FStop is set.
        FQueue.clear();
    }
    // Wakes every idle thread to see FStop and return; join then waits for threads still inside a
    // copy.
    FWork.notify_all();
    for (std::thread& t : FThreads)
        t.join();
}

void cCopyWorkers::Submit(std::shared_ptr<cCopyJob> job)
{
    {
        const std::lock_guard guard(FLock);
        FQueue.push_back(std::move(job));
    }
    FWork.notify_one();
}

bool cCopyWorkers::Done(const cCopyJob& job)
{
    const std::lock_guard guard(FLock);
    // Finished is written by a worker under FLock, so it is read under the lock too.
    return job.Finished;
}

bool cCopyWorkers::Withdraw(const cCopyJob& job)
{
    const std::lock_guard guard(FLock);
    // Jobs are matched by address. Once a thread has popped the job it is no longer queued, so the
    // result is false and the caller has to wait for it.
    for (auto it = FQueue.begin(); it != FQueue.end(); ++it)
        if (it->get() == &job) {
            FQueue.erase(it);
            return true;
        }
    return false;
}

void cCopyWorkers::Await(const cCopyJob& job, const std::function<void()>& idle)
{
    std::unique_lock lock(FLock);
    while (!job.Finished) {
        // True when Finished became set; otherwise 20 ms passed and Idle runs.
        if (FDone.wait_for(lock, std::chrono::milliseconds(20), [&job] { return job.Finished; }))
            break;
        if (idle) {
            // The lock is released around Idle so workers can mark jobs finished, and so Idle may
            // call Done or Submit without locking FLock twice.
            lock.unlock();
            idle();
            lock.lock();
        }
    }
}

namespace {
void Copy(cCopyJob& job)
{
    cFolderHandleScope::NewVisit();
    cTransferHooks hooks;
    hooks.StampsCopied = &job.StampsCopied;
    hooks.AttributesCopied = &job.AttributesCopied;
    hooks.ReadOnly = job.ReadOnly;
    // The hooks point into the job's own fields, so TransferNativeFile writes its results straight
    // into the job; an empty Seen passes null.
    hooks.Seen = job.Seen ? &*job.Seen : nullptr;
    hooks.TargetWritten = &job.Written;
    // Cleared first so a message left from an earlier call is not taken for this copy's.
    LastExceptionText.clear();
    // Read enters as the size the scan saw and, passed by reference, comes back as the bytes read.
    job.Read = job.Size;
    try {
        // No zlib and no AES: a plain byte copy.
        job.Code = TransferNativeFile(job.Source, job.Target, job.Read, ZlibNone, AesNone, {}, 0, false,
                                      false, false, hooks);
    } catch (const std::exception& e) {
        LastExceptionText = QString::fromStdString(e.what());
        job.Code = ecCopyingFailed;
    }
    job.ExceptionText = LastExceptionText;
}
} // namespace

void cCopyWorkers::Work()
{
    // Each thread reaches the folders from the pair's roots through handles of its own.
    const cFolderHandleScope folders(FRoots);
    for (;;) {
        std::shared_ptr<cCopyJob> job;
        {
            std::unique_lock lock(FLock);
            // The predicate guards against spurious wakeups, and a set FStop ends the thread
            // before it takes any job.
            FWork.wait(lock, [this] { return FStop || !FQueue.empty(); });
            if (FStop)
                return;
            // Once popped under the lock, the job can no longer be withdrawn.
            job = std::move(FQueue.front());
            FQueue.pop_front();
        }
        // Runs without the lock, so other threads and the run's thread go on meanwhile.
        Copy(*job);
        {
            const std::lock_guard guard(FLock);
            // Set under the lock and announced after it is released, so Await's predicate sees the
            // change.
            job->Finished = true;
        }
        FDone.notify_all();
    }
}
