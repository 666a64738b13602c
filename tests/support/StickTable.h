#pragma once

#include "platform/MountTable.h"

#include <QFile>
#include <QHash>

#include <memory>

// A mount table of the root disk (ext4, label "System") and a removable stick (vfat, label "STICK",
// UUID 1234-ABCD) mounted at stickRoot: the volumes the drive pickers' tests show.
inline std::unique_ptr<cMountInfoText> StickMounts(const QString& stickRoot)
{
    return std::make_unique<cMountInfoText>(
        "27 1 8:1 / / rw - ext4 /dev/sda1 rw\n31 27 8:17 / " + QFile::encodeName(stickRoot) +
            " rw - vfat /dev/sdb1 rw\n",
        QHash<QString, cDeviceFacts>{{"/dev/sda1", {"root-uuid", "System", false}},
                                     {"/dev/sdb1", {"1234-ABCD", "STICK", true}}});
}
