#pragma once

#include "platform/Eject.h"

#include <QChar>
#include <QString>

// Ejecting the medium of a drive letter after a run or after reading a key file.
//
// A drive is ejected only when it is safe to: never the system's root volume, never a volume that
// holds the program, its settings folder or its temporary folder (the run would lose them while still
// using them), and only when the disk service calls its drive removable. Everything else is refused
// without touching the drive.

enum class cEjectRefusal
{
    None,
    NotReady,         // no volume is mounted for the letter
    SystemVolume,     // the root volume "/"
    HoldsProgram,     // the volume holds the program file
    HoldsSettings,    // ... the settings folder
    HoldsTemporary,   // ... the program's temporary folder
    UnknownToService, // the disk service does not know the volume (or there is no service)
    NotRemovable,     // the drive is not removable
};

// The places that must stay where they are (native paths; empty ones are not checked).
struct cEjectKeep
{
    QString ProgramFile;
    QString SettingsFolder;
    QString TemporaryFolder;
};
// The program file, SettingsDirectory and the temporary folders of this process.
cEjectKeep ProgramPlaces();

// Whether the drive of Letter may be ejected; Target receives its volume when it may.
cEjectRefusal CheckEject(QChar letter, const cEjectKeep& keep, cEjectTarget& target);

// Ejects the medium of a drive given as a letter and a colon: unmounts it, ejects the medium when the
// drive can, and switches the drive off for safe removal when no other file system of it is mounted.
// False when Drive is not of that form; True otherwise, whether or not the medium went.
bool EjectDrive(const QString& Drive);
// Unmounts the volume of Letter and ejects its medium; True when the eject succeeded.
bool EjectMedia(QChar Letter);
