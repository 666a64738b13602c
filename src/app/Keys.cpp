#include "app/Keys.h"

cKeyDecision DecideTopClick(int row, bool shift, const cKeyContext& context)
{
    if (row < 1 || row > 12 || !context.TopFileSet[row - 1])
        return {};
    return {cKeyCommand::OpenTopFile, row, !shift};
}

cKeyDecision DecideRecentClick(int row, bool shift, const cKeyContext& context)
{
    if (row < 1 || row > 9 || !context.RecentFileSet[row - 1])
        return {};
    return {cKeyCommand::OpenRecentFile, row, shift};
}

namespace {
// The digit of a press on the main keyboard, 0 for none. Shift turns a digit key into another
// character on most layouts; the window tells the digit from the key's position when it can, and the
// characters of the US layout stand in when it cannot.
int DigitOf(const cKeyPress& press)
{
    if (press.Modifiers & Qt::KeypadModifier)
        return 0;
    if (press.MainDigit >= 1 && press.MainDigit <= 9)
        return press.MainDigit;
    if (press.Key >= Qt::Key_1 && press.Key <= Qt::Key_9)
        return press.Key - Qt::Key_1 + 1;
    static const int ShiftedDigits[9] = {Qt::Key_Exclam,    Qt::Key_At,       Qt::Key_NumberSign,
                                         Qt::Key_Dollar,    Qt::Key_Percent,  Qt::Key_AsciiCircum,
                                         Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft};
    if (press.Modifiers & Qt::ShiftModifier)
        for (int n = 0; n < 9; ++n)
            if (press.Key == ShiftedDigits[n])
                return n + 1;
    return 0;
}
} // namespace

cKeyDecision DecideKey(const cKeyPress& press, const cKeyContext& context)
{
    if (press.Modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    const bool shift = press.Modifiers & Qt::ShiftModifier;

    if (press.Key >= Qt::Key_F1 && press.Key <= Qt::Key_F12)
        return DecideTopClick(press.Key - Qt::Key_F1 + 1, shift, context);
    if (const int digit = DigitOf(press))
        return DecideRecentClick(digit, shift, context);

    if (shift)
        return {};
    switch (press.Key) {
    case Qt::Key_L:
        return context.ViewLogAvailable ? cKeyDecision{cKeyCommand::ViewLog} : cKeyDecision{};
    case Qt::Key_S:
        return context.SaveAvailable ? cKeyDecision{cKeyCommand::Save} : cKeyDecision{};
    case Qt::Key_Escape:
        return context.Running ? cKeyDecision{cKeyCommand::Cancel} : cKeyDecision{};
    default:
        return {};
    }
}
