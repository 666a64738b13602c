#include "engine/RunTestFixture.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// A profile kept in a folder that others may write: another user puts a snapshot beside it that lists
// a source file as synced on both sides, so that a two-way run would delete it; or plants the run log.
// A snapshot that someone else could have written is not used (nothing is deleted on its word, the
// one-sided file is copied) and the log says why; the run's own snapshot takes its place. Each case
// runs as root and as an ordinary user; only root can plant a file of another user.
namespace {

constexpr uid_t OtherUser = 65534;
const QDateTime Old(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

bool IsRoot()
{
    return ::geteuid() == 0;
}

struct cSnapshotRow
{
    const char* Name;
    // Plants the snapshot (written by a trusted run at snapshot) in the home; returns the
    // profile's name when the row moves it.
    std::function<QString(TempTree& home, const QString& snapshot)> Plant;
    const char* Why; // nullptr: the snapshot is used
    bool RootOnly = false;
};

void Chmod(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

class RunPlantedSnapshot : public RunTest, public ::testing::WithParamInterface<cSnapshotRow>
{
};

TEST_P(RunPlantedSnapshot, IsUsedOnlyWhenNobodyElseCanHaveWrittenIt)
{
    const cSnapshotRow& row = GetParam();
    if (row.RootOnly && !IsRoot())
        GTEST_SKIP() << "only root can plant another user's file";
    cParameters& p = Parameters;
    p.TouchSrc = true;
    p.OrphanModeB = omLookup;
    Src.File("keep.txt", "the only copy");
    Src.SetTime("keep.txt", Old);
    // The destination does not become empty: an empty side deletes nothing anyway.
    Src.File("other.txt", "x");
    Src.SetTime("other.txt", Old);
    // A first run records keep.txt on both sides; the copy then goes: the snapshot now says that the
    // user deleted it in the destination.
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_TRUE(QFile::remove(Dest.Path("keep.txt")));
    const QString snapshot = Home.Path("Test.nrp.lst");
    ASSERT_TRUE(Home.Read("Test.nrp.lst").contains("keep.txt"));
    const QString profile = row.Plant(Home, snapshot);
    if (!profile.isEmpty())
        p.ProfileName = p.FileName = profile;

    const int result = Run();
    const QString log = LastRunLog();
    SCOPED_TRACE(log.toStdString());
    if (!row.Why) {
        EXPECT_EQ(result, rsSuccess);
        EXPECT_FALSE(Src.Exists("keep.txt"));
        return;
    }
    EXPECT_EQ(result, rsErrors);
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Snapshot ")));
    EXPECT_TRUE(log.contains(QStringLiteral(" not used: ") + row.Why));
    EXPECT_EQ(RunCounters.FilesDeleted, 0);
    EXPECT_EQ(SrcFile("keep.txt"), "the only copy");
    EXPECT_EQ(DestFile("keep.txt"), "the only copy");
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunPlantedSnapshot,
    ::testing::Values(
        // The user's own private snapshot is used: this is what the planted ones would have done.
        cSnapshotRow{"OwnPrivateFile", [](TempTree&, const QString&) { return QString(); }, nullptr},
        cSnapshotRow{"OthersMayWriteIt",
                     [](TempTree&, const QString& snapshot) {
                         Chmod(snapshot, 0666);
                         return QString();
                     },
                     "other users may write to it"},
        cSnapshotRow{"HardLink",
                     [](TempTree& home, const QString& snapshot) {
                         EXPECT_EQ(::link(QFile::encodeName(snapshot).constData(),
                                          QFile::encodeName(home.Path("elsewhere.lst")).constData()),
                                   0);
                         return QString();
                     },
                     "it has more than one name (a hard link)"},
        cSnapshotRow{"SymbolicLink",
                     [](TempTree& home, const QString& snapshot) {
                         home.Folder("private");
                         EXPECT_TRUE(QFile::rename(snapshot, home.Path("private/real.lst")));
                         home.Symlink("Test.nrp.lst", home.Path("private/real.lst"));
                         return QString();
                     },
                     "it is a symbolic link"},
        // F:\shared\team\Test.nrp where team -> real, put in a folder everybody may write.
        cSnapshotRow{"LinkOnThePathInAFolderOthersMayWrite",
                     [](TempTree& home, const QString& snapshot) {
                         home.Folder("real");
                         EXPECT_TRUE(QFile::rename(snapshot, home.Path("real/Test.nrp.lst")));
                         home.Folder("shared");
                         Chmod(home.Path("shared"), 0777);
                         home.Symlink("shared/team", home.Path("real"));
                         return QStringLiteral("F:\\shared\\team\\Test.nrp");
                     },
                     "a symbolic link on its path lies in a folder that other users may write to"},
        cSnapshotRow{"AnotherUsersFile",
                     [](TempTree&, const QString& snapshot) {
                         EXPECT_EQ(::chown(QFile::encodeName(snapshot).constData(), OtherUser, OtherUser), 0);
                         return QString();
                     },
                     "it belongs to another user", true}),
    [](const ::testing::TestParamInfo<cSnapshotRow>& info) { return std::string(info.param.Name); });

// The run's own snapshot replaces a planted one by a rename: the user's own private file, written
// neither into the planted file nor through a link.
TEST_F(RunTest, OwnSnapshotReplacesAPlantedOne)
{
    cParameters& p = Parameters;
    p.TouchSrc = true;
    p.OrphanModeB = omLookup;
    Src.File("a.txt", "a");
    const QString snapshot = Home.File("Test.nrp.lst", "1\r\n\\\r\n0\r\n\\\r\n0\r\n");
    Chmod(snapshot, 0666);
    if (IsRoot()) {
        ASSERT_EQ(::chown(QFile::encodeName(snapshot).constData(), OtherUser, OtherUser), 0);
    }
    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(snapshot).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u);
    EXPECT_TRUE(Home.Read("Test.nrp.lst").contains("a.txt"));
    // The next run uses it.
    EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();

    // Through a link at its name nothing is written: the link stays, its target too.
    Home.File("private/real.lst", "the owner's");
    ASSERT_TRUE(QFile::remove(snapshot));
    Home.Symlink("Test.nrp.lst", Home.Path("private/real.lst"));
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_EQ(Home.Read("private/real.lst"), "the owner's");
    EXPECT_TRUE(QFileInfo(snapshot).isSymLink());
}

// A log that someone else could read or swap is not written: the run says it cannot write its log and
// goes on.
TEST_F(RunTest, PlantedLogIsNotWrittenAndTheRunGoesOn)
{
    Src.File("a.txt", "a");
    Home.File("private/secret", "the owner's data");
    Chmod(Home.Path("private/secret"), 0600);
    // A second name of the user's own file at the log's name.
    ASSERT_EQ(::link(QFile::encodeName(Home.Path("private/secret")).constData(),
                     QFile::encodeName(Home.Path("log.txt")).constData()),
              0);
    EXPECT_EQ(Run(), rsSuccess);
    EXPECT_EQ(Home.Read("private/secret"), "the owner's data");
    const qsizetype box = Ui.BoxIds().indexOf(QStringLiteral("LOGUNAVAILABLE"));
    ASSERT_GE(box, 0) << Ui.BoxIds().join(u' ').toStdString();
    EXPECT_TRUE(Ui.Boxes[size_t(box)].Text.contains("more than one name"))
        << Ui.Boxes[size_t(box)].Text.toStdString();
    EXPECT_EQ(DestFile("a.txt"), "a");
}

// A snapshot that cannot be read or written (a FIFO or a folder at its name) leaves the run unable to
// pass deletions on: an error of the run, so that a schedule learns of it, while the first run (no
// snapshot yet) is none.
TEST_F(RunTest, SnapshotThatCannotBeReadOrWrittenIsAnError)
{
    cParameters& p = Parameters;
    p.TouchSrc = true;
    p.OrphanModeB = omLookup;
    Src.File("a.txt", "a");
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        QFile::remove(Home.Path("Test.nrp.lst"));
        QDir(Home.Path("Test.nrp.lst")).removeRecursively();
        if (kind == std::string("fifo"))
            Home.Fifo("Test.nrp.lst");
        else
            Home.Folder("Test.nrp.lst");
        EXPECT_EQ(Run(), rsErrors) << LastRunLog().toStdString();
        const QString log = LastRunLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Snapshot NOT read:"))) << qPrintable(log);
        // The run's own snapshot takes a FIFO's place; a folder stays, and nothing is written.
        if (kind == std::string("folder")) {
            EXPECT_TRUE(log.contains(QStringLiteral("Snapshot NOT written:"))) << qPrintable(log);
            EXPECT_EQ(RunCounters.Errors, 2);
        }
        EXPECT_EQ(RunCounters.FilesDeleted, 0);
    }
    // Without a snapshot the run is the profile's first: no error.
    QDir(Home.Path("Test.nrp.lst")).removeRecursively();
    EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
}
