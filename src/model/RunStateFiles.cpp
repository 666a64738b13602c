#include "model/RunStateFiles.h"

#include "model/Global.h"
#include "platform/Folders.h"
#include "platform/GuardedPath.h"
#include "platform/NativePath.h"
#include "platform/ProcMounts.h"
#include "platform/SecureFile.h"

#include <QCryptographicHash>

namespace {
constexpr qint64 MaxStateFileSize = 64 * 1024 * 1024;

// The profile's path as the file system knows it, in the program's form. A path that cannot be made
// native is taken as written.
QString ResolvedProfilePath(const QString& profileName)
{
    const QString native = ToNativePath(profileName);
    if (native.isEmpty())
        return profileName;
    const QString resolved = FromNativePath(ResolvedNativePath(native));
    return resolved.isEmpty() ? profileName : resolved;
}
} // namespace

QString RunStateDirectory()
{
    if (SettingsDirectory.isEmpty())
        return QString();
    QString d = SettingsDirectory;
    if (!d.endsWith(QChar('\\')))
        d += QChar('\\');
    return d + QStringLiteral("Run state\\");
}

QString RunStateStemOf(const QString& profileName)
{
    if (profileName.isEmpty())
        return QStringLiteral("Unsaved profile");
    const QString path = ResolvedProfilePath(profileName);
    const QString base = path.mid(path.lastIndexOf(QChar('\\')) + 1);
    // The digest is the one of the path in lower case, as it always was: a profile reached without a
    // link keeps the files it had.
    const QByteArray digest =
        QCryptographicHash::hash(path.toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return base + QChar('-') + QString::fromLatin1(digest);
}

QString RunStateStem(const cParameters& p)
{
    return p.IsNew ? QStringLiteral("Unsaved profile") : RunStateStemOf(p.ProfileName);
}

QString RunStateFileName(const cParameters& p, const QString& extension)
{
    const QString d = RunStateDirectory();
    return d.isEmpty() ? QString() : d + RunStateStem(p) + extension;
}

QString RunStateFileNameOf(const QString& profileName, const QString& extension)
{
    const QString d = RunStateDirectory();
    return d.isEmpty() ? QString() : d + RunStateStemOf(profileName) + extension;
}

cErrorCode ReadRunStateFile(const QString& nativePath, QByteArray& data)
{
    data.clear();
    cFileTrust trust;
    trust.OthersMayWrite = false;
    return ReadTrustedFile(nativePath, trust, data, MaxStateFileSize);
}

cErrorCode WriteRunStateFile(const QString& nativePath, const QByteArray& data)
{
    QString folderPath;
    QByteArray name;
    SplitNativePath(nativePath, folderPath, name);
    if (!MakePrivateFolders(folderPath))
        return ec::PathNotFound;
    cFd folder(-1);
    if (const cErrorCode code = OpenGuardedFolder(folderPath, false, folder))
        return code;
    cSaveFile file(folder.Get(), name);
    file.ClearModeBits(077);
    cErrorCode code = file.Open();
    if (code == 0)
        code = file.Write(data);
    if (code == 0)
        code = file.Commit();
    return code;
}

// --- The last successful run ---------------------------------------------------------------------

bool ReadRunStateLastRun(const QString& profileName, FileTime& time)
{
    const QString name = RunStateFileNameOf(profileName, QStringLiteral(".lastrun"));
    const QString native = name.isEmpty() ? QString() : ToNativePath(name);
    QByteArray data;
    if (native.isEmpty() || ReadRunStateFile(native, data) != 0)
        return false;
    bool ok = false;
    const qulonglong ticks = data.trimmed().toULongLong(&ok);
    if (!ok)
        return false;
    time = FileTime(ticks);
    return true;
}

cErrorCode WriteRunStateLastRun(const QString& profileName, FileTime time)
{
    const QString name = RunStateFileNameOf(profileName, QStringLiteral(".lastrun"));
    if (name.isEmpty())
        return 0;
    cErrorCode code = 0;
    const QString native = ToNativePath(name, &code);
    if (native.isEmpty())
        return code ? code : ec::PathNotFound;
    return WriteRunStateFile(native, QByteArray::number(qulonglong(time.Ticks())) + '\n');
}
