#include "platform/FileProperties.h"

#include "platform/DirectoryListing.h"
#include "platform/FaultInjection.h"
#include "platform/FileDescriptor.h"
#include "platform/NativePath.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The native path, or an error code for a path the drive table cannot place.
cErrorCode Native(const QString& path, QByteArray& native, cPathAccess access)
{
    cErrorCode error = 0;
    const QString n = ToNativePath(path, &error);
    if (n.isEmpty())
        return error ? error : ec::PathNotFound;
    if (const cErrorCode fault = CheckPathFault(access, n))
        return fault;
    native = QFile::encodeName(n);
    return 0;
}

cErrorCode LastError(const QByteArray& native)
{
    return ErrnoToErrorCodeForPath(errno, QFile::decodeName(native));
}

// Opens a file or directory without following a link and without blocking on a FIFO.
int OpenNoFollow(const QByteArray& native, int flags)
{
    return ::open(native.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}
} // namespace

cErrorCode ReadPathAttributes(const QString& path, std::uint32_t& attributes)
{
    attributes = 0;
    QByteArray native;
    if (const cErrorCode e = Native(path, native, cPathAccess::Look))
        return e;
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0)
        return LastError(native);
    if (S_ISLNK(st.st_mode))
        attributes |= fa::ReparsePoint;
    if (S_ISDIR(st.st_mode))
        attributes |= fa::Directory;
    else
        attributes |= fa::Archive;
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= fa::ReadOnly;
    const QString name = QFile::decodeName(native).section(QLatin1Char('/'), -1);
    if (name.startsWith(QLatin1Char('.')))
        attributes |= fa::Hidden;
    return 0;
}

cErrorCode WritePathAttributes(const QString& path, std::uint32_t attributes)
{
    QByteArray native;
    if (const cErrorCode e = Native(path, native, cPathAccess::Write))
        return e;
    if (const cErrorCode f = CheckFault(cFaultOp::SetAttributes))
        return f;
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0)
        return LastError(native);
    if (S_ISLNK(st.st_mode))
        return 0; // a link has no permissions of its own
    mode_t mode = st.st_mode & 07777;
    if (attributes & fa::ReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (mode == (st.st_mode & 07777))
        return 0;
    if (::chmod(native.constData(), mode) != 0)
        return LastError(native);
    return 0;
}

cErrorCode CopyPathTimes(const QString& from, const QString& to, bool isDirectory)
{
    QByteArray nFrom, nTo;
    if (const cErrorCode e = Native(from, nFrom, cPathAccess::Look))
        return e;
    if (const cErrorCode e = Native(to, nTo, cPathAccess::Write))
        return e;
    struct stat st
    {
    };
    if (::lstat(nFrom.constData(), &st) != 0)
        return LastError(nFrom);
    cFd target(OpenNoFollow(nTo, isDirectory ? (O_RDONLY | O_DIRECTORY) : O_WRONLY));
    if (target.Get() < 0)
        return LastError(nTo);
    if (const cErrorCode f = CheckFault(cFaultOp::SetTimes))
        return f;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(target.Get(), times) != 0)
        return LastError(nTo);
    return 0;
}

cErrorCode WriteLastWriteTime(const QString& to, FileTime utc)
{
    QByteArray nTo;
    if (const cErrorCode e = Native(to, nTo, cPathAccess::Write))
        return e;
    cFd target(OpenNoFollow(nTo, O_WRONLY));
    if (target.Get() < 0)
        return LastError(nTo);
    if (const cErrorCode f = CheckFault(cFaultOp::SetTimes))
        return f;
    timespec times[2];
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
    if (Native(path, native, cPathAccess::Read) != 0)
        return;
    cFd fd(OpenNoFollow(native, O_RDONLY));
    if (fd.Get() < 0)
        return;
    ::fdatasync(fd.Get());
    ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_DONTNEED);
}

bool DirectoryExistsAt(const QString& path)
{
    QByteArray native;
    if (Native(path, native, cPathAccess::Look) != 0)
        return false;
    struct stat st
    {
    };
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExistsAt(const QString& path)
{
    QByteArray native;
    if (Native(path, native, cPathAccess::Look) != 0)
        return false;
    struct stat st
    {
    };
    return ::lstat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}
