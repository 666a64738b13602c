#pragma once

#include <QAccessibleWidget>

class QLineEdit;

// A one-line text field as screen readers see it: its text, caret, selection and editing, as the
// toolkit's own gives them, with the text's attributes as one run over the whole text. (The toolkit's
// own gives an empty run at every offset; a screen reader that builds what it speaks from those runs
// leaves out the field's last character.) A password field reads no text.
class cLineEditAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface
{
public:
    explicit cLineEditAccessible(QLineEdit* field, QAccessible::Role role = QAccessible::EditableText);

    QLineEdit* Field() const;

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;

    // The text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Editing.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    bool Readable() const;
};

// Makes every one-line text field (also those of editable combo boxes, of spin boxes and of the
// toolkit's own dialogs) read through cLineEditAccessible. Part of InstallControlNaming.
void InstallLineEditAccessibility();
