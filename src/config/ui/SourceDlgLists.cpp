/*
 * Runs the Source dialog's file list, its six directory and mask lists, drag and drop between
 * them, the Insert and Delete keys and the tree's own drag. The file list reads the folder named
 * by the drive and directory edits into FileList and the model, and its selected rows (from
 * SelectedRows, in ascending order) feed opening, the file-type window and the mask lists. Each
 * list action works on the active directory or mask list chosen by SetActiveList, then resets that
 * list's scroll width and the Toggle and Remove buttons through UpdateListButtons.
 * FileLvwFocusedLast, kept by the event filter, decides whether Add takes masks from the file
 * list's rows or from the file edit.
 */
#include "config/ui/SourceDlg.h"

#include "model/ui/PictureButton.h"
#include "config/Source.h"
#include "config/SourceFileList.h"
#include "config/ui/DirectoryTree.h"
#include "config/ui/NameEdit.h"
#include "config/ui/DriveList.h"
#include "config/ui/PathPickers.h"
#include "config/ui/SourceQuestions.h"
#include "model/ExternalPrograms.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/RunModel.h"
#include "model/Variables.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/DialogButtons.h"
#include "model/ui/ModalRun.h"
#include "model/ui/TextFit.h"
#include "model/ui/VariableMenu.h"
#include "engine/ui/ShowLink.h"
#include "model/ui/RowHeight.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

// Saves the run's source drive and directory rows and puts them back, also when an exception leaves.
class cRunSourceGuard
{
public:
    // The copy is taken at construction, so the guard must exist before the source rows are
    // changed.
    cRunSourceGuard() : Drive(Parameters.SrcDrive0) { Directories.Assign(Parameters.SrcDirectories); }
    ~cRunSourceGuard()
    {
        Parameters.SrcDrive0 = Drive;
        Parameters.SrcDirectories.Assign(Directories);
    }
    // Copying is deleted so that each saved drive and directory list is written back by one guard
    // only.
    cRunSourceGuard(const cRunSourceGuard&) = delete;
    cRunSourceGuard& operator=(const cRunSourceGuard&) = delete;

private:
    QString Drive;
    TMyStringList Directories;
};

} // namespace

// --- The file list --------------------------------------------------------------------------------

void TSourceDlg::FillFileList(bool fromDisk)
{
    cBusyCursor busy;
    // Selection signals are blocked while the model is reloaded or re-sorted, so rows changing
    // during the rebuild reach no handler.
    const QSignalBlocker blocker(FileLvw->selectionModel());
    FileLvw->setUpdatesEnabled(false);
    // The folder is kept in FileLvwPath, so opening, showing and identifying use the folder that
    // was listed and not what the edits hold later.
    FileLvwPath = ExpandVariables(DriveEdt->text() + DirectoryEdt->Stored());
    if (fromDisk) {
        FileList.Clear();
        // A drive that is not there or a folder that cannot be listed in time gives no files.
        ListFilesWithin(FileLvwPath, QStringLiteral("*.*"), FileList, false, ListingTimeoutMs);
        FileModel->Load(FileList, NameSort, NameDescending, TypeDescending);
    } else {
        // Without fromDisk the rows already loaded are only re-sorted by the current flags; the
        // folder is not read again.
        FileModel->Sort(NameSort, NameDescending, TypeDescending);
    }
    FileLvw->setUpdatesEnabled(true);
}

// The tree and the file list always get the same limit.
void TSourceDlg::SetTimeLimit(int ms)
{
    ListingTimeoutMs = ms;
    DirectoryTvw->SetTimeLimit(ms);
}

void TSourceDlg::FileLvwColumnClick(int column)
{
    // FileListHeaderClick updates the three sort flags from the clicked column, then the rows are
    // re-sorted without reading the disk.
    FileListHeaderClick(column, NameSort, NameDescending, TypeDescending);
    FillFileList(false);
}

void TSourceDlg::FileLvwCurrentChanged()
{
    // An invalid current index, as in an empty list, leaves the file edit unchanged.
    const QModelIndex current = FileLvw->currentIndex();
    if (current.isValid())
        FileEdt->SetStored(FileOfRow(current.row()), true);
}

QString TSourceDlg::FileOfRow(int row) const
{
    // OpenRow appends this name directly to FileLvwPath to get the file's path.
    return FileModel->Item(row).Filen + FileModel->Item(row).Ext;
}

QList<int> TSourceDlg::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : FileLvw->selectionModel()->selectedRows())
        rows << index.row();
    // Rows are sorted because the selection model returns them in selection order, and callers
    // rely on top-to-bottom order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TSourceDlg::OpenRow(int row)
{
    // A row outside the model does nothing.
    if (row < 0 || row >= FileModel->rowCount())
        return;
    OpenWithAssociation(MessageOptionsOf(Parameters), windowTitle(), FileLvwPath + FileOfRow(row), true,
                        MyHelpContext);
}

