#include "app/ui/SchedulerClockAccessible.h"

#include "app/ScheduleEditing.h"
#include "app/Scheduler.h"
#include "app/ui/SchedulerDlg.h"
#include "model/ui/ReadOnlyAccessibleText.h"

#include <QAccessibleWidget>

namespace {

// The clock faces as screen readers see them: a spin box of the selected entry's time, which reads the
// time as its text (screen readers read a dial's value as a bare number, the minute of the day) and
// has the minute of the day as its value, stepped by the arrow keys.
class cClockAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public cReadOnlyAccessibleText
{
public:
    cClockAccessible(TClockList* clock, TSchedulerDlg* owner)
        : QAccessibleWidget(clock, QAccessible::SpinBox), Owner(owner)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString Shown() const override
    {
        const int row = Owner->SelectedIndex();
        return row >= 0 ? EntryTimeText(Owner->Entry(row)).trimmed() : QString();
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Shown();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override
    {
        const int row = Owner->SelectedIndex();
        return row >= 0 ? QVariant(int(Owner->Entry(row) & scMinuteMask)) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override
    {
        const int minute = value.toInt();
        if (minute >= 0 && minute < 24 * 60)
            Owner->SetSelectedMinute(minute);
    }
    QVariant maximumValue() const override { return 24 * 60 - 1; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    // The read-only text: the time shown.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }

private:
    TSchedulerDlg* Owner;
};

QAccessibleInterface* ClockFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("TClockList"))
        return nullptr;
    auto* clock = static_cast<TClockList*>(object);
    auto* owner = qobject_cast<TSchedulerDlg*>(clock->window());
    return owner ? new cClockAccessible(clock, owner) : nullptr;
}

} // namespace

void InstallClockAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(ClockFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
