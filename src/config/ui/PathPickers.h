#pragma once

#include <QString>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;
class TDirectoryTree;
class cNameEdit;
class TDriveList;

// What the source and destination dialogs share around their drive list and directory tree: the edits'
// menus, the tree's menu and the steps of "Read directories from
// drive" and "Show directory in tree".

// The directory edit's menu: "Set to \" (RootItm, the text becomes "\" with the caret at its end), a
// separator and the directory variables. Returns the menu; rootItm receives the item.
QMenu* AttachDirectoryMenu(QLineEdit* directoryEdt, QAction*& rootItm);

// The tree's menu with its one item "Show directory in file manager" (ShowItm), enabled when a node is
// selected and a directory program is set. The item runs show.
QMenu* AttachTreeMenu(QWidget* owner, TDirectoryTree* tree, QAction*& showItm,
                      const std::function<void()>& show);

// Read directories from drive: the drive text normalised (written back when it changed); when it
// expands to a drive, it is added to the list (without the list's change event) and its tree is read,
// then showDirectory runs. The typed text is put back when the list changed the edit.
void ReadDriveIntoTree(QLineEdit* driveEdt, QToolButton* readDriveBtn, TDriveList* driveLst,
                       TDirectoryTree* tree, const std::function<void()>& showDirectory);

// Show directory in tree: the directory text normalised (written back when it changed), selected in the
// tree without its change event, and given the letter case of the directory on disk when it holds no
// variable. Returns the expanded directory (empty: nothing was shown).
QString ShowDirectoryInTree(cNameEdit* directoryEdt, TDirectoryTree* tree);

// The Verify buttons: GOODDRIVE/BADDRIVE and GOODDIRECTORY/BADDIRECTORY for the expanded text.
void VerifyDriveText(const QString& text);
void VerifyDirectoryText(const QString& text);

// Show directory in file manager for the expanded drive text and the tree's directory.
void ShowTreeDirectory(const QString& caption, const QString& driveText, const TDirectoryTree* tree);
