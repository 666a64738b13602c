#include "platform/UnusedFile.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

// A file is removed only when nobody has it open: a copy still being written (by this or another
// process) is never pulled away.
TEST(UnusedFile, RemovedOnlyWhenNobodyHasItOpen)
{
    struct cCase
    {
        const char* Name;
        QIODevice::OpenMode HeldOpen; // NotOpen: nobody holds it
        bool Removed;
    };
    const cCase cases[] = {
        {"closed", QIODevice::NotOpen, true},
        {"being written", QIODevice::WriteOnly | QIODevice::Append, false},
        {"being read", QIODevice::ReadOnly, false},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempTree tree;
        const QString path = tree.File("Cpy0123ABCD.tmp", "content");
        QFile holder(path);
        if (c.HeldOpen != QIODevice::NotOpen) {
            ASSERT_TRUE(holder.open(c.HeldOpen));
        }
        bool removed = !c.Removed;
        EXPECT_EQ(RemoveFileIfUnused(path, removed), 0u);
        EXPECT_EQ(removed, c.Removed);
        EXPECT_EQ(tree.Exists("Cpy0123ABCD.tmp"), !c.Removed);
    }
}

TEST(UnusedFile, OnlyRegularFiles)
{
    TempTree tree;
    tree.File("real", "x");
    const QString link = tree.Symlink("link", tree.Path("real"));
    const QString fifo = tree.Fifo("fifo");
    for (const QString& path : {link, fifo, tree.Folder("dir"), tree.Path("missing")}) {
        bool removed = true;
        EXPECT_EQ(RemoveFileIfUnused(path, removed), 0u) << path.toStdString();
        EXPECT_FALSE(removed) << path.toStdString();
    }
    EXPECT_TRUE(tree.Exists("link") && tree.Exists("fifo") && tree.Exists("dir") && tree.Exists("real"));
}
