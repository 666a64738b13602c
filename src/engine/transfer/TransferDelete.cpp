/*
 * Deletes one side of a candidate pair and records the outcome. DeleteCandidateFile builds that
 * side's full path, can first check that the file is unchanged since the scan, and then passes it
 * to DeleteSide. DeleteSide clears a read-only attribute only when the profile allows it, then
 * recycles or removes the file. Each result is logged and counted.
 */
#include "engine/transfer/Transfer.h"

#include "engine/paths/TransferPaths.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/RunModel.h"
#include "model/Ui.h"
#include "platform/DirectoryListing.h"
#include "platform/FileStream.h"

namespace {

cErrorCode DeleteSide(const QString& path, const cFileInfo& info)
{
    cErrorCode code = ec::Success;
    const QString native = NativeFilePath(path, code);
    if (code != ec::Success)
        return code;
    // Without bit 1 of Parameters.Attributes, a read-only file stays and the result is ecReadOnly.
    if (info.Attributes & fa::ReadOnly) {
        if (!(Parameters.Attributes & 1))
            return ecReadOnly;
        SetPathWritable(native, true);
    }
    if (Parameters.Recycle)
        return DeleteToRecycleBin(path);
    return RemoveFile(native);
}

} // namespace

cErrorCode DeleteCandidateFile(const cCandidate& Candidate, bool DestinationSide, bool WithDetails,
                               bool CheckUnchanged)
{
    const QString path = DestinationSide ? Parameters.DestDrive0 + Parameters.DestDirectories[Candidate.Index]
                                         : Parameters.SrcDrive0 + Parameters.SrcDirectories[Candidate.Index];
    const QString full = path + (DestinationSide ? Candidate.DestFileName() : Candidate.SrcFileName());
    const cFileInfo& info = DestinationSide ? Candidate.DestFileInfo : Candidate.SrcFileInfo;
    const cPairSideTexts texts = WithDetails ? SideTexts({}, {}, {}, info) : cPairSideTexts{};

    // A destination in a compressed directory gets false, since its size on disk is not the one
    // the scan recorded.
    cErrorCode code = CheckUnchanged
                          ? CheckUnchangedSinceScan(full, info, !(DestinationSide && Parameters.DirZlib))
                          : ec::Success;
    if (code == ec::Success)
        code = DeleteSide(full, info);
    // The size, date and time texts are empty unless WithDetails.
    if (code == ec::Success) {
        if (RunLog)
            RunLog->Write(QStringLiteral("FILEDELETED"), {full, texts.Size, texts.Date, texts.Time});
        ++RunCounters.FilesDeleted;
    } else {
        if (RunLog)
            RunLog->Write(QStringLiteral("FILENOTDELETED"), {full, texts.Size, texts.Date, texts.Time}, code);
        ++RunCounters.Errors;
    }
    return code;
}
