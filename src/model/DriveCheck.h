#pragma once

#include "model/Messages.h"
#include "platform/ErrorCodes.h"

#include <QString>

#include <functional>

// Writes the run log's "DRIVEDEAD" line for a drive and its error code.
using cDriveDeadLog = std::function<void(const QString& drive, cErrorCode error)>;

// Between the phases of a run: when the source drive, or then the destination drive, cannot be
// reached any more, logs and shows "DRIVEDEAD" with the drive and the code (Info3Lbl hidden while the
// box is open), counts an error and cancels the run. The destination is not tested once the run is
// cancelled.
void CheckDrivesAlive(const cMessageOptions& options, const QString& srcDrive0, const QString& destDrive0,
                      const cDriveDeadLog& log);
