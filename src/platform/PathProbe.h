#pragma once

#include "platform/ErrorCodes.h"

#include <QString>
#include <QtGlobal>

// Whether a native path can be looked at, without hanging the program on a dead network mount: the
// stat runs in a worker thread and is given up after a time limit. A worker that hangs is left to
// finish on its own (the kernel call cannot be interrupted); while it hangs, further probes of the
// same path fail at once instead of piling up more threads.

constexpr int DefaultProbeTimeoutMs = 10'000;

// 0 when the path's attributes can be read; its error otherwise, Timeout (1460) when the file system
// did not answer in time.
cErrorCode ProbePath(const QString& nativePath, int timeoutMs = DefaultProbeTimeoutMs);

// 0 when the native path is a folder (a link to one counts); PathNotFound (3), Directory (267) or
// another error when it is not, Timeout (1460) when the file system did not answer in time.
cErrorCode ProbeFolder(const QString& nativePath, int timeoutMs = DefaultProbeTimeoutMs);

// The free space of the file system holding the path (bytes available to unprivileged users), the
// whole query within the time limit, as ProbePath. Reached: the path itself could be looked at (a
// failure then lies with the free-space query alone). Bytes is -1 unless the result is 0.
cErrorCode ProbeFreeSpace(const QString& nativePath, qint64& bytes, bool& reached,
                          int timeoutMs = DefaultProbeTimeoutMs);

// As ProbeFreeSpace, for a folder that may not exist yet: the nearest existing folder at or above it,
// never above Root (the drive's root, which the folder lies in), answers, for the file system a new
// folder there would be on. A folder below a mount point is thus asked about its own volume.
cErrorCode ProbeFolderFreeSpace(const QString& nativeFolder, const QString& nativeRoot, qint64& bytes,
                                bool& reached, int timeoutMs = DefaultProbeTimeoutMs);

// The stat that ProbePath runs, replaceable by tests (nullptr restores the real one).
using cStatFunction = int (*)(const char* path);
void SetProbeStatFunction(cStatFunction function);
// The statvfs that ProbeFreeSpace runs after the stat: 0 and the bytes, or an errno.
using cFreeSpaceFunction = int (*)(const char* path, qint64* bytes);
void SetProbeFreeSpaceFunction(cFreeSpaceFunction function);
