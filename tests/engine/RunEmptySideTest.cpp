#include "engine/RunTestFixture.h"
#include "platform/NativePath.h"
#include "platform/ProcMounts.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A search directory that holds no file at all on one side, while the other side would lose files for
// it or the snapshot lists files in it, is a side that went away (a volume unmounted from its mount
// point leaves an empty folder): the pair gets no action, the run ends with an error and keeps its
// snapshot. Over several runs, in both directions, for a mirror and a two-way run with the snapshot.
namespace {

enum class cGone
{
    UnmountedListed,   // a volume that /etc/fstab mounts there is not mounted
    UnmountedUnlisted, // a volume mounted by hand is not mounted
    EmptyFolder,       // the folder was replaced by an empty one
    Emptied,           // every file was deleted, the subfolders are still there
};

struct cEmptyRow
{
    const char* Name;
    cGone Gone;
    bool SrcGone; // else the destination's folder went
    bool Lookup;  // two-way with the snapshot, else a mirror (destination orphans deleted)
    // Entries written into the gone folder meanwhile: two links and an excluded file, and for a volume
    // that is away a plain file too.
    bool Stray = false;
};

bool Unmounted(cGone g)
{
    return g == cGone::UnmountedListed || g == cGone::UnmountedUnlisted;
}

} // namespace

class RunEmptySide : public RunTest, public ::testing::WithParamInterface<cEmptyRow>
{
protected:
    QTemporaryDir Volume; // what the "volume" holds, mounted onto the side's folder by a bind mount
    QString MountPoint;

    void TearDown() override
    {
        if (!MountPoint.isEmpty())
            umount2(QFile::encodeName(MountPoint).constData(), MNT_DETACH);
        SetMountConfiguration(QString(), QString());
        RunTest::TearDown();
    }

    // Mounts the volume on the folder; false when this user may not mount.
    bool Mount(const QString& folder)
    {
        if (mount(QFile::encodeName(Volume.path()).constData(), QFile::encodeName(folder).constData(),
                  nullptr, MS_BIND, nullptr) != 0)
            return false;
        MountPoint = folder;
        return true;
    }
    void Unmount()
    {
        ASSERT_EQ(umount2(QFile::encodeName(MountPoint).constData(), 0), 0) << std::strerror(errno);
        MountPoint.clear();
    }
    // An fstab that names the folder as a mount point.
    void ListInFstab(const QString& folder)
    {
        const QString fstab = Home.File("fstab", "# test\nUUID=1234-ABCD " + QFile::encodeName(folder) +
                                                     " ext4 defaults,noauto 0 2\n");
        SetMountConfiguration(fstab, Home.Folder("units"));
    }
};

