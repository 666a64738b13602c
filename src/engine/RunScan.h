#pragma once

#include "platform/ErrorCodes.h"

#include <QString>

// Scans both trees again with snapshot mode and writes the snapshot file of the run; 0, an error
// code, or 1235 when the run was cancelled (the old file then stays).
cErrorCode WriteRunSnapshot(const QString& fileName);
