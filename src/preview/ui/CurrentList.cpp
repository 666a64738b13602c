/*
 * Shows a list of entries under a count and a label, lets the user remove selected entries with
 * the Remove button or the Delete key, and hands back what is left. ShowCurrentListDialog creates
 * the dialog, fills it through SetContents, runs it modally, and on OK reads the remaining rows
 * back through Entries. The Remove button is enabled only while rows are selected; the selection
 * signal, SetContents and RemoveBtnClick all keep it that way. FRemoved records that at least one
 * row was taken out.
 */
#include "preview/ui/CurrentList.h"

#include "engine/ui/RunWindow.h"
#include "model/Global.h"
#include "model/HelpTopics.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TCurrentListDlg::TCurrentListDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Current List"), htList)
{
    setObjectName(QStringLiteral("CurrentListDlg"));
    setWindowTitle(RunWindowTitle(QStringLiteral("Current List"), Parameters.ProfileName));
    setFixedSize(472, 361);

    auto* root = new QVBoxLayout(this);
    CountLbl = new QLabel(this);
    CountLbl->setObjectName(QStringLiteral("CountLbl"));
    CountLbl->setTextFormat(Qt::PlainText);
    NameLbl = new QLabel(this);
    NameLbl->setObjectName(QStringLiteral("NameLbl"));
    NameLbl->setTextFormat(Qt::PlainText);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setAccessibleName(QStringLiteral("Entries"));
    // Shift and Ctrl clicks can select several rows, so one Remove takes them all.
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The filter lets eventFilter see the list's key presses before the list handles them.
    List->installEventFilter(this);
    RemoveBtn = new QPushButton(QStringLiteral("Remove"), this);
    RemoveBtn->setObjectName(QStringLiteral("RemoveBtn"));
    // Without auto-default, Enter keeps going to OK even after Remove has had the focus.
    RemoveBtn->setAutoDefault(false);
    RemoveBtn->setEnabled(false);

    root->addWidget(CountLbl);
    root->addSpacing(6);
    root->addWidget(NameLbl);
    root->addWidget(List, 1);
    const cOkCancelHelp row = AddOkCancelHelp();
    OKBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RemoveBtn);
    buttons->addLayout(row.Row, 1);
    root->addLayout(buttons);

    connect(RemoveBtn, &QPushButton::clicked, this, &TCurrentListDlg::RemoveBtnClick);
    connect(List, &QListWidget::itemSelectionChanged, this,
            [this] { RemoveBtn->setEnabled(!List->selectedItems().isEmpty()); });
    setTabOrder(List, RemoveBtn);
    setTabOrder(RemoveBtn, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);
}

void TCurrentListDlg::SetContents(const QString& countText, const QString& label, const QStringList& entries)
{
    CountLbl->setText(countText);
    NameLbl->setText(label);
    List->clear();
    List->addItems(entries);
    // The freshly filled list has no selection, so Remove starts disabled.
    RemoveBtn->setEnabled(false);
}

QStringList TCurrentListDlg::Entries() const
{
    QStringList result;
    for (int i = 0; i < List->count(); ++i)
        result << List->item(i)->text();
    return result;
}

void TCurrentListDlg::RemoveBtnClick()
{
    // Also covers direct calls, such as the Delete key path, while nothing is selected.
    if (!RemoveBtn->isEnabled())
        return;
    // Painting is held off so that removing many rows repaints only once.
    List->setUpdatesEnabled(false);
    // Walking backwards keeps the unchecked indexes valid. With rows 0 to 4 and rows 1 and 3
    // selected, taking 3 first leaves row 1 at index 1.
    for (int i = List->count() - 1; i >= 0; --i)
        if (List->item(i)->isSelected()) {
            // takeItem hands the item over to the caller, so it must be deleted here.
            delete List->takeItem(i);
            FRemoved = true;
        }
    List->setUpdatesEnabled(true);
    // Every selected row is gone, so nothing that could be removed stays selected.
    RemoveBtn->setEnabled(false);
}

bool TCurrentListDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Delete counts, and only while rows are selected. Shift, Ctrl or Alt with
        // Delete, or Delete with no selection, goes on to the list.
        if (key->key() == Qt::Key_Delete &&
            (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0 &&
            RemoveBtn->isEnabled()) {
            RemoveBtnClick();
            // Returning true keeps the list from also handling the key.
            return true;
        }
    }
    return TDialogFrame::eventFilter(watched, event);
}

std::optional<QStringList> ShowCurrentListDialog(QWidget* parent, const QString& countText,
                                                 const QString& label, const QStringList& entries)
{
    TCurrentListDlg dlg(parent);
    dlg.SetContents(countText, label, entries);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Events queued while the dialog closed are handled before the caller goes on.
    QApplication::processEvents();
    if (!ok)
        return std::nullopt;
    // The dialog is a local, so its entries are copied out before it is destroyed.
    return dlg.Entries();
}
