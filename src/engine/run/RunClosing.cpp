#include "engine/transfer/Eject.h"
#include "engine/run/RunPhases.h"
#include "engine/scan/Snapshot.h"
#include "model/Global.h"
#include "model/RunModel.h"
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

void ClosingSteps(cRunState& state)
{
    cParameters& p = Parameters;
    RestorePrivileges(state);
    if (Candidates)
        Candidates->Clear();
    if (Folders)
        Folders->Clear();
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();

    if (!Canceled && p.ThisTouchSrc && p.ThisTouchDest && p.OrphanModeB == omLookup && !p.IsNew &&
        (!state.NoFiles || state.SnapshotNotRead) && !state.ListingFailed) {
        SetPhase(QStringLiteral("Writing snapshot"));
        const QString name = p.ProfileName + QStringLiteral(".lst");
        const cErrorCode code = Snapshot->Write(name);
        LogRun(QStringLiteral("SNAPSHOTWRITTEN"), {name}, code);
        SetPhase(QString());
        p.SrcDirectories.Clear();
        p.DestDirectories.Clear();
    }

    Snapshot.reset();
    Candidates.reset();
    Folders.reset();
    Ui().ProcessMessages();

    if (p.EjectDisk && !Ui().ShiftHeld())
        EjectDrive(p.DestDrive0);
}
