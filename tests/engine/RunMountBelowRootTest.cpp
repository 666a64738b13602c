#include "engine/RunTestFixture.h"
#include "model/RunStateFiles.h"
#include "platform/NativePath.h"
#include "platform/ProcMounts.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A volume mounted at a folder below a search directory (a photo disk under ~/Pictures) that is
// away is a folder that cannot be listed: nothing below it is deleted or copied on either side, the
// run says where and keeps its snapshot. The run knows the folder from the system's configuration
// (fstab) or because it was a mount point when the profile last ran. Over three runs, then with the
// volume back; for a mirror and a two-way run, on either side, through a link.
namespace {

// A tmpfs that stands for a disk, and the folder it is mounted on by a bind mount: unmounting the bind
// takes the volume away without losing what it holds, mounting it again brings it back.
class cVolume
{
public:
    explicit cVolume(const QString& store) : Store(QFile::encodeName(store))
    {
        QDir().mkpath(store);
        Ready = ::mount("tmpfs", Store.constData(), "tmpfs", 0, "size=4m") == 0;
    }
    ~cVolume()
    {
        Unmount(true);
        if (Ready)
            ::umount2(Store.constData(), MNT_DETACH);
    }
    cVolume(const cVolume&) = delete;
    cVolume& operator=(const cVolume&) = delete;

