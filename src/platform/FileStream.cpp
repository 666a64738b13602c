#include "platform/FileStream.h"

#include "platform/FaultInjection.h"
#include "platform/FileTime.h"
#include "platform/FolderHandles.h"
#include "platform/GuardedPath.h"
#include "platform/WritableFolders.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Why the folder of the last path could not be reached (errno is 0 then).
thread_local cErrorCode FolderFailure = 0;

// The failure of the last call on a path: the folder's, or the call's own errno.
cErrorCode PathFailure(int err, const QString& nativePath)
{
    if (err == 0 && FolderFailure != 0)
        return std::exchange(FolderFailure, 0);
    return ErrnoToErrorCodeForPath(err, nativePath);
}

// Kernel calls take at most this much per call; 1 GiB keeps every count in range.
constexpr std::int64_t MaxPiece = std::int64_t(1) << 30;
// Smaller files are read in one go by the kernel's own read-ahead: no hint is worth its call.
constexpr std::int64_t SequentialHintFrom = 128 * 1024;

// An injected folder fault on opening: reading, writing an existing file, or creating a new entry.
cErrorCode OpenFault(const QString& nativePath, int flags)
{
    if (!(flags & (O_WRONLY | O_RDWR)))
        return CheckPathFault(cPathAccess::Read, nativePath);
    if (const cErrorCode code = CheckPathFault(cPathAccess::Write, nativePath))
        return code;
    if (!(flags & O_CREAT))
        return 0;
    const cErrorCode code = CheckPathFault(cPathAccess::Entry, nativePath);
    return code && ((flags & O_EXCL) || PathKind(nativePath) == cPathKind::Missing) ? code : 0;
}

// Opens a file by its path, or within a scope relative to its open folder.
int OpenFile(const QString& nativePath, int flags, mode_t mode)
{
    cPathAt at;
    const bool reads = !(flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC));
    if (const cErrorCode code = ResolvePathAt(nativePath, at, reads ? cFolderUse::Read : cFolderUse::Change)) {
        errno = 0;
        FolderFailure = code;
        return -1;
    }
    if (!(flags & O_CREAT))
        return ::openat(at.Dir, at.Name.constData(), flags, mode);
    return WithWritableFolders({at.Dir}, [&] { return ::openat(at.Dir, at.Name.constData(), flags, mode); });
}

bool IsCopyRangeUnsupported(int err)
{
    return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP ||
           err == EBADF;
}

} // namespace

cFileStream::~cFileStream()
{
    Close();
}

cErrorCode cFileStream::Open(const QString& nativePath, int flags, std::unique_ptr<cFileStream>& file,
                             unsigned permissions)
{
    file.reset();
    if (const cErrorCode fault = OpenFault(nativePath, flags))
        return fault;
    // Non-blocking, so that opening a FIFO or a device cannot hang; the check below refuses them.
    const int fd = OpenFile(nativePath, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, permissions & 0777);
    if (fd < 0)
        return PathFailure(errno, nativePath);
    struct stat st
    {
    };
    cErrorCode code = ec::Success;
    if (::fstat(fd, &st) != 0)
        code = ErrnoToErrorCode(errno);
    else if (!S_ISREG(st.st_mode))
        code = ec::NotRegularFile;
    // O_NONBLOCK means nothing to a regular file (open(2)): it stays, which saves a call per file.
    if (code != ec::Success) {
        ::close(fd);
        return code;
    }
    file.reset(new cFileStream(fd, nativePath));
    file->FDevice = st.st_dev;
    file->FInode = st.st_ino;
    file->FTimes[0] = st.st_atim;
    file->FTimes[1] = st.st_mtim;
    file->FEmptyAtOpen = st.st_size == 0;
    file->FMode = st.st_mode & 07777;
    file->FSizeAtOpen = st.st_size;
    file->FOtherNames = st.st_nlink > 1;
    return ec::Success;
}

