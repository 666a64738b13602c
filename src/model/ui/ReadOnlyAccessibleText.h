#pragma once

#include <QAccessible>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>

// The text interface of a control that screen readers read as the text it shows, which cannot be typed
// into: Shown(), with no cursor and no selection to change. What of it reads as selected (selection and
// selectionCount) is for the control to say.
class cReadOnlyAccessibleText : public QAccessibleTextInterface
{
public:
    virtual QString Shown() const = 0;

    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = Shown();
        startOffset = std::clamp(startOffset, 0, int(shown.size()));
        endOffset = endOffset < 0 ? int(shown.size()) : std::clamp(endOffset, startOffset, int(shown.size()));
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};
