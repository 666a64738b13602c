#include "engine/paths/PairRoots.h"
#include "engine/paths/TransferPaths.h"
#include "engine/run/Run.h"
#include "engine/run/RunJournal.h"
#include "engine/run/RunPhases.h"
#include "engine/run/RunTransfer.h"
#include "engine/transfer/CopyWorkers.h"
#include "model/DisplayNames.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/RunStateFiles.h"
#include "platform/DirectoryListing.h"
#include "platform/FaultInjection.h"
#include "platform/FileProperties.h"
#include "platform/FileStream.h"
#include "platform/FileTime.h"
#include "platform/Privileges.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
// What the copy loop does after one candidate.
enum class cNext
{
    Next,  // on to the next candidate
    Again, // the same index again (a retry, or a candidate whose action changed)
    Leave, // the run was cancelled: leave the loop
    Back,  // a held copy failed at its commit, or a copy made ahead: back to its index (cHeldCopies::Resume)
};

// One Forward or Backward candidate as the copy sees it.
struct cCopy
{
    cCandidate& C;
    bool Forward;
    cPairTexts Pair;
    cFileInfo& From;
    cFileInfo& To;
    QString FromPath;
    QString ToPath;
};

// Copies whose end is held back:
// - Safe copies whose flush and rename wait, so that one wait for the disk serves many files. Each one's
//   content, stamps and attributes are complete in its temporary file; its target is still as it was.
// - Copies of small files where the scan saw no target, made ahead on the copy threads (see
//   cCopyWorkers) while the loop goes on with the next ones.
// Each is logged as copied only once it is over, in candidate order: they are committed before anything
// else can look at a target, log a line or ask the user, and at the end of the loop.
struct cHeldCopy
{
    int Index;
    cCopy Copy;
    std::int64_t Size;
    std::uint32_t ToAttributes;
    bool StampsCopied;
    bool AttributesCopied;
    std::unique_ptr<cPendingCommit> Commit;
    std::shared_ptr<cCopyJob> Job; // a copy made ahead
};

struct cHeldCopies
{
    // A batch is committed at this many files or bytes: its content waits in the cache until then, and
    // a failure late in a batch sends the loop back over the copies after it.
    static constexpr std::size_t MostFiles = 64;
    static constexpr std::int64_t MostBytes = 64 * 1024 * 1024;

    // A file is copied ahead up to this size: one block, so that nothing of its progress is missed and
    // a cancel has nothing to stop half way.
    static constexpr std::int64_t MostAheadSize = 1024 * 1024;
    // Copies made ahead that may wait for their turn: enough to keep the copy threads busy, and no more,
    // for a failure makes those after it again.
    static constexpr std::size_t MostAhead = 16;

    std::deque<cHeldCopy> Items;
    std::int64_t Bytes = 0;
    // After a commit that failed: the candidate to go back to.
    int Resume = -1;
    // The copy threads, started with the first copy made ahead.
    std::unique_ptr<cCopyWorkers> Workers;
    bool WorkersTried = false;

    bool Full() const { return Items.size() >= MostFiles || Bytes >= MostBytes; }

    cCopyWorkers* CopyThreads()
    {
        if (!WorkersTried) {
            WorkersTried = true;
            Workers = std::make_unique<cCopyWorkers>(NativePairRoots(), cCopyWorkers::DefaultThreads);
            if (!Workers->Running())
                Workers.reset();
        }
        return Workers.get();
    }
};

// The side of each candidate whose target this copy phase has begun to write (found as the scan saw
// it, just before): a later try of the same copy, or its deletion, does not take the run's own work
// for a change by someone else.
enum cTaken : std::uint8_t
{
    tkNone,
    tkDestination,
    tkSource,
};
std::vector<std::uint8_t> TargetsTaken;
// With `Verify`: what each copy left at its target, so that the verify phase never takes a user's later
// edit for a bad copy, and a copy made again checks the target against it.
std::unordered_map<int, cSeenTarget> CopiesLeft;

cTaken TargetTaken(int i)
{
    return i < int(TargetsTaken.size()) ? cTaken(TargetsTaken[std::size_t(i)]) : tkNone;
}

void TakeTarget(int i, bool forward)
{
    if (TargetsTaken.size() <= std::size_t(i))
        TargetsTaken.resize(std::size_t(Candidates->Count()), tkNone);
    TargetsTaken[std::size_t(i)] = forward ? tkDestination : tkSource;
}

// The state of a file now, as the check at replacement compares it.
bool StateOf(const QString& modelPath, cFileState& state)
{
    cErrorCode code = ec::Success;
    const QString native = NativeFilePath(modelPath, code);
    return code == ec::Success && FileStateOf(native, state) == ec::Success;
}

// A copy is done: its target is the run's own from here on.
void RememberCopy(int i, const cCopy& copy)
{
    TakeTarget(i, copy.Forward);
    cFileState now;
    if (Parameters.Verify && StateOf(copy.ToPath, now) && now.Kind == cPathKind::File)
        CopiesLeft[i] = cSeenTarget{true, now.LastWrite, now.Size, true};
    else
        CopiesLeft.erase(i);
}

