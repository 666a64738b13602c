/*
 * Carries out the model-path file services with POSIX calls. Each path is converted by
 * NativeNoFollow, which drops trailing slashes so that lstat, rmdir and listing act on a final
 * symbolic link itself. Listing goes through Entries, which yields nothing when the folder cannot
 * be converted or listed, so callers add or delete nothing instead of failing. DeleteDirectoryTree
 * builds a sorted folder list through ListDirectoriesRecursive and walks it backwards, calling
 * DeleteFilesIn and then RemoveDirectory. Security, free-space and liveness queries convert their
 * paths and hand them to platform helpers; the time and size getters share GetFileTimeAndSize.
 */
#include "model/FileServices.h"

#include "model/ErrorText.h"
#include "model/Names.h"
#include "model/Ui.h"
#include "platform/DirectoryListing.h"
#include "platform/DosWildcard.h"
#include "platform/DriveTable.h"
#include "platform/NativePath.h"
#include "platform/PathProbe.h"
#include "platform/Security.h"
#include "platform/TimedListing.h"
#include "platform/Trash.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The native path of a model path, without a trailing "/": with one, the system would follow a
// folder that is a symbolic link even where it is asked not to.
QString NativeNoFollow(const QString& dir, cErrorCode* error = nullptr)
{
    QString native = ToNativePath(dir, error);
    // Keeps a lone "/" (size 1) but strips any run of trailing slashes, so "/mnt/a//" becomes
    // "/mnt/a" and "/" stays "/".
    while (native.size() > 1 && native.endsWith(QLatin1Char('/'))) {
        native.chop(1);
    }
    return native;
}

// The entries of a model directory, empty when it cannot be listed; nativeDir receives its native
// path. Entries whose native names the model cannot carry are left out: they cannot be named.
std::vector<cDirEntry> Entries(const QString& dir, QString* nativeDir = nullptr, bool* listed = nullptr)
{
    std::vector<cDirEntry> entries;
    const QString native = NativeNoFollow(dir);
    // Both a converted path and a successful listing are needed; on failure the vector is emptied
    // so a partial listing is never returned.
    bool ok = !native.isEmpty() && ListDirectory(native, entries) == ec::Success;
    if (!ok) {
        entries.clear();
    }
    if (nativeDir) {
        *nativeDir = native;
    }
    if (listed) {
        *listed = ok;
    }
    return entries;
}

// Adds "/" only when missing, so the root "/" gives "/name" and not "//name"; the model name is
// turned back into its native bytes.
QString NativeChild(const QString& nativeDir, const QString& modelName)
{
    QString path = nativeDir;
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path + ModelNameToNative(modelName);
}

bool LStat(const QString& modelPath, struct stat& st)
{
    const QString native = NativeNoFollow(modelPath);
    // An empty native path means conversion failed and counts as "not found" without calling
    // lstat; lstat reports a link, not its target.
    return !native.isEmpty() && ::lstat(NativePathBytes(native).constData(), &st) == 0;
}

void ListRecursive(const QString& dir, TMyStringList& list)
{
    for (const cDirEntry& e : Entries(dir)) {
        if (e.Kind == cEntryKind::Directory && e.NameRoundTrips) {
            // The child keeps the trailing-backslash form, so the next level can append names
            // directly.
            const QString sub = dir + e.Name + QLatin1Char('\\');
            list.Add(sub);
            ListRecursive(sub, list);
        }
    }
}

void RemoveDirectory(const QString& dir)
{
    const QString native = NativeNoFollow(dir);
    // The result of rmdir is ignored: a folder that still holds anything stays.
    if (!native.isEmpty()) {
        ::rmdir(NativePathBytes(native).constData());
    }
}

} // namespace

void ListSubdirectories(const QString& Dir, const QString& Mask, TMyStringList& List)
{
    for (const cDirEntry& e : Entries(Dir)) {
        if (e.Kind == cEntryKind::Directory && e.NameRoundTrips && MatchesDosWildcard(e.Name, Mask)) {
            List.Add(Dir + e.Name + QLatin1Char('\\'));
        }
    }
}

void ListFiles(const QString& Dir, const QString& Mask, TMyStringList& List, bool WithDir)
{
    for (const cDirEntry& e : Entries(Dir)) {
        if (e.Kind == cEntryKind::RegularFile && e.NameRoundTrips && MatchesDosWildcard(e.Name, Mask)) {
            List.Add(WithDir ? Dir + e.Name : e.Name);
        }
    }
}

cErrorCode ListFilesWithin(const QString& Dir, const QString& Mask, TMyStringList& List, bool WithDir,
                           int TimeoutMs)
{
    cErrorCode error = ec::Success;
    const QString native = NativeNoFollow(Dir, &error);
    if (native.isEmpty()) {
        // A conversion that failed without setting a code is reported as PathNotFound.
        return error == ec::Success ? ec::PathNotFound : error;
    }
    // One folder is asked for, so front() is its only result.
    std::vector<cTimedListing> listing = ListDirectoriesWithin({native}, TimeoutMs);
    if (listing.front().Error != ec::Success) {
        return listing.front().Error;
    }
    for (const cDirEntry& e : listing.front().Entries) {
        if (e.Kind == cEntryKind::RegularFile && e.NameRoundTrips && MatchesDosWildcard(e.Name, Mask)) {
            List.Add(WithDir ? Dir + e.Name : e.Name);
        }
    }
    return ec::Success;
}

void ListDirectoriesRecursive(const QString& Dir, TMyStringList& List, bool IncludeDir)
{
    if (IncludeDir) {
        List.Add(Dir);
    }
    ListRecursive(Dir, List);
}

