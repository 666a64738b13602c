#pragma once

#include "platform/MountTable.h"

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

// The folder at or above a native path that the system's mount configuration (/etc/fstab and the
// administrator's systemd mount units in /etc/systemd/system) names as a mount point while nothing is
// mounted there now; empty when there is none. A unit shipped with the system (such as /tmp's) is
// not taken: whether it is in use is the system's business, not the user's setup.
QString UnmountedConfiguredMountPoint(const QString& nativePath);
// Tests point the configuration elsewhere; empty texts restore the system's files.
void SetMountConfiguration(const QString& fstabPath, const QString& unitFolder);
