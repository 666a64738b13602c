#include "engine/transfer/Transfer.h"

#include "model/FileServices.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "platform/FileTime.h"

cErrorCode CheckUnchangedSinceScan(const QString& Path, const cFileInfo& Seen, bool SizeStored)
{
    FileTime local;
    qint64 size = -1;
    if (!GetFileTimeAndSize(Path, local, size))
        return ec::Success; // gone: nothing of it can be lost
    if (!Seen.Exists())
        return ecChangedSinceScan; // a file where the scan saw none
    const FileTime seen(Seen.LastWriteTime);
    const FileTime seenLocal = Parameters.UseUTC ? UtcToLocalFileTime(seen) : seen;
    if (local != seenLocal || (SizeStored && size != Seen.Size))
        return ecChangedSinceScan;
    return ec::Success;
}
