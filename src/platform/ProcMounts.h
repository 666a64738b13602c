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
