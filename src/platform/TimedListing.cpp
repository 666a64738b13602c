/*
 * Runs folder listings in detached worker threads, with a time limit on each listing.
 * ListDirectoriesWithin starts a worker on a shared cBatch and waits on its condition variable for
 * each listing to finish. On a timeout it marks the batch abandoned, records the folder in
 * HangingListings, fails that folder with Timeout and starts a fresh worker at the next folder.
 * Workers hold the batch by shared_ptr, so a hung one can still touch it after the caller has
 * moved on. Once the batch is abandoned, a worker stores nothing more and stops at its next step.
 */
#include "platform/TimedListing.h"

#include "platform/HangingPaths.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Loaded once for each new worker, so a change takes effect from the next worker started.
std::atomic<cListingFunction> ListingFunction{&ListDirectory};

// What one worker shares with its caller; the worker may outlive the caller's interest in it.
struct cBatch
{
    std::mutex Lock;
    std::condition_variable Progress;
    QStringList Dirs;
    std::vector<cTimedListing> Results;
    std::size_t Done = 0;   // listings finished
    bool Abandoned = false; // the caller gave up on this worker
};

void Work(std::shared_ptr<cBatch> batch, std::size_t first, cListingFunction list)
{
    for (std::size_t i = first;; ++i) {
        QString dir;
        {
            const std::lock_guard guard(batch->Lock);
            // Checked on every round, so an abandoned worker that comes back from its listing
            // stops here.
            if (batch->Abandoned || i >= std::size_t(batch->Dirs.size()))
                return;
            dir = batch->Dirs[qsizetype(i)];
        }
        cTimedListing result;
        // A folder already known to hang is not listed again; it fails with Timeout at once.
        const bool listed = !HangingListings().Contains(dir);
        result.Error = listed ? list(dir, result.Entries) : ec::Timeout;
        {
            const std::lock_guard guard(batch->Lock);
            if (!batch->Abandoned) {
                batch->Results[i] = std::move(result);
                // Done = i + 1 means every folder up to i has its result; the caller waits for
                // this number to grow.
                batch->Done = i + 1;
            }
        }
        batch->Progress.notify_all();
        if (!listed || !HangingListings().Contains(dir))
            continue;
        // This listing hung and came back: the folder may be listed again.
        HangingListings().Remove(dir);
    }
}

} // namespace

void SetListingFunction(cListingFunction function)
{
    ListingFunction = function ? function : &ListDirectory;
}

std::vector<cTimedListing> ListDirectoriesWithin(const QStringList& nativeDirs, int timeoutMs)
{
    std::vector<cTimedListing> results(std::size_t(nativeDirs.size()));
    std::size_t next = 0;
    while (next < results.size()) {
        auto batch = std::make_shared<cBatch>();
        batch->Dirs = nativeDirs;
        batch->Results.resize(results.size());
        // Done starts at next, so the caller waits only for the folders this worker handles.
        batch->Done = next;
        std::thread(Work, batch, next, ListingFunction.load()).detach();

        std::unique_lock lock(batch->Lock);
        while (batch->Done < results.size()) {
            const std::size_t waiting = batch->Done;
            // This is false only when timeoutMs passes without Done growing past waiting, so each
            // folder gets its own full limit rather than sharing one.
            if (batch->Progress.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                         [&] { return batch->Done > waiting; }))
                continue;
            // The listing of folder `waiting` hangs: give up on it and on this worker.
            batch->Abandoned = true;
            HangingListings().Insert(nativeDirs[qsizetype(waiting)]);
            break;
        }
        // Only finished results are moved out, under the lock, before the batch is dropped.
        for (std::size_t i = next; i < batch->Done; ++i)
            results[i] = std::move(batch->Results[i]);
        if (batch->Done >= results.size())
            break;
        // The folder at Done is the one that hung. For example, with Done at 2 of 5, results 0 and
        // 1 are copied, folder 2 fails, and the next worker starts at 3.
        results[batch->Done].Error = ec::Timeout;
        next = batch->Done + 1;
    }
    return results;
}
