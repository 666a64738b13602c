#include "app/RunControl.h"

#include "app/BatchLoop.h"
#include "app/Startup.h"
#include "engine/run/Run.h"
#include "model/ErrorText.h"
#include "model/ExternalPrograms.h"
#include "model/FileTrust.h"
#include "model/Global.h"
#include "model/HeartbeatThread.h"
#include "model/HelpTopics.h"
#include "model/LogFiles.h"
#include "model/Messages.h"
#include "model/RunModel.h"
#include "model/RunNotes.h"
#include "model/RunStateFiles.h"
#include "model/SoundNotes.h"
#include "model/Times.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "platform/Clock.h"
#include "platform/FileRunLock.h"
#include "platform/NativePath.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
const QString UntitledProfile = QStringLiteral("<untitled>.nrp");
const QString RunningAlreadyText =
    QStringLiteral("Another run of this profile is going on (started by this program or another copy of it, "
                   "through this name of the profile file or another).\r\rThis run is not made; the log is "
                   "left to the run that is going on.");

void ProcessMessages()
{
    Ui().ProcessMessages();
}

// The run's directory lists live from the start to the end of one profile run.
void ClearRunLists(cParameters& p)
{
    for (TMyStringList* list : {&p.SrcDirectories, &p.DestDirectories, &p.SrcDeepestDirectories,
                                &p.DestDeepestDirectories, &p.TransferDirs}) {
        list->Clear();
        list->SetSorted(false);
    }
}

cSummary SummaryOf(const cParameters& p)
{
    cSummary s;
    s.Counters = RunCounters;
    s.ShowDirsCreated = p.CreateSrcDirs || p.CreateDestDirs || p.CreateAllSrcDirs || p.CreateAllDestDirs;
    s.ShowDirsDeleted = p.DeleteEmptySrcDirs || p.DeleteEmptyDestDirs;
    s.ShowVerified = p.Verify;
    s.ShowProperties = p.TransferPermissions || p.TransferOwner || p.TransferDirProperties;
    s.ShowNotConfirmed = p.VerifyErrors;
    s.ShowAutoRetries = p.Retry >= 1;
    s.LogAvailable = p.Log.lAvailable;
    s.Canceled = Canceled;
    return s;
}

// Reads a batch entry's profile. An entry that turns out to be a batch file is refused like an
// unreadable one: running it would repeat the previous profile's settings under its name.
bool ReadBatchEntry(cParameters& p, const QString& entry, const cBatchParameters& batch,
                    const QString& batchName)
{
    const QString lastFile = p.Programm.pLastFile;
    if (!p.Read(entry))
        return false;
    if (p.FileType == ftProfile)
        return true;
    p.Batch = batch;
    p.BatchName = batchName;
    p.Programm.pLastFile = lastFile;
    p.FileType = ftUnknown;
    cCountdownBox box;
    box.Line1 = QStringLiteral("Error reading");
    box.Line2 = entry;
    box.Line3 = ErrorCodeToText(ecInvalidFileFormat);
    Ui().ShowCountdownBox(box);
    return false;
}

// An entry passed over because another user could have put it where it is or changed it: the log of the
// batch's last run (or the one the settings name, before any) says why, for whoever reads the log of a
// schedule that nobody watched.
void LogForeignEntry(const cParameters& p, const QString& entry, const QString& lastLog)
{
    const cDistrust why = DistrustOf(ToNativePath(entry));
    const QString logFile = !lastLog.isEmpty() ? lastLog : p.Log.lActive ? ThisLogFileName(true) : QString();
    if (why)
        AppendErrorLine(logFile, QStringLiteral("The batch entry %1 was not run: %2").arg(entry, why.Text()));
}

// The worse of two run results for the exit code: errors over cancelled over success.
int Worse(int a, int b)
{
    return std::max(a, b);
}

QString BatchStoppedText(const QString& batchName, const QStringList& notRun)
{
    return QStringLiteral("The batch file %1 was stopped because the program was asked to end; not run: %2")
        .arg(batchName, notRun.join(QStringLiteral(", ")));
}

// A batch that the end of the session (or a signal) stopped before its last entry: the standard error
// and the log of its last run say so and name the entries that did not run, so that a schedule knows
// the work is not done. The run that was stopped has said it in its block already (logFile empty);
// otherwise it follows that run's block, as its After commands' errors do.
void ReportBatchStopped(const QString& batchName, const QStringList& notRun, const QString& logFile)
{
    const QString text = BatchStoppedText(batchName, notRun);
    std::fprintf(stderr, "%s: %s\n", qPrintable(ProgramTitle), qPrintable(text));
    std::fflush(stderr);
    AppendErrorLine(logFile, text);
}
} // namespace