    bool Mount(const QString& folder)
    {
        At = QFile::encodeName(folder);
        return ::mount(Store.constData(), At.constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    bool Unmount(bool detach = false)
    {
        if (At.isEmpty())
            return true;
        const bool done = ::umount2(At.constData(), detach ? MNT_DETACH : 0) == 0;
        At.clear();
        return done;
    }
    QString Path(const QString& relative) const { return QFile::decodeName(Store) + '/' + relative; }

    bool Ready = false;

private:
    QByteArray Store;
    QByteArray At;
};

// A row of a table of cases is named by its Name.
constexpr auto RowName = [](const auto& info) { return std::string(info.param.Name); };

struct cBelowRow
{
    const char* Name;
    bool SrcVolume; // the volume is on the source side, else on the destination side
    bool Lookup;    // two-way with the snapshot, else a mirror (destination orphans deleted)
    bool Fstab;     // /etc/fstab names the mount point (through the link when there is one)
    bool Link;      // the search directory is reached through a symbolic link on both sides
};

} // namespace

class RunMountTest : public RunTest
{
protected:
    void TearDown() override
    {
        SetMountConfiguration(QString(), QString());
        RunTest::TearDown();
    }
    QString VolumesFile() const { return ToNativePath(RunStateFileName(Parameters, ".volumes")); }
    // A mirror of the folder Data: what the destination holds beyond the source is deleted.
    static void MirrorData()
    {
        cParameters& p = Parameters;
        p.OrphanModeD2 = omDelete;
        p.SearchDirectories.Clear();
        p.SearchDirectories.Add("\\Data\\*");
    }
    // That mirror, or with lookup a two-way run with the snapshot; size differences are not asked about.
    static void SyncData(bool lookup)
    {
        cParameters& p = Parameters;
        p.SizeDifferencesCompare = false;
        MirrorData();
        if (lookup) {
            p.TouchSrc = true;
            p.OrphanModeB = omLookup;
        }
    }
};

class RunMountBelowRoot : public RunMountTest, public ::testing::WithParamInterface<cBelowRow>
{
};

TEST_P(RunMountBelowRoot, NothingBelowAVolumeThatIsAwayIsDeletedOrWritten)
{
    const cBelowRow& row = GetParam();
    cVolume volume(Home.Path("disk"));
    if (!volume.Ready)
        GTEST_SKIP() << "mounting a volume needs root";
    cParameters& p = Parameters;
    p.SizeDifferencesCompare = false;
    if (row.Lookup) {
        p.TouchSrc = true;
        p.OrphanModeB = omLookup;
    } else {
        p.OrphanModeD2 = omDelete;
    }
    const QString top = row.Link ? "Real" : "Data";
    if (row.Link) {
        Src.Symlink("Data", Src.Path("Real"));
        Dest.Symlink("Data", Dest.Path("Real"));
    }
    p.SearchDirectories.Clear();
    p.SearchDirectories.Add("\\Data\\*");
    TempTree& gone = row.SrcVolume ? Src : Dest;
    TempTree& kept = row.SrcVolume ? Dest : Src;
    gone.Folder(top + "/photos");
    kept.Folder(top);
    ASSERT_TRUE(volume.Mount(gone.Path(top + "/photos"))) << std::strerror(errno);
    if (row.Fstab) {
        const QString named = gone.Path("Data/photos"); // through the link when there is one
        SetMountConfiguration(Home.File("fstab", "tmpfs " + QFile::encodeName(named) + " tmpfs noauto 0 0\n"),
                              Home.Folder("units"));
    }

    const QDateTime before(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    Src.File(top + "/a.txt", "a");
    for (const char* name : {"/photos/p1.jpg", "/photos/sub/p2.jpg"}) {
        const QString file = top + name;
        Src.File(file, QFileInfo(file).baseName().toUtf8());
        Src.SetTime(file, before);
    }
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Dest.Read(top + "/photos/sub/p2.jpg"), "p2");
    const QByteArray snapshot = Home.Read("Test.nrp.lst");

    ASSERT_TRUE(volume.Unmount()) << std::strerror(errno);
    // Meanwhile the other side changes (a mirror's backup is not edited): the edit must survive the
    // volume's return.
    const bool edited = row.Lookup || !row.SrcVolume;
    const QByteArray p1 = edited ? "edited" : "p1";
    if (edited) {
        kept.File(top + "/photos/p1.jpg", p1);
        kept.SetTime(top + "/photos/p1.jpg", QDateTime(QDate(2026, 3, 9), QTime(9, 0), Qt::UTC));
    }
    Src.File(top + "/b.txt", "b"); // beside the volume, the run goes on

    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const int result = Run();
        const QString log = LastRunLog();
        SCOPED_TRACE(log.toStdString());
        EXPECT_EQ(result, rsErrors);
        EXPECT_EQ(RunCounters.Errors, 1);
        EXPECT_EQ(kept.Read(top + "/photos/p1.jpg"), p1);
        EXPECT_EQ(kept.Read(top + "/photos/sub/p2.jpg"), "p2");
        EXPECT_FALSE(gone.Exists(top + "/photos/p1.jpg"));
        EXPECT_FALSE(gone.Exists(top + "/photos/sub"));
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
        EXPECT_EQ(Dest.Read(top + "/b.txt"), "b");
        const QString folder = QString(row.SrcVolume ? "D:" : "E:") + "\\Data\\photos\\";
        EXPECT_TRUE(log.contains("ERROR: Nothing is mounted at " + folder)) << folder.toStdString();
        EXPECT_TRUE(log.contains("2 files on the other side left as they are"));
        EXPECT_TRUE(log.contains("delete the empty folder"));
        if (row.Lookup) {
            EXPECT_EQ(Home.Read("Test.nrp.lst"), snapshot);
        }
    }

