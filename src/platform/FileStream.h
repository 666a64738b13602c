#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileTime.h"
#include "platform/FolderHandles.h"

#include <QString>

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>

// A file opened for copying or comparing, and the few operations on names around a copy (temporary
// file, rename over the target, removal, directories). Native paths; every result is a Windows code
// (0 on success), taken from the failing call itself. Within a cFolderHandleScope every name is taken
// relative to its open folder (FolderHandles.h).
//
// Nothing here follows a symbolic link, and nothing but a regular file is ever read or written: a file
// is opened non-blocking and checked before its first byte moves, so a FIFO, socket or device put
// where a file was expected is refused (NotRegularFile) at once instead of hanging the run.
//
// Every block read or written, every rename and every removal first asks the fault-injection seam
// (FaultInjection.h), so tests can make the Nth one fail; that check costs one relaxed load otherwise.

enum class cReadMode
{
    Sequential, // a copy: the kernel may read ahead
    FromMedium, // a verify: cached pages are written and dropped first, so the bytes come from the disk
};

enum class cCreateMode
{
    CreateOrTruncate, // a new file, or an existing regular file emptied
    CreateOrOpen,     // a new file, or an existing regular file as it is (see Truncate)
    CreateNew,        // only a file that does not exist yet (the temporary file of a safe copy)
    OpenExisting,     // only a regular file that exists, as it is (never a new one)
};

class cFileStream
{
public:
    ~cFileStream();
    cFileStream(const cFileStream&) = delete;
    cFileStream& operator=(const cFileStream&) = delete;

    // Opens a regular file for reading.
    static cErrorCode OpenRead(const QString& nativePath, std::unique_ptr<cFileStream>& file,
                               cReadMode mode = cReadMode::Sequential);
    // Opens a file for writing; a new file is created with Permissions less the umask (an existing
    // file keeps its own: see SetPermissions).
    static cErrorCode Create(const QString& nativePath, cCreateMode mode, std::unique_ptr<cFileStream>& file,
                             unsigned permissions = 0666);
    // Gives the open file the permission bits (0777 at most) less the umask.
    cErrorCode SetPermissions(unsigned permissions);

    // Reads until Count bytes are in or the file ends (Done < Count only at its end).
    cErrorCode Read(void* buffer, std::int64_t count, std::int64_t& done);
    // Writes all Count bytes; Done tells how many went before a failure.
    cErrorCode Write(const void* buffer, std::int64_t count, std::int64_t& done);
    // Whence: SEEK_SET, SEEK_CUR or SEEK_END.
    cErrorCode Seek(std::int64_t offset, int whence, std::int64_t& position);
    // Writes the file's data to the medium (fdatasync).
    cErrorCode Sync();
    // Starts writing the file's data to the medium without waiting for it, so that the Sync of several
    // files in a row costs about one wait.
    void StartWriteBack();
    // Closes the handle; the error of the close itself (a network file system reports late write
    // failures there). Closing twice does nothing.
    cErrorCode Close();
    // The size of the open file (-1 when it cannot be read).
    std::int64_t Size() const;
    // Empties the file.
    cErrorCode Truncate();
    // Both handles stand for the same file (a second name of a hard link included).
    bool SameFileAs(const cFileStream& other) const;
    // Gives this file the last-access and last-write times that Source had when it was opened, on the
    // open handle (no second open by name). A source changed while it was copied thus stays newer than
    // its copy. Asks the fault seam as a time-stamp step. Done after the last write, which would change
    // them.
    cErrorCode CopyTimesFrom(const cFileStream& source);
    // Makes the open file read-only (no write bit left) or writable by its owner, as the attribute
    // routine does by path. While an attribute fault is armed this does nothing and returns its code
    // (without counting it): the caller's by-path step then meets the fault as it always did.
    cErrorCode SetReadOnly(bool readOnly);
    // The file's size or last-write time is no longer what it was when it was opened (or cannot be
    // read): another process changed it since.
    bool ChangedSinceOpen() const;

    // The size and the last-write time (UTC) seen when the file was opened.
    std::int64_t SizeAtOpen() const { return FSizeAtOpen; }
    FileTime LastWriteAtOpen() const;
    // The file had other names (hard links) when it was opened: what is written here, they show too.
    bool HadOtherNamesAtOpen() const { return FOtherNames; }
    // Whether the file's path still names this file: false once another file was renamed over it, or
    // it was removed or renamed (an editor saving its own copy).
    bool StillAtPath() const;

    // Copies up to Count bytes from Source's position to this file's position inside the kernel,
    // until Count bytes are done, Source ends or the kernel copies fewer bytes than asked (the end of
    // Source, most likely): Done < Count does not mean the end; a copy is done when Done is 0. Unsupported is
    // set (with nothing copied) when the two files cannot be copied this way; the caller then reads and
    // writes itself.
    cErrorCode CopyFrom(cFileStream& source, std::int64_t count, std::int64_t& done, bool& unsupported);

