#pragma once

#include <QString>

// While one lives, the platform's listing hangs on folders with the given name, as one on a dead
// network mount does, until the object ends (or, should the code under test wait for it, until a bound
// far above any time limit); other folders are listed as usual. One at a time.
class cHangingListing
{
public:
    explicit cHangingListing(const QString& folderName);
    ~cHangingListing();
    cHangingListing(const cHangingListing&) = delete;
    cHangingListing& operator=(const cHangingListing&) = delete;
};
