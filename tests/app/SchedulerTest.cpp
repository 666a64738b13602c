/*
 * Checks the schedule rules: an entry is a 32-bit word holding weekday bits and an off bit at the
 * top and the minute of the day at the bottom. ScheduledEntryAt picks the entry to run for a date
 * and minute, ScheduleArmed says whether any entry is on, and ScheduleOf picks the list by file
 * type. The cScheduleClock cases feed Take dates and minutes in the orders that ticks could bring
 * them.
 */
#include "app/Scheduler.h"

#include "model/Global.h"
#include "model/MyStringList.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {
// Builds a list the way the app stores it, with an empty string per row and the entry word in the
// object slot, so list indices follow the initializer order.
TMyStringList Schedule(std::initializer_list<std::uint32_t> entries)
{
    TMyStringList list;
    for (const std::uint32_t e : entries)
        list.AddObject(QString(), qint64(e));
    return list;
}

constexpr int At(int hour, int minute)
{
    return hour * 60 + minute;
}

// 2024-01-01 was a Monday.
const QDate Monday(2024, 1, 1);
} // namespace

TEST(Schedule, EntryBitsAsStored)
{
    // Monday and Wednesday at 9:30, then switched off.
    const std::uint32_t entry = scMonday | scWednesday | std::uint32_t(At(9, 30));
    // Monday and Wednesday fill the top byte as 0x50, and switching the entry off turns that byte
    // into 0xD0.
    EXPECT_EQ(entry, 0x50000000u + 570u);
    EXPECT_EQ(entry | scOff, 0xD0000000u + 570u);
    EXPECT_EQ(scNewEntry, scMonday | scTuesday | scWednesday | scThursday | scFriday);
}

TEST(Schedule, TodaysBitFromMondayToSunday)
{
    const std::uint32_t bits[] = {scMonday, scTuesday,  scWednesday, scThursday,
                                  scFriday, scSaturday, scSunday};
    for (int n = 0; n < 7; ++n) {
        // addDays(n) walks from Monday to Sunday, so scWeekday(0) is Monday and scWeekday(6) is
        // Sunday.
        EXPECT_EQ(TodaysBit(Monday.addDays(n)), bits[n]) << n;
        EXPECT_EQ(TodaysBit(Monday.addDays(n)), scWeekday(n)) << n;
        // Only the entry with today's bit runs.
        const TMyStringList list = Schedule({bits[(n + 1) % 7] | 600, bits[n] | 600});
        // Entry 0 carries tomorrow's bit, and n + 1 wraps to Monday when n is 6, so the entry with
        // today's bit, at index 1, must win.
        EXPECT_EQ(ScheduledEntryAt(&list, Monday.addDays(n), 600), 1);
    }
}