    // The volume is back: the edit made meanwhile wins, nothing was lost on either side.
    ASSERT_TRUE(volume.Mount(gone.Path(top + "/photos")));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    for (TempTree* side : {&Src, &Dest}) {
        EXPECT_EQ(side->Read(top + "/photos/p1.jpg"), p1);
        EXPECT_EQ(side->Read(top + "/photos/sub/p2.jpg"), "p2");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunMountBelowRoot,
    ::testing::Values(cBelowRow{"MirrorSource", true, false, false, false},
                      cBelowRow{"MirrorSourceFstab", true, false, true, false},
                      cBelowRow{"MirrorSourceFstabThroughLink", true, false, true, true},
                      cBelowRow{"MirrorDestination", false, false, false, false},
                      cBelowRow{"LookupSource", true, true, false, false},
                      cBelowRow{"LookupDestination", false, true, false, false},
                      cBelowRow{"LookupDestinationFstabThroughLink", false, true, true, true}),
    RowName);

// A folder below the search directory that fstab names as a mount point, with nothing mounted there, is
// held from the first run on, for an ordinary user too: nothing needs to be mounted to show it.
TEST_F(RunMountBelowRoot, AFolderThatFstabNamesIsHeldWithoutAnyMount)
{
    MirrorData();
    Src.File("Data/a.txt", "a");
    Src.Folder("Data/nas");
    Src.File("Data/nas/stray.txt", "written while the share was away");
    Dest.File("Data/nas/archive.zip", "backup");
    SetMountConfiguration(
        Home.File("fstab", "//nas/archive " + QFile::encodeName(Src.Path("Data/nas")) + " cifs noauto 0 0\n"),
        Home.Folder("units"));

    EXPECT_EQ(Run(), rsErrors);
    EXPECT_EQ(Dest.Read("Data/nas/archive.zip"), "backup");
    EXPECT_FALSE(Dest.Exists("Data/nas/stray.txt"));
    EXPECT_EQ(Dest.Read("Data/a.txt"), "a");
    EXPECT_TRUE(LogText().contains("ERROR: Nothing is mounted at D:\\Data\\nas\\"))
        << LogText().toStdString();
    EXPECT_TRUE(LogText().contains("1 file on the other side left as they are"));
}

// A user who removed a volume for good deletes its empty mount point: the state forgets it and the
// mirror follows the source again.
TEST_F(RunMountBelowRoot, DeletingTheEmptyMountPointIsTheWayOut)
{
    cVolume volume(Home.Path("disk"));
    if (!volume.Ready)
        GTEST_SKIP() << "mounting a volume needs root";
    MirrorData();
    Src.File("Data/a.txt", "a");
    Src.Folder("Data/photos");
    ASSERT_TRUE(volume.Mount(Src.Path("Data/photos")));
    Src.File("Data/photos/p1.jpg", "p1");
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_TRUE(QFile::exists(VolumesFile()));
    EXPECT_EQ(ModeOf(VolumesFile()) & 0777, 0600u);
    EXPECT_EQ(ModeOf(QFileInfo(VolumesFile()).path()) & 0777, 0700u);

    ASSERT_TRUE(volume.Unmount());
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_EQ(Dest.Read("Data/photos/p1.jpg"), "p1");

    ASSERT_TRUE(QDir().rmdir(Src.Path("Data/photos")));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_FALSE(Dest.Exists("Data/photos/p1.jpg"));
    EXPECT_EQ(Dest.Read("Data/a.txt"), "a");
    // A new folder of that name later is an ordinary folder.
    Src.File("Data/photos/new.jpg", "new");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("Data/photos/new.jpg"), "new");
}

// Deleting the folder where a volume belongs is the way out only where it loses nothing: the log gives
// it for an empty folder, and for one that holds something (written while the volume was away, maybe
// the last copy of it) says to keep the folder. Below a search directory and at one.
TEST_F(RunMountBelowRoot, TheWayOutIsGivenOnlyForAnEmptyFolder)
{
    cParameters& p = Parameters;
    p.OrphanModeD2 = omDelete;
    Src.File("Data/a.txt", "a");
    Src.Folder("Data/vol");
    Dest.File("Data/vol/archive.zip", "backup");
    const QByteArray line = "/dev/sdz1 " + QFile::encodeName(Src.Path("Data/vol")) + " ext4 noauto\n";
    SetMountConfiguration(Home.File("fstab", line), Home.Folder("units"));
    for (const bool atRoot : {false, true})
        for (const bool holdsFile : {false, true}) {
            SCOPED_TRACE(QStringLiteral("at the search directory %1, holds a file %2")
                             .arg(atRoot)
                             .arg(holdsFile)
                             .toStdString());
            p.SearchDirectories.Clear();
            p.SearchDirectories.Add(atRoot ? "\\Data\\vol\\*" : "\\Data\\*");
            if (holdsFile)
                Src.File("Data/vol/.written-meanwhile", "only copy");
            EXPECT_EQ(Run(), rsErrors);
            const QString log = LastRunLog();
            EXPECT_TRUE(log.contains("Nothing is mounted at D:\\Data\\vol")) << log.toStdString();
            EXPECT_EQ(log.contains("delete the empty folder"), !holdsFile);
            EXPECT_EQ(log.contains("keep the folder until its files are safe elsewhere"), holdsFile);
            EXPECT_EQ(Dest.Read("Data/vol/archive.zip"), "backup");
            QFile::remove(Src.Path("Data/vol/.written-meanwhile"));
        }
}

// A volume replaced by a new, empty one (a new disk, or the old one reformatted or swapped) is a side
// that went away as much as an unmounted one: while it holds nothing, nothing below it is deleted or
// copied into on either side. Unattended the run holds and says why, on the standard error too;
// attended it asks (No by default). With the old volume back, nothing was lost.
namespace {
struct cReplacedRow
{
    const char* Name;
    bool SrcVolume;
    bool Lookup; // two-way with the snapshot, else a mirror
};
} // namespace

class RunReplacedVolume : public RunMountTest, public ::testing::WithParamInterface<cReplacedRow>
{
};

TEST_P(RunReplacedVolume, IsHeldWhileItHoldsNothing)
{
    const cReplacedRow& row = GetParam();
    cVolume first(Home.Path("disk1"));
    cVolume second(Home.Path("disk2"));
    if (!first.Ready || !second.Ready)
        GTEST_SKIP() << "mounting a volume needs root";
    SyncData(row.Lookup);
    TempTree& gone = row.SrcVolume ? Src : Dest;
    TempTree& kept = row.SrcVolume ? Dest : Src;
    gone.Folder("Data/photos");
    kept.Folder("Data");
    ASSERT_TRUE(first.Mount(gone.Path("Data/photos"))) << std::strerror(errno);
    Src.File("Data/a.txt", "a");
    Src.File("Data/photos/p1.jpg", "p1");
    Src.File("Data/photos/sub/p2.jpg", "p2");
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Dest.Read("Data/photos/sub/p2.jpg"), "p2");
    const QByteArray snapshot = Home.Read("Test.nrp.lst");

