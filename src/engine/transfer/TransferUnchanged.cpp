#include "engine/transfer/Transfer.h"

#include "engine/paths/TransferPaths.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "platform/FileStream.h"

cSeenTarget SeenTargetOf(const cFileInfo& Seen, bool SizeStored)
{
    cSeenTarget seen;
    seen.Exists = Seen.Exists();
    if (seen.Exists)
        seen.LastWrite = FileTime(UtcOfRunForm(Seen.LastWriteTime, Parameters.UseUTC));
    seen.Size = Seen.Size;
    seen.SizeStored = SizeStored;
    return seen;
}

cErrorCode CheckUnchangedSinceScan(const QString& Path, const cFileInfo& Seen, bool SizeStored)
{
    cErrorCode code = ec::Success;
    const QString native = NativeFilePath(Path, code);
    if (code != ec::Success)
        return code;
    cFileState now;
    if ((code = FileStateOf(native, now)) != ec::Success)
        return code;
    if (now.Kind == cPathKind::Missing)
        return ec::Success; // gone: nothing of it can be lost
    const cSeenTarget seen = SeenTargetOf(Seen, SizeStored);
    if (now.Kind != cPathKind::File || !seen.Matches(now.LastWrite, now.Size))
        return ecChangedSinceScan;
    return ec::Success;
}
