#pragma once

#include "config/ui/NameEdit.h"
#include "model/MyStringList.h"
#include "model/ui/DialogFrame.h"
#include "platform/TimedListing.h"

#include <QListWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class QTreeView;
class TDirectoryTree;
class TDriveList;
class cSourceFileModel;

// "Source": the source drive and the six lists of the open profile (directories to search and to
// exclude; masks of files to compare, enforce, delete and exclude). The user picks a drive, browses its
// directories and files, and moves directories and masks into the lists by buttons, keys or drag and
// drop. OK checks the drive and offers to fill empty lists; only then the fields go back into
// Parameters and the profile is marked changed.
class TSourceDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TSourceDlg(QWidget* parent = nullptr);
    ~TSourceDlg() override;

    // How the file list is sorted: by name (else by type), and the direction of each key (set:
    // ascending as shown).
    bool NameSort = true;
    bool NameDescending = true;
    bool TypeDescending = true;
    // The expanded path whose files the file list shows, and the names last read from it.
    QString FileLvwPath;
    TMyStringList FileList;
    // The time limit of one folder's listing, for the tree and the file list: a folder that does not
    // answer (a dead network mount) leaves the list empty instead of freezing the dialog.
    void SetTimeLimit(int ms);
    int ListingTimeoutMs = DefaultListingTimeoutMs;

    QTabWidget* PageCtl;
    QWidget* DirectoriesTab;
    QWidget* FilesTab;
    QWidget* DrivePnl;
    QWidget* DirectoryPnl;
    QWidget* DirectoryListsPnl;
    QWidget* FilePnl;
    QWidget* FileListsPnl;

    QLineEdit* DriveEdt;
    QToolButton* ReadDriveBtn;
    QToolButton* VerifyDriveBtn;
    TDriveList* DriveLst;
    cNameEdit* DirectoryEdt;
    QToolButton* ShowDirectoryBtn;
    QToolButton* VerifyDirectoryBtn;
    TDirectoryTree* DirectoryTvw;
    QListWidget* SearchDirectoriesLst;
    QListWidget* ExcludeDirectoriesLst;
    QPushButton* AddDirectoriesBtn;
    QPushButton* AddDirectoriesSubsBtn;
    QPushButton* ToggleSubdirectoriesBtn;
    QPushButton* RemoveDirectoriesBtn;
    cNameEdit* FileEdt;
    QToolButton* ShowFileBtn;
    QToolButton* VerifyFileBtn;
    QTreeView* FileLvw;
    cSourceFileModel* FileModel;
    QListWidget* CompareFilesLst;
    QListWidget* EnforceFilesLst;
    QListWidget* DeleteFilesLst;
    QListWidget* ExcludeFilesLst;
    QPushButton* AddFilesBtn;
    QPushButton* AddFilesTypeBtn;
    QPushButton* RemoveFilesBtn;

    QMenu* DrivePop;
    QMenu* DirectoryPop;
    QAction* RootItm;
    QMenu* FilePop;
    QAction* AllFilesItm;
    QMenu* FileLvwPop;
    QAction* OpenItm;
    QAction* ShowFilesItm; // "Show directory in file manager" of the file list
    QAction* IdentifyItm;
    QMenu* DirectoriesPop;
    QAction* ShowItm; // "Show directory in file manager" of the tree

    // The lists the Add and Remove buttons act on; their markers show.
    QListWidget* ActiveDirectoryList() const { return FActiveDirectoryList; }
    QListWidget* ActiveMaskList() const { return FActiveMaskList; }
    // The marker beside a list.
    QLabel* MarkerOf(const QListWidget* list) const;
    bool IsDirectoryList(const QObject* o) const;
    bool IsMaskList(const QObject* o) const;

    void FormShow();
    void ReadDriveBtnClick();
    void VerifyDriveBtnClick();
    void DriveLstChange();
    void ShowDirectoryBtnClick();
    void VerifyDirectoryBtnClick();
    void DirectoryTvwChange();
    void ShowFileBtnClick();
    void VerifyFileBtnClick();
    void FillFileList(bool fromDisk);
    void FileLvwColumnClick(int column);

    void AddDirectories(bool withSubdirectories);
    void ToggleSubdirectoriesBtnClick();
    void RemoveDirectoriesBtnClick();
    void AddFiles(bool asType);
    void RemoveFilesBtnClick();
    // Delete on a list works as its Remove button, when that is enabled.
    void DeleteKeyOn(QListWidget* list);
    // A click on a list: it becomes the active list and its current entry goes into the edit.
    void ListClicked(QListWidget* list);
    void SetActiveList(QListWidget* list);
    void UpdateListButtons();

    // Drag and drop, as the drag events call them. source is the control the drag came from.
    bool AcceptsDrop(QListWidget* target, const QObject* source) const;
    void DropOnList(QListWidget* target, const QObject* source, bool shift);
    bool FormAcceptsDrop(const QObject* source) const;
    void DropOnForm(const QObject* source);

    void OpenItmClick();
    void OpenRow(int row);
    void ShowFilesItmClick();
    void ShowItmClick();
    void IdentifyItmClick();
    // The OK check: false keeps the dialog open.
    bool CheckSpecs();

protected:
    void OkClicked() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildDirectoryPanels();
    void BuildFilePanels();
    void PageChanged(int page);
    void AddEntry(QListWidget* list, const QString& entry, bool select);
    void AddRowMasks(QListWidget* list, bool asType);
    void MoveEntries(QListWidget* source, QListWidget* target);
    void FileLvwCurrentChanged();
    void StoreFields();
    QString FileOfRow(int row) const;
    QList<int> SelectedRows() const;

    QListWidget* FActiveDirectoryList = nullptr;
    QListWidget* FActiveMaskList = nullptr;
    bool FileLvwFocusedLast = false;
    QPoint TreeDragStart;
    bool Shown = false;
};

// Puts the lists' entries into list boxes and reads them back; for the dialogs that edit such lists.
// An entry's text is its model form; it shows as it is on disk.
void FillListBox(QListWidget* listBox, const TMyStringList& list);
QStringList ListBoxEntries(const QListWidget* listBox);
void InsertListBoxEntry(QListWidget* listBox, int row, const QString& entry);
