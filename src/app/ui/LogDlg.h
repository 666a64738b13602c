#pragma once

#include "model/ui/DialogFrame.h"

#include <QStyle>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TNumberEdit;

// "Log": whether and where the run log of the open profile is written, how much it keeps, what it
// records, and what happens with it after a run. Opens the viewer and e-mail settings, which store
// their own fields at their own OK. Opened by the main window's Log command and by the profile's
// options.
class TLogDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TLogDlg(QWidget* parent = nullptr);

    QCheckBox* ActiveChk;
    QGroupBox* FileGrp;
    QLabel* NameLbl;
    QLineEdit* NameEdt;
    QToolButton* BrowseBtn;
    QToolButton* TestBtn;
    QCheckBox* DailyChk;
    QCheckBox* AppendChk;
    QCheckBox* LimitChk;
    TNumberEdit* LimitEdt; // with its own up-down arrows
    QComboBox* LimitCbo;
    QGroupBox* DetailsGrp;
    QCheckBox* StampChk;
    QCheckBox* NormalChk;
    QCheckBox* SearchChk;
    TNumberEdit* AbridgeEdt;
    QLabel* AbridgeLbl;
    QGroupBox* ActionGrp;
    QLabel* Action1Lbl;
    QCheckBox* Viewer1Chk;
    QCheckBox* Email1Chk;
    QLabel* Action2Lbl;
    QCheckBox* Viewer2Chk;
    QCheckBox* Email2Chk;
    QPushButton* ViewerBtn;
    QPushButton* EmailBtn;

    // The unit list shows the singular words.
    bool fOld = false;

    void NameEdtChange();
    void BrowseBtnClick();
    void TestBtnClick();
    void AppendChkClick();
    void LimitChkClick();
    void LimitEdtChange();
    void ViewerBtnClick();
    void EmailBtnClick();

    // The log file the name field gives: "%LOGFILE%" left out, variables expanded, and the date added
    // when "Add date to name" is ticked.
    QString ExpandedName() const;

protected:
    void OkClicked() override;
};

// Opens the log settings over Parent; True when they were changed (OK here, or OK in the viewer or
// e-mail settings opened from here).
bool OpenLogSettings(QWidget* parent);
