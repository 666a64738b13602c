#include "engine/run/RunJournal.h"

#include "engine/paths/PairRoots.h"
#include "engine/paths/TransferPaths.h"
#include "engine/run/RunState.h"
#include "engine/transfer/TransferCore.h"
#include "model/DisplayNames.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/RunModel.h"
#include "model/RunStateAdvice.h"
#include "model/RunStateFiles.h"
#include "platform/FileStream.h"
#include "platform/FileTime.h"
#include "platform/NativePath.h"
#include "platform/ProcMounts.h"
#include "platform/UnusedFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A journal of this profile kept aside: its stem, this mark, the time it was kept ("yyyyMMdd-HHmmss")
// and ".journal".
const QString DamagedMark = QStringLiteral(" damaged ");
constexpr qsizetype AsideTail = 15 + 8;

// A batch is recorded at this many copies or bytes: one flush each. Recording more costs nothing but a
// longer journal; a copy the batch lists that a kill kept from beginning is known as untouched.
constexpr int BatchFiles = 4096;
constexpr std::int64_t BatchBytes = std::int64_t(4) << 30;

enum class cState : std::uint8_t
{
    Recorded, // the copy may be under way
    Over,     // forgotten at the next write
};

struct cRecord
{
    int Index; // the candidate; -1 for what the last run left
    cJournalEntry Entry;
    cState State = cState::Recorded;
    bool NameUsed = false; // the temporary name was handed out
    bool Started = false;  // the copy was about to write (the last run's: may have)
    std::size_t Slot = 0;  // its place among the entries last written
};

// Candidate -> the place of its record: looked up several times for every copy, so a place per
// candidate rather than a hash; Clear forgets only the places set.
class cRecordPlaces
{
public:
    static constexpr std::size_t None = std::size_t(-1);

    std::size_t Of(int i) const { return i >= 0 && std::size_t(i) < Places.size() ? Places[std::size_t(i)] : None; }
    bool Has(int i) const { return Of(i) != None; }
    void Set(int i, std::size_t place)
    {
        if (i < 0)
            return;
        if (std::size_t(i) >= Places.size())
            Places.resize(std::size_t(i) + 1, None);
        if (Places[std::size_t(i)] == None)
            Given.push_back(i);
        Places[std::size_t(i)] = place;
    }
    void Remove(int i)
    {
        if (Has(i))
            Places[std::size_t(i)] = None;
    }
    void Clear()
    {
        for (const int i : Given)
            Places[std::size_t(i)] = None;
        Given.clear();
    }

private:
    std::vector<std::size_t> Places;
    std::vector<int> Given; // every candidate given a place since the last Clear
};

// Files that another journal may name, which nothing is copied from: those of a journal that cannot
// be read whole (anything below its roots) and the targets of a run of another profile that is going on.
struct cHold
{
    QString Journal; // the journal's name, as shown
    bool Live = false;
    QStringList Folders; // in this run's spelling
    QSet<QString> Files;
};

// A root of this run: as the run spells it, and resolved.
struct cRoot
{
    QString Spelled;
    QString Resolved;
};

struct cRunJournal
{
    cJournalFile File;
    bool Open = false;
    // Both sides: what other journals name is looked for below them.
    std::vector<cRoot> Roots;
    // The sides the run may change, as it spells them: what its own journal names.
    QStringList WriteRoots;
    // What the last run left incomplete, then this run's records, in the order they were made.
    std::vector<cRecord> Records;
    std::size_t Written = 0; // entries in the content last written
    cRecordPlaces OfCandidate;
    cJournalIndex Incomplete;
    cJournalIndex Temporaries;
    // Targets the last run wrote in place in a folder that is away now: judged when it is back.
    QSet<QString> Away;
    std::vector<cHold> Holds;
    // Targets that other profiles' journals left incomplete, by journal: the journal forgets those this
    // run makes whole.
    QHash<QString, QSet<QString>> Foreign;   // native journal -> targets in this run's spelling
    QHash<QString, QString> ForeignSpelling; // this run's spelling -> the journal's
    QSet<QString> MadeWhole;                 // this run's spelling
    QString LastFolder;                      // the folder last resolved for another journal, and as what
    QString LastResolved;
    QString KeptAside; // this profile's journal kept aside by this run: held already, not read again
    // Targets left half written below the sides this run may change, in this run's spelling: told once
    // the run's decisions say what becomes of them.
    QStringList ToTell;

