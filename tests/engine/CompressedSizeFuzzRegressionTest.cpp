#include "engine/streams/CompressedSize.h"

#include "model/ErrorText.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "platform/NativePath.h"
#include "support/ScriptedUi.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

// Inputs found by fuzzing the size header of compressed destination files (fuzz/DestinationFuzz.cpp).

namespace {

// A stored size with its top bit set came back as a negative size: -1 passed for a failure that was
// never reported, and other values made the scan skip the file without a word.
TEST(CompressedSizeFuzzRegressionTest, SizeBeyondTheLargestFileIsADamagedHeader)
{
    TempTree tree;
    for (const QByteArray& high : {QByteArray("\x00\x00\xEB\xB2", 4), QByteArray("\xFF\xFF\xFF\xFF", 4)}) {
        const QString path = tree.File("f.txt", "ZL" + high + QByteArray("\xFF\xFF\xFF\xFF", 4) + "data");
        std::int64_t size = 7;
        cErrorCode code = 0;
        EXPECT_EQ(ReadZlHeader(path, size, code), cZlHeader::Failed);
        EXPECT_EQ(size, -1);
        EXPECT_EQ(code, ecInvalidFileFormat);

        ScriptedUi ui;
        Parameters.Problem3Message = true;
        RunCounters.Clear();
        Canceled = false;
        EXPECT_EQ(ReadCompressedSize(FromNativePath(path)), -1);
        EXPECT_EQ(RunCounters.Errors, 1);
        EXPECT_EQ(ui.BoxIds(), QStringList{"DIRZLIBFAILED"});
        Canceled = false;
    }
}

// The largest size a header can hold still reads as a size.
TEST(CompressedSizeFuzzRegressionTest, LargestSizeReads)
{
    TempTree tree;
    const QString path = tree.File("f.txt", QByteArray("ZL\xFF\xFF\xFF\x7F\xFF\xFF\xFF\xFF", 10));
    std::int64_t size = 0;
    cErrorCode code = 0;
    EXPECT_EQ(ReadZlHeader(path, size, code), cZlHeader::Read);
    EXPECT_EQ(size, INT64_MAX);
}

} // namespace
