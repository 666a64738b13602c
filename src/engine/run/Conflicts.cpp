#include "engine/run/Conflicts.h"

#include "engine/run/RunState.h"
#include "engine/scan/Stamps.h"
#include "model/DisplayNames.h"
#include "model/ErrorText.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Messages.h"
#include "model/RunModel.h"
#include "model/RunStateAdvice.h"
#include "model/RunStateFiles.h"
#include "platform/FileStream.h"
#include "platform/NativePath.h"
#include "platform/ProcMounts.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

constexpr std::uint16_t ConflictMarks = cfDoubleModification | cfSizeDifference;
const QByteArray Header = "Nerolt7 conflicts 1";

// One side as it was: a missing side (edited on one side, deleted on the other) has no time.
struct cSideState
{
    std::int64_t Size = -1;
    std::uint64_t Time = 0; // UTC file time; 0 when the side is missing
    bool operator==(const cSideState&) const = default;
};

struct cConflict
{
    std::uint16_t Marks = 0;
    QString SrcPath; // directory row + name, relative to the drive
    QString DestPath;
    cSideState Src;
    cSideState Dest;
};

// The drives a file's paths hang from, as the run that wrote it spelled them.
struct cDrives
{
    QString Src;
    QString Dest;
};

struct cMemory
{
    bool Loaded = false; // the run came to the checks and read what was kept (or what could be read)
    QByteArray Data;     // the file as read
    std::map<QString, cConflict> Kept;
    // What other profiles keep of pairs below this run's drives, by this run's paths: only read.
    std::map<QString, cConflict> Others;
    QSet<const cCandidate*> Marked; // candidates held as conflicts from what was kept, or for damage
    void Reset() { *this = cMemory(); }
};
cMemory Memory;

// Names compare ignoring case, as they pair.
QString KeyOf(const QString& srcPath, const QString& destPath)
{
    return srcPath.toLower() + u'\n' + destPath.toLower();
}

QString SrcPathOf(const cCandidate& c)
{
    return Parameters.SrcDirectories.Strings(c.Index) + c.SrcFileName();
}

QString DestPathOf(const cCandidate& c)
{
    return Parameters.DestDirectories.Strings(c.Index) + c.DestFileName();
}

cSideState StateOf(const cFileInfo& side)
{
    if (!side.Exists())
        return {};
    return {side.Size, UtcOfRunForm(side.LastWriteTime, Parameters.UseUTC)};
}

cConflict ConflictOf(const cCandidate& c, std::uint16_t marks)
{
    return {std::uint16_t(marks & ConflictMarks), SrcPathOf(c), DestPathOf(c), StateOf(c.SrcFileInfo),
            StateOf(c.DestFileInfo)};
}

// A side left half written by a cut copy is the program's own write, copied again: no conflict of the
// user's.
bool Incomplete(const cCandidate& c)
{
    return (c.Flags & (cfSrcIncomplete | cfDestIncomplete)) != 0;
}

bool Carries(const cCandidate& c, const cConflict& k)
{
    return StateOf(c.SrcFileInfo) == k.Src && StateOf(c.DestFileInfo) == k.Dest;
}

cStampTolerance Tolerance()
{
    return {Parameters.TimeDifference, Parameters.IgnoreDST};
}

// Both sides carry the same content again, as far as a scan can tell.
bool EqualAgain(const cCandidate& c)
{
    return c.SrcFileInfo.Exists() && c.DestFileInfo.Exists() && c.SrcFileInfo.Size == c.DestFileInfo.Size &&
           CompareStamps(c.SrcFileInfo.LastWriteTime, c.DestFileInfo.LastWriteTime, Tolerance()) == 0;
}

// Whether the candidate's action writes over a file or deletes one.
bool OverwritesOrDeletes(const cCandidate& c)
{
    if (Incomplete(c))
        return false;
    switch (c.Category()) {
    case cfDelete:
        return true;
    case cfForward:
        return c.DestFileInfo.Exists() && (c.Flags & cfContents);
    case cfBackward:
        return c.SrcFileInfo.Exists() && (c.Flags & cfContents);
    default:
        return false;
    }
}

