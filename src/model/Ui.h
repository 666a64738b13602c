#pragma once

#include "model/MessageBox.h"

#include <QSize>
#include <QString>

// The status labels of the main window.
enum class cInfoLabel
{
    Info1Lbl, // the current phase
    Info2Lbl, // the current file or directory
    Info3Lbl, // the cancel hint shown during a run
};

// The port through which the model, the engine and the automation reach the user. The windows
// implement it in the ui layer; tests use a scripted or an unattended implementation. Nothing in
// the core touches a widget: everything a run shows or asks goes through here.
//
// Grouped by purpose; each group is extended by the code that needs it. Message policy (problem
// groups, sounds, preset answers) is decided in the core: only the box itself crosses the port.
class cUi
{
public:
    virtual ~cUi() = default;

    // --- Event pumping ---------------------------------------------------------------------------
    // Lets the window system handle pending events (a run calls it after each step, file and block).
    virtual void ProcessMessages() = 0;

    // --- Main window status ----------------------------------------------------------------------
    // Inverts the visibility of the main window's heartbeat label.
    virtual void ToggleHeartbeat() = 0;
    virtual void SetInfoText(cInfoLabel label, const QString& text) = 0;
    virtual QString InfoText(cInfoLabel label) const = 0;
    // Info3Lbl is hidden while a run problem is shown and shown again afterwards.
    virtual void SetInfo3Visible(bool visible) = 0;
    virtual bool Info3Visible() const = 0;

    // --- Main progress bar (InfoProgressBar, minimum 0) ------------------------------------------
    virtual void SetProgressMaximum(qint64 maximum) = 0;
    virtual void SetProgressPosition(qint64 position) = 0;
    virtual void SetProgressVisible(bool visible) = 0;

    // --- Tray menu -------------------------------------------------------------------------------
    virtual void SetTrayCancelEnabled(bool enabled) = 0;

    // --- Progress window of the copy and verify phases -------------------------------------------
    // Stops the window's elapsed-time count while a question is open; nothing when no window exists.
    virtual void SetCopyTimerBlocked(bool blocked) = 0;

    // --- Message boxes ---------------------------------------------------------------------------
    // Shows a box modally and returns the answer (a cModalResult).
    virtual int ShowMessageBox(const cMessageBox& box) = 0;
    // Shows the countdown box modally; it closes itself after CountdownSeconds.
    virtual void ShowCountdownBox(const cCountdownBox& box) = 0;
    virtual void SetClipboardText(const QString& text) = 0;

    // --- Sounds ----------------------------------------------------------------------------------
    // The system's simple beep.
    virtual void Beep() = 0;
    // Plays a wave file (native path); waits for its end when Synchronous.
    virtual void PlaySoundFile(const QString& nativePath, bool synchronous) = 0;

    // --- Keyboard and mode -----------------------------------------------------------------------
    virtual bool ShiftHeld() const = 0;
    virtual bool CtrlHeld() const = 0;
    // The program runs invisibly in the notification area ("/mute").
    virtual bool Mute() const = 0;

    // --- Screen ----------------------------------------------------------------------------------
    // Size of the primary screen in pixels; centres the default positions of remembered windows.
    virtual QSize ScreenSize() const { return {1024, 768}; }
};

// The port in use. Never null: a silent implementation that shows nothing and takes every question's
// preset answer stands in until the program or a test installs its own.
cUi& Ui();
// Installs a port (not owned); nullptr restores the silent one.
void SetUi(cUi* ui);
