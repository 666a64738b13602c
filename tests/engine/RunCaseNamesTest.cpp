#include "engine/RunTestFixture.h"

#include <QDir>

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

TEST_F(RunCaseNames, ForwardCopyReplacesTheDestinationFileAndKeepsItsName)
{
    Src.File("Photo.JPG", "newer!");
    Dest.File("photo.jpg", "older!");
    Src.SetTime("Photo.JPG", Newer);
    Dest.SetTime("photo.jpg", Older);

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_EQ(Files(Dest), QStringList({"photo.jpg"}));
    EXPECT_EQ(Dest.Read("photo.jpg"), "newer!");
    EXPECT_EQ(Files(Src), QStringList({"Photo.JPG"}));
    EXPECT_EQ(RunCounters.FilesForward, 1);
    EXPECT_EQ(RunCounters.FilesVerified, 1);
    EXPECT_EQ(QFileInfo(Dest.Path("photo.jpg")).lastModified(), Newer);
    // The log names each side's file as it is spelled there.
    EXPECT_TRUE(LogText().contains("photo.jpg")) << LogText().toStdString();
}

TEST_F(RunCaseNames, BackwardCopyReadsTheDestinationFileByItsOwnName)
{
    Src.File("Photo.JPG", "older!");
    Dest.File("photo.jpg", "newer!");
    Src.SetTime("Photo.JPG", Older);
    Dest.SetTime("photo.jpg", Newer);

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_EQ(Files(Src), QStringList({"Photo.JPG"}));
    EXPECT_EQ(Src.Read("Photo.JPG"), "newer!");
    EXPECT_EQ(Files(Dest), QStringList({"photo.jpg"}));
    EXPECT_EQ(RunCounters.FilesBackward, 1);
    EXPECT_EQ(RunCounters.FilesVerified, 1);
}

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
