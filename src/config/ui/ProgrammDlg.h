#pragma once

#include "model/ui/DialogFrame.h"
#include "model/ui/VariableMenu.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// "Program Options": the options that belong to the program rather than to a profile or batch file,
// and the three programs it starts for the user (one that shows directories, one that compares two
// files, the default one that opens a file). OK writes them to the settings file at once; the open
// file is not marked changed.
class TProgrammDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TProgrammDlg(QWidget* parent = nullptr);

    QLabel* InfoLbl;
    QGroupBox* GeneralGrp;
    QCheckBox* LinkChk;
    QCheckBox* ReopenChk;
    QCheckBox* TooltipsChk;

    QGroupBox* ShowGrp;
    QLineEdit* ShowAEdt;
    QToolButton* ShowBrowseBtn;
    QToolButton* ShowTestBtn;
    QToolButton* ShowResetBtn;
    QCheckBox* ShowChk;
    QLineEdit* ShowBEdt;
    QLineEdit* ShowCEdt;
    QToolButton* ShowSrcBtn;
    QToolButton* ShowDestBtn;

    QGroupBox* CompareGrp;
    QLineEdit* CompareAEdt;
    QToolButton* CompareBrowseBtn;
    QToolButton* CompareTestBtn;
    QLineEdit* CompareBEdt;
    QToolButton* CompareSrcBtn;
    QToolButton* CompareDestBtn;

    QGroupBox* OpenGrp;
    QLineEdit* OpenAEdt;
    QToolButton* OpenBrowseBtn;
    QToolButton* OpenTestBtn;
    QLineEdit* OpenBEdt;
    QToolButton* OpenFileBtn;

    // The program field that has the focus, which the variable menu inserts into; none when no program
    // field has it.
    cRememberedEdit Edit;
    QMenu* ProgramPop;

    void ShowChkClick();
    void ShowResetBtnClick();
    // Puts "%1" (source) or "%2" (destination) at the caret of the parameter field.
    void InsertPlaceholder(QLineEdit* field, bool destination);
    void ShowSrcBtnClick();
    void ShowDestBtnClick();
    // Browse for a program with the given dialog title; the choice replaces the field's text.
    void BrowseFor(QLineEdit* field, const QString& title);
    // Starts the program of the field, its variables expanded, without parameters.
    void TestProgram(const QLineEdit* field);

protected:
    void OkClicked() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
