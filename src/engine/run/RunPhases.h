#pragma once

#include "engine/run/RunState.h"
#include "engine/transfer/TransferCore.h"

#include <functional>

// The phases of a run after the preview, in their order: network wake-up, the encryption key,
// deleting, copying, verifying, removing empty directories, creating directories, directory
// properties and the closing steps.
void ExecutePhases(cRunState& state);

void WakeUpNetwork();
void FetchKey(cRunState& state);
void DeletePhase(cRunState& state);
void CopyPhase(cRunState& state);
void VerifyPhase(cRunState& state);
void DeleteEmptyDirectoriesPhase();
void CreateDirectoriesPhase();
void DirectoryPropertiesPhase();
void ClosingSteps(cRunState& state);

// Gives back the privileges' states saved before copying; nothing when none were touched.
void RestorePrivileges(cRunState& state);

// --- Shared by the copy and the verify loop ---------------------------------------------------------
// The size of the side a candidate's copy reads (the source for Forward, the destination otherwise).
qint64 OriginSize(const cCandidate& c);
// Takes bytes out of the phase's total, which never goes below zero.
void ReduceTransferSize(qint64 bytes);
// The last candidate of the folder row holding candidate i; -1 when no row holds it.
int FolderLastOf(int i);
// Deletes one side's file of a candidate, but only a side the run may change; unless CheckUnchanged
// is false (a file this run wrote), only while it is as the scan saw it.
void DeleteSide(cCandidate& c, bool destinationSide, bool withDetails, bool checkUnchanged = true);

// Copies candidate i once more through the copy phase's own routine (for the verify phase's Retry):
// the same check of the target, logging, counting, answers to a failure and file information. True
// when the copy is there to be verified again.
bool CopyAgain(cRunState& state, int i);
// What this run's copy left at candidate i's target (size and time in UTC), taken when the copy was
// done and `Verify` is set; null when it is not known. Whatever changes that target on the run's behalf
// afterwards updates it.
cSeenTarget* CopyLeft(int i);

// What the copy and the verify loop do with the answers to a failed file.
struct cFailureAnswers
{
    std::function<void(cErrorCode code)> Log;      // the log entry of the failure
    std::function<void(int first, int last)> Drop; // these candidates are left out of the loop
    std::function<void(int i)> Delete;             // the answer Delete for candidate i
    std::function<void(int i)> Retry;              // before candidate i is tried again (may be empty)
};
// A failed file that is not retried automatically: logs it, counts the error, plays the problem sound,
// asks the interruption dialog (or takes Next file when the problem messages are off and the user did
// not interrupt) and carries out the answer. The loop then looks at index i again.
void AnswerFailure(int i, const cPairTexts& pair, cWorkMode mode, cErrorCode code,
                   const cFailureAnswers& answers);
