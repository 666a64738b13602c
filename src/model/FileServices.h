#pragma once

#include "model/MyStringList.h"
#include "platform/ErrorCodes.h"
#include "platform/FileTime.h"

#include <QString>

// The program's file-system services, on the model's paths (drive + "\dir\...\name"). None keeps
// state. Symbolic links are never followed: a link is listed, compared or deleted as the link itself,
// never as what it points to.

// --- Listing and deletion -------------------------------------------------------------------------

// Adds Dir + name + "\" for every subdirectory of Dir whose name matches Mask (Windows wildcard
// rules, see MatchesDosWildcard). Dir ends with "\". Nothing is added when Dir cannot be listed.
void ListSubdirectories(const QString& Dir, const QString& Mask, TMyStringList& List);
// Adds every regular file of Dir whose name matches Mask: Dir + name when WithDir, else the name.
void ListFiles(const QString& Dir, const QString& Mask, TMyStringList& List, bool WithDir);
// As ListFiles, but the folder is listed within a time limit (ListDirectoriesWithin), so that a dead
// network mount cannot hang the caller: one that does not answer in time adds nothing. The listing's
// code: 0, Timeout (1460) when it did not answer in time.
cErrorCode ListFilesWithin(const QString& Dir, const QString& Mask, TMyStringList& List, bool WithDir,
                           int TimeoutMs);
// Adds Dir when IncludeDir, then each subdirectory of Dir followed by all of its own, depth first,
// in the order the file system lists them. Dir ends with "\"; so does every entry.
void ListDirectoriesRecursive(const QString& Dir, TMyStringList& List, bool IncludeDir);
// Deletes Dir with everything in it, deepest folders first. What cannot be deleted stays (with the
// folders that hold it); nothing is reported. A link inside the tree is removed, its target is not
// touched; a Dir that is itself a link is left alone.
void DeleteDirectoryTree(const QString& Dir);
// Deletes every file directly in Dir (links included, as links); failures are ignored.
void DeleteFilesIn(const QString& Dir);
// True when Dir holds no entry at all (hidden ones count), or cannot be listed.
bool IsDirectoryEmpty(const QString& Dir);
// Moves a file to the trash: 0, 2 when it does not exist, ecNotRecycled when it is still there.
// Processes pending events.
cErrorCode DeleteToRecycleBin(const QString& FileName);

// --- Owner and permissions -----------------------------------------------------------------------

// Reads both files' owner, group, mode and ACLs. True when both could be read (Error1 and Error2
// are then 0); Equal when they were read and are the same.
bool CompareFileSecurity(const QString& File1, const QString& File2, bool& Equal, cErrorCode& Error1,
                         cErrorCode& Error2);
// Copies permissions (mode and ACLs, when CopyDacl) and owner and group (when CopyOwner) from Source
// to Dest. Read tells whether Source could be read. The result is the permission write's error when
// that failed, else the owner write's error, else 0; when nothing was read, the read's error.
cErrorCode CopyFileSecurity(const QString& Source, const QString& Dest, bool CopyDacl, bool CopyOwner,
                            bool& Read);

// --- Drives --------------------------------------------------------------------------------------

// Bytes free for the user on a drive ("D:" or "\\server\share"): -2 when its root cannot be reached
// (also when it does not answer in time), -1 when the free space cannot be read. Error receives the
// code (0 on success).
qint64 GetFreeSpace(const QString& Drive, cErrorCode& Error);
// The same for a folder of a drive (Drive + Directory, Directory as "\a\b\"): the file system that
// holds the folder, or its nearest existing parent on that drive when it does not exist yet, answers.
// A folder of a drive can lie on a volume mounted below the drive's root.
qint64 GetFreeSpace(const QString& Drive, const QString& Directory, cErrorCode& Error);
// Whether the root of a drive (Path + "\") can be looked at, within a time limit; Error receives the
// code (0 when alive).
bool IsDriveAlive(const QString& Path, cErrorCode& Error);

// --- File times and sizes ------------------------------------------------------------------------

// The file's last-write time as local time; zero when it does not exist or is a directory.
void GetFileLocalTime(const QString& FileName, FileTime& Time);
// The file's size; -1 when it does not exist or is a directory.
qint64 GetFileSizeByName(const QString& FileName);
// Local last-write time and size; false (Time zero) when it does not exist or is a directory.
bool GetFileTimeAndSize(const QString& FileName, FileTime& Time, qint64& Size);
