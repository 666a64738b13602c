/*
 * Lists a folder's entries, following a final symbolic link only when asked, and records each
 * entry's kind, size, attributes, device and last write time. Plain ASCII names take a fast path;
 * others go through the native-to-model conversion, which reports whether the name round-trips.
 * Entries that vanish between readdir and fstatat are skipped, while any other failure returns an
 * error code, leaving the entries already appended in the vector.
 */
#include "platform/DirectoryListing.h"

#include "platform/FaultInjection.h"
#include "platform/NativeName.h"

#include <QByteArrayView>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct cDirCloser
{
    void operator()(DIR* d) const { closedir(d); }
};
using cDirHandle = std::unique_ptr<DIR, cDirCloser>;

bool IsReservedByte(char c)
{
    return c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
}

// Whether a name needs more than a plain conversion: reserved characters, a trailing dot or space,
// bytes above ASCII (which may hold the private characters of the mapping, or not be UTF-8).
bool IsPlainName(const char* name, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80 || IsReservedByte(char(c)))
            return false;
    }
    // Needs a length of at least one.
    const char last = name[length - 1];
    return last != '.' && last != ' ';
}

void SetName(cDirEntry& entry, const char* name, std::size_t length)
{
    if (IsPlainName(name, length)) {
        // Plain ASCII decodes the same under any conversion, so Latin-1 is enough and the name
        // round-trips.
        entry.Name = QString::fromLatin1(name, qsizetype(length));
        entry.NameRoundTrips = true;
        return;
    }
    bool exact = true;
    const QString native = NativePathFromBytes(QByteArrayView(name, qsizetype(length)), &exact);
    entry.Name = NativeNameToModel(native, &entry.NameRoundTrips);
    // A name round-trips only when the byte decoding was exact and the model name maps back as
    // well.
    entry.NameRoundTrips = entry.NameRoundTrips && exact;
}

cEntryKind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return cEntryKind::RegularFile;
    if (S_ISDIR(mode))
        return cEntryKind::Directory;
    if (S_ISLNK(mode))
        return cEntryKind::SymbolicLink;
    if (S_ISFIFO(mode))
        return cEntryKind::Fifo;
    if (S_ISSOCK(mode))
        return cEntryKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return cEntryKind::Device;
    return cEntryKind::Other;
}

void Describe(cDirEntry& entry, const char* name, const struct stat& st)
{
    entry.Kind = KindOf(st.st_mode);
    entry.Device = std::uint64_t(st.st_dev);
    std::uint32_t attributes = 0;
    switch (entry.Kind) {
    case cEntryKind::RegularFile:
        attributes |= fa::Archive;
        entry.Size = st.st_size;
        break;
    case cEntryKind::Directory:
        attributes |= fa::Directory;
        break;
    case cEntryKind::SymbolicLink:
        attributes |= fa::ReparsePoint;
        break;
    default:
        break;
    }
    // Only the owner's write bit decides ReadOnly; symbolic links never get it.
    if (entry.Kind != cEntryKind::SymbolicLink && (st.st_mode & S_IWUSR) == 0)
        attributes |= fa::ReadOnly;
    if (name[0] == '.')
        attributes |= fa::Hidden;
    entry.Attributes = attributes;
    entry.LastWriteTime = FileTimeFromTimespec(st.st_mtim);
}

cErrorCode List(const QString& nativeDir, std::vector<cDirEntry>& entries, bool followLink)
{
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Read, nativeDir))
        return fault;
    // A trailing "/" makes the kernel resolve a final symbolic link even with O_NOFOLLOW, so a
    // folder that is a link would be listed (and later deleted) through its target.
    QByteArray path = NativePathBytes(nativeDir);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    // Without followLink, O_NOFOLLOW makes the open fail on a final symbolic link instead of
    // entering its target.
    const int fd = open(path.constData(),
                        O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) // a missing folder is a path not found, as for a listing of "dir\*.*"
        return errno == ENOENT ? ec::PathNotFound : ErrnoToErrorCodeForPath(errno, nativeDir);
    const cDirHandle dir(fdopendir(fd));
    if (!dir) {
        const int err = errno;
        // After a failed fdopendir the descriptor is still open and must be closed here; on
        // success closedir closes it.
        close(fd);
        return ErrnoToErrorCode(err);
    }
    for (;;) {
        // readdir returns null both at the end and on error, so errno is cleared first; at the end
        // the listing returns the mapping of errno 0.
        errno = 0;
        const dirent* d = readdir(dir.get());
        if (!d) {
            if (errno == EINTR)
                continue;
            return ErrnoToErrorCode(errno);
        }
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        struct stat st;
        // Stats relative to the open folder without following links, so a link is described
        // itself; an entry deleted meanwhile is skipped.
        if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return ErrnoToErrorCode(errno);
        }
        cDirEntry& entry = entries.emplace_back();
        SetName(entry, name, std::strlen(name));
        Describe(entry, name, st);
    }
}

} // namespace

cErrorCode ListDirectory(const QString& nativeDir, std::vector<cDirEntry>& entries)
{
    return List(nativeDir, entries, false);
}

cErrorCode ListNamedDirectory(const QString& nativeDir, std::vector<cDirEntry>& entries)
{
    return List(nativeDir, entries, true);
}
