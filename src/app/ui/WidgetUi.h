#pragma once

#include "model/Ui.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <functional>
#include <memory>

class QDialog;
class QTimer;

// The windows' side of the UI port: the main window's status labels, progress bar and tray item, the
// progress window's timer, the message and countdown boxes, sounds and the keyboard. The main window
// attaches its controls when it exists; until then the status calls do nothing.
//
// While a run executes, what it shows changes far faster than anyone can read, and every change of a
// label costs text shaping. The status labels, the progress bar and the progress window's pair and bar
// are then shown at most every DisplayIntervalMs: the latest value wins and waits for the next chance
// (a later change, the run serving events, a question, or a timer once the run pauses), so the last
// value is always shown. Events are served at most every EventSliceMs instead of after every file.
class cWidgetUi : public cUi
{
public:
    static constexpr qint64 DisplayIntervalMs = 40;
    static constexpr qint64 EventSliceMs = 25;

    cWidgetUi();
    ~cWidgetUi() override;
    cWidgetUi(const cWidgetUi&) = delete;
    cWidgetUi& operator=(const cWidgetUi&) = delete;

    // The controls of the main window and the progress window that the port reaches.
    struct cParts
    {
        QPointer<QWidget> MainForm;
        QPointer<QLabel> Info1Lbl;
        QPointer<QLabel> Info2Lbl;
        QPointer<QLabel> Info3Lbl;
        QPointer<QLabel> HeartbeatLbl;
        QPointer<QProgressBar> InfoProgressBar;
        QPointer<QAction> TrayCancelItm;
        // Sets the progress window's TimerBlocked when that window exists.
        std::function<void(bool)> CopyTimerBlocked;
    };

    void Attach(const cParts& parts) { Parts = parts; }
    void SetMute(bool mute) { Muted = mute; }
    // No window can be seen: no box or dialog opens, each question takes its preset answer (the one
    // it has with its message switched off) and its text goes to the standard error.
    void SetUnseen(bool unseen) { IsUnseen = unseen; }
    // Whether a window that can be seen may still have nobody in front of it (muted on a desktop without
    // a notification area): every question then counts down and takes its unattended answer.
    void SetUnwatched(std::function<bool()> unwatched) { Unwatched = std::move(unwatched); }
    // Called before the port lets the window system handle events: it may end the program first (the
    // display is gone, and the window system would end it without a word).
    void SetEventGuard(std::function<void()> guard) { EventGuard = std::move(guard); }

    void ProcessMessages() override;
    void ToggleHeartbeat() override;
    void SetInfoText(cInfoLabel label, const QString& text) override;
    QString InfoText(cInfoLabel label) const override;
    void SetInfo3Visible(bool visible) override;
    bool Info3Visible() const override;
    void SetProgressMaximum(qint64 maximum) override;
    void SetProgressPosition(qint64 position) override;
    void SetProgressVisible(bool visible) override;
    void SetTrayCancelEnabled(bool enabled) override;
    void SetCopyTimerBlocked(bool blocked) override;
    // The windows of a run are wired in here; until then each call does nothing or gives its preset
    // answer (the same as an unattended run).
    void OpenCopyWindow(cWorkMode mode, bool show) override;
    void SetCopyPair(const cPairTexts& pair) override;
    void EnableInterrupt() override;
    void SetCopyWarning(const QString& text) override;
    void ShowCopyProgress(qint64 fileWritten, qint64 block) override;
    QString CopyRateText() const override;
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
    bool ShiftHeld() const override;
    bool CtrlHeld() const override;
    bool Mute() const override { return Muted; }
    bool Unseen() const override { return IsUnseen; }
    QSize ScreenSize() const override;
    std::optional<QString> AskForKey(cParameters& parameters, int keySize, const QString& display,
                                     cKeyProblem problem) override;

private:
    // What waits to be shown, one bit each.
    enum cShown : unsigned
    {
        shInfo1 = 1,
        shInfo2 = 2,
        shInfo3 = 4,
        shProgress = 8,
        shCopyPair = 16,
        shCopyBar = 32,
    };

    QLabel* Label(cInfoLabel label) const;
    static unsigned InfoBit(cInfoLabel label) { return 1u << int(label); }
    // Something new to show: at once when the display is due (or no run executes), else later.
    void Show(unsigned what);
    void ShowPending(qint64 nowMs);
    // A question or dialog is about to open: the user sees the run's latest state behind it.
    void ShowAllNow();

    cParts Parts;
    bool Muted = false;
    bool IsUnseen = false;
    qint64 ProgressMaximum = 0;

    unsigned Pending = 0;
    QString InfoTexts[3];
    qint64 ProgressPosition = 0;
    cPairTexts CopyPair;
    qint64 LastShownMs = 0;
    qint64 LastServedMs = 0;
    std::unique_ptr<QTimer> ShowTimer; // shows what waits when the run pauses
    std::function<void()> EventGuard;
    std::function<bool()> Unwatched;
    // Gives a modal window the countdown to its unattended answer when nobody may be watching.
    void CountDown(QDialog& dialog, int answer) const;
    // A window that nobody can answer, or that may have nobody in front of it: its text and the answer
    // (Answer) taken without anyone go to the standard error. True when no window can be seen, so
    // that the caller takes the answer at once.
    bool TellUnattended(const QString& caption, const QString& text, const QString& answer) const;
};
