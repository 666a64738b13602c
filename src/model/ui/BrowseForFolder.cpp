/*
 * Shows a Qt file dialog that picks only folders, starting in the folder that SpecialFolder maps
 * from the shell number Root. It hands back the picked path converted to model form with a
 * trailing backslash.
 */
#include "model/ui/BrowseForFolder.h"

#include "model/Names.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

// A number it does not know, or a location that is empty or missing, falls back to the home
// folder; CSIDL_DRIVES returns "/" without that check.
QString SpecialFolder(int root)
{
    QString folder;
    switch (root) {
    case CSIDL_DESKTOP:
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case CSIDL_PERSONAL:
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case CSIDL_DRIVES:
        return QStringLiteral("/");
    default:
        break;
    }
    return QDir(folder).exists() && !folder.isEmpty() ? folder : QDir::homePath();
}

} // namespace

void BrowseForFolder(QWidget* Owner, int Root, const QString& Prompt, bool AllowNewFolder, QString& Folder)
{
    // Cleared first, so every early return leaves Folder empty.
    Folder.clear();
    QFileDialog dialog(Owner, Prompt, SpecialFolder(Root));
    dialog.setObjectName(QStringLiteral("BrowseForFolderDlg"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // A read-only picker has no button for a new folder.
    dialog.setOption(QFileDialog::ReadOnly, !AllowNewFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString picked = FromNativePath(dialog.selectedFiles().first());
    Folder = AddTrailingBackslash(picked);
}