    ASSERT_TRUE(first.Unmount());
    ASSERT_TRUE(second.Mount(gone.Path("Data/photos"))) << std::strerror(errno);
    Src.File("Data/b.txt", "b"); // beside the volume, the run goes on
    const QString folder = QString(row.SrcVolume ? "D:" : "E:") + "\\Data\\photos\\";
    Ui.NoWindowSeen = true;
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        Ui.Boxes.clear();
        const int result = Run();
        const QString log = LastRunLog();
        SCOPED_TRACE(log.toStdString());
        EXPECT_EQ(result, rsErrors);
        EXPECT_EQ(RunCounters.Errors, 1);
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
        EXPECT_EQ(kept.Read("Data/photos/p1.jpg"), "p1");
        EXPECT_EQ(kept.Read("Data/photos/sub/p2.jpg"), "p2");
        EXPECT_FALSE(gone.Exists("Data/photos/p1.jpg"));
        EXPECT_FALSE(gone.Exists("Data/photos/sub"));
        EXPECT_EQ(Dest.Read("Data/b.txt"), "b");
        EXPECT_TRUE(log.contains("ERROR: " + folder + " holds no file and is another volume than the last"));
        EXPECT_TRUE(log.contains("2 files on the other side left as they are"));
        EXPECT_FALSE(log.contains("delete the empty folder"));
        EXPECT_TRUE(Ui.BoxIds().contains("FOLDERSHELD")); // told on the standard error
        if (row.Lookup) {
            EXPECT_EQ(Home.Read("Test.nrp.lst"), snapshot);
            EXPECT_TRUE(log.contains("not written: the folder " + folder + " was held: it holds no file"));
        }
    }
    Ui.NoWindowSeen = false;

    Ui.Boxes.clear();
    EXPECT_EQ(Run(), rsErrors); // the question's default: No
    ASSERT_EQ(Ui.BoxIds().count("PERCENTAGE"), 1);
    EXPECT_TRUE(Ui.Boxes.front().Text.contains(folder)) << Ui.Boxes.front().Text.toStdString();
    EXPECT_TRUE(Ui.Boxes.front().Text.contains("2 files on the other side would be deleted"));
    EXPECT_EQ(kept.Read("Data/photos/sub/p2.jpg"), "p2");

    ASSERT_TRUE(second.Unmount());
    ASSERT_TRUE(first.Mount(gone.Path("Data/photos")));
    EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
    for (TempTree* side : {&Src, &Dest}) {
        EXPECT_EQ(side->Read("Data/photos/p1.jpg"), "p1");
        EXPECT_EQ(side->Read("Data/photos/sub/p2.jpg"), "p2");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RunReplacedVolume,
                         ::testing::Values(cReplacedRow{"MirrorSource", true, false},
                                           cReplacedRow{"LookupSource", true, true},
                                           cReplacedRow{"LookupDestination", false, true}),
                         RowName);

