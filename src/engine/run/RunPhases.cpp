/*
 * Runs the phases that follow the scan in a fixed order: the encryption key, deletions, copies,
 * verification, then the folder work (empty folders removed, missing deepest folders created on
 * the other side, final folder modes, folder stamps, security and attributes), conflicts
 * remembered and the closing steps. The phases defined here return at once when Canceled is set or
 * their option is off, and they share the global Parameters, Candidates, Folders and Ui. Each
 * phase that shows a phase text or a progress bar clears it again at its end. Deletions and folder
 * creation hold a cFolderHandleScope over the pair roots and start a new visit before each item
 * they touch.
 */
#include "engine/run/RunPhases.h"

#include "engine/paths/PairRoots.h"
#include "engine/run/Conflicts.h"
#include "engine/run/Run.h"
#include "engine/run/RunTransfer.h"
#include "engine/paths/ScanPaths.h"
#include "engine/scan/ScanRun.h"
#include "model/DisplayNames.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/Variables.h"
#include "platform/FileProperties.h"
#include "platform/FolderHandles.h"

void ExecutePhases(cRunState& state)
{
    const cFinalDirectoryModes finalModes;
    WakeUpNetwork();
    // The key comes before anything is deleted or written: a run that cannot have its key must
    // leave both sides as they are.
    FetchKey(state);
    DeletePhase(state);
    CopyPhase(state);
    VerifyPhase(state);
    Ui().SetInfo3Visible(true);
    DeleteEmptyDirectoriesPhase();
    CreateDirectoriesPhase();
    // Also after a cancel: no folder stays more open than its source.
    SetFinalDirectoryModes();
    DirectoryPropertiesPhase();
    RememberConflicts();
    ClosingSteps(state);
}

// The destination is connected before the source, with a one-second wait between them; messages
// are processed around each step so the window stays responsive.
void WakeUpNetwork()
{
    const cParameters& p = Parameters;
    if (Canceled || !p.WakeUp)
        return;
    Ui().ProcessMessages();
    ConnectNetworkPath(p.DestDrive0, ExpandVariables(p.ThisDestUserName),
                       ExpandVariables(p.ThisDestPassword));
    Ui().ProcessMessages();
    WaitMs(1000);
    Ui().ProcessMessages();
    ConnectNetworkPath(p.SrcDrive0, ExpandVariables(p.ThisSrcUserName), ExpandVariables(p.ThisSrcPassword));
}

// A key is asked for only when folder encryption is on and something will be copied; when
// GetEncryptionKey returns nonzero, the run is cancelled before any side is changed.
void FetchKey(cRunState& state)
{
    if (Canceled || state.NoFiles || !Parameters.DirAes || !AnyContentToCopy())
        return;
    if (GetEncryptionKey(Parameters))
        Canceled = true;
}

// A side this run may not touch is left alone without a word, so a candidate can be marked done
// with its file still there.
void DeleteSide(cCandidate& c, bool destinationSide, bool withDetails, bool checkUnchanged)
{
    const cParameters& p = Parameters;
    if (destinationSide ? !p.ThisTouchDest : !p.ThisTouchSrc)
        return;
    DeleteCandidateFile(c, destinationSide, withDetails, checkUnchanged);
}

void DeletePhase(cRunState& state)
{
    const cParameters& p = Parameters;
    // DeleteCount is the progress maximum; the position rises once per candidate flagged cfDelete,
    // so it reaches DeleteCount when both agree.
    if (Canceled || state.NoFiles || p.DeleteCount <= 0)
        return;
    SetPhase(QStringLiteral("Searching for files to delete"));
    Ui().SetProgressMaximum(p.DeleteCount);
    Ui().SetProgressPosition(0);
    Ui().SetProgressVisible(true);
    int position = 0;
    // Nothing is removed through a folder swapped for a link.
    const cFolderHandleScope folders(NativePairRoots());
    // Once begun, the deletions run to their end; a cancel takes effect after them.
    for (int i = 0; i < Candidates->Count(); ++i) {
        cCandidate& c = *Candidates->Items(i);
        if (!(c.Flags & cfDelete))
            continue;
        // Each candidate is a new visit of the folder handles, before either of its sides is
        // deleted.
        cFolderHandleScope::NewVisit();
        if (c.SrcFileInfo.Exists()) {
            ShowExtraText(DisplayName(SourcePath(c)));
            Ui().ProcessMessages();
            DeleteSide(c, false, true);
        }
        if (c.DestFileInfo.Exists()) {
            ShowExtraText(DisplayName(DestinationPath(c)));
            Ui().ProcessMessages();
            DeleteSide(c, true, true);
        }
        // Set whether or not a side's deletion was skipped or failed.
        c.Flags |= cfDone;
        Ui().SetProgressPosition(++position);
        Ui().ProcessMessages();
    }
    SetPhase(QString());
    ClearExtraText();
    Ui().SetProgressVisible(false);
    Ui().SetProgressPosition(0);
}

