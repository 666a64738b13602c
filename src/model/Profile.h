#pragma once

#include <QString>

// The first lines that identify a profile and a batch file (compared exactly, case included).
extern const QString ProfileMarker;
extern const QString BatchMarker;

// The text of the notice shown after opening a file of an older version (caption "File Formats").
QString FileFormatsNoticeText();

// Whether a command entry comes back as a command from a saved profile: a line that begins with "*"
// is read as a delay.
bool IsStorableCommand(const QString& command);
