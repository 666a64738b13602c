#include "engine/RunTestFixture.h"

#include <memory>

// A copy written in place that fails (a full disk, a cancel) removes its target. When that run writes
// no new snapshot, the old one must not go on listing the target: the next run would read the file as
// deleted by the user and delete the only copy left on the other side. Both directions, with and
// without a cancel; the run that writes no snapshot says why.
namespace {

struct cFailedCopyRow
{
    const char* Name;
    bool Backward; // the destination's file is the newer one
    bool Cancel;   // else the disk is full and a folder cannot be listed
};

const QDateTime Old(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QDateTime New(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);

} // namespace

class RunFailedCopySnapshot : public RunTest, public ::testing::WithParamInterface<cFailedCopyRow>
{
};

TEST_P(RunFailedCopySnapshot, TheNextRunCopiesAgainInsteadOfDeleting)
{
    const cFailedCopyRow& row = GetParam();
    cParameters& p = Parameters;
    p.TouchSrc = true;
    p.OrphanModeB = omLookup;
    p.SafeCopy = false;
    p.Problem4Message = false;
    p.SizeDifferencesCompare = false;
    for (TempTree* side : {&Src, &Dest}) {
        side->File("f.txt", "old");
        side->SetTime("f.txt", Old);
        side->File("Locked/x.txt", "x");
        side->SetTime("Locked/x.txt", Old);
    }
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_TRUE(Home.Read("Test.nrp.lst").contains("f.txt"));

    TempTree& origin = row.Backward ? Dest : Src;
    TempTree& target = row.Backward ? Src : Dest;
    origin.File("f.txt", "the newer version");
    origin.SetTime("f.txt", New);
    // Only in the second run: the copy fails.
    auto failing = std::make_shared<bool>(true);
    if (row.Cancel) {
        Ui.At("ShowCopyProgress", [failing] {
            if (*failing)
                Canceled = true;
        });
    } else {
        Faults.Folder(cFolderFault::Unreachable, origin.Path("Locked"), ec::AccessDenied);
        Ui.At("SetCopyPair", [failing] {
            if (*failing)
                InjectDiskFull(0);
        });
        // The disk has room again before the run's end (the snapshot's folder is on it too).
        Ui.At("CloseCopyWindow", [failing] {
            if (*failing)
                ClearFaults();
        });
    }
    const int second = Run();
    *failing = false;
    ClearFaults();
    const QString log = LastRunLog();
    SCOPED_TRACE(log.toStdString());
    EXPECT_NE(second, rsSuccess);
    ASSERT_FALSE(target.Exists("f.txt")); // what the failed copy in place leaves
    EXPECT_EQ(origin.Read("f.txt"), "the newer version");
    const QString name = "F:\\Test.nrp.lst";
    EXPECT_TRUE(log.contains("Snapshot " + name + " not written: " +
                             (row.Cancel ? "the run was canceled" : "a directory could not be listed")));
    EXPECT_TRUE(
        log.contains("Snapshot " + name + ": 1 file that this run removed or could not write taken out"));

    for (int run = 3; run <= 4; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
        EXPECT_EQ(origin.Read("f.txt"), "the newer version");
        EXPECT_EQ(target.Read("f.txt"), "the newer version");
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RunFailedCopySnapshot,
                         ::testing::Values(cFailedCopyRow{"ForwardDiskFull", false, false},
                                           cFailedCopyRow{"BackwardDiskFull", true, false},
                                           cFailedCopyRow{"ForwardCanceled", false, true},
                                           cFailedCopyRow{"BackwardCanceled", true, true}),
                         [](const ::testing::TestParamInfo<cFailedCopyRow>& info) {
                             return std::string(info.param.Name);
                         });
