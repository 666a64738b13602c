/*
 * Presents the lazily read nodes of a cDirectoryNodes in a QTreeView through an item model whose
 * indexes carry node pointers. The model observes the nodes: nodes attached during Reset are part
 * of the reset, and later ones are announced as row insertions. TDirectoryTree reads a drive, lets
 * Nodes read a folder when it is first expanded, and tracks expanded nodes for the open-folder
 * picture. TSelectableDirectoryTree adds marks drawn as square pictures, toggled by a click on the
 * picture or by Space, and reports each change to the views, screen readers and MarksChanged
 * listeners.
 */
#include "config/ui/DirectoryTree.h"

#include "config/ui/DirectoryTreeAccessible.h"

#include "config/ui/PickerPictures.h"
#include "model/DisplayNames.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/RowHeight.h"
#include "model/ui/ToldChanges.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

// --- Model -------------------------------------------------------------------------------------------

cDirectoryModel::cDirectoryModel(cDirectoryNodes& nodes, bool marks, QObject* parent)
    : QAbstractItemModel(parent), Nodes(nodes), Marks(marks)
{
    // As observer the model hears, through BeforeAttach and AfterAttach, every node that Read or
    // Expand adds.
    Nodes.Observer = this;
}

cDirNode* cDirectoryModel::NodeOf(const QModelIndex& index)
{
    // The internal pointer is the cDirNode itself; an invalid index yields nullptr.
    return index.isValid() ? static_cast<cDirNode*>(index.internalPointer()) : nullptr;
}

QModelIndex cDirectoryModel::IndexOf(const cDirNode* node) const
{
    // The row comes from node->Row, so Row must be the node's position among its parent's
    // Children.
    return node ? createIndex(node->Row, 0, const_cast<cDirNode*>(node)) : QModelIndex();
}

// The invisible top has a single row, the drive's root node; e.g. index(2, 0, p) for a node with
// two children returns an invalid index.
QModelIndex cDirectoryModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 && Nodes.Root() ? createIndex(0, 0, Nodes.Root()) : QModelIndex();
    const cDirNode* node = NodeOf(parent);
    if (row >= int(node->Children.size()))
        return {};
    return createIndex(row, 0, node->Children[std::size_t(row)].get());
}

QModelIndex cDirectoryModel::parent(const QModelIndex& child) const
{
    const cDirNode* node = NodeOf(child);
    // The root's Parent is null, so its parent is the invalid index.
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int cDirectoryModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return Nodes.Root() ? 1 : 0;
    return int(NodeOf(parent)->Children.size());
}

int cDirectoryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool cDirectoryModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return Nodes.Root() != nullptr;
    // HasChildren comes from the node, so a folder that is not yet read can still show an expand
    // button.
    return NodeOf(parent)->HasChildren();
}

QVariant cDirectoryModel::data(const QModelIndex& index, int role) const
{
    const cDirNode* node = NodeOf(index);
    if (!node)
        return {};
    // The node keeps the model's form of its name; the user reads the name as it is on disk.
    if (role == Qt::DisplayRole)
        return DisplayName(node->Name);
    // Without marks the only picture is the open or closed folder.
    if (!Marks)
        return role == Qt::DecorationRole ? QVariant(FolderPicture(IsOpen(node))) : QVariant();
    switch (role) {
    case Qt::DecorationRole: {
        // The same square when the row is selected: the style's tint for selected pictures would hide
        // the tick of the row the user is on.
        const QPixmap square = SquareOf(node->Mark);
        QIcon icon(square);
        icon.addPixmap(square, QIcon::Selected);
        return icon;
    }
    case Qt::CheckStateRole:
        // For screen readers: the directory itself chosen, or only some below it.
        return node->Mark & 1 ? Qt::Checked : node->Mark & 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    case Qt::AccessibleDescriptionRole:
        return node->Mark == 5 ? QStringLiteral("with subdirectories") : QString();
    default:
        return {};
    }
}

