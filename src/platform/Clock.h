#pragma once

#include <QDateTime>

// The one source of "now" for the whole program, so that tests can set the time.
class cClock
{
public:
    virtual ~cClock() = default;
    // Current time, UTC.
    virtual QDateTime NowUtc() const;
    // NowUtc in milliseconds since 1970, without making a date (the display's pacing asks it often).
    qint64 NowUtcMs() const;
    // Current time in the local time zone.
    QDateTime NowLocal() const { return NowUtc().toLocalTime(); }
};

// The clock in use. Never null; the system clock unless a test installed another.
cClock& Clock();
// Installs a clock (not owned); nullptr restores the system clock.
void SetClock(cClock* clock);
