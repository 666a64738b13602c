/*
 * Presents mounted file systems as Windows drives. Reload reads the mount table from a
 * cMountSource and keeps the mounts that can be drives, keyed by volume identity. AssignLetters
 * gives them letters from D upward, and C: is always "/". Resolve parses "X:" and "\\server\share"
 * names and finds their folder: a letter through its assignment, a share through kernel CIFS
 * mounts or the GVFS folder. The public methods take Lock and reload when the source reports a
 * change. Inside a cRunDriveRoots scope, roots already found are remembered until the phase number
 * moves.
 */
#include "platform/DriveTable.h"

#include "platform/PathProbe.h"
#include "platform/ProcMounts.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <atomic>

namespace {

// Types that never become drives. "fuse.gvfsd-fuse" is also remote, which matters to a GVFS folder
// reached through MountHolding.
const QSet<QString>& PseudoFileSystems()
{
    static const QSet<QString> types = {
        "autofs",   "binfmt_misc",     "bpf",         "cgroup",     "cgroup2",       "configfs", "debugfs",
        "devpts",   "devtmpfs",        "efivarfs",    "fusectl",    "hugetlbfs",     "mqueue",   "nsfs",
        "proc",     "pstore",          "rpc_pipefs",  "securityfs", "selinuxfs",     "sysfs",    "tracefs",
        "squashfs", "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "fuse.snapfuse", "nfsd",     "overlay",
    };
    return types;
}

const QSet<QString>& RemoteFileSystems()
{
    static const QSet<QString> types = {"cifs",  "smb3",       "smbfs", "nfs",         "nfs4",
                                        "sshfs", "fuse.sshfs", "davfs", "fuse.davfs2", "fuse.gvfsd-fuse",
                                        "afs",   "ceph",       "9p"};
    return types;
}

const QSet<QString>& SmbFileSystems()
{
    static const QSet<QString> types = {"cifs", "smb3", "smbfs"};
    return types;
}

// Compares whole components: "/media" covers "/media/usb" but not "/mediax".
bool IsUnder(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// Mount points that are the system's own business, never drives.
bool IsSystemMountPoint(const QString& root)
{
    static const char* const folders[] = {"/boot", "/proc",     "/sys",          "/dev",
                                          "/snap", "/var/snap", "/var/lib/snapd"};
    for (const char* folder : folders) {
        if (IsUnder(root, QString::fromLatin1(folder)))
            return true;
    }
    // Everything under /run is the system's, except removable media mounted in /run/media.
    return IsUnder(root, QStringLiteral("/run")) && !IsUnder(root, QStringLiteral("/run/media"));
}

// A bind mount shows a folder of its file system, not its root; a btrfs subvolume looks alike but
// names itself in the options.
bool IsBindMount(const cMountEntry& m)
{
    // A mount of its file system's root is never a bind mount. A btrfs subvolume mounted with
    // "subvol=/home" has FsRoot "/home" and is kept as a volume of its own.
    if (m.FsRoot == u"/")
        return false;
    if (m.FsType == u"btrfs") {
        const QStringList options = m.SuperOptions.split(u',');
        return !options.contains(QStringLiteral("subvol=") + m.FsRoot);
    }
    return true;
}

// Drops trailing slashes: "/mnt/x//" becomes "/mnt/x", and "/" stays "/".
QString TrimRoot(QString root)
{
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    return root;
}

// The parts of a drive name.
struct cDriveName
{
    QChar Letter; // set for "X:"
    QString Server;
    QString Share;
    bool Valid = false;
};

// "\\?\UNC\nas\photos" becomes "\\nas\photos" and "\\?\D:" becomes "D:". Slashes count as
// backslashes. A letter must be ASCII, with only "" or "\" after the colon, so "D:\x" is invalid.
// A share needs server and share, and extra parts are ignored: "\\nas\photos\sub" yields nas and
// photos.
cDriveName ParseDriveName(QString drive)
{
    cDriveName r;
    if (drive.startsWith(QStringLiteral("\\\\?\\UNC\\"), Qt::CaseInsensitive))
        drive = QStringLiteral("\\\\") + drive.mid(8);
    else if (drive.startsWith(QStringLiteral("\\\\?\\")))
        drive = drive.mid(4);
    drive.replace(u'/', u'\\');
    if (drive.size() >= 2 && drive[1] == u':' && drive[0].isLetter() && drive[0].unicode() < 128) {
        const QString rest = drive.mid(2);
        r.Letter = drive[0].toUpper();
        r.Valid = rest.isEmpty() || rest == u"\\";
        return r;
    }
    if (!drive.startsWith(QStringLiteral("\\\\")))
        return r;
    const QStringList parts = drive.mid(2).split(u'\\', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return r;
    r.Server = parts[0];
    r.Share = parts[1];
    r.Valid = true;
    return r;
}

// "//server/share" of a CIFS mount; empty parts when the source is not of that form.
bool SplitSmbSource(const QString& source, QString& server, QString& share)
{
    QString s = source;
    s.replace(u'\\', u'/');
    if (!s.startsWith(QStringLiteral("//")))
        return false;
    const QStringList parts = s.mid(2).split(u'/', Qt::SkipEmptyParts);
    // Exactly two parts, so a CIFS mount of a subfolder ("//nas/photos/sub") never stands for the
    // share.
    if (parts.size() != 2)
        return false;
    server = parts[0];
    share = parts[1];
    return true;
}

// "smb-share:domain=X,server=nas,share=photos,user=ann" -> server and share.
bool SplitGvfsName(const QString& name, QString& server, QString& share)
{
    const QString prefix = QStringLiteral("smb-share:");
    if (!name.startsWith(prefix))
        return false;
    server.clear();
    share.clear();
    const QStringList pairs = name.mid(prefix.size()).split(u',');
    for (const QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = pair.left(eq);
        // GVFS percent-encodes its values, so a share "my%20photos" compares as "my photos".
        const QString value = QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8());
        if (key == u"server")
            server = value;
        else if (key == u"share")
            share = value;
    }
    return !server.isEmpty() && !share.isEmpty();
}

// Within a time limit: a folder on a dead network mount must not hang whoever asks for the drives
// (a picker filling its list, a path turned into a native one); one that does not answer in time
// counts as not there.
bool IsFolder(const QString& path, int timeoutMs)
{
    return ProbeFolder(path, timeoutMs) == ec::Success;
}

// Only uppercase A to Z, minus C, which always stands for "/". A and B pass here, but
// AssignLetters itself never hands them out.
bool ValidLetter(QChar c)
{
    return c >= u'A' && c <= u'Z' && c != u'C';
}

// Runs in progress, and the number of the current phase; a remembered root counts only in the phase
// that found it.
std::atomic<int> RunScopes{0};
std::atomic<quint64> PhaseNumber{1};

} // namespace

cRunDriveRoots::cRunDriveRoots()
{
    ++RunScopes;
    ++PhaseNumber;
}

cRunDriveRoots::~cRunDriveRoots()
{
    --RunScopes;
    ++PhaseNumber;
}

// Moves the phase, so each table drops its remembered roots at its next lookup.
void CheckDriveRootsAgain()
{
    ++PhaseNumber;
}

cDriveTable::cDriveTable(std::unique_ptr<cMountSource> source) : Source(std::move(source))
{
}

// A UUID alone names a root mount, and UUID plus ":" plus FsRoot names a subvolume. A remote mount
// is keyed by its source ("nfs4:nas:/export"), so it keeps its key when mounted elsewhere, and
// anything else by its folder. Keys are compared without case.
QString cDriveTable::VolumeKey(const cMountEntry& mount)
{
    if (!mount.Uuid.isEmpty())
        return mount.FsRoot == u"/" ? mount.Uuid : mount.Uuid + u':' + mount.FsRoot;
    if (RemoteFileSystems().contains(mount.FsType))
        return mount.FsType + u':' + mount.Source;
    return mount.FsType + u':' + mount.Root;
}

cDriveType cDriveTable::TypeOf(const cMountEntry& mount)
{
    // Remote is tested first, so a network file system never counts as optical, RAM or removable.
    if (RemoteFileSystems().contains(mount.FsType))
        return cDriveType::Remote;
    if (mount.FsType == u"iso9660" || mount.FsType == u"udf" ||
        mount.Source.startsWith(QStringLiteral("/dev/sr")))
        return cDriveType::CdRom;
    if (mount.FsType == u"tmpfs" || mount.FsType == u"ramfs")
        return cDriveType::RamDisk;
    if (mount.Removable || IsUnder(mount.Root, QStringLiteral("/media")) ||
        IsUnder(mount.Root, QStringLiteral("/run/media")))
        return cDriveType::Removable;
    return cDriveType::Fixed;
}

void cDriveTable::EnsureFresh()
{
    if (Source->Changed())
        Reload();
}

void cDriveTable::Reload()
{
    // Also needed because each remembered cResolved points at an entry of AllMounts.
    Memo.Roots.clear(); // they may point into the old table
    AllMounts = Source->Mounts();
    for (cMountEntry& m : AllMounts)
        m.Root = TrimRoot(m.Root);
    Volumes.clear();
    QSet<QString> keys;
    for (const cMountEntry& m : AllMounts) {
        // "/" is C:, and pseudo, system, and bind mounts are no drives. Of two mounts with one
        // key, the first in the table's order is kept.
        if (m.Root == u"/" || PseudoFileSystems().contains(m.FsType) || IsSystemMountPoint(m.Root) ||
            IsBindMount(m))
            continue;
        const QString key = VolumeKey(m);
        if (keys.contains(key.toLower())) // the same volume again: a bind mount of its root
            continue;
        keys.insert(key.toLower());
        Volumes.push_back({m, key});
    }
    // Sorting by folder fixes the order in which new volumes get letters, whatever the order of
    // the table.
    std::sort(Volumes.begin(), Volumes.end(),
              [](const cVolume& a, const cVolume& b) { return a.Mount.Root < b.Mount.Root; });
    AssignLetters();
}

// A volume that already has an assignment keeps its letter, and its LastRoot follows the folder it
// is mounted at now. Each other volume gets the first free letter from D. When D to Z are all
// taken, it takes the letter of the first assignment whose volume is not mounted. An assignment to
// a plain folder (empty Uuid) is never taken over. A volume that finds no letter at all stays
// without one.
void cDriveTable::AssignLetters()
{
    std::vector<const cVolume*> unnamed;
    for (const cVolume& v : Volumes) {
        auto it = std::find_if(Letters.begin(), Letters.end(), [&](const cDriveAssignment& a) {
            return a.Uuid.compare(v.Key, Qt::CaseInsensitive) == 0;
        });
        if (it != Letters.end())
            it->LastRoot = v.Mount.Root;
        else
            unnamed.push_back(&v);
    }
    for (const cVolume* v : unnamed) {
        QChar letter;
        for (char16_t c = u'D'; c <= u'Z' && letter.isNull(); ++c) {
            if (!AssignmentOf(QChar(c)))
                letter = QChar(c);
        }
        if (letter.isNull()) { // every letter taken: reuse the lowest one of a volume that is away
            auto away = std::find_if(Letters.begin(), Letters.end(), [&](const cDriveAssignment& a) {
                return !a.Uuid.isEmpty() && !VolumeByKey(a.Uuid);
            });
            if (away == Letters.end())
                continue;
            letter = away->Letter;
            Letters.erase(away);
        }
        Letters.push_back({letter, v->Key, v->Mount.Root});
    }
    std::sort(Letters.begin(), Letters.end(),
              [](const cDriveAssignment& a, const cDriveAssignment& b) { return a.Letter < b.Letter; });
}

const cDriveTable::cVolume* cDriveTable::VolumeByKey(const QString& key) const
{
    for (const cVolume& v : Volumes) {
        if (v.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

cDriveAssignment* cDriveTable::AssignmentOf(QChar letter)
{
    for (cDriveAssignment& a : Letters) {
        if (a.Letter == letter)
            return &a;
    }
    return nullptr;
}

// The mount with the longest root that holds the path, where "/" holds everything. With ">=", a
// later entry with the same root wins, so of mounts stacked on one folder the last one listed is
// taken.
const cMountEntry* cDriveTable::MountHolding(const QString& nativePath) const
{
    const cMountEntry* best = nullptr;
    for (const cMountEntry& m : AllMounts) {
        if ((m.Root == u"/" || IsUnder(nativePath, m.Root)) && (!best || m.Root.size() >= best->Root.size()))
            best = &m;
    }
    return best;
}

std::vector<cDriveAssignment> cDriveTable::Assignments()
{
    QMutexLocker locker(&Lock);
    EnsureFresh();
    return Letters;
}

// Assignments are normalised and filtered, and the first one wins. An entry is left out when its
// letter is invalid or already used, when it has neither a key nor an absolute folder, or when its
// key is a duplicate in any case. Volumes left without a letter then get one through
// AssignLetters, or through Reload when the table changed.
void cDriveTable::SetAssignments(const std::vector<cDriveAssignment>& assignments)
{
    QMutexLocker locker(&Lock);
    Letters.clear();
    QSet<QString> keys;
    for (cDriveAssignment a : assignments) {
        a.Letter = a.Letter.toUpper();
        a.LastRoot = TrimRoot(a.LastRoot);
        const bool usable = !a.Uuid.isEmpty() || a.LastRoot.startsWith(u'/');
        if (!ValidLetter(a.Letter) || AssignmentOf(a.Letter) || !usable ||
            (!a.Uuid.isEmpty() && keys.contains(a.Uuid.toLower())))
            continue;
        if (!a.Uuid.isEmpty())
            keys.insert(a.Uuid.toLower());
        Letters.push_back(a);
    }
    Memo.Roots.clear();
    if (Source->Changed())
        Reload();
    else
        AssignLetters();
}

void cDriveTable::Refresh()
{
    QMutexLocker locker(&Lock);
    Reload();
}

// The caller holds Lock. A folder assignment is probed within the time limit, and a missing folder
// is PathNotFound. A volume assignment whose volume is not mounted is NotReady, like an empty
// drive. Mount is the mount holding the root, which gives the type and label.
cDriveTable::cResolved cDriveTable::ResolveLetter(QChar letter)
{
    cResolved r;
    if (letter == u'C') {
        r.Root = QStringLiteral("/");
    } else if (const cDriveAssignment* a = AssignmentOf(letter); !a) {
        r.Error = ec::PathNotFound;
    } else if (a->Uuid.isEmpty()) {
        if (IsFolder(a->LastRoot, FolderTimeoutMs))
            r.Root = a->LastRoot;
        else
            r.Error = ec::PathNotFound;
    } else if (const cVolume* v = VolumeByKey(a->Uuid)) {
        r.Root = v->Mount.Root;
    } else {
        r.Error = ec::NotReady;
    }
    if (!r.Root.isEmpty())
        r.Mount = MountHolding(r.Root);
    return r;
}

// Kernel CIFS mounts are searched before GVFS folders; a share found in neither is BadNetPath. A
// GVFS root's Mount is whatever mount holds that folder.
cDriveTable::cResolved cDriveTable::ResolveShare(const QString& server, const QString& share)
{
    cResolved r;
    for (const cMountEntry& m : AllMounts) {
        QString s;
        QString sh;
        if (SmbFileSystems().contains(m.FsType) && SplitSmbSource(m.Source, s, sh) &&
            s.compare(server, Qt::CaseInsensitive) == 0 && sh.compare(share, Qt::CaseInsensitive) == 0) {
            r.Root = m.Root;
            r.Mount = &m;
            return r;
        }
    }
    const QString gvfs = Source->GvfsFolder();
    if (!gvfs.isEmpty()) {
        const QStringList names = QDir(gvfs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            QString s;
            QString sh;
            if (SplitGvfsName(name, s, sh) && s.compare(server, Qt::CaseInsensitive) == 0 &&
                sh.compare(share, Qt::CaseInsensitive) == 0) {
                r.Root = gvfs + u'/' + name;
                r.Mount = MountHolding(r.Root);
                return r;
            }
        }
    }
    r.Error = ec::BadNetPath;
    return r;
}

// Unlocked: every caller already holds Lock.
cDriveTable::cResolved cDriveTable::Resolve(const QString& drive)
{
    EnsureFresh();
    const cDriveName name = ParseDriveName(drive);
    if (!name.Valid) {
        cResolved r;
        r.Error = ec::BadPathName;
        return r;
    }
    return name.Letter.isNull() ? ResolveShare(name.Server, name.Share) : ResolveLetter(name.Letter);
}

// Used only inside a run scope. A phase that has moved since the last lookup clears the memo and
// reports a miss. Drive strings are keys as given, so "d:" and "D:" are remembered apart.
bool cDriveTable::Remembered(const QString& drive, cResolved& r)
{
    if (RunScopes.load() <= 0)
        return false;
    const quint64 phase = PhaseNumber.load();
    if (Memo.Phase != phase) {
        Memo.Roots.clear();
        Memo.Phase = phase;
        return false;
    }
    const auto it = Memo.Roots.constFind(drive);
    if (it == Memo.Roots.constEnd())
        return false;
    r = *it;
    return true;
}

void cDriveTable::Remember(const QString& drive, const cResolved& r)
{
    // Only successes are kept, and only when no phase change came between lookup and store, so a
    // root found under an old phase is never remembered.
    if (RunScopes.load() > 0 && Memo.Phase == PhaseNumber.load() && r.Error == ec::Success && !r.Root.isEmpty())
        Memo.Roots.insert(drive, r);
}

QString cDriveTable::Root(const QString& drive, cErrorCode* error)
{
    QMutexLocker locker(&Lock);
    // Reload clears Memo.Roots, which is why the freshness check must come before the memo lookup.
    EnsureFresh(); // a mount or unmount forgets every remembered root
    cResolved r;
    if (!Remembered(drive, r)) {
        r = Resolve(drive);
        Remember(drive, r);
    }
    if (error)
        *error = r.Error;
    return r.Root;
}

// Bit 0 is A, and C always has bit 2, so C and E found give 0x14. Every folder assignment is
// probed, so one call can wait up to the time limit once for each such letter.
std::uint32_t cDriveTable::LogicalDrives()
{
    QMutexLocker locker(&Lock);
    EnsureFresh();
    std::uint32_t mask = 0;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        if (!ResolveLetter(QChar(c)).Root.isEmpty())
            mask |= std::uint32_t(1) << (c - u'A');
    }
    return mask;
}

cDriveType cDriveTable::DriveType(const QString& drive)
{
    QMutexLocker locker(&Lock);
    const cDriveName name = ParseDriveName(drive);
    if (!name.Valid)
        return cDriveType::Unknown;
    const cResolved r = Resolve(drive);
    if (r.Root.isEmpty())
        return cDriveType::NoRootDir;
    // A share resolved through GVFS is remote too, although its holding mount may not count as
    // remote in TypeOf.
    if (name.Letter.isNull()) // a share, whether mounted by the kernel or by GIO
        return cDriveType::Remote;
    return r.Mount ? TypeOf(*r.Mount) : cDriveType::Fixed;
}

QString cDriveTable::VolumeLabel(const QString& drive)
{
    QMutexLocker locker(&Lock);
    const cResolved r = Resolve(drive);
    return r.Mount ? r.Mount->Label : QString();
}

QString cDriveTable::FileSystemName(const QString& drive)
{
    QMutexLocker locker(&Lock);
    const cResolved r = Resolve(drive);
    return r.Mount ? r.Mount->FsType : QString();
}

// The lock covers only resolving; the probe runs without it, so a hanging mount does not stall
// other callers. The result is -2 when the drive did not resolve or the root was not reached, -1
// when it was reached but the query failed, and bytes otherwise. error holds the probe's code.
qint64 cDriveTable::FreeSpace(const QString& drive, cErrorCode& error)
{
    QString root;
    {
        QMutexLocker locker(&Lock);
        const cResolved r = Resolve(drive);
        error = r.Error;
        root = r.Root;
    }
    if (root.isEmpty())
        return -2;
    // A dead network mount can hang statvfs as well as stat: both run within the probe's time limit.
    qint64 bytes = -1;
    bool reached = false;
    error = ProbeFreeSpace(root, bytes, reached);
    if (error != ec::Success)
        return reached ? -1 : -2;
    return bytes;
}

// The deepest drive root holding the path wins, with "C:" and "/" as the fallback. A GVFS share
// folder replaces it when it is deeper: with the GVFS folder G,
// "G/smb-share:server=nas,share=photos/a" gives "\\nas\photos" rooted at
// "G/smb-share:server=nas,share=photos".
cDriveRoot cDriveTable::DriveOf(const QString& nativePath)
{
    QMutexLocker locker(&Lock);
    EnsureFresh();
    cDriveRoot best{QStringLiteral("C:"), QStringLiteral("/")};
    for (const cDriveAssignment& a : Letters) {
        const QString root = ResolveLetter(a.Letter).Root;
        if (!root.isEmpty() && IsUnder(nativePath, root) && root.size() > best.Root.size())
            best = {QString(a.Letter) + u':', root};
    }
    const QString gvfs = Source->GvfsFolder();
    if (!gvfs.isEmpty() && nativePath.startsWith(gvfs + u'/')) {
        const QString name = nativePath.mid(gvfs.size() + 1).section(u'/', 0, 0);
        QString server;
        QString share;
        const QString root = gvfs + u'/' + name;
        if (SplitGvfsName(name, server, share) && root.size() > best.Root.size())
            best = {QStringLiteral("\\\\") + server + u'\\' + share, root};
    }
    return best;
}

namespace {
cDriveTable* CurrentTable = nullptr;
} // namespace

// A table set through SetDriveTable takes precedence. Otherwise a single table over the system's
// mount table is made on first use. SetDriveTable(nullptr) brings that table back, and the table
// passed in must outlive its use.
cDriveTable& DriveTable()
{
    if (CurrentTable)
        return *CurrentTable;
    static cDriveTable mounted(std::make_unique<cProcMountSource>());
    return mounted;
}

void SetDriveTable(cDriveTable* table)
{
    CurrentTable = table;
}
