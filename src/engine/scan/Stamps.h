#pragma once

#include <cstdint>

// Comparison of file times with the profile's tolerances.

// The tolerances of a profile: TimeDifference seconds either way, and IgnoreDST whole hours (each
// again within TimeDifference) for clocks that differ by daylight saving time or a time zone.
struct cStampTolerance
{
    int TimeDifference = 0; // seconds
    int IgnoreDST = 0;      // hours
};

// -1 when a is older than b beyond the tolerances (or a is zero and b is not), 0 when they are equal
// within them, 1 when a is newer (or b is zero). Differences are counted in whole seconds, cut toward
// zero, so 2.9 s counts as 2 s.
int CompareStamps(std::uint64_t a, std::uint64_t b, const cStampTolerance& tolerance);

// A last-write time the program handles: from about 1 January 1980 to about 1 January 2101 (the high
// half of the file time from $01A8E7A0 to below $02309035).
bool IsValidStamp(std::uint64_t fileTime);
