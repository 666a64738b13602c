#include "platform/GuardedPath.h"

#include "platform/NativeName.h"
#include "platform/OtherWriters.h"
#include "platform/SecureFile.h"

#include <QByteArrayList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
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

// Someone but this user (or root) may add, remove or rename names in the folder (fd: its handle).
bool OthersMayWriteFolder(const struct stat& folder, int fd)
{
    const uid_t me = ::geteuid();
    return (folder.st_uid != me && folder.st_uid != 0) || OthersMayWrite(folder, fd);
}

bool MayFollow(const struct stat& folder, int fd, const struct stat& link)
{
    if (!OthersMayWriteFolder(folder, fd))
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

// Follows a link found on the way, link open on the very link that was checked: its target, read
// through that descriptor, goes before the names still to walk, and an absolute one starts the walk
// again in dir at "/" (fromRoot says so). More than MaxLinks links on one walk is an error.
cErrorCode FollowLink(const cFd& link, int& links, std::deque<QByteArray>& names, cFd& dir, bool& fromRoot)
{
    fromRoot = false;
    if (++links > MaxLinks)
        return ec::CantResolveFilename;
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(link.Get(), "", target, sizeof target);
    if (n <= 0 || n >= ssize_t(sizeof target))
        return n < 0 ? CodeOf(errno) : ec::CantResolveFilename;
    const QByteArray to(target, n);
    AppendNames(to, names, true);
    if (to.startsWith('/')) {
        fromRoot = true;
        dir.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (dir.Get() < 0)
            return CodeOf(errno);
    }
    return ec::Success;
}

// fd: the file's handle, -1 where there is none.
bool Trusted(const struct stat& st, int fd, const cFileTrust& trust, cErrorCode& code)
{
    if (!S_ISREG(st.st_mode))
        code = ec::NotRegularFile;
    else if (st.st_uid != ::geteuid() && !(trust.RootMayOwn && st.st_uid == 0))
        code = ec::NotOwnFile;
    else if (st.st_nlink != 1)
        code = ec::FileHasOtherNames;
    else if (!trust.OthersMayWrite && OthersMayWrite(st, fd))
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
        name = NativePathBytes(nativePath);
        return;
    }
    folder = slash == 0 ? QStringLiteral("/") : nativePath.left(slash);
    name = NativePathBytes(nativePath.mid(slash + 1));
}

namespace {

bool IsOthers(uid_t owner)
{
    return owner != ::geteuid() && owner != 0;
}

// The path of the folder an open handle stands for, as the system resolves it.
QString PathOfHandle(int fd)
{
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(proc, target, sizeof target);
    return n > 0 && n < ssize_t(sizeof target) ? NativePathFromBytes(QByteArray(target, n)) : QString();
}

// Notes a folder on the way to a file in origin; true when others may write to it. They may then
// replace any name in it, unless its sticky bit keeps them from the names of this user and root (and
// what stands at such a name is judged by its own owner); the folder's owner is never kept out.
bool NoteFolder(cFileOrigin& origin, int fd, const struct stat& folder)
{
    if (!OthersMayWriteFolder(folder, fd))
        return false;
    origin.SharedWay = true;
    const bool guarded = (folder.st_mode & S_ISVTX) != 0 && !IsOthers(folder.st_uid);
    if (!guarded && origin.OpenFolder.isEmpty()) {
        origin.OpenFolder = PathOfHandle(fd);
        if (origin.OpenFolder.isEmpty())
            origin.OpenFolder = QStringLiteral("?");
    }
    return true;
}

// Walks a path from the folder given (from "/" for an absolute path), one name at a time, and leaves
// the folder reached in dir. Without an origin a link is followed only as MayFollow allows; with one,
// every link is followed and the origin notes whether a folder on the way may be written by others and
// whether a link there is another user's.
cErrorCode Walk(cFd& dir, const QByteArray& path, bool create, cFileOrigin* origin)
{
    if (path.startsWith('/') || dir.Get() < 0) {
        dir.Reset(::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (dir.Get() < 0)
            return CodeOf(errno);
    }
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
        struct stat here;
        if ((origin || S_ISLNK(st.st_mode)) && ::fstat(dir.Get(), &here) != 0)
            return CodeOf(errno);
        const bool shared = origin && NoteFolder(*origin, dir.Get(), here);
        if (S_ISDIR(st.st_mode)) {
            dir.Reset(next.Release());
            continue;
        }
        if (!S_ISLNK(st.st_mode))
            return ec::PathNotFound;
        if (origin) {
            if (shared && IsOthers(st.st_uid) && !origin->ForeignLink) {
                origin->ForeignLink = true;
                origin->LinkOwner = st.st_uid;
            }
        } else if (!MayFollow(here, dir.Get(), st)) {
            return ec::LinkInSharedFolder;
        }
        bool fromRoot = false;
        if (const cErrorCode code = FollowLink(next, links, names, dir, fromRoot))
            return code;
    }
    return ec::Success;
}

// A name that could not be opened as a file: what stands there decides the code.
cErrorCode OpenFailure(int folder, const QByteArray& name, int err, const cFileTrust* trust)
{
    if (err == ELOOP)
        return ec::StoppedOnSymlink;
    struct stat st;
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return CodeOf(err);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return ec::NotRegularFile;
    // Refused by the permissions: say when it is because the file is someone else's.
    cErrorCode why = ec::Success;
    if (trust && (err == EACCES || err == EPERM) && !Trusted(st, -1, *trust, why) && why == ec::NotOwnFile)
        return why;
    return CodeOf(err);
}

} // namespace

