#pragma once

#include <Qt>

// What the main window's keys and the clicks on its listed files do. The decisions are made here so
// that they can be checked without a window; the window carries them out.

// What the window does for a key or a click.
enum class cKeyCommand
{
    None,
    OpenTopFile,    // open Top 12 entry Index (1 to 12)
    OpenRecentFile, // open recent file Index (1 to 9)
    ViewLog,        // as "View Log"
    Save,           // as "Save"
    Cancel,         // set Canceled
};

struct cKeyDecision
{
    cKeyCommand Command = cKeyCommand::None;
    int Index = 0;
    // For the two open commands: start a run when the file was read.
    bool RunAfterOpening = false;

    bool operator==(const cKeyDecision&) const = default;
};

// The state of the window the keys depend on.
struct cKeyContext
{
    // Whether Top 12 entry n and recent file n (index n - 1) hold a file.
    bool TopFileSet[12] = {};
    bool RecentFileSet[9] = {};
    // "View Log" and "Save" are visible and enabled.
    bool ViewLogAvailable = false;
    bool SaveAvailable = false;
    // A run is in progress.
    bool Running = false;
};

// A key pressed in the main window: its key code, the modifiers, and the digit 1 to 9 printed on the
// main keyboard's key that was pressed (0 when it is no such key or the window cannot tell), which
// finds the digit when Shift has turned it into another character.
struct cKeyPress
{
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    int MainDigit = 0;
};

// With Ctrl or Alt held nothing happens; F1 to F12 open a Top 12 entry and run it unless Shift is
// held; the digits 1 to 9 of the main keyboard (not the keypad) open a recent file and run it only
// with Shift; L, S and Esc without Shift view the log, save and cancel.
cKeyDecision DecideKey(const cKeyPress& press, const cKeyContext& context);

// A click on a label of Top 12 row n (1 to 12): opens the entry and runs it unless Shift is held.
cKeyDecision DecideTopClick(int row, bool shift, const cKeyContext& context);
// A click on a label of recent row n (1 to 9): opens the file and runs it only when Shift is held.
cKeyDecision DecideRecentClick(int row, bool shift, const cKeyContext& context);
