/*
 * Reads the kernel's mount table from /proc/self/mountinfo and adds what it lacks: file system
 * UUIDs from /dev/disk/by-uuid, removability from sysfs, and volume labels. cProcMountSource keeps
 * mountinfo open, so Changed can poll it for mount changes and Mounts can reread it. The free
 * functions resolve paths through links, compare the identities of files and folders, and build a
 * volume identity string. They also match paths against the mount points configured in fstab and
 * in systemd mount units, to find one that is configured but not mounted. SetMountConfiguration
 * redirects those two configuration locations.
 */
#include "platform/ProcMounts.h"

#include "platform/NativeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const char MountInfoPath[] = "/proc/self/mountinfo";

QString FstabPath = QStringLiteral("/etc/fstab");
QString MountUnitFolder = QStringLiteral("/etc/systemd/system");

QByteArray ReadAll(int fd)
{
    QByteArray text;
    // The same descriptor is read on every call, so it is rewound first; if the seek fails, the
    // text is empty.
    if (lseek(fd, 0, SEEK_SET) < 0)
        return text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // An interrupted read is retried. An error or end of file ends the text.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    return text;
}

// Device number -> UUID, from the links in /dev/disk/by-uuid.
QHash<dev_t, QString> UuidsByDevice()
{
    QHash<dev_t, QString> uuids;
    const QDir dir(QStringLiteral("/dev/disk/by-uuid"));
    const QStringList names = dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        struct stat st;
        // stat follows the by-uuid link to the block device node. Its st_rdev is the device number
        // that mountinfo reports, and the link's name is the UUID.
        if (stat(QFile::encodeName(dir.filePath(name)).constData(), &st) == 0 && S_ISBLK(st.st_mode))
            uuids.insert(st.st_rdev, name);
    }
    return uuids;
}

QByteArray ReadSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // At most 64 bytes are read, which is enough for the one-value sysfs files. Trimming drops the
    // newline, so "1\n" compares equal to "1".
    return f.read(64).trimmed();
}

// sysfs knows "removable" for the whole disk; a partition looks at its disk.
bool IsRemovableDevice(quint32 major, quint32 minor)
{
    const QString link = QStringLiteral("/sys/dev/block/%1:%2").arg(major).arg(minor);
    // The canonical path of the /sys/dev/block entry is the device's sysfs folder. An unknown
    // device gives an empty path and counts as not removable.
    QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty())
        return false;
    // A partition's folder holds a "partition" file and lies inside its disk's folder, which is
    // where "removable" is.
    if (QFileInfo::exists(device + QStringLiteral("/partition")))
        device = QFileInfo(device).path();
    return ReadSmallFile(device + QStringLiteral("/removable")) == "1";
}

} // namespace

cProcMountSource::cProcMountSource()
{
    // If the open fails, Fd stays negative; Mounts then returns nothing, and Changed always
    // reports a change.
    Fd = open(MountInfoPath, O_RDONLY | O_CLOEXEC);
}

cProcMountSource::~cProcMountSource()
{
    if (Fd >= 0)
        close(Fd);
}

std::vector<cMountEntry> cProcMountSource::Mounts()
{
    // First is cleared even when Fd is invalid, so Changed stops forcing a read once one has been
    // tried.
    First = false;
    if (Fd < 0)
        return {};
    std::vector<cMountEntry> entries = ParseMountInfo(ReadAll(Fd));
    const QHash<dev_t, QString> uuids = UuidsByDevice();
    for (cMountEntry& e : entries) {
        // Snaps and other images are never drives: spare them the look-ups.
        if (!e.Source.startsWith(QStringLiteral("/dev/")) || e.FsType == QStringLiteral("squashfs"))
            continue;
        // This is the device number mountinfo reports, which is also the key of the UUID table.
        dev_t device = makedev(e.Major, e.Minor);
        if (!uuids.contains(device)) {
            // btrfs shows an anonymous device number in mountinfo; the source names the real one
            struct stat st;
            if (stat(QFile::encodeName(e.Source).constData(), &st) == 0 && S_ISBLK(st.st_mode))
                device = st.st_rdev;
        }
        e.Uuid = uuids.value(device);
        // Removability uses the device found above, so a btrfs mount is judged by its real device.
        e.Removable = IsRemovableDevice(major(device), minor(device));
        e.Label = QStorageInfo(e.Root).name();
    }
    return entries;
}

