#include "model/ui/SteppedFieldAccessible.h"

#include "model/ui/LineEditAccessible.h"

#include <QLineEdit>

namespace {

constexpr const char* StepperProperty = "Stepper";
constexpr const char* UnitProperty = "StepperUnit";

// The field's text and editing as any one-line field gives them, with a value and a range.
class cSteppedFieldAccessible : public cLineEditAccessible, public QAccessibleValueInterface
{
public:
    explicit cSteppedFieldAccessible(QLineEdit* field) : cLineEditAccessible(field, QAccessible::SpinBox) {}

    QObject* Stepper() const { return Field()->property(StepperProperty).value<QObject*>(); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return cLineEditAccessible::interface_cast(t);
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
