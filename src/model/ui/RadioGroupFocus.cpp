/*
 * Restricts Tab focus within each group of radio buttons to its checked button. Each button's own
 * focus policy is stored once in a dynamic property, which also marks the button as handled so
 * that a repeated call adds no second connection. On every toggle, the group's focus policies are
 * recomputed from the stored values.
 */
#include "model/ui/RadioGroupFocus.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVariant>

namespace {

constexpr const char* TabPolicyProperty = "RadioTabPolicy";

// The buttons that exclude each other with this one.
QList<QAbstractButton*> GroupOf(QRadioButton* button)
{
    if (QButtonGroup* group = button->group())
        return group->exclusive() ? group->buttons() : QList<QAbstractButton*>{button};
    // A button in a non-exclusive group, or one without a parent, forms a group of one.
    if (!button->autoExclusive() || !button->parentWidget())
        return {button};
    QList<QAbstractButton*> members;
    for (QRadioButton* other : button->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (!other->group() && other->autoExclusive())
            members << other;
    return members;
}

void UpdateGroup(QRadioButton* member)
{
    const QList<QAbstractButton*> group = GroupOf(member);
    const QAbstractButton* checked = nullptr;
    for (const QAbstractButton* b : group)
        if (b->isChecked())
            checked = b;
    for (QAbstractButton* b : group) {
        const QVariant own = b->property(TabPolicyProperty);
        // Buttons that have not been handled keep their focus policy untouched.
        if (!own.isValid())
            continue;
        const auto policy = Qt::FocusPolicy(own.toInt());
        b->setFocusPolicy(checked && b != checked ? Qt::FocusPolicy(policy & ~Qt::TabFocus) : policy);
    }
}

} // namespace

void EnterRadioGroupsAtChecked(QWidget* window)
{
    const QList<QRadioButton*> buttons = window->findChildren<QRadioButton*>();
    for (QRadioButton* button : buttons) {
        if (button->property(TabPolicyProperty).isValid())
            continue;
        button->setProperty(TabPolicyProperty, int(button->focusPolicy()));
        QObject::connect(button, &QAbstractButton::toggled, button, [button] { UpdateGroup(button); });
    }
    // Groups are updated only after every button has its stored policy, so each member can be
    // restored.
    for (QRadioButton* button : buttons)
        UpdateGroup(button);
}
