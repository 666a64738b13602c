#pragma once

#include "model/MessageBox.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

// The program's message box: an icon by type, the text as plain text (an "&" shows as it is), a fixed row
// of buttons, a Help button that calls a help procedure with a topic and does not close the box, and
// Ctrl+C to copy the whole box as text. Esc answers the cancel button (Cancel, else No, else OK); the
// close box answers Cancel, or No on a question with No and without Cancel (CloseAnswerOf).

// Called by the Help button with the box's help topic (the program passes ShowHelpTopic).
using TMyHelpProc = std::function<void(const QString& topic)>;

class TMessageForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* parent = nullptr);

    QString HelpTopic;
    TMyHelpProc HelpProc;

    // The box as text: caption, message and button captions between lines of 27 hyphens.
    QString GetFormText() const;
    void HelpButtonClick();

    // The button Enter answers when the user has not moved the focus (none for some sets).
    QPushButton* DefaultButton() const { return Default; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    friend std::unique_ptr<TMessageForm> CreateMessageDialogDefBtn(const QString&, const QString&,
                                                                   cMsgDlgType, std::optional<cMsgDlgBtn>,
                                                                   cMsgDlgButtons);
    void CustomKeyDown(QKeyEvent* event);

    QLabel* Message = nullptr;
    QString MessageText;
    cMsgDlgButtons Buttons = 0;
    QPushButton* Default = nullptr;
};

// The object name and the caption of a button ("Yes", "&Yes", ...). GetButtonCaption throws
// std::invalid_argument for a value outside the buttons.
QString GetButtonName(cMsgDlgBtn button);
QString GetButtonCaption(cMsgDlgBtn button);

// Every "&" doubled; for texts shown where an "&" marks a shortcut.
QString DoubleAmpersands(const QString& s);

// Builds the box with the usual default button (OK, else Yes, else Retry).
std::unique_ptr<TMessageForm> CreateMessageDialog(const QString& caption, const QString& msg,
                                                  cMsgDlgType type, cMsgDlgButtons buttons);
// Builds the box with the given default button (none: no button is the default).
std::unique_ptr<TMessageForm> CreateMessageDialogDefBtn(const QString& caption, const QString& msg,
                                                        cMsgDlgType type,
                                                        std::optional<cMsgDlgBtn> defaultButton,
                                                        cMsgDlgButtons buttons);

// Stores the help, places the box (at X, Y when not negative, else centred on the screen), shows it
// modally, frees it and returns the answer.
int DoMessageDlgPosHelp(std::unique_ptr<TMessageForm> form, const QString& helpTopic, int x, int y,
                        const TMyHelpProc& helpProc);

int MessageDlgPosHelp(const QString& caption, const QString& msg, cMsgDlgType type, cMsgDlgButtons buttons,
                      const QString& helpTopic, int x, int y, const TMyHelpProc& helpProc);
int MessageDlgPosHelpDefBtn(const QString& caption, const QString& msg, cMsgDlgType type,
                            cMsgDlgButtons buttons, const QString& helpTopic, int x, int y,
                            const TMyHelpProc& helpProc, cMsgDlgBtn defaultButton);

// The program's message box, centred on the screen.
int MyMessageDlg(const QString& caption, const QString& msg, cMsgDlgType type, cMsgDlgButtons buttons,
                 const QString& helpTopic, const TMyHelpProc& helpProc);
int MyMessageDlgDefBtn(const QString& caption, const QString& msg, cMsgDlgType type, cMsgDlgButtons buttons,
                       const QString& helpTopic, const TMyHelpProc& helpProc, cMsgDlgBtn defaultButton);
