/*
 * Tests RunChecks on candidates built by hand instead of by a scan. The fixture resets the shared
 * run globals, puts one directory pair "\\" on drives D: and E:, and adds candidates with chosen
 * flags and sides. Each test then reads back the flags and categories, the error counter, the
 * Canceled flag, and the boxes and check dialogs that the Ui double recorded. Tests that loop or
 * run twice call SetUp() again to clear the globals between passes.
 */
#include "engine/run/RunChecks.h"
#include "engine/RunTestFixture.h"
#include "platform/DirectoryListing.h"
#include "platform/NativePath.h"

namespace {
// One day in the units of the file time, so March1 + Day is a stamp later than March1.
constexpr std::uint64_t Day = 864'000'000'000ULL;
constexpr std::uint64_t March1 = 134'171'136'000'000'000ULL; // some day in 2026, as a file time

// Builds one side's cFileInfo with the archive attribute, the given size and the given time, which
// defaults to March1.
cFileInfo Side(std::int64_t size, std::uint64_t time = March1)
{
    return cFileInfo(fa::Archive, time, size, true);
}
} // namespace

// The checks on candidates made by hand, without a scan.
class RunChecksTest : public RunTest
{
protected:
    // Called again inside some tests to reset every global that RunChecks reads or writes, so it
    // must stay repeatable.
    void SetUp() override
    {
        RunTest::SetUp();
        cParameters& p = Parameters;
        p.SrcDrive0 = "D:";
        p.DestDrive0 = "E:";
        p.SrcDirectories.Clear();
        p.DestDirectories.Clear();
        // Index 0 of both directory lists is the root, so a candidate added with row 0 lies
        // directly under "D:\\" and "E:\\".
        p.SrcDirectories.Add("\\");
        p.DestDirectories.Add("\\");
        p.CommonDirectory.clear();
        p.ActualDestDirectory = "\\";
        p.SourceEqualsDestination = false;
        p.ThisTouchSrc = true;
        p.ThisTouchDest = true;
        p.ThisShowPreview = false;
        p.ThisDoubleModificationsDefault = 4;
        p.ThisSizeDifferencesDefault = 4;
        // Both sides get 1 TiB free, so the space check stays quiet unless a test lowers these
        // values.
        p.SrcFree = p.DestFree = qint64(1) << 40;
        Canceled = false;
        RunCounters.Clear();
        // RunChecks works on these global lists, so each pass starts with empty ones.
        Candidates = std::make_unique<cEraseList<cCandidate>>();
        Folders = std::make_unique<cEraseList<cFolder>>();
    }
    void TearDown() override
    {
        // The lists are released before the base fixture tears down.
        Candidates.reset();
        Folders.reset();
        RunTest::TearDown();
    }
    // Row indexes the directory pairs; the row added to both lists after SetUp has index 1.
    cCandidate& Add(const QString& name, std::uint16_t flags, const cFileInfo& src = Side(10),
                    const cFileInfo& dest = Side(10), int row = 0)
    {
        Candidates->Add(std::make_unique<cCandidate>(row, name, ".txt", src, dest, flags));
        // The reference points into the list that Candidates owns, and it stays valid until SetUp
        // or TearDown resets that list.
        return *Candidates->Last();
    }
    cRunState State;
};

TEST_F(RunChecksTest, LongPathIsMarkedCountedAndSkippedWithOrWithoutTheDialog)
{
    for (bool message : {true, false}) {
        // Resets the globals for this pass. On the first pass SetUp therefore runs twice, which
        // the test allows.
        SetUp();
        Parameters.Problem4Message = message;
        // Drive + row + name is one character over the limit on the source side only.
        const QString row = "\\" + QString(MaxPathLength - 2 - 1 - 5 - 4 + 1 - 1, 'x') + "\\";
        Parameters.SrcDirectories.Add(row);
        Parameters.DestDirectories.Add("\\short\\");
        cCandidate& c = Add("abcde", cfForward | cfContents, Side(10), Side(10), 1);
        ASSERT_EQ(SourcePath(c).size(), MaxPathLength + 1);
        // The dialogs are counted as a difference, so the check holds whatever the first pass left
        // in Ui.
        const size_t dialogsBefore = Ui.CheckDialogs.size();
        RunChecks(State);
        EXPECT_TRUE(c.Flags & cfPathTooLong);
        EXPECT_EQ(c.Category(), cfSkip);
        EXPECT_EQ(RunCounters.Errors, 1);
        EXPECT_FALSE(Canceled);
        ASSERT_EQ(Ui.CheckDialogs.size() - dialogsBefore, message ? 1u : 0u);
        if (message) {
            const cCheckDialogData& d = Ui.CheckDialogs.back();
            EXPECT_EQ(d.Kind, cCheckDialog::PathTooLong);
            ASSERT_EQ(d.Files.size(), 1);
            // Each listed file starts with its length in brackets, followed by the full source
            // path.
            EXPECT_TRUE(d.Files[0].startsWith(QStringLiteral("[%1] D:\\x").arg(MaxPathLength + 1)));
            EXPECT_TRUE(d.Info.contains(QString::number(MaxPathLength)));
        }
    }
}