TEST(Schedule, WhichEntryRuns)
{
    // Every case is checked on a Monday, so an entry needs scMonday to run. Among several on
    // entries in one minute the first wins, and a minute of 1500 (past 1439) or bits outside the
    // day and minute fields stop an entry.
    const struct
    {
        const char* Name;
        TMyStringList List;
        int Minute;
        int Expected;
    } cases[] = {
        {"matching", Schedule({scMonday | 570}), 570, 0},
        {"other minute", Schedule({scMonday | 570}), 571, -1},
        {"switched off", Schedule({scOff | scMonday | 570}), 570, -1},
        {"first of two in one minute", Schedule({scOff | scMonday | 570, scMonday | 570, scNewEntry | 570}),
         570, 1},
        {"no weekday", Schedule({570}), 570, -1},
        {"minute above the day", Schedule({scMonday | 1500}), 1500, -1},
        {"reserved bits set", Schedule({scMonday | 0x00010000u | 570}), 570, -1},
        {"empty", Schedule({}), 570, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScheduledEntryAt(&c.List, Monday, c.Minute), c.Expected) << c.Name;
    EXPECT_EQ(ScheduledEntryAt(nullptr, Monday, 570), -1);
}

TEST(Schedule, ArmsWhenAnEntryIsOn)
{
    // A null list, an empty list, or a list whose only entry is off does not arm the minute timer.
    EXPECT_FALSE(ScheduleArmed(nullptr));
    const TMyStringList none, off = Schedule({scOff | scMonday | 570}), noDay = Schedule({570});
    EXPECT_FALSE(ScheduleArmed(&none));
    EXPECT_FALSE(ScheduleArmed(&off));
    // An entry without a weekday never runs but still arms the timer.
    EXPECT_TRUE(ScheduleArmed(&noDay));
}

TEST(Schedule, ScheduleOfTheFileType)
{
    // Parameters is global, so FileType is saved and put back afterwards; the EXPECTs do not abort
    // the test, so the restore still runs when one fails.
    cParameters& p = Parameters;
    const cFileType old = p.FileType;
    p.FileType = ftProfile;
    EXPECT_EQ(ScheduleOf(p), &p.Scheduleds);
    p.FileType = ftBatch;
    EXPECT_EQ(ScheduleOf(p), &p.Batch.bScheduleds);
    p.FileType = ftUnknown;
    EXPECT_EQ(ScheduleOf(p), nullptr);
    p.FileType = old;
}

TEST(ScheduleClock, TicksJustAfterEachMinuteBoundary)
{
    const QDate d = Monday;
    // The delay runs to the next whole minute plus TickMarginMs: 50 ms from 9:29:59.950 and a full
    // 60 000 ms from exactly 9:30:00, so each tick lands just after the boundary.
    EXPECT_EQ(cScheduleClock::DelayToNextMinute(QDateTime(d, QTime(9, 29, 59, 950))),
              50 + cScheduleClock::TickMarginMs);
    EXPECT_EQ(cScheduleClock::DelayToNextMinute(QDateTime(d, QTime(9, 30, 0, 0))),
              60'000 + cScheduleClock::TickMarginMs);
    EXPECT_EQ(cScheduleClock::DelayToNextMinute(QDateTime(d, QTime(23, 59, 30, 0))),
              30'000 + cScheduleClock::TickMarginMs);
}

TEST(ScheduleClock, EveryMinuteOnce)
{
    cScheduleClock clock;
    EXPECT_TRUE(clock.Take(Monday, At(9, 29)));
    // A tick that comes a little early still reads the old minute.
    EXPECT_FALSE(clock.Take(Monday, At(9, 29)));
    EXPECT_TRUE(clock.Take(Monday, At(9, 30)));
    // A late tick skips a minute; it is not made up.
    EXPECT_TRUE(clock.Take(Monday, At(9, 32)));
    EXPECT_FALSE(clock.Take(Monday, At(9, 31)));
    // Midnight.
    EXPECT_TRUE(clock.Take(Monday, At(23, 59)));
    // The date counts as well as the minute: minute 0 of the next day is new even though 0 is
    // below 23:59.
    EXPECT_TRUE(clock.Take(Monday.addDays(1), 0));
}

TEST(ScheduleClock, DaylightSavingTime)
{
    // Autumn: 2:00 to 2:59 comes twice; the second pass is not looked at.
    cScheduleClock autumn;
    for (int m = At(2, 0); m <= At(2, 59); ++m)
        EXPECT_TRUE(autumn.Take(Monday, m)) << m;
    for (int m = At(2, 0); m <= At(2, 59); ++m)
        EXPECT_FALSE(autumn.Take(Monday, m)) << m;
    EXPECT_TRUE(autumn.Take(Monday, At(3, 0)));

    // Spring: 2:00 to 2:59 never comes; 3:00 follows 1:59.
    cScheduleClock spring;
    EXPECT_TRUE(spring.Take(Monday, At(1, 59)));
    EXPECT_TRUE(spring.Take(Monday, At(3, 0)));
}

TEST(ScheduleClock, AClockSetBackIsLookedAtAgain)
{
    cScheduleClock clock;
    // Going back from Tuesday to Monday, the earlier date is taken again, while an earlier minute
    // on the same date is refused.
    EXPECT_TRUE(clock.Take(Monday.addDays(1), At(9, 30)));
    EXPECT_TRUE(clock.Take(Monday, At(9, 30)));
    EXPECT_TRUE(clock.Take(Monday, At(9, 31)));
}