TEST_P(RunEmptySide, NothingIsDeletedOrWrittenForASideThatWentAway)
{
    const cEmptyRow& row = GetParam();
    cParameters& p = Parameters;
    p.SearchDirectories.Clear();
    p.SearchDirectories.Add("\\Data\\*");
    p.ExcludeFiles.Add("Thumbs.db");
    if (row.Lookup) {
        p.TouchSrc = true;
        p.OrphanModeB = omLookup;
    } else {
        p.OrphanModeD2 = omDelete;
    }
    TempTree& gone = row.SrcGone ? Src : Dest;
    TempTree& kept = row.SrcGone ? Dest : Src;
    gone.Folder("Data");
    kept.Folder("Data");
    if (Unmounted(row.Gone) && !Mount(gone.Path("Data")))
        GTEST_SKIP() << "mounting a volume on a folder needs root";

    Src.File("Data/a.txt", "a");
    Src.File("Data/Sub/b.txt", "b");
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Dest.Read("Data/Sub/b.txt"), "b");
    const QByteArray snapshot = Home.Read("Test.nrp.lst");
    ASSERT_EQ(snapshot.isEmpty(), !row.Lookup);

    switch (row.Gone) {
    case cGone::UnmountedListed:
        Unmount();
        ListInFstab(gone.Path("Data"));
        break;
    case cGone::UnmountedUnlisted:
        Unmount();
        break;
    case cGone::EmptyFolder:
        ASSERT_TRUE(QDir(gone.Path("Data")).removeRecursively());
        gone.Folder("Data");
        break;
    case cGone::Emptied:
        ASSERT_TRUE(QFile::remove(gone.Path("Data/a.txt")));
        ASSERT_TRUE(QFile::remove(gone.Path("Data/Sub/b.txt")));
        break;
    }
    if (row.Lookup)
        kept.File("Data/new.txt", "new");
    if (row.Stray) {
        gone.Symlink("Data/link", "/etc/hostname");
        gone.Symlink("Data/Sub2/link", kept.Path("Data/a.txt"));
        gone.File("Data/Thumbs.db", "excluded");
        if (Unmounted(row.Gone))
            gone.File("Data/stray.txt", "written while the volume was away");
    }

    // A mirror whose destination is empty makes a new backup there, unless the folder is where a volume
    // belongs: the system mounts one there, or one was mounted there when the profile last ran.
    const bool firstBackup = !row.Lookup && !row.SrcGone && !Unmounted(row.Gone);
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const int result = Run();
        const QString log = LastRunLog();
        SCOPED_TRACE(log.toStdString());
        EXPECT_EQ(kept.Read("Data/a.txt"), "a");
        EXPECT_EQ(kept.Read("Data/Sub/b.txt"), "b");
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
        if (firstBackup) {
            EXPECT_EQ(result, rsSuccess);
            EXPECT_EQ(gone.Read("Data/Sub/b.txt"), "b");
            continue;
        }
        EXPECT_EQ(result, rsErrors);
        EXPECT_FALSE(gone.Exists("Data/a.txt"));
        EXPECT_FALSE(gone.Exists("Data/new.txt"));
        EXPECT_FALSE(kept.Exists("Data/stray.txt"));
        EXPECT_EQ(RunCounters.FilesForward + RunCounters.FilesBackward, 0);
        if (row.Lookup) {
            EXPECT_EQ(Home.Read("Test.nrp.lst"), snapshot);
        }
        if (Unmounted(row.Gone)) {
            EXPECT_TRUE(log.contains("ERROR: Drive " + FromNativePath(gone.Path("Data")) + " not ready"));
        } else {
            const QString folder = QString(row.SrcGone ? "D:" : "E:") + "\\Data\\";
            const int files = row.Lookup ? 3 : 2;
            EXPECT_TRUE(
                log.contains(QString("ERROR: %1 holds no file while the other side or the snapshot has "
                                     "files for it, as a volume that is not mounted would; %2 files on "
                                     "the other side left as they are")
                                 .arg(folder)
                                 .arg(files)));
        }
    }

    if (!Unmounted(row.Gone))
        return;
    // The volume is back: the run goes on as before and nothing was lost.
    SetMountConfiguration(QString(), QString());
    ASSERT_TRUE(Mount(gone.Path("Data")));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    for (TempTree* side : {&Src, &Dest}) {
        EXPECT_EQ(side->Read("Data/a.txt"), "a");
        EXPECT_EQ(side->Read("Data/Sub/b.txt"), "b");
        EXPECT_EQ(side->Read("Data/new.txt"), row.Lookup ? "new" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunEmptySide,
    ::testing::Values(cEmptyRow{"UnmountedListedSourceLookup", cGone::UnmountedListed, true, true},
                      cEmptyRow{"UnmountedListedDestinationLookup", cGone::UnmountedListed, false, true},
                      cEmptyRow{"UnmountedListedSourceMirror", cGone::UnmountedListed, true, false},
                      cEmptyRow{"UnmountedListedDestinationMirror", cGone::UnmountedListed, false, false},
                      cEmptyRow{"UnmountedSourceLookup", cGone::UnmountedUnlisted, true, true},
                      cEmptyRow{"UnmountedDestinationLookup", cGone::UnmountedUnlisted, false, true},
                      cEmptyRow{"UnmountedSourceMirror", cGone::UnmountedUnlisted, true, false},
                      cEmptyRow{"UnmountedDestinationMirror", cGone::UnmountedUnlisted, false, false},
                      cEmptyRow{"EmptyFolderSourceLookup", cGone::EmptyFolder, true, true},
                      cEmptyRow{"EmptyFolderDestinationLookup", cGone::EmptyFolder, false, true},
                      cEmptyRow{"EmptyFolderSourceMirror", cGone::EmptyFolder, true, false},
                      cEmptyRow{"EmptyFolderDestinationMirror", cGone::EmptyFolder, false, false},
                      cEmptyRow{"EmptiedSourceLookup", cGone::Emptied, true, true},
                      cEmptyRow{"EmptiedDestinationLookup", cGone::Emptied, false, true},
                      cEmptyRow{"EmptiedSourceMirror", cGone::Emptied, true, false},
                      cEmptyRow{"EmptiedDestinationMirror", cGone::Emptied, false, false},
                      cEmptyRow{"UnmountedStraySourceMirror", cGone::UnmountedUnlisted, true, false, true},
                      cEmptyRow{"UnmountedStrayDestinationLookup", cGone::UnmountedUnlisted, false, true,
                                true},
                      cEmptyRow{"EmptyFolderStraySourceMirror", cGone::EmptyFolder, true, false, true},
                      cEmptyRow{"EmptyFolderStraySourceLookup", cGone::EmptyFolder, true, true, true}),
    [](const ::testing::TestParamInfo<cEmptyRow>& info) { return std::string(info.param.Name); });

// A folder that fstab names as a mount point, with nothing mounted there, is a drive that is not
// ready even for this user: no mount is needed to show it. Retry once the volume is back goes on
// with the volume's files, never with the empty folder's listing.
TEST_F(RunTest, AFolderWhereNoListedVolumeIsMountedIsNotReady)
{
    cParameters& p = Parameters;
    p.SearchDirectories.Clear();
    p.SearchDirectories.Add("\\Data\\*");
    p.OrphanModeD2 = omDelete;
    p.SizeDifferencesCompare = false;
    Dest.File("Data/a.txt", "backup");
    Dest.SetTime("Data/a.txt", QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    Src.Folder("Data");
    const QString fstab =
        Home.File("fstab", "/dev/sdz1\t" + QFile::encodeName(Src.Path("Data")) + "\text4\tnoauto\n");
    SetMountConfiguration(fstab, Home.Folder("units"));

    EXPECT_EQ(Run(), rsErrors);
    EXPECT_EQ(Dest.Read("Data/a.txt"), "backup");
    EXPECT_TRUE(LogText().contains("not ready")) << LogText().toStdString();

    // The answer Retry: meanwhile the folder stopped being a mount point of the configuration.
    Ui.Answer("DRIVENOTREADY", mrYes);
    Ui.At("ShowMessageBox:DRIVENOTREADY", [this] {
        Src.File("Data/a.txt", "newer source");
        Src.SetTime("Data/a.txt", QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC));
        SetMountConfiguration(Home.File("fstab", "# nothing\n"), Home.Folder("units"));
    });
    EXPECT_EQ(Run(), rsErrors); // the drive was not ready once
    EXPECT_EQ(RunCounters.Errors, 1);
    EXPECT_EQ(Dest.Read("Data/a.txt"), "newer source");
    SetMountConfiguration(QString(), QString());
}

// A mirror whose source folder is empty while the destination has nothing to delete, and a two-way
// run whose snapshot lists nothing on the empty side, are ordinary runs.
TEST_F(RunTest, AnEmptySideThatLosesNothingIsAnOrdinaryRun)
{
    cParameters& p = Parameters;
    p.SearchDirectories.Clear();
    p.SearchDirectories.Add("\\Data\\*");
    Src.Folder("Data");
    Dest.File("Data/a.txt", "backup");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString(); // OrphanModeD2 skips
    EXPECT_EQ(Dest.Read("Data/a.txt"), "backup");

    p.TouchSrc = true;
    p.OrphanModeB = omLookup;
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString(); // the first run: no snapshot yet
    EXPECT_EQ(Src.Read("Data/a.txt"), "backup");
}

// A side emptied on purpose: whoever can answer is asked, whatever the share-of-deletions setting,
// with the folder and the number of files to delete; No (the default) holds the run, Yes lets the
// deletions go ahead. Where nobody can answer, the run holds and says why, never "No differences
// found", and its summary counts the folder.
class RunSideEmptiedOnPurpose : public RunTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RunSideEmptiedOnPurpose, IsAskedAboutWhereSomeoneCanAnswer)
{
    const bool lookup = GetParam();
    cParameters& p = Parameters;
    p.SearchDirectories.Clear();
    p.SearchDirectories.Add("\\Data\\*");
    p.Percentage = false;
    p.TouchSrc = lookup;
    p.OrphanModeB = omLookup;
    p.OrphanModeD2 = omDelete;
    Src.File("Data/a.txt", "a");
    Src.File("Data/Sub/b.txt", "b");
    Dest.Folder("Data");
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_TRUE(QFile::remove(Src.Path("Data/a.txt")));
    ASSERT_TRUE(QFile::remove(Src.Path("Data/Sub/b.txt")));