bool cProcMountSource::Changed()
{
    // Until the first Mounts call, or when there is no descriptor, callers are always told to
    // reread.
    if (First || Fd < 0)
        return true;
    // A poll costs a system call on every path lookup; a mount that changes is seen within PollMs
    // (the change could come between a lookup and its use anyway).
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const qint64 ms = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    // Within PollMs of the last poll no system call is made; a change in that window waits for the
    // next poll.
    if (ms - LastPollMs < PollMs)
        return false;
    LastPollMs = ms;
    pollfd p{Fd, POLLPRI, 0};
    // The kernel flags mountinfo with POLLPRI (and POLLERR) after a mount or an unmount. The zero
    // timeout only checks and never waits.
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR)) != 0;
}

QString cProcMountSource::GvfsFolder() const
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/gvfs");
    // Without XDG_RUNTIME_DIR, the usual runtime folder of the real user id is used.
    return QStringLiteral("/run/user/%1/gvfs").arg(getuid());
}

void SetMountConfiguration(const QString& fstabPath, const QString& unitFolder)
{
    // An empty argument restores the default, so tests can undo their settings.
    FstabPath = fstabPath.isEmpty() ? QStringLiteral("/etc/fstab") : fstabPath;
    MountUnitFolder = unitFolder.isEmpty() ? QStringLiteral("/etc/systemd/system") : unitFolder;
}

namespace {

QString ParentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/a/b" gives "/a"; "/a", and a name without a slash, give "/".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QStringList ConfiguredMountPoints()
{
    QStringList configured;
    QFile fstab(FstabPath);
    // fstab is read up to 1 MiB. If it cannot be opened, the unit files are still read.
    if (fstab.open(QIODevice::ReadOnly))
        configured = ParseFstabMountPoints(fstab.read(1024 * 1024));
    const QDir units(MountUnitFolder);
    for (const QString& name : units.entryList({QStringLiteral("*.mount")}, QDir::Files)) {
        QFile unit(units.filePath(name));
        if (!unit.open(QIODevice::ReadOnly))
            continue;
        // Each unit file is read up to 64 KiB. A unit without a Where adds nothing.
        const QString where = ParseMountUnitWhere(unit.read(64 * 1024));
        if (!where.isEmpty())
            configured << where;
    }
    return configured;
}

} // namespace

cMountFacts ReadMountFacts()
{
    cMountFacts facts;
    for (const QString& where : ConfiguredMountPoints()) {
        facts.Configured.insert(where);
        // Both the configured spelling and its resolved form are kept, so a path matches whichever
        // form it is in.
        facts.Configured.insert(ResolvedNativePath(where));
    }
    QFile info(QString::fromLatin1(MountInfoPath));
    // mountinfo's size is 0 to stat: read it to its end.
    if (info.open(QIODevice::ReadOnly))
        for (const cMountEntry& e : ParseMountInfo(info.readAll()))
            facts.Mounted.insert(QDir::cleanPath(e.Root));
    return facts;
}

QString ResolvedNativePath(const QString& nativePath)
{
    QString path = QDir::cleanPath(nativePath);
    // A relative path is only cleaned, not resolved.
    if (!path.startsWith(u'/'))
        return path;
    QString tail;
    for (;;) {
        // realpath fails on a name that does not exist; the loop then moves the last name into
        // tail and tries the parent. For example, take "/mnt/link/new/x", where only "/mnt/link"
        // exists and leads to "/data": tail grows to "/new/x", and the result is "/data/new/x".
        char* real = realpath(NativePathBytes(path).constData(), nullptr);
        if (real) {
            QString resolved = NativePathFromBytes(QByteArrayView(real, qsizetype(std::strlen(real))));
            std::free(real);
            if (!tail.isEmpty())
                resolved = resolved == QLatin1String("/") ? tail : resolved + tail;
            return resolved;
        }
        if (path == QLatin1String("/"))
            return tail.isEmpty() ? path : tail;
        const QString parent = ParentPath(path);
        // When the parent is "/", the whole path, leading slash included, becomes the tail.
        tail = path.mid(parent == QLatin1String("/") ? 0 : parent.size()) + tail;
        path = parent;
    }
}

