#include "model/ui/SingleLineFields.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>

namespace {

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar(0);
}

// Takes the characters a file line cannot hold out of the input, then asks the validator the field
// had before, if any.
class cOneLineValidator : public QValidator
{
public:
    cOneLineValidator(const QValidator* inner, QObject* parent) : QValidator(parent), Inner(inner) {}

    State validate(QString& input, int& pos) const override
    {
        for (qsizetype i = input.size() - 1; i >= 0; --i)
            if (IsLineBreak(input[i])) {
                input.remove(i, 1);
                if (i < pos)
                    --pos;
            }
        return Inner ? Inner->validate(input, pos) : Acceptable;
    }

    void fixup(QString& input) const override
    {
        if (Inner)
            Inner->fixup(input);
    }

private:
    QPointer<const QValidator> Inner;
};

// Refuses an edit that would take the text past the limit, then asks the validator the field had
// before, if any. The text before the edit is followed through the field's changes; what the
// program loads is taken as it is.
class cTypingLimitValidator : public QValidator
{
public:
    cTypingLimitValidator(int limit, QLineEdit* edit)
        : QValidator(edit), Limit(limit), Before(edit->text()), Inner(edit->validator())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { Before = text; });
    }

    State validate(QString& input, int& pos) const override
    {
        if (!Loading && !WithinTypingLimit(Before, input, Limit))
            return Invalid;
        return Inner ? Inner->validate(input, pos) : Acceptable;
    }

    void fixup(QString& input) const override
    {
        if (Inner)
            Inner->fixup(input);
    }

    int Limit;
    QString Before;
    bool Loading = false;

private:
    QPointer<const QValidator> Inner;
};

cTypingLimitValidator* TypingLimitOf(const QLineEdit* edit)
{
    for (QObject* child : edit->children())
        if (auto* limit = dynamic_cast<cTypingLimitValidator*>(child))
            return limit;
    return nullptr;
}

} // namespace

void KeepOneLine(QLineEdit* edit)
{
    if (dynamic_cast<const cOneLineValidator*>(edit->validator()))
        return;
    edit->setValidator(new cOneLineValidator(edit->validator(), edit));
}

void KeepOneLine(QWidget* root)
{
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            KeepOneLine(edit);
}

bool WithinTypingLimit(const QString& before, const QString& after, int limit)
{
    if (after.size() <= limit)
        return true;
    if (after.size() >= before.size())
        return false;
    // Only a deletion: After is Before with one stretch taken out.
    qsizetype head = 0;
    while (head < after.size() && after[head] == before[head])
        ++head;
    const qsizetype tail = after.size() - head;
    return QStringView(after).right(tail) == QStringView(before).right(tail);
}

void LimitTyping(QLineEdit* edit, int maxLength)
{
    if (cTypingLimitValidator* limit = TypingLimitOf(edit))
        limit->Limit = maxLength;
    else
        edit->setValidator(new cTypingLimitValidator(maxLength, edit));
    edit->setMaxLength(std::max(maxLength, static_cast<int>(edit->text().size())));
}

void SetWholeText(QLineEdit* edit, const QString& text)
{
    cTypingLimitValidator* limit = TypingLimitOf(edit);
    if (limit && text.size() > edit->maxLength())
        edit->setMaxLength(static_cast<int>(text.size()));
    if (limit)
        limit->Loading = true;
    edit->setText(text);
    if (limit)
        limit->Loading = false;
}
