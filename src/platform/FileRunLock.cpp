#include "platform/FileRunLock.h"

#include "platform/GuardedPath.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

cErrorCode cFileRunLock::Take(const QString& nativePath)
{
    Release();
    // Not blocking: a FIFO at the name must not wait for a writer.
    cFd fd(::open(NativePathBytes(nativePath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        const cErrorCode code = ErrnoToErrorCode(errno);
        return code ? code : ec::GenFailure;
    }
    struct stat st = {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return ec::NotRegularFile;
    // flock, not a record lock: it belongs to this open file, so a reader of the same file in this
    // process (closing its own descriptor) never lets it go, and it needs no write access.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK)
            return ec::SharingViolation;
        const cErrorCode code = ErrnoToErrorCode(err);
        return code ? code : ec::GenFailure;
    }
    Fd.Reset(fd.Release());
    return ec::Success;
}