void TSourceDlg::OpenItmClick()
{
    // Each selected file is opened in turn, from the top row down.
    for (const int row : SelectedRows())
        OpenRow(row);
}

void TSourceDlg::ShowFilesItmClick()
{
    ShowDirectory(MessageOptionsOf(Parameters), windowTitle(), FileLvwPath, false);
}

void TSourceDlg::ShowItmClick()
{
    ShowTreeDirectory(windowTitle(), DriveEdt->text(), DirectoryTvw);
}

void TSourceDlg::IdentifyItmClick()
{
    // The file-type window finds the file through the run's source rows; they are borrowed for it.
    const cRunSourceGuard guard;
    Parameters.SrcDrive0.clear();
    Parameters.SrcDirectories.Clear();
    Parameters.SrcDirectories.Add(FileLvwPath);
    TMyStringList extensions(true, cDuplicates::dupIgnore);
    // The vector owns the candidates and outlives every window below, which only gets a raw
    // pointer to one.
    std::vector<std::unique_ptr<cCandidate>> candidates;
    const QList<int> rows = SelectedRows();
    // Rows are walked from the bottom, and a row whose extension is already held is skipped, so
    // each extension gets one window, for its lowest selected row. Example: a.txt in row 2, b.txt
    // in row 5 and c.doc in row 7 give windows for c.doc and b.txt; a.txt is skipped.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const cSortItem& item = FileModel->Item(*it);
        if (extensions.IndexOf(item.Ext) >= 0)
            continue;
        cFileInfo source;
        source.LastWriteTime = 1; // the source side exists
        candidates.push_back(std::make_unique<cCandidate>(0, item.Filen, item.Ext, source, cFileInfo(), 0));
        // The extension's object is the candidate's index in the vector, which the window loop
        // reads back.
        extensions.AddObject(item.Ext, static_cast<qint64>(candidates.size() - 1));
    }
    for (int i = 0; i < extensions.Count(); ++i) {
        TShowLinkDlg dialog(this);
        dialog.pc = candidates[static_cast<std::size_t>(extensions.Objects(i))].get();
        dialog.InfoOnly = true;
        // The windows are modal, so the next one opens only after the previous one is closed.
        RunModal(dialog);
        QCoreApplication::processEvents();
    }
}

// --- The lists ------------------------------------------------------------------------------------

void TSourceDlg::AddEntry(QListWidget* list, const QString& entry, bool select)
{
    // The entry goes in at its sorted place among the current entries; with select set, only that
    // new row is selected.
    const int row = SortedInsertIndex(ListBoxEntries(list), entry);
    InsertListBoxEntry(list, row, entry);
    if (select)
        list->item(row)->setSelected(true);
}

void TSourceDlg::AddDirectories(bool withSubdirectories)
{
    QListWidget* list = FActiveDirectoryList;
    // An empty result from DirectoryToAdd adds nothing, but the scroll width and buttons are still
    // reset.
    const QString entry = DirectoryToAdd(DirectoryEdt->Stored(), withSubdirectories, ListBoxEntries(list));
    if (!entry.isEmpty()) {
        list->clearSelection();
        AddEntry(list, entry, true);
    }
    SetListBoxScrollWidth(list);
    UpdateListButtons();
}

void TSourceDlg::ToggleSubdirectoriesBtnClick()
{
    QListWidget* list = FActiveDirectoryList;
    // Each selected entry's text is rewritten in place and is not moved to a new sorted position;
    // the repaint and scroll width follow because the text changes.
    for (QListWidgetItem* item : list->selectedItems())
        item->setText(ToggledDirectory(item->text()));
    list->viewport()->update();
    SetListBoxScrollWidth(list);
}

void TSourceDlg::RemoveDirectoriesBtnClick()
{
    QListWidget* list = FActiveDirectoryList;
    // Rows are removed from the bottom up so that taking a row never shifts a selected row still
    // to be visited. Example: with rows 1 and 3 selected, row 3 goes first and row 1 stays at 1.
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->isSelected())
            delete list->takeItem(row);
    // Nothing selected is left, so both buttons are disabled.
    ToggleSubdirectoriesBtn->setEnabled(false);
    RemoveDirectoriesBtn->setEnabled(false);
    SetListBoxScrollWidth(list);
}