    void Reset()
    {
        File.Close();
        Open = false;
        Roots.clear();
        WriteRoots.clear();
        Records.clear();
        Written = 0;
        OfCandidate.Clear();
        Incomplete = {};
        Temporaries = {};
        Away.clear();
        Holds.clear();
        Foreign.clear();
        ForeignSpelling.clear();
        MadeWhole.clear();
        LastFolder.clear();
        LastResolved.clear();
        KeptAside.clear();
        ToTell.clear();
    }
};

cRunJournal Journal;

QString Shown(const QString& nativePath)
{
    const QString model = FromNativePath(nativePath);
    return model.isEmpty() ? nativePath : model;
}

QStringList SpelledRoots()
{
    QStringList roots;
    for (const cRoot& r : Journal.Roots)
        roots += r.Spelled;
    return roots;
}

cErrorCode Write(bool flush)
{
    // The log is made as durable as the work it tells of: a kill loses no more of either.
    if (flush)
        FlushRunLogQuietly();
    std::vector<cJournalEntry> entries;
    entries.reserve(Journal.Records.size());
    std::vector<cRecord> kept;
    kept.reserve(Journal.Records.size());
    Journal.OfCandidate.Clear();
    for (cRecord& r : Journal.Records) {
        if (r.State == cState::Over)
            continue;
        r.Slot = entries.size();
        entries.push_back(r.Entry);
        entries.back().Begun = r.Index < 0 || r.Started;
        if (r.Index >= 0)
            Journal.OfCandidate.Set(r.Index, kept.size());
        kept.push_back(std::move(r));
    }
    Journal.Records = std::move(kept);
    Journal.Written = entries.size();
    return Journal.File.Replace(entries, Journal.WriteRoots, flush);
}

void Fail(cErrorCode code)
{
    LogJournalFailed(code);
    ++RunCounters.Errors;
    Canceled = true;
}

// What the last run left: its temporary files go; targets it was writing in place that do not carry
// what it recorded are incomplete and stay listed until a copy makes them whole.
void Settle(const std::vector<cJournalEntry>& entries, bool sameBoot)
{
    for (const cJournalEntry& e : entries) {
        // A copy its batch recorded that never began: its target is the user's, as any other file,
        // and a file at its temporary name is not ours.
        if (!JournalWriteMayHaveBegun(e, sameBoot))
            continue;
        if (!e.InPlace()) {
            // The old target was replaced in one step, or not at all: only the temporary file is left.
            if (!IsOwnTemporaryFile(e.Temporary)) {
                // Its folder is away (a volume not mounted): it is looked for when the folder is back.
                if (JournalFolderAway(e.Temporary))
                    Journal.Records.push_back({-1, e});
                continue;
            }
            // Cut off between swapping a changed target out and swapping it back: the user's file goes
            // back to its name, over the copy that was to replace it.
            if (HoldsSwappedOutFile(e)) {
                if (RenameFile(e.Temporary, e.Target) == 0) {
                    LogRun(QStringLiteral("SWAPPEDBACK"), {Shown(e.Target)});
                    continue;
                }
                Journal.Temporaries.Add(e.Temporary);
                Journal.Records.push_back({-1, e});
                continue;
            }
            bool removed = false;
            RemoveFileIfUnused(e.Temporary, removed, Parameters.Recycle);
            if (removed) {
                LogRun(QStringLiteral("TEMPDELETED"), {Shown(e.Temporary)});
                continue;
            }
            Journal.Temporaries.Add(e.Temporary);
            Journal.Records.push_back({-1, e});
            continue;
        }
        const cJournalTarget judged = JudgeJournalTarget(e);
        if (judged == cJournalTarget::Gone && JournalFolderAway(e.Target)) {
            // Not gone: its volume is not mounted. Forgotten now, a half-written target would come back
            // with it as a newer file than its whole source.
            Journal.Away.insert(e.Target);
            Journal.Records.push_back({-1, e});
            continue;
        }
        if (judged != cJournalTarget::Incomplete)
            continue;
        if (Journal.Incomplete.Contains(e.Target))
            continue;
        Journal.ToTell += e.Target;
        Journal.Incomplete.Add(e.Target);
        Journal.Records.push_back({-1, e});
    }
}

