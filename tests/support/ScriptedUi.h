#pragma once

#include "model/Ui.h"
#include "model/UiInstallation.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <vector>

// A UI port for tests that plays a script: boxes are answered from a table keyed by message identifier
// or in call order, every call is recorded, and a test can act at a named point (cancel, interrupt,
// change a file). Installs itself as the port while it lives.
//
// Points are the names of the port's methods ("ProcessMessages", "SetInfoText", ...); a message box also
// fires "ShowMessageBox:<Id>" before it is answered, and each reported block "ShowCopyProgress".
class ScriptedUi : public cUi
{
public:
    // --- Script ----------------------------------------------------------------------------------
    // Every box with this identifier gets this answer.
    void Answer(const QString& id, int answer);
    // The next box gets this answer, whatever its identifier (queued in call order, before the table).
    void AnswerNext(int answer);
    // The next interruption dialogs get these answers in order; after that InterruptionDefault.
    void AnswerInterruption(int answer) { InterruptionQueue.push_back(answer); }
    int InterruptionDefault = irNextFile;
    // Plays the user's part in a check dialog, the login dialog and the preview list; without one a
    // check dialog and the preview answer OK unchanged and the login dialog Cancel.
    std::function<bool(cCheckDialogData&)> OnCheckDialog;
    std::function<bool(cLoginData&)> OnLogin;
    std::function<bool()> OnPreview;
    bool SummarySuccess = false; // what the summary's "Count this run as a success" answers
    QString RateText;            // what the progress window's Rate2Lbl holds
    // Runs Action at a point: every time, or only at its Nth occurrence (counted from 1).
    void At(const QString& point, std::function<void()> action, int occurrence = 0);

    // --- Record ----------------------------------------------------------------------------------
    QStringList Calls;              // one line per call, such as "SetInfoText Info1Lbl Copying"
    std::vector<cMessageBox> Boxes; // every box asked, answered or not
    std::vector<cCountdownBox> Countdowns;
    std::vector<cInterruption> Interruptions;
    std::vector<cCheckDialogData> CheckDialogs; // as they came in
    std::vector<cLoginData> Logins;             // as they came in
    std::vector<cSummary> Summaries;
    std::vector<cPairTexts> CopyPairs;
    bool CopyWindowOpen = false;
    cWorkMode CopyWindowMode = wmCopy;
    QString CopyWarning;
    qint64 CopiedBytes = 0; // sum of the blocks reported to the progress window
    QStringList BoxIds() const;
    // How often a point was reached.
    int Count(const QString& point) const { return Reached.value(point); }

    // --- What the calls left behind, and the keyboard the test sets ------------------------------
    QString Info[3];
    bool Info3Shown = true;
    bool HeartbeatShown = false;
    qint64 ProgressMaximum = 0;
    qint64 ProgressPosition = 0;
    bool ProgressShown = false;
    bool TrayCancelEnabled = true;
    bool CopyTimerBlocked = false;
    QString Clipboard;
    int Beeps = 0;
    QStringList Sounds;      // "<path> sync" or "<path> async"
    bool SoundPlayer = true; // false: PlaySoundFile finds no player to start, as NoteNoSoundPlayer hears
    bool Shift = false;
    bool Ctrl = false;
    bool Muted = false;
    bool NoWindowSeen = false; // Unseen(): nobody can answer

    // --- The port --------------------------------------------------------------------------------
    void ProcessMessages() override;
    void ToggleHeartbeat() override;
    void SetInfoText(cInfoLabel label, const QString& text) override;
    QString InfoText(cInfoLabel label) const override;
    void SetInfo3Visible(bool visible) override;
    bool Info3Visible() const override { return Info3Shown; }
    void SetProgressMaximum(qint64 maximum) override;
    void SetProgressPosition(qint64 position) override;
    void SetProgressVisible(bool visible) override;
    void SetTrayCancelEnabled(bool enabled) override;
    void SetCopyTimerBlocked(bool blocked) override;
    void OpenCopyWindow(cWorkMode mode, bool show) override;
    void SetCopyPair(const cPairTexts& pair) override;
    void EnableInterrupt() override;
    void SetCopyWarning(const QString& text) override;
    void ShowCopyProgress(qint64 fileWritten, qint64 block) override;
    QString CopyRateText() const override { return CopyWindowOpen ? RateText : QString(); }
    void CloseCopyWindow() override;
    int ShowInterruption(const cInterruption& interruption) override;
    bool ShowCheckDialog(cCheckDialogData& data) override;
    bool ShowLoginDialog(cLoginData& data) override;
    bool ShowPreview() override;
    void ShowRunEventWindow(cRunEvent event, bool centered, const QString& nativeFileName) override;
    void ReleaseRunEventWindows() override;
    bool ShowSummary(const cSummary& summary) override;
    int ShowMessageBox(const cMessageBox& box) override;
    void ShowCountdownBox(const cCountdownBox& box) override;
    void SetClipboardText(const QString& text) override;
    void Beep() override;
    void PlaySoundFile(const QString& nativePath, bool synchronous) override;
    bool ShiftHeld() const override { return Shift; }
    bool CtrlHeld() const override { return Ctrl; }
    bool Mute() const override { return Muted; }
    bool Unseen() const override { return NoWindowSeen; }

private:
    struct cAction
    {
        QString Point;
        int Occurrence;
        std::function<void()> Run;
    };
    void Fire(const QString& point);
    void Record(const QString& call, const QString& point);

    QHash<QString, int> Answers;
    std::vector<int> Queue;
    std::vector<int> InterruptionQueue;
    std::vector<cAction> Actions;
    QHash<QString, int> Reached;
    cUiInstallation Installation{this};
};
