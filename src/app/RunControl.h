#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TMyStringList;

// The main window's side of a run: Go, the one entry point of every trigger, which runs the open
// profile once or the batch file's entries one after the other; ExecuteProfile, which wraps one run of
// the profile in Parameters; and CanClose, which decides whether the main window may close.
//
// The run control knows the window only through cRunHost, so that the loop and its decisions are
// tested without widgets.

// What the run control asks of the main window.
class cRunHost
{
public:
    virtual ~cRunHost() = default;

    // How many configuration dialogs and file commands are open (IsConfiguring).
    virtual int Configuring() const = 0;
    // GoBtn shows its pressed picture for the duration of a run.
    virtual void SetGoPressed(bool pressed) = 0;
    // Stops App1Tmr, App2Tmr and Sense1Tmr; starts Sense2Tmr when ArmSense2.
    virtual void StopWatchers(bool armSense2) = 0;
    // In mute mode: shows the tray icon and animates it, or stops the animation and hides it.
    virtual void SetTrayAnimated(bool animated) = 0;
    // The click-catching window over GoBtn.
    virtual void CreateClickWnd() = 0;
    virtual void ReleaseClickWnd() = 0;
    virtual void SetMainEnabled(bool enabled) = 0;
    // During a run the tray menu offers only Cancel; at rest everything but Cancel.
    virtual void SetTrayRunMenu(bool running) = 0;
    // Gives the main window the focus (a failure is ignored).
    virtual void FocusMain() = 0;
    // FileName2Lbl; the setter shortens the text to the label's width.
    virtual QString FileNameLabel() const = 0;
    virtual void SetFileNameLabel(const QString& text) = 0;
    virtual void SetHeartbeatVisible(bool visible) = 0;
    virtual void UpdateFileMenu() = 0;
    virtual void UpdateInfo() = 0;
    virtual void UpdateTopTwelve() = 0;
    // Offers to save a changed file; False when the changes are still unsaved and the caller must stop.
    virtual bool HandleDirty() = 0;
    // Shows the log of the run that just ended (cRunControl::RunLogFileName) in the chosen viewer.
    virtual void ShowLogAfterRun() = 0;
    // Sends the log of the run that just ended (cRunControl::RunLogFileName) by e-mail.
    virtual void SendLogByEmail() = 0;
    // The main window's caption (the caption of the Before and After commands' error boxes).
    virtual QString Caption() const = 0;
    // Ends the session or the system (ShutdownWindows flags: 0 log off, 1 shut down, 3 restart).
    virtual void EndSession(int flags) = 0;
    // Leaves the message loop; the program ends with this exit code.
    virtual void Terminate(int exitCode) = 0;
    // Tells the system why the program refuses to end now, and withdraws that.
    virtual void BlockShutdown(const QString& reason) = 0;
    virtual void UnblockShutdown() = 0;
};

// One run of the profile in Parameters (RunProfile): the continue mode and the start reason for the
// log, whether to offer saving a profile changed in the preview; returns a cRunResult.
using cRunDriver = std::function<int(std::uint8_t continueMode, std::uint8_t reason, bool askSave)>;

// The texts given to the system when the program refuses to end.
inline const QString BlockRunning = QStringLiteral("A run is being executed.");
inline const QString BlockConfiguring = QStringLiteral("A configuration window is open.");
inline const QString BlockDirty = QStringLiteral("Wants to know if changes are to be saved.");
inline const QString BlockHook = QStringLiteral("An automatic run on shutdown wants to start.");

class cRunControl
{
public:
    // Driver: the run of one profile; RunProfile unless a test gives another.
    explicit cRunControl(cRunHost& window, cRunDriver driver = {});

    // Starts a run of the open file (Reason: a cRunReason). Nothing while a configuration dialog is
    // open or when no file is open.
    void Go(std::uint8_t reason);
    // One run of the profile in Parameters with everything around it; returns the run's cRunResult
    // after the summary's override.
    int ExecuteProfile(std::uint8_t continueMode, std::uint8_t reason, bool askSave);
    // Whether the main window may close; tells the system why not. The system's shutdown is blocked
    // only while the reason lasts: while the question about unsaved changes is open, and, when a run
    // refused the close, until that run has ended. Any other refusal releases the block at once, so
    // that a refused close does not keep the system from shutting down later.
    bool CanClose(bool runOnShutdown);
    // The exit code of a program asked to end (by the signal given) and ended without a run going on:
    // when it was still waiting for the run it was started for (RunAwaited: the run after opening or a
    // schedule's), or refused that run because it was ending, the run counts as cancelled, and the
    // standard error says so; 0 otherwise.
    int EndBeforeRun(int signalNumber, bool runAwaited);

    // Go is preparing a run that has not begun yet (Running is still clear): it may be asking whether
    // to save. The automation waits for this as for a run, so that no trigger starts a second one.
    bool Starting = false;
    // CanClose is deciding.
    bool IsExiting = false;
    // A run in the system's shutdown has been announced.
    bool IsHooking = false;
    // The exit code the program ends with after a run that ends it: the run's result, for a batch the
    // worst result of its entries (an entry that could not be read counts as errors); errors after a
    // batch file without entries.
    int LastExitCode = 0;
    // How many runs Go has made (a batch counts once).
    int RunsDone = 0;
    // The log file the last run wrote to, expanded, as the run opened it; empty when that run kept no
    // log. What is shown and mailed after a run is this file: working the name out again could already
    // give the next day's file of a daily log.
    QString RunLogFileName;

private:
    // A close refused because of the run keeps the system's shutdown blocked until the run ends.
    bool BlockedForRun = false;

    void RunBatch(std::uint8_t reason, bool askSave);
    // Starts the Before or After commands (What names them); returns a text for each that could not be
    // started, which the standard error has already heard.
    QStringList RunCommands(const TMyStringList& commands, const QString& what);

    cRunHost& Window;
    cRunDriver Driver;
    // A run-finished window was shown by the last run.
    bool FinishedWindowShown = false;
    // Go was refused because the program is ending.
    bool RefusedForQuit = false;
};
