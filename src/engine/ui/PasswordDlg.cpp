/*
 * Asks for the user name and password of Data.RemotePath, shows a Caps Lock hint, and writes the
 * accepted texts back into the cLoginData. The constructor fills both edits from the data.
 * EditChange enables each Evaluate button for a text that holds a variable, and OK for two texts
 * that are not empty. OKBtnClick expands both texts and refuses with a message box when either
 * gives nothing. The Caps Lock state starts from CapsLockState at each show when that gives one,
 * and FollowCapsLock updates it through the edits' event filter.
 */
#include "engine/ui/PasswordDlg.h"

#include "engine/ui/Controls.h"
#include "engine/ui/RunWindow.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/HelpTopics.h"
#include "model/ui/VariableMenu.h"
#include "platform/KeyState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// An edit prefilled with the data's text, at least 260 pixels wide.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(260);
    return edit;
}
} // namespace

std::optional<bool> CapsLockFromKey(const QKeyEvent& event)
{
    const QString text = event.text();
    // Example: 'a' without Shift gives off and 'A' without Shift gives on; 'A' with Shift gives
    // off and 'a' with Shift gives on. Digits, blanks and letters whose upper and lower forms are
    // equal give nothing.
    if (text.size() != 1 || !text[0].isLetter() || text[0].toUpper() == text[0].toLower())
        return std::nullopt;
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    return text[0].isUpper() != shift;
}

void FollowCapsLock(const QKeyEvent& event, std::optional<bool>& state)
{
    if (event.key() == Qt::Key_CapsLock) {
        // The lock key flips only a known state; an unknown state stays unknown until a letter
        // reveals it.
        if (state)
            state = !*state;
    } else if (const auto known = CapsLockFromKey(event)) {
        // A letter replaces whatever was known before, which corrects a state that went wrong
        // through missed lock presses.
        state = known;
    }
}

TPasswordDlg::TPasswordDlg(cLoginData& data, const QString& profileName, const cVariableRoutines& variables,
                           QWidget* parent)
    : QDialog(parent), Data(data), ProfileName(profileName), Variables(variables)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(RunWindowTitle(QStringLiteral("Login"), profileName));

    InstructionsLbl =
        MakeLabel(this, "InstructionsLbl", QStringLiteral("Please enter user name and password for:"));
    RemoteLbl = MakeLabel(this, "RemoteLbl", Data.RemotePath);
    QFont bold = RemoteLbl->font();
    bold.setBold(true);
    RemoteLbl->setFont(bold);
    UserNameLbl = MakeLabel(this, "UserNameLbl", QStringLiteral("User name:"));
    UserNameEdt = MakeEdit(this, "UserNameEdt", Data.UserName);
    UserNameBtn = MakeButton(this, "UserNameBtn", QStringLiteral("Evaluate"));
    PasswordLbl = MakeLabel(this, "PasswordLbl", QStringLiteral("Password:"));
    PasswordEdt = MakeEdit(this, "PasswordEdt", Data.Password);
    PasswordEdt->setEchoMode(QLineEdit::Password);
    PasswordBtn = MakeButton(this, "PasswordBtn", QStringLiteral("Evaluate"));
    CapsLockLbl = MakeLabel(this, "CapsLockLbl", QStringLiteral("Caps Lock is on."));
    CapsLockLbl->hide();
    UserNameLbl->setBuddy(UserNameEdt);
    PasswordLbl->setBuddy(PasswordEdt);

    auto* fields = new QGridLayout;
    fields->addWidget(UserNameLbl, 0, 0);
    fields->addWidget(UserNameEdt, 0, 1);
    // Two buttons of one caption: each name says which field it evaluates.
    UserNameBtn->setAccessibleName(QStringLiteral("Evaluate user name"));
    PasswordBtn->setAccessibleName(QStringLiteral("Evaluate password"));
    fields->addWidget(UserNameBtn, 0, 2);
    fields->addWidget(PasswordLbl, 1, 0);
    fields->addWidget(PasswordEdt, 1, 1);
    fields->addWidget(PasswordBtn, 1, 2);
    fields->addWidget(CapsLockLbl, 2, 1);

    const cOkCancelHelp buttons = MakeOkCancelHelp(this);
    OKBtn = buttons.OKBtn;
    CancelBtn = buttons.CancelBtn;
    HelpBtn = buttons.HelpBtn;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InstructionsLbl);
    layout->addWidget(RemoteLbl);
    layout->addSpacing(8);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons.Row);

    connect(UserNameEdt, &QLineEdit::textChanged, this, &TPasswordDlg::EditChange);
    connect(PasswordEdt, &QLineEdit::textChanged, this, &TPasswordDlg::EditChange);
    connect(UserNameBtn, &QPushButton::clicked, this, &TPasswordDlg::UserNameBtnClick);
    connect(PasswordBtn, &QPushButton::clicked, this, &TPasswordDlg::PasswordBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TPasswordDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(MyHelpContext); });
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });
    for (QLineEdit* edit : {UserNameEdt, PasswordEdt}) {
        // Each edit gets the variable menu under its own name, "UserName" or "Password".
        AttachVariableMenu(edit, AllVariableItems,
                           QLatin1String(edit == UserNameEdt ? "UserName" : "Password"));
        if (!Parameters.Programm.pTooltips)
            edit->setToolTip({});
    }
    // Only the two edits are filtered, so Caps Lock is followed only while one of them has the
    // focus.
    UserNameEdt->installEventFilter(this);
    PasswordEdt->installEventFilter(this);
    // Sets the initial enabled state of the Evaluate buttons and of OK from the prefilled data.
    EditChange();
}

void TPasswordDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only the program's own show centres the dialog and resets the focus.
    if (!event->spontaneous()) {
        CentreOnScreen(this);
        (UserNameEdt->text().isEmpty() ? UserNameEdt : PasswordEdt)->setFocus();
        // When the platform cannot report the lock, the state learned from earlier key presses is
        // kept.
        if (const auto state = CapsLockState())
            CapsLock = state;
        // An unknown state is treated as off, so the hint shows only when Caps Lock is known to be
        // on.
        CapsLockLbl->setVisible(CapsLock.value_or(false));
    }
    QDialog::showEvent(event);
}

bool TPasswordDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        FollowCapsLock(static_cast<const QKeyEvent&>(*event), CapsLock);
        CapsLockLbl->setVisible(CapsLock.value_or(false));
    }
    // The filter only watches and never consumes a key; every event goes on to the edits.
    return QDialog::eventFilter(watched, event);
}

void TPasswordDlg::EditChange()
{
    const auto has = [this](const QLineEdit* edit) {
        // Without a HasVariable routine, both Evaluate buttons stay disabled.
        return Variables.HasVariable && Variables.HasVariable(edit->text());
    };
    UserNameBtn->setEnabled(has(UserNameEdt));
    PasswordBtn->setEnabled(has(PasswordEdt));
    // OK checks only the texts as typed; whether they expand to something is checked in
    // OKBtnClick.
    OKBtn->setEnabled(!UserNameEdt->text().isEmpty() && !PasswordEdt->text().isEmpty());
}

void TPasswordDlg::UserNameBtnClick()
{
    if (Variables.ShowValue)
        Variables.ShowValue(RunWindowTitle({}, ProfileName), UserNameEdt->text(), false);
}

void TPasswordDlg::PasswordBtnClick()
{
    // Says whether the password gives a value, never which.
    if (Variables.ShowValue)
        Variables.ShowValue(RunWindowTitle({}, ProfileName), PasswordEdt->text(), true);
}

void TPasswordDlg::Refuse(const QString& text, QLineEdit* field)
{
    cMessageBox box;
    box.Id = QStringLiteral("TPasswordDlg.OKBtnClick");
    box.Caption = RunWindowTitle({}, ProfileName);
    box.Text = text;
    box.Type = mtError;
    box.Buttons = mbOKHelp;
    box.HelpTopic = htVariables;
    Ui().ShowMessageBox(box);
    // OK stays disabled after a refusal until the next edit change runs EditChange again.
    OKBtn->setEnabled(false);
    field->setFocus();
}

void TPasswordDlg::OKBtnClick()
{
    // Without an Expand routine, the text is checked as typed.
    const auto expand = [this](const QString& s) { return Variables.Expand ? Variables.Expand(s) : s; };
    if (expand(UserNameEdt->text()).isEmpty()) {
        Refuse(QStringLiteral("The user name must not be empty."), UserNameEdt);
        return;
    }
    if (expand(PasswordEdt->text()).isEmpty()) {
        Refuse(QStringLiteral("The password must not be empty."), PasswordEdt);
        return;
    }
    // The texts are stored unexpanded, so variables are kept in the login data.
    Data.UserName = UserNameEdt->text();
    Data.Password = PasswordEdt->text();
    accept();
}
