#pragma once

#include <QString>

class cParameters;

// The first lines that identify a profile and a batch file (compared exactly, case included).
extern const QString ProfileMarker;
extern const QString BatchMarker;

// The text of the notice shown after opening a file of an older version (caption "File Formats").
QString FileFormatsNoticeText();

// cParameters::Read, except that a file that cannot be read (missing, unreadable, neither a profile
// nor a batch file) is reported and leaves the open file as it was: for files opened from a list,
// whose entry may be stale while the open file holds unsaved changes.
bool ReadKeepingOpenFile(cParameters& p, const QString& fileName);

// Whether a command entry comes back as a command from a saved profile: a line that begins with "*"
// is read as a delay.
bool IsStorableCommand(const QString& command);
