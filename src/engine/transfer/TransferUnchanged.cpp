#include "engine/transfer/Transfer.h"

#include "engine/paths/TransferPaths.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "platform/FileStream.h"
#include "platform/FileTime.h"

cErrorCode CheckUnchangedSinceScan(const QString& Path, const cFileInfo& Seen, bool SizeStored)
{
    // Through the open folder: no walk of the whole path for every file.
    cErrorCode code = 0;
    const QString native = NativeFilePath(Path, code);
    FileTime utc;
    std::int64_t size = -1;
    if (native.isEmpty() || !LookAtPath(native, utc, size))
        return ec::Success; // gone: nothing of it can be lost
    const FileTime local = UtcToLocalFileTime(utc);
    if (!Seen.Exists())
        return ecChangedSinceScan; // a file where the scan saw none
    const FileTime seen(Seen.LastWriteTime);
    const FileTime seenLocal = Parameters.UseUTC ? UtcToLocalFileTime(seen) : seen;
    if (local != seenLocal || (SizeStored && size != Seen.Size))
        return ecChangedSinceScan;
    return ec::Success;
}
