#include "engine/RunTestFixture.h"

#include <QDir>

// A file replaced by a symbolic link (or a special file) is a file that cannot be read: the file of that
// name on the other side is neither deleted nor overwritten, in a mirror and in two-way, with and
// without the snapshot. The run says so in the log and on the standard error and counts an error;
// what the link leads to is not touched.
namespace {

struct cFileLinkRow
{
    const char* Name;
    bool SrcReplaced;   // the source's file became a link, else the destination's
    cOrphanMode TwoWay; // omForward: a mirror (destination orphans deleted)
    bool Fifo = false;  // a FIFO in place of the file, else a link
};

} // namespace

class RunFileLink : public RunTest, public ::testing::WithParamInterface<cFileLinkRow>
{
};

TEST_P(RunFileLink, NothingIsDeletedOrWrittenForIt)
{
    const cFileLinkRow& row = GetParam();
    cParameters& p = Parameters;
    if (row.TwoWay != omForward) {
        p.TouchSrc = true;
        p.OrphanModeB = row.TwoWay;
    } else {
        p.OrphanModeD2 = omDelete;
    }
    Src.File("a.txt", "a");
    Src.File("keep.txt", "k");
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Dest.Read("a.txt"), "a");

    TempTree& replaced = row.SrcReplaced ? Src : Dest;
    TempTree& kept = row.SrcReplaced ? Dest : Src;
    TempTree elsewhere;
    elsewhere.File("other.txt", "other");
    ASSERT_TRUE(QFile::remove(replaced.Path("a.txt")));
    if (row.Fifo)
        replaced.Fifo("a.txt");
    else
        replaced.Symlink("a.txt", elsewhere.Path("other.txt"));
    Src.File("b.txt", "b"); // beside it, the run goes on
    const QString shown = QString(row.SrcReplaced ? "D:" : "E:") + "\\a.txt";

    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        ::testing::internal::CaptureStderr();
        const int result = Run();
        const std::string err = ::testing::internal::GetCapturedStderr();
        const QString log = LastRunLog();
        SCOPED_TRACE(log.toStdString());
        EXPECT_EQ(result, rsErrors);
        EXPECT_EQ(RunCounters.Errors, 1);
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
        EXPECT_EQ(kept.Read("a.txt"), "a");
        EXPECT_EQ(QFileInfo(replaced.Path("a.txt")).isSymLink(), !row.Fifo);
        EXPECT_EQ(elsewhere.Read("other.txt"), "other");
        EXPECT_EQ(Dest.Read("b.txt"), "b");
        EXPECT_TRUE(log.contains(
            "ERROR: " + shown +
            (row.Fifo ? " is a special file (a FIFO, socket or device)" : " is a symbolic link") +
            " in place of a file that the other side has"));
        EXPECT_NE(err.find("1 file neither deleted nor copied"), std::string::npos) << err;
    }

    // Put back as a file, it is an ordinary file again.
    ASSERT_TRUE(QFile::remove(replaced.Path("a.txt")));
    replaced.File("a.txt", "a");
    replaced.SetTime("a.txt", QFileInfo(kept.Path("a.txt")).lastModified());
    EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, RunFileLink,
                         ::testing::Values(cFileLinkRow{"MirrorSource", true, omForward},
                                           cFileLinkRow{"MirrorDestination", false, omForward},
                                           cFileLinkRow{"MirrorSourceFifo", true, omForward, true},
                                           cFileLinkRow{"LookupDestination", false, omLookup},
                                           cFileLinkRow{"LookupSource", true, omLookup},
                                           cFileLinkRow{"TwoWayDestination", false, omForwardBackward},
                                           cFileLinkRow{"TwoWaySource", true, omForwardBackward}),
                         [](const ::testing::TestParamInfo<cFileLinkRow>& info) {
                             return std::string(info.param.Name);
                         });
