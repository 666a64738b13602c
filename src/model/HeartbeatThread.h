#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// Keeps the main window's heartbeat label blinking while a run lasts, so the user sees that the program
// is alive during long file operations on the main thread. The blink is a timer of the main thread: the
// label is touched only there, and it blinks only while the run processes pending events, never in a
// burst after a long operation.
class cHeartbeatThread : public QObject
{
    Q_OBJECT
public:
    // Starts blinking at once.
    explicit cHeartbeatThread(std::chrono::milliseconds interval = std::chrono::milliseconds(750));
    ~cHeartbeatThread() override;

    // Stops blinking; no blink follows.
    void Terminate();
    bool IsActive() const { return FTimer.isActive(); }

    // One blink: inverts the heartbeat label's visibility, then processes pending events.
    static void Blink();

private:
    QTimer FTimer;
};
