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
        // Beside it, a file alike on both sides: no side is ever empty.
        for (TempTree* side : {&Src, &Dest}) {
            side->File("keep.txt", "kept");
            side->SetTime("keep.txt", LastRun.addDays(-1));
        }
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

    // Gives a listed entry the user's choice, as the preview does.
    static void Choose(std::uint16_t category, const QString& name = QStringLiteral("a"))
    {
        for (int i = 0; i < Candidates->Count(); ++i) {
            cCandidate& c = *Candidates->Items(i);
            if (c.Filen == name)
                SetCategoryAndContent(c, category, {Parameters.TimeDifference, Parameters.IgnoreDST});
        }
    }

    // A run whose preview gives a.txt the user's choice.
    int RunChoosing(std::uint16_t category)
    {
        Parameters.ShowPreview = true;
        Ui.OnPreview = [category] {
            Choose(category);
            return true;
        };
        const int result = RunAndMoveLastRun();
        Parameters.ShowPreview = false;
        Ui.OnPreview = nullptr;
        return result;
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

// Unattended, the first run that leaves a conflict says so, and names its kind: a pair skipped for its
// sizes is not said to have changed on both sides, in that run or the next.
struct cKindRow
{
    const char* Name;
    bool SizeDifference;
    const char* Kind;
};

class RunConflictSaid : public RunConflictsTest, public ::testing::WithParamInterface<cKindRow>
{
};

TEST_P(RunConflictSaid, FromTheFirstRunWithItsKind)
{
    const cKindRow& row = GetParam();
    if (row.SizeDifference) {
        // The same stamp on both sides, different sizes; nothing changed since the last run.
        Parameters.LastRun = FileTimeFromQDateTime(LastRun.addDays(1));
        Parameters.SizeDifferencesDefault = 2;
        Dest.SetTime("a.txt", LastRun.addSecs(3600));
    }
    Ui.NoWindowSeen = true;
    ASSERT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
    ASSERT_TRUE(BothEditsKept());
    ASSERT_EQ(Ui.Boxes.size(), 1u);
    EXPECT_EQ(Ui.Boxes[0].Id, "CONFLICTSKEPT");
    EXPECT_TRUE(Ui.Boxes[0].Text.contains(QStringLiteral("a.txt (%1)").arg(row.Kind)))
        << Ui.Boxes[0].Text.toStdString();

    Ui.Boxes.clear();
    ASSERT_EQ(Run(), rsSuccess);
    EXPECT_TRUE(BothEditsKept());
    EXPECT_TRUE(LastRunLog().contains(QStringLiteral("an earlier run (%1)").arg(row.Kind)))
        << LastRunLog().toStdString();
    ASSERT_EQ(Ui.Boxes.size(), 1u);
    EXPECT_TRUE(Ui.Boxes[0].Text.contains(row.Kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RunConflictSaid,
                         ::testing::Values(cKindRow{"DoubleModification", false, "changed on both sides"},
                                           cKindRow{"SizeDifference", true, "sizes differ suspiciously"}),
                         [](const ::testing::TestParamInfo<cKindRow>& info) {
                             return std::string(info.param.Name);
                         });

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

// What one side of a skipped conflict undergoes before the next runs.
enum class cChange
{
    EditSrc,
    EditDest,
    SrcTimeBack,
    SrcTimeForward,
    DeleteSrc,
    DeleteDest,
};

struct cChangeRow
{
    const char* Name;
    cChange Change;
    bool Lookup;       // two-way with the snapshot, else copying orphans both ways
    bool Copy = false; // the next runs are those of a copy of the profile: a job that never ran
};

} // namespace

// A skipped conflict stays one whatever happens to one side afterwards: two runs later nothing was
// copied over the other side's edit or deleted, and it is still remembered, also by a copy of the
// profile that never ran. A side chosen in the preview ends it.
class RunConflictStays : public RunConflictsTest, public ::testing::WithParamInterface<cChangeRow>
{
};

TEST_P(RunConflictStays, NoFurtherChangeDecidesIt)
{
    const cChangeRow& row = GetParam();
    Parameters.OrphanModeB = row.Lookup ? omLookup : omForwardBackward;
    ASSERT_EQ(RunAndMoveLastRun(), rsSuccess) << LogText().toStdString();
    ASSERT_TRUE(BothEditsKept());
    ASSERT_TRUE(ConflictsKept());

    const QDateTime later = LastRun.addDays(2); // after the moved time of the last run
    QByteArray src = "edited in the source";
    QByteArray dest = "edited in the destination";
    switch (row.Change) {
    case cChange::EditSrc:
        src = "edited again in the source";
        Src.File("a.txt", src);
        Src.SetTime("a.txt", later);
        break;
    case cChange::EditDest:
        dest = "edited again in the destination";
        Dest.File("a.txt", dest);
        Dest.SetTime("a.txt", later);
        break;
    case cChange::SrcTimeBack:
        Src.SetTime("a.txt", LastRun.addDays(-30));
        break;
    case cChange::SrcTimeForward:
        Src.SetTime("a.txt", later);
        break;
    case cChange::DeleteSrc:
        src.clear();
        ASSERT_TRUE(QFile::remove(Src.Path("a.txt")));
        break;
    case cChange::DeleteDest:
        dest.clear();
        ASSERT_TRUE(QFile::remove(Dest.Path("a.txt")));
        break;
    }
    if (row.Copy) {
        Parameters.ProfileName = Parameters.FileName = QStringLiteral("F:\\Copy of Test.nrp");
        Parameters.LastRun = FileTime();
        ASSERT_FALSE(ConflictsKept());
    }
    Ui.NoWindowSeen = true;
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(RunAndMoveLastRun(), rsSuccess) << LastRunLog().toStdString();
        EXPECT_EQ(Src.Exists("a.txt"), !src.isEmpty());
        EXPECT_EQ(Dest.Exists("a.txt"), !dest.isEmpty());
        if (!src.isEmpty()) {
            EXPECT_EQ(SrcFile("a.txt"), src);
        }
        if (!dest.isEmpty()) {
            EXPECT_EQ(DestFile("a.txt"), dest);
        }
        EXPECT_EQ(RunCounters.FilesForward + RunCounters.FilesBackward + RunCounters.FilesDeleted, 0);
        EXPECT_TRUE(ConflictsKept());
        EXPECT_TRUE(LastRunLog().contains("so it is still a conflict")) << LastRunLog().toStdString();
        EXPECT_TRUE(Ui.BoxIds().contains("CONFLICTSKEPT"));
    }

    // The side the user chooses ends it: both sides carry it, and nothing is remembered.
    Ui.NoWindowSeen = false;
    const bool forward = !src.isEmpty();
    ASSERT_EQ(RunChoosing(forward ? cfForward : cfBackward), rsSuccess) << LastRunLog().toStdString();
    const QByteArray chosen = forward ? src : dest;
    EXPECT_EQ(SrcFile("a.txt"), chosen);
    EXPECT_EQ(DestFile("a.txt"), chosen);
    EXPECT_FALSE(ConflictsKept());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunConflictStays,
    ::testing::Values(cChangeRow{"EditSource", cChange::EditSrc, false},
                      cChangeRow{"EditDestinationLookup", cChange::EditDest, true},
                      cChangeRow{"SourceTimeBack", cChange::SrcTimeBack, false},
                      cChangeRow{"SourceTimeBackLookup", cChange::SrcTimeBack, true},
                      cChangeRow{"SourceTimeForwardLookup", cChange::SrcTimeForward, true},
                      cChangeRow{"DeleteSource", cChange::DeleteSrc, false},
                      cChangeRow{"DeleteSourceLookup", cChange::DeleteSrc, true},
                      cChangeRow{"DeleteDestinationLookup", cChange::DeleteDest, true},
                      cChangeRow{"EditSourceInACopy", cChange::EditSrc, false, true},
                      cChangeRow{"SourceTimeBackInACopyLookup", cChange::SrcTimeBack, true, true}),
    [](const ::testing::TestParamInfo<cChangeRow>& info) { return std::string(info.param.Name); });

// Two-way with the snapshot: a file edited on one side since the last run and deleted on the other is
// a conflict, never a deletion. Skipped unattended, it is said and remembered; the next run, past the
// edit's time, still leaves it; the side chosen in the preview ends it, and a later deletion of a copy
// nobody edited is an ordinary deletion again.
class RunEditAgainstDeletion : public RunConflictsTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        RunConflictsTest::SetUp();
        Parameters.OrphanModeB = omLookup;
        for (TempTree* side : {&Src, &Dest}) {
            side->File("a.txt", "as synchronised");
            side->SetTime("a.txt", LastRun.addDays(-1));
        }
    }
};