QString NativeFile()
{
    const QString name = RunStateFileName(Parameters, QStringLiteral(".conflicts"));
    return name.isEmpty() ? QString() : ToNativePath(name);
}

// --- The file ------------------------------------------------------------------------------------------

QByteArray Encoded(const QString& path)
{
    return QUrl::toPercentEncoding(path);
}

QString Decoded(const QByteArray& bytes)
{
    return QUrl::fromPercentEncoding(bytes);
}

QByteArray Format(const std::map<QString, cConflict>& kept)
{
    // The drives let the runs of other profiles of the same folders find the pairs (a copy of this
    // profile starts with no memory of its own).
    QByteArray data =
        Header + '\n' + "D " + Encoded(Parameters.SrcDrive0) + ' ' + Encoded(Parameters.DestDrive0) + '\n';
    for (const auto& [key, k] : kept) {
        data += "C " + QByteArray::number(k.Marks) + ' ' + QByteArray::number(qint64(k.Src.Size)) + ' ' +
                QByteArray::number(qulonglong(k.Src.Time)) + ' ' + QByteArray::number(qint64(k.Dest.Size)) +
                ' ' + QByteArray::number(qulonglong(k.Dest.Time)) + ' ' + Encoded(k.SrcPath) + ' ' +
                Encoded(k.DestPath) + '\n';
    }
    return data;
}

// Reads what can be read into Kept. Returns what is wrong with the rest, empty when the file is whole.
// A line cut short (the file does not end with a line end) is damaged too: its last name could be a
// part of the name kept.
QString Parse(const QByteArray& data, std::map<QString, cConflict>& kept, cDrives* drives = nullptr)
{
    QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines.first() != Header)
        return QStringLiteral("it does not begin as such a file does");
    const bool whole = data.endsWith('\n');
    if (whole)
        lines.removeLast();
    int firstDamaged = 0;
    int damaged = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split(' ');
        // Files an earlier version wrote name no drives.
        if (i == 1 && f.size() == 3 && f[0] == "D" && (whole || i + 1 < lines.size())) {
            if (drives)
                *drives = {Decoded(f[1]), Decoded(f[2])};
            continue;
        }
        bool ok[5] = {};
        cConflict k;
        if (f.size() == 8 && f[0] == "C" && (whole || i + 1 < lines.size())) {
            k.Marks = std::uint16_t(f[1].toUShort(&ok[0]) & ConflictMarks);
            k.Src = {f[2].toLongLong(&ok[1]), f[3].toULongLong(&ok[2])};
            k.Dest = {f[4].toLongLong(&ok[3]), f[5].toULongLong(&ok[4])};
            k.SrcPath = Decoded(f[6]);
            k.DestPath = Decoded(f[7]);
        }
        if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) && k.Marks != 0 &&
            !k.SrcPath.isEmpty() && !k.DestPath.isEmpty()) {
            kept[KeyOf(k.SrcPath, k.DestPath)] = k;
        } else if (damaged++ == 0) {
            firstDamaged = int(i) + 1;
        }
    }
    if (damaged == 0)
        return {};
    if (damaged == 1)
        return QStringLiteral("line %1 is damaged").arg(firstDamaged);
    return QStringLiteral("%1 lines are damaged, the first is line %2").arg(damaged).arg(firstDamaged);
}

// What is at one side's path now. False when it cannot be seen (not readable, a volume away).
bool SideNow(const QString& drive, const QString& path, cFileState& now)
{
    const QString native = ToNativePath(drive + path);
    return !native.isEmpty() && FileStateOf(native, now) == 0;
}

bool FolderThere(const QString& drive, const QString& path)
{
    const QString native = ToNativePath(drive + path);
    const qsizetype slash = native.lastIndexOf(u'/');
    cPathKind kind = cPathKind::Missing;
    return slash >= 0 && PathKindOf(slash == 0 ? QStringLiteral("/") : native.left(slash), kind) == 0 &&
           kind == cPathKind::Directory;
}