// The size of the side copied from: with cfForward a 10-byte source and a 3-byte destination give
// 10, without it 3.
qint64 OriginSize(const cCandidate& c)
{
    return (c.Flags & cfForward) ? c.SrcFileInfo.Size : c.DestFileInfo.Size;
}

// A negative count is taken as 0, and the total never drops below 0: a TransferSize of 100 reduced
// by 150 gives 0.
void ReduceTransferSize(qint64 bytes)
{
    Parameters.TransferSize = std::max<qint64>(0, Parameters.TransferSize - std::max<qint64>(0, bytes));
}

// The first folder whose range First..Last holds i gives its Last: with ranges [0,4] and [5,9], i
// = 6 gives 9. It returns -1 when there are no Folders or no range holds i.
int FolderLastOf(int i)
{
    if (!Folders)
        return -1;
    for (int f = 0; f < Folders->Count(); ++f) {
        const cFolder& folder = *Folders->Items(f);
        if (folder.First <= i && i <= folder.Last)
            return folder.Last;
    }
    return -1;
}

void DeleteEmptyDirectoriesPhase()
{
    const cParameters& p = Parameters;
    if (Canceled || (!p.DeleteEmptySrcDirs && !p.DeleteEmptyDestDirs))
        return;
    SetPhase(QStringLiteral("Deleting empty directories"));
    // An option takes effect only on a side this run may touch.
    const bool src = p.DeleteEmptySrcDirs && p.ThisTouchSrc;
    const bool dest = p.DeleteEmptyDestDirs && p.ThisTouchDest;
    // Nothing is removed through a folder swapped for a link; a read-only parent is opened for the
    // removal and closed again at the end.
    const cFolderHandleScope folders(NativePairRoots());
    // Subdirectories come after their parents in the scan's rows, so going backwards empties
    // children first.
    for (int r = p.SrcDirectories.Count() - 1; r >= 0; --r) {
        // Rows the scan kept are neither emptied nor removed.
        if (ScanKeptRow(r))
            continue;
        cFolderHandleScope::NewVisit();
        if (src)
            DeleteEmptyDirectoryLogged(p.SrcDrive0 + p.SrcDirectories.Strings(r));
        // Destination row r is used only when the destination list has that many rows.
        if (dest && r < p.DestDirectories.Count())
            DeleteEmptyDirectoryLogged(p.DestDrive0 + p.DestDirectories.Strings(r));
    }
    // After the rows, the actual destination folder and then the destination root are tried, each
    // in its own visit, so that emptied parents go too.
    if (dest) {
        cFolderHandleScope::NewVisit();
        DeleteEmptyDirectoryLogged(p.DestDrive0 + p.ActualDestDirectory);
        cFolderHandleScope::NewVisit();
        DeleteEmptyDirectoryLogged(p.DestDrive0 + p.DestDirectory0);
    }
    SetPhase(QString());
}

