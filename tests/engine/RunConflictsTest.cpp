#include "engine/RunTestFixture.h"
#include "engine/scan/Decisions.h"
#include "model/RunStateFiles.h"
#include "platform/NativePath.h"

namespace {

// A two-way profile whose double modifications default to Skip. The file a.txt was the same on both
// sides at the last run and has been edited on both sides since.
class RunConflictsTest : public RunTest
{
protected:
    const QDateTime LastRun{QDate(2026, 3, 1), QTime(12, 0), Qt::UTC};

    void SetUp() override
    {
        RunTest::SetUp();
        cParameters& p = Parameters;
        p.UseUTC = true;
        p.TouchSrc = p.TouchDest = true;
        p.OrphanModeB = omForwardBackward;
        p.DoubleModificationsDefault = 2; // Skip
        p.LastRun = FileTimeFromQDateTime(LastRun);
        Src.File("a.txt", "edited in the source");
        Src.SetTime("a.txt", LastRun.addSecs(3600));
        Dest.File("a.txt", "edited in the destination");
        Dest.SetTime("a.txt", LastRun.addSecs(7200));
    }

    // What a successful run leaves for the next one: the time it started.
    int RunAndMoveLastRun()
    {
        const int result = Run();
        if (result == rsSuccess)
            Parameters.LastRun = FileTimeFromQDateTime(LastRun.addDays(1));
        return result;
    }

    bool BothEditsKept() const
    {
        return SrcFile("a.txt") == "edited in the source" && DestFile("a.txt") == "edited in the destination";
    }

    bool ConflictsKept() const
    {
        return QFile::exists(ToNativePath(RunStateFileName(Parameters, ".conflicts")));
    }

    // Gives a listed pair the user's choice, as the preview does.
    static void Choose(std::uint16_t category)
    {
        cCandidate& c = *Candidates->Items(0);
        SetCategoryAndContent(c, category, {Parameters.TimeDifference, Parameters.IgnoreDST});
    }
};

TEST_F(RunConflictsTest, SkippedConflictIsSkippedAgainWhileNeitherSideChanges)
{
    ASSERT_EQ(RunAndMoveLastRun(), rsSuccess);
    ASSERT_TRUE(BothEditsKept());
    ASSERT_TRUE(ConflictsKept());

    // The last run is now after both edits: only what was kept tells that the pair is a conflict.
    Ui.NoWindowSeen = true;
    EXPECT_EQ(RunAndMoveLastRun(), rsSuccess);
    EXPECT_TRUE(BothEditsKept());
    EXPECT_TRUE(LogText().contains("so it is still a conflict")) << LogText().toStdString();
    EXPECT_TRUE(Ui.BoxIds().contains("CONFLICTSKEPT"));

    // Asked again where someone can answer; a run cancelled there forgets nothing.
    Ui.NoWindowSeen = false;
    Parameters.DoubleModificationsWarn = true;
    Ui.OnCheckDialog = [](cCheckDialogData&) { return false; };
    EXPECT_EQ(Run(), rsCanceled);
    ASSERT_EQ(Ui.CheckDialogs.size(), 1u);
    EXPECT_EQ(Ui.CheckDialogs[0].Files, QStringList{"\\a.txt"});
    EXPECT_TRUE(ConflictsKept());
}

// One side's version chosen, in the preview or as the dialog's default, and copied: the conflict is
// settled. A choice whose copy a cancel stopped settles nothing.
TEST_F(RunConflictsTest, ChosenSideCopiedForgetsTheConflict)
{
    for (const bool viaPreview : {true, false}) {
        SetUp();
        ASSERT_EQ(RunAndMoveLastRun(), rsSuccess);
        Parameters.ShowPreview = true;
        Ui.OnPreview = [] {
            Choose(cfBackward);
            return false;
        };
        ASSERT_EQ(Run(), rsCanceled);
        ASSERT_TRUE(BothEditsKept());
        ASSERT_TRUE(ConflictsKept());

        if (viaPreview) {
            Ui.OnPreview = [] {
                Choose(cfBackward);
                return true;
            };
        } else {
            Parameters.ShowPreview = false;
            Parameters.DoubleModificationsWarn = true;
            Ui.OnPreview = nullptr;
            Ui.OnCheckDialog = [](cCheckDialogData& d) {
                d.DefaultAction = 3; // Backward
                return true;
            };
        }
        EXPECT_EQ(RunAndMoveLastRun(), rsSuccess);
        EXPECT_EQ(SrcFile("a.txt"), "edited in the destination");
        EXPECT_FALSE(ConflictsKept());

        // The next edit of one side is an ordinary change again.
        Ui.OnCheckDialog = nullptr;
        Ui.OnPreview = nullptr;
        Parameters.ShowPreview = false;
        Src.File("a.txt", "edited again");
        Src.SetTime("a.txt", LastRun.addDays(2));
        EXPECT_EQ(RunAndMoveLastRun(), rsSuccess);
        EXPECT_EQ(DestFile("a.txt"), "edited again");
    }
}

TEST_F(RunConflictsTest, SidesEqualAgainForgetTheConflict)
{
    ASSERT_EQ(RunAndMoveLastRun(), rsSuccess);
    ASSERT_TRUE(ConflictsKept());
    // The user settles it by hand: the destination gets the source's version.
    Dest.File("a.txt", "edited in the source");
    Dest.SetTime("a.txt", LastRun.addSecs(3600));
    EXPECT_EQ(RunAndMoveLastRun(), rsSuccess);
    EXPECT_FALSE(ConflictsKept());
}

} // namespace