void TSourceDlg::AddRowMasks(QListWidget* list, bool asType)
{
    QStringList added;
    for (const int row : SelectedRows()) {
        const cSortItem& item = FileModel->Item(row);
        const QString mask = MaskOfRow(item.Filen, item.Ext, asType);
        // The list is read again for each row, so two rows that give the same mask add it once.
        if (IndexOfText(ListBoxEntries(list), mask) >= 0)
            continue;
        AddEntry(list, mask, false);
        added << mask;
    }
    // When nothing new was added, the list's old selection is kept.
    if (added.isEmpty())
        return;
    // After adding, exactly the new masks are selected.
    list->clearSelection();
    for (int row = 0; row < list->count(); ++row)
        if (added.contains(list->item(row)->text()))
            list->item(row)->setSelected(true);
}

void TSourceDlg::AddFiles(bool asType)
{
    QListWidget* list = FActiveMaskList;
    list->setUpdatesEnabled(false);
    // The selected rows are used only when the file list had focus after the file edit; otherwise
    // the edit's text is the mask. An empty or duplicate mask adds nothing.
    if (FileLvwFocusedLast && FileLvw->selectionModel()->hasSelection()) {
        AddRowMasks(list, asType);
    } else {
        const QString mask = MaskOfText(FileEdt->Stored(), asType);
        if (!mask.isEmpty() && IndexOfText(ListBoxEntries(list), mask) < 0) {
            list->clearSelection();
            AddEntry(list, mask, true);
        }
    }
    list->setUpdatesEnabled(true);
    SetListBoxScrollWidth(list);
    UpdateListButtons();
}

void TSourceDlg::RemoveFilesBtnClick()
{
    QListWidget* list = FActiveMaskList;
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->isSelected())
            delete list->takeItem(row);
    // Only the mask list's button is disabled; the directory buttons keep their state.
    RemoveFilesBtn->setEnabled(false);
    SetListBoxScrollWidth(list);
}

void TSourceDlg::SetActiveList(QListWidget* list)
{
    // Directory lists and mask lists each have their own active list, so activating a mask list
    // leaves the active directory list and its marker alone.
    QListWidget*& active = IsDirectoryList(list) ? FActiveDirectoryList : FActiveMaskList;
    if (active && active != list)
        MarkerOf(active)->setPixmap(QPixmap());
    active = list;
    // Only the active list of each kind shows the arrow marker.
    MarkerOf(list)->setPixmap(style()->standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16));
    UpdateListButtons();
}

void TSourceDlg::ListClicked(QListWidget* list)
{
    SetActiveList(list);
    if (QListWidgetItem* current = list->currentItem()) {
        // A directory entry goes into the edit through DirectoryWithoutMark, while a mask goes in
        // as it stands.
        if (IsDirectoryList(list))
            DirectoryEdt->SetStored(DirectoryWithoutMark(current->text()));
        else
            FileEdt->SetStored(current->text());
    }
}

void TSourceDlg::UpdateListButtons()
{
    // A list that is not set counts as having no selection.
    const bool directories = FActiveDirectoryList && !FActiveDirectoryList->selectedItems().isEmpty();
    ToggleSubdirectoriesBtn->setEnabled(directories);
    RemoveDirectoriesBtn->setEnabled(directories);
    RemoveFilesBtn->setEnabled(FActiveMaskList && !FActiveMaskList->selectedItems().isEmpty());
}

// --- Drag and drop --------------------------------------------------------------------------------

bool TSourceDlg::AcceptsDrop(QListWidget* target, const QObject* source) const
{
    // A drop with no source or onto the list it came from is refused.
    if (!source || source == target)
        return false;
    // A list is accepted as a source only while it has selected entries.
    if (const auto* list = qobject_cast<const QListWidget*>(source); list && list->selectedItems().isEmpty())
        return false;
    // Kinds never mix: directory lists take the tree or another directory list, and mask lists
    // take the file list or another mask list.
    if (IsDirectoryList(target))
        return source == DirectoryTvw || IsDirectoryList(source);
    if (IsMaskList(target))
        return source == FileLvw || IsMaskList(source);
    return false;
}

void TSourceDlg::DropOnList(QListWidget* target, const QObject* source, bool shift)
{
    if (!AcceptsDrop(target, source))
        return;
    SetActiveList(target);
    // Shift reverses the default. From the tree, a directory is added with subdirectories unless
    // Shift is held; from the file list, rows become masks by type unless Shift is held.
    if (source == DirectoryTvw) {
        const QString entry = DirectoryToAdd(DirectoryTvw->Selection(), !shift, ListBoxEntries(target));
        if (!entry.isEmpty()) {
            target->clearSelection();
            AddEntry(target, entry, true);
        }
        SetListBoxScrollWidth(target);
    } else if (source == FileLvw) {
        target->setUpdatesEnabled(false);
        AddRowMasks(target, !shift);
        target->setUpdatesEnabled(true);
        SetListBoxScrollWidth(target);
    } else {
        // AcceptsDrop has already shown the source to be a list of the same kind; the cast only
        // drops the const.
        MoveEntries(qobject_cast<QListWidget*>(const_cast<QObject*>(source)), target);
    }
    UpdateListButtons();
}

