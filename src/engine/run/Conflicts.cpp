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

#include <QByteArray>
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

struct cMemory
{
    bool Loaded = false; // the run came to the checks and read what was kept (or what could be read)
    QByteArray Data;     // the file as read
    std::map<QString, cConflict> Kept;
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
    QByteArray data = Header + '\n';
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
QString Parse(const QByteArray& data, std::map<QString, cConflict>& kept)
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
    const cParameters& p = Parameters;
    for (int i = 0; i < Candidates->Count(); ++i) {
        cCandidate& c = *Candidates->Items(i);
        if (Incomplete(c))
            continue;
        const bool editAgainstDeletion =
            (c.Flags & cfDoubleModification) && (!c.SrcFileInfo.Exists() || !c.DestFileInfo.Exists());
        if (Memory.Kept.empty() && !editAgainstDeletion)
            continue;
        const auto it = Memory.Kept.find(KeyOf(SrcPathOf(c), DestPathOf(c)));
        if (it != Memory.Kept.end() && !EqualAgain(c)) {
            const bool carries = Carries(c, it->second);
            Hold(c, it->second.Marks);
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
            skipped << QStringLiteral("%1 (%2)").arg(
                DisplayName(c.SrcFileInfo.Exists() ? p.SrcDrive0 + SrcPathOf(c) : p.DestDrive0 + DestPathOf(c)),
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
