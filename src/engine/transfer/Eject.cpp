/*
 * Decides whether the volume behind a drive letter may be ejected, and ejects it through the
 * platform eject service. CheckEject maps the letter to a mount root, resolves its volume and
 * checks the refusals in a fixed order, filling the target only when the service knows the volume.
 * EjectDrive and EjectMedia both check against ProgramPlaces first. EjectDrive then unmounts,
 * ejects and may power the drive off, handling events between the steps; EjectMedia only unmounts
 * and ejects.
 */
#include "engine/transfer/Eject.h"

#include "model/Global.h"
#include "model/Ui.h"
#include "platform/DriveTable.h"
#include "platform/NativePath.h"

#include <QCoreApplication>

namespace {

QString NativeOrEmpty(const QString& modelPath)
{
    // An empty model path stays empty, so HeldBy skips it rather than testing a converted path.
    return modelPath.isEmpty() ? QString() : ToNativePath(modelPath);
}

bool HeldBy(cEjectService& service, const QString& volume, const QString& path)
{
    // Compares volumes, so any path on the drive holds it, not only the root.
    return !path.isEmpty() && service.VolumeOf(path) == volume;
}

} // namespace

cEjectKeep ProgramPlaces()
{
    cEjectKeep keep;
    // applicationFilePath needs an application object; without one ProgramFile stays empty and is
    // not checked.
    if (QCoreApplication::instance())
        keep.ProgramFile = QCoreApplication::applicationFilePath();
    keep.SettingsFolder = NativeOrEmpty(SettingsDirectory);
    // TempDirectory when it is set, else TempRoot.
    keep.TemporaryFolder = NativeOrEmpty(TempDirectory.isEmpty() ? TempRoot : TempDirectory);
    return keep;
}

cEjectRefusal CheckEject(QChar letter, const cEjectKeep& keep, cEjectTarget& target)
{
    // Empty when the letter has no root in the table, which leads to NotReady.
    const QString root = DriveTable().Root(QString(letter) + QLatin1Char(':'));
    cEjectService& service = EjectService();
    const QString volume = root.isEmpty() ? QString() : service.VolumeOf(root);
    if (volume.isEmpty())
        return cEjectRefusal::NotReady;
    // Refused when the root is "/" itself or lies on the same volume as "/".
    if (root == QLatin1String("/") || volume == service.VolumeOf(QStringLiteral("/")))
        return cEjectRefusal::SystemVolume;
    // The checks run in order and the first match is returned, so a volume holding both the
    // program and the settings reports HoldsProgram.
    if (HeldBy(service, volume, keep.ProgramFile))
        return cEjectRefusal::HoldsProgram;
    if (HeldBy(service, volume, keep.SettingsFolder))
        return cEjectRefusal::HoldsSettings;
    if (HeldBy(service, volume, keep.TemporaryFolder))
        return cEjectRefusal::HoldsTemporary;
    // Target is filled here, and only its Removable flag is tested after.
    if (service.FindVolume(root, target) != ec::Success)
        return cEjectRefusal::UnknownToService;
    if (!target.Removable)
        return cEjectRefusal::NotRemovable;
    return cEjectRefusal::None;
}

bool EjectDrive(const QString& Drive)
{
    // Only the first two characters are checked: "E:\keys\a.key" passes as drive E.
    if (Drive.size() < 2 || Drive[1] != QLatin1Char(':') || !Drive[0].isLetter())
        return false;
    cEjectTarget target;
    if (CheckEject(Drive[0].toUpper(), ProgramPlaces(), target) != cEjectRefusal::None)
        return true;
    cEjectService& service = EjectService();
    const cErrorCode unmounted = service.Unmount(target);
    // Lets the window handle its events after each service step.
    Ui().ProcessMessages();
    // A failed unmount stops here: nothing is ejected or powered off.
    if (unmounted != ec::Success)
        return true;
    if (target.Ejectable) {
        service.EjectMedium(target);
        Ui().ProcessMessages();
    }
    // Switching the drive off would take its other mounted file systems away with it.
    if (target.CanPowerOff && !target.OtherMounts) {
        service.PowerOff(target);
        Ui().ProcessMessages();
    }
    return true;
}

bool EjectMedia(QChar Letter)
{
    cEjectTarget target;
    if (CheckEject(Letter.toUpper(), ProgramPlaces(), target) != cEjectRefusal::None)
        return false;
    cEjectService& service = EjectService();
    // && short-circuits, so no eject is tried when the unmount fails. Unlike EjectDrive, this
    // ignores Ejectable and never powers off.
    return service.Unmount(target) == ec::Success && service.EjectMedium(target) == ec::Success;
}
