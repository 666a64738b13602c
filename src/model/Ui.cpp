#include "model/Ui.h"

namespace {
// Shows nothing; used before the windows exist and in code paths that run without any. A question
// gets its preset answer, so that nothing waits for a user who cannot see it.
class cSilentUi final : public cUi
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
    int ShowMessageBox(const cMessageBox& box) override { return box.Preset; }
    void ShowCountdownBox(const cCountdownBox&) override {}
    void SetClipboardText(const QString&) override {}
    void Beep() override {}
    void PlaySoundFile(const QString&, bool) override {}
    bool ShiftHeld() const override { return false; }
    bool CtrlHeld() const override { return false; }
    bool Mute() const override { return false; }
};

cSilentUi SilentUi;
cUi* CurrentUi = &SilentUi;
} // namespace

cUi& Ui()
{
    return *CurrentUi;
}

void SetUi(cUi* ui)
{
    CurrentUi = ui ? ui : &SilentUi;
}
