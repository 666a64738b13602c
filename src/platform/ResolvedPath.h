#pragma once

#include <QString>

// The one name the file system knows a file by: every symbolic link on the way resolved, "." and ".."
// gone. Two native paths that reach one file (through a link to it, to its folder or to any folder
// above) give the same text. Names keep their case: the file system tells them apart by it.
//
// What does not exist yet (a file not saved so far, a folder still to be made) is resolved as far as
// the path exists, and the rest is appended as it is written. A relative or empty path is given back
// unchanged.
QString ResolvedNativePath(const QString& nativePath);
