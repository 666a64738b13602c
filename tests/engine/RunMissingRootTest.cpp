#include "engine/RunTestFixture.h"

#include <QDir>

#include <tuple>

// A directory the profile names that is not there on one side (renamed, not yet mounted, a typo) is
// not an empty folder: the other side of it loses nothing, the run reports an error when that held a
// deletion back, and no snapshot is written from it.
namespace {
const QDateTime Stamp(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
}

class RunMissingRoot : public RunTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Parameters.SearchDirectories.Clear();
        Parameters.SearchDirectories.Add(QString::fromLatin1(GetParam()));
    }
    // Whether the entry takes the folder's subtree too.
    static bool Subtree() { return QString::fromLatin1(GetParam()).endsWith(u'*'); }
};

TEST_P(RunMissingRoot, MirrorWithoutItsSourceDeletesNothing)
{
    Parameters.OrphanModeD2 = omDelete;
    Dest.File("Data/a.txt", "backup a");
    Dest.File("Data/Sub/b.txt", "backup b");

    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();

    EXPECT_EQ(Dest.Read("Data/a.txt"), "backup a");
    EXPECT_EQ(Dest.Read("Data/Sub/b.txt"), "backup b");
    EXPECT_EQ(RunCounters.FilesDeleted, 0);
    EXPECT_GE(RunCounters.Errors, 1);
    EXPECT_TRUE(LogText().contains("Directory not found:")) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains(Subtree() ? "2 files on the other side not deleted"
                                             : "1 file on the other side not deleted"))
        << LogText().toStdString();
}

TEST_P(RunMissingRoot, FirstBackupCreatesItsDestination)
{
    Parameters.OrphanModeD2 = omDelete;
    Src.File("Data/a.txt", "new a");
    Src.File("Data/Sub/b.txt", "new b");

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_EQ(Dest.Read("Data/a.txt"), "new a");
    EXPECT_EQ(Dest.Read("Data/Sub/b.txt"), Subtree() ? "new b" : "");
    EXPECT_EQ(RunCounters.Errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, RunMissingRoot, ::testing::Values("\\Data\\", "\\Data\\*"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Folder" : "Subtree");
                         });

// Two-way with the snapshot: after a run, one side's folder is moved away. While the snapshot still
// lists files in it, nothing is written there (no copy of a new file, no folder), however many runs
// come: created anew, it would hold only the new files, and the next run would take the files the
// snapshot lists there as deleted and delete them on the other side. Once the folder is back, the run
// goes on as before and nothing is lost.
struct cMovedRoot
{
    const char* Name;
    bool DestMoved;  // else the source's folder is moved away
    bool CreateAll;  // "create all directories" on both sides, and no new file
};

class RunMissingRootLookup
    : public RunTest,
      public ::testing::WithParamInterface<std::tuple<const char*, cMovedRoot>>
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Parameters.SearchDirectories.Clear();
        Parameters.SearchDirectories.Add(QString::fromLatin1(std::get<0>(GetParam())));
        Parameters.TouchSrc = true;
        Parameters.OrphanModeB = omLookup;
    }
    bool Subtree() const { return QString::fromLatin1(std::get<0>(GetParam())).endsWith(u'*'); }
};

