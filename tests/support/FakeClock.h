#pragma once

#include "platform/Clock.h"

// A clock that stands still until a test moves it; installs itself while it lives.
class FakeClock : public cClock
{
public:
    explicit FakeClock(const QDateTime& start) : Now(start.toUTC()) { SetClock(this); }
    ~FakeClock() override { SetClock(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    QDateTime NowUtc() const override { return Now; }
    void Set(const QDateTime& t) { Now = t.toUTC(); }
    void AdvanceMs(qint64 ms) { Now = Now.addMSecs(ms); }
    void AdvanceSecs(qint64 s) { Now = Now.addSecs(s); }

private:
    QDateTime Now;
};
