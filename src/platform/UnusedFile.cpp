#include "platform/UnusedFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileStream.h"
#include "platform/NativeName.h"
#include "platform/Trash.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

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
    if (::fcntl(fd.Get(), F_SETLEASE, F_WRLCK) != 0)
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
    ::fcntl(fd.Get(), F_SETLEASE, F_UNLCK);
    return code;
}
