#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// One inotify instance for the whole program, shared by every change watch: the system gives a user
// only a few instances (128 by default), shared with all his programs. A thread of its own reads the
// events and hands each to the watches that asked for its folder; a watch waits on its sink.

// The events of one watch, queued by the reader thread. Its descriptor is readable while events wait.
class cInotifySink
{
public:
    struct cEvent
    {
        int Wd = -1;
        std::uint32_t Mask = 0;
        std::string Name;
    };

    cInotifySink();
    // Gives up every watch of the sink first, so that nothing is queued to it any more.
    ~cInotifySink();
    cInotifySink(const cInotifySink&) = delete;
    cInotifySink& operator=(const cInotifySink&) = delete;

    // An event descriptor; readable while events wait to be taken.
    int Fd() const { return EventFd; }
    std::vector<cEvent> Take();

    // Adds a watch of a folder for this sink: its descriptor, or -errno. A folder that another sink
    // watches too shares its watch, with the events of both masks.
    int AddWatch(const std::string& folder, std::uint32_t mask);
    // Gives up a watch of this sink (the system's watch goes when no sink uses it any more).
    void RemoveWatch(int wd);

private:
    friend class cInotifyHub;
    void Push(cEvent event);

    int EventFd = -1;
    std::mutex Lock;
    std::deque<cEvent> Queue;
};

// How many inotify instances the program holds (one once any folder is watched).
int InotifyInstances();
// A fault hook for tests: only Count more watches can be added; each one after that fails as at the
// system's limit of watches (ENOSPC). -1 lifts the limit.
void LimitInotifyWatches(int count);
