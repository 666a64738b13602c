#pragma once

#include "platform/ErrorCodes.h"
#include "platform/WriteJournal.h"

#include <QString>

// The run's journal of writes in progress (platform/WriteJournal.h), kept in the profile's state folder
// (model/RunStateFiles.h). At the start of a run it tells what the last run of the profile left behind:
// its temporary files are removed, and each target whose write began and that does not carry what the
// finished copy would is incomplete, for the scan to copy again. The journals of the other profiles in
// that folder are read too (never taken from a run of theirs that is going on), for what they name below
// this run's roots: a fragment one of them left is never copied from either. During the copy phase the copies
// still to come are recorded a batch at a time, each batch written to the medium (one flush) before
// the first byte of its first copy; what a batch recorded is forgotten once its copies are over.

// Opens the journal and settles what the last run left. False when the run cannot keep one (another
// run of this profile holds it, or it cannot be written): that is logged and counted, and the run is
// cancelled. Without a settings folder there is no journal, and the run goes on without one.
bool OpenRunJournal();
// Writes what is still in progress (the incomplete targets that this run did not copy again) and
// closes the journal; removes it when nothing is.
void CloseRunJournal();

// Whether this run keeps a journal (it does not without a settings folder).
bool RunJournalKept();
// Logs (and tells on the standard error) that the journal cannot be kept, naming it by its path on this
// system and what is in its way.
void LogJournalFailed(cErrorCode code);

// Another journal in the run-state folder that cannot be read whole, or a run of another profile that
// is writing now, may name the file: nothing is copied from it. Only a run that is writing holds a copy
// over a target left half written (OverIncomplete): a journal that still names that target as begun
// had it copied again, as after a kill. Journal: that journal's name as shown; Live: a run is writing it.
bool CopyHeldByJournal(const QString& nativeFrom, bool overIncomplete, QString& journal, bool& live);
// Whether any file is held so.
bool AnyCopyHeld();
// A pair with a side that a journal which cannot be read whole may name is no conflict to decide: that
// side may be a fragment, and is not copied from. Its marks of a double modification or a size
// difference go.
void ClearConflictsOfHeldCopies();

// Logs what becomes of each target left half written below the sides this run may change, once the
// run's actions are settled: copied again, or left as it is (a deletion, or a copy refused because it
// would copy from it, says so itself).
void TellIncompleteTargets();

// Targets that the last run (of this or another profile) left incomplete, and its temporary files that are
// still there (the scan leaves those out).
const cJournalIndex& IncompleteTargets();
const cJournalIndex& LeftTemporaryFiles();

// Before candidate i's copy writes anything: makes sure it is recorded, recording the batch of copies
// from it on when it is not (one flush). 0 or why the journal could not be written.
cErrorCode RecordCopy(int i);
// The native path of candidate i's target as RecordCopy recorded it (what the copy writes), or null.
const QString* RecordedTarget(int i);
// The native path that candidate i's safe copy gives its temporary file (recorded by RecordCopy); asked
// again when that name was taken, it records another (one flush).
cErrorCode RecordedTemporaryName(int i, QString& path);
// Candidate i's copy is over: its target is whole (Whole: the copy succeeded), or as it was, or gone
// (LeftIncomplete false), or its target was left half written (a copy in place whose source changed
// while it was read).
void CopyOver(int i, bool leftIncomplete = false, bool whole = false);
// Whether the folder of what candidate i's copy writes (its target in place, or its temporary file) is
// away now (missing or empty): a copy that failed there may have left a half-written file on a volume
// that went away under it, to be judged when it is back.
bool RecordedFolderAway(int i);