QString WithoutSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool Below(const QString& path, const QString& folder)
{
    return path == folder ||
           (path.startsWith(folder) && (folder.endsWith(u'/') || path.at(folder.size()) == u'/'));
}

// A path another journal names, in this run's spelling (its folder resolved, then put below the root
// of this run that holds it); empty when it lies below none of them.
QString OurSpelling(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    // A journal lists the files of one folder together: its resolution is asked for once.
    const QString named = slash == 0 ? QStringLiteral("/") : path.left(slash);
    if (named != Journal.LastFolder) {
        Journal.LastFolder = named;
        Journal.LastResolved = ResolvedNativePath(named);
    }
    const QString& folder = Journal.LastResolved;
    const QString resolved = (folder == QLatin1String("/") ? QString() : folder) + path.mid(slash);
    for (const cRoot& r : Journal.Roots)
        if (Below(resolved, r.Resolved))
            return r.Spelled + resolved.mid(r.Resolved.size());
    return {};
}

// The folders of this run that lie at or below a folder another journal names, in this run's spelling.
QStringList OurFoldersBelow(const QString& folder)
{
    QStringList ours;
    const QString resolved = ResolvedNativePath(folder);
    for (const cRoot& r : Journal.Roots) {
        if (Below(resolved, r.Resolved))
            ours += r.Spelled + resolved.mid(r.Resolved.size());
        else if (Below(r.Resolved, resolved))
            ours += r.Spelled;
    }
    return ours;
}

// What a message shows of a list: its first items, and how many more there are.
QString ListShown(const QStringList& items)
{
    constexpr qsizetype Shown = 10;
    QString text = items.mid(0, Shown).join(QStringLiteral("; "));
    if (items.size() > Shown)
        text += QStringLiteral("; and %1 more").arg(items.size() - Shown);
    return text;
}

// A journal that cannot be read whole may have named any file below its roots (the folders its run
// writes; below this run's own when it does not say them): nothing is copied from those, nothing is
// removed for it. What its lines read whole still name is settled as after a kill.
void HoldAll(const QString& nativeJournal, const cJournalContent& content, bool live, bool own)
{
    cHold hold{Shown(nativeJournal), live, {}, {}};
    QStringList roots = content.Roots;
    if (roots.isEmpty())
        roots = own ? Journal.WriteRoots : SpelledRoots();
    for (const QString& root : roots)
        hold.Folders += OurFoldersBelow(root);
    if (hold.Folders.isEmpty())
        return;
    if (!live) {
        QStringList folders;
        for (const QString& root : roots)
            folders += Shown(root);
        QStringList named;
        for (const cJournalEntry& e : content.Entries)
            named += Shown(e.Target);
        named.removeDuplicates();
        const QString names =
            named.isEmpty()
                ? QStringLiteral("It names no file whole.")
                : QStringLiteral("The files it still names are judged as after a kill (%1 in all): %2.")
                      .arg(named.size())
                      .arg(ListShown(named));
        LogRun(QStringLiteral("JOURNALHOLDS"), {hold.Journal, ListShown(folders), names});
        ++RunCounters.Errors;
    }
    Journal.Holds.push_back(std::move(hold));
}

