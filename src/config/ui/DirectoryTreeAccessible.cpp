/*
 * Gives screen readers a view of a selectable directory tree in which each shown row is a cell
 * that reports its tick mark as checked, mixed or not checked. A factory, installed once, builds a
 * cMarkTreeAccessible for each TSelectableDirectoryTree. That interface numbers its children by
 * walking the shown rows with indexBelow: the header is child 0 and rows start at 1. It creates
 * cMarkCellAccessible objects when asked and caches their registered ids by persistent index.
 * Cells read text and state live from the model and the widget, and their toggle action calls the
 * tree's PressMark; TellMarkChanged posts a state-change event and, for directories with children,
 * a spoken description.
 */
#include "config/ui/DirectoryTreeAccessible.h"

#include "config/ui/DirectoryTree.h"
#include "model/ui/ToldChanges.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>

// The toolkit's own tree reads a directory as checked or not: a directory with only some directories
// below it ticked (the partly ticked mark) would read as not ticked. These interfaces read the mark as
// checked, mixed (indeterminate) or not, and otherwise follow the toolkit's tree: the same children in
// the same order (a header section first, then one per row shown), so that the view's focus events
// name the right directory.

namespace {

// One shown row, or the header cell when Header is set; it has no QObject of its own and asks the
// tree for geometry, focus and selection on each call.
class cMarkCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Header stays false here; Cell sets it right after construction when the index is invalid.
    cMarkCellAccessible(TSelectableDirectoryTree* tree, const QModelIndex& index) : Tree(tree), Index(index)
    {
    }

    bool IsHeader() const { return !Index.isValid() && Header; }

