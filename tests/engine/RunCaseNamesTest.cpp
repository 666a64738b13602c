#include "engine/RunTestFixture.h"

#include <QDir>

#include <sys/stat.h>

// Names pair ignoring case, but the file system keeps "Photo.JPG" and "photo.jpg" apart: every step of
// a run must reach each side's file by the name it has there, so that a copy replaces the file it
// pairs with instead of writing a second one beside it.
namespace {
const QDateTime Older(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QDateTime Newer(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

QStringList Files(const TempTree& tree)
{
    return QDir(tree.Root()).entryList(QDir::Files, QDir::Name);
}
} // namespace

class RunCaseNames : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Parameters.TouchSrc = true;
        Parameters.OrphanModeB = omForwardBackward;
        Parameters.Verify = true;
    }
};

class RunCaseNamesCopy : public RunCaseNames, public ::testing::WithParamInterface<bool>
{
};

// Forward: the source is newer and replaces the destination's file; Backward: the other way round.
// Either way each side ends with one file, under the name it had.
TEST_P(RunCaseNamesCopy, ReplacesThePartnerAndKeepsBothNames)
{
    const bool forward = GetParam();
    Src.File("Photo.JPG", forward ? "newer!" : "older!");
    Dest.File("photo.jpg", forward ? "older!" : "newer!");
    Src.SetTime("Photo.JPG", forward ? Newer : Older);
    Dest.SetTime("photo.jpg", forward ? Older : Newer);

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_EQ(Files(Src), QStringList({"Photo.JPG"}));
    EXPECT_EQ(Files(Dest), QStringList({"photo.jpg"}));
    EXPECT_EQ(Src.Read("Photo.JPG"), "newer!");
    EXPECT_EQ(Dest.Read("photo.jpg"), "newer!");
    EXPECT_EQ(forward ? RunCounters.FilesForward : RunCounters.FilesBackward, 1);
    EXPECT_EQ(RunCounters.FilesVerified, 1);
    EXPECT_EQ(RunCounters.Errors, 0);
    EXPECT_EQ(QFileInfo(forward ? Dest.Path("photo.jpg") : Src.Path("Photo.JPG")).lastModified(), Newer);
    // The log names each side's file as it is spelled there.
    EXPECT_TRUE(LogText().contains("E:\\photo.jpg")) << LogText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Directions, RunCaseNamesCopy, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Forward" : "Backward");
                         });

TEST_F(RunCaseNames, DeleteRemovesBothSidesOfThePair)
{
    Parameters.DeleteFiles.Add("*.tmp");
    Src.File("Scratch.TMP", "a");
    Dest.File("scratch.tmp", "b");

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_TRUE(Files(Src).isEmpty());
    EXPECT_TRUE(Files(Dest).isEmpty());
    EXPECT_EQ(RunCounters.FilesDeleted, 2);
}

TEST_F(RunCaseNames, LookupSnapshotRecordsEachSidesSpelling)
{
    Parameters.OrphanModeB = omLookup;
    Src.File("Photo.JPG", "newer!");
    Dest.File("photo.jpg", "older!");
    Src.SetTime("Photo.JPG", Newer);
    Dest.SetTime("photo.jpg", Older);
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    // A second run finds the pair unchanged: nothing is copied, deleted or doubled.
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(RunCounters.FilesForward + RunCounters.FilesBackward + RunCounters.FilesDeleted, 0);
    EXPECT_EQ(Files(Dest), QStringList({"photo.jpg"}));
    EXPECT_EQ(Files(Src), QStringList({"Photo.JPG"}));
}

// With properties compared, each side's permissions are read under its own spelling: no "not found"
// error on a pair that only differs in case, and a difference is still seen and transferred.
TEST_F(RunCaseNames, PropertiesArePairedUnderEachSidesName)
{
    Parameters.TouchSrc = false;
    Parameters.CompareProperties = true;
    Parameters.TransferPermissions = true;
    Src.File("Photo.JPG", "same");
    Dest.File("photo.jpg", "same");
    Src.SetTime("Photo.JPG", Older);
    Dest.SetTime("photo.jpg", Older);
    ::chmod(QFile::encodeName(Src.Path("Photo.JPG")).constData(), 0600);
    ::chmod(QFile::encodeName(Dest.Path("photo.jpg")).constData(), 0644);

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_EQ(RunCounters.Errors, 0);
    EXPECT_FALSE(LogText().contains("ERROR")) << LogText().toStdString();
    EXPECT_EQ(ModeOf(Dest.Path("photo.jpg")), 0600u);
    EXPECT_EQ(Files(Dest), QStringList({"photo.jpg"}));
}

// The snapshot's own scan walks the trees again after the run: what the search already reported
// (here a name twin) is neither logged nor counted a second time.
TEST_F(RunCaseNames, SnapshotScanRepeatsNoError)
{
    Parameters.OrphanModeB = omLookup;
    Src.File("Notes.txt", "first");
    Src.File("notes.txt", "second");

    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();

    EXPECT_EQ(RunCounters.Errors, 1);
    EXPECT_EQ(RunCounters.CaseTwins, 1); // what the preview tells before anything is copied
    EXPECT_EQ(LogText().count("only in case"), 1) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains("Snapshot written:")) << LogText().toStdString();
}
