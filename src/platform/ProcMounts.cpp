#include "platform/ProcMounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const char MountInfoPath[] = "/proc/self/mountinfo";

QString FstabPath = QStringLiteral("/etc/fstab");
QString MountUnitFolder = QStringLiteral("/etc/systemd/system");

QByteArray ReadAll(int fd)
{
    QByteArray text;
    if (lseek(fd, 0, SEEK_SET) < 0)
        return text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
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
    return f.read(64).trimmed();
}

// sysfs knows "removable" for the whole disk; a partition looks at its disk.
bool IsRemovableDevice(quint32 major, quint32 minor)
{
    const QString link = QStringLiteral("/sys/dev/block/%1:%2").arg(major).arg(minor);
    QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty())
        return false;
    if (QFileInfo::exists(device + QStringLiteral("/partition")))
        device = QFileInfo(device).path();
    return ReadSmallFile(device + QStringLiteral("/removable")) == "1";
}

} // namespace

cProcMountSource::cProcMountSource()
{
    Fd = open(MountInfoPath, O_RDONLY | O_CLOEXEC);
}

cProcMountSource::~cProcMountSource()
{
    if (Fd >= 0)
        close(Fd);
}

std::vector<cMountEntry> cProcMountSource::Mounts()
{
    First = false;
    if (Fd < 0)
        return {};
    std::vector<cMountEntry> entries = ParseMountInfo(ReadAll(Fd));
    const QHash<dev_t, QString> uuids = UuidsByDevice();
    for (cMountEntry& e : entries) {
        // Snaps and other images are never drives: spare them the look-ups.
        if (!e.Source.startsWith(QStringLiteral("/dev/")) || e.FsType == QStringLiteral("squashfs"))
            continue;
        dev_t device = makedev(e.Major, e.Minor);
        if (!uuids.contains(device)) {
            // btrfs shows an anonymous device number in mountinfo; the source names the real one
            struct stat st;
            if (stat(QFile::encodeName(e.Source).constData(), &st) == 0 && S_ISBLK(st.st_mode))
                device = st.st_rdev;
        }
        e.Uuid = uuids.value(device);
        e.Removable = IsRemovableDevice(major(device), minor(device));
        e.Label = QStorageInfo(e.Root).name();
    }
    return entries;
}

bool cProcMountSource::Changed()
{
    if (First || Fd < 0)
        return true;
    // A poll costs a system call on every path lookup; a mount that changes is seen within PollMs
    // (the change could come between a lookup and its use anyway).
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const qint64 ms = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    if (ms - LastPollMs < PollMs)
        return false;
    LastPollMs = ms;
    pollfd p{Fd, POLLPRI, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR)) != 0;
}

QString cProcMountSource::GvfsFolder() const
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/gvfs");
    return QStringLiteral("/run/user/%1/gvfs").arg(getuid());
}

void SetMountConfiguration(const QString& fstabPath, const QString& unitFolder)
{
    FstabPath = fstabPath.isEmpty() ? QStringLiteral("/etc/fstab") : fstabPath;
    MountUnitFolder = unitFolder.isEmpty() ? QStringLiteral("/etc/systemd/system") : unitFolder;
}

QString UnmountedConfiguredMountPoint(const QString& nativePath)
{
    QStringList configured;
    QFile fstab(FstabPath);
    if (fstab.open(QIODevice::ReadOnly))
        configured = ParseFstabMountPoints(fstab.read(1024 * 1024));
    const QDir units(MountUnitFolder);
    for (const QString& name : units.entryList({QStringLiteral("*.mount")}, QDir::Files)) {
        QFile unit(units.filePath(name));
        if (!unit.open(QIODevice::ReadOnly))
            continue;
        const QString where = ParseMountUnitWhere(unit.read(64 * 1024));
        if (!where.isEmpty())
            configured << where;
    }
    if (configured.isEmpty())
        return {};
    QFile info(QString::fromLatin1(MountInfoPath));
    if (!info.open(QIODevice::ReadOnly))
        return {};
    // mountinfo's size is 0 to stat: read it to its end.
    return UnmountedMountPointAt(nativePath, configured, ParseMountInfo(info.readAll()));
}
