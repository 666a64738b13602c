/*
 * Reads and writes option values on widgets found by object name under Root. Each accessor casts
 * the found widget to the type it expects. A missing name or the wrong type makes a setter do
 * nothing and a getter return a neutral value: false, -1, empty, or day 0. Dates are day numbers
 * counted from DayZero.
 */
#include "config/ui/OptionControls.h"

#include "model/ui/NumberEdit.h"
#include "model/ui/SingleLineFields.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace {
// Day 0 of the day numbers; 1899-12-31 is day 1 and 1900-01-01 is day 2.
const QDate DayZero(1899, 12, 30);

// A radio button of an exclusive group cannot be unchecked by itself: the group lets go for a moment.
void Uncheck(QAbstractButton* button)
{
    QButtonGroup* group = button->group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = button->autoExclusive();
    if (groupExclusive)
        group->setExclusive(false);
    // A radio button outside a group is held by autoExclusive, so that is switched off too. Both
    // settings are restored afterwards.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(autoExclusive);
    if (groupExclusive)
        group->setExclusive(true);
}
} // namespace

QWidget* cWidgetOptionControls::Find(const char* name) const
{
    // findChild searches the whole tree under Root and returns the first match with that name.
    return Root->findChild<QWidget*>(QLatin1String(name));
}

bool cWidgetOptionControls::Checked(const char* name) const
{
    const auto* button = qobject_cast<QAbstractButton*>(Find(name));
    return button && button->isChecked();
}

void cWidgetOptionControls::SetChecked(const char* name, bool checked)
{
    auto* button = qobject_cast<QAbstractButton*>(Find(name));
    // Returns early when the button already has the wanted state. Only unchecking needs Uncheck's
    // detour.
    if (!button || button->isChecked() == checked)
        return;
    if (checked)
        button->setChecked(true);
    else
        Uncheck(button);
}

int cWidgetOptionControls::ItemIndex(const char* name) const
{
    const auto* combo = qobject_cast<QComboBox*>(Find(name));
    return combo ? combo->currentIndex() : -1;
}

void cWidgetOptionControls::SetItemIndex(const char* name, int index)
{
    if (auto* combo = qobject_cast<QComboBox*>(Find(name)))
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

QStringList cWidgetOptionControls::Items(const char* name) const
{
    QStringList items;
    if (const auto* combo = qobject_cast<QComboBox*>(Find(name)))
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    return items;
}

void cWidgetOptionControls::SetItems(const char* name, const QStringList& items)
{
    auto* combo = qobject_cast<QComboBox*>(Find(name));
    if (!combo)
        return;
    // After the list is replaced, nothing is selected. An editable combo box keeps the text it
    // showed before.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(text);
}

QString cWidgetOptionControls::Text(const char* name) const
{
    QWidget* w = Find(name);
    // The casts run in order and the first match wins, so TNumberEdit is tried before the general
    // line edit.
    if (const auto* number = qobject_cast<TNumberEdit*>(w))
        return number->Text();
    if (const auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (const auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (const auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    return {};
}

void cWidgetOptionControls::SetText(const char* name, const QString& text)
{
    QWidget* w = Find(name);
    if (auto* number = qobject_cast<TNumberEdit*>(w))
        number->SetText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        SetWholeText(edit, text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

qint32 cWidgetOptionControls::Date(const char* name) const
{
    const auto* picker = qobject_cast<QDateEdit*>(Find(name));
    // With no date picker the result is 0, which is DayZero itself.
    return picker ? static_cast<qint32>(DayZero.daysTo(picker->date())) : 0;
}

void cWidgetOptionControls::SetDate(const char* name, qint32 dayNumber)
{
    if (auto* picker = qobject_cast<QDateEdit*>(Find(name)))
        picker->setDate(DayZero.addDays(dayNumber));
}

bool cWidgetOptionControls::Enabled(const char* name) const
{
    const QWidget* w = Find(name);
    return w && w->isEnabled();
}

void cWidgetOptionControls::SetEnabled(const char* name, bool enabled)
{
    if (QWidget* w = Find(name))
        w->setEnabled(enabled);
}
