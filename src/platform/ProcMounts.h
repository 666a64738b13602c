#pragma once

#include "platform/MountTable.h"

#include <QSet>

#include <cstdint>

// The mount source of the running system: /proc/self/mountinfo, with UUIDs from /dev/disk/by-uuid,
// labels from QStorageInfo and the removable flag from sysfs. It notices changes of the mount table
// by polling mountinfo (the kernel flags every mount and unmount; at most one poll per 20 ms), so the
// table is read again only after something was mounted or unmounted.
class cProcMountSource : public cMountSource
{
public:
    cProcMountSource();
    ~cProcMountSource() override;
    cProcMountSource(const cProcMountSource&) = delete;
    cProcMountSource& operator=(const cProcMountSource&) = delete;

    std::vector<cMountEntry> Mounts() override;
    bool Changed() override;
    QString GvfsFolder() const override;

private:
    static constexpr qint64 PollMs = 20;
    int Fd = -1;
    bool First = true;
    qint64 LastPollMs = 0;
};

// What the system says about its mount points at one moment. Paths are native and cleaned; a
// configured mount point behind a symbolic link is there both as written and resolved, so that a
// folder reached either way is found.
struct cMountFacts
{
    QSet<QString> Configured; // /etc/fstab and the administrator's mount units
    QSet<QString> Mounted;    // where something is mounted now (mountinfo: resolved paths)
};
cMountFacts ReadMountFacts();

// A native path with every symbolic link in it resolved (cleaned, no trailing "/"); the part at its
// end that does not exist is appended as written.
QString ResolvedNativePath(const QString& nativePath);
// The device (st_dev) of the file system holding a folder, links followed; false when it cannot be
// looked at.
bool FolderDevice(const QString& nativePath, std::uint64_t& device);
// Whether two native paths reach one file (links followed); false when either is not there.
bool IsSameFile(const QString& first, const QString& second);
// The device and inode of the file a native path reaches (links followed); false when it is not there.
// With birth, also when the file was made (nanoseconds since 1970, UTC), or 0 where the file system
// does not keep it: an inode number used again for a new file comes with a new birth time.
bool FileIdentity(const QString& nativePath, std::uint64_t& device, std::uint64_t& inode,
                  std::uint64_t* birth = nullptr);
// Whether a volume is mounted at a folder (a resolved path): the table says so, or the folder lies on
// another device than its parent (the table can be a moment old). A folder that is not there holds
// no mount.
bool IsMountedAt(const QString& resolvedPath, const cMountFacts& facts);

// What tells the volume mounted at a folder (a resolved path) from another mounted there later: the
// file system's id, the birth time of its top folder and its UUID, as far as the file system has them.
// A new, reformatted or swapped volume gives another text. Empty when nothing tells volumes apart (the
// file system has none of these) or the folder cannot be looked at.
QString VolumeIdentity(const QString& resolvedPath);

// The folder at or above a native path that the system's mount configuration (/etc/fstab and the
// administrator's systemd mount units in /etc/systemd/system) names as a mount point while nothing is
// mounted there now; empty when there is none. A unit shipped with the system (such as /tmp's) is
// not taken: whether it is in use is the system's business, not the user's setup.
QString UnmountedConfiguredMountPoint(const QString& nativePath);
// Tests point the configuration elsewhere; empty texts restore the system's files.
void SetMountConfiguration(const QString& fstabPath, const QString& unitFolder);
