#pragma once

#include "model/Ui.h"

#include <vector>

// A UI port that nobody watches: every question gets its preset answer, nothing is shown. Keeps the
// boxes it was asked so a test can see them. Installs itself as the port while it lives.
class UnattendedUi : public cUi
{
public:
    UnattendedUi() { SetUi(this); }
    ~UnattendedUi() override { SetUi(nullptr); }
    UnattendedUi(const UnattendedUi&) = delete;
    UnattendedUi& operator=(const UnattendedUi&) = delete;

    std::vector<cMessageBox> Boxes;

    void ProcessMessages() override {}
    void ToggleHeartbeat() override {}
    void SetInfoText(cInfoLabel label, const QString& text) override;
    QString InfoText(cInfoLabel label) const override;
    void SetInfo3Visible(bool visible) override { Info3 = visible; }
    bool Info3Visible() const override { return Info3; }
    void SetProgressMaximum(qint64) override {}
    void SetProgressPosition(qint64) override {}
    void SetProgressVisible(bool) override {}
    void SetTrayCancelEnabled(bool) override {}
    void SetCopyTimerBlocked(bool) override {}
    void OpenCopyWindow(cWorkMode, bool) override {}
    void SetCopyPair(const cPairTexts&) override {}
    void EnableInterrupt() override {}
    void SetCopyWarning(const QString&) override {}
    void ShowCopyProgress(qint64, qint64) override {}
    QString CopyRateText() const override { return {}; }
    void CloseCopyWindow() override {}
    // A failed file is passed over, as with the interruption messages switched off.
    int ShowInterruption(const cInterruption&) override { return irNextFile; }
    bool ShowCheckDialog(cCheckDialogData&) override { return true; }
    bool ShowLoginDialog(cLoginData&) override { return false; }
    bool ShowPreview() override { return true; }
    void ShowRunEventWindow(cRunEvent, bool, const QString&) override {}
    void ReleaseRunEventWindows() override {}
    bool ShowSummary(const cSummary&) override { return false; }
    int ShowMessageBox(const cMessageBox& box) override;
    void ShowCountdownBox(const cCountdownBox&) override {}
    void SetClipboardText(const QString&) override {}
    void Beep() override {}
    void PlaySoundFile(const QString&, bool) override {}
    bool ShiftHeld() const override { return false; }
    bool CtrlHeld() const override { return false; }
    bool Mute() const override { return true; }

private:
    QString Info[3];
    bool Info3 = true;
};
