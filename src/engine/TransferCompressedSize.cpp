/*
 * Reads the uncompressed size recorded in a zlib file's header, giving -1 after logging and asking
 * when it cannot; a No answer cancels the run, and each failure counts as an error.
 */
#include "engine/CompressedSize.h"

#include "engine/TransferPaths.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/RunModel.h"
#include "model/Ui.h"

std::int64_t ReadCompressedSize(const QString& fileName)
{
    cErrorCode code = ec::Success;
    const QString native = NativeFilePath(fileName, code);
    std::int64_t size = -1;
    const cZlHeader read = native.isEmpty() ? cZlHeader::Failed : ReadZlHeader(native, size, code);
    if (read == cZlHeader::Read)
        return size;

    const QString id =
        read == cZlHeader::NoMarker ? QStringLiteral("DIRNOZLIBMARKER") : QStringLiteral("DIRZLIBFAILED");
    // A missing marker is not a system error, so no code goes with its log line and message.
    if (read == cZlHeader::NoMarker)
        code = ec::Success;
    if (RunLog)
        RunLog->Write(id, {fileName}, code);
    Ui().SetInfo3Visible(false);
    const int answer = ShowMessageById(MessageOptionsOf(Parameters), id, {fileName}, code);
    Ui().SetInfo3Visible(true);
    if (answer == mrNo)
        Canceled = true;
    ++RunCounters.Errors;
    return -1;
}
