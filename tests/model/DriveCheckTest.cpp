/*
 * Tests CheckDrivesAlive, which checks the source drive, then the destination, and for the first
 * lost one logs it through the callback, shows a DRIVEDEAD box, counts an error and sets the
 * shared Canceled flag.
 */
#include "model/DriveCheck.h"
#include "model/RunModel.h"
#include "support/ScriptedUi.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class DriveCheckTest : public ::testing::Test
{
protected:
    // Only D: is mapped to a real folder here; RunCounters and Canceled are globals, so each test
    // starts from cleared values.
    DriveCheckTest() : Drives({{QChar('D'), Tree.Folder("d")}})
    {
        RunCounters.Clear();
        Canceled = false;
    }
    // Resetting Canceled keeps a cancelled test from leaving later tests cancelled.
    ~DriveCheckTest() override { Canceled = false; }

    void Check(const QString& src, const QString& dest)
    {
        CheckDrivesAlive(Options, src, dest, [this](const QString& drive, cErrorCode error) {
            Logged << QStringLiteral("%1 %2").arg(drive).arg(error);
        });
    }

    TempTree Tree;
    TempDrives Drives;
    ScriptedUi Ui;
    cMessageOptions Options;
    QStringList Logged;
};

} // namespace

TEST_F(DriveCheckTest, LiveDrivesPassQuietly)
{
    Check("D:", "C:");
    EXPECT_TRUE(Logged.isEmpty());
    EXPECT_TRUE(Ui.Boxes.empty());
    EXPECT_FALSE(Canceled);
    EXPECT_EQ(RunCounters.Errors, 0);
}

TEST_F(DriveCheckTest, LostSourceIsLoggedShownCountedAndCancelsWithoutTestingTheDestination)
{
    Check("Q:", "R:");
    // Only the source is logged: the check stops before it tests R:.
    EXPECT_EQ(Logged, QStringList{"Q: 3"});
    ASSERT_EQ(Ui.BoxIds(), QStringList{"DRIVEDEAD"});
    EXPECT_TRUE(Ui.Boxes[0].Text.startsWith("Drive Q: not reachable any more:"));
    const QStringList calls = Ui.Calls.filter(QRegularExpression("SetInfo3Visible|ShowMessageBox"));
    // The third info line is hidden while the box shows and made visible again after it.
    EXPECT_EQ(calls, (QStringList{"SetInfo3Visible off", "ShowMessageBox DRIVEDEAD", "SetInfo3Visible on"}));
    EXPECT_TRUE(Canceled);
    EXPECT_EQ(RunCounters.Errors, 1);
}

TEST_F(DriveCheckTest, LostDestinationIsReportedToo)
{
    Check("D:", "R:");
    EXPECT_EQ(Logged, QStringList{"R: 3"});
    EXPECT_TRUE(Canceled);
    EXPECT_EQ(RunCounters.Errors, 1);
}
