/*
 * Wraps Qt's own (non-native) file dialog for the open, save and browse choices, turning
 * "description|patterns|..." text into the dialog's name filters and converting paths between the
 * native form and the program's form. Each Choose function first checks its file-scope chooser
 * function; when one is set, it answers and no dialog is built. Otherwise the dialog is configured
 * and handed to Run, which presets the folder and name, runs the dialog and returns the first
 * chosen file, or an empty string on cancel. For browsing, a proxy model narrows the listing to
 * folders and executable files while an executable filter is selected, switched by the dialog's
 * filterSelected signal.
 */
#include "model/ui/FileDialogs.h"

#include "model/FileFilters.h"
#include "platform/NativePath.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace {
// Empty by default, in which case the real dialogs run. SetFileChoosers and SetFileChooser replace
// them.
cOpenFileChooser OpenChooser;
cSaveFileChooser SaveChooser;
cFileChooser BrowseChooser;

// Shows folders and executable files while the executable filter is chosen, everything else otherwise.
class cExecutableProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Leaves the filter alone when the state does not change. Otherwise invalidateFilter makes the
    // proxy test every row again under the new state.
    void SetActive(bool active)
    {
        if (Active == active)
            return;
        Active = active;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!Active)
            return true;
        // Rows pass unfiltered unless the source is a file system model that can give each row's
        // file info.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        // Column 0 of the row under Parent identifies the entry whose file info decides.
        return ExecutableFilterAccepts(files->fileInfo(files->index(row, 0, parent)));
    }

private:
    bool Active = false;
};

// An empty folder stays empty rather than being converted.
QString NativeFolder(const QString& folder)
{
    return folder.isEmpty() ? QString() : ToNativePath(folder);
}

QString Run(QFileDialog& dialog, const QString& folder, const QString& name)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Keeps the patterns in parentheses, added by DialogFilters, out of the filter list's text.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!folder.isEmpty())
        dialog.setDirectory(NativeFolder(folder));
    if (!name.isEmpty())
        dialog.selectFile(name);
    // Cancel, or an accepted dialog with nothing selected, gives an empty string. Otherwise the
    // first selected file is converted back to the program's form.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return FromNativePath(dialog.selectedFiles().constFirst());
}
} // namespace

// Pairs are read two parts at a time, and a trailing description without patterns is dropped. For
// example "Profiles|*.nrp;*.bat" gives "Profiles (*.nrp *.bat)", and "A|*.a|B" gives only "A
// (*.a)".
QStringList DialogFilters(const QString& pipeFilter)
{
    // The descriptions keep their own text; the patterns follow in parentheses, which the dialog hides.
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return filters;
}

QString ChooseOpenFile(QWidget* parent, const QString& folder, const QString& name)
{
    // A set test chooser answers instead of the dialog and never sees Parent.
    if (OpenChooser)
        return OpenChooser(folder, name);
    QFileDialog dialog(parent, QStringLiteral("Open File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A typed name without an extension gets ".nrp".
    dialog.setDefaultSuffix(QStringLiteral("nrp"));
    dialog.setNameFilters(DialogFilters(OpenFilter));
    return Run(dialog, folder, name);
}

QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                       const QString& folder, const QString& name, const QString& title)
{
    // The test chooser gets Filter as passed, even when empty, not the ProfileSaveFilter default
    // used below.
    if (SaveChooser)
        return SaveChooser(filter, folder, name);
    QFileDialog dialog(parent, title);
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

bool ExecutableFilterAccepts(const QFileInfo& info)
{
    return info.isDir() || (info.isFile() && info.isExecutable());
}

bool IsExecutableFilter(const QString& patterns)
{
    return patterns.trimmed().compare(QStringLiteral("*.exe"), Qt::CaseInsensitive) == 0;
}

QString ChooseFile(QWidget* parent, const cFileChoice& choice, bool mustExist)
{
    if (BrowseChooser)
        return BrowseChooser(choice);
    QFileDialog dialog(parent, choice.Title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Only a default extension other than "exe" (in any case) is added to typed names.
    if (choice.DefaultExt.compare(QStringLiteral("exe"), Qt::CaseInsensitive) != 0)
        dialog.setDefaultSuffix(choice.DefaultExt);
    // Programs here carry no extension: the executable filter lists every name and the proxy keeps the
    // folders and the files that may be executed.
    const QStringList parts = choice.Filter.split(u'|');
    QStringList filters;
    QStringList executableFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const bool executable = IsExecutableFilter(parts[i + 1]);
        // An executable pair's patterns become "*", so "Executable files|*.exe" shows as
        // "Executable files (*)". The pair always has two parts, so value(0) is its single filter.
        const QString filter = DialogFilters(parts[i] + u'|' + (executable ? QStringLiteral("*") : parts[i + 1]))
                                   .value(0);
        filters << filter;
        if (executable)
            executableFilters << filter;
    }
    // Parented to the dialog, so it is deleted with it.
    auto* proxy = new cExecutableProxy(&dialog);
    // Set before the proxy is installed, because a proxy model only applies to Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(proxy);
    dialog.setNameFilters(filters);
    // Compares the full filter text as shown in the dialog, from a copy of the list held by the
    // lambda.
    const auto follow = [proxy, executableFilters](const QString& filter) {
        proxy->SetActive(executableFilters.contains(filter));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    // filterSelected fires only on a change, so the initially selected first filter is applied by
    // hand.
    if (!filters.isEmpty())
        follow(filters.constFirst());
    return Run(dialog, choice.Folder, choice.Name);
}

void SetFileChooser(cFileChooser chooser)
{
    BrowseChooser = std::move(chooser);
}
