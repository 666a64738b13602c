#include "engine/run/Conflicts.h"

#include "engine/run/RunState.h"
#include "model/DisplayNames.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Messages.h"
#include "model/RunModel.h"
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

struct cSideState
{
    std::int64_t Size = 0;
    std::uint64_t Time = 0; // UTC file time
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
    bool Loaded = false; // the run came to the checks and read what was kept
    QByteArray Data;     // the file as read
    std::map<QString, cConflict> Kept;
    QSet<const cCandidate*> Marked; // candidates marked again from what was kept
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
    return {side.Size, UtcOfRunForm(side.LastWriteTime, Parameters.UseUTC)};
}

cConflict ConflictOf(const cCandidate& c)
{
    return {std::uint16_t(c.Flags & ConflictMarks), SrcPathOf(c), DestPathOf(c), StateOf(c.SrcFileInfo),
            StateOf(c.DestFileInfo)};
}

bool IsPair(const cCandidate& c)
{
    return c.SrcFileInfo.Exists() && c.DestFileInfo.Exists() &&
           !(c.Flags & (cfSrcIncomplete | cfDestIncomplete));
}

bool Carries(const cCandidate& c, const cConflict& k)
{
    return StateOf(c.SrcFileInfo) == k.Src && StateOf(c.DestFileInfo) == k.Dest;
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

// False when the data is not such a file; lines that do not read whole are left out.
bool Parse(const QByteArray& data, std::map<QString, cConflict>& kept)
{
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines.first() != Header)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split(' ');
        if (f.size() != 8 || f[0] != "C")
            continue;
        bool ok[5] = {};
        cConflict k;
        k.Marks = std::uint16_t(f[1].toUShort(&ok[0]) & ConflictMarks);
        k.Src = {f[2].toLongLong(&ok[1]), f[3].toULongLong(&ok[2])};
        k.Dest = {f[4].toLongLong(&ok[3]), f[5].toULongLong(&ok[4])};
        k.SrcPath = Decoded(f[6]);
        k.DestPath = Decoded(f[7]);
        if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) && k.Marks != 0)
            kept[KeyOf(k.SrcPath, k.DestPath)] = k;
    }
    return true;
}

// A kept pair the run did not list: forgotten when a side is there as another file than was kept (both
// equal again, or one edited once more); kept when it is as it was or cannot be seen (not searched this
// time, a volume away).
bool StillAsKept(const cConflict& k)
{
    const cParameters& p = Parameters;
    const auto same = [](const QString& path, const cSideState& kept, bool sizeStored) {
        const QString native = ToNativePath(path);
        cFileState now;
        if (native.isEmpty() || FileStateOf(native, now) != 0 || now.Kind != cPathKind::File)
            return true;
        return now.LastWrite.Ticks() == kept.Time && (!sizeStored || now.Size == kept.Size);
    };
    // A compressed destination file's size on the disk is not the one the scan reads from it.
    return same(p.SrcDrive0 + k.SrcPath, k.Src, true) && same(p.DestDrive0 + k.DestPath, k.Dest, !p.DirZlib);
}

void SayKeptConflictsSkipped(const QStringList& paths)
{
    if (paths.isEmpty() || !Ui().Unseen())
        return;
    constexpr qsizetype Shown = 20;
    QString list = paths.mid(0, Shown).join(u'\r');
    if (paths.size() > Shown)
        list += QStringLiteral("\r... and %1 more (the log names them)").arg(paths.size() - Shown);
    cMessageBox box;
    box.Id = QStringLiteral("CONFLICTSKEPT");
    box.Text = QStringLiteral("%1 file%2 changed on both sides that an earlier run skipped, and neither "
                              "side has changed since; skipped again. Choose a side in the preview to "
                              "copy one:\r%3")
                   .arg(paths.size())
                   .arg(paths.size() == 1 ? QString() : QStringLiteral("s"))
                   .arg(list);
    box.Type = mtWarning;
    box.Buttons = mbOKHelp;
    box.HelpTopic = htChecks;
    box.Preset = mrOk;
    ShowRunBox(box, Parameters.ProfileName);
}

} // namespace

void MarkRememberedConflicts()
{
    Memory.Reset();
    const QString native = NativeFile();
    if (native.isEmpty() || !Candidates)
        return;
    const cErrorCode code = ReadRunStateFile(native, Memory.Data);
    if (code == ec::FileNotFound || code == ec::PathNotFound) {
        Memory.Data.clear();
    } else if (code != 0 || !Parse(Memory.Data, Memory.Kept)) {
        // What it kept is not known: it is left as it is, and the run is not a success, so that the
        // time of the last run does not move past the conflicts it may hold.
        LogRun(QStringLiteral("CONFLICTSNOTREAD"), {FromNativePath(native)}, code ? code : cErrorCode(13));
        ++RunCounters.Errors;
        Memory.Reset();
        return;
    }
    Memory.Loaded = true;
    if (Memory.Kept.empty())
        return;
    const cParameters& p = Parameters;
    for (int i = 0; i < Candidates->Count(); ++i) {
        cCandidate& c = *Candidates->Items(i);
        if (!IsPair(c))
            continue;
        const auto it = Memory.Kept.find(KeyOf(SrcPathOf(c), DestPathOf(c)));
        if (it == Memory.Kept.end() || !Carries(c, it->second))
            continue;
        c.Flags |= it->second.Marks;
        Memory.Marked.insert(&c);
        LogRun(QStringLiteral("CONFLICTREMEMBERED"), {p.SrcDrive0 + SrcPathOf(c)});
    }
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
    QStringList skippedAgain;
    for (int i = 0; i < Candidates->Count(); ++i) {
        const cCandidate& c = *Candidates->Items(i);
        // Most runs keep nothing and mark nothing: no name is put together for them.
        if (Memory.Kept.empty() && !(c.Flags & ConflictMarks))
            continue;
        const QString key = KeyOf(SrcPathOf(c), DestPathOf(c));
        listed.insert(key);
        const auto kept = Memory.Kept.find(key);
        if (IsPair(c) && c.Category() == cfSkip && (c.Flags & ConflictMarks)) {
            next[key] = ConflictOf(c);
            if (Memory.Marked.contains(&c))
                skippedAgain << DisplayName(p.SrcDrive0 + SrcPathOf(c));
        } else if (kept != Memory.Kept.end() && !(c.Flags & cfDone) && IsPair(c) &&
                   Carries(c, kept->second)) {
            // A side was chosen, but its copy was not made (the run was cancelled before it).
            next[key] = kept->second;
        }
    }
    for (const auto& [key, k] : Memory.Kept)
        if (!listed.contains(key) && StillAsKept(k))
            next[key] = k;

    const QByteArray data = next.empty() ? QByteArray() : Format(next);
    const QString native = NativeFile();
    if (data != Memory.Data && !native.isEmpty()) {
        const cErrorCode code = data.isEmpty() ? RemoveFile(native) : WriteRunStateFile(native, data);
        if (code != 0 && !(data.isEmpty() && (code == ec::FileNotFound || code == ec::PathNotFound))) {
            LogRun(QStringLiteral("CONFLICTSNOTSAVED"), {FromNativePath(native)}, code);
            ++RunCounters.Errors;
        }
    }
    SayKeptConflictsSkipped(skippedAgain);
    Memory.Reset();
}

void ForgetLoadedConflicts()
{
    Memory.Reset();
}
