/*
 * Moves the selected entries of a list widget by getting a new row order from the ListMove
 * functions and applying it with ReorderList. ReorderList takes out every item, adds the same item
 * objects back in the new order, and restores the current item, the selection and the focus.
 * Signals are blocked while this happens.
 */
#include "model/ui/ListMoveUi.h"

#include "model/ListMove.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {
// One flag per row. WithCurrent also marks the current row, even when it is not selected, for
// drops.
std::vector<bool> SelectedRows(const QListWidget* list, bool withCurrent)
{
    std::vector<bool> selected(std::size_t(list->count()), false);
    for (int i = 0; i < list->count(); ++i)
        selected[std::size_t(i)] = list->item(i)->isSelected();
    if (withCurrent && list->currentRow() >= 0)
        selected[std::size_t(list->currentRow())] = true;
    return selected;
}
} // namespace

void ReorderList(QListWidget* list, const std::vector<int>& order)
{
    // An order that does not cover every row leaves the list untouched.
    if (int(order.size()) != list->count())
        return;
    QListWidgetItem* current = list->currentItem();
    std::vector<QListWidgetItem*> items;
    std::vector<bool> selected;
    for (int i = 0; i < list->count(); ++i) {
        items.push_back(list->item(i));
        selected.push_back(list->item(i)->isSelected());
    }
    {
        // Blocks signals so listeners see neither the emptied list nor the selection changes in
        // between.
        const QSignalBlocker blocker(list);
        // takeItem removes without deleting, so the saved pointers are added back as the same
        // items, data included.
        while (list->count() > 0)
            list->takeItem(0);
        for (const int old : order)
            list->addItem(items[std::size_t(old)]);
        list->clearSelection();
        if (current)
            list->setCurrentItem(current, QItemSelectionModel::NoUpdate);
        for (const int old : order)
            items[std::size_t(old)]->setSelected(selected[std::size_t(old)]);
    }
    list->setFocus();
    // Repaints explicitly, because the blocked signals carried no change notices.
    list->viewport()->update();
}

void MoveSelectedUp(QListWidget* list)
{
    ReorderList(list, MoveUpOrder(SelectedRows(list, false)));
}

void MoveSelectedDown(QListWidget* list)
{
    ReorderList(list, MoveDownOrder(SelectedRows(list, false)));
}

void DropSelected(QListWidget* list, int target)
{
    if (list->count() == 0)
        return;
    ReorderList(list, DropOrder(SelectedRows(list, true), target));
}
