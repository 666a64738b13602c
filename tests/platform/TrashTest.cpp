/*
 * Checks MoveToTrash against a trash folder under XDG_DATA_HOME, which ScopedEnv points into a
 * temporary tree. The file lands in Trash/files, and a .trashinfo file in Trash/info records its
 * percent-encoded path and its deletion date. A link is trashed as the link itself, a missing file
 * fails, and a name whose bytes are not UTF-8 is recorded under those bytes.
 */
#include "platform/Trash.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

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
    // Path is percent-encoded with '/' left as it is, so the space and '%' in the name appear as
    // %20 and %25.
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

// A name whose bytes are not UTF-8 (carried as U+F080..U+F0FF) goes to the trash too, and its restore
// information names the original bytes.
TEST(Trash, ANameThatIsNotUtf8IsTrashedAndRestoresUnderItsOwnBytes)
{
    TempTree tree;
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(tree.Path("data")));
    tree.Folder("work");
    const QByteArray raw = QFile::encodeName(tree.Path("work")) + "/caf\xe9.txt";
    FILE* out = std::fopen(raw.constData(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("latin", out);
    std::fclose(out);
    // The same name as a QString: the lone byte 0xE9, which is not valid UTF-8, is carried as
    // U+F0E9, that is, 0xF000 plus the byte.
    const QString carried = tree.Path("work") + QStringLiteral("/caf") + QChar(0xF0E9) + QStringLiteral(".txt");

    ASSERT_TRUE(MoveToTrash(carried));
    struct stat st
    {
    };
    EXPECT_NE(::lstat(raw.constData(), &st), 0) << "still in its folder";
    EXPECT_TRUE(QDir(tree.Path("work")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // The info file's name is not predicted; the test only requires that exactly one exists.
    const QStringList infos = QDir(tree.Path("data/Trash/info")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(infos.size(), 1);
    const QByteArray info = tree.Read("data/Trash/info/" + infos[0]);
    // The Path line must encode the raw byte as %E9, not the UTF-8 bytes of the carried character.
    EXPECT_TRUE(info.contains("\nPath=" + raw.toPercentEncoding("/") + "\n")) << info.constData();
    EXPECT_TRUE(info.contains("caf%E9.txt")) << info.constData();
}
