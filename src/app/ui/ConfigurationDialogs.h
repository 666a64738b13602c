#pragma once

#include <QWidget>

#include <functional>

// The dialogs the main window's configuration commands open. Each opener shows its dialog modally
// over the given parent and returns True when it closed with OK. An opener that is not set is a
// dialog the program does not have (yet): its command is shown disabled.
struct cConfigurationDialogs
{
    using cOpener = std::function<bool(QWidget* parent)>;

    // Express Setup also tells whether the user chose to run the profile now.
    std::function<bool(QWidget* parent, bool& runNow)> ExpressSetup;
    cOpener Source;
    cOpener Destination;
    cOpener BatchProfiles;
    cOpener Options;      // a profile's options
    cOpener BatchOptions; // a batch file's options
    cOpener Preview;
    cOpener Log;
    cOpener Scheduler;
    cOpener Programm;
    cOpener TopTwelve;
    cOpener Shortcut;
    // The shortcut dialog as the options dialogs open it: its automation controls disabled.
    cOpener ShortcutWithoutAutomation;
    // The built-in log viewer on the given log file (a path in the program's form); shows nothing when
    // it cannot load the file.
    std::function<void(QWidget* parent, const QString& logFileName)> ViewLog;
};

// The dialogs in use; RegisterConfigurationDialogs fills them once at start-up.
cConfigurationDialogs& ConfigurationDialogs();
void RegisterConfigurationDialogs();