// Whether a target lies below a folder this run may change.
bool Written(const QString& target)
{
    return std::any_of(Journal.WriteRoots.cbegin(), Journal.WriteRoots.cend(),
                       [&target](const QString& root) { return Below(target, root); });
}

// What another profile's journal names below this run's roots. A run of that profile going on now is
// writing its targets: none of them is copied from. Else a target whose write began and that does not
// carry what was recorded is incomplete here too (copied again, never copied from), and its temporary
// files are left out of the scan (that profile's next run removes them). A journal of this profile that
// an earlier run kept aside (own) named only what this profile writes: never a one-way run's source.
void ConsultOther(const QString& nativeJournal, bool own)
{
    cJournalFile file;
    bool live = false;
    QByteArray data;
    cJournalContent content;
    bool journal = false;
    // A run going on may be writing its next batch: read again for a moment.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            WaitMs(20);
        if (file.OpenToRead(nativeJournal, live) != 0 || file.ReadAll(data) != 0) {
            data.clear();
            journal = false;
            break;
        }
        file.Close();
        journal = data.isEmpty() || ParseJournal(data, content);
        if (data.isEmpty())
            content.Whole = true;
        if (!live || (journal && content.Whole))
            break;
    }
    if (!journal || !content.Whole) {
        HoldAll(nativeJournal, content, live, own);
        return;
    }
    cHold hold{Shown(nativeJournal), true, {}, {}};
    for (const cJournalEntry& e : content.Entries) {
        const QString target = OurSpelling(e.Target);
        const QString temporary = e.InPlace() ? QString() : OurSpelling(e.Temporary);
        if (target.isEmpty() && temporary.isEmpty())
            continue;
        if (live) {
            if (!target.isEmpty())
                hold.Files.insert(target);
            if (!temporary.isEmpty())
                Journal.Temporaries.Add(temporary);
            continue;
        }
        if (!JournalWriteMayHaveBegun(e, content.SameBoot))
            continue;
        if (!e.InPlace()) {
            if (!temporary.isEmpty() && IsOwnTemporaryFile(temporary))
                Journal.Temporaries.Add(temporary);
            continue;
        }
        if (target.isEmpty() || JudgeJournalTarget(e) != cJournalTarget::Incomplete ||
            Journal.Incomplete.Contains(target))
            continue;
        // Below a side this run does not change, it is never copied from, and that is all.
        if (Written(target))
            Journal.ToTell += target;
        Journal.Incomplete.Add(target);
        Journal.Foreign[nativeJournal].insert(target);
        Journal.ForeignSpelling.insert(target, e.Target);
    }
    if (!hold.Files.isEmpty())
        Journal.Holds.push_back(std::move(hold));
}

void ConsultOthers(const QString& ownNative)
{
    const QString folder = ToNativePath(RunStateDirectory());
    if (folder.isEmpty())
        return;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.journal")},
                                                     QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const QString ownAside = QFileInfo(ownNative).completeBaseName() + DamagedMark;
    for (const QString& name : names) {
        const QString native = WithoutSlash(folder) + u'/' + name;
        if (native != ownNative && native != Journal.KeptAside)
            ConsultOther(native, name.startsWith(ownAside) && name.size() == ownAside.size() + AsideTail);
    }
}

// A journal of this profile that cannot be read whole is kept beside it under another name, where every
// run finds it, until its user deletes it: what it may name and no longer does stays held.
bool KeepDamaged(const QString& ownNative, const QByteArray& data, const cJournalContent& content)
{
    const QString stem = ownNative.chopped(int(qstrlen(".journal")));
    const QString aside = stem + DamagedMark +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                          QStringLiteral(".journal");
    cJournalFile file;
    if (file.Open(aside) != 0 || file.ReplaceBytes(data, true) != 0)
        return false;
    file.Close();
    Journal.KeptAside = aside;
    HoldAll(aside, content, false, true);
    return true;
}

