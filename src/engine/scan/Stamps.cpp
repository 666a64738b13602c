#include "engine/scan/Stamps.h"

#include <cstdlib>

int CompareStamps(std::uint64_t a, std::uint64_t b, const cStampTolerance& tolerance)
{
    if (b == 0)
        return 1;
    const std::int64_t t = tolerance.TimeDifference;
    // The difference as a signed 64-bit number (wrapping as the old arithmetic did), in whole seconds.
    const std::int64_t d = static_cast<std::int64_t>(a - b) / 10'000'000;
    const int r = d < -t ? -1 : (d > t ? 1 : 0);
    if (r == 0)
        return 0;
    const std::int64_t distance = std::llabs(d);
    for (std::int64_t k = 1; k <= tolerance.IgnoreDST; ++k) {
        if (k * 3600 - t <= distance && distance <= k * 3600 + t)
            return 0;
    }
    return r;
}

bool IsValidStamp(std::uint64_t fileTime)
{
    const std::uint32_t high = static_cast<std::uint32_t>(fileTime >> 32);
    return high >= 0x01A8E7A0u && high < 0x02309035u;
}
