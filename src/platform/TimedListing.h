#pragma once

#include "platform/DirectoryListing.h"

#include <QString>
#include <QStringList>

#include <vector>

// Listing folders without hanging the program on a dead mount: the listings run in a worker thread
// and each is given a time limit. A listing that does not come back in time fails with Timeout (1460);
// the worker is left to finish it on its own (the kernel call cannot be interrupted) and the folder is
// remembered as hanging: further listings of it fail at once until that worker comes back. The other
// folders of the same call go on in a new worker.

constexpr int DefaultListingTimeoutMs = 5'000;

struct cTimedListing
{
    cErrorCode Error = ec::Success;
    std::vector<cDirEntry> Entries;
};

// Lists each folder (native paths), in order.
std::vector<cTimedListing> ListDirectoriesWithin(const QStringList& nativeDirs,
                                                 int timeoutMs = DefaultListingTimeoutMs);

// The listing that runs in the worker, replaceable by tests (nullptr restores ListDirectory).
using cListingFunction = cErrorCode (*)(const QString& nativeDir, std::vector<cDirEntry>& entries);
void SetListingFunction(cListingFunction function);
