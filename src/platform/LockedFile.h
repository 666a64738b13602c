#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileDescriptor.h"

#include <QFile>
#include <QString>

// The run log: a file that one copy of the program uses at a time, the stand-in for a file opened
// without write sharing. The lock is an advisory lock on the open file, held until the file is closed;
// another copy that wants it gets SharingViolation (32), as it would on a file opened exclusively.
// Paths are native. The file is reached as GuardedPath.h says (no link that someone else could have put
// on the way: LinkInSharedFolder; none at the file's name: StoppedOnSymlink) and must be a regular
// file (NotRegularFile, without waiting for a FIFO's writer or reader) of this user (NotOwnFile) with one
// name (FileHasOtherNames). A file created here is created exclusively, mode 0600.

// Creates the missing folders of the file's path, then opens the file for writing (created when
// missing, never truncated) under an exclusive lock. The file is unbuffered.
cErrorCode OpenLockedForWriting(const QString& nativePath, QFile& file);

// Opens an existing file for reading under a shared lock: it fails with SharingViolation while
// another copy holds the file for writing. The folder it was found in is handed out when asked for.
cErrorCode OpenLockedForReading(const QString& nativePath, QFile& file, cFd* folder = nullptr);
