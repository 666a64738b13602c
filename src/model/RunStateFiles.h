#pragma once

#include <QString>

struct cParameters;

// Files a run keeps for itself between runs of one profile, apart from the snapshot: the journal of
// writes in progress and what the run knows of the volumes under its folders. They live in a private
// folder below the settings folder ("Run state", mode 0700), never beside the profile, where a folder
// others may write could hold a file planted by someone else. A profile's files share a stem made of
// the profile's file name and a digest of its full path, so that two profiles of one name in different
// folders keep apart; a profile that was never saved uses "Unsaved profile".

// The folder in the program's path form, ending with "\"; empty when there is no settings folder.
QString RunStateDirectory();
// The stem of the profile's files in that folder (no folder, no extension).
QString RunStateStem(const cParameters& p);
// The full name (program's path form) of the profile's file with the given extension (".journal",
// ".volumes"); empty when there is no settings folder.
QString RunStateFileName(const cParameters& p, const QString& extension);
