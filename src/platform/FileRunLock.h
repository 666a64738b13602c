#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileDescriptor.h"

#include <QString>

// A lock on a file itself (its device and inode), held while the object holds it: whatever name,
// link or mount the file is reached by, and whatever settings another copy of the program uses, only
// one holder at a time. The file is only opened for reading, and is never changed. The lock is an
// advisory lock on the open file; programs this one starts do not inherit it.
class cFileRunLock
{
public:
    cFileRunLock() = default;
    cFileRunLock(const cFileRunLock&) = delete;
    cFileRunLock& operator=(const cFileRunLock&) = delete;

    // Takes the lock of the file at the native path. 0; SharingViolation while another holder has it;
    // NotRegularFile for anything but a regular file; or why the file cannot be opened or locked
    // (a file system without locks).
    cErrorCode Take(const QString& nativePath);
    void Release() { Fd.Reset(); }
    bool Held() const { return Fd.Get() >= 0; }

private:
    cFd Fd{-1};
};
