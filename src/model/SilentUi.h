#pragma once

#include "model/Ui.h"

// A port that shows nothing; used before the windows exist and in code paths that run without any,
// and the base of ports that watch only part of what a run does. A question gets its preset answer,
// so that nothing waits for a user who cannot see it: a failed file is passed over, a check dialog and
// the preview go on, a login is not given, a run is not turned into a success.
class cSilentUi : public cUi
{
public:
    void ProcessMessages() override {}
    void ToggleHeartbeat() override {}
    void SetInfoText(cInfoLabel, const QString&) override {}
    QString InfoText(cInfoLabel) const override { return {}; }
    void SetInfo3Visible(bool) override {}
    bool Info3Visible() const override { return false; }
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
    int ShowInterruption(const cInterruption&) override { return irNextFile; }
    bool ShowCheckDialog(cCheckDialogData&) override { return true; }
    bool ShowLoginDialog(cLoginData&) override { return false; }
    bool ShowPreview() override { return true; }
    void ShowRunEventWindow(cRunEvent, bool, const QString&) override {}
    void ReleaseRunEventWindows() override {}
    bool ShowSummary(const cSummary&) override { return false; }
    int ShowMessageBox(const cMessageBox& box) override { return box.Preset; }
    void ShowCountdownBox(const cCountdownBox&) override {}
    void SetClipboardText(const QString&) override {}
    void Beep() override {}
    void PlaySoundFile(const QString&, bool) override {}
    bool ShiftHeld() const override { return false; }
    bool CtrlHeld() const override { return false; }
    bool Mute() const override { return false; }
};
