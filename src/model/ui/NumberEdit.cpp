#include "model/ui/NumberEdit.h"

#include <QLineEdit>

#include <algorithm>

TNumberEdit::TNumberEdit(QWidget* parent, int min, int max, int step, int maxLength)
    : QAbstractSpinBox(parent), MinValue(min), MaxValue(max), Step(step)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    lineEdit()->setMaxLength(maxLength);
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, &TNumberEdit::Changed);
}

void TNumberEdit::SetRange(int min, int max)
{
    MinValue = min;
    MaxValue = max;
    update();
}

void TNumberEdit::SetMaxLength(int maxLength)
{
    lineEdit()->setMaxLength(maxLength);
}

int TNumberEdit::Value() const
{
    bool ok = false;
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
    lineEdit()->setText(text);
}

void TNumberEdit::stepBy(int steps)
{
    // The arrows start from the number shown, brought into the range first.
    const long long low = MinValue;
    const long long high = MaxValue;
    const long long current = std::clamp<long long>(Value(), low, std::max(low, high));
    const long long next = std::clamp<long long>(current + static_cast<long long>(steps) * Step, low, std::max(low, high));
    SetValue(static_cast<int>(next));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TNumberEdit::stepEnabled() const
{
    const int value = Value();
    StepEnabled enabled = StepNone;
    if (value < MaxValue)
        enabled |= StepUpEnabled;
    if (value > MinValue)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TNumberEdit::validate(QString& input, int& /*pos*/) const
{
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (c == u'-' && i == 0 && MinValue < 0)
            continue;
        return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}