bool FolderDevice(const QString& nativePath, std::uint64_t& device)
{
    struct stat st;
    // Only folders give a device. A file or a missing path returns false and leaves device
    // unchanged.
    if (stat(NativePathBytes(nativePath).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    device = std::uint64_t(st.st_dev);
    return true;
}

bool IsSameFile(const QString& first, const QString& second)
{
    struct stat a;
    struct stat b;
    // Both paths are followed through links, and either one failing to stat gives false.
    return stat(NativePathBytes(first).constData(), &a) == 0 &&
           stat(NativePathBytes(second).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool FileIdentity(const QString& nativePath, std::uint64_t& device, std::uint64_t& inode, std::uint64_t* birth)
{
    const QByteArray path = NativePathBytes(nativePath);
    if (birth) {
        struct statx sx{};
        if (statx(AT_FDCWD, path.constData(), 0, STATX_INO | STATX_BTIME, &sx) != 0)
            return false;
        device = std::uint64_t(makedev(sx.stx_dev_major, sx.stx_dev_minor));
        inode = std::uint64_t(sx.stx_ino);
        *birth = (sx.stx_mask & STATX_BTIME) ? std::uint64_t(sx.stx_btime.tv_sec) * 1000000000u + sx.stx_btime.tv_nsec : 0;
        return true;
    }
    struct stat st;
    if (stat(path.constData(), &st) != 0)
        return false;
    device = std::uint64_t(st.st_dev);
    inode = std::uint64_t(st.st_ino);
    return true;
}

bool IsMountedAt(const QString& resolvedPath, const cMountFacts& facts)
{
    if (facts.Mounted.contains(resolvedPath))
        return true;
    // The root always counts as mounted.
    if (resolvedPath == QLatin1String("/"))
        return true;
    std::uint64_t own = 0;
    std::uint64_t parent = 0;
    // A folder on a different device from its parent is a mount point even when mountinfo's roots
    // do not list it. Any failing stat gives false.
    return FolderDevice(resolvedPath, own) && FolderDevice(ParentPath(resolvedPath), parent) && own != parent;
}

QString VolumeIdentity(const QString& resolvedPath)
{
    const QByteArray path = NativePathBytes(resolvedPath);
    struct statx sx{};
    struct statfs fs{};
    // If either call fails, the identity is empty.
    if (statx(AT_FDCWD, path.constData(), 0, STATX_BTIME, &sx) != 0 || statfs(path.constData(), &fs) != 0)
        return {};
    QStringList parts;
    // Most file systems derive it from their UUID; tmpfs makes a new one for every mount.
    unsigned fsid[2];
    static_assert(sizeof fsid == sizeof fs.f_fsid);
    std::memcpy(fsid, &fs.f_fsid, sizeof fsid);
    // An all-zero fsid says nothing and is left out.
    if (fsid[0] != 0 || fsid[1] != 0)
        parts << QStringLiteral("fsid:%1.%2")
                     .arg(fsid[0], 8, 16, QLatin1Char('0'))
                     .arg(fsid[1], 8, 16, QLatin1Char('0'));
    // The birth time of the volume's root folder is added only when the file system reports a
    // nonzero one.
    if ((sx.stx_mask & STATX_BTIME) && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0))
        parts << QStringLiteral("born:%1.%2")
                     .arg(sx.stx_btime.tv_sec)
                     .arg(sx.stx_btime.tv_nsec, 9, 10, QLatin1Char('0'));
    // FAT keeps its serial number only there: two sticks in one port share the rest.
    const QString uuid = UuidsByDevice().value(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    if (!uuid.isEmpty())
        parts << QStringLiteral("uuid:") + uuid;
    if (parts.isEmpty())
        return {};
    // The result has the form "type:<f_type in hex> fsid:<8 hex>.<8 hex> born:<seconds>.<9-digit
    // nanoseconds> uuid:<UUID>", with unknown parts left out. It is empty when nothing identifies
    // the volume.
    return QStringLiteral("type:%1 ").arg(qulonglong(fs.f_type), 0, 16) + parts.join(u' ');
}

// Paths are compared resolved: a mount point that fstab names through a link is the folder the kernel
// mounts on, and a search directory reached through a link lies where the link leads.
QString UnmountedConfiguredMountPoint(const QString& nativePath)
{
    const cMountFacts facts = ReadMountFacts();
    // Relative paths, and systems with no configured mount points, never match.
    if (facts.Configured.isEmpty() || !nativePath.startsWith(u'/'))
        return {};
    // Climbs from the resolved path up to "/", and the nearest configured point wins. For example,
    // for "/srv/backup/x", with "/srv/backup" in fstab but not mounted, the result is
    // "/srv/backup".
    for (QString path = ResolvedNativePath(nativePath);; path = ParentPath(path)) {
        if (facts.Configured.contains(path) && !IsMountedAt(path, facts))
            return path;
        if (path == QLatin1String("/"))
            return {};
    }
}
