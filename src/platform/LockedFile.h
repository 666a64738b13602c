#pragma once

#include "platform/ErrorCodes.h"

#include <QFile>
#include <QString>

// Files that one copy of the program uses at a time: the stand-in for a file opened without write
// sharing. The lock is an advisory lock on the open file, held until the file is closed; another copy
// that wants it gets SharingViolation (32), as it would on a file opened exclusively.
// Paths are native. Only regular files are opened (a FIFO or a device is refused with AccessDenied,
// without waiting for a writer or reader). A symbolic link at the file's name is never followed: it is
// refused with StoppedOnSymlink (681). A file created here gets mode 0600.

// Creates the missing folders of the file's path, then opens the file for writing (created when
// missing, never truncated) under an exclusive lock. The file is unbuffered.
cErrorCode OpenLockedForWriting(const QString& nativePath, QFile& file);

// Opens an existing file for reading under a shared lock: it fails with SharingViolation while
// another copy holds the file for writing.
cErrorCode OpenLockedForReading(const QString& nativePath, QFile& file);