TEST_P(RunMissingRootLookup, NoRunDeletesWhatOnlyWentAwayWithTheOtherSidesFolder)
{
    const cMovedRoot& c = std::get<1>(GetParam());
    TempTree& moved = c.DestMoved ? Dest : Src;
    TempTree& kept = c.DestMoved ? Src : Dest;
    kept.File("Data/a.txt", "a");
    kept.File("Data/Sub/b.txt", "b");
    moved.Folder("Data");
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(moved.Read("Data/a.txt"), "a");
    const QByteArray snapshot = Home.Read("Test.nrp.lst");
    ASSERT_FALSE(snapshot.isEmpty());

    ASSERT_TRUE(QDir(moved.Root()).rename("Data", "Moved"));
    if (c.CreateAll)
        Parameters.CreateAllDestDirs = Parameters.CreateAllSrcDirs = true;
    else
        kept.File("Data/new.txt", "new");

    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();
        EXPECT_FALSE(moved.Exists("Data"));
        EXPECT_EQ(kept.Read("Data/a.txt"), "a");
        EXPECT_EQ(kept.Read("Data/Sub/b.txt"), "b");
        EXPECT_EQ(kept.Read("Data/new.txt"), c.CreateAll ? "" : "new");
        EXPECT_EQ(RunCounters.FilesDeleted + RunCounters.FilesForward + RunCounters.FilesBackward, 0);
        EXPECT_EQ(Home.Read("Test.nrp.lst"), snapshot);
        EXPECT_TRUE(LastRunLog().contains("is not created while the snapshot lists files in it"))
            << LogText().toStdString();
    }

    ASSERT_TRUE(QDir(moved.Root()).rename("Moved", "Data"));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    for (TempTree* side : {&Src, &Dest}) {
        EXPECT_EQ(side->Read("Data/a.txt"), "a");
        EXPECT_EQ(side->Read("Data/Sub/b.txt"), side == &kept || Subtree() ? "b" : "");
        EXPECT_EQ(side->Read("Data/new.txt"), c.CreateAll ? "" : "new");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RunMissingRootLookup,
    ::testing::Combine(::testing::Values("\\Data\\", "\\Data\\*"),
                       ::testing::Values(cMovedRoot{"DestinationMovedNewFile", true, false},
                                         cMovedRoot{"DestinationMovedCreateAll", true, true},
                                         cMovedRoot{"SourceMovedNewFile", false, false},
                                         cMovedRoot{"SourceMovedCreateAll", false, true})),
    [](const ::testing::TestParamInfo<RunMissingRootLookup::ParamType>& info) {
        return std::string(QString::fromLatin1(std::get<0>(info.param)).endsWith(u'*') ? "Subtree" : "Folder") +
               std::get<1>(info.param).Name;
    });

// A folder the snapshot lists nothing in is a first run's: it is created with the copies, as a first
// backup creates its destination, and the next run writes the snapshot.
TEST_F(RunTest, LookupCreatesAMissingFolderTheSnapshotListsNothingIn)
{
    Parameters.SearchDirectories.Clear();
    Parameters.SearchDirectories.Add("\\Data\\*");
    Parameters.TouchSrc = true;
    Parameters.OrphanModeB = omLookup;
    Src.File("Data/a.txt", "a");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("Data/a.txt"), "a");
    EXPECT_FALSE(Home.Exists("Test.nrp.lst"));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_TRUE(Home.Read("Test.nrp.lst").contains("a.txt"));
}

// A destination drive whose volume is not mounted is not ready: two-way runs with the snapshot stop
// before anything is read or written, and the mount point stays empty.
TEST_F(RunTest, LookupWithItsDestinationVolumeUnmountedWritesNothing)
{
    Parameters.TouchSrc = true;
    Parameters.OrphanModeB = omLookup;
    Src.File("a.txt", "a");
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    const QByteArray snapshot = Home.Read("Test.nrp.lst");
    ASSERT_FALSE(snapshot.isEmpty());

    TempTree mountPoint;
    cDriveTable table(std::make_unique<cMountInfoText>(QByteArray()));
    table.SetAssignments({{QChar('D'), QString(), Src.Root()},
                          {QChar('E'), QStringLiteral("1234-ABCD"), mountPoint.Root()},
                          {QChar('F'), QString(), Home.Root()}});
    SetDriveTable(&table);
    Src.File("new.txt", "new");
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(), rsErrors);
        EXPECT_TRUE(LogIds().contains("DRIVENOTREADY"));
        EXPECT_TRUE(QDir(mountPoint.Root()).isEmpty());
        EXPECT_EQ(Src.Read("a.txt"), "a");
        EXPECT_EQ(Src.Read("new.txt"), "new");
        EXPECT_EQ(Home.Read("Test.nrp.lst"), snapshot);
    }
    SetDriveTable(&Drives.DriveTable());
}
