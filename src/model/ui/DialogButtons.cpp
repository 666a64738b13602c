/*
 * Builds the standard controls of the program's dialogs and sets the keyboard's Tab order.
 * ChainTabOrder and ChainTabOrderByLayout both hand a list to ChainInOrder, which links each
 * control to the next. The layout version first walks the container's layouts recursively to list
 * the focusable controls in the order they are shown. MakeOkCancelHelp returns the buttons
 * together with a row layout that the caller places.
 */
#include "model/ui/DialogButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <utility>

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, bool autoDefault)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(autoDefault);
    return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

QLabel* MakeBuddyLabel(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

namespace {
template <class Controls> void ChainInOrder(const Controls& controls)
{
    // Links neighbours pairwise, so a list of zero or one control sets no order.
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void CollectInLayoutOrder(QLayout* layout, QList<QWidget*>& controls)
{
    // Appends to controls without clearing it, so the recursive calls build one list.
    QList<int> order;
    for (int i = 0; i < layout->count(); ++i)
        order << i;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        const auto cell = [grid](int i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            return std::pair{row, column};
        };
        // Grid items sort by (row, column): cells (1,0), (0,2), (0,0) come out as (0,0), (0,2),
        // (1,0); the stable sort keeps items that share a cell in insertion order.
        std::stable_sort(order.begin(), order.end(), [&cell](int a, int b) { return cell(a) < cell(b); });
    }
    for (const int i : order) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout()) {
            CollectInLayoutOrder(inner, controls);
        } else if (QWidget* w = item->widget()) {
            // A widget is listed only if it accepts Tab focus, but a skipped container still has
            // its inner layout walked.
            if (w->focusPolicy() & Qt::TabFocus)
                controls << w;
            if (w->layout())
                CollectInLayoutOrder(w->layout(), controls);
            // A page that scrolls holds its controls in the scroll area's content.
            else if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget() && area->widget()->layout())
                CollectInLayoutOrder(area->widget()->layout(), controls);
        }
    }
}
} // namespace

void ChainTabOrder(std::initializer_list<QWidget*> controls)
{
    ChainInOrder(controls);
}

QList<QWidget*> ControlsInLayoutOrder(QWidget* container)
{
    QList<QWidget*> controls;
    // A container without a layout yields an empty list.
    if (container->layout())
        CollectInLayoutOrder(container->layout(), controls);
    return controls;
}

void ChainTabOrderByLayout(QWidget* container)
{
    ChainInOrder(ControlsInLayoutOrder(container));
}

cOkCancelHelp MakeOkCancelHelp(QWidget* parent, bool autoDefault)
{
    cOkCancelHelp buttons;
    buttons.OKBtn = MakeButton(parent, "OKBtn", QStringLiteral("OK"), autoDefault);
    buttons.CancelBtn = MakeButton(parent, "CancelBtn", QStringLiteral("Cancel"), autoDefault);
    buttons.HelpBtn = MakeButton(parent, "HelpBtn", QStringLiteral("Help"), autoDefault);
    // OK alone is the default button, so Enter in the dialog presses it.
    buttons.OKBtn->setDefault(true);
    // Made without a parent; it stays unowned until the caller adds it to a layout.
    buttons.Row = new QHBoxLayout;
    // The stretch pushes the three buttons to the right end of the row.
    buttons.Row->addStretch(1);
    buttons.Row->addWidget(buttons.OKBtn);
    buttons.Row->addWidget(buttons.CancelBtn);
    buttons.Row->addWidget(buttons.HelpBtn);
    return buttons;
}