cPairTexts MakePair(const cCandidate& c, bool forward)
{
    const cParameters& p = Parameters;
    const cPairSideTexts src =
        SideTexts(p.SrcDrive0, p.SrcDirectories.Strings(c.Index), c.SrcFileName(), c.SrcFileInfo);
    const cPairSideTexts dest =
        SideTexts(p.DestDrive0, p.DestDirectories.Strings(c.Index), c.DestFileName(), c.DestFileInfo);
    return forward ? cPairTexts{src, dest} : cPairTexts{dest, src};
}

// Asks after a failed property, attribute or stamp step: True to try again. No gives up on the step,
// Cancel cancels the run; each question counts one error.
bool AskAgain(const QString& id, const cCopy& copy, cErrorCode code)
{
    LogRun(id, PairLogArgs(copy.Pair), code);
    ++RunCounters.Errors;
    const int answer = AskRun(id, {DisplayName(copy.FromPath), DisplayName(copy.ToPath)}, code);
    if (answer == mrYes)
        return true;
    if (answer == mrCancel)
        Canceled = true;
    return false;
}

void CopySecurity(const cCopy& copy)
{
    const cParameters& p = Parameters;
    if (!p.TransferPermissions && !p.TransferOwner)
        return;
    for (;;) {
        bool read = false;
        const cErrorCode code =
            CopyFileSecurity(copy.FromPath, copy.ToPath, p.TransferPermissions, p.TransferOwner, read);
        if (code == 0) {
            LogRun(copy.Forward ? QStringLiteral("PROPERTIESCOPIEDFORWARD")
                                : QStringLiteral("PROPERTIESCOPIEDBACKWARD"),
                   PairLogArgs(copy.Pair));
            ++(copy.Forward ? RunCounters.PropsForward : RunCounters.PropsBackward);
            return;
        }
        if (!AskAgain(QStringLiteral("PROPERTIESNOTCOPIED"), copy, code))
            return;
    }
}

void CopyAttributes(const cCopy& copy, std::uint32_t attributes)
{
    for (;;) {
        const cErrorCode code = WritePathAttributes(copy.ToPath, attributes);
        if (code == 0 || !AskAgain(QStringLiteral("ATTRIBUTESNOTCOPIED"), copy, code))
            return;
    }
}

// The From side's recorded last-write time as UTC.
FileTime RecordedUtc(const cFileInfo& from)
{
    return FileTime(UtcOfRunForm(from.LastWriteTime, Parameters.UseUTC));
}

// Up to four tries, before try k waiting k seconds.
cErrorCode FourTries(const std::function<cErrorCode()>& step)
{
    cErrorCode code = 0;
    for (int k = 0; k < 4; ++k) {
        WaitMs(k * 1000);
        Ui().ProcessMessages();
        code = step();
        if (code == 0)
            return 0;
    }
    return code;
}

void CopyStamps(const cCopy& copy)
{
    for (;;) {
        cErrorCode code = FourTries([&] { return CopyPathTimes(copy.FromPath, copy.ToPath); });
        if (code != 0) {
            const FileTime recorded = RecordedUtc(copy.From);
            if (recorded.Low() != 0 && recorded.High() != 0)
                code = FourTries([&] { return WriteLastWriteTime(copy.ToPath, recorded); });
        }
        if (code == 0 || !AskAgain(QStringLiteral("STAMPSNOTCOPIED"), copy, code))
            return;
    }
}

// The From side after a copy that read another number of bytes than the scan saw.
void TakeActualSize(cCopy& copy, qint64 read)
{
    cParameters& p = Parameters;
    const qint64 expected = copy.From.Size;
    if (read == expected)
        return;
    p.TransferSize = std::max<qint64>(0, p.TransferSize + (read - expected));
    copy.From.Size = read;
    // The time in the form the scan records it.
    cFileState from;
    StateOf(copy.FromPath, from);
    const std::uint64_t now = from.LastWrite.IsZero() ? 0 : RunFormOfUtc(from.LastWrite.Ticks(), p.UseUTC);
    copy.From.LastWriteTime = now;
    copy.C.Stamp = now;
    copy.Pair = MakePair(copy.C, copy.Forward);
}

// The name a safe copy gives its temporary file, recorded in the journal first; none without a journal.
std::function<cErrorCode(QString&)> JournalTemporaryName(int i)
{
    if (!RunJournalKept())
        return {};
    return [i](QString& path) { return RecordedTemporaryName(i, path); };
}

// Nothing may be written that the journal does not hold: the run ends here.
void JournalFailed(cErrorCode code)
{
    LogJournalFailed(code);
    ++RunCounters.Errors;
    Canceled = true;
}

// Marks candidates first..last as skipped (those not yet handled), taking their bytes out of the total.
void SkipRange(int first, int last)
{
    for (int j = first; j <= last && j < Candidates->Count(); ++j) {
        cCandidate& c = *Candidates->Items(j);
        if (c.Flags & cfDone)
            continue;
        if ((c.Flags & (cfForward | cfBackward)) && (c.Flags & cfContents))
            ReduceTransferSize(OriginSize(c));
        c.SetCategory(cfSkip);
    }
}

