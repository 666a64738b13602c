#include "platform/SecureFile.h"

#include "platform/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
cSaveFaultHook SaveFault;

cErrorCode LastErrno()
{
    const int err = errno;
    const cErrorCode code = ErrnoToErrorCode(err);
    return code != 0 ? code : ec::GenFailure;
}

cErrorCode SaveFileErrorCode(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::NoError:
        return ec::Success;
    case QFileDevice::ResourceError:
        return ec::DiskFull;
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
    case QFileDevice::RenameError:
        return ec::AccessDenied;
    default:
        return ec::WriteFault;
    }
}
} // namespace

cErrorCode ReadWholeFile(const QString& path, QByteArray& data, qint64 maxSize)
{
    data.clear();
    cFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return LastErrno();
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0)
        return LastErrno();
    if (!S_ISREG(st.st_mode))
        return ec::AccessDenied;
    if (st.st_size > maxSize)
        return ec::NotEnoughMemory;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastErrno();
        }
        if (n == 0)
            break;
        if (data.size() + n > maxSize)
            return ec::NotEnoughMemory;
        data.append(buffer, n);
    }
    return ec::Success;
}

cErrorCode SaveFileAtomically(const QString& path, const QByteArray& data)
{
    const QFileInfo existing(path);
    const bool exists = existing.exists();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return existing.dir().exists() ? SaveFileErrorCode(file.error()) : ec::PathNotFound;
    const QFileDevice::Permissions mode =
        exists ? existing.permissions() : (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size()) {
        const cErrorCode code = SaveFileErrorCode(file.error());
        file.cancelWriting();
        return code;
    }
    if (!file.setPermissions(mode)) {
        file.cancelWriting();
        return ec::AccessDenied;
    }
    if (SaveFault) {
        if (const cErrorCode code = SaveFault(path); code != 0) {
            file.cancelWriting();
            return code;
        }
    }
    if (!file.commit())
        return SaveFileErrorCode(file.error());
    return ec::Success;
}

cErrorCode CreateNewFile(const QString& path, const QByteArray& data)
{
    if (SaveFault) {
        if (const cErrorCode code = SaveFault(path); code != 0)
            return code;
    }
    const QByteArray native = QFile::encodeName(path);
    cFd fd(::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Get() < 0)
        return errno == EEXIST ? ec::FileExists : LastErrno();
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd.Get(), data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const cErrorCode code = LastErrno();
            ::unlink(native.constData());
            return code;
        }
        done += n;
    }
    return ec::Success;
}

bool IsOwnPrivateFile(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void SetSaveFaultHook(cSaveFaultHook hook)
{
    SaveFault = std::move(hook);
}
