#pragma once

#include <QString>

class cParameters;

// Files and folders dropped on the main window, in the program's path form ("C:\Data\Mail").
struct cDroppedItem
{
    QString Path;
    bool IsFolder = false;
};

// Adds one dropped item to the open file, reading Shift and Ctrl as they are now:
// - a profile: a folder becomes a search directory (with Ctrl an excluded directory): its path without
//   the drive, with a trailing backslash, and "*" for its subfolders unless Shift is held; a file
//   becomes a compare mask (with Ctrl an excluded file): "*" and its extension, or with Shift its name,
//   a name without extension taking a trailing dot as the scan gives it ("*." or "README.");
//   nothing is added that the list already holds;
// - a batch file: a file ending exactly in ".nrp" becomes an entry; everything else is ignored;
// - no file: nothing.
// Returns whether something was added. Marking the file changed is the caller's, after all items.
bool AddDroppedItem(cParameters& p, const cDroppedItem& item, bool shift, bool ctrl);