// The failed copy logged as an error and put to the user (or the preset answer); Delete turns it into
// a deletion of the pair.
void AnswerCopyFailure(int i, cCopy& copy, cErrorCode code)
{
    AnswerFailure(i, copy.Pair, wmCopy, code,
                  {[&](cErrorCode c) { LogRun(QStringLiteral("ERROR"), PairLogArgs(copy.Pair), c); },
                   SkipRange,
                   [&](int) {
                       ReduceTransferSize(OriginSize(copy.C));
                       copy.C.SetCategory(cfDelete);
                   },
                   {}});
}

cNext Failed(cRunState& state, int i, cCopy& copy, cErrorCode code, std::uint32_t toAttributes)
{
    const cParameters& p = Parameters;
    if (!Interrupted && state.RetriesLeft >= 1) {
        LogRun(QStringLiteral("ERROR"), PairLogArgs(copy.Pair), code);
        LogRun(QStringLiteral("AUTORETRY"), {p.Retry - state.RetriesLeft + 1, p.Retry});
        ++RunCounters.AutoRetries;
        --state.RetriesLeft;
        Ui().ProcessMessages();
        return cNext::Again;
    }
    if (copy.To.Exists())
        WritePathAttributes(copy.ToPath, toAttributes);
    Ui().ProcessMessages();
    AnswerCopyFailure(i, copy, code);
    state.RetriesLeft = p.Retry;
    return cNext::Again;
}

// A target that changed since the scan: an error for the file, never retried by itself.
cNext LeaveChangedTarget(cRunState& state, int i, cCopy& copy, cErrorCode code)
{
    AnswerCopyFailure(i, copy, code);
    state.RetriesLeft = Parameters.Retry;
    return cNext::Again;
}

// Security, then attributes (nothing logged for the attributes) unless the copy already gave them
// (AttributesCopied); false when the run was cancelled.
bool CopyProperties(const cCopy& copy, bool attributesCopied = false)
{
    CopySecurity(copy);
    if (Canceled)
        return false;
    if (!attributesCopied)
        CopyAttributes(copy, copy.From.Attributes);
    return !Canceled;
}

// Properties only: security and attributes.
cNext PropertiesOnly(const cCopy& copy)
{
    if (!CopyProperties(copy))
        return cNext::Leave;
    Ui().ProcessMessages();
    return cNext::Next;
}

// StampsCopied: the copy already gave the target the From file's time stamps on its open handle;
// AttributesCopied: and its attributes after them (never without the stamps).
cNext Succeeded(cRunState& state, cCopy& copy, qint64 read, bool stampsCopied, bool attributesCopied)
{
    cParameters& p = Parameters;
    TakeActualSize(copy, read);
    LogRun(copy.Forward ? QStringLiteral("FILECOPIEDFORWARD") : QStringLiteral("FILECOPIEDBACKWARD"),
           PairLogArgs(copy.Pair));
    p.DoneSize += copy.From.Size;
    ++(copy.Forward ? RunCounters.FilesForward : RunCounters.FilesBackward);
    copy.C.Flags |= cfDone;
    if (p.Verify)
        copy.C.Flags |= cfVerify;
    // Writable first: the stamp step opens the target for writing.
    if (!attributesCopied)
        WritePathAttributes(copy.ToPath, 0);
    Ui().ProcessMessages();

    if (!stampsCopied)
        CopyStamps(copy);
    if (Canceled || !CopyProperties(copy, attributesCopied))
        return cNext::Leave;
    if (p.ClearArchiveBit) {
        std::uint32_t attributes = 0;
        cErrorCode code = ReadPathAttributes(copy.FromPath, attributes);
        if (code == 0)
            code = WritePathAttributes(copy.FromPath, attributes & ~fa::Archive);
        if (code) {
            LogRun(QStringLiteral("ARCHIVEBITNOTCLEARED"), {copy.FromPath}, code);
            ++RunCounters.Errors;
        }
        if (Canceled)
            return cNext::Leave;
    }
    state.RetriesLeft = p.Retry;
    Ui().ProcessMessages();
    return cNext::Next;
}

bool CommitHeld(cRunState& state, cHeldCopies& batch);

// The folder of the target, made when missing; the held copies are committed first (their log lines
// come before the folder's). False when one of them failed.
bool MakeDirectories(cRunState& state, cHeldCopies& batch, const cCandidate& c, bool forward)
{
    const cParameters& p = Parameters;
    if (c.Index == state.LastCreatedRow || !(forward ? p.CreateDestDirs : p.CreateSrcDirs))
        return true;
    const QString dir = forward ? p.DestDrive0 + p.DestDirectories.Strings(c.Index)
                                : p.SrcDrive0 + p.SrcDirectories.Strings(c.Index);
    if (!DirectoryExistsAt(dir)) {
        if (!CommitHeld(state, batch))
            return false;
        CreateDirectoriesLogged(dir, forward ? p.SrcDrive0 + p.SrcDirectories.Strings(c.Index)
                                             : p.DestDrive0 + p.DestDirectories.Strings(c.Index));
    }
    state.LastCreatedRow = c.Index;
    return true;
}

