#include "model/RunStateFiles.h"

#include "model/Global.h"
#include "model/Messages.h"
#include "model/Ui.h"
#include "platform/Folders.h"
#include "platform/GuardedPath.h"
#include "platform/LockedFile.h"
#include "platform/NativePath.h"
#include "platform/ProcMounts.h"
#include "platform/SecureFile.h"
#include "platform/Security.h"
#include "platform/WriteJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {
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
constexpr const char* StateFileKinds[] = {".journal", ".volumes", ".conflicts", ".lastrun", ".states"};
// The record of the names of a profile file, and the lock of its runs.
const QString NamesKind = QStringLiteral(".names");
const QString LockKind = QStringLiteral(".lock");
// Held while a run looks for its job and notes its name, so that two names of one file that start
// together find one job.
const QString NamesLockName = QStringLiteral("Names.lock");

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

// Moves the files of one stem to another, each in one step, those the other has not (a name is never
// replaced). Not while a run of the first stem holds its journal: the run keeps them, and its journal is
// read as another profile's. The journal's lock is held while the files move, so that no run of the
// first stem starts on them meanwhile. Nothing moves in a folder that someone else could have filled.
void MoveStateFiles(const QString& folder, const QString& from, const QString& to)
{
    if (!RunStateFolderRefusal().isEmpty())
        return;
    cJournalFile journal;
    const QString fromJournal = folder + from + QStringLiteral(".journal");
    if (QFileInfo::exists(fromJournal)) {
        bool live = false;
        if (journal.OpenToRead(fromJournal, live) != 0 || live || journal.Open(fromJournal) != 0)
            return;
    }
    for (const char* kind : StateFileKinds) {
        const QString source = folder + from + QLatin1String(kind);
        if (QFileInfo::exists(source))
            RenameNoReplace(source, folder + to + QLatin1String(kind));
    }
}

// Files an earlier version kept under the stem of the path in lower case become the profile's, when it
// has none of its own yet.
void TakeOverStateFiles(const QString& oldStem, const QString& stem)
{
    const QString folder = ToNativePath(RunStateDirectory());
    if (folder.isEmpty() || AnyStateFile(folder, stem) || !AnyStateFile(folder, oldStem))
        return;
    MoveStateFiles(folder, oldStem, stem);
}