Qt::ItemFlags cDirectoryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    // Only the marked tree's real items are checkable.
    if (Marks && index.isValid())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void cDirectoryModel::MarksChanged(const cDirNode* node)
{
    // The node, the nodes above it and (for a change that spreads down) every node shown below it.
    for (const cDirNode* up = node; up; up = up->Parent) {
        const QModelIndex index = IndexOf(up);
        emit dataChanged(index, index,
                         {Qt::DecorationRole, Qt::CheckStateRole, Qt::AccessibleDescriptionRole});
    }
    // A std::function lets the lambda call itself for each child; each level sends one range from
    // the first to the last child, and placeholder nodes are skipped.
    std::function<void(const cDirNode*)> below = [&](const cDirNode* n) {
        if (n->Children.empty() || n->Placeholder)
            return;
        const QModelIndex first = IndexOf(n->Children.front().get());
        const QModelIndex last = IndexOf(n->Children.back().get());
        emit dataChanged(first, last,
                         {Qt::DecorationRole, Qt::CheckStateRole, Qt::AccessibleDescriptionRole});
        for (const auto& child : n->Children)
            below(child.get());
    };
    below(node);
}

void cDirectoryModel::SetOpen(const QModelIndex& index, bool open)
{
    const cDirNode* node = NodeOf(index);
    // Nothing is sent when the state is already as asked.
    if (!node || IsOpen(node) == open)
        return;
    if (open)
        OpenNodes.insert(node);
    else
        OpenNodes.remove(node);
    emit dataChanged(index, index, {Qt::DecorationRole});
}

// OpenNodes is cleared because the change replaces the nodes its pointers refer to; Resetting
// keeps attachments during the change from being sent as insertions.
void cDirectoryModel::Reset(const std::function<void()>& change)
{
    beginResetModel();
    Resetting = true;
    OpenNodes.clear();
    change();
    Resetting = false;
    endResetModel();
}

// Announces rows 0 to count−1 under the node, e.g. count 3 gives rows 0 to 2.
void cDirectoryModel::BeforeAttach(cDirNode* node, int count)
{
    // Nodes read while the tree is rebuilt are part of the reset.
    if (!Resetting)
        beginInsertRows(IndexOf(node), 0, count - 1);
}

void cDirectoryModel::AfterAttach(cDirNode*)
{
    if (!Resetting)
        endInsertRows();
}

// --- The tree ----------------------------------------------------------------------------------------

TDirectoryTree::TDirectoryTree(QWidget* parent) : TDirectoryTree(parent, false)
{
}

