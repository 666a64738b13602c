#pragma once

#include "model/Enums.h"
#include "model/FileFilters.h"
#include "model/Names.h"
#include "platform/FileTime.h"

#include <QString>

class cParameters;

// What the main window's menus, caption, info texts, listed files and automation switches show for the
// open file in Parameters. The window's Update routines apply these; nothing here changes Parameters.

// Visibility (and with it the enabled state) of the menu items by file type, the Go button, the colour
// of the automation labels, and the save dialog's filter.
struct cMenuState
{
    // "Save", "Save as", "Create Shortcut", "View Log".
    bool FileItems = false;
    // "Express Setup", "Source", "Destination", "Preview", "Log".
    bool ProfileItems = false;
    // "Profiles".
    bool BatchItems = false;
    // "Options", "Scheduler" and the separator before "Program Options".
    bool CommonItems = false;
    bool GoEnabled = false;
    // White labels: "Run after opening", the hook, shutdown, exit and scheduler switches.
    bool CommonSwitchesWhite = false;
    // White labels: the application, availability and change switches.
    bool ProfileSwitchesWhite = false;
    // The save dialog's filter; empty leaves it as it was.
    QString SaveFilter;
};
cMenuState MenuStateOf(cFileType type);



// The main window's caption, which is also the application's title: the open file's name, " - " and
// "Nerolt 7".
QString CaptionOf(const cParameters& p);
// The tray icon's hint: the caption, with " MUTE" appended in mute mode.
QString TrayHintOf(const QString& caption, bool mute);

// The enabled state of "Save" (a file that is not new and has changes), "Create Shortcut" (a file that
// is not new) and "View Log" (a log file name is set).
struct cFileMenuState
{
    bool SaveEnabled = false;
    bool ShortcutEnabled = false;
    bool ViewLogEnabled = false;
};
cFileMenuState FileMenuStateOf(const cParameters& p);

// The four values of the Info section, before they are shortened to their labels; "-" each for a new
// file.
struct cInfoTexts
{
    QString FileName;
    QString StorageLocation;
    QString LastModification;
    QString LastRun;
};
cInfoTexts InfoTextsOf(const cParameters& p);

// The colour of a Top 12 row's last-run label.
enum class cAgeColour
{
    Black,  // an empty entry
    Green,  // a successful run less than 3 days ago
    Yellow, // less than 21 days ago
    Red,    // older, or never
};
// Whole days between the day of a run (a local file time) and today.
int AgeInDays(FileTime localRunTime, double todayDateValue);
cAgeColour AgeColourOf(int ageDays);

// One Top 12 row: the description and the last successful run with its colour.
struct cTopRow
{
    QString Description;
    QString LastRun;
    cAgeColour Colour = cAgeColour::Black;
};
// Row n (1 to 12) on the day todayDateValue (a local date value).
cTopRow TopRowOf(const cParameters& p, int row, double todayDateValue);

// The automation switches of the open file: which show their "on" image, and the shutdown label.
struct cAutomationSwitches
{
    bool Run = false;
    bool App = false;
    bool Sense = false;
    bool Monitor = false;
    bool Hook = false;
    bool Exit = false;
    bool Shutdown = false;
    QString ShutdownCaption = QStringLiteral("Exit Windows after run");
};
cAutomationSwitches AutomationSwitchesOf(const cParameters& p);
// The shutdown label for a shutdown setting (0 none, 1 shut down, 2 log off, 3 restart).
QString ShutdownCaptionOf(int setting);

// The addresses of the Help menu: the product's web site ("Nerolt on the Internet") and the maker's
// support ("E-mail to Halmek Development"). Configuration values of this build.
inline const QString ProductWebAddress = QStringLiteral("www.halmek-development.example/nerolt");
inline const QString SupportMailAddress = QStringLiteral("support@halmek-development.example");
