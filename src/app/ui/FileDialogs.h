#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The main window's open and save dialogs. Paths come and go in the program's form ("C:\Data\x.nrp");
// an empty result means the user cancelled.

// The filters of a "description|patterns|description|patterns" text as the file dialog takes them.
QStringList DialogFilters(const QString& pipeFilter);

// "Open File": profiles and batch files; the file must exist. Folder and Name preset the dialog.
QString ChooseOpenFile(QWidget* parent, const QString& folder, const QString& name);
// "Save File" with the given filter and default extension; asks before overwriting.
QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                       const QString& folder, const QString& name);

// Tests answer the dialogs instead of a user; an empty function restores the dialogs.
using cOpenFileChooser = std::function<QString(const QString& folder, const QString& name)>;
using cSaveFileChooser =
    std::function<QString(const QString& filter, const QString& folder, const QString& name)>;
void SetFileChoosers(cOpenFileChooser open, cSaveFileChooser save);
