// The main window's commands: files, configuration dialogs, the log, the help menu, the automation
// switches, the tray menu and the listed files.

#include "app/Dirty.h"
#include "app/LogSettings.h"
#include "app/MainTexts.h"
#include "app/SecureMail.h"
#include "app/Startup.h"
#include "app/TopTwelve.h"
#include "app/ui/ConfigurationDialogs.h"
#include "model/ui/FileDialogs.h"
#include "app/ui/MailCommWnd.h"
#include "app/ui/Main.h"
#include "app/ui/NewDlg.h"
#include "app/ui/NoviceDlg.h"
#include "engine/run/Run.h"
#include "engine/ui/RunWindow.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/HelpTopics.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/Profile.h"
#include "model/RunModel.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "platform/Launch.h"
#include "platform/NativePath.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {
// Raises IsConfiguring for the life of a command, so that it is lowered on every path.
class cConfiguringScope
{
public:
    // Nested scopes stack: two live scopes leave the counter at 2. It returns to its old value
    // only when both have ended, including on an exception or an early return.
    explicit cConfiguringScope(int& counter) : Counter(counter) { ++Counter; }
    ~cConfiguringScope() { --Counter; }
    cConfiguringScope(const cConfiguringScope&) = delete;
    // Copying is deleted, so one raise is never lowered twice.
    cConfiguringScope& operator=(const cConfiguringScope&) = delete;

private:
    int& Counter;
};

// Fills a message box description and returns the answer that Ui's message box gives back,
// compared by callers with the mr values.
int Ask(const QString& id, const QString& caption, const QString& text, cMsgDlgType type,
        cMsgDlgButtons buttons, const QString& helpTopic, int preset)
{
    cMessageBox box;
    box.Id = id;
    box.Caption = caption;
    box.Text = text;
    box.Type = type;
    box.Buttons = buttons;
    box.HelpTopic = helpTopic;
    box.Preset = preset;
    return Ui().ShowMessageBox(box);
}
} // namespace

void TMainFrm::CreateCommandConnections()
{
    // runNow and startRun are captured by reference; this holds because both lambdas run inside
    // ConfigurationCommand, before this block ends. startRun is set only in afterOk, so a
    // cancelled or failed setup never starts a run.
    connect(ExpressSetupItm, &QAction::triggered, this, [this] {
        bool runNow = false;
        bool startRun = false;
        ConfigurationCommand(
            QStringLiteral("EXPRESS SETUP"), false,
            [this, &runNow] { return ConfigurationDialogs().ExpressSetup(this, runNow); },
            [this, &runNow, &startRun] {
                UpdateFileMenu();
                // With monitoring off, the automation is left as it was armed; with it on, it is
                // armed again for the new settings.
                if (Parameters.AutoMonitor)
                    ApplyAutomation();
                startRun = runNow;
            });
        // Only after the command has ended: a run is refused while a configuration dialog is open.
        if (startRun)
            RunControl.Go(rrManual);
    });
    connect(SourceItm, &QAction::triggered, this, [this] {
        // The novice check can stop the command before the source dialog opens; IsConfiguring is
        // lowered anyway.
        ConfigurationCommand(
            QStringLiteral("SOURCE"), true, [this] { return ConfigurationDialogs().Source(this); },
            [this] {
                UpdateFileMenu();
                if (Parameters.AutoMonitor)
                    ApplyAutomation();
            });
    });
    connect(DestinationItm, &QAction::triggered, this, [this] {
        ConfigurationCommand(
            QStringLiteral("DESTINATION"), true, [this] { return ConfigurationDialogs().Destination(this); },
            [this] { UpdateFileMenu(); });
    });
    connect(ProfilesItm, &QAction::triggered, this, [this] {
        ConfigurationCommand(
            QStringLiteral("PROFILES"), false, [this] { return ConfigurationDialogs().BatchProfiles(this); },
            [this] {
                UpdateFileMenu();
                ApplyAutomation();
            });
    });
    connect(ProgramItm, &QAction::triggered, this, [this] {
        ConfigurationCommand(
            QStringLiteral("PROGRAM"), false, [this] { return ConfigurationDialogs().Programm(this); },
            [this] { UpdateHints(); });
    });
    // Shared by the Configure menu item and ConfigureTop12Itm, so both run the same command under
    // the same label.
    const auto topTwelve = [this] {
        ConfigurationCommand(
            QStringLiteral("TOP 12"), false, [this] { return ConfigurationDialogs().TopTwelve(this); },
            [this] { UpdateTopTwelve(); });
    };
    connect(TopTwelveItm, &QAction::triggered, this, topTwelve);
    connect(ConfigureTop12Itm, &QAction::triggered, this, topTwelve);
    connect(ShortcutItm, &QAction::triggered, this, [this] {
        ConfigurationCommand(
            QStringLiteral("SHORTCUT"), false, [this] { return ConfigurationDialogs().Shortcut(this); },
            [] {});
    });
    // Runs without a configuring scope: it opens no dialog of the window.
    connect(WbItm, &QAction::triggered, this, [] { OpenWebAddress(ProductWebAddress); });
}

