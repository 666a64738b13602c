#pragma once

#include "platform/ErrorCodes.h"

#include <QString>
#include <QtGlobal>

// The free space a run's side draws on, as GetFreeSpace counts it: that of the file system holding the
// folder the run works in on that side (the source's common directory, the destination directory),
// not that of the drive's root, which a volume mounted below it does not share. When source and
// destination are one drive and their folders lie on one file system, the figure is the smaller of
// the sides the run may change: both are counted as one pool. Folders of one drive on different file
// systems are counted each against its own (SpaceShared).
qint64 RunFreeSpace(bool destSide, cErrorCode& error);
// Sets SpaceShared, then SrcFree and DestFree by RunFreeSpace; a side whose drive could not be reached
// (-2) stays so.
void ReadRunFreeSpace();
// The drive as the free-space messages name it, with its side: "C: (source)", "C: (destination)". On
// this system most folders are on drive C:, so the letter alone does not say which side lacks room.
QString SpaceDriveText(const QString& drive, bool destSide);
