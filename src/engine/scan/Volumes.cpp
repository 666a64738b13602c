/*
 * Works out, for the folders a run walks, whether a volume belongs there and whether the one
 * mounted is the one seen last time, and keeps those mount points between runs in a state file.
 * AwayAtOrAbove, NoteRoot, WatchesBelow and Look all consult the mount facts that Refresh reads,
 * so Refresh comes first. Look and NoteRoot add to FSeen and NotTaken adds to FNotTaken.
 * ToRemember merges both with the map from ReadVolumesFile, and the result goes to
 * WriteVolumesFile.
 */
#include "engine/scan/Volumes.h"

#include "platform/DirectoryListing.h"
#include "platform/NativeName.h"
#include "platform/SecureFile.h"

#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

QString ParentPath(const QString& path)
{
    // "/a/b" gives "/a"; "/a" gives "/" because its slash is at index 0, and a path with no slash
    // at all also gives "/".
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool IsFolder(const QString& path)
{
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(NativePathBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The state folder is private: what it says decides what a run may delete.
cErrorCode MakePrivateFolder(const QString& folder)
{
    // A folder that already exists is kept with its current mode.
    if (IsFolder(folder))
        return 0;
    const QString parent = ParentPath(folder);
    // Missing ancestors are made first, each 0700; the test against the folder itself stops the
    // recursion at "/".
    if (parent != folder && !IsFolder(parent))
        if (const cErrorCode code = MakePrivateFolder(parent))
            return code;
    // EEXIST is no error, so a folder that appeared between the check and mkdir does not fail the
    // call.
    if (::mkdir(NativePathBytes(folder).constData(), 0700) != 0 && errno != EEXIST)
        return ErrnoToErrorCode(errno);
    return 0;
}

} // namespace

void cVolumeWatch::SetRemembered(const cVolumeMap& volumes)
{
    FRemembered = volumes;
}

void cVolumeWatch::Refresh()
{
    FFacts = ReadMountFacts();
}

QString cVolumeWatch::AwayAtOrAbove(const QString& nativePath) const
{
    if (!nativePath.startsWith(u'/'))
        return {};
    // Walks from the resolved path up to and including "/", so the deepest folder expected but
    // unmounted is returned.
    for (QString path = ResolvedNativePath(nativePath);; path = ParentPath(path)) {
        // A remembered folder that is not there any more was deleted by its user: no volume is
        // expected there. One the system is set up to mount is expected all the same.
        const bool expected =
            FFacts.Configured.contains(path) || (FRemembered.contains(path) && IsFolder(path));
        if (expected && !IsMountedAt(path, FFacts))
            return path;
        // The loop ends only here or at a return above, after "/" has been checked.
        if (path == QLatin1String("/"))
            return {};
    }
}

void cVolumeWatch::NoteRoot(const QString& resolvedPath)
{
    // "/" itself is not noted; a path already in FSeen keeps the identity read the first time.
    for (QString path = resolvedPath; path != QLatin1String("/"); path = ParentPath(path))
        if (IsMountedAt(path, FFacts) && !FSeen.contains(path))
            FSeen.insert(path, VolumeIdentity(path));
}

bool cVolumeWatch::WatchesBelow(const QString& resolvedRoot) const
{
    // The trailing slash keeps "/data2" from counting as below "/data"; for the root, the prefix
    // "/" matches every other absolute path.
    const QString prefix = resolvedRoot == QLatin1String("/") ? resolvedRoot : resolvedRoot + u'/';
    const auto below = [&prefix](const QString& path) {
        // Longer than the prefix, so the root itself is not below itself.
        return path.size() > prefix.size() && path.startsWith(prefix);
    };
    return std::any_of(FFacts.Configured.begin(), FFacts.Configured.end(), below) ||
           std::any_of(FFacts.Mounted.begin(), FFacts.Mounted.end(), below) ||
           std::any_of(FRemembered.keyBegin(), FRemembered.keyEnd(), below);
}

cFolderVolume cVolumeWatch::Look(const QString& resolvedPath, std::uint64_t device,
                                 std::uint64_t parentDevice)
{
    if (resolvedPath.isEmpty())
        return cFolderVolume::Plain;
    // Same device and not a listed mount: not a mount point. For example, a remembered /mnt/usb on
    // its parent's device reads as Away.
    if (device == parentDevice && !FFacts.Mounted.contains(resolvedPath))
        return Expected(resolvedPath) ? cFolderVolume::Away : cFolderVolume::Plain;
    // The identity of each mount point is read at most once per run.
    auto seen = FSeen.find(resolvedPath);
    if (seen == FSeen.end())
        seen = FSeen.insert(resolvedPath, VolumeIdentity(resolvedPath));
    // A volume that nothing tells apart from another is never taken for the one seen before.
    const auto was = FRemembered.constFind(resolvedPath);
    // An empty remembered identity never matches, so such a volume is always Replaced.
    if (was != FRemembered.cend() && !was->isEmpty() && *was == *seen)
        return cFolderVolume::Mounted;
    return cFolderVolume::Replaced;
}

void cVolumeWatch::NotTaken(const QString& resolvedPath)
{
    FNotTaken.insert(resolvedPath);
}

cVolumeMap cVolumeWatch::ToRemember() const
{
    // Starts from this run's mount points; a path not taken gets back the remembered identity, or
    // is dropped when none was remembered.
    cVolumeMap kept = FSeen;
    for (const QString& path : FNotTaken) {
        if (FRemembered.contains(path))
            kept.insert(path, FRemembered.value(path));
        else
            kept.remove(path);
    }
    // Remembered mount points not seen this run stay while their folder still exists.
    for (auto it = FRemembered.cbegin(); it != FRemembered.cend(); ++it)
        if (!kept.contains(it.key()) && IsFolder(it.key()))
            kept.insert(it.key(), it.value());
    return kept;
}

bool FolderHoldsNothing(const QString& nativePath)
{
    std::vector<cDirEntry> entries;
    const cErrorCode code = ListDirectory(nativePath, entries);
    // Any listing failure other than a missing path counts as holding something.
    return (code == 0 && entries.empty()) || code == ec::PathNotFound || code == ec::FileNotFound;
}

cErrorCode ReadVolumesFile(const QString& nativePath, cVolumeMap& volumes)
{
    volumes.clear();
    QByteArray data;
    const cErrorCode code = ReadWholeFile(nativePath, data, 1024 * 1024);
    // No file or folder gives an empty map and 0.
    if (code == ec::FileNotFound || code == ec::PathNotFound)
        return 0;
    if (code != 0)
        return code;
    QString folder;
    // A "/" line starts a folder with an empty identity; a following "=" line sets that folder's
    // identity, an "=" line before any folder is skipped, and every other line is ignored.
    for (const QByteArray& line : data.split('\n')) {
        if (line.startsWith('/')) {
            folder = NativePathFromBytes(QByteArrayView(line));
            volumes.insert(folder, QString());
        } else if (line.startsWith('=') && !folder.isEmpty()) {
            volumes.insert(folder, QString::fromUtf8(line.mid(1)));
        }
    }
    return 0;
}

cErrorCode WriteVolumesFile(const QString& nativePath, const cVolumeMap& volumes)
{
    if (const cErrorCode code = MakePrivateFolder(ParentPath(nativePath)))
        return code;
    QByteArray data;
    for (auto it = volumes.cbegin(); it != volumes.cend(); ++it) {
        const QByteArray bytes = NativePathBytes(it.key());
        const QByteArray volume = it.value().toUtf8();
        // The format is one value per line, so an entry with a newline in it is left out.
        if (bytes.contains('\n') || volume.contains('\n'))
            continue;
        data += bytes + '\n';
        // An empty identity writes no "=" line and reads back as empty.
        if (!volume.isEmpty())
            data += '=' + volume + '\n';
    }
    cSaveFile file(nativePath);
    if (const cErrorCode code = file.Open())
        return code;
    if (const cErrorCode code = file.Write(data))
        return code;
    return file.Commit();
}