// New, empty volumes mounted over the same folder on both sides at once, where the snapshot lists
// files: held as new and empty, and not taken as the job's volumes. Once they are gone, the folders'
// own files are back and the run goes on.
TEST_F(RunMountBelowRoot, EmptyVolumesOnBothSidesAtOnceAreHeldAndForgotten)
{
    cVolume src(Home.Path("disk1"));
    cVolume dest(Home.Path("disk2"));
    if (!src.Ready || !dest.Ready)
        GTEST_SKIP() << "mounting a volume needs root";
    SyncData(true);
    Dest.Folder("Data");
    Src.File("Data/a.txt", "a");
    Src.File("Data/photos/p1.jpg", "p1");
    Src.File("Data/photos/sub/p2.jpg", "p2");
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Dest.Read("Data/photos/sub/p2.jpg"), "p2");
    const QByteArray snapshot = Home.Read("Test.nrp.lst");

    ASSERT_TRUE(src.Mount(Src.Path("Data/photos"))) << std::strerror(errno);
    ASSERT_TRUE(dest.Mount(Dest.Path("Data/photos"))) << std::strerror(errno);
    Src.File("Data/b.txt", "b"); // beside the volumes, the run goes on
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const int result = Run();
        const QString log = LastRunLog();
        SCOPED_TRACE(log.toStdString());
        EXPECT_EQ(result, rsErrors);
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
        EXPECT_EQ(Dest.Read("Data/b.txt"), "b");
        for (const char* side : {"D:", "E:"})
            EXPECT_TRUE(log.contains(
                QString("ERROR: %1\\Data\\photos\\ holds no file and is another volume").arg(side)));
        EXPECT_EQ(Home.Read("Test.nrp.lst"), snapshot);
    }

    ASSERT_TRUE(src.Unmount());
    ASSERT_TRUE(dest.Unmount());
    for (int run = 4; run <= 5; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
        for (TempTree* side : {&Src, &Dest}) {
            EXPECT_EQ(side->Read("Data/photos/p1.jpg"), "p1");
            EXPECT_EQ(side->Read("Data/photos/sub/p2.jpg"), "p2");
        }
    }
}

