#include "engine/run/RunJournal.h"

#include "engine/paths/TransferPaths.h"
#include "engine/run/RunState.h"
#include "engine/transfer/TransferCore.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/RunStateFiles.h"
#include "platform/FileStream.h"
#include "platform/FileTime.h"
#include "platform/NativePath.h"
#include "platform/UnusedFile.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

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
};

struct cRunJournal
{
    cJournalFile File;
    bool Open = false;
    // What the last run left incomplete, then this run's records, in the order they were made.
    std::vector<cRecord> Records;
    // Candidate -> its record.
    QHash<int, std::size_t> OfCandidate;
    cJournalIndex Incomplete;
    cJournalIndex Temporaries;
    // Targets the last run wrote in place in a folder that is away now: judged when it is back.
    QSet<QString> Away;

    void Reset()
    {
        File.Close();
        Open = false;
        Records.clear();
        OfCandidate.clear();
        Incomplete = {};
        Temporaries = {};
        Away.clear();
    }
};

cRunJournal Journal;

QString Shown(const QString& nativePath)
{
    const QString model = FromNativePath(nativePath);
    return model.isEmpty() ? nativePath : model;
}

cErrorCode Write(bool flush)
{
    std::vector<cJournalEntry> entries;
    entries.reserve(Journal.Records.size());
    std::vector<cRecord> kept;
    kept.reserve(Journal.Records.size());
    Journal.OfCandidate.clear();
    for (cRecord& r : Journal.Records) {
        if (r.State == cState::Over)
            continue;
        entries.push_back(r.Entry);
        if (r.Index >= 0)
            Journal.OfCandidate.insert(r.Index, kept.size());
        kept.push_back(std::move(r));
    }
    Journal.Records = std::move(kept);
    return Journal.File.Replace(FormatJournal(entries), flush);
}

void Fail(const QString& what, cErrorCode code)
{
    LogRun(QStringLiteral("JOURNALFAILED"), {what}, code);
    ++RunCounters.Errors;
    Canceled = true;
}

