#include "platform/LockedFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

cErrorCode CodeOf(int err)
{
    if (err == EWOULDBLOCK)
        return ec::SharingViolation;
    if (err == ELOOP)
        return ec::StoppedOnSymlink; // O_NOFOLLOW met a link at the file's name
    const cErrorCode code = ErrnoToErrorCode(err);
    return code ? code : ec::GenFailure;
}

// Creates a folder and its missing parents; the error code of the first that cannot be made.
cErrorCode MakeFolders(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return ec::Success;
    if (info.exists())
        return ec::PathNotFound;
    const QString parent = info.absolutePath();
    if (parent != folder) {
        if (const cErrorCode code = MakeFolders(parent))
            return code;
    }
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST)
        return CodeOf(errno);
    return ec::Success;
}

// Opens with the given flags and lock; the descriptor goes to file, which closes it.
cErrorCode OpenLocked(const QString& nativePath, int flags, int lock, QIODevice::OpenMode mode, QFile& file)
{
    const QByteArray path = QFile::encodeName(nativePath);
    // Never through a link at the last name: in a folder others may write, a link named like our file
    // would make us empty and overwrite whatever it points to. A new file is the user's alone.
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return CodeOf(errno);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ec::AccessDenied;
    }
    if (::flock(fd, lock | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return CodeOf(err);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ec::OpenFailed;
    }
    return ec::Success;
}

} // namespace

cErrorCode OpenLockedForWriting(const QString& nativePath, QFile& file)
{
    const QString folder = QFileInfo(nativePath).absolutePath();
    if (const cErrorCode code = MakeFolders(QDir::cleanPath(folder)))
        return code;
    return OpenLocked(nativePath, O_WRONLY | O_CREAT, LOCK_EX, QIODevice::WriteOnly, file);
}

cErrorCode OpenLockedForReading(const QString& nativePath, QFile& file)
{
    return OpenLocked(nativePath, O_RDONLY, LOCK_SH, QIODevice::ReadOnly, file);
}
