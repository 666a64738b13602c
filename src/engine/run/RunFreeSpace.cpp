/*
 * Finds the free space each side of a run draws on, measured at the folder the run works in rather
 * than at the drive's root. RunFolder gives the destination directory, or "\" when it is empty, or
 * else the source's common directory with a trailing backslash. FolderFreeSpace asks GetFreeSpace
 * about that folder on the side's drive. When source and destination are one drive and
 * SidesShareSpace finds one device under both folders, RunFreeSpace returns the smaller figure of
 * the sides the run touches. ReadRunFreeSpace sets SpaceShared before it calls RunFreeSpace, which
 * reads it.
 */
#include "engine/run/RunFreeSpace.h"

#include "model/FileServices.h"
#include "model/Global.h"
#include "platform/NativePath.h"
#include "platform/ProcMounts.h"

#include <algorithm>

namespace {

QString RunFolder(bool destSide)
{
    const cParameters& p = Parameters;
    if (destSide)
        return p.ActualDestDirectory.isEmpty() ? QStringLiteral("\\") : p.ActualDestDirectory;
    QString common;
    p.FindCommonDirectory(common);
    return common + QLatin1Char('\\');
}

qint64 FolderFreeSpace(bool destSide, cErrorCode& error)
{
    const cParameters& p = Parameters;
    return GetFreeSpace(destSide ? p.DestDrive0 : p.SrcDrive0, RunFolder(destSide), error);
}

// The device of the file system a side's run folder lies on (its nearest existing folder); 0 unknown.
std::uint64_t FolderDeviceOf(bool destSide)
{
    const cParameters& p = Parameters;
    QString native = ToNativePath((destSide ? p.DestDrive0 : p.SrcDrive0) + RunFolder(destSide));
    // Climbs to the nearest existing folder, at most 64 levels: "/a/b/" fails, is trimmed to
    // "/a/b", then tried as "/a", then "/"; it stops once "/" itself has failed.
    for (int up = 0; !native.isEmpty() && up < 64; ++up) {
        std::uint64_t device = 0;
        if (FolderDevice(native, device))
            return device;
        while (native.size() > 1 && native.endsWith(u'/'))
            native.chop(1);
        const qsizetype slash = native.lastIndexOf(u'/');
        if (slash < 0 || native == QLatin1String("/"))
            break;
        native = slash == 0 ? QStringLiteral("/") : native.left(slash);
    }
    return 0;
}

// Whether both sides' folders of one drive lie on one file system. Only then is their free space one
// pool; otherwise each side's need is compared with its own file system.
bool SidesShareSpace()
{
    const std::uint64_t src = FolderDeviceOf(false);
    const std::uint64_t dest = FolderDeviceOf(true);
    // A device that could not be found (0) on either side counts as shared, so the figures stay
    // pooled.
    return src == 0 || dest == 0 || src == dest;
}

} // namespace

qint64 RunFreeSpace(bool destSide, cErrorCode& error)
{
    const cParameters& p = Parameters;
    if (!p.SourceEqualsDestination || !p.SpaceShared)
        return FolderFreeSpace(destSide, error);
    // A run that touches neither side is still counted on the source.
    const bool src = p.ThisTouchSrc || !p.ThisTouchDest;
    const bool dest = p.ThisTouchDest;
    cErrorCode srcError = 0;
    cErrorCode destError = 0;
    const qint64 srcFree = src ? FolderFreeSpace(false, srcError) : -1;
    const qint64 destFree = dest ? FolderFreeSpace(true, destError) : -1;
    // A side that is not counted holds -1. The source wins when the destination is not counted or
    // its figure is no larger: source 5 GB and destination 3 GB give 3 GB and the destination's
    // error.
    if (!dest || (src && srcFree <= destFree)) {
        error = srcError;
        return srcFree;
    }
    error = destError;
    return destFree;
}

void ReadRunFreeSpace()
{
    cParameters& p = Parameters;
    cErrorCode code = 0;
    // -2 marks a side whose drive could not be reached; such a side never pools.
    p.SpaceShared = !p.SourceEqualsDestination || (p.SrcFree != -2 && p.DestFree != -2 && SidesShareSpace());
    if (p.SrcFree != -2)
        p.SrcFree = RunFreeSpace(false, code);
    if (p.DestFree != -2)
        p.DestFree = RunFreeSpace(true, code);
}

QString SpaceDriveText(const QString& drive, bool destSide)
{
    return drive + (destSide ? QStringLiteral(" (destination)") : QStringLiteral(" (source)"));
}
