/*
 * Checks how errno values map to cErrorCode. It covers a fixed table where several errno values
 * can share one code, the fallback for values outside the table, and the path-aware variant that
 * looks at the file system to tell apart cases one errno covers.
 */
#include "platform/ErrorCodes.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cerrno>

// Several errno values share one code: EACCES, EPERM and EISDIR all expect 5, and ENOSPC and
// EDQUOT both expect 112. Zero must stay zero so success passes through unchanged.
TEST(ErrorCodes, ErrnoTable)
{
    const struct
    {
        int Errno;
        cErrorCode Code;
    } cases[] = {
        {0, 0},
        {ENOENT, 2},
        {EACCES, 5},
        {EPERM, 5},
        {EROFS, 19},
        {EBUSY, 32},
        {ENOSPC, 112},
        {EDQUOT, 112},
        {EINVAL, 87},
        {ENAMETOOLONG, 206},
        {EEXIST, 80},
        {ENOTEMPTY, 145},
        {EXDEV, 17},
        {EIO, 1117},
        {ENOTDIR, 267},
        {EMFILE, 4},
        {ENOMEM, 8},
        {ETIMEDOUT, 1460},
        {ECANCELED, 1235},
        {EHOSTDOWN, 53},
        {EHOSTUNREACH, 53},
        {ENOTCONN, 64},
        {ECONNREFUSED, 1225},
        {ENOMEDIUM, 21},
        {ELOOP, 1921},
        {EISDIR, 5},
        {ETXTBSY, 32},
        {EILSEQ, 123},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrnoToErrorCode(c.Errno), c.Code) << "errno " << c.Errno;
}

TEST(ErrorCodes, UnknownErrnoIsAFailureNotSuccess)
{
    // An errno absent from the table, whether a real one (EADV) or a value out of any range
    // (99999), must map to a failure code and never to 0.
    EXPECT_EQ(ErrnoToErrorCode(EADV), ec::GenFailure);
    EXPECT_EQ(ErrnoToErrorCode(99999), ec::GenFailure);
}

TEST(ErrorCodes, PathDecidesTheFinerCases)
{
    TempTree tree;
    tree.File("file.txt", "x");
    tree.Folder("dir");
    // ENOENT is FileNotFound when the parent folder exists and PathNotFound when the parent is
    // missing too. ENOTDIR below a file is PathNotFound, and on the file itself it is Directory.
    EXPECT_EQ(ErrnoToErrorCodeForPath(ENOENT, tree.Path("missing.txt")), ec::FileNotFound);
    EXPECT_EQ(ErrnoToErrorCodeForPath(ENOENT, tree.Path("nodir/missing.txt")), ec::PathNotFound);
    EXPECT_EQ(ErrnoToErrorCodeForPath(ENOTDIR, tree.Path("file.txt/x")), ec::PathNotFound);
    EXPECT_EQ(ErrnoToErrorCodeForPath(ENOTDIR, tree.Path("file.txt")), ec::Directory);
    EXPECT_EQ(ErrnoToErrorCodeForPath(EEXIST, tree.Path("dir")), ec::AlreadyExists);
    EXPECT_EQ(ErrnoToErrorCodeForPath(EEXIST, tree.Path("file.txt")), ec::FileExists);
    EXPECT_EQ(ErrnoToErrorCodeForPath(EACCES, tree.Path("file.txt")), ec::AccessDenied);
}