// --- Configuration commands ------------------------------------------------------------------------

void TMainFrm::ConfigurationCommand(const QString& label, bool noviceCheck, const std::function<bool()>& open,
                                    const std::function<void()>& afterOk)
{
    // The scope comes first, so both the novice question and the dialog count as configuring.
    cConfiguringScope scope(IsConfiguring);
    if (noviceCheck && !NoviceCheck(this))
        return;
    bool ok = false;
    // An exception from the dialog is reported under the label and treated like Cancel, so afterOk
    // is skipped.
    try {
        ok = open();
    } catch (const std::exception& e) {
        ReportRoutineError(e, label);
        ok = false;
    }
    // Pending events are handled once the dialog has closed, whether it succeeded or not, and
    // before the refresh.
    Ui().ProcessMessages();
    if (ok)
        afterOk();
}

// File types other than profile and batch do nothing here, matching HasCommand, which reports
// false for them.
void TMainFrm::OptionsItmClick()
{
    const cConfigurationDialogs& d = ConfigurationDialogs();
    if (Parameters.FileType == ftProfile)
        ConfigurationCommand(
            QStringLiteral("OPTIONS"), true, [this, &d] { return d.Options(this); },
            [this] {
                UpdateFileMenu();
                ApplyAutomation();
            });
    else if (Parameters.FileType == ftBatch)
        ConfigurationCommand(
            QStringLiteral("BATCH OPTIONS"), true, [this, &d] { return d.BatchOptions(this); },
            [this] {
                UpdateFileMenu();
                ApplyAutomation();
            });
}

void TMainFrm::PreviewItmClick()
{
    ConfigurationCommand(
        QStringLiteral("PREVIEW"), false, [this] { return ConfigurationDialogs().Preview(this); },
        [this] { UpdateFileMenu(); });
}

void TMainFrm::LogItmClick()
{
    ConfigurationCommand(
        QStringLiteral("LOG"), false, [this] { return ConfigurationDialogs().Log(this); },
        [this] { UpdateFileMenu(); });
}

void TMainFrm::SchedulerItmClick()
{
    ConfigurationCommand(
        QStringLiteral("SCHEDULER"), false, [this] { return ConfigurationDialogs().Scheduler(this); },
        [this] {
            UpdateFileMenu();
            ApplyAutomation();
        });
}

// --- Files -----------------------------------------------------------------------------------------

bool TMainFrm::HandleDirty()
{
    // Hands over Save and Save As, so the shared routine can save in either way. The result is
    // false while the changes stay unsaved.
    return ::HandleDirty(
        Parameters, Caption(), [this] { return SaveItmClick(); }, [this] { return SaveAsItmClick(); });
}

// ApplyAutomation comes after the displays, so the triggers are armed for the file that is now
// open.
void TMainFrm::RefreshAfterFileChange()
{
    UpdateMenus();
    UpdateCaption();
    UpdateFileMenu();
    UpdateInfo();
    ApplyAutomation();
    Ui().ProcessMessages();
}

void TMainFrm::NewItmClick()
{
    // The dirty check runs before this command's scope; the save commands it may call raise the
    // counter themselves.
    if (!HandleDirty())
        return;
    cConfiguringScope scope(IsConfiguring);
    // If the dialog fails, the answer stays at cancel. A Yes gives a new profile with default
    // contents, a No gives a new batch, and anything else leaves the open file untouched.
    int answer = mrCancel;
    try {
        TNewDlg dlg(this);
        dlg.exec();
        answer = dlg.Answer();
    } catch (const std::exception& e) {
        ReportRoutineError(e, QStringLiteral("NEW"));
        return;
    }
    if (answer == mrYes) {
        Parameters.InitProfile();
        Parameters.FillDefaultProfile();
    } else if (answer == mrNo) {
        Parameters.InitBatch();
    } else {
        return;
    }
    RefreshAfterFileChange();
}