// Another profile's journal forgets the targets this run made whole, when no run of it is going on.
void ForgetInOthers()
{
    for (auto it = Journal.Foreign.cbegin(); it != Journal.Foreign.cend(); ++it) {
        QSet<QString> forget;
        for (const QString& target : it.value())
            if (Journal.MadeWhole.contains(target))
                forget.insert(Journal.ForeignSpelling.value(target));
        if (forget.isEmpty())
            continue;
        bool live = false;
        cJournalFile probe;
        if (probe.OpenToRead(it.key(), live) != 0 || live)
            continue;
        probe.Close();
        cJournalFile file;
        QByteArray data;
        cJournalContent content;
        if (file.Open(it.key()) != 0 || file.ReadAll(data) != 0)
            continue;
        if (data.isEmpty()) {
            file.Remove(); // gone meanwhile: not made again by this look
            continue;
        }
        if (!ParseJournal(data, content) || !content.Whole)
            continue;
        std::vector<cJournalEntry> kept;
        for (cJournalEntry& e : content.Entries) {
            if (e.InPlace() && forget.contains(e.Target))
                continue;
            // Written again now: what may have begun before a restart of the machine is marked so.
            e.Begun = JournalWriteMayHaveBegun(e, content.SameBoot);
            kept.push_back(std::move(e));
        }
        if (kept.empty())
            file.Remove();
        else
            file.Replace(kept, content.Roots, true);
    }
}

// A root of the run, native, and whether the run may change what lies below it.
struct cNativeRoot
{
    QString Path;
    bool Written = false;
};

// The run's roots on both sides, native, before the scan has settled the common folder that the
// destination's roots hang from: it is found here as the scan finds it.
std::vector<cNativeRoot> RootsBeforeTheScan()
{
    cParameters& p = Parameters;
    QString common;
    if (p.ShortenPaths == 1)
        p.FindCommonDirectory(common);
    else if (p.ShortenPaths == 2)
        common = p.PathOffset;
    const QString saved = std::exchange(p.CommonDirectory, common);
    std::vector<cNativeRoot> roots;
    for (const cPairRoot& r : PairRoots()) {
        for (const bool src : {true, false}) {
            cErrorCode code = 0;
            const QString native = NativeFilePath(src ? r.Src : r.Dest, code);
            if (code == 0 && !native.isEmpty())
                roots.push_back({native, src ? p.ThisTouchSrc : p.ThisTouchDest});
        }
    }
    p.CommonDirectory = saved;
    return roots;
}

bool Copies(const cCandidate& c, bool evenDone)
{
    const cParameters& p = Parameters;
    if (!(c.Flags & cfContents) || (c.Flags & (cfSkip | cfDelete)) || (!evenDone && (c.Flags & cfDone)))
        return false;
    if (c.Flags & cfForward)
        return p.ThisTouchDest;
    if (c.Flags & cfBackward)
        return p.ThisTouchSrc;
    return false;
}

// A time the scan recorded, in UTC: with the offset the scan used, not the one of this moment.
FileTime Utc(std::uint64_t recorded)
{
    return FileTime(UtcOfRunForm(recorded, Parameters.UseUTC));
}