void TSourceDlg::MoveEntries(QListWidget* source, QListWidget* target)
{
    const bool directories = IsDirectoryList(target);
    // Every selected entry is taken from the source, even when DirectoryMoveAdds or MaskMoveAdds
    // says the target does not take it, so such an entry is dropped from both lists.
    for (int row = source->count() - 1; row >= 0; --row) {
        if (!source->item(row)->isSelected())
            continue;
        const QString entry = source->item(row)->text();
        // The target is read again for each entry, so entries moved earlier in the loop count when
        // the next one is checked.
        const QStringList entries = ListBoxEntries(target);
        if (directories ? DirectoryMoveAdds(entry, entries) : MaskMoveAdds(entry, entries))
            AddEntry(target, entry, false);
        delete source->takeItem(row);
    }
    SetListBoxScrollWidth(source);
    SetListBoxScrollWidth(target);
    target->setFocus();
}

bool TSourceDlg::FormAcceptsDrop(const QObject* source) const
{
    const auto* list = qobject_cast<const QListWidget*>(source);
    // Only a directory or mask list with a selection may be dropped on the form, and such a drop
    // removes the selected entries.
    return list && (IsDirectoryList(list) || IsMaskList(list)) && !list->selectedItems().isEmpty();
}

void TSourceDlg::DropOnForm(const QObject* source)
{
    if (!FormAcceptsDrop(source))
        return;
    auto* list = qobject_cast<QListWidget*>(const_cast<QObject*>(source));
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->isSelected())
            delete list->takeItem(row);
    SetListBoxScrollWidth(list);
    UpdateListButtons();
}

void TSourceDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering uses the same test as moving.
    dragMoveEvent(event);
}

void TSourceDlg::dragMoveEvent(QDragMoveEvent* event)
{
    if (!FormAcceptsDrop(event->source()))
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TSourceDlg::dropEvent(QDropEvent* event)
{
    if (!FormAcceptsDrop(event->source()))
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The drop is accepted as a copy and only then are the entries removed from the source list.
    DropOnForm(event->source());
}

// --- Keys and the tree's drag ---------------------------------------------------------------------

void TSourceDlg::DeleteKeyOn(QListWidget* list)
{
    // The list is made active first, so the Remove button's state and its handler follow this
    // list's selection.
    SetActiveList(list);
    QPushButton* remove = IsDirectoryList(list) ? RemoveDirectoriesBtn : RemoveFilesBtn;
    if (remove->isEnabled())
        remove->click();
}

bool TSourceDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The tree's selected directory can be dragged onto a directory list.
    if (watched == DirectoryTvw->viewport()) {
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool move = event->type() == QEvent::MouseMove;
        const auto* mouse = press || move ? static_cast<QMouseEvent*>(event) : nullptr;
        if (press && mouse->button() == Qt::LeftButton) {
            // A left press stores the start point for the drag distance test.
            TreeDragStart = mouse->position().toPoint();
        } else if (move && mouse->buttons().testFlag(Qt::LeftButton) &&
                   DirectoryTvw->currentIndex().isValid() &&
                   (mouse->position().toPoint() - TreeDragStart).manhattanLength() >= QApplication::startDragDistance()) {
            auto* drag = new QDrag(DirectoryTvw);
            auto* data = new QMimeData;
            data->setText(DirectoryTvw->Selection());
            drag->setMimeData(data);
            // exec blocks until the drag ends, and the drag's source is DirectoryTvw, which is
            // what DropOnList checks for. The move is then consumed.
            drag->exec(Qt::CopyAction);
            return true;
        }
        return TDialogFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn) {
        // Only focus moving between the file list and the file edit changes FileLvwFocusedLast;
        // focus elsewhere keeps its value.
        if (watched == FileLvw || watched == FileEdt)
            FileLvwFocusedLast = watched == FileLvw;
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert) {
            const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
            QPushButton* button = nullptr;
            // Insert adds with subdirectories or by type; on the tree and the file list
            // Shift+Insert adds the plain form, while on the edits Shift+Insert is left to the
            // base filter.
            if (watched == DirectoryEdt)
                button = shift ? nullptr : AddDirectoriesSubsBtn;
            else if (watched == DirectoryTvw)
                button = shift ? AddDirectoriesBtn : AddDirectoriesSubsBtn;
            else if (watched == FileEdt)
                button = shift ? nullptr : AddFilesTypeBtn;
            else if (watched == FileLvw)
                button = shift ? AddFilesBtn : AddFilesTypeBtn;
            if (button) {
                if (button->isEnabled())
                    button->click();
                // A mapped Insert is consumed even when its button is disabled.
                return true;
            }
        }
    }
    return TDialogFrame::eventFilter(watched, event);
}
