#pragma once

#include <QByteArray>

#include <sys/stat.h>
#include <sys/types.h>

// Whether someone else may write to a file or a folder: the one judgement behind every check of the
// program's own folders and of the files it obeys.
//
// "Someone else" is a user other than this one and root (who may write anything anyway). The other
// write bit lets everybody write. The group write bit lets someone else write only where another user
// can use the group: a member named in the group database, or a user whose primary group it is. On
// systems that give each user a group of their own and the umask 002, the user's own folders carry the
// group write bit and are still the user's alone (ssh judges them the same way). A group the system
// does not know counts as used by others. Where an access ACL is set, the group bits are its mask and
// no longer say whom they let in: any group write bit counts then.

// Whether another user than this one and root can use the group. The group and user databases are
// read once per group and process.
bool GroupHasOtherUsers(gid_t group);

// Whether someone else may write to what st describes. fd is an open handle of it (O_PATH will do),
// used only to look for an ACL; -1 when there is none, and then any group write bit counts.
bool OthersMayWrite(const struct stat& st, int fd);

// The same for a native path, never through a link at its last name (st: its lstat).
bool OthersMayWriteAt(const QByteArray& nativePath, const struct stat& st);
