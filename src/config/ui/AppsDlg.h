#pragma once

#include "model/ui/DialogFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The application picker: lists the titles of the running applications' windows, so that the user
// can choose the application whose end starts a run. It starts from and, on OK, writes back the
// text of the options dialog's application list.
class TAppsDlg : public TDialogFrame
{
    Q_OBJECT
public:
    TAppsDlg(QComboBox* appCbo, QWidget* parent = nullptr);

    QLabel* InstructionLbl;
    QListWidget* AvailableLst;
    QLineEdit* SelectedEdt;
    QPushButton* VerifyBtn;

    void AvailableLstClick();
    void SelectedEdtChange();
    void VerifyBtnClick();

protected:
    void OkClicked() override;

private:
    QComboBox* AppCbo;
};
