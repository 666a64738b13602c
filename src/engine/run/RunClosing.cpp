#include "engine/run/RunFileStates.h"
#include "engine/run/RunPhases.h"
#include "engine/scan/ScanRun.h"
#include "engine/scan/Snapshot.h"
#include "engine/transfer/Eject.h"
#include "model/DisplayNames.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "platform/FileProperties.h"
#include "platform/Privileges.h"

// The closing steps live apart from the phases that copy: the snapshot's header must not meet the
// transfer's, which both name the untitled-snapshot code.

void RestorePrivileges(cRunState& state)
{
    if (!state.PrivilegesTouched)
        return;
    for (int i = 0; i < state.PrivilegesSaved; ++i)
        SetPrivilegeAttributes(RunPrivileges[std::size_t(i)], state.SavedPrivileges[std::size_t(i)]);
    state.PrivilegesTouched = false;
    state.PrivilegesSaved = 0;
}

namespace {

// The files that the scan saw and that are gone now, though the run did not delete them on purpose:
// a failed or cancelled copy removed its target, a target that failed its check was removed, or
// someone else took it away meanwhile. None of them was deleted by the user.
std::vector<cSnapshot::cName> NamesGoneByTheRun()
{
    std::vector<cSnapshot::cName> gone;
    if (!Candidates)
        return gone;
    const cParameters& p = Parameters;
    for (int i = 0; i < Candidates->Count(); ++i) {
        const cCandidate& c = *Candidates->Items(i);
        if (c.Flags & cfDelete)
            continue;
        if (c.Index < 0 || c.Index >= p.SrcDirectories.Count() || c.Index >= p.DestDirectories.Count())
            continue;
        if (c.SrcFileInfo.Exists() && !FileExistsAt(SourcePath(c)))
            gone.push_back({false, p.SrcDirectories.Strings(c.Index), c.SrcFileName()});
        if (c.DestFileInfo.Exists() && !FileExistsAt(DestinationPath(c)))
            gone.push_back({true, p.DestDirectories.Strings(c.Index), c.DestFileName()});
    }
    return gone;
}

// Why a run that looks up orphans in the snapshot leaves it as it is; empty when it writes it or when
// the old one is still current (nothing was found to do).
QString SnapshotKeptBecause(const cRunState& state)
{
    if (Canceled)
        return QStringLiteral("the run was canceled");
    if (ScanVolumesAway() > 0)
        return QStringLiteral("no volume is mounted where one was mounted below a search directory");
    if (ScanListingFailures() > 0)
        return QStringLiteral("a directory could not be listed");
    if (ScanMissingRoots() > 0)
        return QStringLiteral("a search directory was not found");
    if (ScanEmptySides() > 0) {
        // A search directory or a folder below one (a volume replaced by an empty one): the held
        // folder is named, its reason is in the log above.
        const QString held = ScanFirstHeldFolder();
        if (held.isEmpty())
            return QStringLiteral("a folder was held");
        return QStringLiteral("the folder %1 was held: it holds no file while the other side or the "
                              "snapshot has files for it")
            .arg(DisplayName(held));
    }
    if (state.ListingFailed)
        return QStringLiteral("a directory could not be searched");
    return {};
}

} // namespace

void ClosingSteps(cRunState& state)
{
    cParameters& p = Parameters;
    RestorePrivileges(state);
    const bool lookup = p.ThisTouchSrc && p.ThisTouchDest && p.OrphanModeB == omLookup && !p.IsNew;
    const std::vector<cSnapshot::cName> gone =
        lookup && !state.NoFiles ? NamesGoneByTheRun() : std::vector<cSnapshot::cName>();
    if (Candidates)
        Candidates->Clear();
    if (Folders)
        Folders->Clear();
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();

    const QString name = p.ProfileName + QStringLiteral(".lst");
    bool written = false;
    if (lookup) {
        const QString why = SnapshotKeptBecause(state);
        if (!why.isEmpty()) {
            LogRun(QStringLiteral("SNAPSHOTKEPT"), {name, why});
        } else if (!state.NoFiles || state.SnapshotNotRead) {
            SetPhase(QStringLiteral("Writing snapshot"));
            const cErrorCode code = Snapshot->Write(name);
            LogRun(QStringLiteral("SNAPSHOTWRITTEN"), {name}, code);
            if (cSnapshot::IsRunError(code)) {
                TellReason(QStringLiteral("SNAPSHOTWRITTEN"), {name}, code);
                ++RunCounters.Errors;
            }
            written = code == 0;
            if (written)
                WriteFileStates();
            SetPhase(QString());
            p.SrcDirectories.Clear();
            p.DestDirectories.Clear();
        }
    }
    // The snapshot that stays must not list what the run's own failures removed.
    if (lookup && !written && !gone.empty()) {
        int removed = 0;
        const cErrorCode code = cSnapshot::RemoveNames(name, gone, removed);
        if (code != 0) {
            LogRun(QStringLiteral("SNAPSHOTNOTAMENDED"), {name}, code);
            ++RunCounters.Errors;
        } else if (removed > 0) {
            LogRun(QStringLiteral("SNAPSHOTAMENDED"), {name, std::int32_t(removed)});
        }
    }

    Snapshot.reset();
    Candidates.reset();
    Folders.reset();
    Ui().ProcessMessages();

    if (p.EjectDisk && !Ui().ShiftHeld())
        EjectDrive(p.DestDrive0);
}
