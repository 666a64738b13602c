/*
 * Adapts the list window to the interfaces the file commands are written against. TListCommandHost
 * forwards row access, selection, refilling, repainting and totals to the TListDlg, and
 * TListDialogs opens the modal dialogs and copies their answers back. ConnectFileCommands ties
 * each menu action and the Open button to a command through Run. Run builds a fresh host and
 * dialog set on every trigger and uses the dialogs set by SetListDialogs in place of the windows
 * whenever one is set. It wraps either set in cGuardedDialogs, so an exception thrown while a
 * dialog is open ends as a reported error and a Cancel or No answer.
 */
#include "preview/ui/ListCommandsUi.h"

#include "model/Messages.h"
#include "model/ui/BusyCursor.h"
#include "preview/ui/CompareNames.h"
#include "preview/ui/FileNameInput.h"
#include "preview/ui/List.h"
#include "preview/ui/ListRemove.h"
#include "preview/ui/MultiRename.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QPushButton>

const cPreviewList& TListCommandHost::Rows() const
{
    return Dlg->Rows();
}

cSelectionAnalysis TListCommandHost::Selection() const
{
    // The analysis is computed anew from the current selection on every call; nothing is cached
    // between calls.
    return Dlg->Rows().AnalyseSelection(Dlg->SelectedRows());
}

std::vector<int> TListCommandHost::SelectedRows() const
{
    return Dlg->SelectedRows();
}

void TListCommandHost::SelectRows(const std::vector<int>& rows)
{
    Dlg->SelectRows(rows);
}

void TListCommandHost::FillList(bool resort, const std::function<void()>& change)
{
    // Nothing may keep pointing at a candidate that change frees.
    Dlg->SelectionPointer1 = Dlg->SelectionPointer2 = nullptr;
    Dlg->FillList(resort, change);
}

void TListCommandHost::RepaintCurrentRow()
{
    const int row = Dlg->CurrentRow();
    // CurrentRow is negative when the list has no current row, and then nothing is repainted;
    // otherwise only that row's rectangle is invalidated.
    if (row >= 0)
        Dlg->List->update(Dlg->List->model()->index(row, 0));
}

void TListCommandHost::ShowTotals()
{
    Dlg->ShowTotals();
}

QString TListCommandHost::WindowTitle() const
{
    return Dlg->windowTitle();
}

void TListCommandHost::ProcessMessages()
{
    // Pumps the event queue so that paints and input are handled while a long command runs.
    QApplication::processEvents();
}

namespace {
// A null pointer means the real windows are used. The pointer is not owned, so whoever sets it
// must keep the object alive until it is reset.
cListDialogs* ScriptedDialogs = nullptr;
} // namespace

void SetListDialogs(cListDialogs* dialogs)
{
    ScriptedDialogs = dialogs;
}

std::optional<QString> TListDialogs::AskFileName(int n1, int n2, const QString& oldName)
{
    TFileNameInputDlg dlg(Dlg);
    dlg.n1 = n1;
    dlg.n2 = n2;
    dlg.SetName(oldName);
    // Rejecting or closing the dialog gives an empty optional; accepting gives the edit's text,
    // which may still equal oldName.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.InputEdt->text();
}

bool TListDialogs::AskMultiRename(cMultiRenameData& data)
{
    TMultiRenameDlg dlg(Dlg);
    dlg.Fill(data);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Matches is written back only on accept, so a cancelled dialog leaves it as it was after
    // Fill.
    data.Matches = dlg.KeptMatches();
    return true;
}

namespace {
// Runs the ask dialog modally, and its compare buttons run the compare commands on the same list
// with a fresh host while it stays open. These calls go around Run, so they get neither the
// guarded dialogs nor the disabled external compare. The result is true only for Accepted.
bool AskAbout(TListDlg* list, TListAskDlg& dlg)
{
    dlg.OnCompareInternally = [list] {
        TListCommandHost host(list);
        Compare2ItmClick(host);
    };
    dlg.OnCompareExternally = [list] {
        TListCommandHost host(list);
        Compare1ItmClick(host);
    };
    return dlg.exec() == QDialog::Accepted;
}
} // namespace