// After a copy: an error that a comparison refutes counts as none; then the failure or the success.
cNext Finish(cRunState& state, int i, cCopy& copy, cErrorCode code, std::int64_t size, bool stampsCopied,
             bool attributesCopied, std::uint32_t toAttributes)
{
    const cParameters& p = Parameters;
    // Someone else's file is at the target: nothing to compare, nothing to retry.
    if (code == ecChangedSinceScan)
        return LeaveChangedTarget(state, i, copy, code);
    if (code != 0 && code != ec::RequestAborted && p.VerifyErrors) {
        Ui().SetCopyTimerBlocked(true);
        Ui().SetCopyWarning(QStringLiteral("Verifying error"));
        std::int64_t compared = 0;
        if (CompareFilesContent(copy.FromPath, copy.ToPath, compared, false) == 0) {
            LogRun(QStringLiteral("ERRORNOTCONFIRMED"), {copy.FromPath, copy.ToPath}, code);
            ++RunCounters.ErrorsNotConfirmed;
            code = 0;
            size = copy.From.Size;
            stampsCopied = false; // the copy failed after them: the stamp step sees to them
            attributesCopied = false;
        }
        Ui().SetCopyWarning(QString());
        Ui().SetCopyTimerBlocked(false);
    }
    if (code != 0)
        return Failed(state, i, copy, code, toAttributes);
    const cNext next = Succeeded(state, copy, size, stampsCopied, attributesCopied);
    RememberCopy(i, copy);
    return next;
}

// While the run waits for a copy made ahead.
void WaitingForCopy()
{
    FlushRunLogIfDue();
    Ui().ProcessMessages();
}

// A held copy's turn: its commit (a safe copy's rename), or the end of a copy made ahead, then its finish
// as any copy's. A copy made ahead that had not begun when the run was cancelled is not made at all.
cNext FinishHeld(cRunState& state, cHeldCopies& batch, cHeldCopy& h)
{
    if (!h.Job) {
        const cErrorCode code = CommitPending(*h.Commit);
        CopyOver(h.Index, code != 0 && RecordedFolderAway(h.Index), code == 0);
        return Finish(state, h.Index, h.Copy, code, h.Size, h.StampsCopied, h.AttributesCopied,
                      h.ToAttributes);
    }
    if (Canceled && batch.Workers->Withdraw(*h.Job)) {
        CopyOver(h.Index);
        return cNext::Leave;
    }
    batch.Workers->Await(*h.Job, WaitingForCopy);
    const cCopyJob& job = *h.Job;
    // As a copy made here ends (see RecordAndTransfer).
    CopyOver(h.Index, job.Code == ecSourceChanged || (job.Code != 0 && RecordedFolderAway(h.Index)),
             job.Code == 0);
    if (job.Written) {
        TakeTarget(h.Index, h.Copy.Forward);
        CopiesLeft.erase(h.Index);
    }
    if (job.Code != 0)
        LastExceptionText = job.ExceptionText;
    if (job.Read > 0)
        Ui().ShowCopyProgress(job.Read, job.Read);
    FlushRunLogIfDue();
    Ui().ProcessMessages();
    return Finish(state, h.Index, h.Copy, job.Code, job.Read, job.StampsCopied, job.AttributesCopied,
                  h.ToAttributes);
}

// Whether the target of a whole copy made ahead is still as the copy left it: its size, and the time of
// its source, which it took. A target that cannot be told so may be someone's since.
bool StillAsCopied(const cCopyJob& job)
{
    cFileState target, source;
    return job.StampsCopied && FileStateOf(job.Target, target) == ec::Success &&
           target.Kind == cPathKind::File && target.Size == job.Read &&
           FileStateOf(job.Source, source) == ec::Success && source.Kind == cPathKind::File &&
           target.LastWrite == source.LastWrite;
}

// A held copy after one before it failed: its target is left as the scan saw it. A safe copy's
// temporary file goes, and its target gets back the attributes it had before the copy made it writable;
// the file that a whole copy made ahead created goes while it is as the copy left it (the scan saw none
// there). Any other copy made ahead ends as a copy made here does, and is made again in its turn.
void DropHeld(cHeldCopies& batch, cHeldCopy& h)
{
    if (!h.Job) {
        h.Commit.reset();
        CopyOver(h.Index);
        if (h.Copy.To.Exists())
            WritePathAttributes(h.Copy.ToPath, h.ToAttributes);
        return;
    }
    if (batch.Workers->Withdraw(*h.Job)) {
        CopyOver(h.Index);
        return;
    }
    batch.Workers->Await(*h.Job, WaitingForCopy);
    const cCopyJob& job = *h.Job;
    if (job.Code == 0 && job.Written && StillAsCopied(job) && RemoveFile(job.Target) == ec::Success) {
        CopyOver(h.Index);
        return;
    }
    // A whole copy that stays is not the run's to write again: its next try finds a file where the scan
    // saw none, and leaves it.
    CopyOver(h.Index, job.Code == ecSourceChanged || (job.Code != 0 && RecordedFolderAway(h.Index)),
             job.Code == 0);
    if (job.Written && job.Code != 0) {
        TakeTarget(h.Index, h.Copy.Forward);
        CopiesLeft.erase(h.Index);
    }
}