// Whether a conflict has come to an end on the disk: both sides carry the same content again, or the
// user removed both (their folders still there, so that a volume away is not taken for that).
bool EndedOnDisk(const QString& srcPath, const QString& destPath)
{
    const cParameters& p = Parameters;
    cFileState src;
    cFileState dest;
    if (!SideNow(p.SrcDrive0, srcPath, src) || !SideNow(p.DestDrive0, destPath, dest))
        return false;
    if (src.Kind == cPathKind::Missing && dest.Kind == cPathKind::Missing)
        return FolderThere(p.SrcDrive0, srcPath) && FolderThere(p.DestDrive0, destPath);
    if (src.Kind != cPathKind::File || dest.Kind != cPathKind::File)
        return false;
    // A compressed destination file's size on the disk is not the one the scan reads from it.
    return (p.DirZlib || src.Size == dest.Size) &&
           CompareStamps(src.LastWrite.Ticks(), dest.LastWrite.Ticks(), Tolerance()) == 0;
}

// A candidate held as a conflict: whatever the scan made of it (a further edit, a time set, a deletion)
// decides nothing, so it starts as Skip; a default action or the user's choice may still pick a side.
// A side that is gone has no size to differ: such a pair is asked about as a double modification.
void Hold(cCandidate& c, std::uint16_t marks)
{
    if (c.SrcFileInfo.Exists() && c.DestFileInfo.Exists())
        c.Flags |= marks & ConflictMarks;
    else
        c.Flags = std::uint16_t((c.Flags & ~cfSizeDifference) | cfDoubleModification);
    c.SetCategory(cfSkip);
    Memory.Marked.insert(&c);
}

// What kind of conflict a pair is, in the words of the log and the standard error. A pair marked both
// ways is a double modification, as its default action is.
QString KindOf(bool srcExists, bool destExists, std::uint16_t marks)
{
    if (!srcExists || !destExists)
        return QStringLiteral("changed on one side and deleted on the other");
    if (marks & cfDoubleModification)
        return QStringLiteral("changed on both sides");
    return QStringLiteral("sizes differ suspiciously");
}

QString KindOf(const cCandidate& c, std::uint16_t marks)
{
    return KindOf(c.SrcFileInfo.Exists(), c.DestFileInfo.Exists(), marks);
}

// Files left as conflicts where nobody sees the run: said on the standard error, each with its kind.
void SayConflictsSkipped(const QStringList& lines)
{
    if (lines.isEmpty() || !Ui().Unseen())
        return;
    constexpr qsizetype Shown = 20;
    QString list = lines.mid(0, Shown).join(u'\r');
    if (lines.size() > Shown)
        list += QStringLiteral("\r... and %1 more (the log names them)").arg(lines.size() - Shown);
    cMessageBox box;
    box.Id = QStringLiteral("CONFLICTSKEPT");
    box.Text = QStringLiteral("%1 file%2 left as they are: a conflict stays one until a side is chosen. "
                              "Choose a side in the preview to copy one:\r%3")
                   .arg(lines.size())
                   .arg(lines.size() == 1 ? QString() : QStringLiteral("s"))
                   .arg(list);
    box.Type = mtWarning;
    box.Buttons = mbOKHelp;
    box.HelpTopic = htChecks;
    box.Preset = mrOk;
    ShowRunBox(box, Parameters.ProfileName);
}

// The file cannot be read whole: what it lost could be any conflict, so every candidate that writes
// over a file or deletes one is held as one. The run goes on with the rest and writes the file again.
void HoldForDamage(const QString& native, const QString& what)
{
    int held = 0;
    for (int i = 0; i < Candidates->Count(); ++i) {
        cCandidate& c = *Candidates->Items(i);
        if (Memory.Marked.contains(&c) || !OverwritesOrDeletes(c))
            continue;
        Hold(c, cfDoubleModification);
        ++held;
        LogRun(QStringLiteral("CONFLICTPERHAPS"), {Parameters.SrcDrive0 + SrcPathOf(c)});
    }
    const cLogArgs args{native, what, std::int32_t(held)};
    LogRun(QStringLiteral("CONFLICTSDAMAGED"), args);
    TellReason(QStringLiteral("CONFLICTSDAMAGED"), args);
    ++RunCounters.Errors;
}