cErrorCode cFileStream::OpenRead(const QString& nativePath, std::unique_ptr<cFileStream>& file,
                                 cReadMode mode)
{
    const cErrorCode code = Open(nativePath, O_RDONLY, file);
    if (code != ec::Success)
        return code;
    if (mode == cReadMode::FromMedium) {
        // Dirty pages cannot be dropped: write them first. Failures only mean a read from the cache.
        ::fdatasync(file->FFd);
        ::posix_fadvise(file->FFd, 0, 0, POSIX_FADV_DONTNEED);
    } else if (file->FSizeAtOpen > SequentialHintFrom) {
        ::posix_fadvise(file->FFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    return ec::Success;
}

cErrorCode cFileStream::Create(const QString& nativePath, cCreateMode mode,
                               std::unique_ptr<cFileStream>& file, unsigned permissions)
{
    // The file is emptied only after it has been seen to be a regular file.
    const int flags = mode == cCreateMode::OpenExisting
                          ? O_WRONLY
                          : O_WRONLY | O_CREAT | (mode == cCreateMode::CreateNew ? O_EXCL : 0);
    cErrorCode code = Open(nativePath, flags, file, permissions);
    if (code == ec::Success && mode == cCreateMode::CreateOrTruncate &&
        (code = file->Truncate()) != ec::Success)
        file.reset();
    return code;
}

cErrorCode cFileStream::SetPermissions(unsigned permissions)
{
    const mode_t mode = permissions & ~ProcessUmask() & 0777;
    if (mode == FMode) // a new file was created with them
        return ec::Success;
    if (::fchmod(FFd, mode) != 0)
        return ErrnoToErrorCodeForPath(errno, FPath);
    FMode = mode;
    return ec::Success;
}

cErrorCode cFileStream::Read(void* buffer, std::int64_t count, std::int64_t& done)
{
    done = 0;
    if (const cErrorCode fault = CheckFault(cFaultOp::Read))
        return fault;
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Read, FPath))
        return fault;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(FFd, p + done, static_cast<std::size_t>(std::min(count - done, MaxPiece)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ErrnoToErrorCode(errno);
        }
        if (n == 0)
            break;
        done += n;
    }
    return ec::Success;
}

cErrorCode cFileStream::Write(const void* buffer, std::int64_t count, std::int64_t& done)
{
    done = 0;
    FEmptyAtOpen = false;
    if (const cErrorCode fault = CheckFault(cFaultOp::Write))
        return fault;
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Write, FPath))
        return fault;
    const auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        std::int64_t piece = std::min(count - done, MaxPiece);
        if (const cErrorCode full = CheckWriteSpace(piece))
            return full;
        const ssize_t n = ::write(FFd, p + done, static_cast<std::size_t>(piece));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ErrnoToErrorCode(errno);
        }
        if (n == 0)
            return ec::DiskFull;
        UseWriteSpace(n);
        done += n;
    }
    return ec::Success;
}

cErrorCode cFileStream::Seek(std::int64_t offset, int whence, std::int64_t& position)
{
    FEmptyAtOpen = false;
    const off_t at = ::lseek(FFd, offset, whence);
    if (at < 0)
        return ErrnoToErrorCode(errno);
    position = at;
    return ec::Success;
}

cErrorCode cFileStream::Sync()
{
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Write, FPath))
        return fault;
    if (const cErrorCode fault = CheckFault(cFaultOp::Flush))
        return fault;
    return ::fdatasync(FFd) == 0 ? ec::Success : ErrnoToErrorCode(errno);
}

