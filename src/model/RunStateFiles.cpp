#include "model/RunStateFiles.h"

#include "model/Global.h"
#include "platform/Folders.h"
#include "platform/GuardedPath.h"
#include "platform/NativePath.h"
#include "platform/ProcMounts.h"
#include "platform/SecureFile.h"
#include "platform/WriteJournal.h"

#include <QCryptographicHash>
#include <QFileInfo>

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

// The files a profile keeps in the folder, by the end of their names.
constexpr const char* StateFileKinds[] = {".journal", ".volumes", ".conflicts", ".lastrun"};

// Where the drive ("C:" or "\\server\share") ends in a path of the program's form.
qsizetype DriveLength(const QString& path)
{
    if (!path.startsWith(QStringLiteral("\\\\")))
        return path.indexOf(QChar(':')) + 1;
    const qsizetype server = path.indexOf(QChar('\\'), 2);
    const qsizetype share = server < 0 ? -1 : path.indexOf(QChar('\\'), server + 1);
    return share < 0 ? path.size() : share;
}

QString StemFrom(const QString& base, const QString& digested)
{
    const QByteArray digest =
        QCryptographicHash::hash(digested.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return base + QChar('-') + QString::fromLatin1(digest);
}

bool AnyStateFile(const QString& nativeFolder, const QString& stem)
{
    for (const char* kind : StateFileKinds)
        if (QFileInfo::exists(nativeFolder + stem + QLatin1String(kind)))
            return true;
    return false;
}

// Files an earlier version kept under the stem of the path in lower case become the profile's, each
// renamed in one step, when it has none of its own yet. Not while a run of that stem holds its journal:
// the run keeps them, and its journal is read as another profile's. The journal's lock is held while
// the files move, so that no run of the old stem starts on them meanwhile.
void TakeOverStateFiles(const QString& oldStem, const QString& stem)
{
    const QString folder = ToNativePath(RunStateDirectory());
    if (folder.isEmpty() || AnyStateFile(folder, stem) || !AnyStateFile(folder, oldStem))
        return;
    cJournalFile journal;
    const QString oldJournal = folder + oldStem + QStringLiteral(".journal");
    if (QFileInfo::exists(oldJournal)) {
        bool live = false;
        if (journal.OpenToRead(oldJournal, live) != 0 || live || journal.Open(oldJournal) != 0)
            return;
    }
    for (const char* kind : StateFileKinds) {
        const QString from = folder + oldStem + QLatin1String(kind);
        if (QFileInfo::exists(from))
            RenameNoReplace(from, folder + stem + QLatin1String(kind));
    }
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
    // Names differ by case here: the digest is the one of the path as it is, the drive's name (the same
    // in any case) in lower case. Earlier versions took the path in lower case, which made profiles
    // whose paths differ only in case share their files and their lock. That stem stays where the path
    // is in lower case already, and where its name in lower case reaches the same file (a file system
    // blind to case, or a link): every name of one file finds the same files.
    const qsizetype drive = DriveLength(path);
    const QString rest = path.mid(drive);
    const QString lowerRest = rest.toLower();
    const QString oldStem = StemFrom(base, path.toLower());
    if (rest == lowerRest)
        return oldStem;
    const QString lowerNative = ToNativePath(path.left(drive) + lowerRest);
    if (!lowerNative.isEmpty() && IsSameFile(ToNativePath(path), lowerNative))
        return oldStem;
    const QString stem = StemFrom(base, path.left(drive).toLower() + rest);
    // The old stem's files are taken over by the first profile that asks, unless a profile has the name
    // in lower case: the stem is still its own. Profiles whose paths differ only in case shared those
    // files before anyway.
    if (lowerNative.isEmpty() || !QFileInfo::exists(lowerNative))
        TakeOverStateFiles(oldStem, stem);
    return stem;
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
