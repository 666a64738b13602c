#include "platform/InotifyHub.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {
constexpr std::size_t MaxQueued = 16384;
std::atomic<int> WatchesLeft{-1};
std::atomic<int> Instances{0};
} // namespace

// The shared instance. It lives as long as the program (it is never freed: sinks may still give up
// their watches while static objects are taken down).
class cInotifyHub
{
public:
    static cInotifyHub& Instance()
    {
        static cInotifyHub* hub = new cInotifyHub;
        return *hub;
    }

    int Add(const std::string& folder, std::uint32_t mask, cInotifySink* sink)
    {
        const std::lock_guard guard(Lock);
        if (Fd < 0)
            return -Error;
        for (int left = WatchesLeft.load(); left >= 0;) {
            if (left == 0)
                return -ENOSPC;
            if (WatchesLeft.compare_exchange_weak(left, left - 1))
                break;
        }
        // Under the lock: the reaper must not take down a watch of the same folder in between.
        const int wd = ::inotify_add_watch(Fd, folder.c_str(), mask | IN_MASK_ADD);
        if (wd < 0)
            return -errno;
        Doomed.erase(wd);
        std::vector<cInotifySink*>& users = Users[wd];
        if (std::find(users.begin(), users.end(), sink) == users.end())
            users.push_back(sink);
        return wd;
    }

    void Remove(int wd, cInotifySink* sink)
    {
        const std::lock_guard guard(Lock);
        Drop(wd, sink);
    }

    void RemoveAll(cInotifySink* sink)
    {
        const std::lock_guard guard(Lock);
        std::vector<int> wds;
        for (const auto& [wd, users] : Users)
            if (std::find(users.begin(), users.end(), sink) != users.end())
                wds.push_back(wd);
        for (const int wd : wds)
            Drop(wd, sink);
    }

private:
    cInotifyHub()
    {
        Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (Fd < 0) {
            Error = errno;
            return;
        }
        ++Instances;
        std::thread([this] { Read(); }).detach();
        std::thread([this] { Reap(); }).detach();
    }

    // A watch no sink uses any more is taken down by the reaper: a watch of a large tree holds
    // thousands, and whoever stops it need not wait while the system takes each one down.
    void Drop(int wd, cInotifySink* sink)
    {
        const auto found = Users.find(wd);
        if (found == Users.end())
            return;
        std::vector<cInotifySink*>& users = found->second;
        users.erase(std::remove(users.begin(), users.end(), sink), users.end());
        if (users.empty()) {
            Users.erase(found);
            Doomed.insert(wd);
            Reaping.notify_one();
        }
    }

    void Reap()
    {
        std::unique_lock guard(Lock);
        for (;;) {
            Reaping.wait(guard, [this] { return !Doomed.empty(); });
            const int wd = *Doomed.begin();
            Doomed.erase(Doomed.begin());
            ::inotify_rm_watch(Fd, wd);
            // Others may add watches in between.
            guard.unlock();
            guard.lock();
        }
    }

public:
    // Reads and hands on every event there is now. Under the lock, whoever calls it: events are handed
    // on in the order they came.
    void Pump()
    {
        const std::lock_guard guard(Lock);
        ReadAvailable();
    }

private:
    void Read()
    {
        for (;;) {
            pollfd fd{Fd, POLLIN, 0};
            if (::poll(&fd, 1, -1) < 0)
                continue;
            const std::lock_guard guard(Lock);
            ReadAvailable();
        }
    }

    void ReadAvailable()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(Fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                cInotifySink::cEvent event{e->wd, e->mask, e->len ? std::string(e->name) : std::string()};
                if (e->mask & IN_Q_OVERFLOW) {
                    // Events were lost: every watch must assume a change.
                    std::set<cInotifySink*> all;
                    for (const auto& [wd, users] : Users)
                        all.insert(users.begin(), users.end());
                    for (cInotifySink* sink : all)
                        sink->Push(event);
                    continue;
                }
                const auto found = Users.find(e->wd);
                if (found == Users.end())
                    continue;
                for (cInotifySink* sink : found->second)
                    sink->Push(event);
                // The folder went away (or its watch was taken down): the descriptor may come back for
                // another folder.
                if (e->mask & IN_IGNORED)
                    Users.erase(found);
            }
        }
    }

    std::mutex Lock;
    std::condition_variable Reaping;
    int Fd = -1;
    int Error = 0;
    std::unordered_map<int, std::vector<cInotifySink*>> Users;
    std::set<int> Doomed;
};

cInotifySink::cInotifySink() : EventFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

cInotifySink::~cInotifySink()
{
    cInotifyHub::Instance().RemoveAll(this);
    if (EventFd >= 0)
        ::close(EventFd);
}

std::vector<cInotifySink::cEvent> cInotifySink::Take()
{
    // What the system holds already comes too, as a watch that read its own instance would get it.
    cInotifyHub::Instance().Pump();
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(EventFd, &count, sizeof count);
    const std::lock_guard guard(Lock);
    std::vector<cEvent> events(std::make_move_iterator(Queue.begin()), std::make_move_iterator(Queue.end()));
    Queue.clear();
    return events;
}

void cInotifySink::Push(cEvent event)
{
    {
        const std::lock_guard guard(Lock);
        // A watch that does not take its events (it is still walking its tree) gets one overflow in
        // place of more than the system itself would keep.
        if (Queue.size() >= MaxQueued) {
            if (!(Queue.back().Mask & IN_Q_OVERFLOW))
                Queue.push_back({-1, IN_Q_OVERFLOW, {}});
            return;
        }
        Queue.push_back(std::move(event));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(EventFd, &one, sizeof one);
}

int cInotifySink::AddWatch(const std::string& folder, std::uint32_t mask)
{
    return cInotifyHub::Instance().Add(folder, mask, this);
}

void cInotifySink::RemoveWatch(int wd)
{
    cInotifyHub::Instance().Remove(wd, this);
}

int InotifyInstances()
{
    return Instances.load();
}

void LimitInotifyWatches(int count)
{
    WatchesLeft.store(count);
}
