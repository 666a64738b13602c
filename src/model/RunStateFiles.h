#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileTime.h"

#include <QByteArray>
#include <QString>

struct cParameters;

// Files a run keeps for itself between runs of one profile, apart from the snapshot: the journal of
// writes in progress, what the run knows of the volumes under its folders, the conflicts it left
// undecided and the time of its last successful run. They live in a private folder below the settings
// folder ("Run state", mode 0700), never beside the profile, where a folder others may write could hold
// a file planted by someone else.
//
// A profile's files share a stem made of the profile's file name and a digest of its full path, both
// taken from the path the file system knows the profile by (every link resolved): the same profile
// opened through a link to it or to its folder finds the same files and the same lock, and two profiles
// of one name in different folders, or in folders whose names differ only in case, keep apart. Files an
// earlier version kept under the digest of the path in lower case are taken over (see the .cpp). A
// profile that was never saved uses "Unsaved profile".

// The folder in the program's path form, ending with "\"; empty when there is no settings folder.
QString RunStateDirectory();
// The stem of the profile's files in that folder (no folder, no extension).
QString RunStateStem(const cParameters& p);
// The same for a profile file by its name (the program's path form).
QString RunStateStemOf(const QString& profileName);
// The full name (program's path form) of the profile's file with the given extension (".journal",
// ".volumes", ".conflicts"); empty when there is no settings folder.
QString RunStateFileName(const cParameters& p, const QString& extension);
QString RunStateFileNameOf(const QString& profileName, const QString& extension);

// The start of the last successful run of a profile file, kept by its resolved path (see above); false
// when none is kept there.
bool ReadRunStateLastRun(const QString& profileName, FileTime& time);
// Keeps it; 0 or the failure's code.
cErrorCode WriteRunStateLastRun(const QString& profileName, FileTime time);

// Small files of the folder, by native path: read only when the user's own, with one name and writable
// by nobody else (FileNotFound when there is none); written whole and put in place in one step, 0600,
// never through a link, the folder made private when missing.
cErrorCode ReadRunStateFile(const QString& nativePath, QByteArray& data);
cErrorCode WriteRunStateFile(const QString& nativePath, const QByteArray& data);