TEST_F(RunChecksTest, ShareOfDeletionsIsAskedFromTheCountOn)
{
    Parameters.Percentage = true;
    Parameters.PercentageThreshold = 50;
    Parameters.PercentageCount = 10;
    // Nine candidates with 5 deletions make about 56%, which is over the threshold. The count of 9
    // is still below PercentageCount, so no question is asked.
    for (int k = 0; k < 9; ++k)
        Add(QStringLiteral("f%1").arg(k), k < 5 ? cfDelete : (cfForward | cfContents));
    RunChecks(State);
    EXPECT_FALSE(Ui.BoxIds().contains("PERCENTAGE"));

    // The tenth candidate makes 5 of 10, exactly 50%, and the count reaches 10, so the box
    // appears.
    Add("f9", cfForward | cfContents);
    RunChecks(State);
    ASSERT_TRUE(Ui.BoxIds().contains("PERCENTAGE"));
    const QString text = Ui.Boxes.back().Text;
    EXPECT_TRUE(text.contains("50") && text.contains("10")) << text.toStdString();
    // The preset (and a closed box) is No: the run stops without counting an error.
    EXPECT_TRUE(Canceled);
    EXPECT_EQ(RunCounters.Errors, 0);
}

TEST_F(RunChecksTest, DoubleModificationDefaultWinsOverTheSizeDefault)
{
    Parameters.ThisSizeDifferencesDefault = 2;     // Skip
    Parameters.ThisDoubleModificationsDefault = 1; // Forward
    // This candidate carries both flags, so the Forward default for double modifications decides
    // it. The size-only candidate below falls to the Skip default.
    cCandidate& c = Add("both", cfBackward | cfContents | cfSizeDifference | cfDoubleModification);
    cCandidate& s = Add("size", cfForward | cfContents | cfSizeDifference);
    RunChecks(State);
    EXPECT_EQ(c.Category(), cfForward);
    EXPECT_EQ(s.Category(), cfSkip);
}

TEST_F(RunChecksTest, KeepNewerWithEqualStampsCopiesForward)
{
    // Default 0 keeps the newer side. When both stamps are equal, the source is copied forward
    // with its contents.
    Parameters.ThisDoubleModificationsDefault = 0;
    cCandidate& equal = Add("equal", cfSkip | cfDoubleModification, Side(10, March1), Side(20, March1));
    cCandidate& older =
        Add("older", cfForward | cfContents | cfDoubleModification, Side(10, March1), Side(20, March1 + Day));
    RunChecks(State);
    EXPECT_EQ(equal.Category(), cfForward);
    EXPECT_TRUE(equal.Flags & cfContents);
    EXPECT_EQ(older.Category(), cfBackward);
}

TEST_F(RunChecksTest, DefaultForwardCopiesTheContentUnlessOnlyThePropertiesDiffer)
{
    Parameters.ThisDoubleModificationsDefault = 1; // Forward
    // Proposed for deletion: nothing planned to be copied yet.
    cCandidate& newer = Add("newer", cfDelete | cfDoubleModification, Side(10, March1 + Day), Side(10));
    // Only the properties differ here, so forward copies no content.
    cCandidate& same = Add("same", cfForward | cfDifferentProperties | cfDoubleModification);
    RunChecks(State);
    EXPECT_EQ(newer.Category(), cfForward);
    EXPECT_TRUE(newer.Flags & cfContents);
    EXPECT_EQ(same.Category(), cfForward);
    EXPECT_FALSE(same.Flags & cfContents);
}

TEST_F(RunChecksTest, DefaultNeverChangesASideTheRunMayNotChange)
{
    // Backward would write the source, which the run may not touch, so the candidate keeps its
    // Skip.
    Parameters.ThisTouchSrc = false;
    Parameters.ThisDoubleModificationsDefault = 3; // Backward
    cCandidate& c = Add("c", cfSkip | cfDoubleModification);
    RunChecks(State);
    EXPECT_EQ(c.Category(), cfSkip);
}

TEST_F(RunChecksTest, ConflictDialogOkTakesTheChoicesAndCancelKeepsThem)
{
    Parameters.DoubleModificationsWarn = true;
    Parameters.CommonDirectory = "\\Data";
    Parameters.SrcDirectories.Add("\\Data\\Photos\\");
    Parameters.DestDirectories.Add("\\Photos\\");
    // Row 1 is "\\Data\\Photos\\". Shown relative to the common directory "\\Data", the file
    // becomes "Photos\\p.txt".
    Add("p", cfForward | cfContents | cfDoubleModification, Side(1), Side(2), 1);
    // Returning true (OK) takes the dialog's choices: the preview, the filter, and the default 2,
    // Skip, for the listed candidate.
    Ui.OnCheckDialog = [](cCheckDialogData& d) {
        d.ShowPreview = true;
        d.Filter = true;
        d.DefaultAction = 2;
        return true;
    };
    RunChecks(State);
    ASSERT_EQ(Ui.CheckDialogs.size(), 1u);
    EXPECT_EQ(Ui.CheckDialogs[0].Files, QStringList({"Photos\\p.txt"}));
    EXPECT_TRUE(Ui.CheckDialogs[0].Info.startsWith("Since the last successful run (none so far)"));
    EXPECT_TRUE(Parameters.ThisShowPreview);
    EXPECT_TRUE(Parameters.ThisDoubleModificationsFilter);
    EXPECT_EQ(Candidates->Items(0)->Category(), cfSkip);
    EXPECT_FALSE(Canceled);

    SetUp();
    Parameters.DoubleModificationsWarn = true;
    Add("p", cfForward | cfContents | cfDoubleModification);
    // Returning false cancels. The choice made in the dialog is dropped, and no error is counted.
    Ui.OnCheckDialog = [](cCheckDialogData& d) {
        d.ShowPreview = true;
        return false;
    };
    RunChecks(State);
    EXPECT_TRUE(Canceled);
    EXPECT_FALSE(Parameters.ThisShowPreview);
    EXPECT_EQ(RunCounters.Errors, 0);
}

