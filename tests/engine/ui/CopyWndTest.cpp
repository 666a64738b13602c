/*
 * Tests the progress window TCopyWnd. The bar's width follows the totals it reads through
 * cPhaseTotals. A timer fills in elapsed time, rate and time left, and time spent blocked is not
 * counted. Esc, the close box and the button set the global Interrupted flag. Verify mode changes
 * the captions and the bar colour, and the window's place is restored and saved. Totals points at
 * the fixture's TransferSize and DoneSize, so a test changes what the window reads just by
 * assigning those fields.
 */
#include "engine/ui/CopyWnd.h"

#include "model/RunModel.h"
#include "support/FakeClock.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
class CopyWndTest : public testing::Test
{
protected:
    // Interrupted is global. Clearing it both before and after each test keeps a test that sets it
    // from leaking into the next one.
    void SetUp() override { Interrupted = false; }
    void TearDown() override { Interrupted = false; }

    ScriptedUi Port;
    // The clock starts at a fixed moment and only moves by AdvanceSecs, so the elapsed times the
    // timer shows are exact.
    FakeClock Time{QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC)};
    qint64 TransferSize = 0;
    qint64 DoneSize = 0;
    // Totals is built from the addresses of the two fields, so the assignments made later in a
    // test are what the window sees.
    cPhaseTotals Totals{&TransferSize, &DoneSize};
};
} // namespace

TEST_F(CopyWndTest, BarFollowsThePhaseAndStaysEmptyWithoutATotal)
{
    TCopyWnd wnd("C:\\Profiles\\Backup.nrp", Totals, {});
    EXPECT_EQ(wnd.windowTitle(), "Backup.nrp - Nerolt 7");
    wnd.show();
    EXPECT_EQ(wnd.w, wnd.width() - 18);
    EXPECT_EQ(wnd.Image->parentWidget(), wnd.GrayPnl);
    // With TransferSize at zero there is no total to divide by, so the bar keeps zero width even
    // after bytes are reported.
    EXPECT_EQ(wnd.Image->width(), 0);
    wnd.ShowProgress(4096, 4096);
    EXPECT_EQ(wnd.Image->width(), 0);

    TransferSize = 1000;
    DoneSize = 250;
    wnd.ShowProgress(250, 250);
    // Half the width matches 250 already in DoneSize plus the 250 just reported: 500 of 1000.
    EXPECT_EQ(wnd.Image->width(), wnd.w / 2);
    EXPECT_EQ(wnd.Image->height(), wnd.h);
    EXPECT_EQ(wnd.Bitmap.width(), wnd.w);
    // Bitmap spans the whole width w and is filled in the phase colour.
    EXPECT_EQ(wnd.Bitmap.toImage().pixel(0, 0), 0xFFFFCE00u); // orange at the left while copying
}

TEST_F(CopyWndTest, TimesAndRateByTheTimerWithBlockedTimeLeftOut)
{
    // The total is 40 MiB. After 10 MiB in 10 s the rate is 1 MiB/s, shown as 1,024.0 kB/sec, and
    // the remaining 30 MiB take 30 s.
    TransferSize = 40 * 1024 * 1024;
    TCopyWnd wnd("Backup.nrp", Totals, {});
    wnd.show();

    wnd.ShowProgress(5 * 1024 * 1024, 5 * 1024 * 1024);
    Time.AdvanceSecs(5);
    wnd.CopyTmrTimer();
    EXPECT_EQ(wnd.Elapsed2Lbl->text(), "00:00:05");
    // Rate and time left stay blank while less than ten seconds have passed.
    EXPECT_EQ(wnd.Rate2Lbl->text(), ""); // nothing before ten seconds
    EXPECT_EQ(wnd.Left2Lbl->text(), "");

    // Ticks while blocked add nothing, so the 60 seconds leave the elapsed time at 5 s.
    wnd.SetTimerBlocked(true); // a question is open for a minute
    Time.AdvanceSecs(60);
    wnd.CopyTmrTimer();
    EXPECT_EQ(wnd.Elapsed2Lbl->text(), "00:00:05");
    wnd.SetTimerBlocked(false);

    wnd.ShowProgress(10 * 1024 * 1024, 5 * 1024 * 1024);
    Time.AdvanceSecs(5);
    wnd.CopyTmrTimer();
    EXPECT_EQ(wnd.Elapsed2Lbl->text(), "00:00:10");
    EXPECT_EQ(wnd.Rate2Lbl->text(), "1,024.0 kB/sec");
    EXPECT_EQ(wnd.Left2Lbl->text(), "00:00:30");
}

TEST_F(CopyWndTest, EscAndTheCloseBoxInterruptAndTheRunEnablesTheButtonAgain)
{
    TCopyWnd wnd("Backup.nrp", Totals, {});
    wnd.show();
    // Esc sets the flag and disables the button but leaves the window open.
    QTest::keyClick(&wnd, Qt::Key_Escape);
    EXPECT_TRUE(Interrupted);
    EXPECT_FALSE(wnd.InterruptBtn->isEnabled());
    EXPECT_TRUE(wnd.isVisible());

    Interrupted = false;
    // ActivateInterrupt enables the button again so the next request can be made.
    wnd.ActivateInterrupt();
    EXPECT_TRUE(wnd.InterruptBtn->isEnabled());
    // Closing is turned into an interrupt too, and the window stays visible.
    wnd.close();
    EXPECT_TRUE(Interrupted);
    EXPECT_TRUE(wnd.isVisible());

    Interrupted = false;
    wnd.ActivateInterrupt();
    wnd.InterruptBtn->click();
    EXPECT_TRUE(Interrupted);
    // Each of the three interrupts called ProcessMessages once.
    EXPECT_EQ(Port.Count("ProcessMessages"), 3);
}

TEST_F(CopyWndTest, ComparingCaptionsGreenBarAndThePlaceKept)
{
    int restored = 0, saved = 0;
    // The first callback restores the place and the second saves it; both are counted here.
    cWindowPlace place{[&](QWidget* w) {
                           ++restored;
                           w->move(40, 50);
                       },
                       [&](QWidget*) { ++saved; }};
    {
        TCopyWnd wnd("Backup.nrp", Totals, place);
        // WorkMode is set before show, so the captions and bar colour follow it when the window
        // appears.
        wnd.WorkMode = wmVerify;
        wnd.show();
        EXPECT_EQ(restored, 1);
        EXPECT_EQ(wnd.CopyingLbl->text(), "Comparing");
        EXPECT_EQ(wnd.ToLbl->text(), "to");
        EXPECT_EQ(wnd.Rate1Lbl->text(), "Read rate:");
        EXPECT_EQ(wnd.Bitmap.toImage().pixel(0, 0), 0xFF00FF00u);
        for (const char* name : {"FromDirLbl", "FromFileLbl", "FromSizeLbl", "FromDateLbl", "FromTimeLbl",
                                 "ToDirLbl", "ToFileLbl", "ToSizeLbl", "ToDateLbl", "ToTimeLbl", "RedLbl",
                                 "Elapsed1Lbl", "Elapsed2Lbl", "Left1Lbl", "Left2Lbl", "Rate2Lbl"})
            EXPECT_NE(wnd.findChild<QLabel*>(name), nullptr) << name;
    } // freed while shown, as the run driver does
    // Destroying the window while it is shown saves its place exactly once.
    EXPECT_EQ(saved, 1);
}
