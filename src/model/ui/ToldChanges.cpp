#include "model/ui/ToldChanges.h"

#include "model/ui/AccessibleNames.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <QWidget>

namespace {

QPersistentModelIndex TellingItem;
QString TellingWords;
QAccessible::Id ToldId = 0;

// The item's place among the view's rows as its accessible table counts them: rows shown, top to bottom.
int ShownRow(const QAbstractItemView* view, const QModelIndex& item)
{
    const auto* tree = qobject_cast<const QTreeView*>(view);
    if (!tree)
        return item.row();
    int row = 0;
    const QModelIndex wanted = item.siblingAtColumn(0);
    for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i), ++row)
        if (i == wanted)
            return row;
    return -1;
}

void TellDescription(QAccessibleInterface* told)
{
    QAccessibleEvent changed(told, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    ToldId = QAccessible::uniqueId(told);
}

} // namespace

void TellChange(QWidget* control, const QString& words)
{
    if (!control || words.isEmpty())
        return;
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(control);
    if (!told)
        return;
    const QString own = control->accessibleDescription();
    {
        const cUntoldChanges untold;
        control->setAccessibleDescription(words);
    }
    TellDescription(told);
    const cUntoldChanges untold;
    control->setAccessibleDescription(own);
}

QAccessibleInterface* AccessibleItem(QAbstractItemView* view, const QModelIndex& item)
{
    if (!view || !item.isValid())
        return nullptr;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    const int row = ShownRow(view, item);
    return table && row >= 0 ? table->cellAt(row, item.column()) : nullptr;
}

void TellItemChange(QAbstractItemView* view, const QModelIndex& item, const QString& words)
{
    if (words.isEmpty())
        return;
    QAccessibleInterface* told = AccessibleItem(view, item);
    if (!told)
        return;
    TellingItem = item;
    TellingWords = words;
    TellDescription(told);
    TellingItem = QPersistentModelIndex();
    TellingWords.clear();
}

QString ToldDescription(const QModelIndex& item)
{
    return TellingItem.isValid() && TellingItem == item ? TellingWords : QString();
}

void TakeBackToldWords(const QAccessibleInterface* focused)
{
    if (!ToldId)
        return;
    QAccessibleInterface* told = QAccessible::accessibleInterface(ToldId);
    // Told again while it has the focus, its own description would be read as news.
    if (told == focused)
        return;
    ToldId = 0;
    if (!told || !told->isValid())
        return;
    QAccessibleEvent changed(told, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}
