#pragma once

#include "model/ui/DialogFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;

// "Options" of a batch file: the options that override the profiles' own during a batch run, on four
// pages (checks, problems, automation, miscellany). OK writes them back, remembers the page shown and
// marks the batch file changed.
class TBatchOptionsDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TBatchOptionsDlg(QWidget* parent = nullptr);

    QTabWidget* PageControl;
    // Checks
    QCheckBox* ChecksOverrideChk;
    QCheckBox* ShowPreviewChk;
    QLabel* ShowSummaryLbl;
    QComboBox* ShowSummaryCbo;
    // Problems
    QCheckBox* ProblemsOverrideChk;
    QCheckBox* MessageA1Chk;
    QCheckBox* MessageA2Chk;
    QCheckBox* MessageA3Chk;
    QCheckBox* MessageA4Chk;
    QCheckBox* SoundA1Chk;
    QCheckBox* SoundA2Chk;
    QCheckBox* SoundA3Chk;
    QCheckBox* SoundA4Chk;
    // Automation
    QCheckBox* RunChk;
    QCheckBox* HookChk;
    QCheckBox* ExitChk;
    QComboBox* ShutdownCbo;
    QPushButton* SchedulerBtn;
    QPushButton* ShortcutBtn;
    // Miscellaneous
    QCheckBox* TrayIcon1Chk;
    QCheckBox* TrayIcon2Chk;

    // The controls that follow the two override boxes.
    void ChecksOverrideChkClick();
    void ProblemsOverrideChkClick();
    // "but not on program start" follows "Minimize to system tray", as in the profile's options.
    void TrayIcon1ChkClick();
    void SchedulerBtnClick();
    void ShortcutBtnClick();

protected:
    void OkClicked() override;
};