void TMainFrm::OpenItmClick()
{
    if (!HandleDirty())
        return;
    cConfiguringScope scope(IsConfiguring);
    const QString current = Parameters.FileName;
    // If the current name is not a valid path, the dialog opens with no folder and no name
    // suggested.
    const bool valid = IsValidPathAndFileName(current);
    const QString chosen = ChooseOpenFile(this, valid ? FolderOf(current) : QString(),
                                          valid ? NameWithoutFolder(current) : QString());
    if (chosen.isEmpty())
        return;
    // Only a successful read updates the recent list. The refresh runs either way, so the window
    // shows whatever state Parameters now holds.
    if (Parameters.Read(chosen)) {
        Parameters.ShuffleOldFiles();
        UpdateRecents();
    }
    RefreshAfterFileChange();
}

bool TMainFrm::ConfirmOldFormat()
{
    // Only a file read in the old format asks before it is written, with No as the preset answer;
    // otherwise writing goes ahead.
    if (!Parameters.OldFileFormat)
        return true;
    return Ask(QStringLiteral("OLDFORMAT"), Caption(), OldFormatQuestion(Parameters.FileName), mtConfirmation,
               mbYesNo, QString(), mrNo) == mrYes;
}

bool TMainFrm::SaveItmClick()
{
    cConfiguringScope scope(IsConfiguring);
    if (!ConfirmOldFormat())
        return false;
    // A failed write returns false before any refresh, so the menus and info still show the
    // unsaved state.
    if (!Parameters.Write(Parameters.FileName))
        return false;
    UpdateFileMenu();
    UpdateInfo();
    Ui().ProcessMessages();
    return true;
}

bool TMainFrm::SaveAsItmClick()
{
    cConfiguringScope scope(IsConfiguring);
    if (!ConfirmOldFormat())
        return false;
    const QString current = Parameters.FileName;
    // A new file's name is not offered. Its dialog starts in the documents folder, built from the
    // two variables.
    const bool valid = !Parameters.IsNew && IsValidPathAndFileName(current);
    const QString folder =
        valid ? FolderOf(current) : ExpandVariables(QStringLiteral("%MYDOCS_DRIVE%%MYDOCS_DIRECTORY%"));
    // The default extension is nrb for a batch and nrp for anything else.
    const QString chosen = ChooseSaveFile(this, SaveDlgFilter, Parameters.FileType == ftBatch ? "nrb" : "nrp",
                                          folder, valid ? NameWithoutFolder(current) : QString());
    // An empty choice means the dialog was cancelled.
    if (chosen.isEmpty() || !Parameters.Write(chosen))
        return false;
    UpdateCaption();
    UpdateFileMenu();
    UpdateInfo();
    Parameters.ShuffleOldFiles();
    UpdateRecents();
    Ui().ProcessMessages();
    return true;
}

// --- The log ---------------------------------------------------------------------------------------

void TMainFrm::ViewItmClick()
{
    // The command shows today's log; after a run the run's own file is shown (ShowLogAfterRun).
    try {
        // Works out today's log name into Parameters.Log.lThisFileName, which the next line reads;
        // a failure is reported and nothing is shown.
        MakeThisFileName(true);
    } catch (const std::exception& e) {
        ReportRoutineError(e, QStringLiteral("VIEWLOG"));
        return;
    }
    ViewLogFile(Parameters.Log.lThisFileName);
}

void TMainFrm::ViewLogFile(const QString& logFile)
{
    // The viewer counts as configuring while it is open, like a dialog.
    cConfiguringScope scope(IsConfiguring);
    try {
        const cLogParameters& log = Parameters.Log;
        // Viewer 0 is the built-in dialog, and only if that dialog is set. Viewers 1 and 3 open
        // the file with the desktop's application for it, and 4 runs the chosen program. Any other
        // value, such as 2, shows nothing.
        switch (log.lViewer) {
        case 0:
            if (ConfigurationDialogs().ViewLog) {
                ConfigurationDialogs().ViewLog(this, logFile);
                Ui().ProcessMessages();
            }
            break;
        case 1:
        case 3:
            // The system's text editor stands in for Notepad and WordPad: the file opens with the
            // application the desktop has for it.
            OpenDocument(Caption(), log.lViewer == 1 ? QStringLiteral("Notepad") : QStringLiteral("WordPad"),
                         logFile, htVIEWERNOTFOUND, false);
            break;
        case 4: {
            if (log.lOther.isEmpty()) {
                Ask(htVIEWERNOTFOUND, Caption(), QStringLiteral("No viewer specified."),
                    mtError, mbOKOnly, htVIEWERNOTFOUND, mrOk);
                break;
            }
            // Builds the program and its arguments from the chosen program, the log file and the
            // stored switches.
            const cCommandLine viewer = ViewerCommand(log.lOther, logFile, log.lSwitches);
            ExecuteProgram(Caption(), QStringLiteral("Viewer"), viewer.Program, viewer.Arguments,
                           htVIEWERNOTFOUND, false);
            break;
        }
        default:
            break;
        }
    } catch (const std::exception& e) {
        ReportRoutineError(e, QStringLiteral("VIEWLOG"));
    }
}

