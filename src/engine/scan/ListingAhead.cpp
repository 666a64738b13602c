#include "engine/scan/ListingAhead.h"

#include <utility>

cListingAhead::cListingAhead(cListFunction list) : FList(std::move(list)), FThread([this] { Work(); })
{
}

cListingAhead::~cListingAhead()
{
    {
        const std::lock_guard guard(FLock);
        FStop = true;
    }
    FWork.notify_all();
    FThread.join();
}

int cListingAhead::Ask(cListingRequest request)
{
    int ticket = 0;
    {
        const std::lock_guard guard(FLock);
        ticket = FNextTicket++;
        auto job = std::make_unique<cJob>();
        job->Request = std::move(request);
        FJobs.emplace(ticket, std::move(job));
        FWaiting.push_back(ticket);
    }
    FWork.notify_one();
    return ticket;
}

cErrorCode cListingAhead::Take(int ticket, std::vector<cDirEntry>& entries, QString& native)
{
    std::unique_lock lock(FLock);
    const auto it = FJobs.find(ticket);
    if (it == FJobs.end())
        return ec::InvalidParameter;
    cJob& job = *it->second;
    if (job.State == cState::Waiting) {
        // Not started: listing it here is sooner than waiting for the thread to come to it.
        std::unique_ptr<cJob> mine = std::move(it->second);
        FJobs.erase(it);
        lock.unlock();
        native = mine->Request.Native;
        return FList(mine->Request, entries);
    }
    FListed.wait(lock, [&job] { return job.State == cState::Listed; });
    FEntriesAhead -= job.Entries.size();
    entries = std::move(job.Entries);
    native = std::move(job.Request.Native);
    const cErrorCode code = job.Code;
    const std::exception_ptr failure = job.Failure;
    FJobs.erase(ticket);
    lock.unlock();
    FWork.notify_one(); // room made
    if (failure)
        std::rethrow_exception(failure);
    return code;
}

void cListingAhead::Drop(int ticket)
{
    {
        const std::lock_guard guard(FLock);
        const auto it = FJobs.find(ticket);
        if (it == FJobs.end())
            return;
        cJob& job = *it->second;
        if (job.State == cState::Listing) {
            job.State = cState::Dropped; // the thread forgets it when it comes back
            return;
        }
        if (job.State == cState::Listed)
            FEntriesAhead -= job.Entries.size();
        FJobs.erase(it);
    }
    FWork.notify_one();
}

void cListingAhead::Work()
{
    std::unique_lock lock(FLock);
    for (;;) {
        FWork.wait(lock, [this] { return FStop || (!FWaiting.empty() && FEntriesAhead < MostEntriesAhead); });
        if (FStop)
            return;
        const int ticket = FWaiting.back();
        FWaiting.pop_back();
        const auto it = FJobs.find(ticket);
        if (it == FJobs.end() || it->second->State != cState::Waiting)
            continue; // taken by the scan's thread, or dropped
        cJob& job = *it->second; // stays while it is Listing: the others leave it to this thread
        job.State = cState::Listing;
        const cListingRequest request = job.Request;
        lock.unlock();
        std::vector<cDirEntry> entries;
        cErrorCode code = 0;
        std::exception_ptr failure;
        try {
            code = FList(request, entries);
        } catch (...) {
            failure = std::current_exception();
            entries.clear();
        }
        lock.lock();
        if (job.State == cState::Dropped) {
            FJobs.erase(ticket);
            continue;
        }
        job.Code = code;
        job.Failure = failure;
        FEntriesAhead += entries.size();
        job.Entries = std::move(entries);
        job.State = cState::Listed;
        FListed.notify_all();
    }
}
