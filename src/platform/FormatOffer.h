#pragma once

#include <QString>

// Offering to format a destination medium: the desktop's own disk utility is opened on the drive's
// device, and the user decides there. The program never formats anything itself.
class cFormatOffer
{
public:
    virtual ~cFormatOffer() = default;
    // Opens the disk utility on the device of a lettered drive ("E:") and returns once it is closed.
    // False when there is nothing to offer: no disk utility is installed, or the drive has no mounted
    // block device.
    virtual bool Offer(const QString& drive);
};

// The offer in use. Never null; the desktop's unless a test installed another.
cFormatOffer& FormatOffer();
// Installs an offer (not owned); nullptr restores the desktop's.
void SetFormatOffer(cFormatOffer* offer);
