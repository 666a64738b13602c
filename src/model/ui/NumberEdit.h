#pragma once

#include <QAbstractSpinBox>

// A number field: an edit with up and down arrows. The arrows move the number within Min..Max by
// Step; typing is limited to MaxLength digits (a leading minus only when Min is negative); a text that
// is not a number reads as 0. Neither typing nor reading forces the number into the range: the
// dialog's own checks decide what is allowed. A text the program sets is shown whole, even when it
// is longer than MaxLength or negative, so that a value loaded from a file is stored back unchanged;
// the user can shorten such a text but not lengthen it.
// The number, the range and the step are properties under the names a screen reader's view of a
// spin box reads, so that it hears the number shown rather than 0 (the toolkit's versions read the
// step under one name or the other).
class TNumberEdit : public QAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(int value READ Value WRITE SetValue)
    Q_PROPERTY(int minimum READ Min)
    Q_PROPERTY(int maximum READ Max)
    Q_PROPERTY(int singleStep READ StepSize)
    Q_PROPERTY(int stepSize READ StepSize)
public:
    explicit TNumberEdit(QWidget* parent = nullptr, int min = 0, int max = 100, int step = 1,
                         int maxLength = 3);

    void SetRange(int min, int max);
    void SetStep(int step) { Step = step; }
    int StepSize() const { return Step; }
    void SetMaxLength(int maxLength);
    int Min() const { return MinValue; }
    int Max() const { return MaxValue; }

    // The number shown, 0 for a text that is not a number.
    int Value() const;
    void SetValue(int value);
    QString Text() const;
    void SetText(const QString& text);

    void stepBy(int steps) override;

signals:
    // The text changed, by typing, the arrows or the program.
    void Changed();

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    int MinValue;
    int MaxValue;
    int Step;
    int MaxLength;
    QString Shown;        // the text before the edit being validated
    bool Loading = false; // the program is setting the text
};