TDirectoryTree::TDirectoryTree(QWidget* parent, bool marks) : QTreeView(parent), Model(nullptr)
{
    setObjectName(QStringLiteral("DirectoryTvw"));
    Model = new cDirectoryModel(Nodes, marks, this);
    setModel(Model);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    UseFullRowHeight(this);
    setToolTip(QString());
    Nodes.PreviewMode = pmAutomatic;
    Nodes.SuppressError = true;
    // Expanding is connected before the open-picture slot, and Qt calls slots in connection order,
    // so the folder is read before its picture changes.
    connect(this, &QTreeView::expanded, this, &TDirectoryTree::Expanding);
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { Model->SetOpen(index, true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { Model->SetOpen(index, false); });
    // A directory opened or closed by a key or a click on its row is heard at once.
    for (auto signal : {&QTreeView::expanded, &QTreeView::collapsed})
        connect(this, signal, this, [this](const QModelIndex& index) {
            // Only a change on the focused tree's current row is told, so expansions made by code
            // stay silent.
            if (hasFocus() && index == currentIndex())
                TellItemChange(this, index,
                               isExpanded(index) ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
        });
}

// Painting stays off while the model resets and the root is expanded, then the tree is shown at
// once.
void TDirectoryTree::Read(const QString& drive)
{
    const cBusyCursor busy;
    setUpdatesEnabled(false);
    Model->Reset([this, &drive] { Nodes.Read(drive); });
    expand(Model->IndexOf(Nodes.Root()));
    setUpdatesEnabled(true);
}

void TDirectoryTree::Expanding(const QModelIndex& index)
{
    cDirNode* node = cDirectoryModel::NodeOf(index);
    // Only nodes whose Data is 0 go to Nodes.Expand; others return at once.
    if (!node || node->Data != 0)
        return;
    const cBusyCursor busy;
    Nodes.Expand(node);
    // A folder without subdirectories loses its expand button.
    emit Model->dataChanged(index, index);
}

QString TDirectoryTree::Selection() const
{
    return cDirectoryNodes::PathOf(cDirectoryModel::NodeOf(currentIndex()));
}

void TDirectoryTree::ShowNode(const cDirNode* node)
{
    if (!node)
        return;
    // Expands each ancestor up to the root so the node is visible before it is selected.
    for (const cDirNode* up = node->Parent; up; up = up->Parent)
        expand(Model->IndexOf(up));
    const QModelIndex index = Model->IndexOf(node);
    setCurrentIndex(index);
    scrollTo(index);
}

void TDirectoryTree::SetSelection(const QString& path)
{
    cDirNode* deepest = nullptr;
    cDirNode* node = nullptr;
    {
        const QSignalBlocker blocker(selectionModel());
        const cBusyCursor busy;
        // The search and the expansion of the path run under the blocker, but ShowNode runs after
        // it, so selecting the found or deepest node does fire currentChanged.
        node = Nodes.Find(path, true, &deepest);
        for (const cDirNode* up = (node ? node : deepest); up; up = up->Parent)
            if (up->Parent)
                expand(Model->IndexOf(up->Parent));
    }
    ShowNode(node ? node : deepest);
}

// Each bit given in value is set on or off by useStyle, e.g. value 0x21 with true makes items
// expandable and keeps the selection coloured without focus.
void TDirectoryTree::SetStyle(int value, bool useStyle)
{
    if (value & tvsHasButtons)
        setItemsExpandable(useStyle);
    if (value & tvsLinesAtRoot)
        setRootIsDecorated(useStyle);
    if (value & tvsShowSelAlways) {
        QPalette p = palette();
        const QPalette normal = QApplication::palette(this);
        // On, the inactive highlight takes the active colours; off, it returns to the
        // application's inactive ones.
        p.setColor(QPalette::Inactive, QPalette::Highlight,
                   normal.color(useStyle ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   normal.color(useStyle ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText));
        setPalette(p);
    }
    if (value & tvsTrackSelect) {
        setMouseTracking(useStyle);
        viewport()->setAttribute(Qt::WA_Hover, useStyle);
    }
}

void TDirectoryTree::mousePressEvent(QMouseEvent* event)
{
    // A right click selects the node under the mouse.
    if (event->button() == Qt::RightButton) {
        // The node under a right click becomes current before the base handler runs, so a context
        // menu acts on that node.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            setCurrentIndex(index);
    }
    QTreeView::mousePressEvent(event);
}

// --- The selectable tree -----------------------------------------------------------------------------

namespace {
// The marks are the tree's pictures; the check state is there for screen readers only, so no check
// box is drawn for it.
class cMarkDelegate : public cFullHeightDelegate
{
public:
    using cFullHeightDelegate::cFullHeightDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        cFullHeightDelegate::initStyleOption(option, index);
        // The check state stays in the model for screen readers, but no check box is painted.
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
};
} // namespace

TSelectableDirectoryTree::TSelectableDirectoryTree(QWidget* parent) : TDirectoryTree(parent, true)
{
    InstallMarkTreeAccessibility();
    setItemDelegate(new cMarkDelegate(this));
    setIconSize(QSize(SquareSize, SquareSize));
    setMouseTracking(true);
    // The tooltip starts in German unless SetLanguage is called again.
    SetLanguage(tlGerman);
}

void TSelectableDirectoryTree::SetLanguage(TTreeLanguage language)
{
    FLanguage = language;
    setToolTip(
        language == tlEnglish
            ? QStringLiteral("Press Shift to not propagate to subdirectories")
            : QString::fromUtf8("Umschalt dr\u00fccken, um nicht auf Unterverzeichnisse auszubreiten"));
}

int TSelectableDirectoryTree::SetSelections(const QStringList& selections, std::vector<int>* successes,
                                            std::vector<int>* failures)
{
    const cBusyCursor busy;
    const int failed = Nodes.SetSelections(selections, successes, failures);
    // The marks change inside Nodes without model signals, so the viewport is repainted.
    viewport()->update();
    return failed;
}

int TSelectableDirectoryTree::GetSelections(QStringList& selections) const
{
    return Nodes.GetSelections(selections);
}

void TSelectableDirectoryTree::SetSelection(const QString& directory)
{
    cDirNode* deepest = nullptr;
    cDirNode* node = nullptr;
    {
        const QSignalBlocker blocker(selectionModel());
        // Marking runs under the blocker; ShowNode afterwards selects with the signal live.
        node = Nodes.MarkEntry(directory, &deepest);
    }
    ShowNode(node ? node : deepest);
    viewport()->update();
}

void TSelectableDirectoryTree::ClearSelections()
{
    Nodes.ClearSelections();
    viewport()->update();
}

bool TSelectableDirectoryTree::IsSelectable(const QString& directory)
{
    return Nodes.IsSelectable(directory);
}

int TSelectableDirectoryTree::MarkOf(const QString& path)
{
    const cDirNode* node = Nodes.Find(path, false);
    // Find is called with false; a path not in the tree gives -1.
    return node ? node->Mark : -1;
}

bool TSelectableDirectoryTree::OnMark(const QPoint& pos, QModelIndex* index) const
{
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return false;
    const QRect item = visualRect(at);
    // The picture sits at the left of the item, after the style's small margin.
    const bool on = pos.x() >= item.left() && pos.x() < item.left() + iconSize().width() + 6;
    if (on && index)
        *index = at;
    return on;
}

void TSelectableDirectoryTree::ClickMark(const QModelIndex& index, bool shift)
{
    cDirNode* node = cDirectoryModel::NodeOf(index);
    if (!node)
        return;
    // Nodes change the marks, the model tells views of the node, its ancestors and subtree, screen
    // readers hear of it, and listeners get MarksChanged.
    Nodes.ClickMark(node, shift);
    Model->MarksChanged(node);
    TellMarkChanged(this, index);
    viewport()->update();
    emit MarksChanged();
}

void TSelectableDirectoryTree::mousePressEvent(QMouseEvent* event)
{
    QModelIndex index;
    // The mark changes first; the base handler then still selects the row.
    if (event->button() == Qt::LeftButton && OnMark(event->position().toPoint(), &index))
        ClickMark(index, event->modifiers() & Qt::ShiftModifier);
    TDirectoryTree::mousePressEvent(event);
}

void TSelectableDirectoryTree::keyPressEvent(QKeyEvent* event)
{
    // Space on a directory is a click on its mark, Shift+Space one with Shift.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) &&
        currentIndex().isValid()) {
        // Held Space flips the mark once; the event is accepted anyway so the view never handles
        // that Space.
        if (!event->isAutoRepeat())
            ClickMark(currentIndex(), modifiers == Qt::ShiftModifier);
        event->accept();
        return;
    }
    TDirectoryTree::keyPressEvent(event);
}

void TSelectableDirectoryTree::mouseMoveEvent(QMouseEvent* event)
{
    // Over a mark the pointer is a hand.
    viewport()->setCursor(OnMark(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The base handler still runs for hover and drag handling.
    TDirectoryTree::mouseMoveEvent(event);
}
