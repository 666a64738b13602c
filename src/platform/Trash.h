#pragma once

#include <QString>

// The Recycle Bin of the program: the freedesktop trash of the user (in $XDG_DATA_HOME, or the
// volume's own trash folder for a file on another volume), so that the file manager can restore what
// the program put there. A symbolic link is trashed as the link.

// Moves a file or folder (native path) to the trash; true when it went there.
bool MoveToTrash(const QString& nativePath);
