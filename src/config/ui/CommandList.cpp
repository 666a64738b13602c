/*
 * Implements the command list, whose rows keep their command text and delay seconds in item data
 * roles and show either the command or, for an empty command, the delay caption. Append and
 * StoreInto copy between the list and a string list whose objects hold the delays. InsertEntry and
 * RemoveSelected work around the selection, and a drop from the list itself goes to DropSelected
 * with the row under the cursor.
 */
#include "config/ui/CommandList.h"

#include "model/MyStringList.h"
#include "model/ui/ListMoveUi.h"
#include "model/ui/RowHeight.h"

#include <QDropEvent>

namespace {

constexpr int CommandRole = Qt::UserRole;
constexpr int DelayRole = Qt::UserRole + 1;
// The constructor scales this by the vertical dpi and makes room for five rows, with integer
// division: at 144 dpi, 15*144/96 = 22, so 110 pixels.
constexpr int ItemHeight = 15; // at 96 dots per inch

QListWidgetItem* NewEntry(const QString& command, qint64 delay)
{
    auto* item = new QListWidgetItem(command.isEmpty() ? TCommandList::DelayText(delay) : command);
    item->setData(CommandRole, command);
    // A command entry stores a delay of 0, so only entries with an empty command carry a delay.
    item->setData(DelayRole, command.isEmpty() ? delay : qint64(0));
    return item;
}

} // namespace

TCommandList::TCommandList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setUniformItemSizes(true);
    UseFullRowHeight(this);
    setMinimumHeight(ItemHeight * logicalDpiY() / 96 * 5);
}

QString TCommandList::DelayText(qint64 seconds)
{
    // 1 reads "- 1 second delay - " and 30 reads "- 30 seconds delay - ".
    return QStringLiteral("- %1 second%2 delay - ").arg(seconds).arg(seconds == 1 ? "" : "s");
}

void TCommandList::Append(const TMyStringList& entries)
{
    for (int i = 0; i < entries.Count(); ++i)
        addItem(NewEntry(entries[i], entries.Objects(i)));
}

void TCommandList::StoreInto(TMyStringList& entries) const
{
    entries.Clear();
    for (int row = 0; row < count(); ++row)
        entries.AddObject(Command(row), Delay(row));
}

bool TCommandList::IsCommand(int row) const
{
    return !Command(row).isEmpty();
}

QString TCommandList::Command(int row) const
{
    return item(row)->data(CommandRole).toString();
}

qint64 TCommandList::Delay(int row) const
{
    return item(row)->data(DelayRole).toLongLong();
}

void TCommandList::InsertEntry(const QString& command, qint64 delay)
{
    // An entry with neither a command nor a delay is not added.
    if (command.isEmpty() && delay == 0)
        return;
    int row = count();
    const QList<QListWidgetItem*> selected = selectedItems();
    // The new row follows the lowest selected entry: with rows 1 and 4 selected, it goes in at row
    // 5.
    if (!selected.isEmpty()) {
        row = 0;
        for (QListWidgetItem* entry : selected)
            row = std::max(row, this->row(entry) + 1);
    }
    QListWidgetItem* entry = NewEntry(command, delay);
    insertItem(row, entry);
    clearSelection();
    setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
}

void TCommandList::RemoveSelected()
{
    for (QListWidgetItem* entry : selectedItems())
        delete takeItem(row(entry));
    setFocus();
}

void TCommandList::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags from any other widget are refused here and in the two handlers below.
    if (event->source() == this)
        QListWidget::dragEnterEvent(event);
    else
        event->ignore();
}

void TCommandList::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this)
        QListWidget::dragMoveEvent(event);
    else
        event->ignore();
}

void TCommandList::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    DropSelected(this, indexAt(event->position().toPoint()).row());
    // The entries are already in place: the view must not move or remove anything itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}
