/*
 * Carries out the eject service through the disk service on the system bus. FindVolume fetches
 * every managed object in one GetManagedObjects call. Normalised turns its object paths into texts
 * and its byte-array mount points into native paths, and FindUDisksVolume then searches these
 * plain maps, so the search can also run on maps built by hand. Unmount, EjectMedium and PowerOff
 * each send one method call to an object found that way, and ErrorCodeOf maps the D-Bus error
 * names to Windows codes. EjectService hands out an installed service if there is one, else a
 * single UDisks2 service whose D-Bus types are registered at its first use.
 */
#include "platform/Eject.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>

#include <sys/stat.h>

using cDBusInterfaces = QMap<QString, QVariantMap>;
using cDBusObjects = QMap<QDBusObjectPath, cDBusInterfaces>;
// The nested maps are declared as metatypes and registered in UDisks2, so that the reply of
// GetManagedObjects can be streamed into cDBusObjects.
Q_DECLARE_METATYPE(cDBusInterfaces)
Q_DECLARE_METATYPE(cDBusObjects)

namespace {

const QString Service = QStringLiteral("org.freedesktop.UDisks2");
const QString BlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString FilesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString DriveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString EncryptedInterface = QStringLiteral("org.freedesktop.UDisks2.Encrypted");

// Unmounting writes what the medium still has to take: allow it time.
constexpr int CallTimeoutMs = 120000;

// Keeps a lone "/": "/media/usb//" becomes "/media/usb" and "/" stays "/", so roots written with
// or without a slash compare equal.
QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString ObjectProperty(const cUDisksObjects& objects, const QString& object, const QString& interface,
                       const QString& name)
{
    // A missing object, interface or property also gives an empty text.
    const QString value = objects.value(object).value(interface).value(name).toString();
    // The disk service sends the object path "/" for "no object"; that becomes empty, so callers
    // only test isEmpty.
    return value == QLatin1String("/") ? QString() : value;
}

// The drive of a block device, through the encrypted device under it when it has none of its own.
QString DriveOf(const cUDisksObjects& objects, const QString& block)
{
    const QString drive = ObjectProperty(objects, block, BlockInterface, QStringLiteral("Drive"));
    if (!drive.isEmpty())
        return drive;
    const QString backing =
        ObjectProperty(objects, block, BlockInterface, QStringLiteral("CryptoBackingDevice"));
    // With no drive on the block or its backing device the result is empty; FindUDisksVolume then
    // leaves Drive empty, and Call refuses EjectMedium and PowerOff with InvalidParameter.
    return backing.isEmpty() ? QString()
                             : ObjectProperty(objects, backing, BlockInterface, QStringLiteral("Drive"));
}

bool IsMounted(const cUDisksObjects& objects, const QString& block)
{
    const auto& interfaces = objects.value(block);
    // A block counts only when it has a Filesystem interface with at least one mount point; an
    // unmounted file system or a block without one does not.
    return interfaces.contains(FilesystemInterface) && !interfaces.value(FilesystemInterface)
                                                            .value(QStringLiteral("MountPoints"))
                                                            .toStringList()
                                                            .isEmpty();
}

cErrorCode ErrorCodeOf(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    if (name.endsWith(QLatin1String(".DeviceBusy")))
        return ec::SharingViolation;
    // Matched by contains, so longer error names that begin with NotAuthorized map to AccessDenied
    // as well.
    if (name.contains(QLatin1String(".NotAuthorized")))
        return ec::AccessDenied;
    // A file system that is already unmounted counts as success, so Unmount goes on to lock the
    // encrypted device under it.
    if (name.endsWith(QLatin1String(".NotMounted")))
        return ec::Success;
    // No process owns the disk service's name on the bus.
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return ec::NotSupported;
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return ec::Timeout;
    // Any other error name, including an empty one, becomes GenFailure.
    return ec::GenFailure;
}

QStringList MountPointsOf(const QVariant& value)
{
    QList<QByteArray> raw;
    // Through the bus the "aay" value arrives as a QDBusArgument still to be demarshalled; a value
    // that is already converted is taken as a list of byte arrays.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        value.value<QDBusArgument>() >> raw;
    else
        raw = value.value<QList<QByteArray>>();
    QStringList paths;
    // Taken by value so that chopping works on a copy; "/media/usb\0" becomes "/media/usb" before
    // decoding with the local file name encoding.
    for (QByteArray path : raw) {
        // Each comes with its terminating zero byte.
        while (path.endsWith('\0'))
            path.chop(1);
        paths << QFile::decodeName(path);
    }
    return paths;
}

// Object paths become texts and mount points native paths, so that the search works on plain values.
cUDisksObjects Normalised(const cDBusObjects& raw)
{
    cUDisksObjects objects;
    for (auto object = raw.cbegin(); object != raw.cend(); ++object) {
        // operator[] creates the entry, so an object with no interfaces still shows up with an
        // empty map.
        auto& interfaces = objects[object.key().path()];
        for (auto interface = object.value().cbegin(); interface != object.value().cend(); ++interface) {
            QVariantMap& properties = interfaces[interface.key()];
            for (auto p = interface.value().cbegin(); p != interface.value().cend(); ++p) {
                QVariant value = p.value();
                // Object-path properties such as Drive and CryptoBackingDevice become their path
                // texts, which ObjectProperty reads with toString.
                if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
                    value = value.value<QDBusObjectPath>().path();
                else if (p.key() == QLatin1String("MountPoints"))
                    value = MountPointsOf(value);
                properties.insert(p.key(), value);
            }
        }
    }
    return objects;
}

class cUDisks2Service : public cEjectService
{
public:
    cErrorCode FindVolume(const QString& mountRoot, cEjectTarget& target) override
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            Service, QStringLiteral("/org/freedesktop/UDisks2"),
            QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
        // Blocks the calling thread for up to CallTimeoutMs.
        const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, CallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            const cErrorCode code = ErrorCodeOf(reply);
            // A NotMounted name maps to Success, and so would a reply with no arguments reach
            // here; both become GenFailure so that a failed lookup never reads as a volume found.
            return code == ec::Success ? ec::GenFailure : code;
        }
        cDBusObjects raw;
        reply.arguments().at(0).value<QDBusArgument>() >> raw;
        return FindUDisksVolume(Normalised(raw), mountRoot, target);
    }

    cErrorCode Unmount(const cEjectTarget& target) override
    {
        // Locking is tried only once the file system is no longer mounted; a failed unmount is
        // returned as it is and the encrypted device is left unlocked.
        const cErrorCode code = Call(target.Block, FilesystemInterface, QStringLiteral("Unmount"));
        if (code != ec::Success || target.CryptoBacking.isEmpty())
            return code;
        return Call(target.CryptoBacking, EncryptedInterface, QStringLiteral("Lock"));
    }

    cErrorCode EjectMedium(const cEjectTarget& target) override
    {
        return Call(target.Drive, DriveInterface, QStringLiteral("Eject"));
    }

    cErrorCode PowerOff(const cEjectTarget& target) override
    {
        return Call(target.Drive, DriveInterface, QStringLiteral("PowerOff"));
    }

    QString VolumeOf(const QString& nativePath) override
    {
        struct stat st
        {
        };
        // stat follows links, so a link gives the identity of the file system of its target.
        if (::stat(QFile::encodeName(nativePath).constData(), &st) != 0)
            return {};
        // The device number as decimal text; equal texts mean the same file system.
        return QString::number(st.st_dev);
    }

