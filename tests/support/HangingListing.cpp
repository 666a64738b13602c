/*
 * Installs a listing function that blocks on a folder whose cleaned path ends in "/" plus the
 * chosen name until it is released, then lists through the platform's ListDirectory. The
 * constructor resets the release flag and sets the name before installing the function. The
 * destructor sets the flag and wakes every waiting listing before it uninstalls the function.
 */
#include "support/HangingListing.h"

#include "platform/DirectoryListing.h"
#include "platform/TimedListing.h"

#include <QDir>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
std::mutex HangLock;
std::condition_variable HangRelease;
bool HangReleased = false;
QString HangingName; // "/" + the folder name, set before the listing function

cErrorCode HangingListing(const QString& dir, std::vector<cDirEntry>& entries)
{
    bool hang = false;
    {
        const std::lock_guard guard(HangLock);
        // With the leading "/", "/data/cache" matches the name "cache" but "/data/mycache" does
        // not.
        hang = QDir::cleanPath(dir).endsWith(HangingName);
    }
    if (hang) {
        std::unique_lock lock(HangLock);
        // After 20 seconds without a release, the flag is set anyway, so later listings of that
        // folder no longer wait.
        if (!HangRelease.wait_for(lock, std::chrono::seconds(20), [] { return HangReleased; }))
            HangReleased = true;
    }
    return ListDirectory(dir, entries);
}
} // namespace

cHangingListing::cHangingListing(const QString& folderName)
{
    {
        const std::lock_guard guard(HangLock);
        HangReleased = false;
        HangingName = QLatin1Char('/') + folderName;
    }
    SetListingFunction(&HangingListing);
}

cHangingListing::~cHangingListing()
{
    {
        const std::lock_guard guard(HangLock);
        HangReleased = true;
    }
    HangRelease.notify_all();
    SetListingFunction(nullptr);
}
