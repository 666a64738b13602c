/*
 * Free functions behind the batch loop, keeping no state. An entry is one row of three parallel
 * lists: bDrives, bDirectories and bProfiles, with the row's continue mode kept as the object of
 * its bProfiles row. BatchGoesOn and BatchGoesOnAfterUnreadable read that mode, and
 * ApplyBatchOverrides swaps the batch's settings into a profile just read.
 */
#include "app/BatchLoop.h"

#include "model/Enums.h"
#include "model/Global.h"
#include "model/Variables.h"

QString BatchEntryFileName(const cParameters& p, int entry)
{
    const cBatchParameters& b = p.Batch;
    return ExpandVariables(b.bDrives[entry] + b.bDirectories[entry] + b.bProfiles[entry]);
}

std::uint8_t BatchEntryContinueMode(const cParameters& p, int entry)
{
    return std::uint8_t(p.Batch.bProfiles.Objects(entry));
}

bool BatchGoesOn(std::uint8_t continueMode, int result)
{
    if (continueMode == cmSuccess)
        return result == 0;
    if (continueMode == cmFailure)
        return result != 0;
    // Any other mode, cmAlways among them, goes on whatever the result, so mode cmAlways with
    // result 3 returns true.
    return true;
}

bool BatchGoesOnAfterUnreadable(std::uint8_t continueMode)
{
    return continueMode != cmSuccess;
}

void ApplyBatchOverrides(cParameters& p)
{
    // Cleared first, so that a profile read without overrides keeps no values left from an earlier
    // entry.
    p.ProfileOwnSettings.reset();
    const cBatchParameters& b = p.Batch;
    if (!b.bChecksOverride && !b.bProblemsOverride)
        return;
    cBatchOverridable own;
    // Swapping with a default cBatchOverridable moves the profile's values into own. Run starts as
    // their copy, so only the overridden fields differ when it is swapped back in.
    p.SwapOverridable(own);
    cBatchOverridable run = own;
    if (b.bChecksOverride) {
        run.ShowPreview = b.bShowPreview;
        run.ShowSummary = b.bShowSummary;
    }
    if (b.bProblemsOverride) {
        run.ProblemMessage = {b.bProblem1Message, b.bProblem2Message, b.bProblem3Message, b.bProblem4Message};
        run.ProblemSound = {b.bProblem1Sound, b.bProblem2Sound, b.bProblem3Sound, b.bProblem4Sound};
    }
    p.SwapOverridable(run);
    // Kept for saving the profile during its run: the batch's values are not the profile's.
    p.ProfileOwnSettings = own;
}

QString BatchEntryLabel(const QString& batchLabel, const QString& profileName)
{
    return batchLabel + QStringLiteral(" : ") + profileName;
}

bool ExitSetting(const cParameters& p)
{
    return p.FileType == ftBatch ? p.Batch.bAutoExit : p.AutoExit;
}

int ShutdownSetting(const cParameters& p)
{
    return p.FileType == ftBatch ? p.Batch.bAutoShutdown : p.AutoShutdown;
}

int ShutdownFlags(int shutdownSetting)
{
    switch (shutdownSetting) {
    case 1:
        return 1;
    case 2:
        return 0;
    case 3:
        return 3;
    default:
        return -1;
    }
}