// What the last run left: its temporary files go; targets it was writing in place that do not carry
// what it recorded are incomplete and stay listed until a copy makes them whole.
void Settle(const std::vector<cJournalEntry>& entries)
{
    for (const cJournalEntry& e : entries) {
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
        LogRun(QStringLiteral("INCOMPLETEFOUND"), {Shown(e.Target)});
        Journal.Incomplete.Add(e.Target);
        Journal.Records.push_back({-1, e});
    }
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
        // The scan read a compressed target's size from its header, not from the file system.
        e.OldSize = forward && p.DirZlib ? -1 : to.Size;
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
        Fail(name, ec::PathNotFound);
        return false;
    }
    if (const cErrorCode code = Journal.File.Open(native)) {
        Fail(name, code);
        return false;
    }
    Journal.Open = true;
    QByteArray data;
    const cErrorCode read = Journal.File.ReadAll(data);
    std::vector<cJournalEntry> entries;
    if (read != 0 || (!data.isEmpty() && !ParseJournal(data, entries))) {
        // Nothing in it can be trusted: nothing is removed for it, and this run starts a new one.
        LogRun(QStringLiteral("JOURNALNOTREAD"), {name}, read ? read : cErrorCode(13));
        ++RunCounters.Errors;
        entries.clear();
    }
    Settle(entries);
    if (!data.isEmpty() || !Journal.Records.empty()) {
        if (const cErrorCode code = Write(false)) {
            Fail(name, code);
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
    // may have written in a folder that is away now stays listed until the folder is back.
    for (cRecord& r : Journal.Records) {
        if (r.State == cState::Over)
            continue;
        const bool mayHaveWritten = r.Index < 0 || r.Started;
        bool left = false;
        if (r.Entry.InPlace()) {
            const cJournalTarget judged = JudgeJournalTarget(r.Entry);
            left = judged == cJournalTarget::Incomplete ||
                   (judged == cJournalTarget::Gone && mayHaveWritten && JournalFolderAway(r.Entry.Target));
        } else {
            left = IsOwnTemporaryFile(r.Entry.Temporary) ||
                   (mayHaveWritten && JournalFolderAway(r.Entry.Temporary));
        }
        if (!left)
            r.State = cState::Over;
    }
    const bool empty = std::none_of(Journal.Records.begin(), Journal.Records.end(),
                                    [](const cRecord& r) { return r.State != cState::Over; });
    if (empty)
        Journal.File.Remove();
    else if (const cErrorCode code = Write(false))
        LogRun(QStringLiteral("JOURNALFAILED"), {RunStateFileName(Parameters, QStringLiteral(".journal"))},
               code);
    Journal.Reset();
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
    if (const auto it = Journal.OfCandidate.constFind(i); it != Journal.OfCandidate.cend()) {
        Journal.Records[it.value()].Started = true;
        return 0;
    }
    int files = 0;
    std::int64_t bytes = 0;
    for (int j = i; j < Candidates->Count() && files < BatchFiles && bytes < BatchBytes; ++j) {
        const cCandidate& c = *Candidates->Items(j);
        // Candidate i itself may be done already: a copy made again after its verification failed.
        if (Journal.OfCandidate.contains(j) || !(j == i ? Copies(c, true) : Copies(c, false)))
            continue;
        cRecord r{j, {}};
        if (!MakeEntry(c, r.Entry))
            continue;
        Journal.OfCandidate.insert(j, Journal.Records.size());
        Journal.Records.push_back(std::move(r));
        ++files;
        bytes += std::max<std::int64_t>(0, (c.Flags & cfForward) ? c.SrcFileInfo.Size : c.DestFileInfo.Size);
    }
    if (!Journal.OfCandidate.contains(i)) {
        // Not a copy the batch takes (its path has no native form): the copy fails on its own.
        return 0;
    }
    const cErrorCode code = Write(true);
    if (code == 0)
        Journal.Records[Journal.OfCandidate.value(i)].Started = true;
    return code;
}

cErrorCode RecordedTemporaryName(int i, QString& path)
{
    const auto it = Journal.OfCandidate.constFind(i);
    if (!Journal.Open || it == Journal.OfCandidate.cend()) {
        path.clear();
        return ec::InvalidParameter;
    }
    cRecord& r = Journal.Records[it.value()];
    if (r.NameUsed) {
        // That name was taken by another file: another one, recorded before it is used.
        const qsizetype slash = r.Entry.Target.lastIndexOf(u'/');
        r.Entry.Temporary = r.Entry.Target.left(slash + 1) + NewSafeCopyTempName();
        if (const cErrorCode code = Write(true))
            return code;
    }
    r.NameUsed = true;
    path = Journal.Records[Journal.OfCandidate.value(i)].Entry.Temporary;
    return 0;
}

void CopyOver(int i, bool leftIncomplete)
{
    const auto it = Journal.OfCandidate.constFind(i);
    if (!Journal.Open || it == Journal.OfCandidate.cend())
        return;
    cRecord& r = Journal.Records[it.value()];
    r.NameUsed = false;
    if (leftIncomplete)
        return;
    r.State = cState::Over;
    // What the last run left of this target is whole now, or gone. Only a target found incomplete at
    // the start has such a record: the others need no search through the batch.
    if (Journal.Incomplete.Contains(r.Entry.Target) || Journal.Away.contains(r.Entry.Target))
        for (cRecord& left : Journal.Records)
            if (left.Index < 0 && left.Entry.InPlace() && left.Entry.Target == r.Entry.Target)
                left.State = cState::Over;
    // A copy that is tried again is recorded again.
    Journal.OfCandidate.remove(i);
}

bool RecordedFolderAway(int i)
{
    const auto it = Journal.OfCandidate.constFind(i);
    if (!Journal.Open || it == Journal.OfCandidate.cend())
        return false;
    const cJournalEntry& e = Journal.Records[it.value()].Entry;
    return JournalFolderAway(e.InPlace() ? e.Target : e.Temporary);
}
