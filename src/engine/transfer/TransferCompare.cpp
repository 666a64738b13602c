/*
 * Tells whether two files hold the same bytes, reading both from the medium. CompareNativeFiles
 * opens both files and maps any exception to a code. CompareBlocks reads them in step, one block
 * each, until a difference, a stop or the end.
 */
#include "engine/transfer/TransferCore.h"
#include "model/ErrorText.h"
#include "platform/FileStream.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

cErrorCode CompareBlocks(cFileStream& file1, cFileStream& file2, std::int64_t& total, bool showProgress,
                         const cTransferHooks& hooks)
{
    auto buffer1 = std::make_unique_for_overwrite<char[]>(CompareBlockSize);
    auto buffer2 = std::make_unique_for_overwrite<char[]>(CompareBlockSize);
    for (;;) {
        std::int64_t count1 = 0, count2 = 0;
        if (const cErrorCode code = file1.Read(buffer1.get(), CompareBlockSize, count1))
            return code;
        if (const cErrorCode code = file2.Read(buffer2.get(), CompareBlockSize, count2))
            return code;
        // Only File2's bytes are counted: with a 10-byte File1 and a 12-byte File2 in one block,
        // total becomes 12 and the result is ecSizesDiffer.
        total += count2;
        if (showProgress && hooks.Progress)
            hooks.Progress(count2, total);
        if (hooks.ProcessMessages)
            hooks.ProcessMessages();
        // The stop is checked before the block is compared, so a cancel wins over a difference
        // found in the same block.
        if (hooks.Stopped && hooks.Stopped())
            return ec::RequestAborted;
        // Reads fill their block until the file ends, so different counts mean different lengths.
        if (count1 != count2)
            return ecSizesDiffer;
        if (std::memcmp(buffer1.get(), buffer2.get(), static_cast<std::size_t>(count1)) != 0)
            return ecContentsDiffer;
        // Equal files end here: both final reads return 0, and memcmp of 0 bytes matches.
        if (count1 == 0)
            return ec::Success;
    }
}

} // namespace

cErrorCode CompareNativeFiles(const QString& File1, const QString& File2, std::int64_t& Size,
                              bool ShowProgress, const cTransferHooks& Hooks)
{
    std::int64_t total = 0;
    std::unique_ptr<cFileStream> file1, file2;
    cErrorCode result = cFileStream::OpenRead(File1, file1, cReadMode::FromMedium);
    // File2 is opened only after File1 opened; if either open fails, Size stays 0.
    if (result == ec::Success)
        result = cFileStream::OpenRead(File2, file2, cReadMode::FromMedium);
    if (result == ec::Success) {
        try {
            result = CompareBlocks(*file1, *file2, total, ShowProgress, Hooks);
        } catch (const std::bad_alloc&) {
            result = ec::NotEnoughMemory;
        } catch (...) {
            // A compare that did not finish never reads as "equal".
            result = ecCopyingFailed;
        }
    }
    // Set on every path, so after a difference or a stop Size holds the File2 bytes read so far.
    Size = total;
    return result;
}