bool TListDialogs::AskListRemove()
{
    // Hands the window's two compare actions to the dialog together with the list itself.
    TListRemoveDlg dlg(Dlg, Dlg->Compare2Itm, Dlg->Compare1Itm);
    return AskAbout(Dlg, dlg);
}

bool TListDialogs::AskListUncopy()
{
    TListUncopyDlg dlg(Dlg, Dlg->Compare2Itm, Dlg->Compare1Itm);
    return AskAbout(Dlg, dlg);
}

void TListDialogs::ShowCompareNames(const cCompareNamesData& data)
{
    // Each field of data is copied onto the dialog. The exec result is ignored because the dialog
    // only shows the names.
    TCompareNamesDlg dlg(Dlg);
    dlg.Type1Lbl->setText(data.Type1);
    dlg.Type2Lbl->setText(data.Type2);
    dlg.Name1Lbl->setText(data.Name1);
    dlg.Name2Lbl->setText(data.Name2);
    dlg.Length1 = data.Length1;
    dlg.Length2 = data.Length2;
    dlg.ShowDiff = data.ShowDiff;
    dlg.n3 = data.n3;
    dlg.n4 = data.n4;
    dlg.RightChk->setChecked(data.RightAligned);
    dlg.exec();
}

namespace {
// The dialogs as the commands get them: an error while one is open is reported under the dialog's
// routine name and counts as Cancel or No, so that the command goes on as after that answer and never
// lets the error out into the window's event handling.
class cGuardedDialogs : public cListDialogs
{
public:
    // Only a reference is held, so the wrapped dialogs must outlive this object, as they do inside
    // Run.
    explicit cGuardedDialogs(cListDialogs& dialogs) : Dialogs(dialogs) {}
    std::optional<QString> AskFileName(int n1, int n2, const QString& oldName) override
    {
        // An error gives the same empty optional as a cancelled input.
        return Guarded(QStringLiteral("FILENAMEINPUT"), std::optional<QString>(),
                       [&] { return Dialogs.AskFileName(n1, n2, oldName); });
    }
    bool AskMultiRename(cMultiRenameData& data) override
    {
        return Guarded(QStringLiteral("MULTIRENAME"), false, [&] { return Dialogs.AskMultiRename(data); });
    }
    bool AskListRemove() override
    {
        return Guarded(QStringLiteral("LISTREMOVE"), false, [&] { return Dialogs.AskListRemove(); });
    }
    bool AskListUncopy() override
    {
        return Guarded(QStringLiteral("LISTUNCOPY"), false, [&] { return Dialogs.AskListUncopy(); });
    }
    void ShowCompareNames(const cCompareNamesData& data) override
    {
        // ShowCompareNames returns nothing; the lambda returns true only to give Guarded a type,
        // and the result is discarded.
        Guarded(QStringLiteral("COMPARENAMES"), true, [&] {
            Dialogs.ShowCompareNames(data);
            return true;
        });
    }

private:
    // Only exceptions derived from std::exception are caught and reported; others pass through.
    // For example, if AskMultiRename throws, ReportRoutineError gets the exception with
    // "MULTIRENAME" and the command sees false.
    template <class T, class F> static T Guarded(const QString& routine, T onError, F ask)
    {
        try {
            return ask();
        } catch (const std::exception& e) {
            ReportRoutineError(e, routine);
            return onError;
        }
    }
    cListDialogs& Dialogs;
};

// Runs a command with the window as its host and the window's dialogs (or a test's).
template <class F> void Run(TListDlg* dlg, F command)
{
    TListCommandHost host(dlg);
    TListDialogs windows(dlg);
    // Both branches yield a cListDialogs&, and the guard wraps either one, so dialogs answered by
    // a test get the same error handling as the windows.
    cGuardedDialogs dialogs(ScriptedDialogs ? *ScriptedDialogs : static_cast<cListDialogs&>(windows));
    // The host and both dialog objects live only for this call, so a command must not keep
    // references to them.
    command(host, dialogs);
}

// The external compare is not started twice while one start is under way.
template <class F> void WithCompare1Disabled(TListDlg* dlg, F f)
{
    // The earlier state is restored instead of simply re-enabling, so an action that was already
    // disabled stays disabled afterwards.
    const bool was = dlg->Compare1Itm->isEnabled();
    dlg->Compare1Itm->setEnabled(false);
    f();
    dlg->Compare1Itm->setEnabled(was);
}
} // namespace

