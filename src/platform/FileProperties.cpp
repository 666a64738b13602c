/*
 * Reads and changes the attributes and time stamps of single files and directories. Each routine
 * first passes its path through Native, which maps it to a native path, trims trailing slashes,
 * applies the folder faults and resolves it against an open folder (cPathAt). The work is then
 * done with the *at calls on that folder and name, so the last name is not followed as a link
 * except in DirectoryExistsAt at or above a root. A failed call's errno becomes a Windows code
 * through LastError, and an armed operation fault is checked just before the change itself.
 */
#include "platform/FileProperties.h"

#include "platform/DirectoryListing.h"
#include "platform/FaultInjection.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderHandles.h"
#include "platform/NativePath.h"


#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The native path, or an error code for a path the drive table cannot place; At takes it relative
// to its open folder within a cFolderHandleScope.
cErrorCode Native(const QString& path, QByteArray& native, cPathAccess access, cPathAt* at = nullptr)
{
    // ToNativePath sets error when it cannot place the path; an empty result without a code is
    // reported as PathNotFound.
    cErrorCode error = 0;
    QString n = ToNativePath(path, &error);
    if (n.isEmpty())
        return error ? error : ec::PathNotFound;
    // A trailing "/" would make the system follow a last name that is a link.
    while (n.size() > 1 && n.endsWith(QLatin1Char('/')))
        n.chop(1);
    // The folder fault sees the trimmed path, so "/a/b/" and "/a/b" meet the same fault.
    if (const cErrorCode fault = CheckPathFault(access, n))
        return fault;
    native = NativePathBytes(n);
    // Native is filled before resolving, so a later LastError can still name the path.
    if (at)
        return ResolvePathAt(n, *at);
    return 0;
}

// lstat relative to the path's folder.
int StatAt(const cPathAt& at, struct stat& st)
{
    return ::fstatat(at.Dir, at.Name.constData(), &st, AT_SYMLINK_NOFOLLOW);
}

cErrorCode LastError(const QByteArray& native)
{
    // Must follow the failing system call directly, before anything else can overwrite errno.
    return ErrnoToErrorCodeForPath(errno, NativePathFromBytes(native));
}

// Opens a file or directory without following a link and without blocking on a FIFO.
int OpenNoFollow(const cPathAt& at, int flags)
{
    return ::openat(at.Dir, at.Name.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}
} // namespace

cErrorCode ReadPathAttributes(const QString& path, std::uint32_t& attributes)
{
    // Cleared first, so a failure leaves no attributes set.
    attributes = 0;
    QByteArray native;
    cPathAt at;
    if (const cErrorCode e = Native(path, native, cPathAccess::Look, &at))
        return e;
    struct stat st
    {
    };
    if (StatAt(at, st) != 0)
        return LastError(native);
    // The link's own mode is seen, so a link gets ReparsePoint and, not being a directory, Archive
    // as well.
    if (S_ISLNK(st.st_mode))
        attributes |= fa::ReparsePoint;
    if (S_ISDIR(st.st_mode))
        attributes |= fa::Directory;
    else
        attributes |= fa::Archive;
    // Only the owner's write bit counts: 0577 is ReadOnly even though others may write.
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= fa::ReadOnly;
    // "/home/u/.cache" yields ".cache", which is Hidden.
    const QString name = NativePathFromBytes(native).section(QLatin1Char('/'), -1);
    if (name.startsWith(QLatin1Char('.')))
        attributes |= fa::Hidden;
    return 0;
}

