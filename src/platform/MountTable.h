#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// One mounted file system, as the kernel's mount table (mountinfo) gives it, plus what the device
// tells about itself.
struct cMountEntry
{
    QString Root;         // where it is mounted ("/media/ann/USB")
    QString FsRoot;       // the folder of the file system seen there: "/" unless a bind mount or subvolume
    QString Source;       // the device or share ("/dev/sdb1", "//nas/photos")
    QString FsType;       // "ext4", "vfat", "cifs", "fuse.sshfs" ...
    QString SuperOptions; // the file system's own options ("rw,subvol=/@home")
    quint32 Major = 0;    // device number as mountinfo shows it
    quint32 Minor = 0;
    QString Uuid;           // the volume's UUID, empty when it has none or it is unknown
    QString Label;          // the volume label, empty when none
    bool Removable = false; // the device says its medium can be removed
};

// Parses the text of /proc/<pid>/mountinfo (octal escapes such as \040 decoded). Lines that do not
// have the expected fields are skipped. Uuid, Label and Removable stay empty: the source fills them.
std::vector<cMountEntry> ParseMountInfo(const QByteArray& text);

// The mount points that the system is set up to mount (so that a folder listed there and holding no
// mount is a volume that is away, not an empty folder).
// From the text of /etc/fstab: the second field of each entry (octal escapes such as \040 decoded),
// leaving out comments, swap and entries that are not absolute paths.
QStringList ParseFstabMountPoints(const QByteArray& text);
// From the text of a systemd mount unit: its "Where=" in the [Mount] section, empty when none.
QString ParseMountUnitWhere(const QByteArray& text);
// The folder at or above a native path (itself first) that is one of the configured mount points and
// is none of the mounted ones; empty when there is none. Paths are compared as cleaned absolute paths.
QString UnmountedMountPointAt(const QString& nativePath, const QStringList& configured,
                              const std::vector<cMountEntry>& mounted);

// Where the drive table learns what is mounted.
class cMountSource
{
public:
    virtual ~cMountSource() = default;
    // The current mount table, in mount order.
    virtual std::vector<cMountEntry> Mounts() = 0;
    // True when the table may have changed since the last call of Mounts().
    virtual bool Changed() = 0;
    // The folder where GIO shows its network mounts (/run/user/UID/gvfs); empty when there is none.
    virtual QString GvfsFolder() const = 0;
};

// What a test says about a device of its mount text.
struct cDeviceFacts
{
    QString Uuid;
    QString Label;
    bool Removable = false;
};

// A mount source over a given mountinfo text, for tests and for reading a saved table.
// Facts are looked up by the entry's Source.
class cMountInfoText : public cMountSource
{
public:
    explicit cMountInfoText(QByteArray text, QHash<QString, cDeviceFacts> facts = {},
                            QString gvfsFolder = {});

    // Replaces the text (a medium comes or goes); Changed() then reports it once.
    void SetText(QByteArray text);

    std::vector<cMountEntry> Mounts() override;
    bool Changed() override;
    QString GvfsFolder() const override { return Gvfs; }

private:
    QByteArray Text;
    QHash<QString, cDeviceFacts> Facts;
    QString Gvfs;
    bool Dirty = true;
};