// The stem of a profile by its resolved path alone.
QString PathStem(const QString& path)
{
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

// --- Every name of one profile file --------------------------------------------------------------------
//
// A hard link or a bind mount gives one profile file names that no link resolves to one path, and a
// profile renamed or moved within its file system has a new path. Each job keeps a record (".names")
// under its stem: the device, inode and birth time of its file at its last run, and the names the file
// was run by. A name finds its job, in this order:
// - the record under the name's own stem that lists the name: the name ran before (also when the file
//   was saved anew since, under a new inode, as an editor saves);
// - a record one of whose names reaches the file now: another name of the same file;
// - a record of the same file (inode, and birth time where the file system keeps one, else device)
//   that none of its names reaches any more: the file was renamed or moved, or its first name removed
//   while another stays;
// - a record that lists the name and whose file none of its names reaches any more: the file was saved
//   anew under this name.
// Anything else is a new job: a copy, a file moved across file systems, or a file saved anew under a
// name that never ran while its old file still has one of the job's names. A job's record keeps only
// names that still reach its file, so a new file at a name the job's file left is a job of its own; as
// the old name's stem holds that job's files, the new one gets a stem of its own. The inode is
// compared alone first, because device numbers can change between boots.

constexpr int MaxNames = 16;

struct cNamesRecord
{
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Birth = 0; // 0: not known
    QStringList Names; // resolved paths in the program's form, the most recent first
};

bool ReadNamesRecord(const QString& nativeFile, cNamesRecord& record)
{
    QByteArray data;
    if (ReadRunStateFile(nativeFile, data) != 0)
        return false;
    const QList<QByteArray> lines = data.split('\n');
    const QList<QByteArray> identity = lines.value(0).split(' ');
    bool device = false;
    bool inode = false;
    bool birth = true;
    if (identity.size() == 2 || identity.size() == 3) {
        record.Device = identity[0].toULongLong(&device);
        record.Inode = identity[1].toULongLong(&inode);
        if (identity.size() == 3)
            record.Birth = identity[2].toULongLong(&birth);
    }
    if (!device || !inode || !birth)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            record.Names << QString::fromUtf8(lines[i]);
    return true;
}

QByteArray FormatNamesRecord(const cNamesRecord& record)
{
    QByteArray data = QByteArray::number(qulonglong(record.Device)) + ' ' +
                      QByteArray::number(qulonglong(record.Inode));
    if (record.Birth != 0)
        data += ' ' + QByteArray::number(qulonglong(record.Birth));
    data += '\n';
    for (const QString& name : record.Names)
        data += name.toUtf8() + '\n';
    return data;
}

// Whether a name reaches the file with this inode now (and this device, when one is given).
bool Reaches(const QString& name, std::uint64_t inode, const std::uint64_t* device = nullptr)
{
    std::uint64_t d = 0;
    std::uint64_t i = 0;
    const QString native = ToNativePath(name);
    return !native.isEmpty() && FileIdentity(native, d, i) && i == inode && (!device || d == *device);
}

// Whether one of the record's names reaches the file with this identity now.
bool NamesTheFile(const cNamesRecord& record, std::uint64_t device, std::uint64_t inode)
{
    if (record.Inode != inode)
        return false;
    return std::any_of(record.Names.begin(), record.Names.end(),
                       [&](const QString& name) { return Reaches(name, inode, &device); });
}

// Whether one of the record's names still reaches the file it was made for.
bool ReachesItsFile(const cNamesRecord& record)
{
    return std::any_of(record.Names.begin(), record.Names.end(),
                       [&](const QString& name) { return Reaches(name, record.Inode); });
}

// The job a profile file belongs to, by one of its names.
struct cJob
{
    QString Path;     // the name, resolved
    QString PathStem; // the stem of that name's own files
    QString Stem;     // the job's: PathStem, or that of another name of the same file
    bool Known = false; // the file is there: Device, Inode and Birth hold its identity
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Birth = 0;
    bool Recorded = false; // Record was read from the job's stem
    cNamesRecord Record;
};

// The record is of this very file: the same inode, made at the same time where both times are known,
// else on the same device.
bool SameFile(const cNamesRecord& record, const cJob& job)
{
    if (record.Inode != job.Inode)
        return false;
    if (record.Birth != 0 && job.Birth != 0)
        return record.Birth == job.Birth;
    return record.Device == job.Device;
}

cJob FindJob(const QString& profileName)
{
    cJob job;
    job.Path = ResolvedProfilePath(profileName);
    job.Stem = job.PathStem = PathStem(job.Path);
    const QString folder = ToNativePath(RunStateDirectory());
    const QString native = ToNativePath(job.Path);
    if (folder.isEmpty() || native.isEmpty() || !FileIdentity(native, job.Device, job.Inode, &job.Birth))
        return job;
    job.Known = true;
    const auto take = [&job](const QString& stem, const cNamesRecord& record) {
        job.Stem = stem;
        job.Recorded = true;
        job.Record = record;
    };
    cNamesRecord own;
    const bool ownRecorded = ReadNamesRecord(folder + job.PathStem + NamesKind, own);
    if (ownRecorded && own.Names.contains(job.Path)) {
        take(job.PathStem, own);
        return job;
    }
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("*") + NamesKind}, QDir::Files | QDir::Hidden, QDir::Name);
    QString moved;
    QString savedAnew;
    cNamesRecord movedRecord;
    cNamesRecord savedAnewRecord;
    for (const QString& file : files) {
        const QString stem = file.chopped(NamesKind.size());
        cNamesRecord record;
        if (!ReadNamesRecord(folder + file, record))
            continue;
        if (NamesTheFile(record, job.Device, job.Inode)) {
            take(stem, record);
            return job;
        }
        if (!moved.isEmpty() && !savedAnew.isEmpty())
            continue;
        const bool same = SameFile(record, job);
        const bool listed = record.Names.contains(job.Path);
        if ((same || listed) && !ReachesItsFile(record)) {
            if (same && moved.isEmpty()) {
                moved = stem;
                movedRecord = record;
            } else if (listed && savedAnew.isEmpty()) {
                savedAnew = stem;
                savedAnewRecord = record;
            }
        }
    }
    if (!moved.isEmpty())
        take(moved, movedRecord);
    else if (!savedAnew.isEmpty())
        take(savedAnew, savedAnewRecord);
    else if (ownRecorded)
        // The name's own stem holds the files of the job whose file left this name: a new file here is a
        // job of its own.
        job.Stem = job.PathStem =
            StemFrom(job.Path.mid(job.Path.lastIndexOf(QChar('\\')) + 1),
                     job.Path + QChar('\n') + QString::number(job.Inode) + QChar(' ') + QString::number(job.Birth));
    return job;
}

// Notes the name with its job, for the names of the file that run later; a name that joins the job of
// another name brings what an earlier version kept for it alone. The record follows the file as it is
// now (saved anew, it has another inode), and keeps only the names that still reach it. 0 or why the
// record cannot be written.
cErrorCode RecordJob(const cJob& job)
{
    if (!job.Known || job.Path.contains(u'\n'))
        return 0;
    const QString folder = ToNativePath(RunStateDirectory());
    cNamesRecord record = job.Record;
    record.Device = job.Device;
    record.Inode = job.Inode;
    record.Birth = job.Birth;
    record.Names.removeAll(job.Path);
    record.Names.erase(std::remove_if(record.Names.begin(), record.Names.end(),
                                      [&](const QString& name) { return !Reaches(name, job.Inode, &job.Device); }),
                       record.Names.end());
    record.Names.prepend(job.Path);
    while (record.Names.size() > MaxNames)
        record.Names.removeLast();
    if (job.Stem != job.PathStem)
        MoveStateFiles(folder, job.PathStem, job.Stem);
    if (job.Recorded && record.Device == job.Record.Device && record.Inode == job.Record.Inode &&
        record.Birth == job.Record.Birth && record.Names == job.Record.Names)
        return 0;
    return WriteRunStateFile(folder + job.Stem + NamesKind, FormatNamesRecord(record));
}

