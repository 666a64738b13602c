#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <unordered_map>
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

// One watched folder, alone or with its whole subtree. With a subtree every folder below gets a watch
// of its own (symbolic links are never followed), and folders that are made or moved in later are
// added as they come. Changes to ignored paths (a file, the temporary files written beside it under
// its name with a further extension, or a folder and everything in it) do not count.
class cChangeWatch
{
public:
    cChangeWatch(QString nativeFolder, std::uint32_t filter, bool subTree, QStringList ignoredPaths = {});
    ~cChangeWatch();
    cChangeWatch(const cChangeWatch&) = delete;
    cChangeWatch& operator=(const cChangeWatch&) = delete;

    // Sets up the watches; false when the folder itself cannot be watched. Folders below that cannot be
    // watched are left out. Each failure writes one line to the standard error. A readable stopFd
    // ends the walk of a large subtree early (Wait then reports Stopped).
    bool Open(int stopFd = -1);

    enum class cResult
    {
        Changed, // something that counts changed (or so many changes came that some were lost)
        Stopped, // the stop descriptor became readable
        Failed,  // the folder went away or the notifications broke down
    };
    // Blocks until a change that counts or a readable stopFd. *changedPath: the native path of the
    // first change that counted (the folder itself when events were lost).
    cResult Wait(int stopFd, QString* changedPath = nullptr);

    // The number of folders watched.
    int WatchCount() const { return int(Paths.size()); }

private:
    void AddTree(const std::string& folder, int stopFd = -1);
    bool AddFolder(const std::string& folder);
    void RemoveTree(const std::string& folder);
    bool Ignored(const std::string& path) const;
    void ReportFailure(const std::string& folder, int error);

    QString Folder;
    std::uint32_t Filter;
    bool SubTree;
    std::vector<std::string> IgnoredPaths;
    int Fd = -1;
    int RootWd = -1;
    bool Reported = false;
    bool RootGone = false;
    std::unordered_map<int, std::string> Paths;
};