// A file edited on one side and deleted on the other is listed with what happened to each side.
TEST_F(RunChecksTest, ConflictDialogNamesADeletedSide)
{
    Parameters.DoubleModificationsWarn = true;
    Add("both", cfSkip | cfDoubleModification, Side(1), Side(2));
    // An empty cFileInfo stands for the deleted side, which gets named after the file in the
    // dialog's list.
    Add("gone", cfSkip | cfDoubleModification, Side(1), cFileInfo());
    Add("back", cfSkip | cfDoubleModification, cFileInfo(), Side(2));
    Ui.OnCheckDialog = [](cCheckDialogData&) { return true; };
    RunChecks(State);
    ASSERT_EQ(Ui.CheckDialogs.size(), 1u);
    EXPECT_EQ(Ui.CheckDialogs[0].Files,
              QStringList({"\\both.txt", "\\gone.txt (modified in the source, deleted in the destination)",
                           "\\back.txt (deleted in the source, modified in the destination)"}));
    EXPECT_TRUE(Ui.CheckDialogs[0].Info.endsWith(
        "modified both in the source and in the destination, or modified on one side and deleted on the other:"));
}

TEST_F(RunChecksTest, SameDriveTestsOnlyTheSourceForSpace)
{
    Parameters.SourceEqualsDestination = true;
    Parameters.DestDrive0 = "D:";
    Parameters.SrcFree = 10;
    Parameters.DestFree = 10;
    Add("big", cfForward | cfContents, Side(5 * 1024 * 1024), cFileInfo());
    // No stops the run; the question is asked once, for the source side only.
    Ui.Answer("NOTENOUGHSPACE", mrNo);
    RunChecks(State);
    EXPECT_EQ(Ui.BoxIds().count("NOTENOUGHSPACE"), 1);
    // The side is named with the drive: on one drive the letter alone does not say which side lacks room.
    EXPECT_TRUE(Ui.Boxes.back().Text.startsWith("Drive D: (source) lacks "))
        << Ui.Boxes.back().Text.toStdString();
    EXPECT_TRUE(Canceled);
    EXPECT_EQ(RunCounters.Errors, 0);
}

// -1 (not worked out) and -2 (the drive did not answer) alike: neither lacking nor silently enough;
// the log says the space was not checked on the side that grows.
TEST_F(RunChecksTest, UnknownFreeSpaceIsNeverReportedAsLacking)
{
    for (const qint64 unknown : {qint64(-1), qint64(-2)}) {
        SetUp();
        Parameters.SrcFree = unknown;
        Parameters.DestFree = unknown;
        Add("big", cfForward | cfContents, Side(5 * 1024 * 1024), cFileInfo());
        // The log is not appended to, so the text read after Close holds only this pass.
        Parameters.Log.lAppend = false;
        RunLog = std::make_unique<cLog>();
        RunLog->Open();
        RunChecks(State);
        RunLog->Close();
        RunLog.reset();
        EXPECT_FALSE(Ui.BoxIds().contains("NOTENOUGHSPACE"));
        EXPECT_FALSE(Canceled);
        const QString log = LogText();
        // A forward copy grows only the destination, so only the destination's unread space is
        // logged, and only once.
        EXPECT_EQ(log.count("The free space of drive E: (destination) could not be read; it was not checked"),
                  1)
            << log.toStdString();
        EXPECT_FALSE(log.contains("drive D: (source) could not be read")) << "nothing is added to the source";
    }
}

TEST_F(RunChecksTest, LackingSpaceWithItsMessageOffRereadsAndGoesOn)
{
    Parameters.Problem2Message = false;
    Parameters.SrcFree = 10;
    // A backward copy needs room on the source, which has 10 bytes. With the message off, no box
    // is shown.
    Add("big", cfBackward | cfContents, cFileInfo(), Side(5 * 1024 * 1024));
    RunChecks(State);
    EXPECT_FALSE(Ui.BoxIds().contains("NOTENOUGHSPACE"));
    EXPECT_FALSE(Canceled);
    // The preset Yes reads the free space again.
    EXPECT_NE(Parameters.SrcFree, 10);
}
