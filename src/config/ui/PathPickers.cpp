/*
 * Builds the menus and runs the steps that the source and destination dialogs share around a drive
 * edit, a drive list and a directory tree. The two Attach functions create context menus and hand
 * back the item they add through a reference parameter. ReadDriveIntoTree and ShowDirectoryInTree
 * both normalise the edit's text, write it back when it changed, expand variables, and stop on an
 * empty result before touching the list or the tree. While the tree is read or selected, both
 * block the tree's selection model signals, so selection handlers do not run partway through a
 * step. The Verify and Show functions only expand text and pass it on to a message or to the file
 * manager.
 */
#include "config/ui/PathPickers.h"

#include "config/ui/DirectoryTree.h"
#include "config/ui/DriveList.h"
#include "config/ui/NameEdit.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/Variables.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/VariableMenu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include <utility>

QMenu* AttachDirectoryMenu(QLineEdit* directoryEdt, QAction*& rootItm)
{
    // AttachVariableMenu supplies the menu with the directory variables. The root item and a
    // separator are then put in front of its first action.
    QMenu* menu = AttachVariableMenu(directoryEdt, DirectoryVariableItems, QStringLiteral("Directory"));
    menu->setObjectName(QStringLiteral("DirectoryPop"));
    rootItm = new QAction(QStringLiteral("Set to \\"), menu);
    rootItm->setObjectName(QStringLiteral("RootItm"));
    // value(0) gives null when the menu has no actions. Qt's insertAction and insertSeparator then
    // append, so the root item still comes before any variables.
    QAction* first = menu->actions().value(0);
    menu->insertAction(first, rootItm);
    menu->insertSeparator(first);
    QObject::connect(rootItm, &QAction::triggered, directoryEdt, [directoryEdt] {
        directoryEdt->setText(QStringLiteral("\\"));
        // end(false) moves the caret after the "\" without selecting it.
        directoryEdt->end(false);
    });
    return menu;
}

QMenu* AttachTreeMenu(QWidget* owner, TDirectoryTree* tree, QAction*& showItm,
                      const std::function<void()>& show)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("DirectoriesPop"));
    QAction* item = menu->addAction(QStringLiteral("Show directory in file manager"), owner, show);
    item->setObjectName(QStringLiteral("ShowItm"));
    showItm = item;
    // With this policy the tree emits customContextMenuRequested instead of showing its own menu.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        tree, &QWidget::customContextMenuRequested, owner, [tree, menu, item](const QPoint& pos) {
            // The enabled state is worked out again on each popup, so a new selection or a change
            // to the directory program setting takes effect the next time the menu opens.
            item->setEnabled(tree->currentIndex().isValid() && !Parameters.Programm.pShowA.isEmpty());
            // For a scroll area such as a tree view, Qt gives pos in viewport coordinates, which
            // is why the viewport maps it to the screen.
            menu->popup(tree->viewport()->mapToGlobal(pos));
        });
    return menu;
}

void ReadDriveIntoTree(QLineEdit* driveEdt, QToolButton* readDriveBtn, TDriveList* driveLst,
                       TDirectoryTree* tree, const std::function<void()>& showDirectory)
{
    const QString typed = driveEdt->text();
    const QString normal = NormalizeDriveName(typed);
    if (normal != typed)
        driveEdt->setText(normal);
    // Forces the normalised text onto the screen before the read, which may be long and runs under
    // the busy cursor.
    driveEdt->repaint();
    const QString drive = ExpandVariables(normal);
    // An empty expansion leaves the list, the tree and the button untouched.
    if (drive.isEmpty())
        return;
    {
        cBusyCursor busy;
        readDriveBtn->setEnabled(false);
        // The list's change handler is taken out and left null, so AddDrive does not fire it. It
        // is put back only after the tree has been read and shown.
        const auto onChange = std::exchange(driveLst->OnChange, nullptr);
        driveLst->AddDrive(drive);
        {
            const QSignalBlocker blocker(tree->selectionModel());
            // The blocker releases the selection model when this inner scope closes, so the
            // showDirectory call that follows does get its signals.
            tree->Read(drive);
        }
        showDirectory();
        driveLst->OnChange = onChange;
        readDriveBtn->setEnabled(true);
    }
    // AddDrive can change the edit's text, so the normalised text is written back when it differs.
    if (driveEdt->text() != normal)
        driveEdt->setText(normal);
}

QString ShowDirectoryInTree(cNameEdit* directoryEdt, TDirectoryTree* tree)
{
    // Works on the edit's stored form, which is also what the normalised text is written back
    // into.
    const QString typed = directoryEdt->Stored();
    const QString normal = NormalizeDirectoryName(typed);
    if (normal != typed)
        directoryEdt->SetStored(normal);
    directoryEdt->repaint();
    const QString directory = ExpandVariables(normal);
    if (directory.isEmpty())
        return {};
    QString shown;
    {
        const QSignalBlocker blocker(tree->selectionModel());
        tree->SetSelection(directory);
        shown = tree->Selection();
    }
    // Names on disk differ by case here: the edit takes the spelling of the directory found, so that
    // what is read and stored reaches that directory.
    if (!HasVariable(normal) && normal.compare(shown, Qt::CaseInsensitive) == 0 && normal != shown)
        directoryEdt->SetStored(shown);
    // Returns the expanded text, not the tree's selection; the two can differ in letter case.
    return directory;
}

void VerifyDriveText(const QString& text)
{
    const QString drive = ExpandVariables(text);
    // The message id depends on whether the expanded text is a valid drive name, and that expanded
    // text is passed as the message's argument.
    ShowMessageById(MessageOptionsOf(Parameters),
                    IsValidDriveName(drive) ? QStringLiteral("GOODDRIVE") : QStringLiteral("BADDRIVE"),
                    {drive});
}

void VerifyDirectoryText(const QString& text)
{
    // Checked in the form that Add stores: "/srv/photos" is taken as "\srv\photos\" there.
    const QString directory = NormalizeDirectoryName(ExpandVariables(text));
    ShowMessageById(MessageOptionsOf(Parameters),
                    IsValidDirectoryName(directory) ? QStringLiteral("GOODDIRECTORY")
                                                    : QStringLiteral("BADDIRECTORY"),
                    {directory});
}

void ShowTreeDirectory(const QString& caption, const QString& driveText, const TDirectoryTree* tree)
{
    // The file manager gets the expanded drive text joined directly to the tree's selection, with
    // no separator added between them.
    ShowDirectory(MessageOptionsOf(Parameters), caption, ExpandVariables(driveText) + tree->Selection(),
                  false);
}
