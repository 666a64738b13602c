#pragma once

#include "model/ui/DialogFrame.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

// "Log: Viewer": which program shows the run log: the built-in viewer, the desktop's text editor (in
// place of Notepad and WordPad) or another program with its switches.
class TLogViewerDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TLogViewerDlg(QWidget* parent = nullptr);

    QRadioButton* BuiltInRdo;
    QRadioButton* NotepadRdo;
    QRadioButton* WordPadRdo;
    QRadioButton* OtherRdo;
    QLineEdit* OtherEdt;
    QToolButton* BrowseBtn;
    QToolButton* TestBtn;
    QLabel* SwitchesLbl;
    QLineEdit* SwitchesEdt;

    // The text of the log settings' name field, for Test.
    QString CurrentName;

    void ViewerRdoClick();
    void OtherEdtChange();
    void BrowseBtnClick();
    void TestBtnClick();

    // The radio button that is checked: 0 Built-in, 1 Notepad, 2 WordPad, 3 Other.
    int Choice() const;

protected:
    void OkClicked() override;
};