bool cFileOrigin::Foreign() const
{
    return ForeignLink || (SharedWay && IsOthers(Owner));
}

uid_t cFileOrigin::ForeignOwner() const
{
    return ForeignLink ? LinkOwner : Owner;
}

cErrorCode OpenGuardedFolder(const QString& nativeFolder, bool create, cFd& folder)
{
    cFd dir(-1);
    if (const cErrorCode code = Walk(dir, NativePathBytes(nativeFolder), create, nullptr))
        return code;
    folder.Reset(dir.Release());
    return ec::Success;
}

cErrorCode FindFolderHazard(const QString& nativeFolder, cFolderHazard& hazard)
{
    hazard = cFolderHazard{};
    cFd dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return CodeOf(errno);
    QByteArray at = "/"; // the path of dir, links resolved
    const auto child = [&at](const QByteArray& name) { return at == "/" ? "/" + name : at + '/' + name; };
    const auto found = [&hazard](const QByteArray& path, const struct stat& st, bool foreign) {
        hazard.Folder = NativePathFromBytes(path);
        hazard.Owner = st.st_uid;
        hazard.Foreign = foreign;
        return ec::Success;
    };
    std::deque<QByteArray> names;
    AppendNames(NativePathBytes(nativeFolder), names, false);
    struct stat here;
    if (::fstat(dir.Get(), &here) != 0)
        return CodeOf(errno);
    int links = 0;
    while (!names.empty()) {
        const QByteArray name = names.front();
        names.pop_front();
        if (name == "..") {
            dir.Reset(::openat(dir.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (dir.Get() < 0 || ::fstat(dir.Get(), &here) != 0)
                return CodeOf(errno);
            at = at.left(std::max<qsizetype>(1, at.lastIndexOf('/')));
            continue;
        }
        cFd next(::openat(dir.Get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (next.Get() < 0) {
            if (errno != ENOENT)
                return CodeOf(errno);
            // The rest is made by this user, in the last folder that is there.
            break;
        }
        struct stat st;
        if (::fstat(next.Get(), &st) != 0)
            return CodeOf(errno);
        const bool shared = OthersMayWriteFolder(here, dir.Get());
        if (IsOthers(st.st_uid) && (S_ISDIR(st.st_mode) || shared))
            return found(child(name), st, true);
        if (shared && !(here.st_mode & S_ISVTX))
            return found(at, here, false);
        if (S_ISDIR(st.st_mode)) {
            dir.Reset(next.Release());
            here = st;
            at = child(name);
            continue;
        }
        if (!S_ISLNK(st.st_mode))
            return ec::PathNotFound;
        bool fromRoot = false;
        if (const cErrorCode code = FollowLink(next, links, names, dir, fromRoot))
            return code;
        if (fromRoot) {
            if (::fstat(dir.Get(), &here) != 0)
                return CodeOf(errno);
            at = "/";
        }
    }
    // Where the files are kept, a sticky bit does not help: others could take their names first.
    if (OthersMayWriteFolder(here, dir.Get()))
        return found(at, here, IsOthers(here.st_uid));
    return ec::Success;
}

cErrorCode OpenFileToRead(const QString& nativePath, cFd& file, cFileOrigin& origin)
{
    origin = cFileOrigin{};
    QByteArray path = NativePathBytes(nativePath);
    cFd dir(-1);
    for (int links = 0;; ++links) {
        if (links > MaxLinks)
            return ec::CantResolveFilename;
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray name = path.mid(slash + 1);
        if (slash >= 0) {
            if (const cErrorCode code =
                    Walk(dir, slash == 0 ? QByteArray("/") : path.left(slash), false, &origin))
                return code;
        } else if (dir.Get() < 0) {
            dir.Reset(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
        if (dir.Get() < 0)
            return CodeOf(errno);
        if (name.isEmpty() || name == "." || name == "..")
            return ec::NotRegularFile;
        struct stat here;
        if (::fstat(dir.Get(), &here) != 0)
            return CodeOf(errno);
        const bool shared = NoteFolder(origin, dir.Get(), here);
        cFd fd(::openat(dir.Get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.Get() < 0 && errno == ELOOP) {
            // A link at the name: followed from the folder it lies in, noted like those on the way.
            struct stat st;
            if (::fstatat(dir.Get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return CodeOf(errno);
            if (shared && IsOthers(st.st_uid) && !origin.ForeignLink) {
                origin.ForeignLink = true;
                origin.LinkOwner = st.st_uid;
            }
            char target[PATH_MAX];
            const ssize_t n = ::readlinkat(dir.Get(), name.constData(), target, sizeof target);
            if (n <= 0 || n >= ssize_t(sizeof target))
                return n < 0 ? CodeOf(errno) : ec::CantResolveFilename;
            path = QByteArray(target, n);
            continue;
        }
        if (fd.Get() < 0)
            return errno == ENOENT ? ec::FileNotFound : OpenFailure(dir.Get(), name, errno, nullptr);
        struct stat st;
        if (::fstat(fd.Get(), &st) != 0)
            return CodeOf(errno);
        if (!S_ISREG(st.st_mode))
            return ec::NotRegularFile;
        origin.Owner = st.st_uid;
        origin.OthersMayWriteFile = OthersMayWrite(st, fd.Get());
        ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
        file.Reset(fd.Release());
        return ec::Success;
    }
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
    if (fd.Get() < 0)
        return OpenFailure(folder, name, errno, &trust);
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0)
        return CodeOf(errno);
    cErrorCode why = ec::Success;
    if (!Trusted(st, fd.Get(), trust, why))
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