// Commits the first Count held copies in candidate order: the safe copies among them are all written to
// the disk first, then each is renamed over its target (or waited for, when made ahead) and finished as
// any copy is. A cancel on the way does not stop the others (they are complete). False when one failed:
// its failure is handled as that of any copy, every held copy after it is dropped (see DropHeld) and
// Resume says where the loop goes on.
bool CommitFirst(cRunState& state, cHeldCopies& batch, std::size_t count)
{
    count = std::min(count, batch.Items.size());
    if (count == 0)
        return true;
    cFolderHandleScope::NewVisit();
    std::vector<cPendingCommit*> commits;
    commits.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        if (batch.Items[k].Commit)
            commits.push_back(batch.Items[k].Commit.get());
    if (!commits.empty())
        FlushPendingCommits(commits);
    std::deque<cHeldCopy> items;
    for (std::size_t k = 0; k < count; ++k) {
        items.push_back(std::move(batch.Items.front()));
        batch.Items.pop_front();
    }
    batch.Bytes = 0;
    for (const cHeldCopy& h : batch.Items)
        batch.Bytes += std::max<std::int64_t>(h.Size, 0);
    for (auto h = items.begin(); h != items.end(); ++h) {
        if (FinishHeld(state, batch, *h) == cNext::Again) {
            batch.Resume = h->Index;
            for (auto dropped = h + 1; dropped != items.end(); ++dropped)
                DropHeld(batch, *dropped);
            for (cHeldCopy& dropped : batch.Items)
                DropHeld(batch, dropped);
            batch.Items.clear();
            batch.Bytes = 0;
            return false;
        }
    }
    return true;
}

bool CommitHeld(cRunState& state, cHeldCopies& batch)
{
    return CommitFirst(state, batch, batch.Items.size());
}

// The copies made ahead whose turn has come: those at the front that are done, and the first one
// while the batch is full. False as with CommitHeld.
bool CommitReady(cRunState& state, cHeldCopies& batch)
{
    while (!batch.Items.empty() && batch.Items.front().Job &&
           (batch.Items.size() >= cHeldCopies::MostAhead || batch.Workers->Done(*batch.Items.front().Job)))
        if (!CommitFirst(state, batch, 1))
            return false;
    return true;
}

// Whether a copy is refused before anything is looked at: its side may not be changed, or its origin
// may be a fragment (left half written by a copy cut short, or named by a journal that cannot be read
// whole, or being written by a run of another profile). Refused: logged, counted, done.
bool Refused(cCopy& copy)
{
    const cParameters& p = Parameters;
    cCandidate& c = copy.C;
    // An action set by hand or by a later dialog can point at a side this run may not change.
    if (copy.Forward ? !p.ThisTouchDest : !p.ThisTouchSrc) {
        LogRun(QStringLiteral("COPYREFUSED"), {copy.ToPath});
    } else if (!(c.Flags & cfContents)) {
        return false;
    } else if (c.Flags & (copy.Forward ? cfSrcIncomplete : cfDestIncomplete)) {
        // A file that an earlier copy left half written is never copied anywhere, whatever the action.
        LogRun(QStringLiteral("INCOMPLETENOTCOPIED"), {copy.FromPath});
    } else {
        if (!AnyCopyHeld())
            return false;
        cErrorCode code = 0;
        const QString nativeFrom = NativeFilePath(copy.FromPath, code);
        QString journal;
        bool live = false;
        const bool overIncomplete = (c.Flags & (copy.Forward ? cfDestIncomplete : cfSrcIncomplete)) != 0;
        if (code != 0 || !CopyHeldByJournal(nativeFrom, overIncomplete, journal, live))
            return false;
        LogRun(live ? QStringLiteral("COPYHELDBYRUN") : QStringLiteral("COPYHELDBYJOURNAL"),
               {copy.FromPath, journal});
    }
    ++RunCounters.Errors;
    if (c.Flags & cfContents)
        ReduceTransferSize(OriginSize(c));
    c.Flags |= cfDone;
    return true;
}

// What the target is checked against as it is replaced, and the attributes it is given first.
struct cTargetCheck
{
    bool Taken = false; // this run already wrote it
    cSeenTarget Seen;
    bool Checked = false; // Seen applies
    std::uint32_t Attributes = 0;
};

// A target changed since the scan (an edit made while the preview was open) is left alone: it is
// checked as it is replaced, against what the scan saw, or against what this run's own copy left.
// Its read-only, hidden and system attributes are taken off first, as the profile allows; that
// changes the target itself, so it is checked before. 0, or why the target is left alone.
cErrorCode CheckTarget(int i, const cCopy& copy, cTargetCheck& check)
{
    const cParameters& p = Parameters;
    const bool sizeStored = !(copy.Forward && p.DirZlib);
    check.Taken = TargetTaken(i) != tkNone;
    if (!check.Taken) {
        check.Seen = SeenTargetOf(copy.To, sizeStored);
        check.Checked = true;
    } else if (const cSeenTarget* left = CopyLeft(i)) {
        check.Seen = *left;
        check.Checked = true;
    }
    const std::uint32_t was = copy.To.Attributes;
    check.Attributes = was;
    if (p.Attributes & 0x1)
        check.Attributes &= ~fa::ReadOnly;
    if (p.Attributes & 0x2)
        check.Attributes &= ~fa::Hidden;
    if (p.Attributes & 0x4)
        check.Attributes &= ~fa::System;
    if (check.Attributes == was)
        return 0;
    if ((copy.C.Flags & cfContents) && !check.Taken)
        if (const cErrorCode changed = CheckUnchangedSinceScan(copy.ToPath, copy.To, sizeStored))
            return changed;
    WritePathAttributes(copy.ToPath, check.Attributes);
    return 0;
}

