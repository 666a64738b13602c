#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// A write to a pipe nobody reads any more fails (EPIPE) instead of ending the program. Called before
// anything is written; kept for the program's whole life.
void IgnoreBrokenPipes();

// Turns the signals that ask the program to end (SIGTERM at the end of a session or from a service
// manager, SIGINT from a terminal, SIGHUP when the terminal or ssh session closes) into a Qt signal on
// the main thread, so that the program ends through its normal shutdown and writes its settings. The
// signal handler only writes a byte into a pipe; everything else happens when the main loop reads it.
// A signal that was ignored when the program started (nohup) stays ignored.
class cQuitSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; one instance at a time.
    explicit cQuitSignals(QObject* parent = nullptr);
    // Puts back what the handlers replaced.
    ~cQuitSignals() override;

    // False when the pipe or the handlers could not be set up (the signals then end the program at once).
    bool IsActive() const { return Active; }

signals:
    // The number of the signal received.
    void QuitRequested(int signalNumber);

private:
    void ReadSignal();

    std::unique_ptr<QSocketNotifier> Notifier;
    bool Active = false;
};
