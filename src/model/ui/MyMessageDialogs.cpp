/*
 * Builds message boxes by hand in dialog units of the message-box font: an optional standard icon,
 * a word-wrapped plain-text label and a centred row of equal-width buttons in ButtonSpecs order.
 * CreateMessageDialogDefBtn sizes and places everything and wires each button either to close the
 * form with its ButtonResult or, for Help, to call the help procedure. DoMessageDlgPosHelp then
 * sets the topic and position and runs the box modally; the MessageDlg wrappers pass down to these
 * two. TMessageForm handles Ctrl+C, which copies a text rendering of the box, as well as Esc and
 * the close box.
 */
#include "model/ui/MyMessageDialogs.h"

#include "model/DisplayNames.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <stdexcept>

namespace {

// Name becomes the button's object name; in Caption, '&' marks the mnemonic letter.
struct cButtonSpec
{
    const char* Name;
    const char* Caption;
};

// In layout order; the index is the cMsgDlgBtn.
constexpr cButtonSpec ButtonSpecs[MsgDlgBtnCount] = {
    {"Yes", "&Yes"},
    {"No", "&No"},
    {"OK", "OK"},
    {"Cancel", "Cancel"},
    {"Abort", "&Abort"},
    {"Retry", "&Retry"},
    {"Ignore", "&Ignore"},
    {"All", "&All"},
    {"NoToAll", "N&o to All"},
    {"YesToAll", "Yes to &All"},
    {"Help", "&Help"},
};

// Separates the parts of the text that Ctrl+C copies.
const QString Divider = QString(27, '-') + '\n';

// The message as the label shows it: the program writes "\r" for a line break; a name in it shows
// as it is on disk.
QString ShownMessage(const QString& msg)
{
    // "\r\n" is replaced before a lone "\r", so a CRLF pair becomes one line break rather than
    // two.
    QString s = DisplayLines(msg);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace('\r', '\n');
    return s;
}

QString WithoutAmpersands(QString s)
{
    // For example "N&o to All" becomes "No to All".
    return s.remove('&');
}

// Average character width and height of a font, as dialog units are measured.
QSize GetAveCharSize(const QFontMetrics& fm)
{
    // All 52 letters are measured. (total / 26 + 1) / 2 is the rounded average width: a total of
    // 364 gives 364 / 26 = 14, then (14 + 1) / 2 = 7.
    QString letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += QChar(c);
    for (char c = 'a'; c <= 'z'; ++c)
        letters += QChar(c);
    return {(fm.horizontalAdvance(letters) / 26 + 1) / 2, fm.height()};
}

int MulDiv(int a, int b, int c)
{
    // a * b / c rounded to nearest, for example MulDiv(8, 7, 4) = (56 + 2) / 4 = 14.
    return (a * b + c / 2) / c;
}

QStyle::StandardPixmap IconOf(cMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case mtCustom:
        break;
    }
    // mtCustom maps to no real icon, and no image label is created for it.
    return QStyle::SP_CustomBase;
}

QRect ScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed 1024x768 area is assumed for wrapping and centring.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// --- TMessageForm ----------------------------------------------------------------------------------

TMessageForm::TMessageForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageForm"));
    // Uses the font the application sets for QMessageBox widgets, which all the dialog-unit sizes
    // are measured in.
    setFont(QApplication::font("QMessageBox"));
}

QString TMessageForm::GetFormText() const
{
    QString captions;
    // Lists the present buttons in layout order without ampersands, separated by three spaces.
    for (int b = 0; b < MsgDlgBtnCount; ++b)
        if (HasButton(Buttons, cMsgDlgBtn(b)))
            captions += WithoutAmpersands(QString::fromLatin1(ButtonSpecs[b].Caption)) + "   ";
    // Divider, title, divider, message, divider, button captions, divider, each on its own line.
    return Divider + windowTitle() + '\n' + Divider + ShownMessage(MessageText) + '\n' + Divider + captions +
           '\n' + Divider;
}

void TMessageForm::HelpButtonClick()
{
    // A box without a topic has nothing to show (and the help's own boxes have none).
    if (HelpProc && !HelpTopic.isEmpty())
        HelpProc(HelpTopic);
}

void TMessageForm::CustomKeyDown(QKeyEvent* event)
{
    // Only Ctrl alone counts; Ctrl+Shift+C is passed on.
    if (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier) {
        QApplication::beep();
        QApplication::clipboard()->setText(GetFormText());
        event->accept();
    }
}

