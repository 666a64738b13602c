#pragma once

#include <QString>

#include <cstdint>
#include <sys/types.h>

// What stands at the name of a file the program keeps for itself (or at a folder above it) so that the
// file cannot be used: told to the user with what to remove.
enum class cBlockKind : std::uint8_t
{
    None,         // nothing known in the way
    Folder,       // a folder at the file's name
    Special,      // a FIFO, socket or device at the file's name
    Link,         // a symbolic link at the file's name (never followed)
    OtherOwner,   // a file of another user at the file's name
    FileAtFolder, // a file (or anything else) where a folder above the file belongs
};

struct cBlockedPath
{
    cBlockKind Kind = cBlockKind::None;
    QString Path; // native: what is in the way
    uid_t Owner = 0;
};

// Looks at a native file path, without following a link at its name.
cBlockedPath FindBlockedPath(const QString& nativeFile);
