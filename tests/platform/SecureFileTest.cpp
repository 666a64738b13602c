#include "platform/SecureFile.h"

#include "support/TempTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

unsigned ModeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

// Files written by name (settings, profiles, snapshots, trimmed logs) are put in place by a rename: a
// new one is private, an existing one keeps its mode, and nothing is left beside it.
TEST(SecureFileTest, SavedFilesKeepTheirModeAndNewOnesArePrivate)
{
    TempTree tree;
    EXPECT_EQ(SaveFileAtomically(tree.Path("new.ini"), "one"), ec::Success);
    EXPECT_EQ(ModeOf(tree.Path("new.ini")), 0600u);
    tree.File("shared.nrp", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(tree.Path("shared.nrp")).constData(), 0640), 0);
    EXPECT_EQ(SaveFileAtomically(tree.Path("shared.nrp"), "new"), ec::Success);
    EXPECT_EQ(tree.Read("shared.nrp"), "new");
    EXPECT_EQ(ModeOf(tree.Path("shared.nrp")), 0640u);
    EXPECT_EQ(SaveFileAtomically(tree.Path("missing/x.ini"), "x"), ec::PathNotFound);
    EXPECT_EQ(QDir(tree.Root()).entryList(QDir::Files), QStringList({"new.ini", "shared.nrp"}));
}

// A link at the name, put there by someone who may write the folder, is refused; what it points to
// (here a private file of the user running the program) is not touched, and no temporary file stays.
TEST(SecureFileTest, LinkAtTheNameIsRefusedAndItsTargetUntouched)
{
    TempTree tree;
    tree.File("private/secret", "the owner's data");
    ASSERT_EQ(::chmod(QFile::encodeName(tree.Path("private/secret")).constData(), 0600), 0);
    tree.Folder("shared");
    ASSERT_TRUE(QFile::link(tree.Path("private/secret"), tree.Path("shared/Work.nrp.lst")));
    EXPECT_EQ(SaveFileAtomically(tree.Path("shared/Work.nrp.lst"), "snapshot"), ec::StoppedOnSymlink);
    EXPECT_EQ(tree.Read("private/secret"), "the owner's data");
    EXPECT_EQ(ModeOf(tree.Path("private/secret")), 0600u);
    EXPECT_EQ(QDir(tree.Path("shared")).entryList(QDir::Files | QDir::System | QDir::Hidden),
              QStringList{"Work.nrp.lst"});
    EXPECT_EQ(QDir(tree.Path("private")).entryList(QDir::Files), QStringList{"secret"});
}

} // namespace