    Ui.Boxes.clear();
    Ui.NoWindowSeen = true;
    EXPECT_EQ(Run(), rsErrors) << LastRunLog().toStdString();
    Ui.NoWindowSeen = false;
    EXPECT_EQ(Dest.Read("Data/a.txt"), "a");
    EXPECT_EQ(Ui.BoxIds(), QStringList{"FOLDERSHELD"});
    ASSERT_FALSE(Ui.Boxes.empty());
    EXPECT_TRUE(Ui.Boxes.back().Text.contains("D:\\Data\\")) << Ui.Boxes.back().Text.toStdString();
    EXPECT_FALSE(LastRunLog().contains("no differences found"));
    TMyStringList summary;
    Parameters.WriteSummary(&summary);
    EXPECT_TRUE(
        summary.Text().contains(QRegularExpression("Folders held back \\(empty or not mounted\\): +1")))
        << summary.Text().toStdString();

    Ui.Boxes.clear();
    EXPECT_EQ(Run(), rsErrors); // the box's default: No
    EXPECT_EQ(Dest.Read("Data/Sub/b.txt"), "b");
    ASSERT_EQ(Ui.BoxIds().count("PERCENTAGE"), 1);
    const cMessageBox& question = Ui.Boxes.front();
    EXPECT_TRUE(question.Text.contains("D:\\Data\\")) << question.Text.toStdString();
    EXPECT_TRUE(question.Text.contains("2 files on the other side would be deleted"));
    EXPECT_EQ(question.Preset, mrNo);
    EXPECT_EQ(question.DefaultButton, mbNo);

    Ui.Answer("PERCENTAGE", mrYes);
    // Problem messages switched off: nobody is asked, the run holds.
    p.Problem3Message = false;
    Ui.Boxes.clear();
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_EQ(Ui.BoxIds().count("PERCENTAGE"), 0);
    EXPECT_EQ(Dest.Read("Data/a.txt"), "a");
    p.Problem3Message = true;

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    Ui.Answer("PERCENTAGE", mrNo);
    EXPECT_FALSE(Dest.Exists("Data/a.txt"));
    EXPECT_FALSE(Dest.Exists("Data/Sub/b.txt"));
    EXPECT_TRUE(LogText().contains("deleting 2 files on the other side was confirmed"));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString(); // in step now
}

INSTANTIATE_TEST_SUITE_P(Mode, RunSideEmptiedOnPurpose, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TwoWayLookup" : "Mirror");
                         });
