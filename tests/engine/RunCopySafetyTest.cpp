#include "engine/RunTestFixture.h"
#include "engine/scan/Stamps.h"
#include "engine/transfer/TransferCore.h"
#include "model/ErrorText.h"
#include "platform/FileTime.h"

#include <QFileInfo>

// Copies that must never leave a target looking newer or up to date when it is not (a copy cut short
// by a kill: RunJournalTest.cpp): a source that changes while it is read, a target that changed after
// the scan, and a copy that fails its verification. Each is run with and without safe copy, one-way and
// two-way, and a second run shows that the file is copied again.

namespace {
QDateTime Day(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(12, 0), Qt::UTC);
}

QDateTime Incomplete()
{
    return FileTimeToQDateTime(IncompleteCopyTime);
}

QDateTime LastWrite(const QString& nativePath)
{
    return QFileInfo(nativePath).lastModified().toUTC();
}

struct cMode
{
    const char* Name;
    bool SafeCopy;
    bool TwoWay;
};

constexpr cMode Modes[] = {
    {"InPlaceOneWay", false, false},
    {"InPlaceTwoWay", false, true},
    {"SafeCopyOneWay", true, false},
    {"SafeCopyTwoWay", true, true},
};

std::string ModeName(const ::testing::TestParamInfo<cMode>& info)
{
    return info.param.Name;
}
} // namespace

class RunCopySafety : public RunTest, public ::testing::WithParamInterface<cMode>
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Parameters.SafeCopy = GetParam().SafeCopy;
        if (GetParam().TwoWay) {
            Parameters.TouchSrc = true;
            Parameters.OrphanModeB = omLookup;
        }
        Parameters.Problem4Message = false;
    }

    // Whether the log holds an error line with the text of Code.
    bool LoggedError(cErrorCode code) const
    {
        return LogText().contains(QStringLiteral("! ") + ErrorCodeToText(code));
    }
};

// The stamp of a copy in place: accepted by the scan in every time zone, older than any source.
TEST(TransferInPlace, TheStampThatNeverWinsIsAValidOne)
{
    const cStampTolerance tolerance{2, 1};
    for (const int offset : {-12 * 3600, -5 * 3600, 0, 14 * 3600}) {
        const FileTime local = UtcToLocalFileTime(IncompleteCopyTime, offset);
        EXPECT_TRUE(IsValidStamp(local.Ticks())) << offset;
        // A source from the second day that a scan accepts wins against it.
        const std::uint64_t oldSource =
            (std::uint64_t(0x01A8E7A0u) << 32) + 2 * 86400 * FileTime::TicksPerSecond;
        EXPECT_EQ(CompareStamps(oldSource, local.Ticks(), tolerance), 1) << offset;
    }
}

// A source appended to while it is copied: an error for the file, and the next run copies it whole.
TEST_P(RunCopySafety, ASourceAppendedToDuringItsCopyIsCopiedAgain)
{
    Src.File("grow.txt", "first part");
    Src.SetTime("grow.txt", Day(5));
    Dest.File("grow.txt", "old version");
    Dest.SetTime("grow.txt", Day(1));
    Ui.At(
        "ShowCopyProgress",
        [this] {
            QFile f(Src.Path("grow.txt"));
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(", second part");
        },
        1);
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_TRUE(LoggedError(ecSourceChanged)) << LogText().toStdString();
    EXPECT_EQ(RunCounters.FilesForward, 0);
    if (GetParam().SafeCopy) {
        EXPECT_EQ(Dest.Read("grow.txt"), "old version");
    }

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Src.Read("grow.txt"), "first part, second part");
    EXPECT_EQ(Dest.Read("grow.txt"), "first part, second part");
    EXPECT_EQ(LastWrite(Dest.Path("grow.txt")), LastWrite(Src.Path("grow.txt")));
}

