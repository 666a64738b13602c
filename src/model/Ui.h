#pragma once

#include "model/MessageBox.h"
#include "model/RunModel.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class cParameters;

// The status labels of the main window.
enum class cInfoLabel
{
    Info1Lbl, // the current phase
    Info2Lbl, // the current file or directory
    Info3Lbl, // the cancel hint shown during a run
};

// Whether the progress window and the interruption dialog are about copying or about comparing
// (verifying) files.
enum cWorkMode : std::uint8_t
{
    wmCopy,
    wmVerify,
};

// The answers of the interruption dialog (its modal results).
enum cInterruptionAnswer : int
{
    irRetry = 11,      // take the error back and try the same file again
    irNextFile = 12,   // go on with the next file
    irNextFolder = 13, // skip the rest of the current folder row
    irEnd = 14,        // skip everything from here to the end
    irDelete = 15,     // delete (after the dialog's own confirmation)
    irQuit = 16,       // cancel the run
};

// One side of the file pair that the progress window and the interruption dialog show. Every text is
// made by the run; the window only shortens the folder and the name to its labels' widths.
struct cPairSideTexts
{
    QString Dir;  // drive + directory row (FromDirLbl, ToDirLbl)
    QString File; // name with extension (FromFileLbl, ToFileLbl)
    QString Size; // "1,234" or empty
    QString Date; // the locale's short date or empty
    QString Time; // the locale's long time or empty
};

// The texts of one side for the windows and the log; all empty for a side that does not exist.
cPairSideTexts SideTexts(const QString& drive, const QString& dir, const QString& name,
                         const cFileInfo& side);
// The folder and name of a side together.
QString FullPath(const cPairSideTexts& side);

// From is the side a copy reads, To the side it writes (in the verify phase: From is the file the copy
// wrote, To its origin).
struct cPairTexts
{
    cPairSideTexts From;
    cPairSideTexts To;
};

// What the interruption dialog shows.
struct cInterruption
{
    cWorkMode WorkMode = wmCopy;
    cPairTexts Pair;
    QString Hint; // the error's text (HintLbl)
};

// The three check dialogs of a run.
enum class cCheckDialog
{
    PathTooLong,         // TPathTooLongDlg: no default action
    DoubleModifications, // TDoubleModificationsDlg
    SizeDifferences,     // TSizeDifferencesDlg
};

// The content of a check dialog and the run's settings it can change. On OK the dialog leaves the
// user's choices in ShowPreview, Filter and DefaultAction; on Cancel it leaves them as they came.
struct cCheckDialogData
{
    cCheckDialog Kind = cCheckDialog::PathTooLong;
    QString Info;             // InfoLbl
    QStringList Files;        // FilesLst
    bool ShowPreview = false; // PreviewChk <-> ThisShowPreview
    bool Filter = false;      // FilterChk <-> the dialog's This...Filter
    int DefaultAction = 4;    // DefaultCbo (0 keep newer .. 4 none); unused for PathTooLong
};

// The login dialog's fields. UserName and Password come unexpanded (variables allowed); on OK the
// dialog leaves what the user typed in them.
struct cLoginData
{
    QString RemotePath; // RemoteLbl
    QString UserName;
    QString Password;
};

// Why a run asks for the encryption key.
enum class cKeyProblem
{
    Missing,     // no whole key: none stored, a short one, a key file that could not be read
    NotMatching, // a whole key whose hash is not the check value stored for the destination
};

// The two run event windows.
enum class cRunEvent
{
    Started,  // RunStartedWnd
    Finished, // RunFinishedWnd
};

// What the summary dialog shows: the run counters and which of the optional rows appear.
struct cSummary
{
    cRunCounters Counters;
    bool ShowDirsCreated = false;  // a create-directories option is on
    bool ShowDirsDeleted = false;  // an empty-directories option is on
    bool ShowVerified = false;     // Verify
    bool ShowProperties = false;   // permissions, owner or directory properties are transferred
    bool ShowNotConfirmed = false; // VerifyErrors
    bool ShowAutoRetries = false;  // Retry is at least 1
    bool LogAvailable = false;     // LogBtn is enabled
    bool Canceled = false;         // the run was cancelled before its end
};

// The port through which the model, the engine and the automation reach the user. The windows
// implement it in the ui layer; tests use a scripted or an unattended implementation. Nothing in
// the core touches a widget: everything a run shows or asks goes through here.
//
// Grouped by purpose; each group is extended by the code that needs it. Message policy (problem
// groups, sounds, preset answers) is decided in the core: only the box itself crosses the port.
class cUi
{
public:
    virtual ~cUi() = default;

    // --- Event pumping ---------------------------------------------------------------------------
    // Lets the window system handle pending events (a run calls it after each step, file and block).
    virtual void ProcessMessages() = 0;

    // --- Main window status ----------------------------------------------------------------------
    // Inverts the visibility of the main window's heartbeat label.
    virtual void ToggleHeartbeat() = 0;
    virtual void SetInfoText(cInfoLabel label, const QString& text) = 0;
    virtual QString InfoText(cInfoLabel label) const = 0;
    // Info3Lbl is hidden while a run problem is shown and shown again afterwards.
    virtual void SetInfo3Visible(bool visible) = 0;
    virtual bool Info3Visible() const = 0;

