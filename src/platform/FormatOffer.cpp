#include "platform/FormatOffer.h"

#include "platform/DriveTable.h"
#include "platform/ProcMounts.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {
// The block device mounted at a native root; empty when there is none.
QString DeviceAt(const QString& root)
{
    cProcMountSource mounts;
    QString device;
    for (const cMountEntry& m : mounts.Mounts())
        if (m.Root == root && m.Source.startsWith(QLatin1String("/dev/")))
            device = m.Source; // the last mount over a folder is the one seen there
    return device;
}
} // namespace

bool cFormatOffer::Offer(const QString& drive)
{
    const QString utility = QStandardPaths::findExecutable(QStringLiteral("gnome-disks"));
    if (utility.isEmpty())
        return false;
    const QString root = DriveTable().Root(drive);
    if (root.isEmpty() || root == QLatin1String("/"))
        return false;
    const QString device = DeviceAt(root);
    if (device.isEmpty())
        return false;
    QProcess disks;
    disks.start(utility, {QStringLiteral("--block-device"), device, QStringLiteral("--format-device")});
    if (!disks.waitForStarted())
        return false;
    // Like a modal dialog: the run waits for the utility while the windows stay responsive.
    while (!disks.waitForFinished(100))
        QCoreApplication::processEvents();
    return true;
}

namespace {
cFormatOffer DesktopOffer;
cFormatOffer* CurrentOffer = &DesktopOffer;
} // namespace

cFormatOffer& FormatOffer()
{
    return *CurrentOffer;
}

void SetFormatOffer(cFormatOffer* offer)
{
    CurrentOffer = offer ? offer : &DesktopOffer;
}
