/*
 * Turns paths in the program's form into native ones and hands each copy or compare to the native
 * layer with the run's hooks attached. RunHooks builds the callbacks every operation shares
 * (progress, event processing, the stop test), and TransferFile adds the caller's per-copy outputs
 * and, when the profile recycles, the Recycle Bin step.
 */
#include "engine/transfer/Transfer.h"

#include "engine/paths/TransferPaths.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/RunModel.h"
#include "model/Ui.h"

namespace {

cTransferHooks RunHooks(bool showProgress)
{
    cTransferHooks hooks;
    if (showProgress)
        hooks.Progress = [](std::int64_t block, std::int64_t total) { Ui().ShowCopyProgress(total, block); };
    hooks.ProcessMessages = [] {
        FlushRunLogIfDue();
        Ui().ProcessMessages();
    };
    // Polled after every block; when either flag is set, the loops return ec::RequestAborted.
    hooks.Stopped = [] { return Canceled.load() || Interrupted.load(); };
    return hooks;
}

} // namespace

cErrorCode TransferFile(const QString& Source, const QString& Target, std::int64_t& Size, int ZlibMode,
                        int AesMode, const QByteArray& Key, int KeyBits, bool SafeCopy, bool ShowProgress,
                        bool FixSize, bool* StampsCopied, bool* AttributesCopied, bool ReadOnly,
                        std::unique_ptr<cPendingCommit>* Hold, const cSeenTarget* Seen, bool* TargetWritten,
                        std::function<cErrorCode(QString&)> TemporaryName, const QString* NativeTarget)
{
    cErrorCode code = ec::Success;
    const QString source = NativeFilePath(Source, code);
    if (code != ec::Success)
        return code;
    const QString target = NativeTarget ? *NativeTarget : NativeFilePath(Target, code);
    // A target path that cannot be converted is reported under SafeCopy with ecSafeCopyTemp. When
    // NativeTarget is given, the conversion is skipped and code stays Success.
    if (code != ec::Success)
        return SafeCopy ? ecSafeCopyTemp | code : code;
    cTransferHooks hooks = RunHooks(ShowProgress);
    hooks.StampsCopied = StampsCopied;
    hooks.AttributesCopied = AttributesCopied;
    hooks.ReadOnly = ReadOnly;
    hooks.Hold = Hold;
    hooks.Seen = Seen;
    hooks.TargetWritten = TargetWritten;
    hooks.TemporaryName = std::move(TemporaryName);
    if (Parameters.Recycle)
        hooks.RecycleTarget = [&Target] { return DeleteToRecycleBin(Target); };
    return TransferNativeFile(source, target, Size, ZlibMode, AesMode, Key, KeyBits, SafeCopy, ShowProgress,
                              FixSize, hooks);
}

cErrorCode CompareFilesContent(const QString& File1, const QString& File2, std::int64_t& Size,
                               bool ShowProgress)
{
    // Zeroed first, so a path that fails to convert reports zero bytes.
    Size = 0;
    cErrorCode code = ec::Success;
    const QString file1 = NativeFilePath(File1, code);
    if (code != ec::Success)
        return code;
    const QString file2 = NativeFilePath(File2, code);
    if (code != ec::Success)
        return code;
    return CompareNativeFiles(file1, file2, Size, ShowProgress, RunHooks(ShowProgress));
}