    // A row cell stays valid while the tree lives and its persistent index still points at a model
    // row; once the row is removed the cell reports the invalid state and empty text.
    bool isValid() const override { return Tree && (Header || Index.isValid()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Tree ? Tree->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The parent is whatever interface the framework returns for the tree widget, which is a
        // cMarkTreeAccessible once the factory is installed.
        return Tree ? QAccessible::queryAccessibleInterface(Tree.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // The header cell has no name or description, matching its invisible state.
        if (!isValid() || Header)
            return {};
        if (t == QAccessible::Name)
            return Index.data(Qt::DisplayRole).toString();
        if (t == QAccessible::Description)
            return Index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid() || Header)
            return {};
        // visualRect is in viewport coordinates, while accessibility rects are in screen
        // coordinates, so the top-left corner is mapped to global and the size kept.
        const QRect r = Tree->visualRect(Index);
        return QRect(Tree->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        return Header ? QAccessible::ColumnHeader : QAccessible::TreeItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // The header is listed only so that child numbering matches the toolkit's tree; marking it
        // invisible lets screen readers skip it.
        if (Header) {
            s.invisible = true;
            return s;
        }
        // A row scrolled out of the viewport is still a child but is flagged invisible.
        if (!Tree->viewport()->rect().intersects(Tree->visualRect(Index)))
            s.invisible = true;
        s.selectable = true;
        s.focusable = true;
        s.selected = Tree->selectionModel()->isSelected(Index);
        s.focused = Tree->currentIndex() == Index;
        s.checkable = true;
        // For example, a model giving Qt::PartiallyChecked yields checked false and
        // checkStateMixed true, and Qt::Checked yields checked true; any other value leaves both
        // false.
        const int mark = Index.data(Qt::CheckStateRole).toInt();
        s.checked = mark == Qt::Checked;
        s.checkStateMixed = mark == Qt::PartiallyChecked;
        // Only rows with children get expand flags, so a leaf reports neither expanded nor
        // collapsed.
        if (Tree->model()->hasChildren(Index)) {
            s.expandable = true;
            s.expanded = Tree->isExpanded(Index);
            s.collapsed = !s.expanded;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Only row cells expose the action interface; the header answers null for every interface
        // type.
        return t == QAccessible::ActionInterface && !Header ? static_cast<QAccessibleActionInterface*>(this)
                                                            : nullptr;
    }
    // "toggle" as AT-SPI names it: a screen reader reads a cell's checked state only when the cell has
    // an action of that name (the bridge passes neither the toolkit's "Toggle" on as such nor the
    // checkable state), and says "not checked" then for an unticked folder.
    QStringList actionNames() const override { return {ToggleName()}; }
    QString localizedActionName(const QString& name) const override
    {
        // Maps the AT-SPI name to the toolkit's own toggle action name; any other name goes to the
        // base class.
        return name == ToggleName() ? toggleAction() : QAccessibleActionInterface::localizedActionName(name);
    }
    QString localizedActionDescription(const QString& name) const override
    {
        return name == ToggleName() ? QStringLiteral("Ticks or clears the directory")
                                    : QAccessibleActionInterface::localizedActionDescription(name);
    }
    void doAction(const QString& name) override
    {
        // Both the lower-case AT-SPI name and the toolkit's toggle name are accepted, and the
        // change goes through the tree's PressMark rather than writing the model's check state
        // directly.
        if ((name == ToggleName() || name == toggleAction()) && isValid() && !Header)
            Tree->PressMark(Index);
    }
    static QString ToggleName() { return QStringLiteral("toggle"); }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Null once the tree widget is destroyed; each method that touches the tree checks it first,
    // directly or through isValid.
    QPointer<TSelectableDirectoryTree> Tree;
    // Persistent, so the cell follows its row when rows above it are inserted or removed, and
    // becomes invalid when its own row goes.
    QPersistentModelIndex Index;
    bool Header = false;
};

// Exposes the tree widget both as a tree of children and as a one-column table, numbering rows in
// the order they appear on screen: children of expanded directories are included, children of
// collapsed ones are not.
class cMarkTreeAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit cMarkTreeAccessible(TSelectableDirectoryTree* tree) : QAccessibleWidget(tree, QAccessible::Tree)
    {
    }
    // Unregisters every cached cell when the tree interface goes.
    ~cMarkTreeAccessible() override { Forget(); }

    TSelectableDirectoryTree* Tree() const { return static_cast<TSelectableDirectoryTree*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The rows shown, top to bottom.
    QModelIndex RowIndex(int row) const
    {
        // Walks down from the first top-level row; for example, with top-level A expanded over A1
        // and A2, then B, row 2 is A2 and row 3 is B. A row past the end yields an invalid index.
        if (row < 0 || !Tree()->model())
            return {};
        QModelIndex index = Tree()->model()->index(0, 0);
        for (int r = 0; r < row && index.isValid(); ++r)
            index = Tree()->indexBelow(index);
        return index;
    }
    int RowOf(const QModelIndex& wanted) const
    {
        int row = 0;
        // Linear scan of the shown rows; an index under a collapsed directory, or not in the
        // model, gives -1.
        for (QModelIndex index = RowIndex(0); index.isValid(); index = Tree()->indexBelow(index), ++row)
            if (index == wanted)
                return row;
        return -1;
    }
    int Rows() const
    {
        int rows = 0;
        // Counts by walking every shown row, so childCount and rowCount cost grows with the number
        // of visible rows on each call.
        for (QModelIndex index = RowIndex(0); index.isValid(); index = Tree()->indexBelow(index))
            ++rows;
        return rows;
    }

    QAccessibleInterface* Cell(const QModelIndex& index) const
    {
        // A cached id is reused only while the framework still knows its interface; otherwise a
        // new cell is made, registered (the framework then owns it) and its id replaces the old
        // entry.
        if (const auto known = Cells.constFind(QPersistentModelIndex(index)); known != Cells.cend())
            if (QAccessibleInterface* cell = QAccessible::accessibleInterface(*known))
                return cell;
        auto* cell = new cMarkCellAccessible(Tree(), index);
        // An invalid index makes the header cell, so Cell(QModelIndex()) always stands for child
        // 0.
        cell->Header = !index.isValid();
        Cells.insert(QPersistentModelIndex(index), QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    void Forget()
    {
        // Only ids the framework still knows are deleted, so an interface it has already removed
        // is not deleted twice.
        for (const QAccessible::Id id : std::as_const(Cells))
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        Cells.clear();
    }

    // One header child plus one child per shown row.
    int childCount() const override { return 1 + Rows(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return Cell(QModelIndex());
        // Child n is shown row n - 1, so child 1 is the first top-level directory.
        const QModelIndex row = RowIndex(index - 1);
        return row.isValid() ? Cell(row) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Any interface with the column-header role is given index 0.
        if (child && child->role() == QAccessible::ColumnHeader)
            return 0;
        for (auto it = Cells.cbegin(); it != Cells.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child && it.key().isValid()) {
                const int row = RowOf(it.key());
                return row < 0 ? -1 : row + 1;
            }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Gets screen coordinates, so the point is mapped into the viewport before indexAt; a
        // point over no row, including the header area, gives null.
        const QModelIndex index = Tree()->indexAt(Tree()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? Cell(index) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = Tree()->currentIndex();
        // A cell is named as focused only while the tree widget itself has focus.
        return Tree()->hasFocus() && current.isValid() ? Cell(current) : nullptr;
    }

    // The table of one column the toolkit's tree is as well.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // The table has one column, so any column other than 0 gives no cell.
        const QModelIndex index = column == 0 ? RowIndex(row) : QModelIndex();
        return index.isValid() ? Cell(index) : nullptr;
    }
    int selectedCellCount() const override { return int(Tree()->selectionModel()->selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : Tree()->selectionModel()->selectedIndexes())
            cells << Cell(index);
        return cells;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return 1; }
    int rowCount() const override { return Rows(); }
    int selectedColumnCount() const override { return 0; }
    // With one column, each selected row is one selected cell.
    int selectedRowCount() const override { return selectedCellCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (const QModelIndex& index : Tree()->selectionModel()->selectedIndexes())
            rows << RowOf(index);
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return Tree()->selectionModel()->isSelected(RowIndex(row)); }
    bool selectRow(int row) override
    {
        const QModelIndex index = RowIndex(row);
        if (!index.isValid())
            return false;
        // Moves the current index; whether the row is also selected follows the view's selection
        // mode.
        Tree()->setCurrentIndex(index);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        // A reset invalidates every persistent key in Cells, so the whole cache is dropped; other
        // changes keep it, since persistent indexes follow moved rows.
        if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
            Forget();
    }

private:
    // Mutable because const queries such as child and focusChild create and cache cells on demand.
    mutable QHash<QPersistentModelIndex, QAccessible::Id> Cells;
};

QAccessibleInterface* MarkTreeFactory(const QString& className, QObject* object)
{
    // The static_cast relies on this class-name check; any other class falls through to the
    // toolkit's default interfaces.
    if (className == QLatin1String("TSelectableDirectoryTree"))
        return new cMarkTreeAccessible(static_cast<TSelectableDirectoryTree*>(object));
    return nullptr;
}

} // namespace

void InstallMarkTreeAccessibility()
{
    // A function-local static runs the lambda once, so repeated calls install the factory only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(MarkTreeFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void TellMarkChanged(TSelectableDirectoryTree* tree, const QModelIndex& index)
{
    // With no assistive technology active, no interfaces are created and no event is sent.
    if (!QAccessible::isActive())
        return;
    // The toolkit's own interface, if one was made before ours was installed, has no cells of ours.
    auto* iface = dynamic_cast<cMarkTreeAccessible*>(QAccessible::queryAccessibleInterface(tree));
    if (!iface || !index.isValid())
        return;
    // Both flags are set because either may have changed, whichever way the mark moved.
    QAccessible::State changed;
    changed.checked = true;
    changed.checkStateMixed = true;
    // Cell creates and registers the row's interface if none is cached yet.
    QAccessibleStateChangeEvent event(iface->Cell(index), changed);
    QAccessible::updateAccessibility(&event);
    // A screen reader speaks the new check state of a directory without subdirectories; for one that
    // can be opened, it is said in words.
    if (!tree->model()->hasChildren(index))
        return;
    // NodeOf can give null for an index it has no node for, and then nothing is said.
    const cDirNode* node = cDirectoryModel::NodeOf(index);
    if (!node)
        return;
    // A Mark of exactly 5 is tested before the bit tests, since 5 also has bit 1 set. Worked: 5
    // gives "checked, with subfolders", 3 gives "checked", 2 gives "partly checked", and 0 or 4
    // gives "not checked".
    TellItemChange(tree, index,
                   node->Mark == 5  ? QStringLiteral("checked, with subfolders")
                   : node->Mark & 1 ? QStringLiteral("checked")
                   : node->Mark & 2 ? QStringLiteral("partly checked")
                                    : QStringLiteral("not checked"));
}
