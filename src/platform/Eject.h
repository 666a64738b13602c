#pragma once

#include "platform/ErrorCodes.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

// Ejecting a removable medium: the system's disk service (UDisks2 on the system bus) unmounts the file
// system and then ejects the medium or powers the drive off. The engine decides whether a drive may be
// ejected at all (Eject.h in the engine); this layer only finds the volume and asks the service.

// The volume mounted at a folder, as the disk service describes it.
struct cEjectTarget
{
    QString Block;            // the block device object of the file system
    QString Drive;            // its drive object ("/" when none)
    QString CryptoBacking;    // the encrypted device under the file system, or empty
    bool Removable = false;   // the drive or its medium can be taken out
    bool Ejectable = false;   // the medium can be ejected by a command
    bool CanPowerOff = false; // the drive can be switched off for safe removal
    bool OtherMounts = false; // another file system of the same drive is mounted
};

class cEjectService
{
public:
    virtual ~cEjectService() = default;
    // Finds the file system mounted exactly at MountRoot (native). 0, FileNotFound when the service
    // knows no such mount, or NotSupported when there is no disk service.
    virtual cErrorCode FindVolume(const QString& mountRoot, cEjectTarget& target) = 0;
    // Unmounts the file system and locks the encrypted device under it, if any.
    virtual cErrorCode Unmount(const cEjectTarget& target) = 0;
    // Ejects the drive's medium.
    virtual cErrorCode EjectMedium(const cEjectTarget& target) = 0;
    // Switches the drive off for safe removal.
    virtual cErrorCode PowerOff(const cEjectTarget& target) = 0;
    // The identity of the file system that holds an existing path (native); empty when it cannot be
    // read. Two paths with the same identity lie on the same volume.
    virtual QString VolumeOf(const QString& nativePath) = 0;
};

// The service in use: UDisks2 unless a test installed another. Never null.
cEjectService& EjectService();
// Installs a service (not owned); nullptr restores UDisks2.
void SetEjectService(cEjectService* service);

// --- UDisks2 objects ---------------------------------------------------------------------------------

// The disk service's objects: object path -> interface name -> properties. Object paths are texts, and
// a file system's "MountPoints" is a QStringList of native paths.
using cUDisksObjects = QMap<QString, QMap<QString, QVariantMap>>;

// The volume mounted at MountRoot among the objects; FileNotFound when none is.
cErrorCode FindUDisksVolume(const cUDisksObjects& objects, const QString& mountRoot, cEjectTarget& target);
