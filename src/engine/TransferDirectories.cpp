/*
 * Creates and removes directories for the run, logging each outcome and counting it in
 * RunCounters. CreateDirectoriesLogged walks a path level by level from its drive or share,
 * creates each missing level and copies permissions from the matching level of a model path.
 * DeleteEmptyDirectoryLogged removes a directory only when it exists and lists no entries,
 * clearing a read-only flag first when the attributes allow it.
 */
#include "engine/Transfer.h"

#include "engine/TransferPaths.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/RunModel.h"
#include "model/Ui.h"
#include "platform/DirectoryListing.h"
#include "platform/FileStream.h"

#include <QThread>

#include <sys/stat.h>

#include <vector>

namespace {

// "X:" or "\\server\share" at the start of a path; empty when there is neither.
QString DrivePart(const QString& path)
{
    // For "\\srv\data\x" this gives "\\srv\data"; without a separator after the server or the
    // share the whole path is returned.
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

cErrorCode RemoveEmptyDirectory(const QString& native)
{
    if (IsPathReadOnly(native)) {
        // Without the lowest Attributes bit a read-only directory is left alone and AccessDenied
        // is returned.
        if (!(Parameters.Attributes & 1))
            return ec::AccessDenied;
        if (const cErrorCode code = SetPathWritable(native, true))
            return code;
    }
    return RemoveDirectory(native);
}

void ShowRemoved(const QString& directory)
{
    Ui().SetInfoText(cInfoLabel::Info2Lbl, directory);
    Ui().ProcessMessages();
    // SlowDown pauses that many milliseconds after showing the name, unless Shift is held.
    if (Parameters.SlowDown > 0 && !Ui().ShiftHeld())
        QThread::msleep(static_cast<unsigned long>(Parameters.SlowDown));
    Ui().SetInfoText(cInfoLabel::Info2Lbl, QString());
    Ui().ProcessMessages();
}

} // namespace

int CreateDirectoriesLogged(const QString& Path, const QString& Like)
{
    const QString drive = DrivePart(Path);
    // The part after the drive is cut to MaxPathLength characters and split on backslashes, empty
    // levels dropped.
    const QStringList names = Path.mid(drive.size()).left(MaxPathLength).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    const QString likeDrive = DrivePart(Like);
    const QStringList likeNames = Like.mid(likeDrive.size()).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // Level i of Path is the copy of level i - offset of Like, counted from the deepest level.
    const qsizetype offset = names.size() - likeNames.size();
    int created = 0;
    QString current = QStringLiteral("\\");
    for (qsizetype i = 0; i < names.size(); ++i) {
        current += names[i] + QLatin1Char('\\');
        const QString directory = drive + current;
        cErrorCode code = ec::Success;
        const QString native = NativeFilePath(directory, code);
        if (code == ec::Success) {
            // Existing levels are skipped and not counted.
            if (PathKind(native) == cPathKind::Directory)
                continue;
            int permissions = -1;
            // For Path "X:\dst\a\b" and Like "Y:\a\b" the offset is 1: level a copies "Y:\a\",
            // level b copies "Y:\a\b\", and dst has no model, so it gets default permissions.
            if (!Like.isEmpty() && i - offset >= 0) {
                cErrorCode likeCode = ec::Success;
                const QString likeNative = NativeFilePath(
                    likeDrive + QLatin1Char('\\') + likeNames.mid(0, i - offset + 1).join(QLatin1Char('\\')) +
                        QLatin1Char('\\'),
                    likeCode);
                if (likeCode == ec::Success && PathKind(likeNative) == cPathKind::Directory)
                    permissions = PermissionsOf(likeNative);
            }
            // A set-user-ID bit means nothing on a folder and is not passed on.
            code = permissions >= 0 ? MakeDirectoryLike(native, unsigned(permissions) & ~unsigned(S_ISUID))
                                    : MakeDirectory(native);
        }
        // A level whose path cannot be converted is logged and counted as not created; deeper
        // levels are still tried.
        if (code == ec::Success) {
            WriteLog("DIRECTORYCREATED", directory);
            ++RunCounters.DirsCreated;
            ++created;
        } else {
            WriteLog("DIRECTORYNOTCREATED", directory, code);
            ++RunCounters.Errors;
        }
    }
    // Counts only the levels created in this call.
    return created;
}

bool DeleteEmptyDirectoryLogged(const QString& Directory)
{
    cErrorCode code = ec::Success;
    const QString native = NativeFilePath(Directory, code);
    std::vector<cDirEntry> entries;
    // A missing, unlistable or non-empty directory gives false without a log line.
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
