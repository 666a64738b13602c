#include "platform/Clock.h"

QDateTime cClock::NowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

namespace {
cClock SystemClock;
cClock* CurrentClock = &SystemClock;
} // namespace

cClock& Clock()
{
    return *CurrentClock;
}

void SetClock(cClock* clock)
{
    CurrentClock = clock ? clock : &SystemClock;
}
