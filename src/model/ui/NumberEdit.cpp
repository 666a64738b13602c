/*
 * Implements TNumberEdit on the spin box's own line edit. Each text change stores the new text in
 * Shown, emits Changed and tells screen readers the new value. Because validate runs before a
 * change is applied, Shown still holds the previous text at that point. SetText raises Loading
 * around setText so that validate accepts a text set by the program unchecked.
 */
#include "model/ui/NumberEdit.h"

#include "model/ui/SingleLineFields.h"

#include <QAccessible>
#include <QLineEdit>

#include <algorithm>

TNumberEdit::TNumberEdit(QWidget* parent, int min, int max, int step, int maxLength)
    : QAbstractSpinBox(parent), MinValue(min), MaxValue(max), Step(step), MaxLength(maxLength)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    // Shown is updated only after an edit is accepted, so during validate it is still the text
    // before the edit.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) { Shown = text; });
    connect(lineEdit(), &QLineEdit::textChanged, this, &TNumberEdit::Changed);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        // Value() reads 0 for a text that is not a number, so screen readers hear 0 in that case.
        QAccessibleValueChangeEvent changed(this, Value());
        QAccessible::updateAccessibility(&changed);
    });
    lineEdit()->setMaxLength(maxLength);
    SetText(QStringLiteral("0"));
}

void TNumberEdit::SetRange(int min, int max)
{
    MinValue = min;
    MaxValue = max;
    update();
}

void TNumberEdit::SetMaxLength(int maxLength)
{
    MaxLength = maxLength;
    // This keeps a longer text already shown from being cut. For example, with MaxLength 3 and
    // "12345" shown, the edit's limit becomes 5; validate still refuses to lengthen it.
    lineEdit()->setMaxLength(std::max(maxLength, static_cast<int>(Shown.size())));
}

int TNumberEdit::Value() const
{
    bool ok = false;
    // toInt fails on text that is not a number and on a number beyond int range, such as
    // "99999999999"; both read as 0.
    const int value = lineEdit()->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

void TNumberEdit::SetValue(int value)
{
    SetText(QString::number(value));
}

QString TNumberEdit::Text() const
{
    return lineEdit()->text();
}

void TNumberEdit::SetText(const QString& text)
{
    // The edit would cut the text to its maximum length, which only limits typing.
    if (text.size() > lineEdit()->maxLength())
        lineEdit()->setMaxLength(static_cast<int>(text.size()));
    // While Loading is set, validate accepts anything, including a minus sign or more digits than
    // MaxLength.
    Loading = true;
    lineEdit()->setText(text);
    Loading = false;
}

void TNumberEdit::stepBy(int steps)
{
    // The arrows start from the number shown, brought into the range first.
    const long long low = MinValue;
    const long long high = MaxValue;
    // The sum is computed in long long so that steps times Step cannot overflow. If Max is below
    // Min, the range collapses to Min. For example, value 7, range 0..10, Step 5 and one step up
    // gives 12, which is clamped to 10.
    const long long current = std::clamp<long long>(Value(), low, std::max(low, high));
    const long long next = std::clamp<long long>(current + static_cast<long long>(steps) * Step, low, std::max(low, high));
    SetValue(static_cast<int>(next));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TNumberEdit::stepEnabled() const
{
    const int value = Value();
    StepEnabled enabled = StepNone;
    // The raw value is compared with the range, so a loaded value above Max enables only the down
    // arrow.
    if (value < MaxValue)
        enabled |= StepUpEnabled;
    if (value > MinValue)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TNumberEdit::validate(QString& input, int& /*pos*/) const
{
    if (Loading)
        return QValidator::Acceptable;
    // A minus sign the number was loaded with may stay while its digits are edited.
    const bool minus = MinValue < 0 || Shown.startsWith(u'-');
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        // Only ASCII digits pass; digits from other scripts are refused.
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (c == u'-' && i == 0 && minus)
            continue;
        return QValidator::Invalid;
    }
    return WithinTypingLimit(Shown, input, MaxLength) ? QValidator::Acceptable : QValidator::Invalid;
}
