#pragma once

#include "model/ui/DialogFrame.h"
#include "preview/ListCommands.h"

class QLabel;
class QTreeWidget;

// Shows the files that pair up unambiguously (to be renamed on OK) and those that do not; the user can
// open files and take pairs out before renaming.
class TMultiRenameDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TMultiRenameDlg(QWidget* parent = nullptr);
    // Fills both lists; the rows keep their index into data's vectors.
    void Fill(const cMultiRenameData& data);
    // The pairs still in MatchLvw, top to bottom.
    std::vector<cMultiRenameRow> KeptMatches() const;

    QWidget *MismatchPnl, *MatchPnl, *ButtonPnl;
    QLabel *MismatchLbl, *MatchLbl, *If1Lbl, *If2Lbl, *If3Lbl;
    QTreeWidget *MismatchLvw, *MatchLvw;
    QPushButton *OpenBtn, *RemoveBtn;
    QTreeWidget* CurrentLvw = nullptr;

    void SetMismatchLbl();
    void SetMatchLbl();
    void RemoveBtnClick();
    void OpenBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTreeWidget* MakeList(QWidget* panel, const char* name, const QString& hint);
    void ListClicked(QTreeWidget* list);
    void FitColumns(QTreeWidget* list);
    cMultiRenameData Data;
};
