/*
 * Turns errno values into the Windows codes the program reports. ErrnoToErrorCode looks the value
 * up in one fixed table. ErrnoToErrorCodeForPath first handles the errnos whose meaning depends on
 * what lies at the path: it looks at the path or its parent on disk, and hands every other errno
 * to the table. These looks happen at the time of the call, so the answer reflects the disk as it
 * is then.
 */
#include "platform/ErrorCodes.h"

#include "platform/GuardedPath.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

struct cErrnoMapping
{
    // Several errnos may map to one code, for example EPERM and EACCES to AccessDenied.
    int Errno;
    cErrorCode Code;
};

// errno -> Windows code. Where Linux has several errnos for one Windows condition, all are listed.
constexpr cErrnoMapping ErrnoTable[] = {
    {EPERM, ec::AccessDenied},
    {ENOENT, ec::FileNotFound},
    {EINTR, ec::OperationAborted},
    {EIO, ec::IoDevice},
    {ENXIO, ec::NotReady},
    {E2BIG, ec::InvalidParameter},
    {ENOEXEC, ec::BadExeFormat},
    {EBADF, ec::InvalidHandle},
    {EAGAIN, ec::LockViolation}, // also EWOULDBLOCK: a lock held by another process
    {ENOMEM, ec::NotEnoughMemory},
    {EACCES, ec::AccessDenied},
    {EFAULT, ec::NoAccess},
    {EBUSY, ec::SharingViolation},
    {EEXIST, ec::FileExists},
    {EXDEV, ec::NotSameDevice},
    {ENODEV, ec::NotReady},
    {ENOTDIR, ec::Directory},
    {EISDIR, ec::AccessDenied}, // opening a folder as a file is "access denied" there too
    {EINVAL, ec::InvalidParameter},
    {ENFILE, ec::TooManyOpenFiles},
    {EMFILE, ec::TooManyOpenFiles},
    {ENOTTY, ec::InvalidFunction},
    {ETXTBSY, ec::SharingViolation},
    {EFBIG, ec::FileTooLarge},
    {ENOSPC, ec::DiskFull},
    {ESPIPE, ec::SeekError},
    {EROFS, ec::WriteProtect},
    {EMLINK, ec::TooManyLinks},
    {EPIPE, ec::BrokenPipe},
    {EDEADLK, ec::LockViolation},
    {ENAMETOOLONG, ec::FilenameExcedRange},
    {ENOLCK, ec::LockViolation},
    {ENOSYS, ec::CallNotImplemented},
    {ENOTEMPTY, ec::DirNotEmpty},
    {ELOOP, ec::CantResolveFilename},
    {ENODATA, ec::NoData},
    {ENOLINK, ec::UnexpectedNetworkError},
    {EOVERFLOW, ec::InvalidParameter},
    {EILSEQ, ec::InvalidName}, // the file system refuses the name's characters
    {ENOTSUP, ec::NotSupported},
    {EOPNOTSUPP, ec::NotSupported},
    {ENETDOWN, ec::BadNetPath},
    {ENETUNREACH, ec::BadNetPath},
    {ENETRESET, ec::NetNameDeleted},
    {ECONNABORTED, ec::NetNameDeleted},
    {ECONNRESET, ec::NetNameDeleted},
    {ENOTCONN, ec::NetNameDeleted},
    {ESHUTDOWN, ec::NetNameDeleted},
    {ETIMEDOUT, ec::Timeout},
    {ECONNREFUSED, ec::ConnectionRefused},
    {EHOSTDOWN, ec::BadNetPath},
    {EHOSTUNREACH, ec::BadNetPath},
    {ESTALE, ec::NetNameDeleted},
    {EREMOTEIO, ec::UnexpectedNetworkError},
    {EDQUOT, ec::DiskFull},
    {ENOMEDIUM, ec::NotReady},
    {ECANCELED, ec::RequestAborted},
    {EKEYEXPIRED, ec::LogonFailure},
    {EKEYREJECTED, ec::LogonFailure},
    {EKEYREVOKED, ec::LogonFailure},
};

bool LstatPath(const QString& nativePath, struct stat& st)
{
    // lstat does not follow a final link; an empty path counts as a failed look.
    return !nativePath.isEmpty() && lstat(NativePathBytes(nativePath).constData(), &st) == 0;
}

// Example: "/a/b/" gives "/a", "/a" gives "/", and a name with no slash gives empty, which
// ParentIsFolder treats as no parent.
QString ParentOf(const QString& nativePath)
{
    QString path = nativePath;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Whether the folder that should hold nativePath is there and is a folder (links followed, as a
// path lookup does).
bool ParentIsFolder(const QString& nativePath)
{
    const QString parent = ParentOf(nativePath);
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder.
    return !parent.isEmpty() && stat(NativePathBytes(parent).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

cErrorCode ErrnoToErrorCode(int err)
{
    if (err == 0)
        return ec::Success;
    // Linear scan in table order, returning the first entry whose errno matches.
    for (const cErrnoMapping& m : ErrnoTable) {
        if (m.Errno == err)
            return m.Code;
    }
    // An errno missing from the table never maps to Success.
    return ec::GenFailure;
}

cErrorCode ErrnoToErrorCodeForPath(int err, const QString& nativePath)
{
    switch (err) {
    case ENOENT:
        // Example: ENOENT for "/x/y/z" gives FileNotFound when "/x/y" is a folder, PathNotFound
        // when "/x/y" is missing or is a file; a bare name with no slash always gives
        // PathNotFound.
        return ParentIsFolder(nativePath) ? ec::FileNotFound : ec::PathNotFound;
    case ENOTDIR:
        return ParentIsFolder(nativePath) ? ec::Directory : ec::PathNotFound;
    case EEXIST: {
        struct stat st;
        // lstat is used, so a link to a folder counts as a file and gives FileExists.
        return LstatPath(nativePath, st) && S_ISDIR(st.st_mode) ? ec::AlreadyExists : ec::FileExists;
    }
    case EISDIR:
        // Differs from the table, which maps EISDIR to AccessDenied when no path is known.
        return ec::NotRegularFile;
    case ENXIO:
    case ENODEV: {
        // A pipe without a reader, or a device, at a file's name.
        struct stat st;
        // A fifo, socket or device at the name gives NotRegularFile; a regular file, a link or
        // nothing at all keeps the table's NotReady.
        return LstatPath(nativePath, st) && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) ? ec::NotRegularFile
                                                                                         : ec::NotReady;
    }
    default:
        return ErrnoToErrorCode(err);
    }
}