cRunControl::cRunControl(cRunHost& window, cRunDriver driver) : Window(window), Driver(std::move(driver))
{
    if (!Driver)
        Driver = [](std::uint8_t continueMode, std::uint8_t reason, bool askSave) {
            return RunProfile(continueMode, reason, askSave);
        };
}

QStringList cRunControl::RunCommands(const TMyStringList& commands, const QString& what)
{
    QStringList failures;
    for (int i = 0; i < commands.Count(); ++i) {
        if (commands[i].isEmpty()) {
            WaitSeconds(int(commands.Objects(i)));
        } else {
            const cCommandLine c = SplitCommand(commands[i], ExpandVariables);
            QString why;
            if (ExecuteProgram(Window.Caption(), what, c.Program, c.Arguments, htBeforeAfter, true, &why) != 0) {
                // No box stops the run; the parameters may hold what is nobody's business: not named.
                const QString text = QStringLiteral("Cannot execute %1 \"%2\": %3").arg(what, c.Program, why);
                std::fprintf(stderr, "%s: %s\n", qPrintable(ProgramTitle), qPrintable(text));
                std::fflush(stderr);
                failures << text;
            }
        }
        ProcessMessages();
    }
    return failures;
}

int cRunControl::ExecuteProfile(std::uint8_t continueMode, std::uint8_t reason, bool askSave)
{
    cParameters& p = Parameters;
    Ui().ReleaseRunEventWindows();
    ProcessMessages();
    FinishedWindowShown = false;
    RunLogFileName.clear();

    // One run of a profile file at a time, whatever name it was started by: a second one is refused
    // before its Before commands and its log, which stay the running one's. A folder that cannot hold
    // the lock is the run's to report in its log. The file itself is locked too: a start that keeps its
    // settings elsewhere (another settings folder or home) finds no job's lock of this run.
    cFileRunLock fileLock;
    const bool named = !p.IsNew && !p.ProfileName.isEmpty() && p.ProfileName != UntitledProfile;
    cRunStateLock lock;
    if ((named && fileLock.Take(ToNativePath(p.ProfileName)) == ec::SharingViolation) ||
        lock.Take(p) == ec::SharingViolation) {
        TellRunRefused(QStringLiteral("RUNNINGALREADY"), RunningAlreadyText, p.ProfileName, p.Problem3Message);
        return rsErrors;
    }

    ++p.Runs;
    ClearRunLists(p);
    const FileTime startTime = UtcToLocalFileTime(FileTimeNowUtc());

    const cMessageOptions options = MessageOptionsOf(p);
    ForgetSoundFailures();
    ForgetErrorsBeforeRun();
    if (p.Event1Message)
        Ui().ShowRunEventWindow(cRunEvent::Started, p.Event1Centered,
                                NativeFileName(ExpandVariables(p.Event1File2)));
    PlayEventSound(options, p.Event1Sound, p.Event1Beep, p.Event1File1);
    ProcessMessages();

    // The run's log is not open yet: it takes these errors when it is.
    for (const QString& failure : RunCommands(p.BeforeExecs, QStringLiteral("Before command")))
        NoteErrorBeforeRun(failure);

    Window.SetHeartbeatVisible(true);
    auto heartbeat = std::make_unique<cHeartbeatThread>();
    ProcessMessages();

    // The run's log works out its own file name when it opens; a name left from before is not it.
    p.Log.lThisFileName.clear();
    RunLogFileName.clear();
    int result = Driver(continueMode, reason, askSave);
    if (p.Log.lActive)
        RunLogFileName = p.Log.lThisFileName;

    Ui().SetInfo3Visible(false);
    ProcessMessages();
    heartbeat.reset();
    Window.SetHeartbeatVisible(false);
    ProcessMessages();

    // The run's log is closed: these errors follow its block, as a failed log e-mail does.
    for (const QString& failure : RunCommands(p.AfterExecs, QStringLiteral("After command"))) {
        if (p.Log.lActive)
            AppendErrorLine(RunLogFileName, failure);
        ++RunCounters.Errors;
        result = rsErrors;
    }

    // The run may have read other settings (a batch entry); take the options afresh.
    const cMessageOptions after = MessageOptionsOf(p);
    if (p.Event2Message) {
        Ui().ShowRunEventWindow(cRunEvent::Finished, p.Event2Centered,
                                NativeFileName(ExpandVariables(p.Event2File2)));
        FinishedWindowShown = true;
    }
    PlayEventSound(after, p.Event2Sound, p.Event2Beep, p.Event2File1);
    ProcessMessages();

    if (p.ShowSummary == 0 || (p.ShowSummary == 1 && result == rsErrors)) {
        Ui().SetInfoText(cInfoLabel::Info1Lbl, QStringLiteral("Showing the summary"));
        Ui().SetTrayCancelEnabled(false);
        if (Ui().ShowSummary(SummaryOf(p)))
            result = rsSuccess;
        Ui().SetTrayCancelEnabled(true);
        Ui().SetInfoText(cInfoLabel::Info1Lbl, QString());
        ProcessMessages();
    }

    if (result == rsSuccess) {
        p.LastRun = startTime;
        if (p.ProfileName != UntitledProfile)
            p.WriteLastRun(p.ProfileName);
    }

    Ui().SetTrayCancelEnabled(false);
    if (p.Log.lActive) {
        const bool errors = result == rsErrors;
        if (errors ? p.Log.lViewer2 : p.Log.lViewer1)
            Window.ShowLogAfterRun();
        if (errors ? p.Log.lEmail2 : p.Log.lEmail1)
            Window.SendLogByEmail();
    }
    Ui().SetTrayCancelEnabled(true);

    ClearRunLists(p);
    Window.SetHeartbeatVisible(false);
    Ui().SetInfoText(cInfoLabel::Info1Lbl, QStringLiteral("Idle"));
    return result;
}

