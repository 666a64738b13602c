#include "model/HeartbeatThread.h"
#include "model/Ui.h"

#include "support/UnattendedUi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Records what the heartbeat asks of the user interface; an unattended port for everything else.
class cRecordingUi : public UnattendedUi
{
public:
    void ProcessMessages() override { Calls.push_back("ProcessMessages"); }
    void ToggleHeartbeat() override { Calls.push_back("ToggleHeartbeat"); }
    int Toggles() const
    {
        return static_cast<int>(std::count(Calls.begin(), Calls.end(), "ToggleHeartbeat"));
    }
    std::vector<std::string> Calls;
};

// Lets the main thread process events until the condition holds or the time is up.
template <class Condition> void PumpUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
} // namespace

TEST(HeartbeatThread, BlinkTogglesTheLabelThenProcessesMessages)
{
    cRecordingUi ui;
    cHeartbeatThread::Blink();
    EXPECT_EQ(ui.Calls, std::vector<std::string>({"ToggleHeartbeat", "ProcessMessages"}));
}

TEST(HeartbeatThread, BlinksWhileEventsAreProcessedAndStopsWhenTerminated)
{
    cRecordingUi ui;
    cHeartbeatThread heartbeat(std::chrono::milliseconds(5));
    EXPECT_TRUE(heartbeat.IsActive());
    QThread::msleep(20);
    EXPECT_EQ(ui.Toggles(), 0); // a busy main thread gets no blink
    PumpUntil([&] { return ui.Toggles() >= 3; }, 5000);
    EXPECT_GE(ui.Toggles(), 3);

    heartbeat.Terminate();
    const int toggles = ui.Toggles();
    PumpUntil([] { return false; }, 30);
    EXPECT_EQ(ui.Toggles(), toggles);
}
