#pragma once

#include "config/BatchProfiles.h"
#include "model/ui/DialogFrame.h"

#include <QListWidget>
#include <QStyledItemDelegate>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TDirectoryTree;
class TDriveList;

// A list whose entries are dragged as copies: a drag never removes them from the list it starts in.
class cDragSourceList : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};

// The batch list: entries dropped from the profile file list or moved within the list.
class TBatchList : public cDragSourceList
{
    Q_OBJECT
public:
    explicit TBatchList(QWidget* parent = nullptr);
    // The profile file list whose entries may be dropped here.
    QListWidget* FileList = nullptr;
    // A drop of profile files before the entry at Row (-1: at the end).
    std::function<void(int row)> OnDropFiles;
    // A drop of the list's own selected entries on the entry at Row (-1: the last entry).
    std::function<void(int row)> OnDropEntries;

    // The row a drop at Pos goes to: the entry under it, -1 below the last entry.
    int DropRow(const QPoint& pos) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The entries of the batch list as list items: the entry's fields in the item's data.
cBatchItem BatchItemOf(const QListWidgetItem* item);
void SetBatchItem(QListWidgetItem* item, const cBatchItem& entry);

// Draws a batch entry: drive and directory, the profile in bold, the condition at the right in its
// colour.
class cBatchItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
// The colour of a condition's text on an unselected row.
QColor ContinueModeColor(cContinueMode mode);

// "Profiles": the batch editor. The user picks a drive, a directory and profile files and builds the
// ordered list of the batch's entries, each with its condition for going on. OK writes the list to the
// open batch file's settings and marks it changed.
class TBatchProfilesDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TBatchProfilesDlg(QWidget* parent = nullptr);

    QLineEdit* DriveEdt;
    TDriveList* DriveLst;
    QToolButton* ReadDriveBtn;
    QToolButton* VerifyDriveBtn;
    QLineEdit* DirectoryEdt;
    TDirectoryTree* DirectoryTvw;
    QToolButton* ShowDirectoryBtn;
    QToolButton* VerifyDirectoryBtn;
    QLineEdit* ProfileEdt;
    cDragSourceList* ProfileLvw;
    QToolButton* ShowProfileBtn;
    QToolButton* VerifyProfileBtn;
    QLabel* ProfilesLbl;
    TBatchList* ProfilesLst;
    QPushButton* AddBtn;
    QPushButton* OpenBtn;
    QPushButton* ToggleBtn;
    QPushButton* RemoveBtn;
    QPushButton* UpBtn;
    QPushButton* DownBtn;
    QMenu* DrivePop;
    QMenu* DirectoryPop;
    QMenu* ProfilePop;

    // The profile files of the chosen directory behind ProfileLvw.
    TMyStringList ProfileList = MakeProfileList();

    // Refills ProfileLvw; with Reread, lists the directory's profile files first (within the time
    // limit: a folder that does not answer leaves the list empty).
    void ReadProfiles(bool reread);
    // The time limit of one folder's listing, for the tree and the profile files.
    void SetTimeLimit(int ms);

    void DriveLstChange();
    void ReadDriveBtnClick();
    void DirectoryTvwChange();
    void ShowDirectoryBtnClick();
    void ProfileLvwChange();
    void ShowProfileBtnClick();
    void VerifyDriveBtnClick();
    void VerifyDirectoryBtnClick();
    void VerifyProfileBtnClick();
    void AddBtnClick();
    void ProfilesLstClick();
    void OpenBtnClick();
    void ToggleBtnClick();
    void RemoveBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    // Opens the profile files selected in ProfileLvw, with the drive and directory of the edits.
    void ProfileLvwDblClick();
    // Profile files dropped on the batch list before Row (-1: at the end).
    void DropFiles(int row);
    // The list's selected entries dropped on the entry at Row.
    void DropEntries(int row);
    // The enabled state of the buttons that follow the edits and the list's selection.
    void UpdateButtons();

    // The list's entries in order.
    std::vector<cBatchItem> Items() const;

protected:
    void OkClicked() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Entries of the batch list dropped on the dialog's background are removed.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The edits of the first entry, or "C:", "\" and no profile for an empty batch.
    void SetEditsFromFirstEntry();
    // New entries made from the profile names, inserted at Row; returns their rows.
    std::vector<int> InsertEntries(int row, const QStringList& profiles);
    void StartProfile(const QString& path);
    // Programmatic changes of the pickers do not set off their change handling.
    bool Updating = false;
    int ListingTimeoutMs = DefaultListingTimeoutMs;
    bool Shown = false;
};
