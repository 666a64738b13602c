#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Files of a run that other users can reach (the run log, a profile's snapshot in a shared folder) are
// opened so that nobody else can swap them: the path is walked from "/" one name at a time, and a
// symbolic link on the way is followed only where nobody else could have put it:
// - in a folder that nobody else may write (it belongs to this user or root, and nobody else may write
//   to it by its mode: OtherWriters.h), or
// - in a sticky folder (like /tmp), when the link belongs to this user or root: there nobody else may
//   remove or rename it, the rule the kernel's protected_symlinks applies.
// Anywhere else a link is refused with LinkInSharedFolder. The file itself is opened without following
// a link at its name (StoppedOnSymlink) and checked on the opened descriptor, so what was checked is
// what is read or written. Paths are native.

namespace ec {
// The file belongs to another user.
constexpr cErrorCode NotOwnFile = 12120;
// The file has more than one name (a hard link): someone may read or change it under another name.
constexpr cErrorCode FileHasOtherNames = 12121;
// Other users may write to the file.
constexpr cErrorCode OthersMayWriteFile = 12122;
// A symbolic link on the way lies in a folder that other users may write to.
constexpr cErrorCode LinkInSharedFolder = 12123;
// A folder, a pipe, a socket or a device stands where a file is expected (the system says "access
// denied" or "device not ready" there, which sends the user looking elsewhere).
constexpr cErrorCode NotRegularFile = 12124;
// A folder on the file's path may be written by other users, who could have put the file there.
constexpr cErrorCode OthersMayWriteFolder = 12125;
} // namespace ec

// What an opened file must be besides a regular file of one name that belongs to this user.
struct cFileTrust
{
    bool RootMayOwn = false;    // a file of root is taken too
    bool OthersMayWrite = true; // false: a file that others may write to (OtherWriters.h) is refused
};

// Who could have put a file where it is, as OpenFileToRead found it.
struct cFileOrigin
{
    uid_t Owner = 0;          // the file's owner
    bool SharedWay = false;   // a folder on the way, or the file's own, may be written by others
    bool ForeignLink = false; // a link of another user (not root) on the way, in such a folder
    uid_t LinkOwner = 0;      // the first such link's owner
    bool OthersMayWriteFile = false; // others may write to the file itself (OtherWriters.h)
    // The first folder on the way (native) in which others may replace what comes next: one they may
    // write to that no sticky bit guards; empty when there is none.
    QString OpenFolder;
    // Another user (neither this one nor root) could have put the file there: it belongs to them and
    // lies in, or is reached through, a folder that others may write, or their link leads to it.
    bool Foreign() const;
    // The user who could have put it there: the link's owner, else the file's.
    uid_t ForeignOwner() const;
    // Others could have changed what the file says, or put another file of this user's at its name:
    // they may write to it, or to a folder on the way where nothing guards its names.
    bool Exposed() const { return OthersMayWriteFile || !OpenFolder.isEmpty(); }
};

// Opens a file to read it (a regular file, else NotRegularFile), following links wherever they are,
// and says in origin whose it is and whether others could have put it there. The walk is the one
// above, so what origin describes is the file opened. For files whose content the program obeys
// (profiles, batch files, the settings file): their owner decides whether they are read.
cErrorCode OpenFileToRead(const QString& nativePath, cFd& file, cFileOrigin& origin);

// Opens a folder (O_PATH) by the walk above; with create, missing folders are made (mode 0777 less the
// umask). PathNotFound when a name on the way is missing or no folder.
cErrorCode OpenGuardedFolder(const QString& nativeFolder, bool create, cFd& folder);

// Opens the file name in an opened folder, without blocking and never through a link at the name.
// flags: O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT to create a missing file exclusively (mode 0600).
// The file must be a regular file (else NotRegularFile) of this user (NotOwnFile), with one name
// (FileHasOtherNames) and as trust says (OthersMayWriteFile). An existing file is never truncated.
cErrorCode OpenTrustedFileAt(int folder, const QByteArray& name, int flags, const cFileTrust& trust,
                             cFd& file);

// Both: the folder of the path by the walk (made when flags hold O_CREAT), then the file in it.
// The folder is handed out when asked for, to put a replacement in the same place.
cErrorCode OpenTrustedFile(const QString& nativePath, int flags, const cFileTrust& trust, cFd& file,
                           cFd* folder = nullptr);

// Reads a whole file opened by OpenTrustedFile; NotEnoughMemory for one larger than maxSize.
cErrorCode ReadTrustedFile(const QString& nativePath, const cFileTrust& trust, QByteArray& data,
                           qint64 maxSize);

// Who else could change what a folder's path leads to, and so plant or swap files kept there: the
// first folder on the way (links followed) that belongs to another user (neither this one nor root),
// or that others may write to where that lets them replace what comes next (a sticky folder protects
// the names of this user and root), or the folder itself (or, when it is missing, the last folder of
// its path that is there) when others may write to it.
struct cFolderHazard
{
    QString Folder;     // native; empty when nobody else could
    uid_t Owner = 0;    // the folder's owner
    bool Foreign = false; // it belongs to another user; else others may write to it
};
// 0 with the hazard, if any, in hazard; or why the path could not be looked at.
cErrorCode FindFolderHazard(const QString& nativeFolder, cFolderHazard& hazard);

// The folder part and the last name of a native path ("/a/b" -> "/a", "b"; "/b" -> "/", "b").
void SplitNativePath(const QString& nativePath, QString& folder, QByteArray& name);
