#pragma once

#include "model/HelpTopics.h"
#include "preview/List.h"
#include "preview/ui/RowDrawing.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TListDlg;

// The list's rows for the view: one entry per row of cPreviewList, drawn whole by TListDelegate.
class TListModel : public QAbstractListModel, public cRowObserver
{
public:
    explicit TListModel(QObject* parent) : QAbstractListModel(parent), Rows(this) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    cPreviewList Rows;

private:
    void BeginReset() override { beginResetModel(); }
    void EndReset() override { endResetModel(); }
    void BeginInsert(int first, int last) override { beginInsertRows(QModelIndex(), first, last); }
    void EndInsert() override { endInsertRows(); }
    void BeginRemove(int first, int last) override { beginRemoveRows(QModelIndex(), first, last); }
    void EndRemove() override { endRemoveRows(); }
};

// Paints a whole row of the list: background by parity or selection, then the folder or the file.
class TListDelegate : public QStyledItemDelegate
{
public:
    explicit TListDelegate(TListDlg* dlg);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TListDlg* Dlg;
};

// The preview list of a run: shows the run's folders and candidates, lets the user change categories,
// open and close folders, sort and filter, and reports OK (result 1) or cancel to the run.
class TListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TListDlg(QWidget* parent = nullptr);
    ~TListDlg() override;

    // --- The list's operations ----------------------------------------------------------------------
    // change runs inside the view's reset, before the rebuild (it may free candidates).
    void FillList(bool resort, const std::function<void()>& change = {});
    void ShowTotals();
    void SetCategoryOfSelection(std::uint16_t category);
    void SetFolderCategory(cFolder& folder, std::uint16_t category);
    void SetCandidateCategory(cCandidate& candidate, std::uint16_t category);
    void ToggleFolder(cFolder& folder, int row);
    int FolderRowOf(int row) const { return Model->Rows.FolderRowOf(row); }
    int FindFolderRow(const QString& title) const { return Model->Rows.FindFolderRow(title); }
    int RowOfObject(const cGeneric* object) const { return Model->Rows.RowOfObject(object); }
    int CurrentRow() const;
    void ListClick();
    // The selected rows, ascending.
    std::vector<int> SelectedRows() const;
    const cPreviewList& Rows() const { return Model->Rows; }
    // Selects exactly the given rows (ascending or not) and makes the first the current row.
    void SelectRows(const std::vector<int>& rows);

    // --- Editing the profile's lists from the selection (ListEditCommands.cpp) ------------------------
    // The Expand and Reduce items; item is the object name of the menu item.
    void AddDirectoriesItmClick(const QString& item);
    void AddFilesItmClick(const QString& item);
    void RemoveDirectoriesItmClick(const QString& item);
    void RemoveFilesItmClick(const QString& item);
    void IdentifyItmClick();

    // Draws one row; used by the delegate.
    void DrawRow(QPainter& p, const QRect& r, int row, bool selected);
    int RowHeight(int row) const;

    // --- Controls -----------------------------------------------------------------------------------
    QToolButton *Lines1Btn, *Lines2Btn, *Sort1Btn, *Sort2Btn, *Sort3Btn, *Sort4Btn, *Sort5Btn, *Sort6Btn,
        *ReverseBtn, *FiltersA1Btn, *FiltersA2Btn, *FiltersA3Btn, *FiltersA4Btn, *FiltersB1Btn, *FiltersB2Btn,
        *FiltersB3Btn, *FiltersB4Btn;
    QWidget* ToolBar;
    QWidget* TopRightPnl;
    // The tool bar and the counts: side by side, or the counts on a line of their own below the tool
    // bar when the room beside it is too small for them.
    QBoxLayout* TopLayout = nullptr;
    bool CountsBelow = false;
    // The buttons: the category buttons and Open at the left, the ending buttons at the right, or on
    // a second row of their own when one row would cut them (a narrow screen, a large scale).
    QBoxLayout* ButtonRows = nullptr;
    QHBoxLayout *CategoryButtons = nullptr, *EndButtons = nullptr;
    QLabel *ForwardDetailsLbl, *ForwardTotalLbl, *CountImg, *BackwardTotalLbl, *BackwardDetailsLbl;
    QLabel *SkipDetailsLbl, *SkipTotalLbl, *DeleteTotalLbl, *DeleteDetailsLbl, *TransferLbl;
    QWidget* PaintBox;
    // Shown only when the scan left names out that the list cannot show (names differing only in case).
    QLabel* ScanInfoLbl = nullptr;
    QToolButton* RereadBtn;
    QListView* List;
    QPushButton *ForwardBtn, *SkipBtn, *DeleteBtn, *BackwardBtn, *OpenBtn, *OkBtn, *CancelBtn, *HelpBtn,
        *PrintBtn;

    QMenu* List1Pop;
    QAction *ForwardItm, *SkipItm, *DeleteItm, *BackwardItm;
    QMenu *OpenMnu, *ShowDirMnu, *ShowNameMnu, *CopyMnu, *RenameMnu, *ShortcutMnu, *CompareMnu;
    QAction *Open1Itm, *Open2Itm, *Open3Itm, *ShowDir1Itm, *ShowDir2Itm, *ShowDir3Itm, *ShowName1Itm,
        *ShowName2Itm, *Copy1Itm, *Copy2Itm, *Copy3Itm, *Rename1Itm, *Rename2Itm, *Rename3Itm, *Shortcut1Itm,
        *Shortcut2Itm, *Shortcut3Itm, *Compare1Itm, *Compare2Itm, *IdentifyItm;
    QAction *OpenThisItm, *CloseThisItm, *OpenSubsItm, *CloseSubsItm, *OpenPathItm, *ClosePathItm,
        *OpenAllItm, *CloseAllItm;
    QMenu *ExpandMnu, *ReduceMnu, *ExpandDirectoriesMnu, *ReduceDirectoriesMnu, *ExpandFilesMnu,
        *ReduceFilesMnu;
    QMenu* List2Pop;
    QAction *OpenAll2Itm, *CloseAll2Itm;

    // --- State --------------------------------------------------------------------------------------
    QColor Block1Clr, Block2Clr, ForwardClr, SkipClr, DeleteClr, BackwardClr;
    QString MyHelpContext = htList;
    cRowSizes Sizes;
    QFont ListFont, ListBoldFont;
    int colArrow = 0;
    int oldba = -1;
    std::uint16_t SelectionState = 0;
    cCandidate* SelectionPointer1 = nullptr;
    cCandidate* SelectionPointer2 = nullptr;
    int SelectionIndex1 = -1;
    int SelectionIndex2 = -1;
    bool SizeEqual = false;
    bool Renameable = false;
    // Commands whose work comes with later parts of the program: ListClick computes their state, but
    // they stay disabled while their name is here.
    QSet<QString> PendingItems;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateToolBar();
    void CreateTopRight();
    void CreateStrip();
    void CreateButtons();
    void CreateMenus();
    QAction* Item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {});
    QMenu* SubMenu(QMenu* menu, const char* name, const QString& caption);
    void CreateListTree(QMenu* root, bool expand);
    void TakeColors();
    void TakeFont();
    void LayoutTopRight();
    void LayoutButtons();
    int CountLineHeight() const;
    // The width the counts need to show every number: details in the short words, totals, symbols.
    int CountsWidthNeeded() const;
    // Pixels as designed at 96 dots per inch, on this screen.
    int Scaled(int pixels) const { return pixels * logicalDpiX() / 96; }
    void PaintStrip();
    void Hint(QWidget* w, const QString& text);

    void LinesClick(bool oneLine);
    void SortClick(cSortMode mode);
    void ReverseClick();
    void FilterClick();
    void OpenClose(cFolderScope scope, bool open);
    void RereadClick();
    void PrintClick();
    void CycleRow(int row);
    bool HitsActionZone(int row, int x) const;
    void PopupAt(const QPoint& globalPos);
    void SelectAll(bool select);
    // Ctrl+A and Ctrl+Shift+A; true when the key was one of them.
    bool SelectAllKey(const QKeyEvent& key);
    void ConnectListEditCommands();
    void RunListEditCommand(const QString& item);

    TListModel* Model;
    QHash<QString, QObject*> Enablables;
    bool Restored = false;
    // The context menu's item a screen reader still holds as its focus: the one last highlighted when
    // the menu closed, until the list's current row moves (and the list tells the reader so).
    QPointer<QAction> ReaderOnMenuItem;
};
