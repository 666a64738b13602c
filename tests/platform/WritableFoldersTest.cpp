#include "platform/WritableFolders.h"
#include "platform/FileStream.h"
#include "platform/FolderHandles.h"
#include "platform/Trash.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// A change inside a folder its owner may not write opens the folder for the change and gives it its
// bits back afterwards. As root the bits stop nothing, so there is nothing to open: these cases need an
// ordinary user (the unprivileged run of the tests).
namespace {

unsigned ModeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void SetMode(const QString& path, unsigned mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

struct cChange
{
    const char* Name;
    unsigned FolderMode;
    std::function<cErrorCode(const QString& ro)> Call;
    // What lies in the folder afterwards.
    QStringList Expected;
};

void PrintTo(const cChange& c, std::ostream* os)
{
    *os << c.Name;
}

class WritableFolders : public ::testing::TestWithParam<cChange>
{
protected:
    TempTree Tree;
    QString Ro;

    void SetUp() override
    {
        if (::geteuid() == 0)
            GTEST_SKIP() << "as root a folder's bits stop nothing";
        Tree.File("ro/old.txt", "old");
        Ro = Tree.Path("ro");
    }
    void TearDown() override
    {
        if (!Ro.isEmpty())
            ::chmod(QFile::encodeName(Ro).constData(), 0755);
    }
};

cErrorCode Create(const QString& ro)
{
    std::unique_ptr<cFileStream> file;
    return cFileStream::Create(ro + "/new.txt", cCreateMode::CreateNew, file);
}

} // namespace

TEST_P(WritableFolders, AChangeInsideOpensTheFolderUntilTheScopeEnds)
{
    const cChange& c = GetParam();
    SetMode(Ro, c.FolderMode);
    {
        const cFolderHandleScope scope({Tree.Root()});
        ASSERT_EQ(c.Call(Ro), 0);
        EXPECT_EQ(ModeOf(Ro), c.FolderMode | 0300);
        EXPECT_EQ(OpenedFolderCount(), 1);
    }
    EXPECT_EQ(ModeOf(Ro), c.FolderMode);
    EXPECT_EQ(OpenedFolderCount(), 0);
    ::chmod(QFile::encodeName(Ro).constData(), 0755);
    QStringList names;
    for (const char* n : {"old.txt", "new.txt", "renamed.txt", "new"})
        if (QFile::exists(Ro + "/" + QLatin1String(n)))
            names << n;
    EXPECT_EQ(names, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WritableFolders,
    ::testing::Values(
        cChange{"Create", 0555, Create, {"old.txt", "new.txt"}},
        cChange{"Remove", 0555, [](const QString& ro) { return RemoveFile(ro + "/old.txt"); }, {}},
        cChange{"Rename",
                0555,
                [](const QString& ro) { return RenameFile(ro + "/old.txt", ro + "/renamed.txt"); },
                {"renamed.txt"}},
        cChange{"Link",
                0555,
                [](const QString& ro) { return LinkFile(ro + "/old.txt", ro + "/new.txt"); },
                {"old.txt", "new.txt"}},
        cChange{"MakeFolder",
                0555,
                [](const QString& ro) { return MakeDirectory(ro + "/new"); },
                {"old.txt", "new"}},
        // A folder its owner may not even search gets that permission for the change as well.
        cChange{"CreateInUnsearchable", 0444, Create, {"old.txt", "new.txt"}},
        cChange{
            "RemoveFromPrivate", 0500, [](const QString& ro) { return RemoveFile(ro + "/old.txt"); }, {}}),
    [](const ::testing::TestParamInfo<cChange>& info) { return std::string(info.param.Name); });

TEST(WritableFolderRules, OnlyWhatHelpsAndOnlyWithinAScope)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "as root a folder's bits stop nothing";
    TempTree tree;
    tree.File("ro/old.txt", "old");
    const QString ro = tree.Path("ro");
    SetMode(ro + "/old.txt", 0444);
    SetMode(ro, 0555);

    // Outside a scope the folder stays as it is and the change fails.
    EXPECT_EQ(RemoveFile(ro + "/old.txt"), ec::AccessDenied);
    EXPECT_EQ(ModeOf(ro), 0555u);
    {
        const cFolderHandleScope scope({tree.Root()});
        // A file that its own bits keep closed: opening the folder does not help, and it is closed
        // again at once.
        std::unique_ptr<cFileStream> file;
        EXPECT_EQ(cFileStream::Create(ro + "/old.txt", cCreateMode::CreateOrOpen, file), ec::AccessDenied);
        EXPECT_EQ(ModeOf(ro), 0555u);
        EXPECT_EQ(OpenedFolderCount(), 0);
        // Bits given to the folder on purpose after it was opened stay.
        ASSERT_EQ(RemoveFile(ro + "/old.txt"), 0);
        SetMode(ro, 0700);
    }
    EXPECT_EQ(ModeOf(ro), 0700u);

    // A folder of another user (root's read-only /sys) is left alone; the change fails as before.
    const cFolderHandleScope scope;
    EXPECT_EQ(MakeDirectory("/sys/nerolt-test"), ec::AccessDenied);
    EXPECT_EQ(OpenedFolderCount(), 0);
    EXPECT_EQ(ModeOf("/sys"), 0555u);
}

TEST(WritableFolderRules, TheTrashTakesAFileOutOfAReadOnlyFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "as root a folder's bits stop nothing";
    TempTree tree;
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(tree.Path("data")));
    tree.File("ro/old.txt", "old");
    const QString ro = tree.Path("ro");
    SetMode(ro, 0555);
    bool moved = false;
    {
        const cFolderHandleScope scope({tree.Path("ro")});
        moved = MoveToTrash(ro + "/old.txt");
    }
    const unsigned mode = ModeOf(ro);
    ::chmod(QFile::encodeName(ro).constData(), 0755);
    EXPECT_TRUE(moved);
    EXPECT_EQ(mode, 0555u);
    EXPECT_FALSE(QFile::exists(ro + "/old.txt"));
    EXPECT_EQ(tree.Read("data/Trash/files/old.txt"), "old");
}