// A drive as the file system knows it (links resolved), in the model's form without a trailing "\";
// empty when it cannot be placed.
QString ResolvedDrive(const QString& drive)
{
    const QString native = ToNativePath(drive);
    if (native.isEmpty())
        return {};
    QString resolved = FromNativePath(ResolvedNativePath(native));
    while (resolved.endsWith(u'\\'))
        resolved.chop(1);
    return resolved;
}

// A path below another profile's drive as a path below this run's, "\" first; empty when it lies
// below none.
QString OurPath(const QString& theirDrive, const QString& path, const QString& ourDrive)
{
    if (theirDrive.isEmpty() || ourDrive.isEmpty())
        return {};
    const QString full = theirDrive + path;
    if (full.size() <= ourDrive.size() || full.at(ourDrive.size()) != u'\\' ||
        !full.startsWith(ourDrive, Qt::CaseInsensitive))
        return {};
    return full.mid(ourDrive.size());
}

// A conflict is the pair's, not the profile's: another profile of the same folders (a copy of this
// one, say) must not decide what one left undecided. Every
// other profile's file is read once; those that name no drives, or cannot be read, are passed by.
void ReadOthers(const QString& ownNative)
{
    const qsizetype slash = ownNative.lastIndexOf(u'/');
    if (slash <= 0)
        return;
    const QString folder = ownNative.left(slash);
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.conflicts")},
                                                     QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (names.isEmpty())
        return;
    const QString ourSrc = ResolvedDrive(Parameters.SrcDrive0);
    const QString ourDest = ResolvedDrive(Parameters.DestDrive0);
    for (const QString& name : names) {
        const QString native = folder + u'/' + name;
        if (native == ownNative)
            continue;
        QByteArray data;
        if (ReadRunStateFile(native, data) != 0)
            continue;
        std::map<QString, cConflict> theirs;
        cDrives drives;
        Parse(data, theirs, &drives);
        if (theirs.empty() || drives.Src.isEmpty() || drives.Dest.isEmpty())
            continue;
        const QString theirSrc = ResolvedDrive(drives.Src);
        const QString theirDest = ResolvedDrive(drives.Dest);
        for (auto& [key, k] : theirs) {
            k.SrcPath = OurPath(theirSrc, k.SrcPath, ourSrc);
            k.DestPath = OurPath(theirDest, k.DestPath, ourDest);
            if (!k.SrcPath.isEmpty() && !k.DestPath.isEmpty())
                Memory.Others.try_emplace(KeyOf(k.SrcPath, k.DestPath), k);
        }
    }
}

} // namespace

