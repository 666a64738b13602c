#pragma once

#include "platform/DirectoryListing.h"
#include "platform/ErrorCodes.h"

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

// One folder to list: the drive and directory row the scan knows it by, and its native path, worked
// out by the scan's own thread (the drive table belongs to that thread).
struct cListingRequest
{
    QString Drive;
    QString Dir;
    QString Native;
    // A search entry's own directory: a link there is the user's and is listed through.
    bool Named = false;
};

// Lists the folders of one side of a scan on threads of its own, ahead of the scan. The scan asks for
// a folder as soon as it knows it will walk it, and takes the listings as it walks; the folder asked
// last is listed first, which is the order of a depth-first walk that asks for a folder's
// subdirectories, last to first, when it has listed the folder. Only the listing runs on the threads:
// everything the scan reports, asks, counts or changes stays on the scan's thread. Several threads
// keep the disk and the file system's caches busy while the scan works on what was listed; the scan
// still takes every listing in its own order.
class cListingAhead
{
public:
    // Lists one folder; it runs on the listing threads and on the scan's thread, several at once. A
    // listing a thread is in when the object ends is left to end on its own (it may hang on a dead
    // mount), so the function must not use what ends with the object's owner once it has listed.
    using cListFunction = std::function<cErrorCode(const cListingRequest&, std::vector<cDirEntry>&)>;

    // Threads that list at once for one side.
    static constexpr int DefaultThreads = 2;

    explicit cListingAhead(cListFunction list, int threads = DefaultThreads);
    // The folders not yet started are not listed. A folder being listed is not waited for: its thread
    // is left to finish it and end, with what it needs.
    ~cListingAhead();
    cListingAhead(const cListingAhead&) = delete;
    cListingAhead& operator=(const cListingAhead&) = delete;

    // Asks for a folder; the number takes or drops its listing.
    int Ask(cListingRequest request);
    // The listing of a folder asked for: waits while the thread lists it, and lists it here when the
    // thread has not started it. native receives the path that was listed. What the listing threw on
    // the thread is thrown here.
    cErrorCode Take(int ticket, std::vector<cDirEntry>& entries, QString& native);
    // A listing that will not be taken.
    void Drop(int ticket);

    // Listings made and not yet taken: the thread waits while they hold this many entries.
    static constexpr std::size_t MostEntriesAhead = 1 << 16;

private:
    enum class cState : std::uint8_t
    {
        Waiting, // asked, not started
        Listing, // on a thread now
        Listed,  // ready to be taken
        Dropped, // dropped while the thread lists it
    };
    struct cJob
    {
        cListingRequest Request;
        cState State = cState::Waiting;
        cErrorCode Code = 0;
        std::vector<cDirEntry> Entries;
        std::exception_ptr Failure; // thrown by the listing: thrown again to the taker
    };
    // What the threads work on: shared with them, so that a thread left behind still has it.
    struct cShared
    {
        explicit cShared(cListFunction list) : List(std::move(list)) {}

        const cListFunction List;
        std::mutex Lock;
        std::condition_variable Work;   // a folder asked for, room made, or the end
        std::condition_variable Listed; // a listing is ready
        std::unordered_map<int, std::unique_ptr<cJob>> Jobs;
        std::vector<int> Waiting; // tickets, the next to list last; taken or dropped ones are passed over
        std::size_t EntriesAhead = 0;
        int NextTicket = 0;
        bool Stop = false;
        std::vector<char> Busy; // per thread: it is in a listing
    };

    static void Work(cShared& s, std::size_t self);

    const std::shared_ptr<cShared> FShared;
    std::vector<std::thread> FThreads; // started when everything else is made
};