void DeleteFilesIn(const QString& Dir)
{
    QString nativeDir;
    for (const cDirEntry& e : Entries(Dir, &nativeDir)) {
        // Everything that is not a directory is unlinked, links to folders included, so their
        // targets are untouched.
        if (e.Kind != cEntryKind::Directory && e.NameRoundTrips) {
            ::unlink(NativePathBytes(NativeChild(nativeDir, e.Name)).constData());
        }
    }
}

void DeleteDirectoryTree(const QString& Dir)
{
    // An empty Dir deletes nothing and never reaches EnsureTrailingBackslash or the listing.
    if (Dir.isEmpty()) {
        return;
    }
    QString dir = Dir;
    EnsureTrailingBackslash(dir);
    TMyStringList list(true, cDuplicates::dupIgnore);
    // Dir itself is in the list; as the shortest name it sorts first and is removed last, e.g.
    // "C:\a\b\c\", then "C:\a\b\", then "C:\a\".
    ListDirectoriesRecursive(dir, list, true);
    // A folder sorts after its parent, so walking backwards empties the deepest folders first.
    for (int i = list.Count() - 1; i >= 0; --i) {
        DeleteFilesIn(list[i]);
        RemoveDirectory(list[i]);
    }
}

bool IsDirectoryEmpty(const QString& Dir)
{
    // A folder that cannot be listed also counts as empty here.
    return Entries(Dir).empty();
}

cErrorCode DeleteToRecycleBin(const QString& FileName)
{
    struct stat st
    {
    };
    // lstat also finds a dangling link, so it can still be moved to the trash.
    if (!LStat(FileName, st)) {
        return ec::FileNotFound;
    }
    MoveToTrash(NativeNoFollow(FileName));
    // Pending events are processed before the check again; if the path still exists, ecNotRecycled
    // is returned.
    Ui().ProcessMessages();
    return LStat(FileName, st) ? ecNotRecycled : ec::Success;
}

bool CompareFileSecurity(const QString& File1, const QString& File2, bool& Equal, cErrorCode& Error1,
                         cErrorCode& Error2)
{
    const auto read = [](const QString& file, cFileSecurity& security) {
        cErrorCode error = ec::Success;
        const QString native = ToNativePath(file, &error);
        // A path that cannot be converted yields the conversion's code and its security is never
        // read.
        return native.isEmpty() ? error : ReadFileSecurity(native, security);
    };
    cFileSecurity s1, s2;
    Error1 = read(File1, s1);
    Error2 = read(File2, s2);
    const bool ok = Error1 == ec::Success && Error2 == ec::Success;
    // Equal is false whenever either read failed, whatever the structures hold.
    Equal = ok && s1.SameAs(s2);
    return ok;
}

cErrorCode CopyFileSecurity(const QString& Source, const QString& Dest, bool CopyDacl, bool CopyOwner,
                            bool& Read)
{
    // Read starts false, so every early return before a successful source read leaves it false.
    Read = false;
    cErrorCode error = ec::Success;
    const QString source = ToNativePath(Source, &error);
    if (source.isEmpty()) {
        return error;
    }
    cFileSecurity security;
    if (const cErrorCode code = ReadFileSecurity(source, security); code != ec::Success) {
        return code;
    }
    // Read is set before Dest is converted, so a Dest that cannot be converted returns its error
    // with Read true.
    Read = true;
    const QString dest = ToNativePath(Dest, &error);
    if (dest.isEmpty()) {
        return error;
    }
    return WriteFileSecurity(dest, security, CopyDacl, CopyOwner);
}

qint64 GetFreeSpace(const QString& Drive, cErrorCode& Error)
{
    // The whole query runs within the probe's time limit: a dead network mount must not hang the
    // program. -2 when the root cannot be reached, -1 when only its free space cannot be read.
    return DriveTable().FreeSpace(Drive, Error);
}

qint64 GetFreeSpace(const QString& Drive, const QString& Directory, cErrorCode& Error)
{
    const QString root = ToNativePath(Drive + QLatin1Char('\\'), &Error);
    // An unconvertible root counts as unreachable (-2); an unconvertible folder under it only as
    // unreadable (-1).
    if (root.isEmpty())
        return -2;
    QString folder = root;
    // An empty Directory or "\" means the drive's root, which is probed itself.
    if (!Directory.isEmpty() && Directory != QLatin1String("\\")) {
        folder = ToNativePath(Drive + Directory, &Error);
        if (folder.isEmpty())
            return -1;
    }
    qint64 bytes = -1;
    bool reached = false;
    Error = ProbeFolderFreeSpace(folder, root, bytes, reached);
    if (Error != ec::Success)
        return reached ? -1 : -2;
    return bytes;
}

bool IsDriveAlive(const QString& Path, cErrorCode& Error)
{
    const QString root = ToNativePath(Path + QLatin1Char('\\'), &Error);
    if (root.isEmpty()) {
        return false;
    }
    Error = ProbePath(root);
    return Error == ec::Success;
}

void GetFileLocalTime(const QString& FileName, FileTime& Time)
{
    qint64 size = 0;
    // The size is read and discarded.
    GetFileTimeAndSize(FileName, Time, size);
}

qint64 GetFileSizeByName(const QString& FileName)
{
    FileTime time;
    qint64 size = -1;
    return GetFileTimeAndSize(FileName, time, size) ? size : -1;
}

bool GetFileTimeAndSize(const QString& FileName, FileTime& Time, qint64& Size)
{
    struct stat st
    {
    };
    // A directory is handled like a missing file: Time becomes zero and Size keeps its value.
    if (!LStat(FileName, st) || S_ISDIR(st.st_mode)) {
        Time = FileTime();
        return false;
    }
    // st_mtim is the UTC modification time, converted to local time.
    Time = UtcToLocalFileTime(FileTimeFromTimespec(st.st_mtim));
    Size = st.st_size;
    return true;
}