void TMainFrm::ShowLogAfterRun()
{
    // The stored name becomes the run's log before the display check, so it names that log even
    // when nothing is shown.
    Parameters.Log.lThisFileName = RunControl.RunLogFileName;
    if (Ui().Unseen()) {
        // A viewer nobody can see would only keep the program waiting.
        std::fprintf(stderr, "%s: The log is not shown because no window can be seen: %s\n",
                     qPrintable(Caption()), qPrintable(NativeFileName(RunControl.RunLogFileName)));
        std::fflush(stderr);
        return;
    }
    ViewLogFile(RunControl.RunLogFileName);
}

void TMainFrm::SendLogByEmail()
{
    QString toHeader;
    try {
        Ui().SetInfoText(cInfoLabel::Info1Lbl, QStringLiteral("Sending log to ..."));
        Ui().ProcessMessages();
        // The log of the run itself, not a name worked out again now.
        const QString logFile = RunControl.RunLogFileName;
        // The previous progress window, if any, is deleted before a new one is made for this send.
        delete MailCommWnd.data();
        MailCommWnd = new TMailCommWnd(Parameters.ProfileName, logFile, this);
        if (!Ui().Mute())
            MailCommWnd->show();
        // The module lives as long as the main window; each send reuses it.
        if (!SecureMailMdl)
            SecureMailMdl = new TSecureMailMdl(this);
        // The line callback holds the window through a QPointer, so lines that arrive after that
        // window is gone are dropped.
        SecureMailMdl->LogMmo = [wnd = QPointer<TMailCommWnd>(MailCommWnd)](const QString& line) {
            if (wnd)
                wnd->AddLine(line);
        };
        // A non-empty fault from filling in the mail is thrown, which moves it into the catch
        // below and reports it like a send failure.
        const QString fault = FillMailClient(*SecureMailMdl, Parameters, logFile, &toHeader);
        if (!fault.isEmpty())
            throw std::runtime_error(fault.toStdString());
        Ui().SetInfoText(cInfoLabel::Info2Lbl, toHeader);
        SecureMailMdl->AllInOne();
        WaitForExchange(*SecureMailMdl, 8);
        // A send that ends without Sent is reported with the module's own failure text. Only
        // exceptions lead to the countdown box.
        if (!SecureMailMdl->Sent())
            ReportMailFailure(Caption(), logFile, toHeader, SecureMailMdl->Failure());
    } catch (const std::exception& e) {
        // toHeader is empty when the failure came before FillMailClient set it.
        const QString reason = QString::fromStdString(e.what());
        ReportMailFailure(Caption(), RunControl.RunLogFileName, toHeader, reason);
        cCountdownBox box;
        box.Caption = RunWindowTitle(QString(), Parameters.ProfileName);
        box.Line1 = QStringLiteral("Error sending log to ...");
        box.Line2 = toHeader;
        box.Line3 = reason;
        // Without a display the report above is all there is to tell.
        if (!Ui().Unseen())
            Ui().ShowCountdownBox(box);
        Ui().SetInfo3Visible(true);
        Ui().ProcessMessages();
    }
    // Info2 is cleared on the success path and the failure path alike.
    Ui().SetInfoText(cInfoLabel::Info2Lbl, QString());
    Ui().ProcessMessages();
}

// --- Help menu ---------------------------------------------------------------------------------------

void TMainFrm::HelpMenuCommand(const QString& topic)
{
    ShowHelpTopic(topic);
}

void TMainFrm::MailItmClick()
{
    // A zero result counts as success; any other result shows the mail client error.
    if (Launcher().OpenDefault(QStringLiteral("mailto:") + SupportMailAddress) == 0)
        return;
    Ask(QStringLiteral("MAILCLIENT"), Caption(),
        QStringLiteral("Unable to start mail client. Make sure it is set up properly on your system."),
        mtError, mbOKOnly, QString(), mrOk);
}

void TMainFrm::IniItmClick()
{
    // The folder is quoted so that a path with spaces reaches the program as one argument.
    ExecuteProgram(Caption(), QStringLiteral("Explorer"),
                   QLatin1Char('"') + SettingsDirectory + QLatin1Char('"'), {}, QString(), false);
}

