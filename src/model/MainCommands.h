#pragma once

// The commands of the main window that configuration dialogs run: a dialog asks whether the program
// has the command (to enable its button) and runs it as the main window's menu would. The main window
// implements this; tests install a recorder.
enum class cMainCommand
{
    Options,   // the open file's options (profile or batch)
    Preview,   // preview settings
    Log,       // log settings
    Scheduler, // the weekly scheduler
    Shortcut,  // the shortcut dialog with its automation controls disabled
};

class cMainCommands
{
public:
    virtual ~cMainCommands() = default;
    virtual bool HasCommand(cMainCommand command) const = 0;
    // Runs the command as its menu item does (a command the program lacks does nothing).
    virtual void RunCommand(cMainCommand command) = 0;
};

// The commands in use; null when there is no main window (then no command is offered).
cMainCommands* MainCommands();
void SetMainCommands(cMainCommands* commands);

// Shortcuts for dialogs: False / nothing without a main window.
bool HasMainCommand(cMainCommand command);
void RunMainCommand(cMainCommand command);
