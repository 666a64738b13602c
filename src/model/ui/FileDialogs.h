#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QFileInfo;
class QWidget;

// The main window's open and save dialogs. Paths come and go in the program's form ("C:\Data\x.nrp");
// an empty result means the user cancelled.

// The filters of a "description|patterns|description|patterns" text as the file dialog takes them.
QStringList DialogFilters(const QString& pipeFilter);

// "Open File": profiles and batch files; the file must exist. Folder and Name preset the dialog.
QString ChooseOpenFile(QWidget* parent, const QString& folder, const QString& name);
// "Save File" (or another title) with the given filter and default extension; asks before overwriting.
QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                       const QString& folder, const QString& name,
                       const QString& title = QStringLiteral("Save File"));

// Tests answer the dialogs instead of a user; an empty function restores the dialogs.
using cOpenFileChooser = std::function<QString(const QString& folder, const QString& name)>;
using cSaveFileChooser =
    std::function<QString(const QString& filter, const QString& folder, const QString& name)>;
void SetFileChoosers(cOpenFileChooser open, cSaveFileChooser save);

// The file dialog of the dialogs' "Browse ..." buttons: an existing file, with a title, a
// "description|patterns|..." filter, a default extension (added to a typed name without one), the
// folder to start in and the name to preset (both in the program's form). The filter "Executable
// files (*.exe)" shows the folders and the files that may be executed, and its extension "exe" is
// never added. Returns the chosen file in the program's form, empty when the user cancels.
struct cFileChoice
{
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString Folder;
    QString Name;
};
// Without MustExist a name that does not exist yet may be chosen too (a file the program will create).
QString ChooseFile(QWidget* parent, const cFileChoice& choice, bool mustExist = true);

// What the executable filter shows: folders, and files with an execute bit.
bool ExecutableFilterAccepts(const QFileInfo& info);
// Whether a "description|patterns" pair is the executable filter.
bool IsExecutableFilter(const QString& patterns);

// Tests answer the browse dialogs instead of a user; an empty function restores the dialog.
using cFileChooser = std::function<QString(const cFileChoice& choice)>;
void SetFileChooser(cFileChooser chooser);
