#pragma once

#include "config/Source.h"

#include <QString>

// What the destination and storage medium dialogs decide without their windows.

// The OK check of the destination dialog: both fields normalised for writing back, each failed or not.
struct cDestinationCheck
{
    cFieldCheck Drive;
    cFieldCheck Directory;
    bool Passed() const { return !Drive.Failed && !Directory.Failed; }
};
cDestinationCheck CheckDestination(const QString& driveText, const QString& directoryText);

// The label the storage medium dialog stores: the text while "Check label:" is on, else none.
QString StoredCheckLabel(bool checkLabel, const QString& text);
// The volume label of the drive a drive text names (variables expanded); empty when it cannot be read.
QString ReadVolumeLabel(const QString& driveText);
