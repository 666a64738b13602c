/*
 * Edits the e-mail settings in Parameters.Log: one table of member pointers creates, loads, saves
 * and checks the text fields, and the SMTP lists are handled one by one. Each field that takes
 * variables gets an "Evaluate" button that shares its index in Fields through a "Tag" property, so
 * the text handler and the button handler find their pair from either side. An event filter on the
 * fields and the port list follows key presses to show or hide a Caps Lock warning, which
 * showEvent first sets from the key state. At OK, characters above U+00FF in the checked fields
 * bring up a message, then every field is saved anyway and the parameters are marked dirty.
 */
#include "app/ui/LogEmailDlg.h"

#include "app/LogSettings.h"
#include "engine/ui/PasswordDlg.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Messages.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "model/ui/ScreenFit.h"
#include "platform/KeyState.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// The text fields, in the order the e-mail settings are checked for characters a mail cannot
// carry (the subject last: it is not checked), and whether a field takes variables.
struct cFieldBinding
{
    QLineEdit* TLogEmailDlg::*Control;
    QString cLogParameters::*Field;
    const char* Name;
    // Only these fields enter Fields and get a tag; Id and Secret have neither.
    bool Variables; // an "Evaluate" button and the variable menu
    bool Checked;   // looked at for characters above U+00FF at OK
};
// Order matters twice: it sets the tags (SenderName 0 through Password 8, Subject 9) and the order
// the checked texts are passed to FirstWideField.
const cFieldBinding FieldBindings[] = {
    {&TLogEmailDlg::SenderNameEdt, &cLogParameters::lSenderName, "SenderName", true, true},
    {&TLogEmailDlg::SenderAddressEdt, &cLogParameters::lSenderAddress, "SenderAddress", true, true},
    {&TLogEmailDlg::Recipient1NameEdt, &cLogParameters::lRecipient1Name, "Recipient1Name", true, true},
    {&TLogEmailDlg::Recipient1AddressEdt, &cLogParameters::lRecipient1Address, "Recipient1Address", true,
     true},
    {&TLogEmailDlg::Recipient2NameEdt, &cLogParameters::lRecipient2Name, "Recipient2Name", true, true},
    {&TLogEmailDlg::Recipient2AddressEdt, &cLogParameters::lRecipient2Address, "Recipient2Address", true,
     true},
    {&TLogEmailDlg::ServerEdt, &cLogParameters::lServer, "Server", true, true},
    {&TLogEmailDlg::UserNameEdt, &cLogParameters::lUserName, "UserName", true, true},
    {&TLogEmailDlg::PasswordEdt, &cLogParameters::lPassword, "Password", true, true},
    {&TLogEmailDlg::SubjectEdt, &cLogParameters::lSubject, "Subject", true, false},
    {&TLogEmailDlg::IdEdt, &cLogParameters::lId, "Id", false, false},
    {&TLogEmailDlg::SecretEdt, &cLogParameters::lSecret, "Secret", false, false},
};

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items, bool editable)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(editable);
    list->addItems(items);
    return list;
}
} // namespace

