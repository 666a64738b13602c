/*
 * Turns a run-state file's path and error code into advice: Advice asks FindBlockedPath what
 * stands where the file belongs and words a remedy for each kind, adds a full-volume hint for the
 * two disk-full codes when nothing blocks the path, and otherwise returns empty text;
 * RunStateFileAdvice then capitalizes it and frames it for appending.
 */
#include "model/RunStateAdvice.h"

#include "platform/BlockedPath.h"
#include "platform/Security.h"

namespace {

// Text before the last slash; a slash only at position 0, or none at all, gives "/": "/x" and "x"
// both give "/", "/a/b" gives "/a".
QString FolderOf(const QString& nativeFile)
{
    const qsizetype slash = nativeFile.lastIndexOf(u'/');
    return slash > 0 ? nativeFile.left(slash) : QStringLiteral("/");
}

QString Advice(const QString& nativeFile, cErrorCode code)
{
    // With no path there is nothing to look up, so no advice.
    if (nativeFile.isEmpty())
        return {};
    const cBlockedPath blocked = FindBlockedPath(nativeFile);
    const QString then = QStringLiteral(", then run the profile again");
    switch (blocked.Kind) {
    case cBlockKind::Folder:
        return QStringLiteral("%1 is a folder where this file belongs: remove it or move it elsewhere")
                   .arg(blocked.Path) +
               then;
    case cBlockKind::Special:
        return QStringLiteral(
                   "%1 is a special file (a FIFO, socket or device) where this file belongs: remove it")
                   .arg(blocked.Path) +
               then;
    case cBlockKind::Link:
        return QStringLiteral(
                   "%1 is a symbolic link where this file belongs, which is never followed: remove it")
                   .arg(blocked.Path) +
               then;
    case cBlockKind::OtherOwner:
        return QStringLiteral("%1 belongs to the user \"%2\": remove it (as that user or as root)")
                   .arg(blocked.Path, UserNameOf(blocked.Owner)) +
               then;
    case cBlockKind::FileAtFolder:
        return QStringLiteral(
                   "%1 is a file where the folder of this profile's run state belongs: remove it or "
                   "rename it")
                   .arg(blocked.Path) +
               then;
    case cBlockKind::None:
        break;
    }
    // Reached only when FindBlockedPath found nothing in the way.
    if (code == ec::DiskFull || code == ec::HandleDiskFull)
        return QStringLiteral("the volume that holds %1 is full: free room on it").arg(FolderOf(nativeFile)) +
               then;
    return {};
}

} // namespace

QString RunStateFileAdvice(const QString& nativeFile, cErrorCode code)
{
    QString text = Advice(nativeFile, code);
    // Empty advice stays empty, so the caller adds nothing after the error's text.
    if (text.isEmpty())
        return text;
    // "the volume…" becomes " The volume….", with a leading space and a final period.
    text[0] = text[0].toUpper();
    return u' ' + text + u'.';
}
