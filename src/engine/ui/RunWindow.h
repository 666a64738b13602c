#pragma once

#include "model/Messages.h"

#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// What the windows of a run share: their titles, the Help key and how they keep their place.

// How a window keeps its place between showings: Restore when it is shown, Save when it is hidden or
// freed while shown. The caller binds them to the window's remembered position; either may be empty
// (the window then opens where the system puts it).
struct cWindowPlace
{
    std::function<void(QWidget*)> Restore;
    std::function<void(QWidget*)> Save;
};

// The file-name part of a profile name (after the last folder separator or drive colon).
QString ProfileFileName(const QString& profileName);

// The title of a run's window: its caption, the profile's file name and "Nerolt 7", joined with " - ".
// An empty caption (the progress and event windows) or file name is left out with its separator.
QString RunWindowTitle(const QString& caption, const QString& profileName);

// F1 in the window (and in any of its controls) calls Help.
void InstallHelpKey(QWidget* window, std::function<void()> help);

// Centres a window on the screen it is on (the primary screen before it is shown).
void CentreOnScreen(QWidget* window);

// --- What the windows of a run read of the settings and the main window ---------------------------------

// The windows of a run that remember their place, each with its record in the settings object and
// whether the whole placement is kept or only the position.
enum class cRunWindow
{
    CopyWnd,             // CopyPos, position only
    Interruption,        // InterruptionPos, position only
    RunStarted,          // RunStartedPos, whole placement
    RunFinished,         // RunFinishedPos, whole placement
    DoubleModifications, // DoubleModificationsPos, position only
    SizeDifferences,     // SizeDifferencesPos, position only
};

// The variable routines a dialog uses: ExpandVariables, HasVariable and ShowVariableValue in the program;
// tests give their own.
struct cVariableRoutines
{
    std::function<QString(const QString&)> Expand;
    std::function<bool(const QString&)> HasVariable;
    // Shows what Text evaluates to under Caption; with HideValue only whether it gives a value.
    std::function<void(const QString& caption, const QString& text, bool hideValue)> ShowValue;
};

// What the port's run windows read when they open: the settings object (`Parameters`), and what only
// the program can give, through hooks.
struct cRunWindowSettings
{
    QString ProfileName;                  // ProfileName
    const qint64* TransferSize = nullptr; // &TransferSize, read while the progress window is open
    const qint64* DoneSize = nullptr;     // &DoneSize
    bool ShowTwo = true;                  // the program option pShowTwo
    cMessageOptions Options;              // the directory program (pShowA, pShowB) and the expansion
    cVariableRoutines Variables;          // the program's own
    std::function<void()> ViewLog;
    // The place of a window: RestoreWindowPos and SaveWindowPos on its record (see cRunWindow).
    std::function<cWindowPlace(cRunWindow)> Place;
    QSize RunStartedSize; // a centred run event window's size: right - left, bottom - top of its record
    QSize RunFinishedSize;
};

// What the program installs for the windows of a run.
struct cRunWindowHooks
{
    // The main window's command that shows the run log.
    std::function<void()> ViewLog;
};
void SetRunWindowHooks(const cRunWindowHooks& hooks);

// The settings from `Parameters` and the hooks, as they are now.
cRunWindowSettings RunWindowSettings();
