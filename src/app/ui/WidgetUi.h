#pragma once

#include "model/Ui.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <functional>

// The windows' side of the UI port: the main window's status labels, progress bar and tray item, the
// progress window's timer, the message and countdown boxes, sounds and the keyboard. The main window
// attaches its controls when it exists; until then the status calls do nothing.
class cWidgetUi : public cUi
{
public:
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
    QSize ScreenSize() const override;
    std::optional<QString> AskForKey(cParameters& parameters, int keySize, const QString& display) override;

private:
    QLabel* Label(cInfoLabel label) const;

    cParts Parts;
    bool Muted = false;
    qint64 ProgressMaximum = 0;
};