// What the transfer gave.
struct cTransfer
{
    cErrorCode Code = ecReadOnly;
    std::int64_t Size = 0;
    bool StampsCopied = false;
    bool AttributesCopied = false;
    std::unique_ptr<cPendingCommit> Pending; // a held safe copy: content complete, rename to come
    std::shared_ptr<cCopyJob> Job;           // a copy handed to the copy threads
};

// Hands the copy to the copy threads (Workers): false when its paths have no native form, which the
// copy made here reports.
bool CopyAhead(int i, const cCopy& copy, const cTargetCheck& check, cCopyWorkers& workers, cTransfer& t)
{
    auto job = std::make_shared<cCopyJob>();
    cErrorCode code = ec::Success;
    job->Source = NativeFilePath(copy.FromPath, code);
    if (code != ec::Success)
        return false;
    if (const QString* recorded = RecordedTarget(i))
        job->Target = *recorded;
    else
        job->Target = NativeFilePath(copy.ToPath, code);
    if (code != ec::Success)
        return false;
    job->Size = t.Size;
    job->ReadOnly = (copy.From.Attributes & fa::ReadOnly) != 0;
    if (check.Checked)
        job->Seen = check.Seen;
    workers.Submit(job);
    t.Code = ec::Success;
    t.Job = std::move(job);
    return true;
}

// Records the copy in the journal (its batch, then its mark as begun), then copies, or hands the copy to
// the copy threads (Ahead). A read-only target is not written (ecReadOnly). False when the journal could
// not be written: nothing was.
bool RecordAndTransfer(int i, cCopy& copy, const cTargetCheck& check, bool hold, cCopyWorkers* ahead,
                       cTransfer& t, cErrorCode& journal)
{
    const cParameters& p = Parameters;
    t.Size = copy.From.Size;
    if (check.Attributes & fa::ReadOnly)
        return true;
    // Nothing is written before the journal holds it.
    if ((journal = RecordCopy(i)) != 0)
        return false;
    if (ahead && CopyAhead(i, copy, check, *ahead, t))
        return true;
    const int zlib = p.DirZlib ? (copy.Forward ? 1 : 2) : 0;
    const int aes = p.DirAes ? (copy.Forward ? 1 : 2) : 0;
    const bool securityStep = p.TransferPermissions || p.TransferOwner;
    bool written = false;
    // The attributes go onto the open target only when no security step comes between: that one may
    // set the permission bits anew, and the attributes must follow it.
    t.Code = TransferFile(
        copy.FromPath, copy.ToPath, t.Size, zlib, aes, p.TAK, 8 * int(p.TAK.size()), p.SafeCopy, true, true,
        &t.StampsCopied, securityStep ? nullptr : &t.AttributesCopied,
        (copy.From.Attributes & fa::ReadOnly) != 0, hold ? &t.Pending : nullptr,
        check.Checked ? &check.Seen : nullptr, &written, JournalTemporaryName(i), RecordedTarget(i));
    // A held copy is over at its commit. A copy that failed where its folder is away now (its volume
    // went away under it) may have left a half-written file there: it stays listed until it is back.
    if (!(hold && t.Code == 0 && t.Pending))
        CopyOver(i, (!p.SafeCopy && t.Code == ecSourceChanged) || (t.Code != 0 && RecordedFolderAway(i)),
                 t.Code == 0);
    // A copy in place that began to write: a later try or deletion does not take the run's own work
    // for someone else's.
    if (written) {
        TakeTarget(i, copy.Forward);
        CopiesLeft.erase(i);
    }
    return true;
}

// Skip, Delete, or no action at all: handled here; false for a copy.
bool HandledWithoutCopy(int i, cCandidate& c, cNext& next)
{
    next = cNext::Next;
    if (c.Flags & cfSkip) {
        LogRun(QStringLiteral("FILESKIPPED"), PairLogArgs(MakePair(c, true)));
        ++RunCounters.FilesSkipped;
        c.Flags |= cfDone;
        return true;
    }
    if (c.Flags & cfDelete) {
        // A copy's target that this run wrote is no longer as the scan saw it, by the run's own doing.
        const cTaken written = TargetTaken(i);
        if (c.SrcFileInfo.Exists())
            DeleteSide(c, false, true, written != tkSource);
        if (c.DestFileInfo.Exists())
            DeleteSide(c, true, true, written != tkDestination);
        c.Flags |= cfDone;
        return true;
    }
    return !(c.Flags & (cfForward | cfBackward));
}

