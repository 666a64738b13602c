#pragma once

#include "platform/ErrorCodes.h"

#include <QString>

// Removing a file that a program killed while writing it left behind, without pulling it away from a
// program that is still writing it.
//
// Whether a file is open anywhere is told by a write lease: the kernel grants one only to the file's
// sole opener, whatever process the other openers are in. It grants it only to the file's owner (or
// a process that may take leases), and only on file systems that keep leases; where it is refused the
// file cannot be told to be unused, and it stays.

// Removes the regular file at a native path when no process has it open, to the trash when toTrash is
// set. Removed tells whether it is gone; the result is 0, or the code of a removal that was tried and
// failed.
cErrorCode RemoveFileIfUnused(const QString& nativePath, bool& removed, bool toTrash = false);

// A write lease on an open file, held for the life of the object. Whoever opens the file meanwhile
// waits until it ends. The kernel tells the holder of such an opener by a signal (SIGIO) whose default
// ends the program; the lease is held only for a moment, so the program ignores that signal instead.
class cWriteLease
{
public:
    explicit cWriteLease(int fd);
    ~cWriteLease();
    cWriteLease(const cWriteLease&) = delete;
    cWriteLease& operator=(const cWriteLease&) = delete;

    // False when the file is open elsewhere, or the lease is not the program's to take.
    bool Held() const { return Fd >= 0; }

private:
    int Fd = -1;
};
