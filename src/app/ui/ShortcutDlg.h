#pragma once

#include "app/Shortcut.h"
#include "model/ui/DialogFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Create Shortcut": writes a shortcut that starts the program with the open file and chosen switches.
class TShortcutDlg : public TDialogFrame
{
    Q_OBJECT
public:
    // Opened from an options dialog, the automation controls are disabled: those options are open
    // already.
    explicit TShortcutDlg(QWidget* parent = nullptr, bool fromOptions = false);

    QLabel* InfoLbl;
    QLabel* AutomationLbl;
    QPushButton* AutomationBtn;
    QLabel* LocationLbl;
    QRadioButton* DesktopRdo;
    QRadioButton* StartupRdo;
    QRadioButton* OtherRdo;
    QLineEdit* LocationEdt;
    QPushButton* BrowseBtn;
    QLabel* IniLbl;
    QComboBox* IniCbo;
    QCheckBox* OverrideChk;
    QComboBox* OverrideCbo;
    QCheckBox* MuteChk;

    // The folder the shortcut was written to (native); empty until it has been written.
    QString Location;

    void BrowseBtnClick();
    void AutomationBtnClick();
    void OverrideChkClick();

    cShortcutChoice Choice() const;

protected:
    void OkClicked() override;
    void showEvent(QShowEvent* event) override;
};

// Shows the shortcut dialog; True after OK.
bool OpenShortcut(QWidget* parent);
bool OpenShortcutWithoutAutomation(QWidget* parent);
