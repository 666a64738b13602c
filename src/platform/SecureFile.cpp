/*
 * Reads whole regular files into memory under a size cap, and writes files either by replacing
 * them in one step through cSaveFile or by creating them exclusively. A cSaveFile is used as Open,
 * then any number of Write calls, then Commit or Cancel. Open fixes the folder handle, the final
 * mode and a random temporary name. Write gathers data that Flush hands to the kernel, recording
 * the first failure in Failed. Commit flushes, sets the mode, syncs and renames. One process-wide
 * test hook is asked by Commit and by CreateNewFile before a file is put in place.
 */
#include "platform/SecureFile.h"

#include "platform/FileDescriptor.h"
#include "platform/GuardedPath.h"
#include "platform/NativeName.h"
#include "platform/OtherWriters.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Empty unless a test sets it through SetSaveFaultHook; it applies to every save in the process.
cSaveFaultHook SaveFault;

// Characters for the six random ones of a temporary name; bounded(size - 1) leaves out the
// terminating null, so it is never drawn.
constexpr char TempNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// errno is read first, before anything can change it; an errno with no matching code becomes
// GenFailure, so a failure never reads as success.
cErrorCode LastErrno()
{
    const int err = errno;
    const cErrorCode code = ErrnoToErrorCode(err);
    return code != 0 ? code : ec::GenFailure;
}

} // namespace

