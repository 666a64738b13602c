#pragma once

#include "platform/ErrorCodes.h"

#include <QString>
#include <QStringList>

// A shortcut that starts the program with the open profile or batch file and chosen start-up switches:
// a desktop entry "<file name>.desktop" on the desktop, in the autostart folder or in a chosen folder.

enum cShortcutPlace
{
    spDesktop,
    spStartup,
    spHere,
};

struct cShortcutChoice
{
    cShortcutPlace Place = spDesktop;
    QString Here;     // the folder typed or browsed for "Here:", native or in the program's form
    int IniIndex = 0; // 0 common application data (no switch), 1 to 3 for "/ini1" to "/ini3"
    bool Override = false;
    QString OverrideSwitch; // "/sync", "/backup" or "/restore"
    bool Mute = false;
};

// The arguments the shortcut passes: the file (as a native path, since the drive letters belong to the
// settings file that the switches choose), then "/iniN", the override and "/mute" as chosen.
QStringList ShortcutArguments(const QString& fileName, const cShortcutChoice& choice);

// The native folder the shortcut goes to. The desktop and the autostart folder are created when
// missing; a folder for "Here:" must exist. Empty with *error set when there is no such folder.
QString ShortcutFolder(const cShortcutChoice& choice, cErrorCode* error);

// Writes the shortcut of the file for the program (native path); returns the entry written (native),
// or empty with *error set.
QString WriteShortcut(const QString& program, const QString& fileName, const cShortcutChoice& choice,
                      cErrorCode* error);

// The command a written shortcut runs, read back from its entry: the program and its arguments; empty
// when the entry cannot be read or its command cannot be parsed.
QStringList ShortcutCommand(const QString& nativeEntry);
