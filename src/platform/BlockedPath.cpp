/*
 * Tells what blocks a file path. It uses lstat at the name itself and, when that reports ENOTDIR,
 * walks up the path to the lowest existing ancestor that is not a folder. A regular file owned by
 * the effective user still fills in Path and Owner but keeps Kind None. A missing name with
 * nothing wrong above it gives an empty result.
 */
#include "platform/BlockedPath.h"

#include "platform/NativeName.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

cBlockedPath FindBlockedPath(const QString& nativeFile)
{
    cBlockedPath blocked;
    QByteArray path = NativePathBytes(nativeFile);
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) == 0) {
        blocked.Path = nativeFile;
        blocked.Owner = st.st_uid;
        if (S_ISDIR(st.st_mode))
            blocked.Kind = cBlockKind::Folder;
        else if (S_ISLNK(st.st_mode))
            blocked.Kind = cBlockKind::Link;
        else if (!S_ISREG(st.st_mode))
            blocked.Kind = cBlockKind::Special;
        else if (st.st_uid != ::geteuid())
            blocked.Kind = cBlockKind::OtherOwner;
        return blocked;
    }
    // Errors other than ENOTDIR, such as a missing file, leave Kind None and Path empty.
    if (errno != ENOTDIR)
        return blocked;
    // Something that is not a folder above it: the lowest name there is, walking up.
    for (qsizetype slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/')) {
        // Example: for /a/b/c/f with /a/b a file, /a/b/c fails with ENOTDIR, then /a/b is found
        // and not a folder, giving FileAtFolder at /a/b. The root "/" is never checked.
        path.truncate(slash);
        // stat follows links, so a link to a folder counts as a folder here.
        if (::stat(path.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                blocked.Kind = cBlockKind::FileAtFolder;
                blocked.Path = NativePathFromBytes(path);
            }
            break;
        }
        if (errno != ENOTDIR)
            break;
    }
    return blocked;
}