    // --- Main progress bar (InfoProgressBar, minimum 0) ------------------------------------------
    virtual void SetProgressMaximum(qint64 maximum) = 0;
    virtual void SetProgressPosition(qint64 position) = 0;
    virtual void SetProgressVisible(bool visible) = 0;

    // --- Tray menu -------------------------------------------------------------------------------
    virtual void SetTrayCancelEnabled(bool enabled) = 0;

    // --- Progress window of the copy and verify phases -------------------------------------------
    // Stops the window's elapsed-time count while a question is open; nothing when no window exists.
    virtual void SetCopyTimerBlocked(bool blocked) = 0;

    // Creates the progress window for a phase and shows it unless Show is false (a muted program);
    // a window left open is released first.
    virtual void OpenCopyWindow(cWorkMode mode, bool show) = 0;
    // The pair being copied or compared (the From... and To... labels).
    virtual void SetCopyPair(const cPairTexts& pair) = 0;
    // Enables InterruptBtn and makes it the active control.
    virtual void EnableInterrupt() = 0;
    // The warning line RedLbl ("Verifying error"); empty clears it.
    virtual void SetCopyWarning(const QString& text) = 0;
    // After every copied or compared block: the bytes of the current file so far and the block's size.
    // The window reads the phase's totals (TransferSize, DoneSize) from the settings object.
    virtual void ShowCopyProgress(qint64 fileWritten, qint64 block) = 0;
    // The overall rate text (Rate2Lbl); empty while none is shown or no window exists.
    virtual QString CopyRateText() const = 0;
    // Releases the progress window; nothing when none exists.
    virtual void CloseCopyWindow() = 0;

    // --- Dialogs of a run ------------------------------------------------------------------------
    // The interruption dialog (TInterruptionDlg); returns a cInterruptionAnswer.
    virtual int ShowInterruption(const cInterruption& interruption) = 0;
    // A check dialog; True for OK (the run goes on with Data as the user left it), False for Cancel.
    virtual bool ShowCheckDialog(cCheckDialogData& data) = 0;
    // The login dialog (TPasswordDlg); True for OK (Data then holds what the user typed).
    virtual bool ShowLoginDialog(cLoginData& data) = 0;
    // The preview list (TListDlg) on the run's candidates and folder rows; True for OK, False for
    // Cancel.
    virtual bool ShowPreview() = 0;

    // --- Windows around a run --------------------------------------------------------------------
    // Shows a run event window with a message file (native path); showing the finished window
    // releases the started one. The window stays open without blocking.
    virtual void ShowRunEventWindow(cRunEvent event, bool centered, const QString& nativeFileName) = 0;
    // Releases both run event windows (before the next run starts).
    virtual void ReleaseRunEventWindows() = 0;
    // The summary dialog; returns whether "Count this run as a success" was ticked.
    virtual bool ShowSummary(const cSummary& summary) = 0;

    // --- Message boxes ---------------------------------------------------------------------------
    // Shows a box modally and returns the answer (a cModalResult).
    virtual int ShowMessageBox(const cMessageBox& box) = 0;
    // Shows the countdown box modally; it closes itself after CountdownSeconds.
    virtual void ShowCountdownBox(const cCountdownBox& box) = 0;
    virtual void SetClipboardText(const QString& text) = 0;

    // --- Sounds ----------------------------------------------------------------------------------
    // The system's simple beep.
    virtual void Beep() = 0;
    // Plays a wave file (native path); waits for its end when Synchronous.
    virtual void PlaySoundFile(const QString& nativePath, bool synchronous) = 0;

    // --- Keyboard and mode -----------------------------------------------------------------------
    virtual bool ShiftHeld() const = 0;
    virtual bool CtrlHeld() const = 0;
    // The program runs invisibly in the notification area ("/mute").
    virtual bool Mute() const = 0;
    // No window can be seen (the program runs without a display): nobody can answer, so every question
    // takes its preset answer as if its message were switched off, and what it would have shown is
    // told on the standard error instead. Decided once at start-up.
    virtual bool Unseen() const { return false; }

    // --- Screen ----------------------------------------------------------------------------------
    // Size of the primary screen in pixels; centres the default positions of remembered windows.
    virtual QSize ScreenSize() const { return {1024, 768}; }

    // --- Encryption key --------------------------------------------------------------------------
    // The key dialog (TKeyDlg) for the settings object's encrypted destination, asking for a key of
    // KeySize bits with KeyEdt holding Display; may set Parameters' key display settings. The typed
    // text on OK, nothing on Cancel (the dialog wipes its own copy). Without windows: nothing. Problem
    // says why the key is asked for (no whole key, or one whose hash is not the stored check value).
    virtual std::optional<QString> AskForKey(cParameters& parameters, int keySize, const QString& display,
                                             cKeyProblem problem)
    {
        (void)parameters;
        (void)keySize;
        (void)display;
        (void)problem;
        return std::nullopt;
    }
};

// The port in use. Never null: a silent implementation that shows nothing and takes every question's
// preset answer stands in until the program or a test installs its own.
cUi& Ui();
// Installs a port (not owned); nullptr restores the silent one.
void SetUi(cUi* ui);