void cFileStream::StartWriteBack()
{
    // Only a hint: whatever it cannot start, the Sync that follows does.
    ::sync_file_range(FFd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

cErrorCode cFileStream::Close()
{
    if (FFd < 0)
        return ec::Success;
    const int fd = FFd;
    FFd = -1;
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR)
        return ErrnoToErrorCode(errno);
    return CheckPathFault(cPathAccess::Write, FPath);
}

cErrorCode cFileStream::Truncate()
{
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Write, FPath))
        return fault;
    // A file that was empty when it was opened, and has not been written through this handle since, is
    // left alone: emptying it would change nothing, but ext4 takes a file emptied this way for one
    // being replaced and writes its new data to the disk when it is closed, a wait per copied file.
    if (FEmptyAtOpen)
        return ec::Success;
    return ::ftruncate(FFd, 0) == 0 ? ec::Success : ErrnoToErrorCode(errno);
}

cErrorCode cFileStream::CopyTimesFrom(const cFileStream& source)
{
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Write, FPath))
        return fault;
    if (const cErrorCode fault = CheckFault(cFaultOp::SetTimes))
        return fault;
    return ::futimens(FFd, source.FTimes) == 0 ? ec::Success : ErrnoToErrorCode(errno);
}

bool cFileStream::ChangedSinceOpen() const
{
    struct stat st
    {
    };
    if (::fstat(FFd, &st) != 0)
        return true;
    return st.st_size != FSizeAtOpen || st.st_mtim.tv_sec != FTimes[1].tv_sec ||
           st.st_mtim.tv_nsec != FTimes[1].tv_nsec;
}

FileTime cFileStream::LastWriteAtOpen() const
{
    return FileTimeFromTimespec(FTimes[1]);
}

bool cFileStream::StillAtPath() const
{
    cPathAt at;
    if (ResolvePathAt(FPath, at) != ec::Success)
        return false;
    struct stat st
    {
    };
    return ::fstatat(at.Dir, at.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == FDevice &&
           st.st_ino == FInode;
}

cErrorCode cFileStream::SetReadOnly(bool readOnly)
{
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Write, FPath))
        return fault;
    if (const cErrorCode fault = ArmedFault(cFaultOp::SetAttributes))
        return fault;
    mode_t old = FMode;
    if (old & (S_ISUID | S_ISGID)) {
        // A write may have taken these away: look.
        struct stat st
        {
        };
        if (::fstat(FFd, &st) != 0)
            return ErrnoToErrorCode(errno);
        old = st.st_mode & 07777;
    }
    const mode_t mode = readOnly ? (old & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (old | S_IWUSR);
    if (mode != old && ::fchmod(FFd, mode) != 0)
        return ErrnoToErrorCode(errno);
    FMode = mode;
    return ec::Success;
}

bool cFileStream::SameFileAs(const cFileStream& other) const
{
    // A descriptor stays with the file it was opened on: what Open saw is still true.
    return FFd >= 0 && other.FFd >= 0 && FDevice == other.FDevice && FInode == other.FInode;
}

std::int64_t cFileStream::Size() const
{
    struct stat st
    {
    };
    return ::fstat(FFd, &st) == 0 ? st.st_size : -1;
}

cErrorCode cFileStream::CopyFrom(cFileStream& source, std::int64_t count, std::int64_t& done,
                                 bool& unsupported)
{
    done = 0;
    FEmptyAtOpen = false;
    unsupported = FCopyRangeFailed;
    if (unsupported)
        return ec::Success;
    if (const cErrorCode fault = CheckFault(cFaultOp::Read))
        return fault;
    if (const cErrorCode fault = CheckFault(cFaultOp::Write))
        return fault;
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Read, source.FPath))
        return fault;
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Write, FPath))
        return fault;
    while (done < count) {
        std::int64_t piece = std::min(count - done, MaxPiece);
        if (const cErrorCode full = CheckWriteSpace(piece)) {
            // A full disk fails only a write that has bytes to write.
            std::int64_t at = 0;
            return source.Seek(0, SEEK_CUR, at) == ec::Success && at >= source.Size() ? ec::Success : full;
        }
        const ssize_t n =
            ::copy_file_range(source.FFd, nullptr, FFd, nullptr, static_cast<std::size_t>(piece), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (IsCopyRangeUnsupported(errno)) {
                // The positions stay where the bytes done so far left them; the caller goes on
                // reading and writing from there.
                FCopyRangeFailed = true;
                unsupported = true;
                return ec::Success;
            }
            return ErrnoToErrorCode(errno);
        }
        if (n == 0)
            break;
        UseWriteSpace(n);
        done += n;
        // Most likely the end of the source; the caller asks again until nothing comes.
        if (n < piece)
            break;
    }
    return ec::Success;
}

