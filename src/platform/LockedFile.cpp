#include "platform/LockedFile.h"

#include "platform/GuardedPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Opens with the given flags and lock; the descriptor goes to file, which closes it.
cErrorCode OpenLocked(const QString& nativePath, int flags, int lock, QIODevice::OpenMode mode, QFile& file,
                      cFd* folder)
{
    // Only the user's own file of one name, reached without a link that someone else could have put
    // on the way: anything else could hand the log to another user or make it overwrite another file.
    cFd fd(-1);
    if (const cErrorCode code = OpenTrustedFile(nativePath, flags, cFileTrust{}, fd, folder))
        return code;
    if (::flock(fd.Get(), lock | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK)
            return ec::SharingViolation;
        const cErrorCode code = ErrnoToErrorCode(err);
        return code ? code : ec::GenFailure;
    }
    if (!file.open(fd.Get(), mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return ec::OpenFailed;
    fd.Release();
    return ec::Success;
}

} // namespace

cErrorCode OpenLockedForWriting(const QString& nativePath, QFile& file)
{
    return OpenLocked(nativePath, O_WRONLY | O_CREAT, LOCK_EX, QIODevice::WriteOnly, file, nullptr);
}

cErrorCode OpenLockedForReading(const QString& nativePath, QFile& file, cFd* folder)
{
    return OpenLocked(nativePath, O_RDONLY, LOCK_SH, QIODevice::ReadOnly, file, folder);
}