TLogEmailDlg::TLogEmailDlg(QWidget* parent) : TDialogFrame(parent, QStringLiteral("Log: E-Mail"), htLog)
{
    setObjectName(QStringLiteral("LogEmailDlg"));
    const cLogParameters& log = Parameters.Log;

    SenderGrp = new QGroupBox(QStringLiteral(" Sender "), this);
    SenderGrp->setObjectName(QStringLiteral("SenderGrp"));
    RecipientsGrp = new QGroupBox(QStringLiteral(" Recipients "), this);
    RecipientsGrp->setObjectName(QStringLiteral("RecipientsGrp"));
    SmtpGrp = new QGroupBox(QStringLiteral(" SMTP "), this);
    SmtpGrp->setObjectName(QStringLiteral("SmtpGrp"));

    // One shared menu for all fields; the remembered Edit records which field it was opened on,
    // and AllItmClick inserts there.
    QMenu* menu = MakeSharedVariableMenu(this, AllVariableItems, Edit, QStringLiteral("All"));
    for (const cFieldBinding& b : FieldBindings) {
        auto* edit = new QLineEdit(log.*b.Field, this);
        edit->setObjectName(QLatin1String(b.Name) + QStringLiteral("Edt"));
        edit->setMinimumWidth(300);
        this->*b.Control = edit;
        if (!b.Variables)
            continue;
        auto* button = MakeButton(this, "", QStringLiteral("Evaluate"));
        button->setObjectName(QLatin1String(b.Name) + QStringLiteral("Btn"));
        button->setEnabled(false);
        // The tag is the index this field is about to take in Fields; for example, the first
        // variable field, SenderName, gets 0.
        const int tag = int(Fields.size());
        edit->setProperty("Tag", tag);
        button->setProperty("Tag", tag);
        Fields.push_back({edit, button});
        AttachSharedMenu(edit, menu, Edit);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { AllEdtChange(edit); });
        connect(button, &QPushButton::clicked, this, [this, button] { ButtonClick(button); });
        // The filter lets key presses in this field update the Caps Lock warning; Id, Secret and
        // the port list get the same filter below.
        edit->installEventFilter(this);
    }
    PasswordEdt->setEchoMode(QLineEdit::Password);
    IdEdt->installEventFilter(this);
    SecretEdt->installEventFilter(this);

    PortCbo = MakeList(SmtpGrp, "PortCbo",
                       {QStringLiteral("587"), QStringLiteral("465"), QStringLiteral("25")}, true);
    // An editable list: the stored port is shown as text even when it is not one of the three
    // offered.
    PortCbo->setEditText(QString::number(log.lPort));
    TlsCbo = MakeList(SmtpGrp, "TlsCbo",
                      {QStringLiteral("None"), QStringLiteral("Implicit (TLS Connection)"),
                       QStringLiteral("Explicit (STARTTLS)")},
                      false);
    TlsCbo->setCurrentIndex(TlsIndexOf(log.lTls));
    AuthCbo = MakeList(SmtpGrp, "AuthCbo", AuthNames(), false);
    AuthCbo->setCurrentIndex(AuthIndexOf(log.lAuth));
    CapsLockLbl = new QLabel(QStringLiteral("Caps Lock is on."), SmtpGrp);
    CapsLockLbl->setObjectName(QStringLiteral("CapsLockLbl"));
    CapsLockLbl->hide();
    PortCbo->installEventFilter(this);

    // Rows of label, field and button.
    const auto row = [this](QGridLayout* grid, int r, const QString& caption, QWidget* field) {
        // The label's object name comes from the field's name without its last three characters;
        // "ServerEdt" gives "ServerLbl" and "PortCbo" gives "PortLbl".
        grid->addWidget(MakeLabel(grid->parentWidget(),
                                  field->objectName().chopped(3) + QStringLiteral("Lbl"), caption, field),
                        r, 0);
        grid->addWidget(field, r, 1);
        for (const cField& f : Fields)
            if (f.Edt == field) {
                grid->addWidget(f.Btn, r, 2);
                // Each "Evaluate" says which field it evaluates.
                QString what = caption;
                // The caption minus "&" and a trailing colon; "User name:" makes "Evaluate User
                // name".
                what.remove(QLatin1Char('&'));
                if (what.endsWith(QLatin1Char(':')))
                    what.chop(1);
                f.Btn->setAccessibleName(QStringLiteral("Evaluate ") + what);
            }
    };
    auto* top = new QGridLayout;
    // In line with the fields inside the groups.
    top->setContentsMargins(12, 0, 10, 0);
    row(top, 0, QStringLiteral("Subject:"), SubjectEdt);
    auto* sender = new QGridLayout(SenderGrp);
    row(sender, 0, QStringLiteral("Name:"), SenderNameEdt);
    row(sender, 1, QStringLiteral("Address:"), SenderAddressEdt);
    auto* recipients = new QGridLayout(RecipientsGrp);
    row(recipients, 0, QStringLiteral("Name 1:"), Recipient1NameEdt);
    row(recipients, 1, QStringLiteral("Address 1:"), Recipient1AddressEdt);
    row(recipients, 2, QStringLiteral("Name 2:"), Recipient2NameEdt);
    row(recipients, 3, QStringLiteral("Address 2:"), Recipient2AddressEdt);
    auto* smtp = new QGridLayout(SmtpGrp);
    row(smtp, 0, QStringLiteral("Server:"), ServerEdt);
    row(smtp, 1, QStringLiteral("Port:"), PortCbo);
    row(smtp, 2, QStringLiteral("TLS:"), TlsCbo);
    row(smtp, 3, QStringLiteral("User name:"), UserNameEdt);
    row(smtp, 4, QStringLiteral("Password:"), PasswordEdt);
    smtp->addWidget(CapsLockLbl, 5, 1);
    row(smtp, 6, QStringLiteral("Authentication:"), AuthCbo);
    row(smtp, 7, QStringLiteral("Client ID:"), IdEdt);
    row(smtp, 8, QStringLiteral("Client secret:"), SecretEdt);
    for (QGridLayout* grid : {top, sender, recipients, smtp}) {
        grid->setColumnMinimumWidth(0, 100);
        grid->setColumnStretch(1, 1);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(PortCbo), static_cast<QWidget*>(TlsCbo), static_cast<QWidget*>(AuthCbo)})
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The fields scroll above the buttons where the screen is too small for them; elsewhere the dialog
    // keeps the size its fields ask for (and grows by the Caps Lock line).
    auto* fields = new QWidget(this);
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->addLayout(top);
    fieldsLayout->addWidget(SenderGrp);
    fieldsLayout->addWidget(RecipientsGrp);
    fieldsLayout->addWidget(SmtpGrp);
    ScrollWhenSmall(fields);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fields, 1);
    layout->addLayout(AddOkCancelHelp().Row);
    const QSize room = ClientRoom(this);
    const QSize wanted = layout->totalSizeHint();
    // Fixed size only when the whole layout fits the room ClientRoom reports; otherwise the
    // default constraint lets the dialog be smaller than its contents so the fields can scroll.
    layout->setSizeConstraint(wanted.width() <= room.width() && wanted.height() <= room.height()
                                  ? QLayout::SetFixedSize
                                  : QLayout::SetDefaultConstraint);

    // Tab order as the rows stand, each field followed by its button.
    QList<QWidget*> order;
    for (QWidget* w : std::initializer_list<QWidget*>{
             SubjectEdt, SenderNameEdt, SenderAddressEdt, Recipient1NameEdt, Recipient1AddressEdt,
             Recipient2NameEdt, Recipient2AddressEdt, ServerEdt, PortCbo, TlsCbo, UserNameEdt, PasswordEdt,
             AuthCbo, IdEdt, SecretEdt}) {
        order << w;
        for (const cField& f : Fields)
            if (f.Edt == w)
                order << f.Btn;
    }
    order << OKBtn << CancelBtn << HelpBtn;
    // Chains each widget to the next, from SubjectEdt through the fields and their buttons to
    // Help.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The buttons were created disabled; this enables those whose loaded text already holds a
    // variable.
    for (const cField& f : Fields)
        AllEdtChange(f.Edt);
}