// A destination file edited after the scan (while the preview was open) is neither overwritten nor
// deleted.
TEST_P(RunCopySafety, ATargetChangedAfterTheScanIsLeftAlone)
{
    Src.File("a.txt", "source version");
    Src.SetTime("a.txt", Day(5));
    Dest.File("a.txt", "old version");
    Dest.SetTime("a.txt", Day(1));
    // Only on the destination: deleted by the mirror, or copied back two-way.
    Dest.File("orphan.txt", "orphan");
    Dest.SetTime("orphan.txt", Day(2));
    Parameters.OrphanModeD2 = omDelete;
    const auto edit = [this](const QString& name) {
        Dest.File(name, "edited by the user");
        Dest.SetTime(name, Day(7));
    };
    Ui.At("SetProgressVisible", [&] {
        if (Ui.Info[0] == QStringLiteral("Searching for files to delete") &&
            !Dest.Read("orphan.txt").startsWith("edited"))
            edit("orphan.txt");
    });
    Ui.At(
        "SetCopyPair",
        [&] {
            if (Ui.CopyPairs.back().From.File == "a.txt")
                edit("a.txt");
        },
        1);
    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();
    EXPECT_TRUE(LoggedError(ecChangedSinceScan)) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("a.txt"), "edited by the user");
    EXPECT_EQ(Src.Read("a.txt"), "source version");
    if (!GetParam().TwoWay) {
        EXPECT_EQ(Dest.Read("orphan.txt"), "edited by the user");
        EXPECT_TRUE(LogIds().contains("FILENOTDELETED"));
    }
}

// A copy whose byte is flipped before it is verified: not left as up to date; the next run copies it
// again and verifies it clean.
TEST_P(RunCopySafety, ACopyThatFailsVerificationIsCopiedAgain)
{
    Src.File("v.txt", "verified content");
    Src.SetTime("v.txt", Day(5));
    Dest.File("v.txt", "old version");
    Dest.SetTime("v.txt", Day(1));
    Parameters.Verify = true;
    bool flip = true;
    Ui.At("SetCopyPair", [&] {
        if (Ui.CopyWindowMode != wmVerify || !flip)
            return;
        flip = false;
        Dest.File("v.txt", "verified cOntent");
        // As a disk would: the stamp and size stay those of the copy.
        Dest.SetTime("v.txt", Day(5));
    });
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_TRUE(LogIds().contains("FILENOTVERIFIED"));
    EXPECT_EQ(LastWrite(Dest.Path("v.txt")), Incomplete());

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(RunCounters.FilesVerified, 1);
    EXPECT_EQ(Dest.Read("v.txt"), "verified content");
    EXPECT_EQ(Src.Read("v.txt"), "verified content");
    EXPECT_EQ(LastWrite(Dest.Path("v.txt")), Day(5));
}

// Retry in the interruption dialog copies the file again before it compares.
TEST_P(RunCopySafety, RetryAfterAFailedVerificationCopiesAgain)
{
    Src.File("v.txt", "verified content");
    Src.SetTime("v.txt", Day(5));
    Parameters.Verify = true;
    Parameters.Problem4Message = true;
    Ui.At("SetCopyPair", [&] {
        if (Ui.CopyWindowMode == wmVerify && Ui.Interruptions.empty()) {
            Dest.File("v.txt", "verified cOntent");
            // As a disk would: the stamp and size stay those of the copy.
            Dest.SetTime("v.txt", Day(5));
        }
    });
    Ui.AnswerInterruption(irRetry);
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Ui.Interruptions.size(), 1u);
    EXPECT_EQ(Ui.Interruptions[0].WorkMode, wmVerify);
    EXPECT_EQ(Dest.Read("v.txt"), "verified content");
    EXPECT_EQ(LastWrite(Dest.Path("v.txt")), Day(5));
    EXPECT_EQ(RunCounters.FilesVerified, 1);
    EXPECT_EQ(Only(LogIds(), {"FILECOPIEDFORWARD", "FILENOTVERIFIED", "MANUALRETRY", "FILEVERIFIED"}),
              QStringList({"FILECOPIEDFORWARD", "FILENOTVERIFIED", "MANUALRETRY", "FILECOPIEDFORWARD",
                           "FILEVERIFIED"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, RunCopySafety, ::testing::ValuesIn(Modes), ModeName);
