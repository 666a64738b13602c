#pragma once

#include "platform/ErrorCodes.h"
#include "platform/ProcMounts.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <cstdint>

// The volumes under a run's folders. A volume can be mounted at a search directory, above it or at any
// folder below it; when it is away, its mount point is an empty folder (or holds what was written
// there meanwhile), which must not read as a folder whose files the user deleted. A folder is taken
// for a volume that is away when the system is set up to mount something there (/etc/fstab, a mount
// unit), or when it was a mount point the last time the profile ran, and nothing is mounted there
// now. A volume mounted where none was, or where another was (a new, reformatted or swapped volume),
// is replaced: empty, it is a side that went away as much as an unmounted one. What the profile saw is
// kept between runs in a small state file of the profile: each mount point with the volume found there.
//
// All paths are native and resolved (links followed), so that a folder reached through a link and a
// mount point named through one are the same folder.

// Mount points (resolved folders) with what told their volume apart (VolumeIdentity; empty when
// nothing did).
using cVolumeMap = QMap<QString, QString>;

// What a folder walked below a search directory is.
enum class cFolderVolume : std::uint8_t
{
    Plain,    // on its parent's device, and no volume is expected there
    Away,     // a volume belongs there and nothing is mounted
    Mounted,  // the volume seen there the last time
    Replaced, // another volume than the last time, or one where none was
};

class cVolumeWatch
{
public:
    // The mount points the last run saw (read from the state file).
    void SetRemembered(const cVolumeMap& volumes);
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
    // A folder walked below a search directory, with its device and its parent's. A folder with a
    // device of its own is remembered as a mount point, with the volume found there.
    cFolderVolume Look(const QString& resolvedPath, std::uint64_t device, std::uint64_t parentDevice);
    // A volume that the run did not take (its folder was held for holding nothing): the next run
    // compares with the volume the last run knew there, so that it holds the folder again while the
    // new one is mounted. A volume held where none was is not remembered: once it is unmounted, the
    // folder's own files are back and the run goes on as before.
    void NotTaken(const QString& resolvedPath);

    // What the next run is told: the mount points seen now, and those remembered that are still
    // there (away, or not walked). A remembered folder that was deleted is forgotten: deleting an
    // empty mount point is how a user says that its volume is gone for good.
    cVolumeMap ToRemember() const;

private:
    bool Expected(const QString& path) const
    {
        return FFacts.Configured.contains(path) || FRemembered.contains(path);
    }

    cMountFacts FFacts;
    cVolumeMap FRemembered;
    cVolumeMap FSeen;         // the mount points of this run, with the volume found there
    QSet<QString> FNotTaken; // those whose volume was not taken for the one remembered
};

// Whether a folder (native path) holds nothing at all, not even a hidden or left-out entry, or is not
// there: only then is removing it harmless.
bool FolderHoldsNothing(const QString& nativePath);

// The state file of the volumes (native path): a line per resolved folder, UTF-8 (bytes of a name that
// is not UTF-8 kept), each followed by a line "=" and its volume's identity when one was found. A
// missing file is no folder.
cErrorCode ReadVolumesFile(const QString& nativePath, cVolumeMap& volumes);
// Writes it in one step, mode 0600, in its folder (created 0700 when missing).
cErrorCode WriteVolumesFile(const QString& nativePath, const cVolumeMap& volumes);
