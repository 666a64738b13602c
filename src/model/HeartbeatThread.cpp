/*
 * A timer started in the constructor calls Blink on each timeout until Terminate or destruction
 * stops it.
 */
#include "model/HeartbeatThread.h"

#include "model/Ui.h"

cHeartbeatThread::cHeartbeatThread(std::chrono::milliseconds interval)
{
    // Precise timing keeps each blink near the interval instead of letting Qt shift it by up to
    // five percent.
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &cHeartbeatThread::Blink);
    FTimer.start(interval);
}

cHeartbeatThread::~cHeartbeatThread()
{
    Terminate();
}

void cHeartbeatThread::Terminate()
{
    FTimer.stop();
}

void cHeartbeatThread::Blink()
{
    Ui().ToggleHeartbeat();
    Ui().ProcessMessages();
}
