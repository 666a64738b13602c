#pragma once

#include <QDateTime>

#include <compare>
#include <cstdint>
#include <ctime>

// A file time as the program keeps it everywhere: a count of 100-nanosecond ticks since
// 1 January 1601, 00:00. Whether the count is UTC or local time is the holder's business; every
// file time that comes from the file system is UTC. Zero means "no time" (a missing side).
class FileTime
{
public:
    static constexpr std::uint64_t TicksPerMs = 10'000;
    static constexpr std::uint64_t TicksPerSecond = 10'000'000;
    static constexpr std::uint64_t TicksPerDay = 864'000'000'000;
    // Ticks from 1601-01-01 to 1970-01-01, the Unix epoch.
    static constexpr std::uint64_t UnixEpochTicks = 116'444'736'000'000'000;
    // The largest time the program accepts (the Windows limit, about the year 30828).
    static constexpr std::uint64_t MaxTicks = 0x7FFF'FFFF'FFFF'FFFF;

    constexpr FileTime() = default;
    constexpr explicit FileTime(std::uint64_t ticks) : Value(ticks) {}
    constexpr FileTime(std::uint32_t low, std::uint32_t high) : Value((std::uint64_t(high) << 32) | low) {}

    constexpr std::uint64_t Ticks() const { return Value; }
    // The two 32-bit halves, as the record formats and the existence test use them.
    constexpr std::uint32_t Low() const { return std::uint32_t(Value); }
    constexpr std::uint32_t High() const { return std::uint32_t(Value >> 32); }
    constexpr bool IsZero() const { return Value == 0; }

    constexpr auto operator<=>(const FileTime&) const = default;

private:
    std::uint64_t Value = 0;
};

// The last-write time given to a copy that failed its verification: 1 January 1980, 12:02 UTC, the
// earliest even minute that a run accepts as a time in every time zone (from UTC-12). Older than the
// time of any source but those of the first day a run accepts, so the copy is taken for an old file
// and copied again, never copied back (the run's journal lists it as well).
inline constexpr FileTime IncompleteCopyTime{119'600'497'200'000'000};

// All conversions between the program's time forms live here.
//
// A date value is a double of days since 30 December 1899, 00:00, whose fraction is the time of day.
// Before that day the whole part counts back while the fraction still counts forward from midnight
// (-1.25 is 29 December 1899, 06:00), as such values have always been read. Date values carry
// milliseconds: a file time becomes a date value truncated to the millisecond, a date value becomes a
// file time rounded to the millisecond.

// The date value of 1 January 1601, 00:00 (the date value of a zero file time).
constexpr double DateValueOf1601 = -109205.0;

// A file time read as a calendar reading (no zone conversion) and back.
double FileTimeToDateValue(FileTime t);
// Date values before 1601 give zero; beyond the file time range, FileTime::MaxTicks.
FileTime DateValueToFileTime(double value);

// A file time taken as UTC; the result has Qt::UTC and millisecond precision (truncated).
QDateTime FileTimeToQDateTime(FileTime t);
// Any QDateTime, taken at its own zone; an invalid or pre-1601 value gives zero.
FileTime FileTimeFromQDateTime(const QDateTime& t);

// The calendar reading (date and time in the QDateTime's own zone) as a date value, and back
// into a QDateTime of the given time spec.
double DateValueFromQDateTime(const QDateTime& t);
QDateTime DateValueToQDateTime(double value, Qt::TimeSpec spec = Qt::LocalTime);

// Unix times (as stat and utimensat use them). A time from the file system never becomes a time
// that reads as missing: it is at least 2^32 ticks (a non-zero high half), so a file dated before
// 1601 still exists for the program; times past FileTime::MaxTicks are clamped to it.
FileTime FileTimeFromTimespec(const timespec& t);
timespec FileTimeToTimespec(FileTime t);

// UTC <-> local file time with the local zone's offset from UTC at the current moment (from the
// program's clock), not at the date being converted: that is how file times have always been shown,
// and why a file's displayed time moves by an hour when daylight saving time begins or ends.
// Zero stays zero; a non-zero time never becomes one that reads as missing.
FileTime UtcToLocalFileTime(FileTime utc);
FileTime LocalFileTimeToUtc(FileTime local);
// The same with an explicit offset (seconds east of UTC).
FileTime UtcToLocalFileTime(FileTime utc, int offsetSeconds);
FileTime LocalFileTimeToUtc(FileTime local, int offsetSeconds);
// The local zone's current offset from UTC in seconds, at the program clock's "now".
int CurrentUtcOffsetSeconds();

// "Now" from the program's clock, as a UTC file time.
FileTime FileTimeNowUtc();
