#include "app/Scheduler.h"

#include "model/Global.h"
#include "model/MyStringList.h"

#include <QDate>
#include <QDateTime>

namespace {
// How far back the local time may go and still count as a repeated stretch (the end of daylight saving
// time, a small correction of the clock) rather than a clock set back on purpose.
constexpr qint64 RepeatWindowMinutes = 120;
} // namespace

std::uint32_t TodaysBit(const QDate& date)
{
    // dayOfWeek: Monday 1 to Sunday 7.
    return scWeekday(date.dayOfWeek() - 1);
}

bool EntryIsSound(std::uint32_t entry)
{
    return (entry & 0x00FF0000u) == 0 && (entry & scMinuteMask) < 1440;
}

const TMyStringList* ScheduleOf(const cParameters& p)
{
    switch (p.FileType) {
    case ftProfile:
        return &p.Scheduleds;
    case ftBatch:
        return &p.Batch.bScheduleds;
    default:
        return nullptr;
    }
}

bool ScheduleArmed(const TMyStringList* schedule)
{
    if (!schedule)
        return false;
    for (int i = 0; i < schedule->Count(); ++i)
        if ((std::uint32_t(schedule->Objects(i)) & scOff) == 0)
            return true;
    return false;
}

int ScheduledEntryAt(const TMyStringList* schedule, const QDate& date, int minute)
{
    if (!schedule || !date.isValid())
        return -1;
    const std::uint32_t today = TodaysBit(date);
    for (int i = 0; i < schedule->Count(); ++i) {
        const auto entry = std::uint32_t(schedule->Objects(i));
        if ((entry & scOff) == 0 && (entry & today) != 0 && EntryIsSound(entry) &&
            int(entry & scMinuteMask) == minute)
            return i;
    }
    return -1;
}

int cScheduleClock::DelayToNextMinute(const QDateTime& localNow)
{
    const QTime t = localNow.time();
    const int intoMinute = t.second() * 1000 + t.msec();
    return 60'000 - intoMinute + TickMarginMs;
}

bool cScheduleClock::Take(const QDate& date, int minute)
{
    const qint64 key = date.toJulianDay() * 1440 + minute;
    if (Last >= 0 && key <= Last && Last - key <= RepeatWindowMinutes)
        return false;
    Last = key;
    return true;
}
