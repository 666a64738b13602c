#pragma once

#include "engine/ui/RunWindow.h"
#include "model/HelpTopics.h"
#include "model/Ui.h"

#include <QDialog>

#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// What a key press tells about Caps Lock: on when a letter comes in the other case than Shift asks for,
// off when it comes in the same case; nothing for other keys. No window system lets a program ask for
// the lock's state in a portable way, so the dialog learns it from what is typed.
std::optional<bool> CapsLockFromKey(const QKeyEvent& event);
// Follows the state from the keys pressed: the lock key turns a known state over, a letter tells it.
void FollowCapsLock(const QKeyEvent& event, std::optional<bool>& state);

// The login for a network path that refused access: user name and password (variables allowed). OK only
// when both give a value after expansion; the texts typed go back into the data, unexpanded.
class TPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    TPasswordDlg(cLoginData& data, const QString& profileName, const cVariableRoutines& variables,
                 QWidget* parent = nullptr);

    QLabel* InstructionsLbl;
    QLabel* RemoteLbl;
    QLabel* UserNameLbl;
    QLineEdit* UserNameEdt;
    QPushButton* UserNameBtn;
    QLabel* PasswordLbl;
    QLineEdit* PasswordEdt;
    QPushButton* PasswordBtn;
    QLabel* CapsLockLbl;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    const QString MyHelpContext = htLogins;

    void EditChange();
    void UserNameBtnClick();
    void PasswordBtnClick();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tells that a field gives nothing, and keeps the dialog open with the focus on that field.
    void Refuse(const QString& text, QLineEdit* field);

    cLoginData& Data;
    QString ProfileName;
    cVariableRoutines Variables;
    std::optional<bool> CapsLock;
};
