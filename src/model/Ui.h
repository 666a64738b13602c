#pragma once

#include <QSize>
#include <QString>

// The port through which the model, the engine and the automation reach the user. The windows
// implement it in the ui layer; tests use a scripted or an unattended implementation. Nothing in
// the core touches a widget: everything a run shows or asks goes through here.
//
// Grouped by purpose; each group is extended by the code that needs it.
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

    // --- Screen ----------------------------------------------------------------------------------
    // Size of the primary screen in pixels; centres the default positions of remembered windows.
    virtual QSize ScreenSize() const { return {1024, 768}; }
};

// The port in use. Never null: a silent implementation that shows nothing and answers nothing stands
// in until the program or a test installs its own.
cUi& Ui();
// Installs a port (not owned); nullptr restores the silent one.
void SetUi(cUi* ui);
