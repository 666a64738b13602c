#include "engine/run/Run.h"

#include "engine/run/Conflicts.h"
#include "engine/run/RunChecks.h"
#include "engine/run/RunFileStates.h"
#include "engine/run/RunJournal.h"
#include "engine/run/RunPhases.h"
#include "engine/run/RunPrepare.h"
#include "engine/run/RunState.h"
#include "engine/scan/ScanRun.h"
#include "engine/scan/Snapshot.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/RunModel.h"
#include "model/RunNotes.h"
#include "model/RunStateFiles.h"
#include "model/SoundNotes.h"
#include "platform/DriveTable.h"

#include <exception>

namespace {
cHandleDirty HandleDirtyHook;

// Step 27: the preview list, and the offer to save what was changed in it.
void Preview(bool askSave)
{
    cParameters& p = Parameters;
    SetPhase(QStringLiteral("Showing the preview"));
    CountFolderActions();
    PlayEventSound(RunMessageOptions(), p.Event5Sound, p.Event5Beep, p.Event5File);

    Ui().SetTrayCancelEnabled(false);
    Ui().SetInfo3Visible(false);
    if (!Ui().ShowPreview())
        Canceled = true;
    Ui().SetInfo3Visible(true);
    Ui().SetTrayCancelEnabled(true);
    Ui().ProcessMessages();
    Candidates->TrimCapacity();

    if (askSave || p.BatchRunning) {
        const QString fileName = p.FileName;
        p.FileName = p.ProfileName;
        if (HandleDirtyHook) {
            if (HandleDirtyHook())
                p.IsDirty = false;
            else
                Canceled = true;
        }
        p.FileName = fileName;
    }
    SetPhase(QString());
}

// Steps 23 to 25: the snapshot, the lists of the run and the search.
void ReadSnapshotAndSearch(cRunState& state)
{
    cParameters& p = Parameters;
    Snapshot = std::make_unique<cSnapshot>();
    ForgetFileStates();
    if (!Canceled && p.ThisTouchSrc && p.ThisTouchDest && p.OrphanModeB == omLookup && !p.IsNew) {
        SetPhase(QStringLiteral("Reading snapshot"));
        const QString name = p.ProfileName + QStringLiteral(".lst");
        ShowExtraText(name);
        const cErrorCode code = Snapshot->Read(name);
        if (const QString why = cSnapshot::NotUsedBecause(code); !why.isEmpty()) {
            // Someone else could have written it: as if there were none, so nothing is deleted on its
            // word. The run writes its own in its place.
            LogRun(QStringLiteral("SNAPSHOTNOTUSED"), {name, why});
            ++RunCounters.Errors;
        } else {
            LogRun(QStringLiteral("SNAPSHOTREAD"), {name}, code);
            if (cSnapshot::IsRunError(code)) {
                TellReason(QStringLiteral("SNAPSHOTREAD"), {name}, code);
                ++RunCounters.Errors;
            }
        }
        state.SnapshotNotRead = code != 0;
        ReadFileStates();
        SetPhase(QString());
        ClearExtraText();
    }

    Folders = std::make_unique<cEraseList<cFolder>>();
    Candidates = std::make_unique<cEraseList<cCandidate>>();

    if (!Canceled) {
        SetPhase(QStringLiteral("Searching"));
        SearchFiles();
        state.ListingFailed = ScanListingFailures() > 0 || ScanMissingRoots() > 0 || ScanEmptySides() > 0;
        Snapshot->Clear();
        SortCandidates();
        SetPhase(QString());
    }
    // What each file was is for the decisions of the search alone; the flags of the candidates carry it.
    ForgetFileStates();
}

void ClearExpandedLists()
{
    cParameters& p = Parameters;
    for (TMyStringList* l : {&p.SearchDirectories0, &p.ExcludeDirectories0, &p.CompareFiles0,
                             &p.EnforceFiles0, &p.DeleteFiles0, &p.ExcludeFiles0})
        l->Clear();
}

// A run-state folder that another user could fill is not used: the run stops before it reads or
// writes anything there, and says whose the folder is and what to do.
void RefuseForeignRunState()
{
    const QString why = RunStateFolderRefusal();
    if (why.isEmpty())
        return;
    LogRun(QStringLiteral("RUNSTATEFOREIGN"), {why});
    TellRunRefused(QStringLiteral("RUNSTATEFOREIGN"), why, Parameters.ProfileName, Parameters.Problem3Message);
    ++RunCounters.Errors;
    Canceled = true;
}

// Steps 4 to 28.
void RunSteps(cRunState& state, bool askSave)
{
    Parameters.Midnight = 0;
    RunCounters.Clear();
    // What went wrong before the log was open (a Before command that could not start) is the run's.
    LogErrorsBeforeRun();
    ForgetLoadedConflicts();
    Interrupted = false;

    TakeRunCopies();
    LogRun(QStringLiteral("TIMEZONE"));
    RefuseForeignRunState();
    ExpandRunSettings();
    Prepare(state);
    // What an earlier run of this profile left half written is known before anything is compared.
    if (!Canceled && OpenRunJournal())
        SetJournalIndexes(&IncompleteTargets(), &LeftTemporaryFiles());

    ReadSnapshotAndSearch(state);
    RunChecks(state);

    if (!Canceled && !state.NoFiles && Parameters.ThisShowPreview)
        Preview(askSave);

    // Only now is it known what becomes of each file left half written.
    if (!Canceled)
        TellIncompleteTargets();
    Ui().SetInfo3Visible(true);
    if (!Canceled && !state.NoFiles)
        LogRun(QStringLiteral("SORT"));
    ExecutePhases(state);
    SetJournalIndexes(nullptr, nullptr);
    CloseRunJournal();
}

// What an exception leaves behind is put away, so that the next run starts clean.
void CleanUpAfterFailure(cRunState& state)
{
    Ui().CloseCopyWindow();
    Ui().SetProgressVisible(false);
    Ui().SetProgressPosition(0);
    RestorePrivileges(state);
    SetJournalIndexes(nullptr, nullptr);
    CloseRunJournal();
    Snapshot.reset();
    ForgetFileStates();
    Candidates.reset();
    Folders.reset();
    Parameters.SrcDirectories.Clear();
    Parameters.DestDirectories.Clear();
    ClearExpandedLists();
}

void ReportFailure(const QString& message)
{
    try {
        LogRun(QStringLiteral("GENERALERROR"), {message});
    } catch (const std::exception&) {
        // The log itself failed: the message box still tells the user.
    }
    Ui().SetInfo3Visible(false);
    ShowMessageById(RunMessageOptions(), QStringLiteral("GENERALERROR"), {message});
    Ui().SetInfo3Visible(true);
    ++RunCounters.Errors;
}

// Steps 30 to 32: the log closed and cut, the key wiped, the temporary folder deleted.
void EndRun()
{
    cParameters& p = Parameters;
    if (RunLog) {
        try {
            RunLog->Close();
            if (p.Log.lAvailable && p.Log.lLimit) {
                SetPhase(QStringLiteral("Cutting log"));
                RunLog->Cut();
                SetPhase(QString());
            }
        } catch (const std::exception&) {
            // A log that cannot be closed or cut must not keep the key or the decoded copies.
        }
        RunLog.reset();
    }
    WipeKey();
    DeleteTempDirectory();
}
} // namespace

