#pragma once

#include "platform/FileTime.h"

#include <QString>

#include <cstdint>

// Texts of times, and waiting while the program stays responsive. A "date-time" is a date value
// (days since 30 December 1899, see FileTime.h). Texts follow the program's locale (QLocale()).

// The broken-down time the system reports for a file stamp (the fields of a SYSTEMTIME).
struct cSystemTime
{
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t DayOfWeek = 0;
    std::uint16_t Day = 0;
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    std::uint16_t Milliseconds = 0;
};

// The date value of a file time, turned from UTC into local time first when ToLocal.
double FileTimeToDateTimeEx(FileTime Time, bool ToLocal);
// The file time as it stands (no zone conversion) in the short date and long time format; only the
// date for a time of exactly midnight.
QString FileTimeToText(FileTime Time);
// The fields of a file time as it stands (no zone conversion). A time beyond what the system converts
// (the top bit set) reads as 1 January 30000, 0:00.
cSystemTime FileTimeToSystemTime(FileTime Time);
// "Year=2025 Month=1 Day=1 Hour=0 Minute=0 Second=0 Milliseconds=0", or with MultiLine one line per
// field: the name left-aligned in 13 characters, a tab, " = ", the value and a carriage return.
QString SystemTimeToText(const cSystemTime& Time, bool MultiLine);
// "on " + the long date + " at " + the short time.
QString FormatOnDateAt(double Time);
// "none so far" (in parentheses with Parentheses) for a time before 1980, else FormatOnDateAt of it
// as it stands.
QString LastRunText(FileTime Time, bool Parentheses);
// Waits at least Seconds seconds by the program's clock, processing pending events all the while.
void WaitSeconds(int Seconds);

// The locale's long time format without the time zone.
QString LongTimeFormat();
