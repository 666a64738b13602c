#pragma once

#include "preview/ListCommands.h"

class QWidget;
class TListDlg;

// The list window as the file commands see it.
class TListCommandHost : public cListHost
{
public:
    explicit TListCommandHost(TListDlg* dlg) : Dlg(dlg) {}
    const cPreviewList& Rows() const override;
    cSelectionAnalysis Selection() const override;
    std::vector<int> SelectedRows() const override;
    void SelectRows(const std::vector<int>& rows) override;
    void FillList(bool resort, const std::function<void()>& change = {}) override;
    void RepaintCurrentRow() override;
    void ShowTotals() override;
    QString WindowTitle() const override;
    void ProcessMessages() override;

private:
    TListDlg* Dlg;
};

// The command dialogs as windows over the list.
class TListDialogs : public cListDialogs
{
public:
    explicit TListDialogs(TListDlg* dlg) : Dlg(dlg) {}
    std::optional<QString> AskFileName(int n1, int n2, const QString& oldName) override;
    bool AskMultiRename(cMultiRenameData& data) override;
    bool AskListRemove() override;
    bool AskListUncopy() override;
    void ShowCompareNames(const cCompareNamesData& data) override;

private:
    TListDlg* Dlg;
};

// Tests answer the command dialogs; nullptr restores the windows.
void SetListDialogs(cListDialogs* dialogs);

// Connects the file commands of the list's menu and its Open button.
void ConnectFileCommands(TListDlg* dlg);