// The profile whose runs this process holds the lock of, and the stem it was taken for: the run's own
// files are found by that stem until the lock is given back.
QString HeldProfile;
QString HeldStem;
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
    if (!HeldStem.isEmpty() && profileName == HeldProfile)
        return HeldStem;
    return FindJob(profileName).Stem;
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

cErrorCode ReadRunStateFile(const QString& nativePath, QByteArray& data, qint64 maxSize)
{
    data.clear();
    cFileTrust trust;
    trust.OthersMayWrite = false;
    return ReadTrustedFile(nativePath, trust, data, maxSize);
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

// --- Whose the folder is -------------------------------------------------------------------------------

QString RunStateFolderRefusal()
{
    const QString dir = RunStateDirectory();
    const QString folder = dir.isEmpty() ? QString() : ToNativePath(dir);
    if (folder.isEmpty())
        return QString();
    cFolderHazard hazard;
    if (FindFolderHazard(folder, hazard) != 0 || hazard.Folder.isEmpty())
        return QString();
    // Named by their paths on this system: a drive letter given to a volume means nothing to a user.
    const QString shown = hazard.Folder;
    const QString whose = hazard.Foreign
                              ? QStringLiteral("%1 belongs to the user \"%2\"").arg(shown, UserNameOf(hazard.Owner))
                              : QStringLiteral("other users may write to %1").arg(shown);
    return QStringLiteral("The folder of this profile's run state (its journal of writes in progress, its "
                          "volumes and conflicts), %1, is not used: %2, who could put files there that "
                          "the run would obey. Nothing is written there and the run is not made. Keep the "
                          "settings folder in a folder of your own that nobody else may write to (set "
                          "XDG_DATA_HOME to one; with /ini1 XDG_CONFIG_HOME), then run the profile again.")
        .arg(folder, whose);
}

void TellRunRefused(const QString& id, const QString& text, const QString& profileName, bool showMessage)
{
    std::fprintf(stderr, "%s: ERROR: %s\n", qPrintable(ProfileCaption(profileName)),
                 qPrintable(QString(text).replace(u'\r', u' ').simplified()));
    std::fflush(stderr);
    if (Ui().Unseen() || !showMessage)
        return;
    cMessageBox box;
    box.Id = id;
    box.Text = text;
    box.Type = mtError;
    box.Preset = mrOk;
    ShowRunBox(box, profileName);
}

// --- The lock of a profile's runs ----------------------------------------------------------------------

cRunStateLock::~cRunStateLock()
{
    Release();
}

cErrorCode cRunStateLock::Take(const cParameters& p)
{
    Release();
    const QString dir = RunStateDirectory();
    const QString folder = dir.isEmpty() ? QString() : ToNativePath(dir);
    if (folder.isEmpty())
        return 0;
    if (!RunStateFolderRefusal().isEmpty())
        return ec::NotOwnFile;
    if (!MakePrivateFolders(folder))
        return ec::PathNotFound;
    // The names are looked at and noted by one run at a time; another holds this lock only for as long.
    QFile names;
    cErrorCode code = ec::SharingViolation;
    for (int tries = 0; tries < 200 && code == ec::SharingViolation; ++tries) {
        code = OpenLockedForWriting(folder + NamesLockName, names);
        if (code == ec::SharingViolation)
            QThread::msleep(10);
    }
    if (code)
        return code;
    const bool named = !p.IsNew && !p.ProfileName.isEmpty();
    const cJob job = named ? FindJob(p.ProfileName) : cJob{};
    const QString stem = named ? job.Stem : QStringLiteral("Unsaved profile");
    if ((code = OpenLockedForWriting(folder + stem + LockKind, FFile)))
        return code;
    // Noted only by the run that holds the job: what another name of the file kept apart moves while
    // no run of the job uses its files. A record that cannot be written leaves the names apart; the
    // run's own files fail the same way and are reported by the run.
    if (named)
        RecordJob(job);
    HeldProfile = p.IsNew ? QString() : p.ProfileName;
    HeldStem = stem;
    return 0;
}

void cRunStateLock::Release()
{
    if (!FFile.isOpen())
        return;
    FFile.close();
    HeldProfile.clear();
    HeldStem.clear();
}
