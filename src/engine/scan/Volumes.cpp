#include "engine/scan/Volumes.h"

#include "platform/NativeName.h"
#include "platform/SecureFile.h"

#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

QString ParentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool IsFolder(const QString& path)
{
    struct stat st;
    return ::stat(NativePathBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The state folder is private: what it says decides what a run may delete.
cErrorCode MakePrivateFolder(const QString& folder)
{
    if (IsFolder(folder))
        return 0;
    const QString parent = ParentPath(folder);
    if (parent != folder && !IsFolder(parent))
        if (const cErrorCode code = MakePrivateFolder(parent))
            return code;
    if (::mkdir(NativePathBytes(folder).constData(), 0700) != 0 && errno != EEXIST)
        return ErrnoToErrorCode(errno);
    return 0;
}

} // namespace

void cVolumeWatch::SetRemembered(const QStringList& folders)
{
    FRemembered = QSet<QString>(folders.begin(), folders.end());
}

void cVolumeWatch::Refresh()
{
    FFacts = ReadMountFacts();
}

QString cVolumeWatch::AwayAtOrAbove(const QString& nativePath) const
{
    if (!nativePath.startsWith(u'/'))
        return {};
    for (QString path = ResolvedNativePath(nativePath);; path = ParentPath(path)) {
        // A remembered folder that is not there any more was deleted by its user: no volume is
        // expected there. One the system is set up to mount is expected all the same.
        const bool expected =
            FFacts.Configured.contains(path) || (FRemembered.contains(path) && IsFolder(path));
        if (expected && !IsMountedAt(path, FFacts))
            return path;
        if (path == QLatin1String("/"))
            return {};
    }
}

void cVolumeWatch::NoteRoot(const QString& resolvedPath)
{
    for (QString path = resolvedPath; path != QLatin1String("/"); path = ParentPath(path))
        if (IsMountedAt(path, FFacts))
            FSeen.insert(path);
}

bool cVolumeWatch::WatchesBelow(const QString& resolvedRoot) const
{
    const QString prefix = resolvedRoot == QLatin1String("/") ? resolvedRoot : resolvedRoot + u'/';
    for (const QSet<QString>* set : {&FFacts.Configured, &FFacts.Mounted, &FRemembered})
        for (const QString& path : *set)
            if (path.size() > prefix.size() && path.startsWith(prefix))
                return true;
    return false;
}

bool cVolumeWatch::Away(const QString& resolvedPath, std::uint64_t device, std::uint64_t parentDevice)
{
    if (device != parentDevice || (!resolvedPath.isEmpty() && FFacts.Mounted.contains(resolvedPath))) {
        if (!resolvedPath.isEmpty())
            FSeen.insert(resolvedPath);
        return false;
    }
    return !resolvedPath.isEmpty() && Expected(resolvedPath);
}

QStringList cVolumeWatch::ToRemember() const
{
    QSet<QString> kept = FSeen;
    for (const QString& path : FRemembered)
        if (!kept.contains(path) && IsFolder(path))
            kept.insert(path);
    QStringList list(kept.begin(), kept.end());
    std::sort(list.begin(), list.end());
    return list;
}

cErrorCode ReadVolumesFile(const QString& nativePath, QStringList& folders)
{
    folders.clear();
    QByteArray data;
    const cErrorCode code = ReadWholeFile(nativePath, data, 1024 * 1024);
    if (code == ec::FileNotFound || code == ec::PathNotFound)
        return 0;
    if (code != 0)
        return code;
    for (const QByteArray& line : data.split('\n'))
        if (line.startsWith('/'))
            folders << NativePathFromBytes(QByteArrayView(line));
    return 0;
}

cErrorCode WriteVolumesFile(const QString& nativePath, const QStringList& folders)
{
    if (const cErrorCode code = MakePrivateFolder(ParentPath(nativePath)))
        return code;
    QByteArray data;
    for (const QString& folder : folders) {
        const QByteArray bytes = NativePathBytes(folder);
        if (!bytes.contains('\n'))
            data += bytes + '\n';
    }
    cSaveFile file(nativePath);
    if (const cErrorCode code = file.Open())
        return code;
    if (const cErrorCode code = file.Write(data))
        return code;
    return file.Commit();
}
