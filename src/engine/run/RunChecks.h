#pragma once

#include "engine/run/RunState.h"

#include <QString>
#include <QStringList>

// The checks between the scan and the preview, ending with the folder grouping.
void RunChecks(cRunState& state);

// The parts of the checks, in their order.
void CheckPathLengths();
void CheckConflicts(bool doubleModifications);
void ApplyDefaultActions();
void SkipLongPaths();
void CheckShareOfDeletions();
void CheckStorageSpace();
// Rebuilds Folders from the sorted Candidates with the run's sort mode.
void GroupFolders();

// The action a default (0 keep newer, 1 Forward, 2 Skip, 3 Backward, 4 none) gives a candidate; 0 for
// none, or when the action would change a side the run may not change.
std::uint16_t DefaultActionFor(const cCandidate& c, int defaultAction);
// A conflict list's line for a candidate: its directory row without the common directory, and the name.
QString ConflictLine(const cCandidate& c);
