#include "platform/Trash.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

TEST(Trash, FileGoesToTheTrashOfXdgDataHomeWithItsRestoreInfo)
{
    TempTree tree;
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(tree.Path("data")));
    const QString file = tree.File("work/report 100%.txt", "contents");

    ASSERT_TRUE(MoveToTrash(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(tree.Read("data/Trash/files/report 100%.txt"), "contents");
    const QByteArray info = tree.Read("data/Trash/info/report 100%.txt.trashinfo");
    EXPECT_TRUE(info.startsWith("[Trash Info]\n"));
    EXPECT_TRUE(info.contains("\nPath=" + QUrl::toPercentEncoding(file, "/") + "\n")) << info.constData();
    EXPECT_TRUE(info.contains("report%20100%25.txt"));
    EXPECT_TRUE(info.contains("\nDeletionDate="));
}

TEST(Trash, LinkIsTrashedAsTheLinkAndItsTargetStays)
{
    TempTree tree;
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(tree.Path("data")));
    const QString target = tree.File("keep/target.txt", "keep me");
    const QString link = tree.Symlink("work/link", target);

    ASSERT_TRUE(MoveToTrash(link));
    EXPECT_EQ(tree.Read("keep/target.txt"), "keep me");
    EXPECT_TRUE(QFileInfo(tree.Path("data/Trash/files/link")).isSymLink());
}

TEST(Trash, MissingFileIsNotTrashed)
{
    TempTree tree;
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(tree.Path("data")));
    EXPECT_FALSE(MoveToTrash(tree.Path("nothing.txt")));
}