void MarkRememberedConflicts()
{
    Memory.Reset();
    const QString native = NativeFile();
    if (native.isEmpty() || !Candidates)
        return;
    QString damage;
    const cErrorCode code = ReadRunStateFile(native, Memory.Data);
    if (code == ec::FileNotFound || code == ec::PathNotFound) {
        Memory.Data.clear();
    } else if (code != 0) {
        // The message goes on after it with a sentence of its own.
        damage = ErrorCodeToText(code).trimmed();
        if (damage.endsWith(u'.'))
            damage.chop(1);
        if (const QString advice = RunStateFileAdvice(native, code); !advice.isEmpty())
            damage += u'.' + advice.chopped(1);
    } else {
        damage = Parse(Memory.Data, Memory.Kept);
    }
    Memory.Loaded = true;
    ReadOthers(native);
    const cParameters& p = Parameters;
    for (int i = 0; i < Candidates->Count(); ++i) {
        cCandidate& c = *Candidates->Items(i);
        if (Incomplete(c))
            continue;
        const bool editAgainstDeletion =
            (c.Flags & cfDoubleModification) && (!c.SrcFileInfo.Exists() || !c.DestFileInfo.Exists());
        if (Memory.Kept.empty() && Memory.Others.empty() && !editAgainstDeletion)
            continue;
        const QString key = KeyOf(SrcPathOf(c), DestPathOf(c));
        const cConflict* kept = nullptr;
        if (const auto it = Memory.Kept.find(key); it != Memory.Kept.end())
            kept = &it->second;
        else if (const auto other = Memory.Others.find(key); other != Memory.Others.end())
            kept = &other->second;
        if (kept && !EqualAgain(c)) {
            const bool carries = Carries(c, *kept);
            Hold(c, kept->Marks);
            if (carries)
                LogRun(QStringLiteral("CONFLICTREMEMBERED"),
                       {p.SrcDrive0 + SrcPathOf(c), KindOf(c, c.Flags & ConflictMarks)});
            else
                LogRun(QStringLiteral("CONFLICTCHANGED"), {p.SrcDrive0 + SrcPathOf(c)});
        } else if (editAgainstDeletion) {
            LogRun(QStringLiteral("EDITAGAINSTDELETION"),
                   {c.SrcFileInfo.Exists() ? p.SrcDrive0 + SrcPathOf(c) : p.DestDrive0 + DestPathOf(c)});
        }
    }
    if (!damage.isEmpty())
        HoldForDamage(native, damage);
}

void RememberConflicts()
{
    if (!Memory.Loaded || !Candidates) {
        Memory.Reset();
        return;
    }
    const cParameters& p = Parameters;
    std::map<QString, cConflict> next;
    QSet<QString> listed;
    QStringList skipped;
    for (int i = 0; i < Candidates->Count(); ++i) {
        const cCandidate& c = *Candidates->Items(i);
        // Most runs keep nothing and mark nothing: no name is put together for them.
        if (Memory.Kept.empty() && !(c.Flags & ConflictMarks))
            continue;
        const QString key = KeyOf(SrcPathOf(c), DestPathOf(c));
        listed.insert(key);
        if (Incomplete(c))
            continue;
        const auto kept = Memory.Kept.find(key);
        const std::uint16_t marks =
            (c.Flags & ConflictMarks) | (kept != Memory.Kept.end() ? kept->second.Marks : 0);
        if (c.Category() == cfSkip && (c.Flags & ConflictMarks)) {
            // Said from the first run that leaves it, not only from the next one that finds it kept.
            next[key] = ConflictOf(c, marks);
            skipped << QStringLiteral("%1 (%2)").arg(DisplayName(c.SrcFileInfo.Exists()
                                                                     ? p.SrcDrive0 + SrcPathOf(c)
                                                                     : p.DestDrive0 + DestPathOf(c)),
                                                     KindOf(c, c.Flags & ConflictMarks));
        } else if ((kept != Memory.Kept.end() || Memory.Marked.contains(&c)) && marks != 0 &&
                   !EndedOnDisk(SrcPathOf(c), DestPathOf(c))) {
            // A side was chosen, but its copy or deletion was not made (a cancel, a failure).
            next[key] = ConflictOf(c, marks);
        }
    }
    for (const auto& [key, k] : Memory.Kept)
        if (!listed.contains(key) && !EndedOnDisk(k.SrcPath, k.DestPath))
            next[key] = k;

    const QByteArray data = next.empty() ? QByteArray() : Format(next);
    const QString native = NativeFile();
    if (data != Memory.Data && !native.isEmpty()) {
        const cErrorCode code = data.isEmpty() ? RemoveFile(native) : WriteRunStateFile(native, data);
        if (code != 0 && !(data.isEmpty() && (code == ec::FileNotFound || code == ec::PathNotFound))) {
            const cLogArgs args{native, RunStateFileAdvice(native, code)};
            LogRun(QStringLiteral("CONFLICTSNOTSAVED"), args, code);
            TellReason(QStringLiteral("CONFLICTSNOTSAVED"), args, code);
            ++RunCounters.Errors;
        }
    }
    SayConflictsSkipped(skipped);
    Memory.Reset();
}

void ForgetLoadedConflicts()
{
    Memory.Reset();
}