// --- Automation switches -------------------------------------------------------------------------------

void TMainFrm::AutomationClick(cSwitch which)
{
    cParameters& p = Parameters;
    // Only profiles and batches have switches; for other file types a click changes nothing and
    // marks nothing dirty.
    if (p.FileType != ftProfile && p.FileType != ftBatch)
        return;
    // The Scheduleds switch opens the scheduler dialog, and only when its menu item is enabled. It
    // toggles no value and does not mark the file dirty here.
    if (which == swScheduleds) {
        if (SchedulerItm->isEnabled())
            SchedulerItmClick();
        return;
    }
    if (p.FileType == ftProfile) {
        switch (which) {
        case swRun:
            p.AutoRun = !p.AutoRun;
            break;
        case swApp:
            p.AutoApp = !p.AutoApp;
            break;
        case swSense:
            p.AutoSense1 = !p.AutoSense1;
            break;
        case swMonitor:
            p.AutoMonitor = !p.AutoMonitor;
            break;
        case swHook:
            p.AutoHook = !p.AutoHook;
            break;
        case swExit:
            p.AutoExit = !p.AutoExit;
            break;
        case swShutdown:
            // AutoShutdown is a number, not a flag. Any positive value becomes 0 and anything else
            // becomes 1; for example, 2 becomes 0.
            p.AutoShutdown = p.AutoShutdown > 0 ? 0 : 1;
            break;
        default:
            break;
        }
    } else {
        cBatchParameters& b = p.Batch;
        // A batch has only Run, Hook, Exit and Shutdown. Clicks on App, Sense or Monitor change
        // nothing, but they still fall through to the re-arm and the dirty mark below.
        switch (which) {
        case swRun:
            b.bAutoRun = !b.bAutoRun;
            break;
        case swHook:
            b.bAutoHook = !b.bAutoHook;
            break;
        case swExit:
            b.bAutoExit = !b.bAutoExit;
            break;
        case swShutdown:
            // Any value below 1 becomes 1 and anything else becomes 0; for example, -1 becomes 1.
            b.bAutoShutdown = b.bAutoShutdown < 1 ? 1 : 0;
            break;
        default:
            break;
        }
    }
    // The automation is armed again for the new switch values, then the file is marked changed,
    // then the file menu is refreshed to show the unsaved change.
    ApplyAutomation();
    p.IsDirty = true;
    UpdateFileMenu();
}

// --- Tray menu ---------------------------------------------------------------------------------------

void TMainFrm::TrayGoItmClick()
{
    RunControl.Go(rrManual);
}

void TMainFrm::TrayRestoreItmClick()
{
    ShowFromTray();
}

void TMainFrm::TrayExitItmClick()
{
    // The tray icon is hidden first; close() then goes through the window's close handling.
    TrayIcn->hide();
    close();
}

// --- Keys and listed files ----------------------------------------------------------------------------

void TMainFrm::Perform(const cKeyDecision& decision)
{
    switch (decision.Command) {
    case cKeyCommand::OpenTopFile:
    case cKeyCommand::OpenRecentFile:
        OpenListedFile(decision);
        break;
    case cKeyCommand::ViewLog:
        ViewItmClick();
        break;
    case cKeyCommand::Save:
        SaveItmClick();
        break;
    case cKeyCommand::Cancel:
        // This only sets Canceled; nothing is stopped here.
        Canceled = true;
        break;
    case cKeyCommand::None:
        break;
    }
}

void TMainFrm::OpenListedFile(const cKeyDecision& decision)
{
    if (!HandleDirty())
        return;
    // Row numbers start at 1, so row 3 reads entry 2.
    const std::size_t i = std::size_t(decision.Index - 1);
    // A Top 12 entry is reduced to its file and has its variables expanded; a recent entry is used
    // as it is stored.
    const QString fileName = decision.Command == cKeyCommand::OpenTopFile
                                 ? ExpandVariables(TopTwelveFileOf(Parameters.TopFile.at(i)))
                                 : Parameters.OldFile.at(i);
    // A listed file that is gone or damaged leaves the open file as it was, unsaved changes and all.
    const bool read = ReadKeepingOpenFile(Parameters, fileName);
    // The refresh runs even when the read failed, and the open file is then kept as it was.
    RefreshAfterFileChange();
    // A run starts only when the file was read and the decision asks for a run after opening.
    if (read && decision.RunAfterOpening)
        RunControl.Go(rrManual);
}