// --- Names around a copy ----------------------------------------------------------------------------

cErrorCode CreateUniqueFile(const QString& nativeDir, const QString& prefix, const QString& suffix,
                            QString& path, std::unique_ptr<cFileStream>& file, unsigned permissions)
{
    path.clear();
    cErrorCode code = ec::FileExists;
    for (int attempt = 0; attempt < 100 && code == ec::FileExists; ++attempt) {
        const QString candidate = nativeDir + QLatin1Char('/') + prefix +
                                  QStringLiteral("%1")
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                                      .toUpper() +
                                  suffix;
        code = cFileStream::Create(candidate, cCreateMode::CreateNew, file, permissions);
        if (code == ec::Success)
            path = candidate;
    }
    return code;
}

cErrorCode RenameFile(const QString& from, const QString& to)
{
    if (const cErrorCode fault = CheckRenameFault(from, to))
        return fault;
    cPathAt a, b;
    if (const cErrorCode code = ResolvePathsAt(from, a, to, b))
        return code;
    if (WithWritableFolders({a.Dir, b.Dir}, [&] {
            return ::renameat(a.Dir, a.Name.constData(), b.Dir, b.Name.constData());
        }) != 0)
        return ErrnoToErrorCodeForPath(errno, from);
    return ec::Success;
}

namespace {
cErrorCode RenameWithFlags(const QString& from, const QString& to, unsigned flags)
{
    if (const cErrorCode fault = CheckRenameFault(from, to))
        return fault;
    if (const cErrorCode fault = CheckFault(cFaultOp::Exchange))
        return fault;
    cPathAt a, b;
    if (const cErrorCode code = ResolvePathsAt(from, a, to, b))
        return code;
    if (WithWritableFolders({a.Dir, b.Dir}, [&] {
            return ::renameat2(a.Dir, a.Name.constData(), b.Dir, b.Name.constData(), flags);
        }) != 0)
        return ErrnoToErrorCodeForPath(errno, (flags & RENAME_NOREPLACE) ? to : from);
    return ec::Success;
}
} // namespace

cErrorCode ExchangeFiles(const QString& first, const QString& second)
{
    return RenameWithFlags(first, second, RENAME_EXCHANGE);
}

cErrorCode RenameIfFree(const QString& from, const QString& to)
{
    return RenameWithFlags(from, to, RENAME_NOREPLACE);
}

bool IsRenameUnsupported(cErrorCode code)
{
    return code == ec::InvalidParameter || code == ec::NotSupported || code == ec::CallNotImplemented;
}

cErrorCode LinkFile(const QString& existing, const QString& newName)
{
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Look, existing))
        return fault;
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Entry, newName))
        return fault;
    cPathAt a, b;
    if (const cErrorCode code = ResolvePathsAt(existing, a, newName, b))
        return code;
    if (WithWritableFolders(
            {b.Dir}, [&] { return ::linkat(a.Dir, a.Name.constData(), b.Dir, b.Name.constData(), 0); }) != 0)
        return ErrnoToErrorCodeForPath(errno, newName);
    return ec::Success;
}

cErrorCode RemoveFile(const QString& nativePath)
{
    if (const cErrorCode fault = CheckFault(cFaultOp::Delete))
        return fault;
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Entry, nativePath))
        return fault;
    cPathAt at;
    if (const cErrorCode code = ResolvePathAt(nativePath, at))
        return code;
    if (WithWritableFolders({at.Dir}, [&] { return ::unlinkat(at.Dir, at.Name.constData(), 0); }) != 0)
        return ErrnoToErrorCodeForPath(errno, nativePath);
    return ec::Success;
}

