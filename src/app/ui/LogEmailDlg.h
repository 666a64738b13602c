#pragma once

#include "model/ui/DialogFrame.h"
#include "model/ui/VariableMenu.h"

#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// "Log: E-Mail": sender, recipients, subject and SMTP settings of the log e-mail.
class TLogEmailDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TLogEmailDlg(QWidget* parent = nullptr);

    QLineEdit* SubjectEdt;
    QGroupBox* SenderGrp;
    QLineEdit* SenderNameEdt;
    QLineEdit* SenderAddressEdt;
    QGroupBox* RecipientsGrp;
    QLineEdit* Recipient1NameEdt;
    QLineEdit* Recipient1AddressEdt;
    QLineEdit* Recipient2NameEdt;
    QLineEdit* Recipient2AddressEdt;
    QGroupBox* SmtpGrp;
    QLineEdit* ServerEdt;
    QComboBox* PortCbo;
    QComboBox* TlsCbo;
    QLineEdit* UserNameEdt;
    QLineEdit* PasswordEdt;
    QComboBox* AuthCbo;
    QLineEdit* IdEdt;
    QLineEdit* SecretEdt;
    QLabel* CapsLockLbl;

    // One "Evaluate" button beside each text field that takes variables; a button and its field share
    // a tag (property "Tag"), the index in Fields.
    struct cField
    {
        QLineEdit* Edt;
        QPushButton* Btn;
    };
    std::vector<cField> Fields;

    // The field last right-clicked; none at first.
    cRememberedEdit Edit;

    void AllEdtChange(QLineEdit* edit);
    void ButtonClick(QPushButton* button);
    // Inserts a variable item (by its tag) into the field last right-clicked.
    void AllItmClick(int tag);

protected:
    void OkClicked() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<bool> CapsLock;
};
