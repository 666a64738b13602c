#pragma once

#include <QString>

#include <cerrno>
#include <initializer_list>

// A folder whose owner may not write in it (a read-only folder copied with its bits, as cp copies it)
// would stop every later change of a file inside it, where the program's users expect what the
// read-only attribute of a folder means elsewhere: nothing for the files in it. So, within a
// cFolderHandleScope (FolderHandles.h), a call that creates, replaces, renames or removes an entry and
// fails for want of its folder's write or search permission opens that folder to its owner (u+wx) when
// the owner lacks one of them and this process may change the folder's bits, and is tried once more.
// The folder gets its exact previous bits back when the last scope ends (the end of a phase, after a
// failure or a cancel as well), or earlier when many folders are open at once; a try that fails all
// the same gives them back at once. A folder this process may not change (another user's, one on a
// read-only volume) stays as it is and the call fails as before. Outside a scope nothing is opened.
//
// Folders are named by the open handles of the scope (cPathAt::Dir); the bits are changed through the
// handle, never by path, so a folder swapped for a link is never touched.

// Opens the folder of a handle to its owner (see above); true when its bits were changed now, so that
// the failed call is worth one more try. False outside a scope (AT_FDCWD), for a folder its owner may
// already write and search, and when the bits cannot be changed.
bool OpenFolderToOwner(int dir);
// Gives the folder of a handle, opened by OpenFolderToOwner, its previous bits back at once.
void PutFolderBack(int dir);
// Gives every opened folder its previous bits back, unless they were changed since; the end of the last
// scope does it.
void PutBackOpenedFolders();
// How many folders are open to their owner now.
int OpenedFolderCount();
// The permission bits the folder at a native path had before OpenFolderToOwner opened it; -1 when it is
// not open to its owner now. A folder opened for a change inside it only looks writable: whether it is
// read-only is a question about these bits.
int BitsBeforeOpened(const QString& nativePath);

// Runs Call (a change of an entry relative to the open folders Dirs: -1 with errno on failure, as the
// kernel's calls return) and, while it fails with EACCES, opens the next of Dirs to its owner and runs
// it once more. When it fails in the end, the folders it opened get their bits back. errno is the
// last try's.
template <class tCall>
auto WithWritableFolders(std::initializer_list<int> dirs, tCall call) -> decltype(call())
{
    auto result = call();
    int opened[4];
    int count = 0;
    for (int dir : dirs) {
        const int err = errno;
        if (result != -1 || err != EACCES || count == 4)
            break;
        if (!OpenFolderToOwner(dir)) {
            errno = err;
            continue;
        }
        opened[count++] = dir;
        result = call();
    }
    if (result == -1 && count > 0) {
        const int err = errno;
        for (int k = 0; k < count; ++k)
            PutFolderBack(opened[k]);
        errno = err;
    }
    return result;
}
