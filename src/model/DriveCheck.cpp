/*
 * Tests the source drive, then the destination drive, between the phases of a run. A drive that
 * does not answer is passed with its error code to the log callback when one is given, shown as
 * "DRIVEDEAD", counted in RunCounters.Errors and cancels the run through Canceled, which also
 * keeps the destination from being tested.
 */
#include "model/DriveCheck.h"

#include "model/FileServices.h"
#include "model/RunModel.h"
#include "model/Ui.h"

namespace {

// True when the drive answers; otherwise reports it and cancels the run.
bool CheckDrive(const cMessageOptions& options, const QString& drive, const cDriveDeadLog& log)
{
    cErrorCode error = ec::Success;
    if (IsDriveAlive(drive, error)) {
        return true;
    }
    if (log) {
        log(drive, error);
    }
    Ui().SetInfo3Visible(false);
    ShowMessageById(options, QStringLiteral("DRIVEDEAD"), {drive}, error);
    Ui().SetInfo3Visible(true);
    ++RunCounters.Errors;
    Canceled = true;
    return false;
}

} // namespace

void CheckDrivesAlive(const cMessageOptions& options, const QString& srcDrive0, const QString& destDrive0,
                      const cDriveDeadLog& log)
{
    // The result is not used here: Canceled carries the outcome to the caller and decides whether
    // the second test runs.
    CheckDrive(options, srcDrive0, log);
    if (!Canceled) {
        CheckDrive(options, destDrive0, log);
    }
}
