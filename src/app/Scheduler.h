#pragma once

#include <QtGlobal>

#include <cstdint>

// One entry of a weekly schedule: a 32-bit value kept in the object slot of a schedule list item
// (Scheduleds of a profile, bScheduleds of a batch file).
//   bit 31         the entry is switched off
//   bits 30 to 24  Monday to Sunday (weekday n, Monday = 0, is bit 30 - n)
//   bits 23 to 16  zero
//   bits 15 to 0   the minute of the day, 0 to 1439 (hour * 60 + minute)
constexpr std::uint32_t scOff = 0x80000000u;
constexpr std::uint32_t scMonday = 0x40000000u;
constexpr std::uint32_t scTuesday = 0x20000000u;
constexpr std::uint32_t scWednesday = 0x10000000u;
constexpr std::uint32_t scThursday = 0x08000000u;
constexpr std::uint32_t scFriday = 0x04000000u;
constexpr std::uint32_t scSaturday = 0x02000000u;
constexpr std::uint32_t scSunday = 0x01000000u;
constexpr std::uint32_t scMinuteMask = 0x0000FFFFu;

// A new entry: switched on, Monday to Friday, at 0:00.
constexpr std::uint32_t scNewEntry = 0x7C000000u;

// The bit of weekday n (Monday = 0 to Sunday = 6).
constexpr std::uint32_t scWeekday(int n)
{
    return std::uint32_t(1) << (30 - n);
}

class QDate;
class QDateTime;
class TMyStringList;
class cParameters;

// Today's bit of a date: Monday gives scMonday, Sunday scSunday.
std::uint32_t TodaysBit(const QDate& date);

// An entry that can ever run: its minute lies within the day and bits 23 to 16 are clear. Other values
// are kept as they are in the file but never match.
bool EntryIsSound(std::uint32_t entry);

// The schedule of the open file: Scheduleds of a profile, bScheduleds of a batch file, none (null)
// without a file.
const TMyStringList* ScheduleOf(const cParameters& p);

// Whether the schedule arms the timer: at least one entry is switched on.
bool ScheduleArmed(const TMyStringList* schedule);

// The index of the first entry, in stored order, that is switched on, has the date's weekday and
// runs at the minute of the day; -1 for none.
int ScheduledEntryAt(const TMyStringList* schedule, const QDate& date, int minute);

// The schedule check looks at every minute of local time once. Its timer fires shortly after each
// minute boundary (a timer with a fixed period drifts and would skip a minute or see one twice); the
// last minute looked at is remembered so that an early tick, or the hour that the end of daylight
// saving time repeats, is not looked at again. A minute that passed without a tick is not made up.
class cScheduleClock
{
public:
    // How long after a minute boundary the tick comes, so that the local time read then lies safely in
    // the new minute.
    static constexpr int TickMarginMs = 100;
    // Milliseconds from a local time to just after the next minute boundary.
    static int DelayToNextMinute(const QDateTime& localNow);
    // True when the minute (date, minute of the day) is to be looked at now, and remembers it; false
    // for a minute already looked at. A local time more than two hours before the last minute looked
    // at is taken as a clock set back on purpose and looked at again.
    bool Take(const QDate& date, int minute);

private:
    qint64 Last = -1;
};