void cRunControl::RunBatch(std::uint8_t reason, bool askSave)
{
    cParameters& p = Parameters;
    const double startTime = DateValueFromQDateTime(Clock().NowLocal());
    bool allSucceeded = true;
    int worst = rsSuccess;
    p.BatchRunning = true;
    const QString fileName = p.FileName;
    const bool isNew = p.IsNew;
    const bool isDirty = p.IsDirty;
    const bool oldFileFormat = p.OldFileFormat;
    const QString label = Window.FileNameLabel();
    // An entry that names a batch file replaces the batch's own settings when it is read; the loop
    // works on a copy and puts it back.
    const cBatchParameters batch = p.Batch;
    const QString batchName = p.BatchName;
    // The entry's run wrote the batch's end into its own block.
    bool stopLogged = false;

    for (int i = 0; i < batch.bProfiles.Count(); ++i) {
        // A request to end the program ends the batch too, without asking; the program then ends as
        // cancelled at least, whatever the entries before gave.
        if (QuitPending) {
            worst = Worse(worst, rsCanceled);
            allSucceeded = false;
            ReportBatchStopped(batchName, batch.bProfiles.ToStringList().mid(i),
                               stopLogged ? QString() : RunLogFileName);
            break;
        }
        if (Canceled) {
            Ui().SetInfo3Visible(false);
            if (ShowMessageById(MessageOptionsOf(p), QStringLiteral("BATCHCANCELED")) == mrYes)
                break;
            Ui().SetInfo3Visible(true);
        }
        Canceled = false;
        const std::uint8_t mode = std::uint8_t(batch.bProfiles.Objects(i));
        const QString entry = ExpandVariables(batch.bDrives[i] + batch.bDirectories[i] + batch.bProfiles[i]);
        if (!ReadBatchEntry(p, entry, batch, batchName)) {
            LogForeignEntry(p, entry, RunLogFileName);
            worst = Worse(worst, rsErrors);
            if (BatchGoesOnAfterUnreadable(mode))
                continue;
            break;
        }
        Window.SetFileNameLabel(BatchEntryLabel(label, batch.bProfiles[i]));
        ApplyBatchOverrides(p);

        const QStringList after = batch.bProfiles.ToStringList().mid(i + 1);
        SetBatchStoppedNote(after.isEmpty() ? QString() : BatchStoppedText(batchName, after));
        const int result = ExecuteProfile(mode, reason, askSave);
        stopLogged = !after.isEmpty() && TakeBatchStoppedNote().isEmpty();
        ProcessMessages();
        allSucceeded = allSucceeded && result == rsSuccess;
        worst = Worse(worst, result);
        if (!BatchGoesOn(mode, result))
            break;
    }

    p.ProfileOwnSettings.reset();
    p.FileName = fileName;
    p.IsNew = isNew;
    p.IsDirty = isDirty;
    p.OldFileFormat = oldFileFormat;
    Window.SetFileNameLabel(label);
    p.FileType = ftBatch;
    Window.UpdateFileMenu();
    ProcessMessages();
    p.BatchRunning = false;
    LastExitCode = worst;

    if (allSucceeded && !isNew)
        WriteLastSuccessfulRun(fileName, startTime);
}

