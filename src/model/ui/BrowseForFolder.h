#pragma once

#include <QString>

class QWidget;

// Special folders a folder picker can start in (the shell's numbers).
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_DRIVES = 0x11;

// Lets the user pick a folder, starting in the special folder Root, with Prompt as the title; the
// picker offers no way to make a new folder unless AllowNewFolder. Folder receives the picked folder
// (model path with a trailing "\"), or stays empty when the user cancels.
void BrowseForFolder(QWidget* Owner, int Root, const QString& Prompt, bool AllowNewFolder, QString& Folder);