void TLogEmailDlg::showEvent(QShowEvent* event)
{
    // Only a show the program asks for reads the key state; a failed read keeps the last known
    // value, and an unknown state hides the warning.
    if (!event->spontaneous()) {
        if (const auto state = CapsLockState())
            CapsLock = state;
        CapsLockLbl->setVisible(CapsLock.value_or(false));
    }
    TDialogFrame::showEvent(event);
}

bool TLogEmailDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Every key press in a filtered widget may flip the state; the event still goes on to the
        // base filter.
        FollowCapsLock(static_cast<const QKeyEvent&>(*event), CapsLock);
        CapsLockLbl->setVisible(CapsLock.value_or(false));
    }
    return TDialogFrame::eventFilter(watched, event);
}

void TLogEmailDlg::AllEdtChange(QLineEdit* edit)
{
    const QVariant tag = edit->property("Tag");
    // A field without a tag, such as Id or Secret, has no button and is skipped.
    if (tag.isValid())
        Fields.at(std::size_t(tag.toInt())).Btn->setEnabled(HasVariable(edit->text()));
}

void TLogEmailDlg::ButtonClick(QPushButton* button)
{
    // The tag set in the constructor is the button's index in Fields, so this finds the field
    // beside it.
    const cField& field = Fields.at(std::size_t(button->property("Tag").toInt()));
    // A password is never shown: the box tells only whether it gives a value.
    ShowVariableValue(windowTitle(), field.Edt->text(), field.Edt == PasswordEdt);
}

void TLogEmailDlg::AllItmClick(int tag)
{
    // Nothing happens when no field has been right-clicked yet.
    if (Edit.Edit())
        InsertVariable(tag, Edit.Edit());
}

void TLogEmailDlg::OkClicked()
{
    QStringList checked;
    for (const cFieldBinding& b : FieldBindings)
        if (b.Checked)
            checked << (this->*b.Control)->text();
    // FirstWideField returning 0 or more means some checked field holds a wide character; the
    // message only warns and saving below goes on regardless.
    if (FirstWideField(checked) >= 0) {
        // The main window's cancel hint would stand beside the message.
        const bool hint = Ui().Info3Visible();
        // The previous visibility is restored afterwards, whatever it was.
        Ui().SetInfo3Visible(false);
        ShowMessageById(MessageOptionsOf(Parameters), QStringLiteral("UNICODEMAIL"));
        Ui().SetInfo3Visible(hint);
    }
    cLogParameters& log = Parameters.Log;
    for (const cFieldBinding& b : FieldBindings)
        log.*b.Field = (this->*b.Control)->text();
    log.lPort = PortOfText(PortCbo->currentText());
    // TLS and authentication are stored as the list index; the constructor maps the stored values
    // back with TlsIndexOf and AuthIndexOf.
    log.lTls = TlsCbo->currentIndex();
    log.lAuth = AuthCbo->currentIndex();
    Parameters.IsDirty = true;
    accept();
}
