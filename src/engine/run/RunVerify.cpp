#include "engine/paths/PairRoots.h"
#include "engine/paths/TransferPaths.h"
#include "engine/run/Run.h"
#include "engine/run/RunPhases.h"
#include "engine/run/RunTransfer.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/Names.h"
#include "model/RunModel.h"
#include "platform/DirectoryListing.h"
#include "platform/FileProperties.h"
#include "platform/FileStream.h"
#include "platform/FolderHandles.h"
#include "platform/NativePath.h"

#include <QFile>

namespace {
// Drops the verify mark of candidates first..last, taking their bytes out of the total.
void Unverify(int first, int last)
{
    for (int j = first; j <= last && j < Candidates->Count(); ++j) {
        cCandidate& c = *Candidates->Items(j);
        if (!(c.Flags & cfVerify))
            continue;
        c.Flags &= ~cfVerify;
        ReduceTransferSize(OriginSize(c));
    }
}

// A copy that did not compare equal must not pass for up to date with the source's size and stamp:
// it gets IncompleteCopyTime, so the next run copies it again (removing it instead would make it look
// deleted to the next run). A read-only copy is opened for it and closed again. Only the run's own copy
// as it left it is marked: a file edited or saved over it since is the user's, and the next run
// compares it as any other.
void MarkNotUpToDate(int i, const QString& written)
{
    const cFolderHandleScope folders(NativePairRoots());
    cFolderHandleScope::NewVisit();
    cErrorCode code = ec::Success;
    const QString native = NativeFilePath(written, code);
    cSeenTarget* left = CopyLeft(i);
    cFileState now;
    if (!left || code != ec::Success || FileStateOf(native, now) != ec::Success ||
        now.Kind != cPathKind::File || !left->Matches(now.LastWrite, now.Size))
        return;
    std::uint32_t attributes = 0;
    const bool readOnly = ReadPathAttributes(written, attributes) == 0 && (attributes & fa::ReadOnly);
    if (readOnly)
        WritePathAttributes(written, attributes & ~fa::ReadOnly);
    WriteLastWriteTime(written, IncompleteCopyTime);
    if (readOnly)
        WritePathAttributes(written, attributes);
    // Still the run's own file: a copy made again replaces it.
    if (FileStateOf(native, now) == ec::Success && now.Kind == cPathKind::File)
        *left = cSeenTarget{true, now.LastWrite, now.Size, true};
}

enum class cVerified
{
    Next,
    Again,
    Leave,
};

cVerified VerifyOne(cRunState& state, int i)
{
    cParameters& p = Parameters;
    cCandidate& c = *Candidates->Items(i);
    const bool forward = (c.Flags & cfForward) != 0;
    const QString srcDir = p.SrcDrive0 + p.SrcDirectories.Strings(c.Index);
    const QString destDir = p.DestDrive0 + p.DestDirectories.Strings(c.Index);
    cPairTexts pair;
    pair.From.Dir = forward ? destDir : srcDir;
    pair.To.Dir = forward ? srcDir : destDir;
    pair.From.File = forward ? c.DestFileName() : c.SrcFileName();
    pair.To.File = forward ? c.SrcFileName() : c.DestFileName();
    Ui().SetCopyPair(pair);

    const qint64 expected = OriginSize(c);
    const QString destination = DestinationPath(c);
    const QString source = SourcePath(c);
    // The comparison must read what reached the medium, not what the cache still holds.
    DropCachedPages(forward ? destination : source);

    std::int64_t size = expected;
    bool canceled = false;
    cErrorCode code = 1;
    QString retrieved;
    QString destFilen;
    QString destExt;
    SplitFileExt(c.DestFileName(), destFilen, destExt);
    RetrieveFile(p.DestDrive0, p.DestDirectories.Strings(c.Index), destFilen, destExt, size, p, false,
                 canceled, code, retrieved);
    if (canceled) {
        Canceled = true;
        return cVerified::Leave;
    }
    const bool decoded = !retrieved.isEmpty() && retrieved != destination;
    const QString written = forward ? destination : source;
    const QString origin = forward ? source : destination;
    std::int64_t read = 0;
    if (!retrieved.isEmpty()) {
        code = forward ? CompareFilesContent(source, retrieved, read, true)
                       : CompareFilesContent(retrieved, source, read, true);
    }

    cVerified next = cVerified::Next;
    if (code != 0) {
        // A comparison stopped by the user says nothing against the copy.
        if (code != ec::RequestAborted)
            MarkNotUpToDate(i, written);
        bool retry = false;
        AnswerFailure(i, pair, wmVerify, code,
                      {[&](cErrorCode e) {
                           LogRun(QStringLiteral("FILENOTVERIFIED"), {written, origin}, e);
                       },
                       Unverify,
                       [&](int k) {
                           // Only the file that the copy wrote goes.
                           const cFolderHandleScope folders(NativePairRoots());
                           DeleteSide(c, forward, false, false);
                           Unverify(k, k);
                       },
                       [&](int) { retry = true; }});
        // Comparing the same bad copy again would only tell the same: it is copied again first.
        if (retry && !Canceled && code != ec::RequestAborted)
            CopyAgain(state, i);
        next = cVerified::Again;
    } else {
        if (read != expected)
            p.TransferSize = std::max<qint64>(0, p.TransferSize + (read - expected));
        LogRun(QStringLiteral("FILEVERIFIED"), {written, origin});
        p.DoneSize += read;
        ++RunCounters.FilesVerified;
        c.Flags &= ~cfVerify;
    }
    if (decoded)
        QFile::remove(ToNativePath(retrieved));
    return next;
}
} // namespace

void VerifyPhase(cRunState& state)
{
    cParameters& p = Parameters;
    if (Canceled || state.NoFiles || !p.Verify)
        return;
    SetPhase(QStringLiteral("Verifying"));
    Ui().ProcessMessages();
    WaitMs(1000);
    Ui().ProcessMessages();
    p.TransferSize = 0;
    for (int i = 0; i < Candidates->Count(); ++i)
        if (Candidates->Items(i)->Flags & cfVerify)
            p.TransferSize += OriginSize(*Candidates->Items(i));
    p.DoneSize = 0;
    Ui().OpenCopyWindow(wmVerify, !Ui().Mute());
    for (int i = 0; i < Candidates->Count() && !Canceled;) {
        Ui().EnableInterrupt();
        Ui().ProcessMessages();
        if (!(Candidates->Items(i)->Flags & cfVerify)) {
            ++i;
            continue;
        }
        const cVerified next = VerifyOne(state, i);
        if (next == cVerified::Leave)
            break;
        if (next == cVerified::Next)
            ++i;
    }
    const QString rate = Ui().CopyRateText();
    if (!rate.isEmpty())
        LogRun(QStringLiteral("READRATE"), {rate});
    Ui().CloseCopyWindow();
    SetPhase(QString());
}
