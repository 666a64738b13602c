#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The vocabulary of the program's message boxes, shared by the core (which decides what to ask) and the
// windows (which show it). The numbers are the ones the program stores and compares.

// Box types, in this order; the icon follows the type.
enum cMsgDlgType : int
{
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4,
};

// Buttons, in the order they are laid out from left to right (the bit number in a button set).
enum cMsgDlgBtn : int
{
    mbYes = 0,
    mbNo = 1,
    mbOK = 2,
    mbCancel = 3,
    mbAbort = 4,
    mbRetry = 5,
    mbIgnore = 6,
    mbAll = 7,
    mbNoToAll = 8,
    mbYesToAll = 9,
    mbHelp = 10,
};
constexpr int MsgDlgBtnCount = 11;

// A set of buttons: bit N stands for the button N above.
using cMsgDlgButtons = std::uint32_t;

constexpr cMsgDlgButtons ButtonBit(cMsgDlgBtn b)
{
    return cMsgDlgButtons(1) << b;
}
constexpr bool HasButton(cMsgDlgButtons set, cMsgDlgBtn b)
{
    return (set & ButtonBit(b)) != 0;
}

// The sets the program uses.
constexpr cMsgDlgButtons mbOKOnly = ButtonBit(mbOK);                             // 4
constexpr cMsgDlgButtons mbOKCancel = ButtonBit(mbOK) | ButtonBit(mbCancel);     // 12
constexpr cMsgDlgButtons mbYesNo = ButtonBit(mbYes) | ButtonBit(mbNo);           // 3
constexpr cMsgDlgButtons mbYesNoHelp = mbYesNo | ButtonBit(mbHelp);              // 1027
constexpr cMsgDlgButtons mbOKHelp = ButtonBit(mbOK) | ButtonBit(mbHelp);         // 1028
constexpr cMsgDlgButtons mbCancelHelp = ButtonBit(mbCancel) | ButtonBit(mbHelp); // 1032
constexpr cMsgDlgButtons mbYesNoCancelHelp = mbYesNoHelp | ButtonBit(mbCancel);  // 1035

// Answers (the modal result of a box).
enum cModalResult : int
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// The answer a button gives (Help gives none: it does not close the box).
int ButtonResult(cMsgDlgBtn b);

// The button that answers Esc: Cancel when present, else No, else OK; none when the set has none of them.
std::optional<cMsgDlgBtn> CancelButtonOf(cMsgDlgButtons set);

// The default button when the caller names none: OK when present, else Yes, else Retry; none otherwise.
std::optional<cMsgDlgBtn> DefaultButtonOf(cMsgDlgButtons set);

// What closing the box by its close box answers: Cancel, except that closing a question with No and
// without Cancel counts as No (closing must not pass a Yes/No question whose No is the safe answer).
int CloseAnswerOf(cMsgDlgButtons set);

// One message box to show, as it crosses the UI port.
struct cMessageBox
{
    QString Id; // catalogue identifier, or the name of the routine that asks
    QString Caption;
    QString Text; // plain text; "\r" is a line break, "\t" a tab
    cMsgDlgType Type = mtInformation;
    cMsgDlgButtons Buttons = mbOKOnly;
    std::optional<cMsgDlgBtn> DefaultButton; // none: the usual rule (DefaultButtonOf)
    QString HelpTopic;                       // empty: the Help button does nothing
    int Preset = mrOk;                       // the answer an unattended run takes
};

// The countdown box: three lines of text, closes itself after CountdownSeconds.
struct cCountdownBox
{
    QString Caption = QStringLiteral("Nerolt 7");
    QString Line1;
    QString Line2; // usually a path; the window shortens it in the middle to fit
    QString Line3;
};
constexpr int CountdownSeconds = 30;
