#pragma once

#include "platform/InotifyHub.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Change notifications on a folder, the stand-in for the system's directory change notifications, over
// inotify. The filter takes the system's notification bits; each becomes the inotify events that stand
// for it.
namespace cn {
constexpr std::uint32_t FileName = 0x001;   // a file created, deleted or renamed
constexpr std::uint32_t DirName = 0x002;    // a folder created, deleted or renamed
constexpr std::uint32_t Attributes = 0x004; // attributes changed
constexpr std::uint32_t LastWrite = 0x010;  // content written
constexpr std::uint32_t Security = 0x100;   // permissions or owner changed
} // namespace cn

// The inotify events that stand for a filter.
std::uint32_t InotifyMaskOf(std::uint32_t filter);

// The least time between two comparisons of the folders a watch left out (ChangeWatch::PollMs unless
// a test makes it shorter).
void SetChangePollMs(int ms);

// Native paths whose changes do not count (the program's own files).
class cIgnoredPaths
{
public:
    cIgnoredPaths() = default;
    cIgnoredPaths(std::initializer_list<QString> paths);
    cIgnoredPaths(const QStringList& paths);

    // A file, with the temporary files written beside it under its name with a further extension, or
    // a folder and everything in it.
    void Add(const QString& nativePath);
    // Files of one folder named Prefix, any text, then Suffix (with the temporary files beside them):
    // a log kept one file per day, whose name changes at midnight.
    void AddPattern(const QString& nativePrefix, const QString& suffix);
    bool Covers(const std::string& nativePath) const;
    bool Covers(const QString& nativePath) const;

private:
    std::vector<std::string> Paths;
    std::vector<std::pair<std::string, std::string>> Patterns;
};

// One watched folder, alone or with its whole subtree. With a subtree every folder below gets a watch
// of its own (symbolic links are never followed, the system's pseudo file systems never walked), and
// folders that are made or moved in later are added as they come. Changes to ignored paths do not
// count. A folder that cannot be watched (the system's limit of watches is reached) is, with
// everything below it, compared at every poll instead: a change there is found later, not missed.
class cChangeWatch
{
public:
    cChangeWatch(QString nativeFolder, std::uint32_t filter, bool subTree, cIgnoredPaths ignored = {});
    ~cChangeWatch();
    cChangeWatch(const cChangeWatch&) = delete;
    cChangeWatch& operator=(const cChangeWatch&) = delete;

    // Sets up the watches; false when the folder itself cannot be watched or looked at. A readable
    // stopFd ends the walk of a large subtree early (Wait then reports Stopped).
    bool Open(int stopFd = -1);

    enum class cResult
    {
        Changed, // something that counts changed (or so many changes came that some were lost)
        Stopped, // the stop descriptor became readable
        Failed,  // the folder went away or the notifications broke down
    };
    // Blocks until a change that counts or a readable stopFd. *changedPath: the native path of the
    // first change that counted (the folder itself when events were lost, the folder left out when
    // the poll found the change).
    cResult Wait(int stopFd, QString* changedPath = nullptr);

    // The number of folders watched.
    int WatchCount() const { return int(Paths.size()); }
    // Every folder of the tree is watched; else the folders of UnwatchedFolders are polled.
    bool Complete() const { return Unwatched.empty(); }
    // The folders that could not be watched, each with everything below it (native paths).
    QStringList UnwatchedFolders() const;
    // Why the first of them could not be watched (an errno value).
    int UnwatchedError() const { return FirstUnwatchedError; }

    // The folders left out are compared at most this often (SetChangePollMs), and never more than a
    // tenth of the time.
    static constexpr int PollMs = 2000;

private:
    using cClock = std::chrono::steady_clock;

    void AddTree(const std::string& folder, int stopFd = -1);
    bool AddFolder(const std::string& folder);
    void RemoveTree(const std::string& folder);
    bool Walked(const std::string& folder) const;
    void ReportFailure(const std::string& folder, int error);
    void HandleEvents(bool& changed, QString& first);
    // For each folder left out, a sum over the entries in and below it: their names and file numbers,
    // and what the filter counts of them (size and last write time; permissions, owner and change
    // time), the program's own files not counted. False when stopFd became readable on the way.
    bool PollSignature(int stopFd, std::vector<std::uint64_t>& signature) const;
    void TakeBaseline();

    QString Folder;
    std::string Root;
    std::uint32_t Filter;
    bool SubTree;
    cIgnoredPaths Ignored;
    cInotifySink Sink;
    int RootWd = -1;
    bool Opened = false;
    bool Reported = false;
    bool RootGone = false;
    std::unordered_map<int, std::string> Paths;
    std::vector<std::string> Unwatched;
    int FirstUnwatchedError = 0;
    std::vector<std::uint64_t> Baseline;
    int PollIntervalMs = 0;
    cClock::time_point NextPoll;
};
