#include "model/ui/SteppedFieldAccessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace {

constexpr const char* StepperProperty = "Stepper";
constexpr const char* UnitProperty = "StepperUnit";

// The field's text and editing as the toolkit's own edit gives them, with a value and a range.
class cSteppedFieldAccessible : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface,
                                public QAccessibleValueInterface
{
public:
    explicit cSteppedFieldAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

    QLineEdit* Field() const { return static_cast<QLineEdit*>(widget()); }
    QObject* Stepper() const { return Field()->property(StepperProperty).value<QObject*>(); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        switch (t) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return Field()->isReadOnly() ? nullptr : static_cast<QAccessibleEditableTextInterface*>(this);
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        default:
            return QAccessibleWidget::interface_cast(t);
        }
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Field()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !Field()->isReadOnly();
        s.readOnly = Field()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    // The value: the number shown (a text that is no number reads as none).
    double Unit() const { return Field()->property(UnitProperty).toDouble(); }
    QVariant InUnits(const char* bound) const
    {
        if (!Stepper())
            return {};
        const int steps = Stepper()->property(bound).toInt();
        return Unit() == 1.0 ? QVariant(steps) : QVariant(steps * Unit());
    }
    QVariant currentValue() const override
    {
        const QString shown = Field()->text().trimmed();
        bool ok = false;
        if (const int n = shown.toInt(&ok); ok)
            return n;
        if (const double d = shown.toDouble(&ok); ok)
            return d;
        return {};
    }
    void setCurrentValue(const QVariant& value) override
    {
        Field()->setText(Unit() == 1.0 ? QString::number(value.toInt()) : QString::number(value.toDouble()));
    }
    QVariant maximumValue() const override { return InUnits("maximum"); }
    QVariant minimumValue() const override { return InUnits("minimum"); }
    QVariant minimumStepSize() const override { return Unit(); }

    // The text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Field()->hasSelectedText()) {
            *startOffset = Field()->selectionStart();
            *endOffset = Field()->selectionEnd();
        }
    }
    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { Field()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        Field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = Field()->text();
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Field()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Editing.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        QString all = Field()->text();
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        endOffset = std::clamp(endOffset, startOffset, int(all.size()));
        Field()->setText(all.replace(startOffset, endOffset - startOffset, text));
    }
};

QAccessibleInterface* SteppedFieldFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QLineEdit") && object->property(StepperProperty).isValid())
        return new cSteppedFieldAccessible(static_cast<QLineEdit*>(object));
    return nullptr;
}

} // namespace

void ReadAsSpinBox(QLineEdit* field, QObject* stepper, double unit)
{
    static const bool installed = [] {
        QAccessible::installFactory(SteppedFieldFactory);
        return true;
    }();
    Q_UNUSED(installed);
    field->setProperty(UnitProperty, unit);
    field->setProperty(StepperProperty, QVariant::fromValue(stepper));
    // A field asked for before (its text set while the window was built) has the toolkit's plain edit:
    // that one is dropped, so that the next question gets the spin box.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(field);
    if (known && !dynamic_cast<cSteppedFieldAccessible*>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}
