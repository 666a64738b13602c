#pragma once

// The conflicts a run left undecided. A pair skipped as a double modification or a size difference is
// kept in the profile's run-state file ".conflicts" with both sides' path (relative to its drive), size
// and time (UTC): while both sides still carry exactly these, every later run marks the pair as it was
// marked then, whatever the time of the last run, so that it is asked about (or, unattended, skipped)
// again instead of being taken for a change of one side. It is forgotten once one side's version was
// copied over the other, or either side changed (both equal again, or one edited once more, as the user
// settles it by hand).

// Reads what the profile keeps and marks the candidates whose sides are still those kept. Called by the
// checks before the conflict dialogs; a file that cannot be read is an error of the run.
void MarkRememberedConflicts();

// At the run's end, while the candidates are still there: keeps the marked pairs that end skipped and
// the kept ones whose choice was not carried out (a cancel), forgets the rest. Nothing is changed when
// the run did not come to the checks. Without a window that could be seen, says on the standard error
// which kept conflicts were skipped again.
void RememberConflicts();

// Drops what an earlier run read and did not come to write (it ended in a failure).
void ForgetLoadedConflicts();
