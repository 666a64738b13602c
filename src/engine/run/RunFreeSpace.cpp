#include "engine/run/RunFreeSpace.h"

#include "model/FileServices.h"
#include "model/Global.h"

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

} // namespace

qint64 RunFreeSpace(bool destSide, cErrorCode& error)
{
    const cParameters& p = Parameters;
    if (!p.SourceEqualsDestination)
        return FolderFreeSpace(destSide, error);
    const bool src = p.ThisTouchSrc || !p.ThisTouchDest;
    const bool dest = p.ThisTouchDest;
    cErrorCode srcError = 0;
    cErrorCode destError = 0;
    const qint64 srcFree = src ? FolderFreeSpace(false, srcError) : -1;
    const qint64 destFree = dest ? FolderFreeSpace(true, destError) : -1;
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
    if (p.SrcFree != -2)
        p.SrcFree = RunFreeSpace(false, code);
    if (p.DestFree != -2)
        p.DestFree = RunFreeSpace(true, code);
}