TEST_P(RunEditAgainstDeletion, IsAConflict)
{
    const bool editInSrc = GetParam();
    TempTree& edited = editInSrc ? Src : Dest;
    TempTree& deleted = editInSrc ? Dest : Src;
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString(); // writes the first snapshot
    ASSERT_TRUE(Home.Exists("Test.nrp.lst"));

    edited.File("a.txt", "edited");
    edited.SetTime("a.txt", LastRun.addSecs(3600));
    ASSERT_TRUE(QFile::remove(deleted.Path("a.txt")));
    Ui.NoWindowSeen = true;
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(RunAndMoveLastRun(), rsSuccess) << LastRunLog().toStdString();
        EXPECT_EQ(edited.Read("a.txt"), "edited");
        EXPECT_FALSE(deleted.Exists("a.txt"));
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
        EXPECT_TRUE(ConflictsKept());
        EXPECT_TRUE(Ui.BoxIds().contains("CONFLICTSKEPT"));
    }
    EXPECT_TRUE(LogText().contains("changed since the last run while the other side's copy was deleted"));

    Ui.NoWindowSeen = false;
    ASSERT_EQ(RunChoosing(editInSrc ? cfForward : cfBackward), rsSuccess) << LastRunLog().toStdString();
    EXPECT_EQ(deleted.Read("a.txt"), "edited");
    EXPECT_FALSE(ConflictsKept());

    ASSERT_TRUE(QFile::remove(deleted.Path("a.txt")));
    EXPECT_EQ(RunAndMoveLastRun(), rsSuccess) << LastRunLog().toStdString();
    EXPECT_FALSE(edited.Exists("a.txt"));
}