void ConnectFileCommands(TListDlg* dlg)
{
    struct cGroup
    {
        QAction* Item;
        cSidesWanted Sides;
    };
    // The command is copied into the slot, and the slot is connected with dlg as its context, so
    // it is dropped together with the window.
    const auto on = [dlg](QAction* item, std::function<void(cListHost&, cListDialogs&)> f) {
        QObject::connect(item, &QAction::triggered, dlg, [dlg, f] { Run(dlg, f); });
    };
    // Items 1, 2 and 3 of each menu group act on both sides, the source and the destination, in
    // that order; the same pattern is repeated for ShowDir and Shortcut.
    const cGroup groups[] = {{dlg->Open1Itm, cSidesWanted::Both},
                             {dlg->Open2Itm, cSidesWanted::Source},
                             {dlg->Open3Itm, cSidesWanted::Destination}};
    for (const cGroup& g : groups)
        on(g.Item, [s = g.Sides](cListHost& h, cListDialogs&) { OpenClick(h, s); });
    // The Open button does the same as Open1Itm, on both sides.
    QObject::connect(dlg->OpenBtn, &QPushButton::clicked, dlg,
                     [dlg] { Run(dlg, [](cListHost& h, cListDialogs&) { OpenClick(h, cSidesWanted::Both); }); });
    const cGroup show[] = {{dlg->ShowDir1Itm, cSidesWanted::Both},
                           {dlg->ShowDir2Itm, cSidesWanted::Source},
                           {dlg->ShowDir3Itm, cSidesWanted::Destination}};
    for (const cGroup& g : show)
        on(g.Item, [s = g.Sides](cListHost& h, cListDialogs&) { ShowDirClick(h, s); });
    const cGroup shortcuts[] = {{dlg->Shortcut1Itm, cSidesWanted::Both},
                                {dlg->Shortcut2Itm, cSidesWanted::Source},
                                {dlg->Shortcut3Itm, cSidesWanted::Destination}};
    for (const cGroup& g : shortcuts)
        on(g.Item, [s = g.Sides](cListHost& h, cListDialogs&) { ShortcutClick(h, s); });
    QAction* copies[] = {dlg->Copy1Itm, dlg->Copy2Itm, dlg->Copy3Itm};
    // CopyClick receives a number starting at 1: Copy1Itm gives 1, Copy3Itm gives 3.
    for (int i = 0; i < 3; ++i)
        on(copies[i], [item = i + 1](cListHost& h, cListDialogs&) { CopyClick(h, item); });
    on(dlg->ShowName1Itm, [](cListHost& h, cListDialogs& d) { ShowName1Click(h, d); });
    on(dlg->ShowName2Itm, [](cListHost& h, cListDialogs& d) { ShowName2Click(h, d); });
    on(dlg->Rename1Itm, [](cListHost& h, cListDialogs& d) { Rename1ItmClick(h, d); });
    // Rename2Itm and Rename3Itm share RenameLikeClick and differ only in the flag, true for
    // Rename2Itm and false for Rename3Itm.
    on(dlg->Rename2Itm, [](cListHost& h, cListDialogs& d) { RenameLikeClick(h, d, true); });
    on(dlg->Rename3Itm, [](cListHost& h, cListDialogs& d) { RenameLikeClick(h, d, false); });
    // The external compare disables its own action while it runs, so it cannot be started a second
    // time meanwhile.
    on(dlg->Compare1Itm, [dlg](cListHost& h, cListDialogs&) { WithCompare1Disabled(dlg, [&] { Compare1ItmClick(h); }); });
    on(dlg->Compare2Itm, [dlg](cListHost& h, cListDialogs&) {
        WithCompare1Disabled(dlg, [&] {
            // Only the internal compare shows the busy cursor, and only for the lambda's scope;
            // the external compare action is disabled during it as well.
            cBusyCursor busy;
            Compare2ItmClick(h);
        });
    });
}
