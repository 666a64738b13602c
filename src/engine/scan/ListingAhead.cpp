#include "engine/scan/ListingAhead.h"

#include <algorithm>
#include <utility>

cListingAhead::cListingAhead(cListFunction list, int threads)
    : FShared(std::make_shared<cShared>(std::move(list)))
{
    const std::size_t count = std::size_t(std::max(1, threads));
    FShared->Busy.assign(count, 0);
    FThreads.reserve(count);
    for (std::size_t self = 0; self < count; ++self)
        FThreads.emplace_back([shared = FShared, self] { Work(*shared, self); });
}

cListingAhead::~cListingAhead()
{
    std::vector<char> busy;
    {
        const std::lock_guard guard(FShared->Lock);
        FShared->Stop = true;
        busy = FShared->Busy;
    }
    FShared->Work.notify_all();
    // A listing nobody will take may hang for good (a network mount that died): the scan does not
    // wait for it. Its thread owns its share of the state and ends when the listing comes back; a
    // thread that was not listing starts nothing more once it is told to stop.
    for (std::size_t k = 0; k < FThreads.size(); ++k) {
        if (busy[k])
            FThreads[k].detach();
        else
            FThreads[k].join();
    }
}

int cListingAhead::Ask(cListingRequest request)
{
    cShared& s = *FShared;
    int ticket = 0;
    {
        const std::lock_guard guard(s.Lock);
        ticket = s.NextTicket++;
        auto job = std::make_unique<cJob>();
        job->Request = std::move(request);
        s.Jobs.emplace(ticket, std::move(job));
        s.Waiting.push_back(ticket);
    }
    s.Work.notify_one();
    return ticket;
}

cErrorCode cListingAhead::Take(int ticket, std::vector<cDirEntry>& entries, QString& native)
{
    cShared& s = *FShared;
    std::unique_lock lock(s.Lock);
    const auto it = s.Jobs.find(ticket);
    if (it == s.Jobs.end())
        return ec::InvalidParameter;
    cJob& job = *it->second;
    if (job.State == cState::Waiting) {
        // Not started: listing it here is sooner than waiting for the thread to come to it.
        std::unique_ptr<cJob> mine = std::move(it->second);
        s.Jobs.erase(it);
        lock.unlock();
        native = mine->Request.Native;
        return s.List(mine->Request, entries);
    }
    s.Listed.wait(lock, [&job] { return job.State == cState::Listed; });
    s.EntriesAhead -= job.Entries.size();
    entries = std::move(job.Entries);
    native = std::move(job.Request.Native);
    const cErrorCode code = job.Code;
    const std::exception_ptr failure = job.Failure;
    s.Jobs.erase(ticket);
    lock.unlock();
    s.Work.notify_all(); // room made: any thread held back by it may go on
    if (failure)
        std::rethrow_exception(failure);
    return code;
}

void cListingAhead::Drop(int ticket)
{
    cShared& s = *FShared;
    {
        const std::lock_guard guard(s.Lock);
        const auto it = s.Jobs.find(ticket);
        if (it == s.Jobs.end())
            return;
        cJob& job = *it->second;
        if (job.State == cState::Listing) {
            job.State = cState::Dropped; // the thread forgets it when it comes back
            return;
        }
        if (job.State == cState::Listed)
            s.EntriesAhead -= job.Entries.size();
        s.Jobs.erase(it);
    }
    s.Work.notify_one();
}

void cListingAhead::Work(cShared& s, std::size_t self)
{
    std::unique_lock lock(s.Lock);
    for (;;) {
        s.Work.wait(lock, [&s] { return s.Stop || (!s.Waiting.empty() && s.EntriesAhead < MostEntriesAhead); });
        if (s.Stop)
            return;
        const int ticket = s.Waiting.back();
        s.Waiting.pop_back();
        const auto it = s.Jobs.find(ticket);
        if (it == s.Jobs.end() || it->second->State != cState::Waiting)
            continue; // taken by the scan's thread, or dropped
        cJob& job = *it->second; // stays while it is Listing: the others leave it to this thread
        job.State = cState::Listing;
        const cListingRequest request = job.Request;
        s.Busy[self] = 1;
        lock.unlock();
        std::vector<cDirEntry> entries;
        cErrorCode code = 0;
        std::exception_ptr failure;
        try {
            code = s.List(request, entries);
        } catch (...) {
            failure = std::current_exception();
            entries.clear();
        }
        lock.lock();
        s.Busy[self] = 0;
        if (job.State == cState::Dropped) {
            s.Jobs.erase(ticket);
            continue;
        }
        job.Code = code;
        job.Failure = failure;
        s.EntriesAhead += entries.size();
        job.Entries = std::move(entries);
        job.State = cState::Listed;
        s.Listed.notify_all();
    }
}
