#include "engine/transfer/Transfer.h"

#include "engine/paths/PairRoots.h"
#include "engine/paths/TransferPaths.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/RunModel.h"
#include "model/Ui.h"
#include "platform/DirectoryListing.h"
#include "platform/FileStream.h"
#include "platform/WritableFolders.h"

#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// "X:" or "\\server\share" at the start of a path; empty when there is neither.
QString DrivePart(const QString& path)
{
    if (path.startsWith(QLatin1String("\\\\"))) {
        const qsizetype server = path.indexOf(QLatin1Char('\\'), 2);
        if (server < 0)
            return path;
        const qsizetype share = path.indexOf(QLatin1Char('\\'), server + 1);
        return share < 0 ? path : path.left(share);
    }
    return path.size() >= 2 && path[1] == QLatin1Char(':') ? path.left(2) : QString();
}

void WriteLog(const char* id, const QString& directory, cErrorCode code = ec::Success)
{
    if (RunLog)
        RunLog->Write(QLatin1String(id), {directory}, code);
}

// Read-only as the run found it: a parent opened to its owner for the removal of an empty child only
// looks writable now, and must not be removed for that when the profile keeps read-only folders.
bool WasReadOnly(const QString& native)
{
    const int before = BitsBeforeOpened(native);
    return before >= 0 ? !(unsigned(before) & S_IWUSR) : IsPathReadOnly(native);
}

cErrorCode RemoveEmptyDirectory(const QString& native)
{
    if (WasReadOnly(native)) {
        if (!(Parameters.Attributes & 1))
            return ec::AccessDenied;
        if (const cErrorCode code = SetPathWritable(native, true))
            return code;
    }
    return RemoveDirectory(native);
}

// Folders made open to their owner while the run fills them, and the bits they get afterwards.
struct cFinalMode
{
    QString Native;
    unsigned Mode;
};
std::vector<cFinalMode> FinalModes;

// The permission bits of the folder that level I of Path copies, -1 when it copies none: a level above
// the pair's root (on Like's side) is not part of the copy and gets the default bits.
int PermissionsOfCopiedLevel(const QStringList& names, qsizetype i, const QString& like)
{
    if (like.isEmpty())
        return -1;
    const QString likeDrive = DrivePart(like);
    const QStringList likeNames = like.mid(likeDrive.size()).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // Level i of Path is the copy of level i - offset of Like, counted from the deepest level.
    const qsizetype level = i - (names.size() - likeNames.size());
    if (level < 0)
        return -1;
    const QString likeDir = likeDrive + QLatin1Char('\\') + likeNames.mid(0, level + 1).join(QLatin1Char('\\')) +
                            QLatin1Char('\\');
    const QString root = PairRootOf(like);
    if (!root.isEmpty() && likeDir.size() < root.size())
        return -1;
    cErrorCode code = ec::Success;
    const QString likeNative = NativeFilePath(likeDir, code);
    if (code != ec::Success || PathKind(likeNative) != cPathKind::Directory)
        return -1;
    return PermissionsOf(likeNative);
}

// A new folder copies its source folder's bits, less the umask; a set-user-ID bit means nothing on a
// folder and is not passed on. Bits that would keep its owner out wait until it is filled.
cErrorCode MakeCopiedDirectory(const QString& native, int permissions)
{
    if (permissions < 0)
        return MakeDirectory(native);
    const unsigned bits = unsigned(permissions) & ~unsigned(S_ISUID);
    const cErrorCode code = MakeDirectoryLike(native, bits);
    if (code == ec::Success && (bits & S_IRWXU) != S_IRWXU)
        FinalModes.push_back({native, bits & ~ProcessUmask() & 07777});
    return code;
}

void ShowRemoved(const QString& directory)
{
    Ui().SetInfoText(cInfoLabel::Info2Lbl, directory);
    Ui().ProcessMessages();
    if (Parameters.SlowDown > 0 && !Ui().ShiftHeld())
        QThread::msleep(static_cast<unsigned long>(Parameters.SlowDown));
    Ui().SetInfoText(cInfoLabel::Info2Lbl, QString());
    Ui().ProcessMessages();
}

} // namespace

int CreateDirectoriesLogged(const QString& Path, const QString& Like)
{
    const QString drive = DrivePart(Path);
    const QStringList names = Path.mid(drive.size()).left(MaxPathLength).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // Drive, "\" and the first Count names, each behind its "\".
    const auto levels = [&](qsizetype count) {
        QString directory = drive + QLatin1Char('\\');
        for (qsizetype k = 0; k < count; ++k)
            directory += names[k] + QLatin1Char('\\');
        return directory;
    };
    // The deepest level that is a folder already, looked for from the bottom: a folder is reached through
    // the levels above it, so those are folders too, and only the levels below it are made, top down.
    qsizetype first = names.size();
    for (; first > 0; --first) {
        cErrorCode code = ec::Success;
        const QString native = NativeFilePath(levels(first), code);
        if (code == ec::Success && PathKind(native) == cPathKind::Directory)
            break;
    }
    int created = 0;
    QString directory = levels(first);
    for (qsizetype i = first; i < names.size(); ++i) {
        directory += names[i] + QLatin1Char('\\');
        cErrorCode code = ec::Success;
        const QString native = NativeFilePath(directory, code);
        if (code == ec::Success)
            code = MakeCopiedDirectory(native, PermissionsOfCopiedLevel(names, i, Like));
        if (code == ec::Success) {
            WriteLog("DIRECTORYCREATED", directory);
            ++RunCounters.DirsCreated;
            ++created;
        } else {
            WriteLog("DIRECTORYNOTCREATED", directory, code);
            ++RunCounters.Errors;
        }
    }
    return created;
}

void SetFinalDirectoryModes()
{
    if (FinalModes.empty())
        return;
    std::vector<cFinalMode> modes = std::exchange(FinalModes, {});
    const cFolderHandleScope folders(NativePairRoots());
    // Deepest first: a folder that keeps its owner out could not be entered afterwards.
    std::stable_sort(modes.begin(), modes.end(),
                     [](const cFinalMode& a, const cFinalMode& b) { return a.Native.size() > b.Native.size(); });
    for (const cFinalMode& f : modes)
        SetPathPermissions(f.Native, f.Mode);
}

cFinalDirectoryModes::~cFinalDirectoryModes()
{
    try {
        SetFinalDirectoryModes();
    } catch (...) {
        // Unwinding already: the list is cleared, what could not be set stays as it is.
    }
}

bool DeleteEmptyDirectoryLogged(const QString& Directory)
{
    cErrorCode code = ec::Success;
    const QString native = NativeFilePath(Directory, code);
    std::vector<cDirEntry> entries;
    if (code != ec::Success || PathKind(native) != cPathKind::Directory ||
        ListDirectory(native, entries) != 0 || !entries.empty())
        return false;
    code = RemoveEmptyDirectory(native);
    if (code == ec::Success && Parameters.ShowExtra)
        ShowRemoved(Directory);
    if (code != ec::Success) {
        WriteLog("DIRECTORYNOTDELETED", Directory, code);
        ++RunCounters.Errors;
        return false;
    }
    WriteLog("DIRECTORYDELETED", Directory);
    ++RunCounters.DirsDeleted;
    return true;
}