cErrorCode ReadWholeFile(const QString& path, QByteArray& data, qint64 maxSize)
{
    data.clear();
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer; ReadWholeDescriptor then
    // refuses anything that is not a regular file.
    cFd fd(::open(NativePathBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return LastErrno();
    return ReadWholeDescriptor(fd.Get(), data, maxSize);
}

cErrorCode ReadWholeDescriptor(int fd, QByteArray& data, qint64 maxSize)
{
    data.clear();
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return LastErrno();
    if (!S_ISREG(st.st_mode))
        return ec::NotRegularFile;
    if (st.st_size > maxSize)
        return ec::FileTooLarge;
    // Sized once for what the file holds now: a big file read by growing steps would for a moment
    // take twice its size and more.
    data.reserve(qsizetype(st.st_size) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastErrno();
        }
        if (n == 0)
            break;
        // Checked for each chunk as well, because the file may grow after fstat; a file of exactly
        // maxSize bytes is still accepted.
        if (data.size() + n > maxSize)
            return ec::FileTooLarge;
        data.append(buffer, n);
    }
    return ec::Success;
}

cSaveFile::cSaveFile(const QString& path) : Path(path)
{
    QString folder;
    SplitNativePath(path, folder, Name);
    FolderPath = NativePathBytes(folder);
}

// Folder is a duplicate, so the caller keeps and closes its own descriptor; if the duplicate
// fails, Folder is -1 and FolderPath is empty, so Open returns InvalidHandle.
cSaveFile::cSaveFile(int folder, const QByteArray& name)
    : Path(NativePathFromBytes(name)), Name(name), Folder(::fcntl(folder, F_DUPFD_CLOEXEC, 0))
{
}

cSaveFile::~cSaveFile()
{
    Cancel();
    if (Folder >= 0)
        ::close(Folder);
}

cErrorCode cSaveFile::Open()
{
    // Open may be called again: Cancel drops an earlier temporary file and buffer, and the old
    // failure is forgotten.
    Cancel();
    Failed = 0;
    if (Folder < 0) {
        if (FolderPath.isEmpty())
            return ec::InvalidHandle;
        // The folder is looked up once: the temporary file and the name it replaces are in the same one.
        Folder = ::open(FolderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (Folder < 0)
            return errno == ENOENT ? ec::PathNotFound : LastErrno();
    }
    if (Name.isEmpty() || Name == "." || Name == "..")
        return ec::InvalidName;
    struct stat st;
    if (::fstatat(Folder, Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            return ec::StoppedOnSymlink;
        if (!S_ISREG(st.st_mode))
            return ec::NotRegularFile;
        // Only the user's own file hands its bits on: one that someone else put there must not give
        // them access to ours.
        Mode = st.st_uid == ::geteuid() ? st.st_mode & 0777 : 0600;
    } else if (errno == ENOENT) {
        Mode = 0600;
    } else {
        return LastErrno();
    }
    // Created exclusively (never through a link), mode 0600 until Commit sets the file's own.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For the name "notes", this gives a temporary such as "notes." plus six drawn characters.
        // A name already taken (EEXIST) draws again, up to 100 times, before FileExists.
        QByteArray temp = Name + '.';
        for (int i = 0; i < 6; ++i)
            temp += TempNameChars[QRandomGenerator::global()->bounded(int(sizeof TempNameChars) - 1)];
        const int fd =
            ::openat(Folder, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            Fd = fd;
            Temp = temp;
            return ec::Success;
        }
        if (errno != EEXIST)
            return errno == ENOENT ? ec::PathNotFound : LastErrno();
    }
    return ec::FileExists;
}

cErrorCode cSaveFile::Write(const QByteArray& data)
{
    if (Fd < 0)
        return Failed ? Failed : ec::InvalidHandle;
    // Small writes (a log line each) are gathered so that the kernel sees large ones.
    Buffer += data;
    // Until the buffer fills, the result is Failed (0 while all is well). After a failure, Flush
    // writes nothing more, and every later Write and Commit returns that first code.
    return Buffer.size() >= BufferSize ? Flush() : Failed;
}

cErrorCode cSaveFile::Flush()
{
    qsizetype done = 0;
    while (done < Buffer.size() && !Failed) {
        const ssize_t n = ::write(Fd, Buffer.constData() + done, static_cast<size_t>(Buffer.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that moves no bytes counts as WriteFault, so the loop cannot spin forever; the
        // buffer is dropped even on failure.
        if (n <= 0)
            Failed = n < 0 ? LastErrno() : ec::WriteFault;
        else
            done += n;
    }
    Buffer.clear();
    return Failed;
}

cErrorCode cSaveFile::Commit()
{
    if (Fd < 0)
        return Failed ? Failed : ec::InvalidHandle;
    cErrorCode code = Flush();
    // Mode & ~Cleared: an old mode of 0664 with ClearModeBits(0022) gives 0644.
    if (!code && ::fchmod(Fd, Mode & ~Cleared) != 0)
        code = LastErrno();
    if (!code && ::fsync(Fd) != 0)
        code = LastErrno();
    if (!code && SaveFault)
        code = SaveFault(Path);
    // The descriptor is closed even after an earlier failure, but its error only counts when
    // nothing failed before.
    if (::close(Fd) != 0 && !code)
        code = LastErrno();
    Fd = -1;
    // The rename replaces a link that appeared at the name meanwhile; it never writes through it.
    if (!code && ::renameat(Folder, Temp.constData(), Folder, Name.constData()) != 0)
        code = LastErrno();
    // On any failure the temporary file is removed and the old file at the name stays as it was.
    if (code)
        ::unlinkat(Folder, Temp.constData(), 0);
    Temp.clear();
    return code;
}

void cSaveFile::Cancel()
{
    Buffer.clear();
    if (Fd >= 0) {
        ::close(Fd);
        Fd = -1;
    }
    if (!Temp.isEmpty()) {
        ::unlinkat(Folder, Temp.constData(), 0);
        Temp.clear();
    }
}

cErrorCode SaveFileAtomically(const QString& path, const QByteArray& data)
{
    cSaveFile file(path);
    cErrorCode code = file.Open();
    if (!code)
        code = file.Write(data);
    if (!code)
        code = file.Commit();
    return code;
}

cErrorCode CreateNewFile(const QString& path, const QByteArray& data)
{
    // The hook is asked before anything is created, so a failing test leaves no file behind.
    if (SaveFault) {
        if (const cErrorCode code = SaveFault(path); code != 0)
            return code;
    }
    const QByteArray native = NativePathBytes(path);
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
    const QByteArray native = NativePathBytes(path);
    // lstat judges a link at the path itself, which then fails the S_ISREG test.
    if (::lstat(native.constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && !OthersMayWriteAt(native, st);
}

void SetSaveFaultHook(cSaveFaultHook hook)
{
    SaveFault = std::move(hook);
}