// With no time of the last run known (the settings lost), the snapshot's own time, the end of the run
// that wrote it, tells the edit from an older copy.
TEST_P(RunEditAgainstDeletion, WithoutTimeOfLastRunTheSnapshotsTimeTells)
{
    TempTree& edited = GetParam() ? Src : Dest;
    TempTree& deleted = GetParam() ? Dest : Src;
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    Home.SetTime("Test.nrp.lst", LastRun);
    Parameters.LastRun = FileTime();

    edited.File("a.txt", "edited");
    edited.SetTime("a.txt", LastRun.addSecs(3600));
    ASSERT_TRUE(QFile::remove(deleted.Path("a.txt")));
    Ui.NoWindowSeen = true;
    EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
    EXPECT_EQ(edited.Read("a.txt"), "edited");
    EXPECT_EQ(RunCounters.FilesDeleted, 0);
    EXPECT_TRUE(ConflictsKept());
}

INSTANTIATE_TEST_SUITE_P(Sides, RunEditAgainstDeletion, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "EditedInSource" : "EditedInDestination");
                         });

// A conflicts file that cannot be read whole could have lost any conflict: the run writes over no file
// and deletes none, holds those it would have changed as conflicts, says so (log and standard error)
// and writes the file again, so that the next run reads it and holds them still, without an error.
namespace {
struct cDamageRow
{
    const char* Name;
    QByteArray (*Damage)(const QByteArray& whole);
};
} // namespace

class RunConflictsDamaged : public RunConflictsTest, public ::testing::WithParamInterface<cDamageRow>
{
};

TEST_P(RunConflictsDamaged, HoldsWhatItWouldChangeAndSaysWhatToDo)
{
    ASSERT_EQ(RunAndMoveLastRun(), rsSuccess);
    ASSERT_TRUE(ConflictsKept());
    // An ordinary change beside it, and a deletion in the snapshot's word.
    Parameters.OrphanModeB = omLookup;
    Src.File("b.txt", "old");
    Dest.File("b.txt", "old");
    Src.File("c.txt", "c");
    Dest.File("c.txt", "c");
    for (const char* name : {"b.txt", "c.txt"}) {
        Src.SetTime(name, LastRun.addDays(-2));
        Dest.SetTime(name, LastRun.addDays(-2));
    }
    ASSERT_EQ(RunAndMoveLastRun(), rsSuccess) << LastRunLog().toStdString(); // the snapshot lists them
    Src.File("b.txt", "new");
    Src.SetTime("b.txt", LastRun.addDays(3));
    ASSERT_TRUE(QFile::remove(Dest.Path("c.txt")));

    const QString file = ToNativePath(RunStateFileName(Parameters, ".conflicts"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray damaged = GetParam().Damage(f.readAll());
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(damaged);
    f.close();

    Ui.NoWindowSeen = true;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunAndMoveLastRun(), rsErrors);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const QString log = LastRunLog();
    EXPECT_TRUE(BothEditsKept());
    EXPECT_EQ(DestFile("b.txt"), "old");
    EXPECT_EQ(SrcFile("c.txt"), "c");
    EXPECT_TRUE(log.contains("cannot all be read from")) << log.toStdString();
    EXPECT_TRUE(log.contains("choose a side for each in the preview")) << log.toStdString();
    EXPECT_NE(err.find("cannot all be read from"), std::string::npos) << err;

    for (int run = 3; run <= 4; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(RunAndMoveLastRun(), rsSuccess) << LastRunLog().toStdString();
        EXPECT_TRUE(BothEditsKept());
        EXPECT_EQ(DestFile("b.txt"), "old");
        EXPECT_EQ(SrcFile("c.txt"), "c");
    }
    Ui.NoWindowSeen = false;
    Parameters.ShowPreview = true;
    Ui.OnPreview = [] {
        Choose(cfForward, "b");
        Choose(cfDelete, "c");
        return true;
    };
    EXPECT_EQ(RunAndMoveLastRun(), rsSuccess) << LastRunLog().toStdString();
    EXPECT_EQ(DestFile("b.txt"), "new");
    EXPECT_FALSE(Src.Exists("c.txt"));
    EXPECT_TRUE(BothEditsKept());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunConflictsDamaged,
    ::testing::Values(cDamageRow{"NotSuchAFile",
                                 [](const QByteArray&) {
                                     return QByteArray("\x7f"
                                                       "ELF\x02\x01",
                                                       6);
                                 }},
                      cDamageRow{"CutShort",
                                 [](const QByteArray& whole) { return whole.left(whole.size() - 5); }},
                      cDamageRow{"LineAltered",
                                 [](const QByteArray& whole) {
                                     QByteArray d = whole;
                                     return d.replace("\nC ", "\nC x");
                                 }}),
    [](const ::testing::TestParamInfo<cDamageRow>& info) { return std::string(info.param.Name); });
