#include "platform/GuardedPath.h"
#include "platform/LockedFile.h"
#include "platform/OtherWriters.h"
#include "platform/SecureFile.h"

#include "support/TempTree.h"

#include <QDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// The run log and a snapshot are files that other users can reach when they lie in a folder others may
// write. Each case runs as root in CI and as an ordinary user (scripts/test-unprivileged): "another
// user" is uid 65534 for root and root for the ordinary user.
namespace {

constexpr uid_t OtherUser = 65534;

bool IsRoot()
{
    return ::geteuid() == 0;
}

void Chmod(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

struct stat StatOf(const QString& path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// A file of another user that everybody may write, at a name of the tree (as root), or root's own
// file where an ordinary user cannot plant one.
QString ForeignFile(TempTree& tree, const QString& name)
{
    if (!IsRoot())
        return QStringLiteral("/etc/passwd");
    const QString path = tree.File(name, "the other user's");
    EXPECT_EQ(::chown(QFile::encodeName(path).constData(), OtherUser, OtherUser), 0);
    Chmod(path, 0666);
    return path;
}

struct cPlantedRow
{
    const char* Name;
    // Plants the case in the tree; returns the log's path.
    std::function<QString(TempTree&)> Plant;
    cErrorCode Expected;
    // A file whose bytes must stay as they are; empty for none.
    const char* Untouched;
};

class PlantedLog : public ::testing::TestWithParam<cPlantedRow>
{
};

// Neither the writer nor the reader of the log goes through what someone else planted, and what the
// plant points to stays as it was.
TEST_P(PlantedLog, IsRefusedWithItsReason)
{
    const cPlantedRow& row = GetParam();
    TempTree tree;
    tree.File("private/secret", "the owner's data");
    Chmod(tree.Path("private/secret"), 0600);
    Chmod(tree.Path("private"), 0700);
    const QString log = row.Plant(tree);
    const QByteArray before = row.Untouched ? tree.Read(row.Untouched) : QByteArray();
    const QByteArray foreignBefore = [&] {
        QByteArray data;
        ReadWholeFile(log, data);
        return data;
    }();

    QFile file;
    EXPECT_EQ(OpenLockedForWriting(log, file), row.Expected);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(OpenLockedForReading(log, file), row.Expected);
    QByteArray data;
    EXPECT_EQ(ReadTrustedFile(log, cFileTrust{}, data, 1024 * 1024), row.Expected);
    if (row.Untouched) {
        EXPECT_EQ(tree.Read(row.Untouched), before);
    }
    QByteArray after;
    ReadWholeFile(log, after);
    EXPECT_EQ(after, foreignBefore);
    EXPECT_EQ(QDir(tree.Path("private")).entryList(QDir::Files), QStringList{"secret"});
    EXPECT_FALSE(tree.Exists("elsewhere/inner/new.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlantedLog,
    ::testing::Values(cPlantedRow{"AnotherUsersFileEverybodyMayWrite",
                                  [](TempTree& tree) { return ForeignFile(tree, "shared/log.txt"); },
                                  ec::NotOwnFile, nullptr},
                      // A second name of the user's own file: whoever made it reads the log there.
                      cPlantedRow{"HardLinkAtTheName",
                                  [](TempTree& tree) {
                                      tree.Folder("shared");
                                      EXPECT_EQ(
                                          ::link(QFile::encodeName(tree.Path("private/secret")).constData(),
                                                 QFile::encodeName(tree.Path("shared/log.txt")).constData()),
                                          0);
                                      return tree.Path("shared/log.txt");
                                  },
                                  ec::FileHasOtherNames, "private/secret"},
                      cPlantedRow{"LinkAtTheName",
                                  [](TempTree& tree) {
                                      tree.Folder("shared");
                                      tree.Symlink("shared/log.txt", tree.Path("private/secret"));
                                      return tree.Path("shared/log.txt");
                                  },
                                  ec::StoppedOnSymlink, "private/secret"},
                      // shared/logs -> private: the log would land beside (or on) the owner's files. Anyone
                      // may rename or replace names in a folder without the sticky bit, so no link there is
                      // followed, whoever it belongs to.
                      cPlantedRow{"LinkInTheFolderPathOfAFolderOthersMayWrite",
                                  [](TempTree& tree) {
                                      tree.Folder("shared");
                                      Chmod(tree.Path("shared"), 0777);
                                      tree.Symlink("shared/logs", tree.Path("private"));
                                      return tree.Path("shared/logs/secret");
                                  },
                                  ec::LinkInSharedFolder, "private/secret"},
                      cPlantedRow{"LinkFurtherUpThePath",
                                  [](TempTree& tree) {
                                      tree.Folder("shared");
                                      Chmod(tree.Path("shared"), 0777);
                                      tree.Folder("elsewhere/inner");
                                      tree.Symlink("shared/logs", tree.Path("elsewhere"));
                                      return tree.Path("shared/logs/inner/new.txt");
                                  },
                                  ec::LinkInSharedFolder, nullptr}),
    [](const ::testing::TestParamInfo<cPlantedRow>& info) { return std::string(info.param.Name); });

// What the walk may follow: links in folders nobody else may write, and in a sticky folder the links
// that nobody else can have put there.
TEST(GuardedPathTest, LinksThatNobodyElseCanHavePutAreFollowed)
{
    TempTree tree;
    tree.Folder("real");
    tree.Folder("mine");
    Chmod(tree.Path("mine"), 0755);
    tree.Symlink("mine/logs", tree.Path("real"));
    tree.Folder("sticky");
    Chmod(tree.Path("sticky"), 01777);
    tree.Symlink("sticky/logs", tree.Path("real"));
    // A relative link and one with ".." on the way.
    tree.Symlink("mine/up", "../real");
    for (const char* via : {"mine/logs", "sticky/logs", "mine/up", "mine/../real"}) {
        SCOPED_TRACE(via);
        const QString path = tree.Path(via) + QStringLiteral("/sub/log.txt");
        QFile file;
        ASSERT_EQ(OpenLockedForWriting(path, file), ec::Success);
        EXPECT_EQ(file.write("x"), 1);
        file.close();
        EXPECT_EQ(tree.Read("real/sub/log.txt").right(1), "x");
        EXPECT_EQ(StatOf(tree.Path("real/sub/log.txt")).st_mode & 07777, 0600u);
        EXPECT_EQ(OpenLockedForReading(path, file), ec::Success);
    }

    // Another user's link in the sticky folder is not followed.
    if (IsRoot()) {
        tree.Symlink("sticky/theirs", tree.Path("real"));
        ASSERT_EQ(::lchown(QFile::encodeName(tree.Path("sticky/theirs")).constData(), OtherUser, OtherUser),
                  0);
        QFile file;
        EXPECT_EQ(OpenLockedForWriting(tree.Path("sticky/theirs/log.txt"), file), ec::LinkInSharedFolder);
    }
}

// The user's own file with the group or other write bit is the user's choice for the log, but a
// snapshot that others may write is not trusted; root's own file is trusted for a snapshot.
TEST(GuardedPathTest, WhatTheTrustAsksOfAFile)
{
    TempTree tree;
    tree.File("open.txt", "x");
    Chmod(tree.Path("open.txt"), 0666);
    QByteArray data;
    EXPECT_EQ(ReadTrustedFile(tree.Path("open.txt"), cFileTrust{}, data, 100), ec::Success);
    EXPECT_EQ(ReadTrustedFile(tree.Path("open.txt"), cFileTrust{true, false}, data, 100),
              ec::OthersMayWriteFile);
    Chmod(tree.Path("open.txt"), 0644);
    EXPECT_EQ(ReadTrustedFile(tree.Path("open.txt"), cFileTrust{true, false}, data, 100), ec::Success);
    EXPECT_EQ(data, "x");
    EXPECT_EQ(ReadTrustedFile(tree.Path("missing.txt"), cFileTrust{}, data, 100), ec::FileNotFound);
    EXPECT_EQ(ReadTrustedFile(tree.Path("missing/x.txt"), cFileTrust{}, data, 100), ec::PathNotFound);
    if (!IsRoot()) {
        // Root's file: another user's for the log, trusted for a snapshot.
        EXPECT_EQ(ReadTrustedFile(QStringLiteral("/etc/passwd"), cFileTrust{}, data, 1 << 20),
                  ec::NotOwnFile);
        EXPECT_EQ(ReadTrustedFile(QStringLiteral("/etc/passwd"), cFileTrust{true, false}, data, 1 << 20),
                  ec::Success);
    }
}

// Saving over a file that another user planted replaces it by a rename (never writing into it) with
// a private file of the user's own: the planted file's mode is not handed on.
TEST(GuardedPathTest, SavingOverAnotherUsersFileMakesAPrivateOne)
{
    if (!IsRoot())
        GTEST_SKIP() << "only root can plant another user's file";
    TempTree tree;
    const QString planted = ForeignFile(tree, "Work.nrp.lst");
    cFd kept(::open(QFile::encodeName(planted).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(SaveFileAtomically(planted, "ours"), ec::Success);
    EXPECT_EQ(tree.Read("Work.nrp.lst"), "ours");
    const struct stat st = StatOf(planted);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The planted file itself was not written.
    char buffer[64] = {};
    EXPECT_EQ(::pread(kept.Get(), buffer, sizeof buffer - 1, 0), ssize_t(16));
    EXPECT_STREQ(buffer, "the other user's");
}

// Whose a file is that the program would obey, and whether someone else could have put it there.
TEST(GuardedPathTest, OpenFileToReadTellsWhoCouldHavePutTheFileThere)
{
    TempTree tree;
    tree.File("mine.nrp", "x");
    tree.Fifo("pipe.nrp");
    tree.Folder("folder.nrp");
    cFd fd(-1);
    cFileOrigin origin;
    ASSERT_EQ(OpenFileToRead(tree.Path("mine.nrp"), fd, origin), ec::Success);
    EXPECT_FALSE(origin.Foreign()) << "the user's own file, in a shared folder too";
    EXPECT_EQ(OpenFileToRead(tree.Path("pipe.nrp"), fd, origin), ec::NotRegularFile);
    EXPECT_EQ(OpenFileToRead(tree.Path("folder.nrp"), fd, origin), ec::NotRegularFile);
    EXPECT_EQ(OpenFileToRead(tree.Path("missing.nrp"), fd, origin), ec::FileNotFound);
    ASSERT_EQ(OpenFileToRead(QStringLiteral("/etc/passwd"), fd, origin), ec::Success);
    EXPECT_FALSE(origin.Foreign()) << "root's file";
    if (!IsRoot())
        return;
    // Everything below lies in a folder others may write (a sticky shared folder like /tmp).
    tree.Folder("shared");
    Chmod(tree.Path("shared"), 01777);
    tree.File("shared/planted.nrp", "x");
    ASSERT_EQ(::chown(QFile::encodeName(tree.Path("shared/planted.nrp")).constData(), OtherUser, OtherUser),
              0);
    tree.Symlink("shared/link.nrp", tree.Path("mine.nrp"));
    ASSERT_EQ(::lchown(QFile::encodeName(tree.Path("shared/link.nrp")).constData(), OtherUser, OtherUser), 0);
    tree.Symlink("shared/own-link.nrp", tree.Path("mine.nrp"));
    tree.Symlink("to-planted.nrp", tree.Path("shared/planted.nrp"));
    struct cRow
    {
        const char* Name;
        bool Foreign;
    };
    for (const cRow& row : {cRow{"shared/planted.nrp", true}, cRow{"shared/link.nrp", true},
                            cRow{"shared/own-link.nrp", false}, cRow{"to-planted.nrp", true}}) {
        SCOPED_TRACE(row.Name);
        ASSERT_EQ(OpenFileToRead(tree.Path(row.Name), fd, origin), ec::Success);
        EXPECT_EQ(origin.Foreign(), row.Foreign);
        if (row.Foreign) {
            EXPECT_EQ(origin.ForeignOwner(), OtherUser);
        }
    }
}

// Whether others could have changed a file the program would obey, or put another file of the user's
// at its name: the file itself, and the first folder on the way that lets them replace what follows.
TEST(GuardedPathTest, OpenFileToReadTellsWhetherOthersCouldHaveChangedTheFile)
{
    struct cRow
    {
        const char* Name;
        const char* Opened;
        bool FileOpen;
        const char* Folder; // below the tree; empty for none
        bool RootOnly;
        std::function<void(TempTree&)> Make;
    };
    const auto file = [](TempTree& t, const char* name, mode_t m) { Chmod(t.File(name, "x"), m); };
    const auto folder = [](TempTree& t, const char* name, mode_t m) { Chmod(t.Folder(name), m); };
    const cRow rows[] = {
        {"Private", "p.nrp", false, "", false, [&](TempTree& t) { file(t, "p.nrp", 0600); }},
        {"FileOthersMayWrite", "p.nrp", true, "", false, [&](TempTree& t) { file(t, "p.nrp", 0646); }},
        {"InAFolderOthersMayWrite", "s/p.nrp", false, "s", false,
         [&](TempTree& t) {
             folder(t, "s", 0777);
             file(t, "s/p.nrp", 0600);
         }},
        {"InAStickyFolder", "t/p.nrp", false, "", false,
         [&](TempTree& t) {
             folder(t, "t", 01777);
             file(t, "t/p.nrp", 0600);
         }},
        {"BelowAFolderOthersMayWrite", "s/own/p.nrp", false, "s", false,
         [&](TempTree& t) {
             t.Folder("s/own");
             folder(t, "s", 0777);
             file(t, "s/own/p.nrp", 0600);
         }},
        {"ThroughALinkOfTheUsers", "l.nrp", false, "s", false,
         [&](TempTree& t) {
             folder(t, "s", 0777);
             file(t, "s/p.nrp", 0600);
             t.Symlink("l.nrp", t.Path("s/p.nrp"));
         }},
        // Its owner may remove what others put in a sticky folder.
        {"InAnotherUsersStickyFolder", "t/p.nrp", false, "t", true,
         [&](TempTree& t) {
             folder(t, "t", 01777);
             file(t, "t/p.nrp", 0600);
             ASSERT_EQ(::chown(QFile::encodeName(t.Path("t")).constData(), OtherUser, OtherUser), 0);
         }},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.Name);
        if (row.RootOnly && !IsRoot())
            continue;
        TempTree tree;
        row.Make(tree);
        cFd fd(-1);
        cFileOrigin origin;
        ASSERT_EQ(OpenFileToRead(tree.Path(QLatin1String(row.Opened)), fd, origin), ec::Success);
        EXPECT_FALSE(origin.Foreign());
        EXPECT_EQ(origin.OthersMayWriteFile, row.FileOpen);
        const QString expected =
            *row.Folder ? QDir(tree.Path(QLatin1String(row.Folder))).canonicalPath() : QString();
        EXPECT_EQ(origin.OpenFolder, expected);
        EXPECT_EQ(origin.Exposed(), row.FileOpen || *row.Folder);
    }
}

} // namespace

// The folder of a run's own files is trusted only where nobody else could put files there or swap a
// folder on the way: another user's folder, a folder others may write (unless sticky, above a folder
// of one's own), the folder itself or the last one there when others may write to it. Links on the way
// are followed and the folder reported where it lies.
TEST(GuardedPathTest, FolderHazardsOnTheWayToAFolder)
{
    struct cCase
    {
        const char* Name;
        const char* Asked;  // below the tree
        const char* Hazard; // below the tree; empty for none
        bool Foreign;
        bool RootOnly;
        std::function<void(TempTree&)> Make;
    };
    const auto mode = [](TempTree& t, const char* folder, mode_t m) { Chmod(t.Folder(folder), m); };
    const auto foreign = [](TempTree& t, const char* folder) {
        ASSERT_EQ(::chown(QFile::encodeName(t.Folder(folder)).constData(), OtherUser, OtherUser), 0);
    };
    const std::vector<cCase> cases = {
        {"Own", "o/a/b", "", false, false, [&](TempTree& t) { mode(t, "o/a/b", 0700); }},
        {"OwnStillToMake", "o/missing/deeper", "", false, false, [&](TempTree& t) { t.Folder("o"); }},
        {"SharedAbove", "s/x", "s", false, false,
         [&](TempTree& t) {
             t.Folder("s/x");
             mode(t, "s", 0777);
         }},
        {"StickyAboveOwn", "t/x", "", false, false,
         [&](TempTree& t) {
             t.Folder("t/x");
             mode(t, "t", 01777);
         }},
        {"StickyItself", "t", "t", false, false, [&](TempTree& t) { mode(t, "t", 01777); }},
        {"MissingBelowShared", "s/missing", "s", false, false, [&](TempTree& t) { mode(t, "s", 0777); }},
        {"ThroughALinkToShared", "l/x", "s", false, false,
         [&](TempTree& t) {
             t.Folder("s/x");
             mode(t, "s", 0777);
             t.Symlink("l", t.Path("s"));
         }},
        {"AnotherUsersFolder", "n/x", "n", true, true,
         [&](TempTree& t) {
             t.Folder("n/x");
             foreign(t, "n");
         }},
        // The umask 002 with a group of the user's own (root's here): nobody else may write.
        {"GroupWritableOfTheUsersOwnGroup", "g/x", "", false, true,
         [&](TempTree& t) {
             t.Folder("g/x");
             mode(t, "g/x", 0775);
             mode(t, "g", 0775);
             ASSERT_FALSE(GroupHasOtherUsers(0)) << "root's group is used by others here";
             ASSERT_EQ(::chown(QFile::encodeName(t.Path("g")).constData(), 0, 0), 0);
             ASSERT_EQ(::chown(QFile::encodeName(t.Path("g/x")).constData(), 0, 0), 0);
         }},
        {"GroupWritableOfAnUnknownGroup", "g/x", "g", false, true,
         [&](TempTree& t) {
             t.Folder("g/x");
             mode(t, "g", 0775);
             ASSERT_EQ(::chown(QFile::encodeName(t.Path("g")).constData(), 0, 4000012345u), 0);
         }},
        {"AnotherUsersFolderInSticky", "t/y/x", "t/y", true, true,
         [&](TempTree& t) {
             t.Folder("t/y/x");
             mode(t, "t", 01777);
             foreign(t, "t/y");
         }},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.RootOnly && !IsRoot())
            continue;
        TempTree tree;
        c.Make(tree);
        cFolderHazard hazard;
        ASSERT_EQ(FindFolderHazard(tree.Path(QLatin1String(c.Asked)), hazard), 0);
        const QString expected = *c.Hazard ? QDir(tree.Path(QLatin1String(c.Hazard))).canonicalPath() : QString();
        EXPECT_EQ(hazard.Folder, expected);
        EXPECT_EQ(hazard.Foreign, c.Foreign);
        if (c.Foreign) {
            EXPECT_EQ(hazard.Owner, OtherUser);
        }
    }
}