void WipeKey()
{
    QByteArray& key = Parameters.TAK;
    if (!key.isEmpty())
        key.fill(char(0xAA));
    key.clear();
    key.squeeze();
}

void SetHandleDirty(cHandleDirty handleDirty)
{
    HandleDirtyHook = std::move(handleDirty);
}

namespace {
// The continue mode of the run in progress, for the end of a log cut short.
std::uint8_t RunContinueMode = 0;
} // namespace

int CutRunShort(const QString& why)
{
    if (!RunLog)
        return rsSuccess;
    try {
        LogRun(QStringLiteral("GENERALERROR"), {why});
        LogRun(QStringLiteral("CANCELED"));
        LogRun(QStringLiteral("SUMMARY"));
        LogRun(QStringLiteral("EXIT"), {RunContinueMode});
    } catch (const std::exception&) {
        // What the log cannot take is on the standard error.
    }
    const int result = RunCounters.Errors > 0 ? rsErrors : rsCanceled;
    EndRun();
    return result;
}

int RunProfile(std::uint8_t continueMode, std::uint8_t reason, bool askSave)
{
    RunContinueMode = continueMode;
    const cRunDriveRoots driveRoots;
    SetPhase(QStringLiteral("Running profile"));
    Ui().SetInfo3Visible(true);
    Ui().ProcessMessages();
    WipeKey();
    // A request to end the program that came before the run began stops it at once.
    Canceled = QuitPending.load();

    int result = rsSuccess;
    RunLog = std::make_unique<cLog>();
    try {
        RunLog->Open();
    } catch (const std::exception&) {
        Canceled = true;
    }
    if (Canceled) {
        EndRun();
        return rsCanceled;
    }

    cRunState state;
    try {
        LogRun(QStringLiteral("INIT"), {reason});
        // After the run's first lines: what a sound found before the log was open belongs to this run.
        BeginRunSoundNotes();
        RunSteps(state, askSave);
        if (Canceled) {
            if (QuitPending) {
                LogRun(QStringLiteral("GENERALERROR"),
                       {QStringLiteral("The program was asked to end (the end of the session or a signal): "
                                       "the run is stopped")});
                // A batch's entries that will not run are named inside this block, before its end.
                if (const QString batchStopped = TakeBatchStoppedNote(); !batchStopped.isEmpty())
                    LogRun(QStringLiteral("GENERALERROR"), {batchStopped});
            }
            LogRun(QStringLiteral("CANCELED"));
            result = rsCanceled;
        }
        if (RunCounters.Errors > 0)
            result = rsErrors;
        ClearExpandedLists();
        LogRun(QStringLiteral("SUMMARY"));
    } catch (const std::exception& e) {
        CleanUpAfterFailure(state);
        ReportFailure(QString::fromLocal8Bit(e.what()));
        result = rsErrors;
    } catch (...) {
        CleanUpAfterFailure(state);
        ReportFailure(QStringLiteral("Unknown exception"));
        result = rsErrors;
    }
    try {
        LogRun(QStringLiteral("EXIT"), {continueMode});
    } catch (const std::exception&) {
        result = rsErrors;
    }
    EndRun();
    return result;
}

void CountFolderActions()
{
    if (!Folders || !Candidates)
        return;
    for (int i = 0; i < Folders->Count(); ++i) {
        cFolder& f = *Folders->Items(i);
        f.ForwardCount = f.SkipCount = f.DeleteCount = f.BackwardCount = 0;
        for (int j = f.First; j <= f.Last && j < Candidates->Count(); ++j) {
            const std::uint16_t flags = Candidates->Items(j)->Flags;
            if (flags & cfForward)
                ++f.ForwardCount;
            else if (flags & cfSkip)
                ++f.SkipCount;
            else if (flags & cfDelete)
                ++f.DeleteCount;
            else if (flags & cfBackward)
                ++f.BackwardCount;
        }
    }
}

bool AnyContentToCopy()
{
    if (!Candidates)
        return false;
    for (int i = 0; i < Candidates->Count(); ++i) {
        const std::uint16_t flags = Candidates->Items(i)->Flags;
        if ((flags & (cfForward | cfBackward)) && (flags & cfContents))
            return true;
    }
    return false;
}