void CreateDirectoriesPhase()
{
    cParameters& p = Parameters;
    if (Canceled || (!p.CreateAllSrcDirs && !p.CreateAllDestDirs))
        return;
    SetPhase(QStringLiteral("Creating directories"));
    const cFolderHandleScope folders(NativePairRoots());
    // Both lists are rebuilt on each call. Destination entry k is source entry k rebased from
    // CommonDirectory onto ActualDestDirectory, so the two lists stay aligned index by index.
    p.SrcDeepestDirectories.Clear();
    p.DestDeepestDirectories.Clear();
    TMyStringList rows;
    for (int r = 0; r < p.SrcDirectories.Count(); ++r) {
        if (!ScanKeptRow(r))
            rows.Add(p.SrcDirectories.Strings(r));
    }
    CollectDeepestDirectories(rows, p.SrcDeepestDirectories);
    for (int k = 0; k < p.SrcDeepestDirectories.Count(); ++k)
        p.DestDeepestDirectories.Add(
            RebaseDirectory(p.SrcDeepestDirectories.Strings(k), p.CommonDirectory, p.ActualDestDirectory));
    const auto create = [](const QString& fromDrive, const QString& from, const QString& toDrive,
                           const QString& to) {
        // An empty path, such as a rebase that gave nothing, creates nothing. A folder is made
        // only where it is missing and its counterpart exists; the counterpart is passed along
        // with it.
        if (from.isEmpty() || to.isEmpty())
            return;
        if (!DirectoryExistsAt(toDrive + to) && DirectoryExistsAt(fromDrive + from)) {
            ShowExtraText(toDrive + to);
            CreateDirectoriesLogged(toDrive + to, fromDrive + from);
        }
    };
    for (int k = 0; k < p.SrcDeepestDirectories.Count(); ++k) {
        const QString& s = p.SrcDeepestDirectories.Strings(k);
        const QString& d = p.DestDeepestDirectories.Strings(k);
        // Both directions may run for the same k. Once the destination folder is made from the
        // source, the source-side call finds the source already present and does nothing.
        if (p.CreateAllDestDirs && p.ThisTouchDest)
            create(p.SrcDrive0, s, p.DestDrive0, d);
        if (p.CreateAllSrcDirs && p.ThisTouchSrc)
            create(p.DestDrive0, d, p.SrcDrive0, s);
    }
    SetPhase(QString());
    ClearExtraText();
}

void DirectoryPropertiesPhase()
{
    cParameters& p = Parameters;
    if (Canceled || !p.TransferDirProperties || !p.ThisTouchDest)
        return;
    SetPhase(QStringLiteral("Transferring directory properties"));
    for (int k = 0; k < p.TransferDirs.Count(); ++k) {
        const QString& entry = p.TransferDirs.Strings(k);
        // Entries that do not rebase under the destination are skipped, as are pairs where either
        // folder is missing.
        const QString rebased = RebaseDirectory(entry, p.CommonDirectory, p.ActualDestDirectory);
        if (rebased.isEmpty())
            continue;
        const QString from = p.SrcDrive0 + entry;
        const QString to = p.DestDrive0 + rebased;
        if (!DirectoryExistsAt(from) || !DirectoryExistsAt(to))
            continue;
        ShowExtraText(from + QStringLiteral(" to ") + to);
        const cLogArgs names{from, {}, {}, {}, to};

        // Stamps, security and attributes are three separate steps. A failure in one is logged and
        // counted in Errors but stops neither the others nor the later folders; only copied
        // security counts in PropsForward.
        if (const cErrorCode code = CopyPathTimes(from, to, true)) {
            LogRun(QStringLiteral("STAMPSNOTCOPIED"), names, code);
            ++RunCounters.Errors;
        } else {
            LogRun(QStringLiteral("STAMPSCOPIEDFORWARD"), names);
        }

        bool read = false;
        if (const cErrorCode code = CopyFileSecurity(from, to, true, true, read)) {
            LogRun(QStringLiteral("PROPERTIESNOTCOPIED"), names, code);
            ++RunCounters.Errors;
        } else {
            LogRun(QStringLiteral("PROPERTIESCOPIEDFORWARD"), names);
            ++RunCounters.PropsForward;
        }

        std::uint32_t attributes = 0;
        // Attributes are written only when reading them succeeded; a failure of either step gives
        // the same ATTRIBUTESNOTCOPIED entry.
        cErrorCode code = ReadPathAttributes(from, attributes);
        if (code == 0)
            code = WritePathAttributes(to, attributes);
        if (code) {
            LogRun(QStringLiteral("ATTRIBUTESNOTCOPIED"), names, code);
            ++RunCounters.Errors;
        } else {
            LogRun(QStringLiteral("ATTRIBUTESCOPIEDFORWARD"), names);
        }
    }
    SetPhase(QString());
    ClearExtraText();
}