// The record of candidate c's copy, from what the scan saw of both sides.
bool MakeEntry(const cCandidate& c, cJournalEntry& e)
{
    const cParameters& p = Parameters;
    const bool forward = (c.Flags & cfForward) != 0;
    const cFileInfo& from = forward ? c.SrcFileInfo : c.DestFileInfo;
    const cFileInfo& to = forward ? c.DestFileInfo : c.SrcFileInfo;
    cErrorCode code = 0;
    e.Target = NativeFilePath(forward ? DestinationPath(c) : SourcePath(c), code);
    if (code != 0)
        return false;
    // A compressed target's size is known only once it is written.
    const bool compressed = forward && p.DirZlib;
    e.Size = compressed ? -1 : from.Size;
    e.Time = Utc(from.LastWriteTime);
    e.HadTarget = to.Exists();
    if (e.HadTarget) {
        // The scan read a compressed target's size from its header: its size on disk is asked for, so
        // that a target the copy never touched is known as such.
        e.OldSize = forward && p.DirZlib ? JournalStoredSize(e.Target) : to.Size;
        e.OldTime = Utc(to.LastWriteTime);
    }
    if (p.SafeCopy) {
        const qsizetype slash = e.Target.lastIndexOf(u'/');
        e.Temporary = e.Target.left(slash + 1) + NewSafeCopyTempName();
    }
    return true;
}

} // namespace

bool OpenRunJournal()
{
    Journal.Reset();
    const QString name = RunStateFileName(Parameters, QStringLiteral(".journal"));
    if (name.isEmpty())
        return true;
    const QString native = ToNativePath(name);
    if (native.isEmpty()) {
        Fail(ec::PathNotFound);
        return false;
    }
    if (const cErrorCode code = Journal.File.Open(native)) {
        Fail(code);
        return false;
    }
    Journal.Open = true;
    for (const cNativeRoot& root : RootsBeforeTheScan()) {
        const QString spelled = WithoutSlash(root.Path);
        Journal.Roots.push_back({spelled, ResolvedNativePath(spelled)});
        // A one-way run never writes its source: another profile backing up the same folder is not
        // held by what this journal may name.
        if (root.Written && !Journal.WriteRoots.contains(spelled))
            Journal.WriteRoots += spelled;
    }
    QByteArray data;
    const cErrorCode read = Journal.File.ReadAll(data);
    cJournalContent content;
    const bool journal = read == 0 && (data.isEmpty() || ParseJournal(data, content));
    if (read != 0 || !journal) {
        // Nothing in it can be trusted: nothing is removed for it.
        LogRun(QStringLiteral("JOURNALNOTREAD"), {name}, read ? read : cErrorCode(13));
        ++RunCounters.Errors;
        content = {};
    }
    if (!data.isEmpty() && (!journal || !content.Whole) && !KeepDamaged(native, data, content)) {
        Fail(ec::WriteFault);
        return false;
    }
    // What the lines read whole say is acted on.
    Settle(content.Entries, content.SameBoot);
    ConsultOthers(native);
    if (!data.isEmpty() || !Journal.Records.empty()) {
        if (const cErrorCode code = Write(false)) {
            Fail(code);
            return false;
        }
    }
    return true;
}

void CloseRunJournal()
{
    if (!Journal.Open) {
        Journal.Reset();
        return;
    }
    // What a kill, a cancel or a failure kept from its end: judged as the next run would. A copy that
    // may have written in a folder that is away now stays listed until the folder is back; one that
    // never began is forgotten.
    for (cRecord& r : Journal.Records) {
        if (r.State == cState::Over)
            continue;
        const bool mayHaveWritten = r.Index < 0 || r.Started;
        bool left = false;
        if (!mayHaveWritten) {
            left = false;
        } else if (r.Entry.InPlace()) {
            const cJournalTarget judged = JudgeJournalTarget(r.Entry);
            left = judged == cJournalTarget::Incomplete ||
                   (judged == cJournalTarget::Gone && JournalFolderAway(r.Entry.Target));
        } else {
            left = IsOwnTemporaryFile(r.Entry.Temporary) || JournalFolderAway(r.Entry.Temporary);
        }
        if (!left)
            r.State = cState::Over;
    }
    const bool empty = std::none_of(Journal.Records.begin(), Journal.Records.end(),
                                    [](const cRecord& r) { return r.State != cState::Over; });
    if (empty)
        Journal.File.Remove();
    else if (const cErrorCode code = Write(false))
        LogJournalFailed(code);
    ForgetInOthers();
    Journal.Reset();
}

