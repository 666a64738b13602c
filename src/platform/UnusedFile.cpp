#include "platform/UnusedFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileStream.h"
#include "platform/NativeName.h"
#include "platform/Trash.h"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <mutex>

namespace {
// A handler that someone else set for the signal stays; only the default (which ends the program) is
// replaced.
void IgnoreLeaseBreakSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current
        {
        };
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            !(current.sa_flags & SA_SIGINFO))
            ::signal(SIGIO, SIG_IGN);
    });
}
} // namespace

cWriteLease::cWriteLease(int fd)
{
    IgnoreLeaseBreakSignal();
    if (fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
        Fd = fd;
}

cWriteLease::~cWriteLease()
{
    if (Fd >= 0)
        ::fcntl(Fd, F_SETLEASE, F_UNLCK);
}

cErrorCode RemoveFileIfUnused(const QString& nativePath, bool& removed, bool toTrash)
{
    removed = false;
    const QByteArray path = NativePathBytes(nativePath);
    const cFd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened
    {
    };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return 0;
    const cWriteLease lease(fd.Get());
    if (!lease.Held())
        return 0; // open elsewhere, or not ours to tell
    // While the lease is held, whoever opens the file waits for it; the name must still be this file.
    struct stat named
    {
    };
    cErrorCode code = 0;
    if (::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        if (toTrash) {
            // The trash may copy across volumes, and its open of the file would wait for our own lease.
            ::fcntl(fd.Get(), F_SETLEASE, F_UNLCK);
            removed = MoveToTrash(nativePath);
            return removed ? 0 : ec::AccessDenied;
        }
        code = RemoveFile(nativePath);
        removed = code == 0;
    }
    return code;
}
