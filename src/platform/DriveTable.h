#pragma once

#include "platform/ErrorCodes.h"
#include "platform/MountTable.h"
#include "platform/TimedListing.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Drive types; the values are the Windows drive type numbers, which profiles and lists store.
enum class cDriveType : int
{
    Unknown = 0,   // the drive name cannot be read
    NoRootDir = 1, // no such drive, or its volume is not mounted
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// One drive letter given to a volume. The list is kept in the settings file so that a medium
// keeps its letter from one session to the next; it may be edited there.
struct cDriveAssignment
{
    QChar Letter;     // 'A'..'Z' except 'C', which is always "/"
    QString Uuid;     // the volume's key (VolumeKey); empty: the letter stands for the folder LastRoot
    QString LastRoot; // where the volume was mounted when last seen (or the folder)
};

// A drive and the native folder that is its root.
struct cDriveRoot
{
    QString Drive; // "C:", "D:" or "\\server\share"
    QString Root;  // native, without a trailing slash (except "/")
};

// The stand-in for the drive letters and network shares of the model.
//
// "C:" is always "/". The letters D: to Z: go to mounted volumes in the order of their mount points;
// pseudo file systems, squashfs images (snaps), bind mounts and anything under /boot, /proc, /sys,
// /dev, /run (but /run/media) and /snap get none. A volume is known by its key: its UUID (with the
// subvolume for a btrfs subvolume), or, when it has none, its file system type and its share (network)
// or its mount point (other). A letter stays with its key while the volume is away, and a new volume
// takes the lowest free letter; only when no letter is free does it take the lowest letter of a
// volume that is away.
//
// A lettered volume is ready only while it is mounted: its letter then stands for its current mount
// point. An unmounted mount point is just an empty folder of the root disk and never stands for the
// drive (writing there would fill the root disk; a two-way run would take the volume's files for
// deleted).
//
// A share "\\server\share" stands for a mounted CIFS/SMB file system whose source is "//server/share",
// or else for the GIO mount "smb-share:server=...,share=..." in the user's gvfs folder; server and
// share names are compared ignoring case. Deeper levels of a UNC drive ("\\PC\SHARE\DOCS") are
// folders of the share: Root gives the share's root, ToNativePath the full path.
//
// A letter that stands for a folder is there while that folder answers within a time limit, so that
// a folder on a dead network mount counts as not there rather than hanging the caller.
//
// Errors: an unknown letter gives PathNotFound (3), a lettered volume that is not mounted NotReady
// (21), a share that is not mounted BadNetPath (53), a malformed drive name BadPathName (161).
//
// The table is thread-safe. It reads the mount table again whenever the source reports a change.
//
// While a run is in progress (cRunDriveRoots), a drive's root is worked out once per phase of the run
// and remembered: a run turns thousands of paths into native ones, and a share's or a folder letter's
// root costs a look at the disk each time. A change of the mount table still forgets every root at
// once (an unmounted volume is never taken for its empty mount point), and every new phase checks
// each drive anew.
class cDriveTable
{
public:
    explicit cDriveTable(std::unique_ptr<cMountSource> source);

    // The letter assignments, in letter order, with the mount points seen last (for the settings).
    std::vector<cDriveAssignment> Assignments();
    // Loads assignments (from the settings). Entries with a bad letter, a duplicate letter or key, or
    // neither key nor folder are dropped; volumes that are mounted and not named get letters anew.
    void SetAssignments(const std::vector<cDriveAssignment>& assignments);

    // Reads the mount table now (normally it is read when the source reports a change).
    void Refresh();
    // How long a letter that stands for a folder may take to answer before it counts as not there.
    void SetFolderTimeLimit(int ms) { FolderTimeoutMs = ms; }

    // The native root of a drive ("D:", "d:", "D:\", "\\server\share"); empty when it is not there,
    // with the reason in *error.
    QString Root(const QString& drive, cErrorCode* error = nullptr);
    bool IsReady(const QString& drive) { return !Root(drive).isEmpty(); }
    // The letters that stand for something right now, bit 0 for A: (as the logical-drive mask).
    std::uint32_t LogicalDrives();
    cDriveType DriveType(const QString& drive);
    // Volume label and file system name ("ext4", "vfat", "cifs" ...); empty when not there.
    QString VolumeLabel(const QString& drive);
    QString FileSystemName(const QString& drive);
    // Bytes free for the caller: -2 when the drive is not there or its root cannot be read, -1 when
    // the free space cannot be read; error receives the Windows code (0 on success).
    qint64 FreeSpace(const QString& drive, cErrorCode& error);

    // The drive whose root holds a native path: the longest matching root of a ready letter or of a
    // GIO share; "C:" with "/" for anything else.
    cDriveRoot DriveOf(const QString& nativePath);

    // The key the table knows a mounted file system by (see the class comment).
    static QString VolumeKey(const cMountEntry& mount);
    // The drive type of a mounted file system.
    static cDriveType TypeOf(const cMountEntry& mount);

private:
    struct cVolume
    {
        cMountEntry Mount;
        QString Key;
    };
    struct cResolved
    {
        QString Root;
        const cMountEntry* Mount = nullptr; // the file system holding the root
        cErrorCode Error = ec::Success;
    };

    void EnsureFresh();
    void Reload();
    void AssignLetters();
    cResolved Resolve(const QString& drive);
    cResolved ResolveLetter(QChar letter);
    cResolved ResolveShare(const QString& server, const QString& share);
    const cMountEntry* MountHolding(const QString& nativePath) const;
    const cVolume* VolumeByKey(const QString& key) const;
    cDriveAssignment* AssignmentOf(QChar letter);

    // The roots worked out in this phase of the run (see above); only drives that were there.
    struct cMemo
    {
        QHash<QString, cResolved> Roots;
        quint64 Phase = 0;
    };
    bool Remembered(const QString& drive, cResolved& r);
    void Remember(const QString& drive, const cResolved& r);

    QMutex Lock;
    cMemo Memo;
    std::atomic<int> FolderTimeoutMs{DefaultListingTimeoutMs};
    std::unique_ptr<cMountSource> Source;
    std::vector<cMountEntry> AllMounts;
    std::vector<cVolume> Volumes;
    std::vector<cDriveAssignment> Letters;
};

// The drive table in use: the system's unless a test installed another. Never null.
cDriveTable& DriveTable();
// Installs a table (not owned); nullptr restores the system's.
void SetDriveTable(cDriveTable* table);

// Marks a run: while one of these lives, drive roots are remembered for the length of a phase (see
// cDriveTable). Scopes may nest.
class cRunDriveRoots
{
public:
    cRunDriveRoots();
    ~cRunDriveRoots();
    cRunDriveRoots(const cRunDriveRoots&) = delete;
    cRunDriveRoots& operator=(const cRunDriveRoots&) = delete;
};
// A new phase of the run begins: every drive is checked again at its next use.
void CheckDriveRootsAgain();
