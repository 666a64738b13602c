/*
 * Connects the preview window's list-edit menu actions (adding or removing files and directories,
 * and identifying) to the shared list-edit routines. It also supplies cListDlgEditUi, the window
 * side that those routines call back into for the link dialog, the current-list dialog, repaints,
 * totals and the wait cursor. Every trigger builds a fresh cListDlgEditUi and runs the command on
 * the model's rows, the selection and the parameters. ListClick then follows, so the window
 * updates to match the changed rows.
 */
#include "preview/ListEdit.h"
#include "preview/ui/CurrentList.h"
#include "preview/ui/List.h"
#include "engine/ui/ShowLink.h"

#include <QAction>
#include <QApplication>
#include <QListView>

#include <exception>

namespace {

// The preview window's side of the list commands: its dialogs, repainting and hourglass.
class cListDlgEditUi : public cListEditUi
{
public:
    explicit cListDlgEditUi(TListDlg* dlg) : Dlg(dlg) {}

    // Shows the link dialog for c as editable rather than info-only and returns the exec code as
    // it is. The pending events are handled after the dialog closes and before the command goes on
    // with the result.
    int ShowLink(cCandidate& c) override
    {
        TShowLinkDlg dlg(Dlg);
        dlg.pc = &c;
        dlg.InfoOnly = false;
        const int result = dlg.exec();
        QApplication::processEvents();
        return result;
    }
    std::optional<QStringList> ShowCurrentList(const QString& countText, const QString& label,
                                               const QStringList& entries) override
    {
        return ShowCurrentListDialog(Dlg, countText, label, entries);
    }
    void CategoriesChanged() override
    {
        Dlg->List->viewport()->update();
        Dlg->ShowTotals();
    }
    // Calls must come in pairs: each true pushes an override cursor onto QApplication's stack and
    // each false pops one.
    void SetBusy(bool busy) override
    {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    TListDlg* Dlg;
};

} // namespace

void TListDlg::ConnectListEditCommands()
{
    // Table entries whose Item names no QAction child of the window are skipped without a
    // connection.
    for (const cListCommand& command : ListCommands()) {
        const QString item = QLatin1String(command.Item);
        auto* action = findChild<QAction*>(item);
        if (!action)
            continue;
        // The slot keeps a reference to the table entry, so that entry must stay alive for as long
        // as the connection exists.
        connect(action, &QAction::triggered, this, [this, item, &command] {
            // The branch only picks the handler: all four handlers call RunListEditCommand with
            // the same item.
            const bool directories =
                command.Entry == cListEntry::Directory || command.Entry == cListEntry::DirectoryWithSubs;
            if (command.Add)
                directories ? AddDirectoriesItmClick(item) : AddFilesItmClick(item);
            else
                directories ? RemoveDirectoriesItmClick(item) : RemoveFilesItmClick(item);
        });
    }
    connect(IdentifyItm, &QAction::triggered, this, &TListDlg::IdentifyItmClick);
}

void TListDlg::RunListEditCommand(const QString& item)
{
    // An unknown item does nothing; ListClick is not called either.
    const cListCommand* command = FindListCommand(item);
    if (!command)
        return;
    cListDlgEditUi ui(this);
    RunListCommand(*command, Model->Rows, SelectedRows(), Parameters, ui);
    ListClick();
}

void TListDlg::AddDirectoriesItmClick(const QString& item)
{
    RunListEditCommand(item);
}

void TListDlg::AddFilesItmClick(const QString& item)
{
    RunListEditCommand(item);
}

void TListDlg::RemoveDirectoriesItmClick(const QString& item)
{
    RunListEditCommand(item);
}

void TListDlg::RemoveFilesItmClick(const QString& item)
{
    RunListEditCommand(item);
}

void TListDlg::IdentifyItmClick()
{
    // Returns without acting whenever the action is disabled, also when this method is called
    // directly rather than through the action.
    if (!IdentifyItm->isEnabled())
        return;
    cListDlgEditUi ui(this);
    RunIdentify(Model->Rows, SelectedRows(), Parameters, ui);
    ListClick();
}
