/*
 * Hands out the clock in use, falling back to the system clock; NowUtcMs skips making a date only
 * for that clock, so a test's NowUtc still counts.
 */
#include "platform/Clock.h"

QDateTime cClock::NowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

namespace {
cClock SystemClock;
cClock* CurrentClock = &SystemClock;
} // namespace

qint64 cClock::NowUtcMs() const
{
    return this == &SystemClock ? QDateTime::currentMSecsSinceEpoch() : NowUtc().toMSecsSinceEpoch();
}

cClock& Clock()
{
    return *CurrentClock;
}

void SetClock(cClock* clock)
{
    CurrentClock = clock ? clock : &SystemClock;
}
