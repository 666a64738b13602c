/*
 * Thin helpers for the destination and storage medium dialogs: the two field checks are delegated,
 * and the volume label is read after expanding variables.
 */
#include "config/Destination.h"

#include "model/Names.h"
#include "model/Variables.h"
#include "platform/DriveTable.h"

cDestinationCheck CheckDestination(const QString& driveText, const QString& directoryText)
{
    return {CheckDriveField(driveText), CheckDirectoryField(directoryText)};
}

QString StoredCheckLabel(bool checkLabel, const QString& text)
{
    return checkLabel ? text : QString();
}

QString ReadVolumeLabel(const QString& driveText)
{
    const QString drive = AddTrailingBackslash(ExpandVariables(driveText));
    if (drive.isEmpty())
        return {};
    return DriveTable().VolumeLabel(drive);
}
