#pragma once

#include "engine/run/RunState.h"

#include <QString>

// The preparation of a run, before the scan.

// The per-run copies of the profile's options, then the command-line switches "/sync", "/backup" and
// "/restore" (the first one given wins).
void TakeRunCopies();
// The expanded drives, destination directory and the six expanded lists.
void ExpandRunSettings();
// The checks and steps from a missing labelled medium to the size limits; each stops the run when it
// fails, and none runs once the run is cancelled.
void Prepare(cRunState& state);
// Makes sure a drive answers, logging in to a network share that refuses access (once, then asking
// whether to try again). Free receives the drive's free space (-1 when unknown).
void MakeDriveReady(const QString& drive, QString& userName, QString& password, qint64& free);
// The sort order of the candidates found by the search.
void SortCandidates();
