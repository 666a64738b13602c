/*
 * Gives screen readers a text and editing view of one-line fields and spin boxes through a factory
 * registered once with the toolkit. cLineEditAccessible answers caret, selection, text and editing
 * requests directly from its QLineEdit and reports the attributes as one run over the whole text.
 * Text is hidden whenever the echo mode is not Normal. cSpinBoxAccessible supplies the value
 * interface from the box's properties and forwards every text request to a cLineEditAccessible it
 * creates on first use for the box's own field. LineEditFactory chooses between the two, and
 * InstallLineEditAccessibility registers it.
 */
#include "model/ui/LineEditAccessible.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <memory>

namespace {

// A spin box reads its text (its field's) as a one-line field does, with the number as its value.
class cSpinBoxAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface,
                           public QAccessibleValueInterface
{
public:
    // Reports the SpinBox role, and its value comes from the box rather than from the field.
    explicit cSpinBoxAccessible(QAbstractSpinBox* box) : QAccessibleWidget(box, QAccessible::SpinBox) {}

    QAbstractSpinBox* Box() const { return static_cast<QAbstractSpinBox*>(widget()); }
    // The spin box's own field, read as any one-line field (the box keeps it to itself).
    cLineEditAccessible* Field() const
    {
        // Created on the first request and kept, which is why the member is mutable. When the box
        // has no direct QLineEdit child, null comes back and interface_cast offers no text
        // interfaces.
        if (!FieldText) {
            auto* field = Box()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
            if (!field)
                return nullptr;
            FieldText = std::make_unique<cLineEditAccessible>(field);
        }
        return FieldText.get();
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The value interface is always offered. The text interface is offered only when a field
        // exists, and editing also requires the box not to be read-only.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (Field() && t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (Field() && t == QAccessible::EditableTextInterface && !Box()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        // The accessible value is the box's own text. Other kinds of text come from the widget's
        // defaults.
        if (t == QAccessible::Value)
            return Box()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Editability follows the box's read-only flag, not the field's.
        s.editable = !Box()->isReadOnly();
        s.readOnly = Box()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    // The value, as the box's properties give it.
    QVariant currentValue() const override { return Box()->property("value"); }
    // Going through the property names serves every spin box type that declares these properties,
    // whatever the value's type.
    void setCurrentValue(const QVariant& value) override { Box()->setProperty("value", value); }
    QVariant maximumValue() const override { return Box()->property("maximum"); }
    QVariant minimumValue() const override { return Box()->property("minimum"); }
    QVariant minimumStepSize() const override { return Box()->property("stepSize"); }

    // The text and its editing: the field's.
    void selection(int index, int* start, int* end) const override { Field()->selection(index, start, end); }
    int selectionCount() const override { return Field()->selectionCount(); }
    void addSelection(int start, int end) override { Field()->addSelection(start, end); }
    void removeSelection(int index) override { Field()->removeSelection(index); }
    void setSelection(int index, int start, int end) override { Field()->setSelection(index, start, end); }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return Field()->text(start, end); }
    int characterCount() const override { return Field()->characterCount(); }
    QRect characterRect(int offset) const override { return Field()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override { return Field()->offsetAtPoint(point); }
    void scrollToSubstring(int start, int end) override { Field()->scrollToSubstring(start, end); }
    QString attributes(int offset, int* start, int* end) const override
    {
        return Field()->attributes(offset, start, end);
    }
    void deleteText(int start, int end) override { Field()->deleteText(start, end); }
    void insertText(int offset, const QString& text) override { Field()->insertText(offset, text); }
    void replaceText(int start, int end, const QString& text) override { Field()->replaceText(start, end, text); }

private:
    // Owned here and destroyed with this interface. It is not the toolkit-registered interface of
    // the field.
    mutable std::unique_ptr<cLineEditAccessible> FieldText;
};

// A plain field is matched by the class name the toolkit asks about; a spin box is matched by
// cast, whatever name is asked. Other objects get null so the toolkit's own interfaces apply.
QAccessibleInterface* LineEditFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QLineEdit"))
        return new cLineEditAccessible(static_cast<QLineEdit*>(object));
    if (auto* box = qobject_cast<QAbstractSpinBox*>(object))
        return new cSpinBoxAccessible(box);
    return nullptr;
}

} // namespace

cLineEditAccessible::cLineEditAccessible(QLineEdit* field, QAccessible::Role role)
    : QAccessibleWidget(field, role)
{
}

QLineEdit* cLineEditAccessible::Field() const
{
    return static_cast<QLineEdit*>(widget());
}

bool cLineEditAccessible::Readable() const
{
    // Password, NoEcho and PasswordEchoOnEdit all count as unreadable, so their text is never
    // given out by text(int, int).
    return Field()->echoMode() == QLineEdit::Normal;
}

void* cLineEditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return Field()->isReadOnly() ? nullptr : static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString cLineEditAccessible::text(QAccessible::Text t) const
{
    QString text;
    // A readable field gives its text. A masked one gives one '*' per character, so "abc" becomes
    // "***". NoEcho stays empty and falls through to the defaults below.
    if (t == QAccessible::Value) {
        if (Readable())
            text = Field()->text();
        else if (Field()->echoMode() != QLineEdit::NoEcho)
            text = QString(Field()->text().size(), QLatin1Char('*'));
    }
    if (text.isEmpty())
        text = QAccessibleWidget::text(t);
    // A Description with nothing else to say becomes the placeholder text.
    if (text.isEmpty() && t == QAccessible::Description)
        text = Field()->placeholderText();
    return text;
}

void cLineEditAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    QString typed = text;
    int position = 0;
    // The value is refused when the field is read-only or when its validator answers anything but
    // Acceptable, including Intermediate. The validator may adjust Typed, and the adjusted text is
    // what gets set.
    if (Field()->isReadOnly() ||
        (Field()->validator() && Field()->validator()->validate(typed, position) != QValidator::Acceptable))
        return;
    Field()->setText(typed);
}

QAccessible::State cLineEditAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !Field()->isReadOnly();
    s.readOnly = Field()->isReadOnly();
    // passwordEdit is set for every echo mode except Normal.
    s.passwordEdit = !Readable();
    s.selectableText = true;
    return s;
}

void cLineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && Field()->hasSelectedText()) {
        *startOffset = Field()->selectionStart();
        *endOffset = Field()->selectionEnd();
    }
}

int cLineEditAccessible::selectionCount() const
{
    // A line edit holds at most one selection.
    return Field()->hasSelectedText() ? 1 : 0;
}

void cLineEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void cLineEditAccessible::removeSelection(int)
{
    Field()->deselect();
}

void cLineEditAccessible::setSelection(int, int startOffset, int endOffset)
{
    // QLineEdit takes a start and a length, so (2, 5) selects three characters from offset 2.
    Field()->setSelection(startOffset, endOffset - startOffset);
}

int cLineEditAccessible::cursorPosition() const
{
    return Field()->cursorPosition();
}

void cLineEditAccessible::setCursorPosition(int position)
{
    Field()->setCursorPosition(position);
}

QString cLineEditAccessible::text(int startOffset, int endOffset) const
{
    if (!Readable())
        return {};
    const QString all = Field()->text();
    // Offsets are clamped to the text: for "hello", (-3, 2) gives "he", an end of -1 reads to the
    // end, and an end before the start gives an empty string.
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int cLineEditAccessible::characterCount() const
{
    // Counts the real text, also for a masked field whose text itself is not given out.
    return int(Field()->text().size());
}

QRect cLineEditAccessible::characterRect(int offset) const
{
    // Where the character stands when the text is not scrolled: enough to point at it.
    const QString shown = Field()->displayText();
    // Measures the displayed text, so masked characters are measured as shown. Offsets outside it
    // give an empty rectangle.
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics = Field()->fontMetrics();
    const QRect inside = Field()->contentsRect().marginsRemoved(Field()->textMargins());
    // The left edge advances by the width of the text before Offset. The rectangle is one line
    // tall, centred vertically in the content area, and mapped to screen coordinates.
    const int x = inside.left() + 2 + metrics.horizontalAdvance(shown.left(offset));
    const QRect r(x, inside.center().y() - metrics.height() / 2, metrics.horizontalAdvance(shown.at(offset)),
                  metrics.height());
    return QRect(Field()->mapToGlobal(r.topLeft()), r.size());
}

int cLineEditAccessible::offsetAtPoint(const QPoint& point) const
{
    // The point arrives in screen coordinates and is mapped into the field before asking for the
    // caret position there.
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
}

void cLineEditAccessible::scrollToSubstring(int startIndex, int)
{
    // Moving the caret to the start makes the field scroll it into view; the end index is not
    // used.
    Field()->setCursorPosition(startIndex);
}

QString cLineEditAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    // The field's text has one font and colour throughout.
    *startOffset = 0;
    *endOffset = characterCount();
    // An empty attribute string over 0..characterCount() forms the single run.
    return {};
}

void cLineEditAccessible::deleteText(int startOffset, int endOffset)
{
    // Deletion and insertion both go through replaceText, so its read-only check and clamping
    // apply to them too.
    replaceText(startOffset, endOffset, {});
}

void cLineEditAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void cLineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (Field()->isReadOnly())
        return;
    QString all = Field()->text();
    // Both ends are clamped, with the end never before the start. For "hello", replacing (1, 3)
    // with "EY" gives "hEYlo".
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = std::clamp(endOffset, startOffset, int(all.size()));
    Field()->setText(all.replace(startOffset, endOffset - startOffset, text));
}

void InstallLineEditAccessibility()
{
    // The static initialiser runs once, so repeated calls register the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(LineEditFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
