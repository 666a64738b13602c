/*
 * Shows the program's open and save dialogs, or calls choosers set by SetFileChoosers in their
 * place. Run converts the folder to a native path on the way in and the chosen file back to the
 * program's form on the way out.
 */
#include "app/ui/FileDialogs.h"

#include "app/MainTexts.h"
#include "platform/NativePath.h"

#include <QFileDialog>

namespace {
cOpenFileChooser OpenChooser;
cSaveFileChooser SaveChooser;

QString NativeFolder(const QString& folder)
{
    return folder.isEmpty() ? QString() : ToNativePath(folder);
}

QString Run(QFileDialog& dialog, const QString& folder, const QString& name)
{
    // The toolkit's own dialog is always used, and the patterns in each filter stay hidden behind
    // its description.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!folder.isEmpty())
        dialog.setDirectory(NativeFolder(folder));
    if (!name.isEmpty())
        dialog.selectFile(name);
    // Cancelling, or accepting with no file, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return FromNativePath(dialog.selectedFiles().constFirst());
}
} // namespace

QStringList DialogFilters(const QString& pipeFilter)
{
    // The descriptions keep their own text; the patterns follow in parentheses, which the dialog hides.
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    // Entries come in pairs, and an odd last entry is dropped. Example: "Profiles|*.nrp;*.nrb"
    // gives "Profiles (*.nrp *.nrb)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return filters;
}

QString ChooseOpenFile(QWidget* parent, const QString& folder, const QString& name)
{
    if (OpenChooser)
        return OpenChooser(folder, name);
    QFileDialog dialog(parent, QStringLiteral("Open File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("nrp"));
    dialog.setNameFilters(DialogFilters(OpenFilter));
    return Run(dialog, folder, name);
}

QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                       const QString& folder, const QString& name)
{
    // A set chooser gets no default suffix, and an empty filter reaches it still empty.
    if (SaveChooser)
        return SaveChooser(filter, folder, name);
    QFileDialog dialog(parent, QStringLiteral("Save File"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setNameFilters(DialogFilters(filter.isEmpty() ? ProfileSaveFilter : filter));
    return Run(dialog, folder, name);
}

void SetFileChoosers(cOpenFileChooser open, cSaveFileChooser save)
{
    OpenChooser = std::move(open);
    SaveChooser = std::move(save);
}
