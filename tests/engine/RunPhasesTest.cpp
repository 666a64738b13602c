/*
 * Drives whole runs through the RunTest fixture and checks one phase or option at a time, from
 * deletions and mirror cleanup to folder creation, drive handling, compressed or encrypted
 * destinations and ejecting. Each test builds trees with Src and Dest, sets Parameters, may hook a
 * UI call with Ui.At, calls Run() and then checks the files, RunCounters and the logged ids. The
 * two recording fakes register themselves when constructed and unregister when destroyed, so each
 * must outlive every Run() that should see it. They record what the engine hands them instead of
 * touching the system.
 */
#include "engine/RunTestFixture.h"
#include "platform/FormatOffer.h"
#include "platform/NetworkLogin.h"
#include "support/FakeEjectService.h"

#include <QFileInfo>

namespace {
// A fixed UTC noon, so comparing lastModified against it does not depend on the machine's time
// zone.
QDateTime Day(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(12, 0), Qt::UTC);
}

// Each Connect only records the path and refuses with BadNetName; an empty Paths list proves that
// the run never tried to connect.
class RecordingShare : public cNetworkLogin
{
public:
    RecordingShare() { SetNetworkLogin(this); }
    ~RecordingShare() override { SetNetworkLogin(nullptr); }
    cErrorCode Connect(const QString& path, const QString&, const QString&) override
    {
        Paths << path;
        return ec::BadNetName;
    }
    QStringList Paths;
};

// Records each drive the run offers to format and answers true, so the run goes on as if the offer
// had been handled.
class RecordingFormat : public cFormatOffer
{
public:
    RecordingFormat() { SetFormatOffer(this); }
    ~RecordingFormat() override { SetFormatOffer(nullptr); }
    bool Offer(const QString& drive) override
    {
        Drives << drive;
        return true;
    }
    QStringList Drives;
};
} // namespace

TEST_F(RunTest, CancelDuringDeletionsFinishesThemAndSkipsCopying)
{
    Parameters.TouchSrc = true;
    Parameters.CompareFiles.Clear();
    Parameters.CompareFiles.Add("*.txt");
    Parameters.DeleteFiles.Add("*.tmp");
    for (int k = 0; k < 4; ++k)
        Src.File(QStringLiteral("d%1.tmp").arg(k), "x");
    Src.File("keep.txt", "k");
    // The hook fires on every progress update. Cancelling at position 1 of the deletion search
    // lands after the first step of that phase, yet all four .tmp files must still go and keep.txt
    // must never be copied.
    Ui.At("SetProgressPosition", [this] {
        if (Ui.Info[0] == "Searching for files to delete" && Ui.ProgressPosition == 1)
            Canceled = true;
    });
    EXPECT_EQ(Run(), rsCanceled) << LogText().toStdString();
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(Src.Exists(QStringLiteral("d%1.tmp").arg(k)));
    EXPECT_EQ(RunCounters.FilesDeleted, 4);
    EXPECT_FALSE(Dest.Exists("keep.txt"));
}

TEST_F(RunTest, MirrorDeletesOrphansAndThenTheirEmptyFolders)
{
    Parameters.OrphanModeD2 = omDelete;
    Parameters.DeleteEmptyDestDirs = true;
    Src.File("a.txt", "a");
    Dest.File("gone/old.txt", "old");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_FALSE(Dest.Exists("gone/old.txt"));
    EXPECT_FALSE(Dest.Exists("gone"));
    EXPECT_EQ(RunCounters.FilesDeleted, 1);
    EXPECT_EQ(RunCounters.DirsDeleted, 1);
    EXPECT_EQ(Dest.Read("a.txt"), "a");
}

TEST_F(RunTest, CreatesEmptyFoldersAndTransfersDirectoryTimes)
{
    Parameters.CreateAllDestDirs = true;
    Parameters.TransferDirProperties = true;
    Src.Folder("empty/deeper");
    Src.File("full/a.txt", "a");
    Src.SetTime("full", Day(2));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_TRUE(QFileInfo(Dest.Path("empty/deeper")).isDir());
    EXPECT_EQ(QFileInfo(Dest.Path("full")).lastModified(), Day(2));
    EXPECT_TRUE(LogIds().contains("STAMPSCOPIEDFORWARD"));
}

