/*
 * Drives whole runs of the engine through the RunTest fixture: each test fills the source and
 * destination trees (with explicit UTC stamps where age decides the direction), sets Parameters,
 * calls Run() and checks the result code, the file contents, RunCounters and the ids of the log
 * lines. The cases cover a one-way backup, a two-way sync, lookup mode's snapshot over several
 * runs, command-line switches that change which sides are touched, an exception thrown from the
 * UI, an empty scan and the preview's two answers. A test may call Run() more than once on the
 * same trees, so later runs see what earlier ones left.
 */
#include "engine/RunTestFixture.h"

TEST_F(RunTest, OneWayBackupCopiesNewAndChangedFiles)
{
    Src.File("a.txt", "alpha");
    Src.File("sub/b.txt", "beta");
    Dest.File("a.txt", "old");
    // The source stamp is a month newer than the destination's, so a.txt is overwritten, and
    // sub/b.txt, missing in the destination, is new: 2 forward copies.
    Src.SetTime("a.txt", QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    Dest.SetTime("a.txt", QDateTime(QDate(2026, 2, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(Run(), rsSuccess);
    EXPECT_EQ(DestFile("a.txt"), "alpha");
    EXPECT_EQ(DestFile("sub/b.txt"), "beta");
    EXPECT_EQ(RunCounters.FilesForward, 2);
}

TEST_F(RunTest, TwoWaySyncCopiesTheNewerSideAndOrphansBothWays)
{
    // Two-way: the source may be written too, and orphans go to whichever side lacks them.
    Parameters.TouchSrc = true;
    Parameters.OrphanModeB = omForwardBackward;
    Src.File("newer-in-src.txt", "src");
    Dest.File("newer-in-src.txt", "dest");
    Src.SetTime("newer-in-src.txt", QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    Dest.SetTime("newer-in-src.txt", QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    Src.File("newer-in-dest.txt", "src");
    Dest.File("newer-in-dest.txt", "dest");
    Src.SetTime("newer-in-dest.txt", QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    Dest.SetTime("newer-in-dest.txt", QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    Src.File("only-src/a.txt", "a");
    Dest.File("only-dest/b.txt", "b");

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("newer-in-src.txt"), "src");
    EXPECT_EQ(Src.Read("newer-in-dest.txt"), "dest");
    EXPECT_EQ(Dest.Read("only-src/a.txt"), "a");
    EXPECT_EQ(Src.Read("only-dest/b.txt"), "b");
    // Forward: newer-in-src.txt and only-src/a.txt; backward: newer-in-dest.txt and
    // only-dest/b.txt.
    EXPECT_EQ(RunCounters.FilesForward, 2);
    EXPECT_EQ(RunCounters.FilesBackward, 2);
    // The copies carry the time of their origin.
    EXPECT_EQ(QFileInfo(Dest.Path("newer-in-src.txt")).lastModified(),
              QFileInfo(Src.Path("newer-in-src.txt")).lastModified());
    // Only keeps just the listed ids, so this checks that each of them is logged exactly once and
    // in this order.
    EXPECT_EQ(Only(LogIds(), {"INIT", "TIMEZONE", "SORT", "SUMMARY", "EXIT"}),
              QStringList({"INIT", "TIMEZONE", "SORT", "SUMMARY", "EXIT"}));
}

TEST_F(RunTest, LookupModeTellsNewFilesFromDeletedOnesOverThreeRuns)
{
    Parameters.TouchSrc = true;
    Parameters.OrphanModeB = omLookup;
    Src.File("a.txt", "a");
    Dest.File("b.txt", "b");

    // First run: no snapshot yet, both orphans are new.
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("a.txt"), "a");
    EXPECT_EQ(Src.Read("b.txt"), "b");
    // The snapshot is written under Home, and the next run compares against it.
    EXPECT_TRUE(Home.Exists("Test.nrp.lst"));

    // Second run: a was deleted in the destination since, so it goes in the source too.
    QFile::remove(Dest.Path("a.txt"));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_FALSE(Src.Exists("a.txt"));
    // a.txt was in the snapshot and is gone from the destination, so it counts as deleted rather
    // than as a new orphan to copy back.
    EXPECT_EQ(RunCounters.FilesDeleted, 1);

    // Third run: c is new in the destination and comes over; nothing else changes.
    Dest.File("c.txt", "c");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Src.Read("c.txt"), "c");
    EXPECT_EQ(Src.Read("b.txt"), "b");
    EXPECT_EQ(RunCounters.FilesDeleted, 0);
    EXPECT_EQ(RunCounters.FilesBackward, 1);
    const QStringList ids = LogIds();
    // The first run found no snapshot to read.
    EXPECT_EQ(ids.count("SNAPSHOTREAD"), 3);
    EXPECT_EQ(LogText().count("Snapshot NOT read"), 1);
    EXPECT_EQ(ids.count("SNAPSHOTWRITTEN"), 3);
}

TEST_F(RunTest, UntitledProfileNeitherReadsNorWritesASnapshot)
{
    Parameters.TouchSrc = true;
    Parameters.OrphanModeB = omLookup;
    // IsNew makes the profile untitled, so there is no snapshot name to read or write.
    Parameters.IsNew = true;
    Src.File("a.txt", "a");
    EXPECT_EQ(Run(), rsSuccess);
    EXPECT_FALSE(Home.Exists("Test.nrp.lst"));
    // Empty means neither SNAPSHOTREAD nor SNAPSHOTWRITTEN was logged at all.
    EXPECT_TRUE(Only(LogIds(), {"SNAPSHOTREAD", "SNAPSHOTWRITTEN"}).isEmpty());
}

struct cSwitchCase
{
    const char* Name;
    QStringList Arguments;
    bool TouchSrc; // the profile's own setting
    // Whether d.txt, which exists only in the destination, should reach the source.
    bool SrcChanged;
    // Whether s.txt, which exists only in the source, should reach the destination.
    bool DestChanged;
};

class RunSwitches : public RunTest, public ::testing::WithParamInterface<cSwitchCase>
{
};

TEST_P(RunSwitches, OverrideWhichSidesAreTouched)
{
    const cSwitchCase& c = GetParam();
    SetProgramInvocation(QStringLiteral("/usr/bin/nerolt7"), c.Arguments);
    Parameters.TouchSrc = c.TouchSrc;
    Parameters.TouchDest = true;
    Src.File("s.txt", "s");
    Dest.File("d.txt", "d");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Src.Exists("d.txt"), c.SrcChanged);
    EXPECT_EQ(Dest.Exists("s.txt"), c.DestChanged);
    // The override is logged once per run, even when two switches are given.
    EXPECT_EQ(LogIds().count("OVERRIDETOUCH"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, RunSwitches,
    ::testing::Values(cSwitchCase{"Sync", {"/sync"}, false, true, true},
                      cSwitchCase{"Backup", {"/backup"}, true, false, true},
                      cSwitchCase{"Restore", {"/restore"}, true, true, false},
                      cSwitchCase{"SyncWinsOverBackup", {"/backup", "/sync"}, false, true, true}),
    [](const ::testing::TestParamInfo<cSwitchCase>& info) { return std::string(info.param.Name); });

TEST_F(RunTest, ExceptionInAPhaseEndsTheRunWithGeneralErrorAndNoSummary)
{
    Src.File("a.txt", "alpha");
    // A file in Home's tmp folder, so the test can see that the failed run still removes tmp.
    Home.File("tmp/x", "x");
    // The throw comes from the first copy's UI call, so it lands in the middle of the copy phase.
    Ui.At("SetCopyPair", [] { throw std::runtime_error("Out of cheese"); });
    EXPECT_EQ(Run(), rsErrors);
    const QStringList ids = LogIds();
    EXPECT_TRUE(ids.contains("GENERALERROR"));
    EXPECT_FALSE(ids.contains("SUMMARY"));
    EXPECT_EQ(ids.last(), "EXIT");
    EXPECT_TRUE(LogText().contains("Out of cheese"));
    EXPECT_TRUE(Ui.BoxIds().contains("GENERALERROR"));
    EXPECT_FALSE(Ui.CopyWindowOpen);
    EXPECT_FALSE(Home.Exists("tmp"));
    // The failed run must leave no candidate list behind.
    EXPECT_EQ(Candidates, nullptr);
}

TEST_F(RunTest, NothingFoundIsNeitherAnErrorNorACancel)
{
    Parameters.ShowPreview = true;
    EXPECT_EQ(Run(), rsSuccess);
    EXPECT_TRUE(LogIds().contains("NOFILESFOUND"));
    // With no files found the preview is skipped, even though ShowPreview is on.
    EXPECT_EQ(Ui.Count("ShowPreview"), 0);
}

TEST_F(RunTest, PreviewCancelCancelsAndPreviewOkGoesOn)
{
    Src.File("a.txt", "alpha");
    Parameters.ShowPreview = true;
    // A preview answered false cancels the run before anything is copied.
    Ui.OnPreview = [] { return false; };
    EXPECT_EQ(Run(), rsCanceled);
    EXPECT_FALSE(Dest.Exists("a.txt"));
    EXPECT_TRUE(LogIds().contains("CANCELED"));

    // Same trees, so the second run finds a.txt still missing and copies it.
    Ui.OnPreview = [] { return true; };
    EXPECT_EQ(Run(), rsSuccess);
    EXPECT_EQ(Dest.Read("a.txt"), "alpha");
}
