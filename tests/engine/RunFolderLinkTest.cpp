#include "engine/RunTestFixture.h"

#include <QDir>
#include <QFile>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A folder replaced by a symbolic link (moved to another disk, a link left in its place), or by a FIFO
// or a socket, is a folder that cannot be listed: the run does not follow or read it, and nothing below
// the other side's folder of that name is deleted or copied, at any depth and in either direction. The
// run says so, counts it as an error and keeps its snapshot; what the link leads to is not touched.
// Once the folder is back, the run goes on as before.
namespace {

enum class cInPlace
{
    Link,
    Fifo,
    Socket,
};

struct cLinkRow
{
    const char* Name;
    bool SrcLink; // the source's folder was replaced, else the destination's
    bool Lookup;  // two-way with the snapshot, else a mirror (destination orphans deleted)
    const char* Folder;
    cInPlace Kind = cInPlace::Link;
};

// A socket bound at the path, left there when its descriptor is closed.
void MakeSocket(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    ASSERT_LT(size_t(bytes.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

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
    switch (row.Kind) {
    case cInPlace::Link:
        linked.Symlink(folder, elsewhere.Path("moved"));
        break;
    case cInPlace::Fifo:
        linked.Fifo(folder);
        break;
    case cInPlace::Socket:
        MakeSocket(linked.Path(folder));
        break;
    }
    Src.File("Data/b.txt", "b"); // beside the link, the run goes on
    const QString shown = QString(row.SrcLink ? "D:\\" : "E:\\") + QString(folder).replace('/', '\\') + "\\";

    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const int result = Run();
        const QString log = LastRunLog();
        SCOPED_TRACE(log.toStdString());
        EXPECT_EQ(result, rsErrors);
        EXPECT_EQ(RunCounters.Errors, 1);
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
        EXPECT_EQ(kept.Read(folder + "/p1.jpg"), "p1");
        EXPECT_EQ(kept.Read(folder + "/sub/p2.jpg"), "p2");
        EXPECT_EQ(QFileInfo(linked.Path(folder)).isSymLink(), row.Kind == cInPlace::Link);
        if (row.Kind != cInPlace::Link) {
            EXPECT_FALSE(QFileInfo(linked.Path(folder)).isDir());
        }
        EXPECT_EQ(
            QDir(elsewhere.Path("moved")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{"p1.jpg", "sub"}));
        EXPECT_EQ(elsewhere.Read("moved/sub/p2.jpg"), "p2");
        EXPECT_EQ(Dest.Read("Data/b.txt"), "b");
        const QString said = row.Kind == cInPlace::Link
                                 ? " is a symbolic link in place of a folder that the other side has; the "
                                   "link is not followed, and 2 files below that folder on the other side "
                                   "left as they are"
                                 : " is a special file (a FIFO, socket or device) in place of a folder that "
                                   "the other side has; it is not read, and 2 files below that folder on "
                                   "the other side left as they are";
        EXPECT_TRUE(log.contains("ERROR: " + shown + said)) << shown.toStdString();
        if (row.Lookup) {
            EXPECT_EQ(Home.Read("Test.nrp.lst"), snapshot);
        }
    }

    // The folder is back: nothing held, nothing lost.
    ASSERT_TRUE(QFile::remove(linked.Path(folder)));
    ASSERT_TRUE(QDir().rename(elsewhere.Path("moved"), linked.Path(folder)));
    EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
    EXPECT_EQ(RunCounters.FilesDeleted, 0);
    EXPECT_EQ(Src.Read(folder + "/sub/p2.jpg"), "p2");
    EXPECT_EQ(Dest.Read(folder + "/sub/p2.jpg"), "p2");
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunFolderLink,
    ::testing::Values(cLinkRow{"MirrorSource", true, false, "Data/photos"},
                      cLinkRow{"MirrorSourceDeep", true, false, "Data/2026/march/photos"},
                      cLinkRow{"MirrorDestination", false, false, "Data/photos"},
                      cLinkRow{"LookupSource", true, true, "Data/photos"},
                      cLinkRow{"LookupDestinationDeep", false, true, "Data/2026/photos"},
                      cLinkRow{"FifoMirrorDestination", false, false, "Data/photos", cInPlace::Fifo},
                      cLinkRow{"FifoLookupSource", true, true, "Data/2026/photos", cInPlace::Fifo},
                      cLinkRow{"SocketMirrorSource", true, false, "Data/photos", cInPlace::Socket},
                      cLinkRow{"SocketLookupDestination", false, true, "Data/photos", cInPlace::Socket}),
    [](const ::testing::TestParamInfo<cLinkRow>& info) { return std::string(info.param.Name); });