void LogJournalFailed(cErrorCode code)
{
    // Named by its path on this system: the drive letter of the folder it is in means nothing to a user.
    const QString name = RunStateFileName(Parameters, QStringLiteral(".journal"));
    const QString native = name.isEmpty() ? QString() : ToNativePath(name);
    LogRun(QStringLiteral("JOURNALFAILED"),
           {native.isEmpty() ? name : native, RunStateFileAdvice(native, code)}, code);
}

bool RunJournalKept()
{
    return Journal.Open;
}

const cJournalIndex& IncompleteTargets()
{
    return Journal.Incomplete;
}

const cJournalIndex& LeftTemporaryFiles()
{
    return Journal.Temporaries;
}

cErrorCode RecordCopy(int i)
{
    if (!Journal.Open)
        return 0;
    if (const std::size_t at = Journal.OfCandidate.Of(i); at != cRecordPlaces::None) {
        cRecord& r = Journal.Records[at];
        if (r.Started)
            return 0;
        // Before its first byte: a target the copy never began is the user's, whatever it holds.
        r.Started = true;
        return Journal.File.MarkBegun(r.Slot, Journal.Written);
    }
    int files = 0;
    std::int64_t bytes = 0;
    for (int j = i; j < Candidates->Count() && files < BatchFiles && bytes < BatchBytes; ++j) {
        const cCandidate& c = *Candidates->Items(j);
        // Candidate i itself may be done already: a copy made again after its verification failed.
        if (Journal.OfCandidate.Has(j) || !(j == i ? Copies(c, true) : Copies(c, false)))
            continue;
        cRecord r{j, {}};
        if (!MakeEntry(c, r.Entry))
            continue;
        Journal.OfCandidate.Set(j, Journal.Records.size());
        Journal.Records.push_back(std::move(r));
        ++files;
        bytes += std::max<std::int64_t>(0, (c.Flags & cfForward) ? c.SrcFileInfo.Size : c.DestFileInfo.Size);
    }
    if (!Journal.OfCandidate.Has(i)) {
        // Not a copy the batch takes (its path has no native form): the copy fails on its own.
        return 0;
    }
    // Its mark goes with the batch.
    Journal.Records[Journal.OfCandidate.Of(i)].Started = true;
    return Write(true);
}

const QString* RecordedTarget(int i)
{
    const std::size_t at = Journal.OfCandidate.Of(i);
    return Journal.Open && at != cRecordPlaces::None ? &Journal.Records[at].Entry.Target : nullptr;
}

cErrorCode RecordedTemporaryName(int i, QString& path)
{
    const std::size_t at = Journal.OfCandidate.Of(i);
    if (!Journal.Open || at == cRecordPlaces::None) {
        path.clear();
        return ec::InvalidParameter;
    }
    cRecord& r = Journal.Records[at];
    if (r.NameUsed || r.Entry.Temporary.isEmpty()) {
        // That name was taken by another file, or a copy recorded in place goes through a temporary
        // file after all (its target has other names): a name recorded before it is used.
        const qsizetype slash = r.Entry.Target.lastIndexOf(u'/');
        r.Entry.Temporary = r.Entry.Target.left(slash + 1) + NewSafeCopyTempName();
        // Writing the journal moves its records: the one of this file is looked up again after it.
        if (const cErrorCode code = Write(true))
            return code;
    }
    cRecord& recorded = Journal.Records[Journal.OfCandidate.Of(i)];
    recorded.NameUsed = true;
    path = recorded.Entry.Temporary;
    return 0;
}