// The fixture's destination is the lettered drive E:, so wake-up has no share to connect to, while
// the format offer gets exactly that letter.
TEST_F(RunTest, FormatIsOfferedForALetteredDestinationAndWakeUpLeavesLettersAlone)
{
    RecordingShare share;
    RecordingFormat format;
    Parameters.WakeUp = true;
    Parameters.OfferFormat = true;
    Src.File("a.txt", "a");
    EXPECT_EQ(Run(), rsSuccess);
    // Drive letters are not network paths: there is nothing to connect.
    EXPECT_TRUE(share.Paths.isEmpty());
    EXPECT_EQ(format.Drives, QStringList({"E:"}));
}

TEST_F(RunTest, CompressedDestinationStoresZlAndNeedsNoCopyNextTime)
{
    Parameters.DirZlib = true;
    Parameters.Verify = true;
    // 10000 identical bytes compress far below 1000. The second run copies nothing forward, which
    // shows that the stored ZL file is taken as up to date with its source.
    Src.File("a.txt", QByteArray(10000, 'a'));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    const QByteArray stored = Dest.Read("a.txt");
    EXPECT_TRUE(stored.startsWith("ZL"));
    EXPECT_LT(stored.size(), 1000);
    EXPECT_EQ(RunCounters.FilesVerified, 1);
    EXPECT_EQ(Run(), rsSuccess);
    EXPECT_EQ(RunCounters.FilesForward, 0);
}

TEST_F(RunTest, EncryptedDestinationKeepsTheLengthAndVerifiesThroughTheKey)
{
    // The key must not appear in the log, and Parameters.TAK must be empty once the run ends.
    const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
    Parameters.DirAes = true;
    Parameters.DirAesStorage = 0;
    Parameters.DirAesKey = key;
    Parameters.DirAesHash = 0;
    Parameters.Verify = true;
    Src.File("a.txt", "plain text of some length");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    const QByteArray stored = Dest.Read("a.txt");
    EXPECT_EQ(stored.size(), QByteArray("plain text of some length").size());
    EXPECT_NE(stored, "plain text of some length");
    EXPECT_EQ(RunCounters.FilesVerified, 1);
    EXPECT_TRUE(Parameters.TAK.isEmpty());
    EXPECT_FALSE(LogText().contains(key));
}

TEST_F(RunTest, MissingKeyStopsTheRunBeforeAnythingIsDeletedOrWritten)
{
    Parameters.DirAes = true;
    Parameters.DirAesStorage = 2; // typed at each run
    Parameters.OrphanModeD2 = omDelete;
    Src.File("a.txt", "a");
    Dest.File("old.txt", "old");
    // The key is missing, so the run is canceled before the orphan deletion or the copy, and
    // old.txt survives.
    EXPECT_EQ(Run(), rsCanceled) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("old.txt"), "old");
    EXPECT_FALSE(Dest.Exists("a.txt"));
}

TEST_F(RunTest, EjectTakesTheDestinationAwayEvenAfterACancelUnlessShiftIsHeld)
{
    FakeEjectService service;
    // Maps the destination root to a volume on a block device, so an eject has something to
    // unmount.
    service.Volumes = {{"/", "root"}, {Dest.Root(), "stick"}};
    service.Mounts[Dest.Root()] = {"/block/sdb1", "/drive/usb", {}, true, false, true, false};
    Parameters.EjectDisk = true;
    Parameters.ShowPreview = true;
    // Refusing the preview cancels the run, yet the eject must still unmount the destination.
    Ui.OnPreview = [] { return false; };
    Src.File("a.txt", "alpha");

    EXPECT_EQ(Run(), rsCanceled);
    EXPECT_FALSE(Dest.Exists("a.txt"));
    EXPECT_TRUE(service.Calls.contains("Unmount /block/sdb1")) << service.Calls.join(", ").toStdString();

    service.Calls.clear();
    // With Shift held, the same canceled run makes no call to the service at all.
    Ui.Shift = true;
    EXPECT_EQ(Run(), rsCanceled);
    EXPECT_TRUE(service.Calls.isEmpty()) << service.Calls.join(", ").toStdString();
}
