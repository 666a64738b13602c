#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileTime.h"

#include <QString>

#include <cstdint>

// Attributes and time stamps of single files and directories, on the model's paths (drive + a row
// and a name). Nothing here follows a symbolic link. The results are Windows codes (0 on success).
//
// Attributes are the fa:: bits of the directory listing. Only read-only can be changed on this
// platform: it is the absence of write permission, so setting it removes every write bit and clearing
// it gives the owner write permission back. Hidden follows the name, and system and archive do not
// exist here; asking to change them is accepted and changes nothing.

// The attributes of a file or directory.
cErrorCode ReadPathAttributes(const QString& path, std::uint32_t& attributes);
// Sets the attributes (see above).
cErrorCode WritePathAttributes(const QString& path, std::uint32_t attributes);

// Copies the last-access and last-write times of From to To (a creation time cannot be set here).
// To is opened for writing (for reading when a directory). Its data need not be flushed first: here
// a write sets the time when it is made, and writing cached data back to the disk later never moves
// it. Works on files and, with IsDirectory, on directories.
cErrorCode CopyPathTimes(const QString& from, const QString& to, bool isDirectory = false);
// Sets only the last-write time (UTC) of the file To.
cErrorCode WriteLastWriteTime(const QString& to, FileTime utc);

// Writes the file's cached data to the disk and drops its pages from the cache, so that the next
// read comes from the medium itself. Failures are ignored: then the read may come from the cache.
void DropCachedPages(const QString& path);

// Whether a directory exists there. A link to one counts only where the scope's links are followed
// (a root and the folders above it, see FolderHandles.h).
bool DirectoryExistsAt(const QString& path);
// Whether a file (not a directory) exists there.
bool FileExistsAt(const QString& path);