// A new volume that its user emptied on purpose: Yes lets the deletions go ahead, and from then on the
// volume is the one the profile knows, whose files are deleted and backed up as any folder's. A new
// backup disk mounted below the destination is simply filled.
TEST_F(RunMountBelowRoot, ANewVolumeConfirmedOnceIsKnown)
{
    cVolume first(Home.Path("disk1"));
    cVolume second(Home.Path("disk2"));
    cVolume backup(Home.Path("disk3"));
    if (!first.Ready || !second.Ready || !backup.Ready)
        GTEST_SKIP() << "mounting a volume needs root";
    MirrorData();
    Src.File("Data/a.txt", "a");
    Src.Folder("Data/photos");
    Dest.Folder("Data/photos");
    ASSERT_TRUE(first.Mount(Src.Path("Data/photos")));
    ASSERT_TRUE(backup.Mount(Dest.Path("Data/photos")));
    Src.File("Data/photos/p1.jpg", "p1");
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("Data/photos/p1.jpg"), "p1");

    ASSERT_TRUE(first.Unmount());
    ASSERT_TRUE(second.Mount(Src.Path("Data/photos")));
    Ui.Answer("PERCENTAGE", mrYes);
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_FALSE(Dest.Exists("Data/photos/p1.jpg"));
    EXPECT_TRUE(LogText().contains("deleting 1 file on the other side was confirmed"));

    Ui.Answer("PERCENTAGE", mrNo);
    Src.File("Data/photos/new.jpg", "new");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("Data/photos/new.jpg"), "new");
    ASSERT_TRUE(QFile::remove(Src.Path("Data/photos/new.jpg")));
    Ui.Boxes.clear();
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_FALSE(Dest.Exists("Data/photos/new.jpg"));
    EXPECT_EQ(Ui.BoxIds().count("PERCENTAGE"), 0);
}

// A new, empty volume mounted over an ordinary folder (below a search directory or at one) is held
// while it is there, and is not remembered as the job's: once it is unmounted and the folder's own
// files are back, the runs go on as before and back up what was edited meanwhile.
namespace {
struct cNewEmptyRow
{
    const char* Name;
    bool Lookup; // two-way with the snapshot, else a mirror
    bool AtRoot; // the volume is mounted at the search directory itself
};
} // namespace

class RunNewEmptyVolume : public RunMountTest, public ::testing::WithParamInterface<cNewEmptyRow>
{
};

TEST_P(RunNewEmptyVolume, IsForgottenOnceUnmounted)
{
    const cNewEmptyRow& row = GetParam();
    cVolume volume(Home.Path("disk"));
    if (!volume.Ready)
        GTEST_SKIP() << "mounting a volume needs root";
    SyncData(row.Lookup);
    if (row.AtRoot) {
        Parameters.SearchDirectories.Clear();
        Parameters.SearchDirectories.Add("\\Data\\docs\\*");
    }
    Src.File("Data/a.txt", "a");
    Src.File("Data/docs/d.txt", "d");
    Src.SetTime("Data/docs/d.txt", QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    Dest.Folder("Data/docs"); // the first run writes its snapshot
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Dest.Read("Data/docs/d.txt"), "d");

    ASSERT_TRUE(volume.Mount(Src.Path("Data/docs"))) << std::strerror(errno);
    EXPECT_EQ(Run(), rsErrors) << LastRunLog().toStdString();
    EXPECT_EQ(Dest.Read("Data/docs/d.txt"), "d");
    ASSERT_TRUE(volume.Unmount());

    Src.File("Data/docs/d.txt", "edited");
    Src.SetTime("Data/docs/d.txt", QDateTime(QDate(2026, 3, 9), QTime(9, 0), Qt::UTC));
    for (int run = 3; run <= 4; ++run) {
        SCOPED_TRACE(run);
        const int result = Run();
        const QString log = LastRunLog();
        EXPECT_EQ(result, rsSuccess) << log.toStdString();
        EXPECT_FALSE(log.contains("Nothing is mounted")) << log.toStdString();
        EXPECT_EQ(Dest.Read("Data/docs/d.txt"), "edited");
        EXPECT_EQ(Src.Read("Data/docs/d.txt"), "edited");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RunNewEmptyVolume,
                         ::testing::Values(cNewEmptyRow{"MirrorBelow", false, false},
                                           cNewEmptyRow{"LookupBelow", true, false},
                                           cNewEmptyRow{"MirrorAtRoot", false, true}),
                         RowName);
