#include "preview/ui/List.h"

#include "model/Global.h"
#include "model/ui/WindowPos.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

// The preview list's keyboard and mouse, and the window's own events.

void TListDlg::CycleRow(int row)
{
    if (cFolder* f = Model->Rows.FolderAt(row)) {
        ToggleFolder(*f, row);
    } else if (cCandidate* c = Model->Rows.CandidateAt(row)) {
        SetCandidateCategory(*c, 0);
        ShowTotals();
    }
}

bool TListDlg::HitsActionZone(int row, int x) const
{
    if (row < 0)
        return false;
    if (x < Sizes.szFolderX + 2)
        return true;
    if (Model->Rows.IsFolderRow(row))
        return false;
    const int width = List->viewport()->width();
    const int arrow =
        FileRowLayout(Sizes.szMargin, width - Sizes.szMargin, Sizes, Parameters.ThisOneLineFiles).colArrow;
    return x >= arrow - 2 && x <= arrow + Sizes.szArrowX + 2;
}

void TListDlg::PopupAt(const QPoint& globalPos)
{
    if (List->selectionModel()->hasSelection())
        List1Pop->popup(globalPos);
    else
        List2Pop->popup(globalPos);
}

void TListDlg::SelectAll(bool select)
{
    if (Model->rowCount() > 0) {
        const QItemSelection all(Model->index(0), Model->index(Model->rowCount() - 1));
        List->selectionModel()->select(all,
                                       select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    }
    ListClick();
    List->setFocus();
}

bool TListDlg::SelectAllKey(const QKeyEvent& key)
{
    const auto mods = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key.key() != Qt::Key_A || (mods != Qt::ControlModifier && mods != (Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    SelectAll(!(mods & Qt::ShiftModifier));
    return true;
}

void TListDlg::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+A and Ctrl+Shift+A work wherever the focus is in the window and bring it to the list.
    if (SelectAllKey(*event))
        return;
    QDialog::keyPressEvent(event);
}

bool TListDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List && event->type() == QEvent::KeyPress && SelectAllKey(*static_cast<QKeyEvent*>(event)))
        return true;
    if ((watched == List || watched == List->viewport()) && event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() != QContextMenuEvent::Mouse) {
            const QModelIndex current = List->currentIndex();
            const QRect r = current.isValid() ? List->visualRect(current) : QRect();
            PopupAt(List->viewport()->mapToGlobal(r.isValid() ? r.bottomRight() : QPoint(0, 0)));
            // Opened from the keyboard, the menu shows its first item: a screen reader hears that the
            // menu is open, and the arrows move from there.
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                for (QAction* action : menu->actions())
                    if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
                        menu->setActiveAction(action);
                        break;
                    }
        }
        return true;
    }
    if (watched == List->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint pos = mouse->position().toPoint();
            const int row = List->indexAt(pos).row();
            if (mouse->button() == Qt::RightButton) {
                if (event->type() == QEvent::MouseButtonPress) {
                    const QSignalBlocker blocker(List->selectionModel());
                    if (row < 0) {
                        List->selectionModel()->clearSelection();
                    } else if (!List->selectionModel()->isRowSelected(row, QModelIndex())) {
                        List->selectionModel()->setCurrentIndex(Model->index(row),
                                                                QItemSelectionModel::ClearAndSelect);
                    }
                    List->viewport()->update();
                    ListClick();
                    PopupAt(mouse->globalPosition().toPoint());
                }
                return true;
            }
            if (mouse->button() == Qt::LeftButton) {
                // The margin and the arrow act on each press, the second press of a double-click too;
                // elsewhere the double-click acts once on the current row.
                if (HitsActionZone(row, pos.x())) {
                    CycleRow(row);
                } else if (event->type() == QEvent::MouseButtonDblClick) {
                    CycleRow(CurrentRow());
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TListDlg::showEvent(QShowEvent* event)
{
    if (!Restored) {
        Restored = true;
        RestoreWindowPos(this, Parameters.ListPos, true);
        // A long list places its names for the first sort once the window is up, so that the work does
        // not hold up its first paint.
        QTimer::singleShot(500, this, [this] { Model->Rows.PrepareSorts(); });
    }
    QDialog::showEvent(event);
}

void TListDlg::hideEvent(QHideEvent* event)
{
    SaveWindowPos(this, Parameters.ListPos, true);
    QDialog::hideEvent(event);
}

void TListDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutButtons();
    // The count lines are laid out anew with the totals.
    ShowTotals();
}

void TListDlg::changeEvent(QEvent* event)
{
    // Minimising the preview minimises the whole program.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && parentWidget())
        parentWidget()->window()->showMinimized();
    QDialog::changeEvent(event);
}