void CopyOver(int i, bool leftIncomplete, bool whole)
{
    const std::size_t at = Journal.OfCandidate.Of(i);
    if (!Journal.Open || at == cRecordPlaces::None)
        return;
    cRecord& r = Journal.Records[at];
    r.NameUsed = false;
    if (leftIncomplete)
        return;
    r.State = cState::Over;
    if (whole && !Journal.Foreign.isEmpty())
        Journal.MadeWhole.insert(r.Entry.Target);
    // What the last run left of this target is whole now, or gone. Only a target found incomplete at
    // the start has such a record: the others need no search through the batch.
    if (Journal.Incomplete.Contains(r.Entry.Target) || Journal.Away.contains(r.Entry.Target))
        for (cRecord& left : Journal.Records)
            if (left.Index < 0 && left.Entry.InPlace() && left.Entry.Target == r.Entry.Target)
                left.State = cState::Over;
    // A copy that is tried again is recorded again.
    Journal.OfCandidate.Remove(i);
}

bool RecordedFolderAway(int i)
{
    const std::size_t at = Journal.OfCandidate.Of(i);
    if (!Journal.Open || at == cRecordPlaces::None)
        return false;
    const cJournalEntry& e = Journal.Records[at].Entry;
    return JournalFolderAway(e.InPlace() ? e.Target : e.Temporary);
}

bool CopyHeldByJournal(const QString& nativeFrom, bool overIncomplete, QString& journal, bool& live)
{
    for (const cHold& h : Journal.Holds) {
        if (overIncomplete && !h.Live)
            continue;
        bool held = h.Files.contains(nativeFrom);
        for (qsizetype k = 0; !held && k < h.Folders.size(); ++k)
            held = Below(nativeFrom, h.Folders[k]);
        if (held) {
            journal = h.Journal;
            live = h.Live;
            return true;
        }
    }
    return false;
}

bool AnyCopyHeld()
{
    return !Journal.Holds.empty();
}

void ClearConflictsOfHeldCopies()
{
    if (Journal.Holds.empty() || !Candidates)
        return;
    constexpr std::uint16_t Conflict = cfDoubleModification | cfSizeDifference;
    for (int i = 0; i < Candidates->Count(); ++i) {
        cCandidate& c = *Candidates->Items(i);
        if (!(c.Flags & Conflict))
            continue;
        for (const QString& side : {SourcePath(c), DestinationPath(c)}) {
            cErrorCode code = 0;
            const QString native = NativeFilePath(side, code);
            QString journal;
            bool live = false;
            if (code == 0 && CopyHeldByJournal(native, false, journal, live)) {
                c.Flags &= std::uint16_t(~Conflict);
                break;
            }
        }
    }
}

void TellIncompleteTargets()
{
    if (Journal.ToTell.isEmpty())
        return;
    // What the run does to each side left half written: copied over, or deleted or refused as a copy's
    // origin (those lines say so themselves).
    QSet<QString> copiedOver;
    QSet<QString> toldElsewhere;
    for (int i = 0; Candidates && i < Candidates->Count(); ++i) {
        const cCandidate& c = *Candidates->Items(i);
        for (const bool dest : {true, false}) {
            if (!(c.Flags & (dest ? cfDestIncomplete : cfSrcIncomplete)))
                continue;
            cErrorCode code = 0;
            const QString native = NativeFilePath(dest ? DestinationPath(c) : SourcePath(c), code);
            if (code != 0)
                continue;
            if ((c.Flags & cfContents) && (c.Flags & (dest ? cfForward : cfBackward)))
                copiedOver.insert(native);
            else if (c.Flags & (cfDelete | cfForward | cfBackward))
                toldElsewhere.insert(native);
        }
    }
    for (const QString& target : std::as_const(Journal.ToTell)) {
        if (copiedOver.contains(target))
            LogRun(QStringLiteral("INCOMPLETEFOUND"), {Shown(target)});
        else if (!toldElsewhere.contains(target))
            LogRun(QStringLiteral("INCOMPLETELEFT"), {Shown(target)});
    }
    Journal.ToTell.clear();
}
