#include "platform/GuardedPath.h"

#include "platform/SecureFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough links to follow for any honest path; the kernel stops at 40 too.
constexpr int MaxLinks = 40;

cErrorCode CodeOf(int err)
{
    const cErrorCode code = ErrnoToErrorCode(err);
    return code ? code : ec::GenFailure;
}

// Nobody but this user (or root) may add, remove or rename names in the folder.
bool OthersMayWriteFolder(const struct stat& folder)
{
    const uid_t me = ::geteuid();
    return (folder.st_uid != me && folder.st_uid != 0) || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool MayFollow(const struct stat& folder, const struct stat& link)
{
    if (!OthersMayWriteFolder(folder))
        return true;
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    return sticky && (link.st_uid == ::geteuid() || link.st_uid == 0);
}

void AppendNames(const QByteArray& path, std::deque<QByteArray>& names, bool atFront)
{
    std::deque<QByteArray> parts;
    for (const QByteArray& part : path.split('/')) {
        if (!part.isEmpty() && part != ".")
            parts.push_back(part);
    }
    if (atFront)
        names.insert(names.begin(), parts.begin(), parts.end());
    else
        names.insert(names.end(), parts.begin(), parts.end());
}

bool Trusted(const struct stat& st, const cFileTrust& trust, cErrorCode& code)
{
    if (!S_ISREG(st.st_mode))
        code = ec::AccessDenied;
    else if (st.st_uid != ::geteuid() && !(trust.RootMayOwn && st.st_uid == 0))
        code = ec::NotOwnFile;
    else if (st.st_nlink != 1)
        code = ec::FileHasOtherNames;
    else if (!trust.OthersMayWrite && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        code = ec::OthersMayWriteFile;
    else
        code = ec::Success;
    return code == ec::Success;
}

} // namespace

void SplitNativePath(const QString& nativePath, QString& folder, QByteArray& name)
{
    const qsizetype slash = nativePath.lastIndexOf(u'/');
    if (slash < 0) {
        folder = QStringLiteral(".");
        name = QFile::encodeName(nativePath);
        return;
    }
    folder = slash == 0 ? QStringLiteral("/") : nativePath.left(slash);
    name = QFile::encodeName(nativePath.mid(slash + 1));
}

cErrorCode OpenGuardedFolder(const QString& nativeFolder, bool create, cFd& folder)
{
    const QByteArray path = QFile::encodeName(nativeFolder);
    cFd dir(::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return CodeOf(errno);
    std::deque<QByteArray> names;
    AppendNames(path, names, false);
    int links = 0;
    while (!names.empty()) {
        const QByteArray name = names.front();
        names.pop_front();
        cFd next(::openat(dir.Get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (next.Get() < 0 && errno == ENOENT && create && name != "..") {
            if (::mkdirat(dir.Get(), name.constData(), 0777) != 0 && errno != EEXIST)
                return CodeOf(errno);
            // Whatever is there now is checked below: a link that replaced the new folder at once is
            // a link like any other.
            next.Reset(::openat(dir.Get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        if (next.Get() < 0)
            return errno == ENOENT || errno == ENOTDIR ? ec::PathNotFound : CodeOf(errno);
        struct stat st;
        if (::fstat(next.Get(), &st) != 0)
            return CodeOf(errno);
        if (S_ISDIR(st.st_mode)) {
            dir.Reset(next.Release());
            continue;
        }
        if (!S_ISLNK(st.st_mode))
            return ec::PathNotFound;
        struct stat here;
        if (::fstat(dir.Get(), &here) != 0)
            return CodeOf(errno);
        if (!MayFollow(here, st))
            return ec::LinkInSharedFolder;
        if (++links > MaxLinks)
            return ec::CantResolveFilename;
        // The target of the very link that was checked, read through its descriptor.
        char target[PATH_MAX];
        const ssize_t n = ::readlinkat(next.Get(), "", target, sizeof target);
        if (n <= 0 || n >= ssize_t(sizeof target))
            return n < 0 ? CodeOf(errno) : ec::CantResolveFilename;
        const QByteArray to(target, n);
        AppendNames(to, names, true);
        if (to.startsWith('/')) {
            dir.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (dir.Get() < 0)
                return CodeOf(errno);
        }
    }
    folder.Reset(dir.Release());
    return ec::Success;
}

cErrorCode OpenTrustedFileAt(int folder, const QByteArray& name, int flags, const cFileTrust& trust,
                             cFd& file)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
        return ec::InvalidName;
    const int base = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int openFlags = (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | base;
    cFd fd(::openat(folder, name.constData(), openFlags));
    if (fd.Get() < 0 && errno == ENOENT && (flags & O_CREAT)) {
        // Created here or not at all: a name that someone else took meanwhile is opened as it is now
        // and checked like any existing file.
        fd.Reset(::openat(folder, name.constData(), openFlags | O_CREAT | O_EXCL, 0600));
        if (fd.Get() < 0 && errno == EEXIST)
            fd.Reset(::openat(folder, name.constData(), openFlags));
    }
    if (fd.Get() < 0) {
        const int err = errno;
        if (err == ELOOP)
            return ec::StoppedOnSymlink;
        struct stat st;
        cErrorCode why = ec::Success;
        // Refused by the permissions: say when it is because the file is someone else's.
        if ((err == EACCES || err == EPERM) &&
            ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !Trusted(st, trust, why) &&
            why == ec::NotOwnFile)
            return why;
        return CodeOf(err);
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0)
        return CodeOf(errno);
    cErrorCode why = ec::Success;
    if (!Trusted(st, trust, why))
        return why;
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    file.Reset(fd.Release());
    return ec::Success;
}

cErrorCode OpenTrustedFile(const QString& nativePath, int flags, const cFileTrust& trust, cFd& file,
                           cFd* folder)
{
    QString folderPath;
    QByteArray name;
    SplitNativePath(nativePath, folderPath, name);
    cFd dir(-1);
    if (const cErrorCode code = OpenGuardedFolder(folderPath, (flags & O_CREAT) != 0, dir))
        return code;
    if (const cErrorCode code = OpenTrustedFileAt(dir.Get(), name, flags, trust, file))
        return code;
    if (folder)
        folder->Reset(dir.Release());
    return ec::Success;
}

cErrorCode ReadTrustedFile(const QString& nativePath, const cFileTrust& trust, QByteArray& data,
                           qint64 maxSize)
{
    data.clear();
    cFd fd(-1);
    if (const cErrorCode code = OpenTrustedFile(nativePath, O_RDONLY, trust, fd))
        return code;
    return ReadWholeDescriptor(fd.Get(), data, maxSize);
}
