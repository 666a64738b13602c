#include "platform/FileRunLock.h"

#include "platform/GuardedPath.h"

#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One holder at a time for the file itself, by any of its names; a file only its owner may read
// (a profile kept 0400) is locked as well, and the lock goes with its holder.
TEST(FileRunLockTest, OneHolderForEveryNameOfTheFile)
{
    TempTree tree;
    const QString file = tree.File("Job.nrp", "x");
    const QString hard = tree.Path("Hard.nrp");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hard).constData()), 0);
    const QString link = tree.Symlink("Link.nrp", file);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0400), 0);

    cFileRunLock first;
    ASSERT_EQ(first.Take(file), ec::Success);
    EXPECT_TRUE(first.Held());
    for (const QString& name : {file, hard, link}) {
        cFileRunLock second;
        EXPECT_EQ(second.Take(name), ec::SharingViolation) << name.toStdString();
        EXPECT_FALSE(second.Held());
    }
    first.Release();
    cFileRunLock again;
    EXPECT_EQ(again.Take(hard), ec::Success);
    EXPECT_EQ(QFile(file).size(), 1) << "the file is never changed";
}

TEST(FileRunLockTest, WhatIsNoRegularFileIsNotWaitedFor)
{
    TempTree tree;
    cFileRunLock lock;
    EXPECT_EQ(lock.Take(tree.Fifo("pipe")), ec::NotRegularFile);
    EXPECT_EQ(lock.Take(tree.Folder("folder")), ec::NotRegularFile);
    EXPECT_EQ(lock.Take(tree.Path("missing")), ec::FileNotFound);
    EXPECT_FALSE(lock.Held());
}

} // namespace
