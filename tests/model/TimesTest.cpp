/*
 * These tests check the time helpers. They cover converting and formatting file times, the wait
 * loop that serves UI events, and the hand-built long-time text that must match the locale's own
 * formatting. Formatting expectations use US-style output such as "3/5/24 2:07:09 PM". The wait
 * test drives a FakeClock from the scripted UI's ProcessMessages hook, so time moves only when
 * events are served. The locale test changes the process-wide default QLocale and puts it back.
 */
#include "model/Times.h"
#include "model/Variables.h"
#include "support/FakeClock.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Builds a file time from UTC calendar fields through QDateTime.
FileTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return FileTimeFromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC));
}

} // namespace

TEST(Times, SystemTimeInOneLineAndInOneLinePerField)
{
    cSystemTime t;
    t.Year = 2025;
    t.Month = 1;
    t.Day = 1;
    t.DayOfWeek = 3; // not written
    EXPECT_EQ(SystemTimeToText(t, false), "Year=2025 Month=1 Day=1 Hour=0 Minute=0 Second=0 Milliseconds=0");
    t.Milliseconds = 999;
    // In the per-line form each name is padded to 13 characters and followed by a tab, " = ", the
    // value and a CR.
    EXPECT_EQ(SystemTimeToText(t, true), "Year         \t = 2025\r"
                                         "Month        \t = 1\r"
                                         "Day          \t = 1\r"
                                         "Hour         \t = 0\r"
                                         "Minute       \t = 0\r"
                                         "Second       \t = 0\r"
                                         "Milliseconds \t = 999\r");
}

TEST(Times, FileTimeFieldsAndStampsBeyondRangeAsYear30000)
{
    // Both stamps are beyond the range the conversion handles, and each comes out as 1 January
    // 30000.
    EXPECT_EQ(SystemTimeToText(FileTimeToSystemTime(FileTime(0xFFFFFFFF00000000ull)), false),
              "Year=30000 Month=1 Day=1 Hour=0 Minute=0 Second=0 Milliseconds=0");
    EXPECT_EQ(SystemTimeToText(FileTimeToSystemTime(FileTime(0x8000000000000000ull)), false),
              "Year=30000 Month=1 Day=1 Hour=0 Minute=0 Second=0 Milliseconds=0");
    // The epoch plus 1234 ms gives 1970-01-01 00:00:01.234.
    EXPECT_EQ(
        SystemTimeToText(
            FileTimeToSystemTime(FileTime(FileTime::UnixEpochTicks + 1234 * FileTime::TicksPerMs)), false),
        "Year=1970 Month=1 Day=1 Hour=0 Minute=0 Second=1 Milliseconds=234");
    EXPECT_EQ(FileTimeToSystemTime(At(2025, 1, 1, 0, 0, 0)).DayOfWeek, 3); // Wednesday, Sunday being 0
}

TEST(Times, TextsInTheLocaleFormats)
{
    // At exactly midnight only the date is written.
    EXPECT_EQ(FileTimeToText(At(2024, 3, 5, 14, 7, 9)), "3/5/24 2:07:09 PM");
    EXPECT_EQ(FileTimeToText(At(2024, 3, 5, 0, 0, 0)), "3/5/24");
    EXPECT_EQ(FormatOnDateAt(FileTimeToDateValue(At(2024, 3, 5, 14, 7, 9))),
              "on Tuesday, March 5, 2024 at 2:07 PM");
    EXPECT_EQ(LastRunText(At(2024, 3, 5, 14, 7, 9), true), "on Tuesday, March 5, 2024 at 2:07 PM");
}

TEST(Times, NoLastRunBefore1980)
{
    // The default file time has no last run; the true argument wraps the text in parentheses.
    EXPECT_EQ(LastRunText(FileTime(), true), "(none so far)");
    EXPECT_EQ(LastRunText(FileTime(), false), "none so far");
    // The limit is the start of 1980: one second earlier still counts as no run.
    EXPECT_EQ(LastRunText(At(1979, 12, 31, 23, 59, 59), false), "none so far");
    EXPECT_NE(LastRunText(At(1980, 1, 1, 0, 0, 0), false), "none so far");
}

TEST(Times, DateValueOfAFileTimeWithAndWithoutLocalTime)
{
    const FileTime t = At(2024, 3, 5, 12, 0, 0);
    // Noon on 2024-03-05 is 45356 whole days plus .5. With false the value stays in UTC; with true
    // the time is first shifted to local time.
    EXPECT_DOUBLE_EQ(FileTimeToDateTimeEx(t, false), 45356.5);
    EXPECT_DOUBLE_EQ(FileTimeToDateTimeEx(t, true), FileTimeToDateValue(UtcToLocalFileTime(t)));
}

TEST(Times, WaitSecondsServesEventsUntilTheClockHasMovedOn)
{
    FakeClock clock(QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC));
    ScriptedUi ui;
    // Each served event advances the clock by 250 ms, so 3 seconds take 12 calls.
    ui.At("ProcessMessages", [&] { clock.AdvanceMs(250); });
    WaitSeconds(3);
    EXPECT_EQ(ui.Count("ProcessMessages"), 12);

    WaitSeconds(0); // events are still served once
    EXPECT_EQ(ui.Count("ProcessMessages"), 13);
}

// The long time of a file is written without asking the locale for every file: it must read exactly
// as the locale writes it, in 12- and 24-hour locales, with their own markers and digits.
TEST(Times, LongTimeTextReadsAsTheLocaleWritesIt)
{
    // QLocale::setDefault changes the whole process, so the default locale is saved here and
    // restored at the end.
    const QLocale saved;
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_CA", "ja_JP", "ko_KR", "zh_TW", "ar_EG",
                             "fa_IR", "hi_IN", "sq_AL", "bg_BG", "es_MX"}) {
        const QLocale locale{QString::fromLatin1(name)};
        QLocale::setDefault(locale);
        // The times cover midnight, noon, one minute before each, and fields with a single digit,
        // so the 12-hour conversions are checked at their edges.
        for (const QTime& t : {QTime(0, 0, 0), QTime(0, 5, 9), QTime(9, 7, 3), QTime(11, 59, 59), QTime(12, 0, 0),
                               QTime(13, 4, 5), QTime(23, 59, 59)})
            EXPECT_EQ(LongTimeText(t), locale.toString(t, LongTimeFormat())) << name << ' ' << LongTimeFormat().toStdString();
    }
    QLocale::setDefault(saved);
}