// A copy of a file's content to a side the run may change, with no step after it that may ask (no
// recycling of the old target, no permissions or owner to give).
bool PlainContentCopy(const cCandidate& c, bool forward)
{
    const cParameters& p = Parameters;
    return !p.Recycle && !p.TransferPermissions && !p.TransferOwner && (c.Flags & cfContents) &&
           !(c.Flags & (cfSkip | cfDelete)) && (c.Flags & (cfForward | cfBackward)) &&
           (forward ? p.ThisTouchDest : p.ThisTouchSrc);
}

// Whether candidate i is copied ahead on the copy threads: a plain copy in place of a small file where
// the scan saw none, tried for the first time, with nothing to log, ask or look at before its transfer
// but its folder (whose making commits the held copies first) and nothing after it but what its finish
// does in turn. Not while the run is stopping, nor while a fault counted in the order of operations is
// armed (a test's: the copies would meet it in another order).
bool GoesAhead(const cCandidate& c, int i, bool forward)
{
    const cParameters& p = Parameters;
    const cFileInfo& from = forward ? c.SrcFileInfo : c.DestFileInfo;
    const cFileInfo& to = forward ? c.DestFileInfo : c.SrcFileInfo;
    return !p.SafeCopy && PlainContentCopy(c, forward) && !p.DirZlib && !p.DirAes &&
           !(c.Flags & (cfSrcIncomplete | cfDestIncomplete)) && !to.Exists() &&
           from.Size <= cHeldCopies::MostAheadSize && TargetTaken(i) == tkNone && !AnyCopyHeld() &&
           !Canceled && !Interrupted && !QuitPending && !CountedFaultArmed();
}

// Whether the next candidates to be handled after i go ahead as well, a few of them: copies made ahead
// only now and then are waited for almost at once, and gain less than the hand-overs between threads
// and the threads' own look at each folder cost them.
bool NextGoAhead(int i)
{
    constexpr int Few = 3;
    int found = 0;
    for (int j = i + 1; j < Candidates->Count() && found < Few; ++j) {
        const cCandidate& c = *Candidates->Items(j);
        if (c.Flags & cfDone)
            continue;
        if (!GoesAhead(c, j, (c.Flags & cfForward) != 0))
            return false;
        ++found;
    }
    return found == Few;
}

// One candidate: what its target is checked against; record and transfer; finish (now, or at the
// commit of the held copies).
cNext CopyOne(cRunState& state, cHeldCopies& batch, int i)
{
    const cParameters& p = Parameters;
    cCandidate& c = *Candidates->Items(i);
    const bool forward = (c.Flags & cfForward) != 0;
    cFolderHandleScope::NewVisit();
    // Only a plain safe copy may be held: nothing but its rename between its content and its log line.
    const bool hold = p.SafeCopy && PlainContentCopy(c, forward);
    cCopyWorkers* ahead = !hold && GoesAhead(c, i, forward) && (!batch.Items.empty() || NextGoAhead(i))
                              ? batch.CopyThreads()
                              : nullptr;
    if (!hold && !ahead) {
        if (!CommitHeld(state, batch))
            return cNext::Back;
        if (Canceled)
            return cNext::Leave;
    }
    if (cNext next; HandledWithoutCopy(i, c, next))
        return next;

    cCopy copy{c,
               forward,
               MakePair(c, forward),
               forward ? c.SrcFileInfo : c.DestFileInfo,
               forward ? c.DestFileInfo : c.SrcFileInfo,
               forward ? SourcePath(c) : DestinationPath(c),
               forward ? DestinationPath(c) : SourcePath(c)};
    const std::uint32_t toAttributes = copy.To.Attributes;
    if (Refused(copy))
        return cNext::Next;
    Ui().SetCopyPair(copy.Pair);
    Ui().ProcessMessages();
    // Events may have stopped the run or interrupted it meanwhile: the copy is then made here, after
    // those before it, as any other copy that meets a cancel or an interruption.
    if (ahead && !GoesAhead(c, i, forward)) {
        ahead = nullptr;
        if (!CommitHeld(state, batch))
            return cNext::Back;
    }
    if (!MakeDirectories(state, batch, c, forward))
        return cNext::Back;

    // What the target is checked against.
    cTargetCheck check;
    if (const cErrorCode changed = CheckTarget(i, copy, check)) {
        if (!CommitHeld(state, batch))
            return cNext::Back;
        return LeaveChangedTarget(state, i, copy, changed);
    }
    if (!(c.Flags & cfContents))
        return PropertiesOnly(copy);

    // Record and transfer.
    cTransfer t;
    cErrorCode journal = 0;
    if (!RecordAndTransfer(i, copy, check, hold, ahead, t, journal)) {
        if (!CommitHeld(state, batch))
            return cNext::Back;
        JournalFailed(journal);
        return cNext::Leave;
    }
    if (t.Job) {
        // Its turn comes after the copies before it.
        batch.Bytes += std::max<std::int64_t>(t.Size, 0);
        batch.Items.push_back(
            {i, std::move(copy), t.Size, toAttributes, false, false, nullptr, std::move(t.Job)});
        return CommitReady(state, batch) ? cNext::Next : cNext::Back;
    }
    Ui().ProcessMessages();

    // Finish: a held copy waits for its batch's commit; any other now, after the held ones.
    if (hold && t.Code == 0 && t.Pending) {
        batch.Bytes += std::max<std::int64_t>(t.Size, 0);
        const bool stepsAfter = !t.StampsCopied || !t.AttributesCopied;
        batch.Items.push_back({i, std::move(copy), t.Size, toAttributes, t.StampsCopied, t.AttributesCopied,
                               std::move(t.Pending), nullptr});
        // A copy that could not give the target its stamps or attributes on the open file has steps
        // after the rename that may ask: those come at once.
        if (stepsAfter || batch.Full())
            return CommitHeld(state, batch) ? cNext::Next : cNext::Back;
        return cNext::Next;
    }
    if (!CommitHeld(state, batch))
        return cNext::Back; // this copy failed and changed nothing: it is done again in its turn
    return Finish(state, i, copy, t.Code, t.Size, t.StampsCopied, t.AttributesCopied, toAttributes);
}

