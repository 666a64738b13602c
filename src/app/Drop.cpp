/*
 * Turns dropped paths into entries of the open file's lists. DriveLength splits off the drive. For
 * a profile, AddFolder and AddFile build directory and mask entries. For a batch, AddBatchEntry
 * splits a profile path across its three parallel lists. AddDroppedItem first refuses paths that
 * are too long, then picks one of these by file type.
 */
#include "app/Drop.h"

#include "model/Global.h"
#include "platform/NativePath.h"

namespace {
// The drive part of a path: "C:" or "\\server\share".
qsizetype DriveLength(const QString& path)
{
    if (path.startsWith(QLatin1String("\\\\"))) {
        const qsizetype share = path.indexOf(u'\\', 2);
        if (share < 0)
            return path.size();
        // The backslash after the share ends the drive: "\\srv\sh\x" gives 8, the drive being
        // "\\srv\sh". Without such a backslash the whole path is the drive.
        const qsizetype end = path.indexOf(u'\\', share + 1);
        return end < 0 ? path.size() : end;
    }
    // A path of neither form has no drive (0), which AddBatchEntry refuses.
    return path.size() >= 2 && path[1] == u':' ? 2 : 0;
}

QString WithTrailingBackslash(QString s)
{
    if (!s.endsWith(u'\\'))
        s += u'\\';
    return s;
}

bool AddFolder(cParameters& p, const QString& path, bool shift, bool ctrl)
{
    const QString dir = WithTrailingBackslash(path.mid(DriveLength(path)));
    TMyStringList& list = ctrl ? p.ExcludeDirectories : p.SearchDirectories;
    // Either form of the folder counts as present, so "\Data\" dropped with and without Shift is
    // added only once.
    if (list.IndexOf(dir) >= 0 || list.IndexOf(dir + u'*') >= 0)
        return false;
    list.Add(shift ? dir : dir + u'*');
    return true;
}

bool AddFile(cParameters& p, const QString& path, bool shift, bool ctrl)
{
    QString name = path.mid(path.lastIndexOf(u'\\') + 1);
    // A name without an extension is matched with a trailing dot ("README."); a bare "*" would take
    // every file.
    if (!name.contains(u'.'))
        name += u'.';
    // "C:\Mail\notes.txt" gives "*.txt" (or "notes.txt" with Shift); "README" becomes "README."
    // and, without Shift, "*.".
    const QString entry = shift ? name : u'*' + name.mid(name.lastIndexOf(u'.'));
    TMyStringList& list = ctrl ? p.ExcludeFiles : p.CompareFiles;
    if (list.IndexOf(entry) >= 0)
        return false;
    list.Add(entry);
    return true;
}

bool AddBatchEntry(cParameters& p, const QString& path)
{
    if (!path.endsWith(QLatin1String(".nrp"), Qt::CaseSensitive))
        return false;
    const qsizetype drive = DriveLength(path);
    const qsizetype slash = path.lastIndexOf(u'\\');
    if (drive == 0 || slash < drive)
        return false;
    // The directory keeps its leading and trailing backslashes: "C:\Work\a.nrp" gives drive "C:",
    // directory "\Work\" and profile "a.nrp".
    const QString directory = path.mid(drive, slash + 1 - drive);
    if (directory.size() > MaxPathLength)
        return false;
    p.Batch.bDrives.Add(path.left(drive));
    p.Batch.bDirectories.Add(directory);
    p.Batch.bProfiles.Add(path.mid(slash + 1));
    return true;
}
} // namespace

bool AddDroppedItem(cParameters& p, const cDroppedItem& item, bool shift, bool ctrl)
{
    if (item.Path.size() > MaxPathLength)
        return false;
    switch (p.FileType) {
    case ftProfile:
        return item.IsFolder ? AddFolder(p, item.Path, shift, ctrl) : AddFile(p, item.Path, shift, ctrl);
    case ftBatch:
        return !item.IsFolder && AddBatchEntry(p, item.Path);
    default:
        return false;
    }
}