cErrorCode WritePathAttributes(const QString& path, std::uint32_t attributes)
{
    QByteArray native;
    cPathAt at;
    if (const cErrorCode e = Native(path, native, cPathAccess::Write, &at))
        return e;
    // Checked after the path faults, so a folder fault wins over an armed SetAttributes fault.
    if (const cErrorCode f = CheckFault(cFaultOp::SetAttributes))
        return f;
    struct stat st
    {
    };
    if (StatAt(at, st) != 0)
        return LastError(native);
    if (S_ISLNK(st.st_mode))
        return 0; // a link has no permissions of its own
    // 07777 keeps the permission, set-ID and sticky bits and drops the file-type bits that
    // fchmodat does not take.
    mode_t mode = st.st_mode & 07777;
    if (attributes & fa::ReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    // 0644 with ReadOnly becomes 0444; a mode that comes out unchanged skips the call, so it
    // succeeds even where chmod would be refused.
    if (mode == (st.st_mode & 07777))
        return 0;
    if (::fchmodat(at.Dir, at.Name.constData(), mode, AT_SYMLINK_NOFOLLOW) != 0)
        return LastError(native);
    return 0;
}

cErrorCode CopyPathTimes(const QString& from, const QString& to, bool isDirectory)
{
    QByteArray nFrom, nTo;
    cPathAt atFrom, atTo;
    if (const cErrorCode e = Native(from, nFrom, cPathAccess::Look, &atFrom))
        return e;
    struct stat st
    {
    };
    if (StatAt(atFrom, st) != 0)
        return LastError(nFrom);
    if (const cErrorCode e = Native(to, nTo, cPathAccess::Write, &atTo))
        return e;
    // The times are set through a descriptor on the file just opened; a directory cannot be opened
    // for writing, hence O_RDONLY.
    cFd target(OpenNoFollow(atTo, isDirectory ? (O_RDONLY | O_DIRECTORY) : O_WRONLY));
    if (target.Get() < 0)
        return LastError(nTo);
    if (const cErrorCode f = CheckFault(cFaultOp::SetTimes))
        return f;
    // futimens takes access time first, then modification time.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(target.Get(), times) != 0)
        return LastError(nTo);
    return 0;
}

cErrorCode WriteLastWriteTime(const QString& to, FileTime utc)
{
    QByteArray nTo;
    cPathAt at;
    if (const cErrorCode e = Native(to, nTo, cPathAccess::Write, &at))
        return e;
    cFd target(OpenNoFollow(at, O_WRONLY));
    if (target.Get() < 0)
        return LastError(nTo);
    if (const cErrorCode f = CheckFault(cFaultOp::SetTimes))
        return f;
    timespec times[2];
    // UTIME_OMIT leaves the access time as it is; tv_sec is then ignored.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = FileTimeToTimespec(utc);
    if (::futimens(target.Get(), times) != 0)
        return LastError(nTo);
    return 0;
}

void DropCachedPages(const QString& path)
{
    QByteArray native;
    cPathAt at;
    if (Native(path, native, cPathAccess::Read, &at) != 0)
        return;
    // Dirty pages cannot be dropped, so fdatasync has to come before the fadvise.
    cFd fd(OpenNoFollow(at, O_RDONLY));
    if (fd.Get() < 0)
        return;
    ::fdatasync(fd.Get());
    ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_DONTNEED);
}

bool DirectoryExistsAt(const QString& path)
{
    QByteArray native;
    cPathAt at;
    if (Native(path, native, cPathAccess::Look, &at) != 0)
        return false;
    struct stat st
    {
    };
    // At or above a root the link is followed, as the user named that folder; below it a link to a
    // directory yields false.
    if (IsAtOrAboveRoot(NativePathFromBytes(native)))
        return ::fstatat(at.Dir, at.Name.constData(), &st, 0) == 0 && S_ISDIR(st.st_mode);
    return StatAt(at, st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExistsAt(const QString& path)
{
    QByteArray native;
    cPathAt at;
    if (Native(path, native, cPathAccess::Look, &at) != 0)
        return false;
    struct stat st
    {
    };
    // Anything but a directory counts, so a link, FIFO or device yields true.
    return StatAt(at, st) == 0 && !S_ISDIR(st.st_mode);
}
