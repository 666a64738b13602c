#pragma once

#include "platform/ErrorCodes.h"
#include "platform/ProcMounts.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

// The volumes under a run's folders. A volume can be mounted at a search directory, above it or at any
// folder below it; when it is away, its mount point is an empty folder (or holds what was written
// there meanwhile), which must not read as a folder whose files the user deleted. A folder is taken
// for a volume that is away when the system is set up to mount something there (/etc/fstab, a mount
// unit), or when it was a mount point the last time the profile ran, and nothing is mounted there
// now. What the profile saw is kept between runs in a small state file of the profile.
//
// All paths are native and resolved (links followed), so that a folder reached through a link and a
// mount point named through one are the same folder.
class cVolumeWatch
{
public:
    // The mount points the last run saw (read from the state file).
    void SetRemembered(const QStringList& folders);
    // Reads what the system is set up to mount and what is mounted now.
    void Refresh();

    // The folder at or above a search directory (native path, links not yet resolved) that is where a
    // volume belongs while nothing is mounted there; empty when there is none.
    QString AwayAtOrAbove(const QString& nativePath) const;
    // A search directory that is there: the mount points at and above it are remembered.
    void NoteRoot(const QString& resolvedPath);
    // Whether folders below a resolved search directory need their paths looked at: something is
    // configured, remembered or mounted below it. Otherwise only a change of device tells.
    bool WatchesBelow(const QString& resolvedRoot) const;
    // A folder walked below a search directory, with its device and its parent's. True when it is a
    // volume that is away; a folder with a device of its own is remembered as a mount point.
    bool Away(const QString& resolvedPath, std::uint64_t device, std::uint64_t parentDevice);

    // What the next run is told: the mount points seen now, and those remembered that are still
    // there (away, or not walked). A remembered folder that was deleted is forgotten: deleting an
    // empty mount point is how a user says that its volume is gone for good.
    QStringList ToRemember() const;

private:
    bool Expected(const QString& path) const
    {
        return FFacts.Configured.contains(path) || FRemembered.contains(path);
    }

    cMountFacts FFacts;
    QSet<QString> FRemembered;
    QSet<QString> FSeen;
};

// The state file of the volumes (native path): one resolved folder a line, UTF-8 (bytes of a name
// that is not UTF-8 kept). A missing file is no folder.
cErrorCode ReadVolumesFile(const QString& nativePath, QStringList& folders);
// Writes it in one step, mode 0600, in its folder (created 0700 when missing).
cErrorCode WriteVolumesFile(const QString& nativePath, const QStringList& folders);
