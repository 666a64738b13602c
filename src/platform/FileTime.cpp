/*
 * Converts between the program's 1601-based tick counts and its other time forms: date values,
 * QDateTime, timespec and local time. Every path that builds a FileTime from a wider intermediate
 * goes through FromTicks, which computes in __int128 and clamps to a lower bound and to
 * FileTime::MaxTicks, so no input can overflow or wrap. Times from the file system are clamped to
 * at least 2^32 ticks, so they never read as missing. Local shifts use the offset in force at the
 * program clock's current moment.
 */
#include "platform/FileTime.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace {

// FileTimeToDateValue and DateValueToFileTime both go through whole milliseconds, so a round trip
// truncates, then rounds, to the millisecond.
constexpr std::int64_t MsPerDay = 86'400'000;
// Days from 1601-01-01 to 1899-12-30.
constexpr std::int64_t DaysFrom1601To1899 = 109'205;
constexpr std::int64_t MsFrom1601ToUnixEpoch = std::int64_t(FileTime::UnixEpochTicks / FileTime::TicksPerMs);
// The smallest time whose high half is set: the least a time from the file system may be.
constexpr std::uint64_t LeastExistingTicks = std::uint64_t(1) << 32;
// Day range that is safe to turn into milliseconds (far beyond every file time).
constexpr double DayLimit = 1.0e8;

const QDate& DateValueZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

// A date value split into whole days since 1899-12-30 and the milliseconds of that day.
struct cDayAndMs
{
    std::int64_t Day = 0;
    std::int64_t Ms = 0;
};

// A NaN gives day 0 with 0 ms. The clamp keeps the later int64 casts and the multiplication by
// MsPerDay in range. For -1.25 this gives Day -1 and Ms 21,600,000: the fraction is kept positive
// whatever the sign.
cDayAndMs SplitDateValue(double value)
{
    if (std::isnan(value))
        return {};
    value = std::clamp(value, -DayLimit, DayLimit);
    const double whole = std::trunc(value);
    cDayAndMs r{std::int64_t(whole), std::llround(std::fabs(value - whole) * double(MsPerDay))};
    // For example 0.99999999999 rounds to 86,400,000 ms and becomes day 1 at 0 ms.
    if (r.Ms >= MsPerDay) { // rounding reached the next midnight
        r.Ms -= MsPerDay;
        r.Day += 1;
    }
    return r;
}

double JoinDateValue(std::int64_t day, std::int64_t msOfDay)
{
    const double fraction = double(msOfDay) / double(MsPerDay);
    // This is the inverse of SplitDateValue: day -1 with 6 hours of ms gives -1 - 0.25 = -1.25.
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

FileTime FromTicks(__int128 ticks, std::uint64_t least)
{
    // The least bound is 0 for converted calendar values, 1 for a shifted non-zero time, and 2^32
    // for file-system times.
    if (ticks < __int128(least))
        return FileTime(least);
    if (ticks > __int128(FileTime::MaxTicks))
        return FileTime(FileTime::MaxTicks);
    return FileTime(std::uint64_t(ticks));
}

FileTime ShiftBySeconds(FileTime t, std::int64_t seconds)
{
    if (t.IsZero())
        return t;
    // A time already at or above 2^32 ticks stays there, so an existing file's time is never
    // shifted into the range read as missing. Any other non-zero time stays at least 1. For
    // example, 2^32 ticks shifted by -3600 s is clamped back to 2^32.
    const std::uint64_t least = t.High() != 0 ? LeastExistingTicks : 1;
    return FromTicks(__int128(t.Ticks()) + __int128(seconds) * FileTime::TicksPerSecond, least);
}

} // namespace

double FileTimeToDateValue(FileTime t)
{
    const std::int64_t ms = std::int64_t(t.Ticks() / FileTime::TicksPerMs);
    // A zero file time gives day -109,205 with 0 ms, which is DateValueOf1601.
    return JoinDateValue(ms / MsPerDay - DaysFrom1601To1899, ms % MsPerDay);
}

FileTime DateValueToFileTime(double value)
{
    const cDayAndMs split = SplitDateValue(value);
    // Before 1601 the day sum is negative, so the ticks fall below 0 and FromTicks returns a zero
    // time.
    const __int128 ms = __int128(split.Day + DaysFrom1601To1899) * MsPerDay + split.Ms;
    return FromTicks(ms * FileTime::TicksPerMs, 0);
}

QDateTime FileTimeToQDateTime(FileTime t)
{
    const std::int64_t ms = std::int64_t(t.Ticks() / FileTime::TicksPerMs);
    return QDateTime::fromMSecsSinceEpoch(ms - MsFrom1601ToUnixEpoch, Qt::UTC);
}

FileTime FileTimeFromQDateTime(const QDateTime& t)
{
    if (!t.isValid())
        return {};
    const __int128 ms = __int128(t.toMSecsSinceEpoch()) + MsFrom1601ToUnixEpoch;
    return FromTicks(ms * FileTime::TicksPerMs, 0);
}

double DateValueFromQDateTime(const QDateTime& t)
{
    if (!t.isValid())
        return 0.0;
    return JoinDateValue(DateValueZero().daysTo(t.date()), t.time().msecsSinceStartOfDay());
}

QDateTime DateValueToQDateTime(double value, Qt::TimeSpec spec)
{
    const cDayAndMs split = SplitDateValue(value);
    return QDateTime(DateValueZero().addDays(split.Day), QTime::fromMSecsSinceStartOfDay(int(split.Ms)),
                     spec);
}

FileTime FileTimeFromTimespec(const timespec& t)
{
    // Dividing tv_nsec by 100 truncates nanoseconds to whole ticks.
    const __int128 ticks =
        __int128(t.tv_sec) * FileTime::TicksPerSecond + t.tv_nsec / 100 + FileTime::UnixEpochTicks;
    return FromTicks(ticks, LeastExistingTicks);
}

timespec FileTimeToTimespec(FileTime t)
{
    const std::int64_t sinceEpoch = std::int64_t(t.Ticks()) - std::int64_t(FileTime::UnixEpochTicks);
    const std::int64_t perSecond = std::int64_t(FileTime::TicksPerSecond);
    std::int64_t seconds = sinceEpoch / perSecond;
    std::int64_t rest = sinceEpoch % perSecond;
    // For example, 5 ticks before the epoch gives seconds -1 and tv_nsec 999,999,500.
    if (rest < 0) { // before 1970: whole seconds round down, nanoseconds stay positive
        rest += perSecond;
        seconds -= 1;
    }
    timespec r{};
    r.tv_sec = time_t(seconds);
    r.tv_nsec = long(rest * 100);
    return r;
}

int CurrentUtcOffsetSeconds()
{
    return Clock().NowLocal().offsetFromUtc();
}

FileTime UtcToLocalFileTime(FileTime utc, int offsetSeconds)
{
    return ShiftBySeconds(utc, offsetSeconds);
}

FileTime LocalFileTimeToUtc(FileTime local, int offsetSeconds)
{
    return ShiftBySeconds(local, -std::int64_t(offsetSeconds));
}

FileTime UtcToLocalFileTime(FileTime utc)
{
    return UtcToLocalFileTime(utc, CurrentUtcOffsetSeconds());
}

FileTime LocalFileTimeToUtc(FileTime local)
{
    return LocalFileTimeToUtc(local, CurrentUtcOffsetSeconds());
}

FileTime FileTimeNowUtc()
{
    return FileTimeFromQDateTime(Clock().NowUtc());
}