void EnablePrivileges(cRunState& state)
{
    const cParameters& p = Parameters;
    if (!p.TransferOwner && !(p.TransferDirProperties && p.ThisTouchDest))
        return;
    state.PrivilegesTouched = true;
    bool failed = false;
    for (std::size_t k = 0; k < RunPrivileges.size() && !failed; ++k) {
        std::uint32_t attributes = 0;
        if (!GetPrivilegeAttributes(RunPrivileges[k], attributes)) {
            failed = true;
            break;
        }
        state.SavedPrivileges[k] = attributes;
        state.PrivilegesSaved = int(k) + 1;
        failed = !EnablePrivilege(RunPrivileges[k], true);
    }
    if (failed)
        LogRun(QStringLiteral("NOPRIVILEGES"));
}
} // namespace

void CopyPhase(cRunState& state)
{
    cParameters& p = Parameters;
    if (Canceled || state.NoFiles)
        return;
    Ui().SetInfo3Visible(false);
    SetPhase(QStringLiteral("Copying"));
    EnablePrivileges(state);
    state.RetriesLeft = p.Retry;
    p.DoneSize = 0;
    TargetsTaken.assign(std::size_t(Candidates ? Candidates->Count() : 0), tkNone);
    CopiesLeft.clear();
    Ui().OpenCopyWindow(wmCopy, !Ui().Mute());
    Ui().ProcessMessages();
    const cFolderHandleScope folders(NativePairRoots());
    cHeldCopies batch;
    for (int i = 0;;) {
        if (i >= Candidates->Count() || Canceled) {
            // The held copies are complete: they are committed, also after a cancel.
            if (!CommitHeld(state, batch) && !Canceled) {
                i = std::exchange(batch.Resume, -1);
                continue;
            }
            break;
        }
        Ui().EnableInterrupt();
        Ui().ProcessMessages();
        if (Candidates->Items(i)->Flags & cfDone) {
            ++i;
            continue;
        }
        const cNext next = CopyOne(state, batch, i);
        if (next == cNext::Leave) {
            CommitHeld(state, batch);
            break;
        }
        if (next == cNext::Next)
            ++i;
        else if (next == cNext::Back)
            i = std::exchange(batch.Resume, -1);
    }
    const QString rate = Ui().CopyRateText();
    if (!rate.isEmpty())
        LogRun(QStringLiteral("WRITERATE"), {rate});
    Ui().CloseCopyWindow();
    SetPhase(QString());
}

cSeenTarget* CopyLeft(int i)
{
    const auto left = CopiesLeft.find(i);
    return left == CopiesLeft.end() ? nullptr : &left->second;
}

bool CopyAgain(cRunState& state, int i)
{
    cParameters& p = Parameters;
    cCandidate& c = *Candidates->Items(i);
    const bool forward = (c.Flags & cfForward) != 0;
    const cFolderHandleScope folders(NativePairRoots());
    cFolderHandleScope::NewVisit();
    // The run's own copy, perhaps made read-only like its source; a file someone else put there since
    // is left as it is (the copy's check then finds it).
    const QString target = forward ? DestinationPath(c) : SourcePath(c);
    cFileState now;
    if (const cSeenTarget* left = CopyLeft(i);
        left && StateOf(target, now) && now.Kind == cPathKind::File && left->Matches(now.LastWrite, now.Size))
        WritePathAttributes(target, 0);
    // The verify phase keeps its own progress; the copy's bytes are not part of it.
    const qint64 doneSize = p.DoneSize;
    c.Flags &= ~(cfDone | cfVerify);
    state.RetriesLeft = p.Retry;
    cHeldCopies batch;
    while (!Canceled && !(c.Flags & cfDone)) {
        const cNext next = CopyOne(state, batch, i);
        const bool committed = CommitHeld(state, batch);
        batch.Resume = -1;
        if (next == cNext::Leave || (committed && next == cNext::Next && !(c.Flags & cfDone)))
            break;
    }
    CommitHeld(state, batch);
    p.DoneSize = doneSize;
    return (c.Flags & cfVerify) != 0;
}
