#include "engine/transfer/CopyProgress.h"

#include <gtest/gtest.h>

namespace {
struct ProgressCase
{
    const char* Name;
    qint64 ElapsedMs;   // time counted by the ticks
    qint64 RunWritten;  // bytes moved in the phase
    qint64 FileWritten; // bytes of the current file
    qint64 DoneSize;    // bytes of the finished files
    qint64 TransferSize;
    int Width; // inner width of the bar
    // Expected:
    const char* Elapsed;
    const char* Rate;
    const char* Remaining;
    int Bar;
};

const ProgressCase Cases[] = {
    {"zero total", 30000, 0, 0, 0, 0, 780, "00:00:30", "0.0 kB/sec", "", 0},
    {"under ten seconds", 9999, 5000000, 1000, 4999000, 10000000, 780, "00:00:09", "", "", 390},
    {"at ten seconds", 10000, 10240000, 0, 10240000, 20480000, 780, "00:00:10", "1,000.0 kB/sec", "00:00:10",
     390},
    {"remaining rounds to the second", 20000, 3000, 0, 3000, 5080, 100, "00:00:20", "0.1 kB/sec", "00:00:14",
     59},
    {"over a day", 90061000, 90061000, 0, 90061000, 2 * 90061000LL, 780, "25:01:01", "1.0 kB/sec", "25:01:01",
     390},
    // The current file grew past the size counted at the scan: the bar stops at its end and the
    // remaining time at zero.
    {"a file that grew", 12000, 6000, 6000, 0, 4000, 780, "00:00:12", "0.5 kB/sec", "00:00:00", 780},
    {"nothing moved after ten seconds", 15000, 0, 0, 0, 4096, 780, "00:00:15", "0.0 kB/sec", "", 0},
    {"sizes beyond what width times size can hold", 60000, 1LL << 61, 0, 1LL << 61, 1LL << 62, 780,
     "00:01:00", "37,529,996,894,754.1 kB/sec", "00:01:00", 390},
};

class CopyProgressFormulas : public testing::TestWithParam<ProgressCase>
{
};
} // namespace

TEST_P(CopyProgressFormulas, TimeRateRemainingAndBar)
{
    const ProgressCase& c = GetParam();
    cCopyProgress p;
    p.Start(1000);
    p.ShowProgress(c.FileWritten, c.RunWritten);
    p.Tick(1000 + c.ElapsedMs);
    EXPECT_EQ(p.ElapsedText(), c.Elapsed);
    EXPECT_EQ(p.RateText(), c.Rate);
    EXPECT_EQ(p.RemainingText(c.TransferSize, c.DoneSize), c.Remaining);
    EXPECT_EQ(BarWidth(c.Width, c.DoneSize, c.FileWritten, c.TransferSize), c.Bar);
}

INSTANTIATE_TEST_SUITE_P(Table, CopyProgressFormulas, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ProgressCase>& info) {
                             std::string name = info.param.Name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(CopyProgress, TimeWhileBlockedIsNotCountedAndBlocksNest)
{
    cCopyProgress p;
    p.Start(0);
    p.Tick(4000);
    p.SetTimerBlocked(true); // the interruption dialog
    p.SetTimerBlocked(true); // a box asked from it
    p.Tick(60000);
    p.SetTimerBlocked(false); // the box closes: the dialog is still open
    EXPECT_TRUE(p.TimerBlocked());
    p.Tick(90000);
    p.SetTimerBlocked(false);
    EXPECT_FALSE(p.TimerBlocked());
    p.Tick(93000);
    EXPECT_EQ(p.ElapsedMs(), 7000);
    p.SetTimerBlocked(false); // one unblock too many does not let a later block go unheard
    p.SetTimerBlocked(true);
    p.Tick(99000);
    EXPECT_EQ(p.ElapsedMs(), 7000);
}

TEST(CopyProgress, AClockSetBackTakesNoTimeAway)
{
    cCopyProgress p;
    p.Start(50000);
    p.Tick(20000);
    p.Tick(23000);
    EXPECT_EQ(p.ElapsedMs(), 3000);
}

TEST(CopyProgress, GradientRunsFromOrangeOrGreenToWhite)
{
    EXPECT_EQ(BarColor(wmCopy, 0, 100), 0xFFCE00u);
    EXPECT_EQ(BarColor(wmCopy, 50, 100), 0xFFE780u); // 206 + 24.5 and 127.5 round up
    EXPECT_EQ(BarColor(wmCopy, 99, 100), 0xFFFFFCu);
    EXPECT_EQ(BarColor(wmVerify, 0, 100), 0x00FF00u);
    EXPECT_EQ(BarColor(wmVerify, 99, 100), 0xFCFFFCu);
}