void TMessageForm::keyPressEvent(QKeyEvent* event)
{
    CustomKeyDown(event);
    if (event->isAccepted() && event->key() == Qt::Key_C)
        return;
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc answers the cancel button; a box without one ignores it.
        if (const auto b = CancelButtonOf(Buttons))
            done(ButtonResult(*b));
        // Accepted in both cases, so QDialog's own Esc handling never rejects the box.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMessageForm::reject()
{
    // Reached by the close box.
    done(CloseAnswerOf(Buttons));
}

// --- Buttons ---------------------------------------------------------------------------------------

QString GetButtonName(cMsgDlgBtn button)
{
    // A value outside the table throws invalid_argument instead of indexing past ButtonSpecs.
    if (button < 0 || button >= MsgDlgBtnCount)
        throw std::invalid_argument("Unexpected MsgDlgBtn in GetButtonCaption.");
    return QString::fromLatin1(ButtonSpecs[button].Name);
}

QString GetButtonCaption(cMsgDlgBtn button)
{
    if (button < 0 || button >= MsgDlgBtnCount)
        throw std::invalid_argument("Unexpected MsgDlgBtn in GetButtonCaption.");
    return QString::fromLatin1(ButtonSpecs[button].Caption);
}

// Doubling makes a label show a literal ampersand: "R&D" becomes "R&&D".
QString DoubleAmpersands(const QString& s)
{
    QString r = s;
    return r.replace('&', QLatin1String("&&"));
}

// --- Building and showing --------------------------------------------------------------------------

std::unique_ptr<TMessageForm> CreateMessageDialog(const QString& caption, const QString& msg,
                                                  cMsgDlgType type, cMsgDlgButtons buttons)
{
    // The default button comes from DefaultButtonOf for these buttons.
    return CreateMessageDialogDefBtn(caption, msg, type, DefaultButtonOf(buttons), buttons);
}

std::unique_ptr<TMessageForm> CreateMessageDialogDefBtn(const QString& caption, const QString& msg,
                                                        cMsgDlgType type,
                                                        std::optional<cMsgDlgBtn> defaultButton,
                                                        cMsgDlgButtons buttons)
{
    // Created without a parent; the caller owns it through the returned pointer.
    auto form = std::make_unique<TMessageForm>();
    form->Buttons = buttons;
    form->MessageText = msg;
    form->setWindowTitle(caption);

    // Sizes in dialog units of the form's font.
    const QFontMetrics fm(form->font());
    const QSize unit = GetAveCharSize(fm);
    // With an average character of 7x16 pixels: horzMargin 14, vertMargin (128 + 4) / 8 = 16,
    // buttonSpacing 7 and a starting buttonWidth of (350 + 2) / 4 = 88.
    const int horzMargin = MulDiv(8, unit.width(), 4);
    const int vertMargin = MulDiv(8, unit.height(), 8);
    const int horzSpacing = MulDiv(10, unit.width(), 4);
    const int vertSpacing = MulDiv(10, unit.height(), 8);
    const int buttonHeight = MulDiv(14, unit.height(), 8);
    const int buttonSpacing = MulDiv(4, unit.width(), 4);
    int buttonWidth = MulDiv(50, unit.width(), 4);
    int count = 0;
    for (int b = 0; b < MsgDlgBtnCount; ++b)
        if (HasButton(buttons, cMsgDlgBtn(b))) {
            ++count;
            // The widest caption plus 8 pixels can widen the buttons, and every button takes that
            // one width.
            const int w = fm.horizontalAdvance(WithoutAmpersands(GetButtonCaption(cMsgDlgBtn(b)))) + 8;
            buttonWidth = std::max(buttonWidth, w);
        }

    const QString shown = ShownMessage(msg);
    // Wraps at half the screen width; the height is that of the wrapped text.
    const QRect textRect = fm.boundingRect(QRect(0, 0, ScreenRect().width() / 2, 0),
                                           Qt::AlignLeft | Qt::TextWordWrap | Qt::TextExpandTabs, shown);
    const bool hasIcon = type != mtCustom;
    int textBlockWidth = textRect.width();
    int textBlockHeight = textRect.height();
    if (hasIcon) {
        // A 32-pixel icon and its spacing widen the text block, which is at least as tall as the
        // icon.
        textBlockWidth += 32 + horzSpacing;
        textBlockHeight = std::max(textBlockHeight, 32);
    }
    // For example 3 buttons of 88 with spacing 7 give 3 * 88 + 2 * 7 = 278.
    const int groupWidth = count * buttonWidth + std::max(0, count - 1) * buttonSpacing;
    const int clientWidth = std::max(textBlockWidth, groupWidth) + 2 * horzMargin;
    const int clientHeight = textBlockHeight + buttonHeight + vertSpacing + 2 * vertMargin;
    form->setFixedSize(clientWidth, clientHeight);

    int textLeft = horzMargin;
    if (hasIcon) {
        auto* image = new QLabel(form.get());
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(form->style()->standardIcon(IconOf(type)).pixmap(32, 32));
        image->setGeometry(horzMargin, vertMargin, 32, 32);
        textLeft += 32 + horzSpacing;
    }
    form->Message = new QLabel(form.get());
    form->Message->setObjectName(QStringLiteral("Message"));
    form->Message->setTextFormat(Qt::PlainText);
    form->Message->setWordWrap(true);
    form->Message->setText(shown);
    form->Message->setGeometry(textLeft, vertMargin, textRect.width(), textRect.height());
    // Only the icon and label exist at this point, each moved to x' = clientWidth - x - width. The
    // button row added below is centred.
    if (form->layoutDirection() == Qt::RightToLeft) {
        // Mirrored for right-to-left reading: the icon on the right, the text to its left.
        for (QWidget* w : form->findChildren<QWidget*>())
            w->move(clientWidth - w->x() - w->width(), w->y());
    }

    // The row is centred horizontally and starts vertSpacing below the taller of text and icon.
    int x = (clientWidth - groupWidth) / 2;
    const int y = textBlockHeight + vertMargin + vertSpacing;
    for (int i = 0; i < MsgDlgBtnCount; ++i) {
        const auto b = cMsgDlgBtn(i);
        if (!HasButton(buttons, b))
            continue;
        auto* button = new QPushButton(GetButtonCaption(b), form.get());
        button->setObjectName(GetButtonName(b));
        button->setGeometry(x, y, buttonWidth, buttonHeight);
        x += buttonWidth + buttonSpacing;
        TMessageForm* f = form.get();
        if (b == mbHelp) {
            // Help calls HelpButtonClick and leaves the box open.
            QObject::connect(button, &QPushButton::clicked, f, [f] { f->HelpButtonClick(); });
        } else {
            const int result = ButtonResult(b);
            // Any other button ends exec() with its own result.
            QObject::connect(button, &QPushButton::clicked, f, [f, result] { f->done(result); });
        }
        // The default button is also given focus and remembered in Default.
        if (defaultButton && b == *defaultButton) {
            button->setDefault(true);
            button->setFocus();
            form->Default = button;
        }
    }
    return form;
}

int DoMessageDlgPosHelp(std::unique_ptr<TMessageForm> form, const QString& helpTopic, int x, int y,
                        const TMyHelpProc& helpProc)
{
    form->HelpTopic = helpTopic;
    form->HelpProc = helpProc;
    // Only when both coordinates are non-negative is the box placed there; otherwise it is centred
    // on the screen's available area.
    if (x >= 0 && y >= 0)
        form->move(x, y);
    else
        form->move(ScreenRect().center() - QPoint(form->width() / 2, form->height() / 2));
    // The form is destroyed when this function returns, since it owns it.
    return form->exec();
}

int MessageDlgPosHelp(const QString& caption, const QString& msg, cMsgDlgType type, cMsgDlgButtons buttons,
                      const QString& helpTopic, int x, int y, const TMyHelpProc& helpProc)
{
    return DoMessageDlgPosHelp(CreateMessageDialog(caption, msg, type, buttons), helpTopic, x, y, helpProc);
}

int MessageDlgPosHelpDefBtn(const QString& caption, const QString& msg, cMsgDlgType type,
                            cMsgDlgButtons buttons, const QString& helpTopic, int x, int y,
                            const TMyHelpProc& helpProc, cMsgDlgBtn defaultButton)
{
    return DoMessageDlgPosHelp(CreateMessageDialogDefBtn(caption, msg, type, defaultButton, buttons),
                               helpTopic, x, y, helpProc);
}

int MyMessageDlg(const QString& caption, const QString& msg, cMsgDlgType type, cMsgDlgButtons buttons,
                 const QString& helpTopic, const TMyHelpProc& helpProc)
{
    // Passing -1, -1 centres the box on the screen.
    return MessageDlgPosHelp(caption, msg, type, buttons, helpTopic, -1, -1, helpProc);
}

int MyMessageDlgDefBtn(const QString& caption, const QString& msg, cMsgDlgType type, cMsgDlgButtons buttons,
                       const QString& helpTopic, const TMyHelpProc& helpProc, cMsgDlgBtn defaultButton)
{
    return MessageDlgPosHelpDefBtn(caption, msg, type, buttons, helpTopic, -1, -1, helpProc, defaultButton);
}
