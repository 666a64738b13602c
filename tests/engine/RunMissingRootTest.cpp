#include "engine/RunTestFixture.h"

#include <QDir>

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

// Two-way with the snapshot: the destination folder was moved away after a run. The source files the
// snapshot lists on the destination side stay; a file new since then is still copied. (A first run
// into a destination folder that is not there yet writes no snapshot either, so it is made here.)
TEST_P(RunMissingRoot, LookupWithoutItsDestinationKeepsTheSourceAndTheSnapshot)
{
    Parameters.TouchSrc = true;
    Parameters.OrphanModeB = omLookup;
    Src.File("Data/a.txt", "a");
    Src.File("Data/Sub/b.txt", "b");
    Dest.Folder("Data");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Dest.Read("Data/a.txt"), "a");
    const QByteArray snapshot = Home.Read("Test.nrp.lst");
    ASSERT_FALSE(snapshot.isEmpty());

    ASSERT_TRUE(QDir(Dest.Root()).rename("Data", "Moved"));
    Src.File("Data/new.txt", "new");
    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();

    EXPECT_EQ(Src.Read("Data/a.txt"), "a");
    EXPECT_EQ(Src.Read("Data/Sub/b.txt"), "b");
    EXPECT_EQ(RunCounters.FilesDeleted, 0);
    EXPECT_EQ(Dest.Read("Data/new.txt"), "new");
    EXPECT_FALSE(Dest.Exists("Data/a.txt"));
    EXPECT_EQ(Home.Read("Test.nrp.lst"), snapshot);
    EXPECT_FALSE(LogText().section("--- BEGIN", -1).contains("Snapshot written:")) << LogText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Entries, RunMissingRoot, ::testing::Values("\\Data\\", "\\Data\\*"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Folder" : "Subtree");
                         });
