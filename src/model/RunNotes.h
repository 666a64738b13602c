#pragma once

#include <QString>

// Errors that belong to a run but happen before its log is open (a Before command that could not be
// started): kept until the run has opened its log, then written there and counted as errors of the run.

// A run begins: what was noted for an earlier run is forgotten.
void ForgetErrorsBeforeRun();
// An error of the run that is about to begin (the text of its log line, after "ERROR: ").
void NoteErrorBeforeRun(const QString& text);
// The run's log is open and its counters start: each noted error is written and counted, once.
void LogErrorsBeforeRun();

// The line a batch entry's run adds to its log when the program is asked to end during it (the entries
// that will not run), so that it stands inside the run's block. The batch sets it before each entry
// (empty: none); the run takes it when it writes it, so that what is left tells the batch it was not.
void SetBatchStoppedNote(const QString& text);
QString TakeBatchStoppedNote();