private:
    static cErrorCode Call(const QString& object, const QString& interface, const QString& method)
    {
        // Drive or CryptoBacking is empty when FindUDisksVolume found no such object; nothing is
        // sent then.
        if (object.isEmpty())
            return ec::InvalidParameter;
        QDBusMessage call = QDBusMessage::createMethodCall(Service, object, interface, method);
        // These UDisks2 methods take an options map; an empty one asks for their defaults.
        call << QVariantMap();
        const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, CallTimeoutMs);
        // Any reply that is not a method return, including a timeout, goes through ErrorCodeOf.
        return reply.type() == QDBusMessage::ReplyMessage ? ec::Success : ErrorCodeOf(reply);
    }
};

// Set by tests through SetEjectService and not owned; null means the UDisks2 service.
cEjectService* Installed = nullptr;

cEjectService& UDisks2()
{
    // The static initialiser runs once and is thread-safe, so the types are registered before the
    // service is first used.
    static const bool registered = [] {
        qDBusRegisterMetaType<cDBusInterfaces>();
        qDBusRegisterMetaType<cDBusObjects>();
        return true;
    }();
    Q_UNUSED(registered);
    static cUDisks2Service service;
    return service;
}

} // namespace

cEjectService& EjectService()
{
    return Installed ? *Installed : UDisks2();
}

void SetEjectService(cEjectService* service)
{
    Installed = service;
}

cErrorCode FindUDisksVolume(const cUDisksObjects& objects, const QString& mountRoot, cEjectTarget& target)
{
    // Reset first, so no field of an earlier search survives, not even on FileNotFound.
    target = {};
    const QString root = WithoutTrailingSlash(mountRoot);
    // The map is ordered by object path text, so if several blocks list the same mount point the
    // first in that order wins.
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        const QStringList mounts =
            object.value().value(FilesystemInterface).value(QStringLiteral("MountPoints")).toStringList();
        bool found = false;
        for (const QString& mount : mounts)
            found = found || WithoutTrailingSlash(mount) == root;
        if (!found)
            continue;
        target.Block = object.key();
        target.CryptoBacking =
            ObjectProperty(objects, target.Block, BlockInterface, QStringLiteral("CryptoBackingDevice"));
        target.Drive = DriveOf(objects, target.Block);
        // With an empty Drive this reads an empty map, and Ejectable, Removable and CanPowerOff
        // all stay false.
        const QVariantMap drive = objects.value(target.Drive).value(DriveInterface);
        target.Ejectable = drive.value(QStringLiteral("Ejectable")).toBool();
        target.Removable = drive.value(QStringLiteral("Removable")).toBool() ||
                           drive.value(QStringLiteral("MediaRemovable")).toBool() || target.Ejectable;
        target.CanPowerOff = drive.value(QStringLiteral("CanPowerOff")).toBool();
        // Example: a stick with two partitions, both mounted, gives OtherMounts true for either
        // one. The empty-Drive test keeps blocks without a drive from matching each other on an
        // empty text.
        for (auto other = objects.cbegin(); other != objects.cend(); ++other)
            if (other.key() != target.Block && !target.Drive.isEmpty() &&
                DriveOf(objects, other.key()) == target.Drive && IsMounted(objects, other.key()))
                target.OtherMounts = true;
        return ec::Success;
    }
    return ec::FileNotFound;
}