    const QString& Path() const { return FPath; }
    // The permission bits (07777) as seen when the file was opened, with those this handle set since.
    unsigned Permissions() const { return unsigned(FMode); }

private:
    cFileStream(int fd, const QString& path) : FFd(fd), FPath(path) {}
    static cErrorCode Open(const QString& nativePath, int flags, std::unique_ptr<cFileStream>& file,
                           unsigned permissions = 0666);

    int FFd = -1;
    QString FPath;
    // The file the handle stands for, as seen when it was opened.
    quint64 FDevice = 0;
    quint64 FInode = 0;
    timespec FTimes[2] = {}; // last access and last write
    // The permission bits as seen at the open and as this handle has set them since; writes cannot
    // change them but for the set-user and set-group bits, so FMode is trusted only without those.
    mode_t FMode = 0;
    // The size seen at the open.
    std::int64_t FSizeAtOpen = 0;
    // Empty when opened, and neither written nor moved in since.
    bool FEmptyAtOpen = false;
    bool FOtherNames = false;
    bool FCopyRangeFailed = false;
};

// --- Names around a copy ----------------------------------------------------------------------------

// Creates a new empty file named Prefix + 8 hexadecimal digits + Suffix in the folder (native, no
// trailing slash), never taking the name of an existing entry, with Permissions less the umask from
// its creation on; Path receives its native path.
cErrorCode CreateUniqueFile(const QString& nativeDir, const QString& prefix, const QString& suffix,
                            QString& path, std::unique_ptr<cFileStream>& file, unsigned permissions = 0666);
// Renames From to To in one step, replacing a file To (rename(2); never a copy between volumes).
cErrorCode RenameFile(const QString& from, const QString& to);
// Exchanges two names in one step (renameat2 RENAME_EXCHANGE): each file then has the other's name.
// InvalidParameter, NotSupported or CallNotImplemented when the file system cannot (see
// IsRenameUnsupported); FileNotFound when either is missing.
cErrorCode ExchangeFiles(const QString& first, const QString& second);
// Renames From to To only when nothing is at To (renameat2 RENAME_NOREPLACE): FileExists otherwise,
// never replacing what is there. Unsupported as for ExchangeFiles.
cErrorCode RenameIfFree(const QString& from, const QString& to);
// The file system cannot exchange names or rename without replacing.
bool IsRenameUnsupported(cErrorCode code);
// A second name for a file (a hard link); fails on file systems without links.
cErrorCode LinkFile(const QString& existing, const QString& newName);
// Removes a file or a link (never what a link points to).
cErrorCode RemoveFile(const QString& nativePath);
// Creates one folder; PrivateFolder: only the owner may enter it (0700), else the default permissions.
cErrorCode MakeDirectory(const QString& nativePath, bool privateFolder = false);
// Creates one folder with the permission bits of another (less the umask), as a copy does, but open
// to its owner (read, write, enter) so that the copy can fill it; a set-group-ID bit is kept. The
// caller gives it its final bits once it is filled (SetPathPermissions).
cErrorCode MakeDirectoryLike(const QString& nativePath, unsigned permissions);
// Sets the permission bits (with set-ID and sticky bits) as they are given; a link is refused.
cErrorCode SetPathPermissions(const QString& nativePath, unsigned permissions);
// The permission bits (with set-ID and sticky bits) of a file or folder; -1 for a link or what cannot
// be read.
int PermissionsOf(const QString& nativePath);
// The process's umask, read without changing it; while a cFolderHandleScope lives, read once and kept.
unsigned ProcessUmask();
// Removes an empty folder.
cErrorCode RemoveDirectory(const QString& nativePath);

// What is at a path, without following a link.
enum class cPathKind
{
    Missing,
    File, // a regular file
    Directory,
    Other, // a link, FIFO, socket or device
};
cPathKind PathKind(const QString& nativePath);
// What is at a path now, for a check against what a scan saw there: the kind, and of a regular file
// its size and last-write time (UTC). Looked at relative to its open folder, never through a link. 0
// with Missing when nothing is there.
struct cFileState
{
    cPathKind Kind = cPathKind::Missing;
    FileTime LastWrite;
    std::int64_t Size = 0;
};
cErrorCode FileStateOf(const QString& nativePath, cFileState& state);
// The same, with why nothing could be seen: 0 for what is there (Kind), 2 or 3 when nothing is, else
// the failure's code (a drive that went away says so, rather than looking empty).
cErrorCode PathKindOf(const QString& nativePath, cPathKind& kind);
// The owner's write permission (the read-only attribute): Writable adds it, else every write bit goes.
// A link is left alone.
cErrorCode SetPathWritable(const QString& nativePath, bool writable);
// Whether the owner may not write (the read-only attribute); false when the path cannot be read.
bool IsPathReadOnly(const QString& nativePath);
