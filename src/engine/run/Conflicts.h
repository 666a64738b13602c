#pragma once

// The conflicts a run left undecided. A pair skipped as a double modification or a size difference, or
// a file changed on one side and deleted on the other, is kept in the profile's run-state file
// ".conflicts" with both sides' path (relative to its drive), size and time (UTC). It stays a conflict
// until it is decided: every later run marks it again and starts it as Skip, whatever the time of the
// last run and whatever changed meanwhile (a further edit, a time set back or forward, the deletion of
// one side), so that it is asked about (or, unattended, skipped and said) again. Only a side chosen
// (in the preview, or as the dialog's default action) and carried out, or both sides equal again (or
// both gone), end it.
//
// The file also names the drives its paths hang from: a conflict belongs to the pair, not to the
// profile, so every run also marks the conflicts other profiles keep of pairs below its own drives (a
// copy of a profile is a job of its own, which would else decide them by their times). Those files are
// only read; each profile's runs keep and forget what they themselves left.
//
// A file that cannot be read whole could have lost any conflict: every candidate that would write over
// a file or delete one is then held as a conflict, the run says so (log and standard error) and counts
// an error, and the file is written again with what could be read and what was held.

// Reads what the profile keeps and holds the candidates it names (see above); logs the edits against
// deletions the scan found. Called by the checks before the conflict dialogs.
void MarkRememberedConflicts();

// At the run's end, while the candidates are still there: keeps the marked entries that end skipped and
// the kept ones whose choice was not carried out (a cancel, a failure), forgets the rest. Nothing is changed
// when the run did not come to the checks. Without a window that could be seen, says on the standard error
// which kept conflicts were skipped again.
void RememberConflicts();

// Drops what an earlier run read and did not come to write (it ended in a failure).
void ForgetLoadedConflicts();