cErrorCode MakeDirectory(const QString& nativePath, bool privateFolder)
{
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Entry, nativePath))
        return fault;
    cPathAt at;
    if (const cErrorCode code = ResolvePathAt(nativePath, at))
        return code;
    const mode_t mode = privateFolder ? 0700 : 0777;
    if (WithWritableFolders({at.Dir}, [&] { return ::mkdirat(at.Dir, at.Name.constData(), mode); }) != 0)
        return ErrnoToErrorCodeForPath(errno, nativePath);
    return ec::Success;
}

cErrorCode MakeDirectoryLike(const QString& nativePath, unsigned permissions)
{
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Entry, nativePath))
        return fault;
    cPathAt at;
    if (const cErrorCode code = ResolvePathAt(nativePath, at))
        return code;
    // Open to its owner while it is filled, as cp makes it.
    const mode_t mode = (permissions | S_IRWXU) & 01777;
    if (WithWritableFolders({at.Dir}, [&] { return ::mkdirat(at.Dir, at.Name.constData(), mode); }) != 0)
        return ErrnoToErrorCodeForPath(errno, nativePath);
    // mkdir leaves the set-group-ID bit to the parent folder; a folder that had it keeps it.
    if (permissions & S_ISGID)
        ::fchmodat(at.Dir, at.Name.constData(), (mode & ~ProcessUmask()) | S_ISGID, AT_SYMLINK_NOFOLLOW);
    return ec::Success;
}

cErrorCode SetPathPermissions(const QString& nativePath, unsigned permissions)
{
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Write, nativePath))
        return fault;
    cPathAt at;
    if (const cErrorCode code = ResolvePathAt(nativePath, at))
        return code;
    if (::fchmodat(at.Dir, at.Name.constData(), permissions & 07777, AT_SYMLINK_NOFOLLOW) != 0)
        return ErrnoToErrorCodeForPath(errno, nativePath);
    return ec::Success;
}

namespace {
// lstat relative to the path's folder; false with errno set (0 when the folder could not be reached,
// its code in Folder). A root of the scope, or a folder above one, is looked at through a link: it is
// the folder the user named.
bool StatAt(const QString& nativePath, struct stat& st, cErrorCode& folder, cFolderUse use = cFolderUse::Change)
{
    cPathAt at;
    folder = ResolvePathAt(nativePath, at, use);
    if (folder != ec::Success) {
        errno = 0;
        return false;
    }
    const int flags = IsAtOrAboveRoot(nativePath) ? 0 : AT_SYMLINK_NOFOLLOW;
    return ::fstatat(at.Dir, at.Name.constData(), &st, flags) == 0;
}
} // namespace

int PermissionsOf(const QString& nativePath)
{
    struct stat st
    {
    };
    cErrorCode folder = 0;
    // Only looked at: the folder serves as it was opened (see cFolderUse::Read).
    if (!StatAt(nativePath, st, folder, cFolderUse::Read) || S_ISLNK(st.st_mode))
        return -1;
    return int(st.st_mode & 07777);
}

namespace {
// The mask as the status file tells it, without changing it; umask(2) itself can only set it, and
// setting it back leaves a moment in which another thread would create files with the wrong mask.
// The file reports a size of 0, so it is read until it ends rather than by its size.
unsigned ReadProcessUmask()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        QByteArray status;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            status.append(buffer, n);
        }
        ::close(fd);
        const qsizetype at = status.indexOf("\nUmask:");
        if (at >= 0) {
            const qsizetype end = status.indexOf('\n', at + 1);
            bool ok = false;
            const unsigned mask = status.mid(at + 7, end < 0 ? -1 : end - at - 7).trimmed().toUInt(&ok, 8);
            if (ok)
                return mask & 0777;
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask & 0777;
}
} // namespace

