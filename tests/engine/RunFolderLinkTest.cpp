#include "engine/RunTestFixture.h"

#include <QDir>

// A folder replaced by a symbolic link (moved to another disk, a link left in its place) is a folder
// that cannot be listed: the run does not follow the link, and nothing below the other side's folder of
// that name is deleted or copied, at any depth and in either direction. The run says so, counts it as
// an error and keeps its snapshot; what the link leads to is not touched.
namespace {

struct cLinkRow
{
    const char* Name;
    bool SrcLink; // the source's folder became a link, else the destination's
    bool Lookup;  // two-way with the snapshot, else a mirror (destination orphans deleted)
    const char* Folder;
};

} // namespace

class RunFolderLink : public RunTest, public ::testing::WithParamInterface<cLinkRow>
{
};

TEST_P(RunFolderLink, NothingBelowTheOtherSidesFolderIsDeletedOrWritten)
{
    const cLinkRow& row = GetParam();
    const QString folder = row.Folder;
    cParameters& p = Parameters;
    p.SearchDirectories.Clear();
    p.SearchDirectories.Add("\\Data\\*");
    p.SizeDifferencesCompare = false;
    if (row.Lookup) {
        p.TouchSrc = true;
        p.OrphanModeB = omLookup;
    } else {
        p.OrphanModeD2 = omDelete;
    }
    Src.File("Data/a.txt", "a");
    Src.File(folder + "/p1.jpg", "p1");
    Src.File(folder + "/sub/p2.jpg", "p2");
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Dest.Read(folder + "/sub/p2.jpg"), "p2");
    const QByteArray snapshot = Home.Read("Test.nrp.lst");

    TempTree& linked = row.SrcLink ? Src : Dest;
    TempTree& kept = row.SrcLink ? Dest : Src;
    TempTree elsewhere;
    ASSERT_TRUE(QDir().rename(linked.Path(folder), elsewhere.Path("moved")));
    linked.Symlink(folder, elsewhere.Path("moved"));
    Src.File("Data/b.txt", "b"); // beside the link, the run goes on
    const QString shown = QString(row.SrcLink ? "D:\\" : "E:\\") + QString(folder).replace('/', '\\') + "\\";

    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const int result = Run();
        const QString log = LogText().section("--- BEGIN", -1);
        SCOPED_TRACE(log.toStdString());
        EXPECT_EQ(result, rsErrors);
        EXPECT_EQ(RunCounters.Errors, 1);
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
        EXPECT_EQ(kept.Read(folder + "/p1.jpg"), "p1");
        EXPECT_EQ(kept.Read(folder + "/sub/p2.jpg"), "p2");
        EXPECT_TRUE(QFileInfo(linked.Path(folder)).isSymLink());
        EXPECT_EQ(
            QDir(elsewhere.Path("moved")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{"p1.jpg", "sub"}));
        EXPECT_EQ(elsewhere.Read("moved/sub/p2.jpg"), "p2");
        EXPECT_EQ(Dest.Read("Data/b.txt"), "b");
        EXPECT_TRUE(log.contains("ERROR: " + shown +
                                 " is a symbolic link in place of a folder that the other side "
                                 "has; the link is not followed, and 2 files below that folder "
                                 "on the other side left as they are"))
            << shown.toStdString();
        if (row.Lookup) {
            EXPECT_EQ(Home.Read("Test.nrp.lst"), snapshot);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunFolderLink,
    ::testing::Values(cLinkRow{"MirrorSource", true, false, "Data/photos"},
                      cLinkRow{"MirrorSourceDeep", true, false, "Data/2026/march/photos"},
                      cLinkRow{"MirrorDestination", false, false, "Data/photos"},
                      cLinkRow{"LookupSource", true, true, "Data/photos"},
                      cLinkRow{"LookupDestinationDeep", false, true, "Data/2026/photos"}),
    [](const ::testing::TestParamInfo<cLinkRow>& info) { return std::string(info.param.Name); });