void cRunControl::Go(std::uint8_t reason)
{
    cParameters& p = Parameters;
    // A Go that is still asking whether to save is not started a second time from inside its question.
    if (QuitPending) {
        RefusedForQuit = true;
        return;
    }
    if (Window.Configuring() > 0 || Starting)
        return;
    // With no file open (a failed read leaves the previous profile's settings behind) there is
    // nothing to run; the tray's Go is reachable even then.
    if (p.FileType != ftProfile && p.FileType != ftBatch)
        return;
    Starting = true;
    struct cStartingEnd
    {
        bool& Flag;
        ~cStartingEnd() { Flag = false; }
    } startingEnd{Starting};
    Window.SetGoPressed(true);
    p.SourceAltered = false;

    if (p.FileType == ftBatch && p.Batch.bProfiles.IsEmpty()) {
        Ui().SetInfo3Visible(false);
        ShowMessageById(MessageOptionsOf(p), QStringLiteral("BATCHEMPTY"));
        Ui().SetInfo3Visible(true);
        Window.SetGoPressed(false);
        // Nothing of the batch was done: a program that ends now does not end as a success.
        LastExitCode = rsErrors;
        return;
    }

    const bool exitAfter = ExitSetting(p);
    const int shutdown = ShutdownSetting(p);
    const bool askSave = exitAfter || shutdown != 0;
    if (p.IsDirty && askSave) {
        if (!Window.HandleDirty()) {
            Window.SetGoPressed(false);
            return;
        }
        p.IsDirty = false;
    }

    Window.StopWatchers(p.AutoSense1 && p.AutoSense2);

    Canceled = false;
    Running = true;
    Starting = false;
    if (Mute)
        Window.SetTrayAnimated(true);
    Window.CreateClickWnd();
    ProcessMessages();
    Window.SetMainEnabled(false);
    Window.SetTrayRunMenu(true);
    ProcessMessages();

    ++RunsDone;
    if (p.FileType == ftBatch) {
        RunBatch(reason, askSave);
    } else {
        LastExitCode = ExecuteProfile(NoContinueCondition, reason, askSave);
        ProcessMessages();
    }

    Window.SetMainEnabled(true);
    Window.SetTrayRunMenu(false);
    ProcessMessages();
    if (!FinishedWindowShown)
        Window.FocusMain();

    Window.ReleaseClickWnd();
    ProcessMessages();
    if (Mute)
        Window.SetTrayAnimated(false);
    Running = false;
    if (BlockedForRun) {
        BlockedForRun = false;
        Window.UnblockShutdown();
    }

    const bool shift = Ui().ShiftHeld();
    if (QuitPending) {
        // The program ends with the result of the run it stopped; no shutdown or log-off follows.
        Window.Terminate(LastExitCode);
    } else if (!shift) {
        const int flags = ShutdownFlags(shutdown);
        if (flags >= 0)
            Window.EndSession(flags);
        if (exitAfter)
            Window.Terminate(LastExitCode);
    }

    if (p.SourceAltered)
        Window.UpdateFileMenu();
    Window.UpdateInfo();
    Window.UpdateTopTwelve();
    ProcessMessages();
    Window.SetGoPressed(false);
}

int cRunControl::EndBeforeRun(int signalNumber, bool runAwaited)
{
    if (RunsDone > 0 || !(runAwaited || RefusedForQuit))
        return rsSuccess;
    std::fprintf(stderr, "%s: Signal %d asks the program to end before the run it was started for: the run "
                         "is cancelled.\n",
                 qPrintable(ProgramTitle), signalNumber);
    std::fflush(stderr);
    return rsCanceled;
}

bool cRunControl::CanClose(bool runOnShutdown)
{
    // The question about unsaved changes is open already (Go's, or that of a close still deciding):
    // a second close waits for its answer instead of asking again over it, which could save or discard
    // against what the user answers to the first.
    if (IsExiting || Starting)
        return false;
    IsExiting = true;
    bool answer = true;
    if (Running) {
        Window.BlockShutdown(BlockRunning);
        BlockedForRun = true;
        answer = false;
    } else if (Window.Configuring() > 0) {
        Window.BlockShutdown(BlockConfiguring);
        answer = false;
    } else {
        Window.BlockShutdown(BlockDirty);
        answer = Window.HandleDirty();
    }
    if (answer && runOnShutdown) {
        const cParameters& p = Parameters;
        const bool hook = p.FileType == ftBatch ? p.Batch.bAutoHook : p.AutoHook;
        if (hook && !IsHooking) {
            IsHooking = true;
            Window.BlockShutdown(BlockHook);
            answer = false;
        }
    }
    if (!Running)
        Window.UnblockShutdown();
    IsExiting = false;
    return answer;
}