unsigned ProcessUmask()
{
    // Within a copy phase the mask read when it began serves every file: the program never changes it.
    thread_local unsigned scope = 0;
    thread_local unsigned mask = 0;
    const unsigned current = cFolderHandleScope::Current();
    if (current == 0)
        return ReadProcessUmask();
    if (scope != current) {
        mask = ReadProcessUmask();
        scope = current;
    }
    return mask;
}

cErrorCode RemoveDirectory(const QString& nativePath)
{
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Entry, nativePath))
        return fault;
    cPathAt at;
    if (const cErrorCode code = ResolvePathAt(nativePath, at))
        return code;
    if (WithWritableFolders({at.Dir},
                            [&] { return ::unlinkat(at.Dir, at.Name.constData(), AT_REMOVEDIR); }) != 0)
        return ErrnoToErrorCodeForPath(errno, nativePath);
    return ec::Success;
}

cPathKind PathKind(const QString& nativePath)
{
    cPathKind kind = cPathKind::Missing;
    PathKindOf(nativePath, kind);
    return kind;
}

cErrorCode PathKindOf(const QString& nativePath, cPathKind& kind)
{
    kind = cPathKind::Missing;
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Look, nativePath))
        return fault;
    struct stat st
    {
    };
    cErrorCode folder = 0;
    if (!StatAt(nativePath, st, folder))
        return folder ? folder : ErrnoToErrorCodeForPath(errno, nativePath);
    if (S_ISREG(st.st_mode))
        kind = cPathKind::File;
    else if (S_ISDIR(st.st_mode))
        kind = cPathKind::Directory;
    else
        kind = cPathKind::Other;
    return ec::Success;
}

cErrorCode FileStateOf(const QString& nativePath, cFileState& state)
{
    state = cFileState();
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Look, nativePath))
        return fault;
    cPathAt at;
    cErrorCode code = ResolvePathAt(nativePath, at);
    if (code == ec::FileNotFound || code == ec::PathNotFound)
        return ec::Success;
    if (code != ec::Success)
        return code;
    struct stat st
    {
    };
    if (::fstatat(at.Dir, at.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        code = ErrnoToErrorCodeForPath(errno, nativePath);
        return code == ec::FileNotFound || code == ec::PathNotFound ? ec::Success : code;
    }
    if (S_ISREG(st.st_mode)) {
        state.Kind = cPathKind::File;
        state.LastWrite = FileTimeFromTimespec(st.st_mtim);
        state.Size = st.st_size;
    } else {
        state.Kind = S_ISDIR(st.st_mode) ? cPathKind::Directory : cPathKind::Other;
    }
    return ec::Success;
}

cErrorCode SetPathWritable(const QString& nativePath, bool writable)
{
    if (const cErrorCode fault = CheckFault(cFaultOp::SetAttributes))
        return fault;
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Write, nativePath))
        return fault;
    cPathAt at;
    if (const cErrorCode code = ResolvePathAt(nativePath, at))
        return code;
    struct stat st
    {
    };
    if (::fstatat(at.Dir, at.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return ErrnoToErrorCodeForPath(errno, nativePath);
    if (S_ISLNK(st.st_mode))
        return ec::Success;
    const mode_t mode = writable ? (st.st_mode | S_IWUSR) : (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    if (::fchmodat(at.Dir, at.Name.constData(), mode & 07777, AT_SYMLINK_NOFOLLOW) != 0)
        return ErrnoToErrorCodeForPath(errno, nativePath);
    return ec::Success;
}

bool IsPathReadOnly(const QString& nativePath)
{
    if (CheckPathFault(cPathAccess::Look, nativePath))
        return false;
    struct stat st
    {
    };
    cErrorCode folder = 0;
    return StatAt(nativePath, st, folder) && !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR);
}
