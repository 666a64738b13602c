#include "engine/RunTestFixture.h"
#include "support/ScopedEnv.h"

#include <QDir>

#include <sys/stat.h>

// A read-only folder is copied read-only (as cp copies it), and the backups after the first go on
// working inside it: a file in it is replaced, added or deleted, on either side, and the folder is
// read-only again afterwards. Only an ordinary user meets the folder's bits (as root they stop nothing),
// so these cases count in the unprivileged run of the tests.
namespace {

const QDateTime Older(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QDateTime Newer(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

enum class cChange
{
    Changed,      // a file in the folder has new content
    Added,        // a new file in the folder
    AddedFolder,  // a new folder (with a file) in the folder
    Orphan,       // the source's file went: the destination's is deleted
    OrphanFolder, // a folder in the folder went: its file and then the empty folder are deleted
    Backward,     // two-way: a file new in the destination goes into the read-only source folder
};

struct cReadOnlyCase
{
    const char* Name;
    cChange Change;
    bool SafeCopy;
    bool Recycle;
};

void PrintTo(const cReadOnlyCase& c, std::ostream* os)
{
    *os << c.Name;
}

void SetMode(const QString& path, unsigned mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Changes inside a read-only folder of a test tree: the folder is opened for it and closed again.
template <class tChange> void InsideReadOnly(const QString& folder, tChange change)
{
    SetMode(folder, 0755);
    change();
    SetMode(folder, 0555);
}

} // namespace

class ReadOnlyFolderTest : public RunTest
{
protected:
    mode_t SavedUmask = 0;

    void SetUp() override
    {
        RunTest::SetUp();
        SavedUmask = ::umask(022);
    }
    void TearDown() override
    {
        // Open again, so that the trees can be removed by an ordinary user too.
        for (const QString& f : {Src.Path("ro"), Dest.Path("ro")})
            ::chmod(QFile::encodeName(f).constData(), 0755);
        ::umask(SavedUmask);
        RunTest::TearDown();
    }
};

class RunReadOnlyFolder : public ReadOnlyFolderTest, public ::testing::WithParamInterface<cReadOnlyCase>
{
};

TEST_P(RunReadOnlyFolder, ALaterRunChangesWhatIsInsideAndLeavesItReadOnly)
{
    const cReadOnlyCase& c = GetParam();
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(Home.Path("data")));
    cParameters& p = Parameters;
    p.SafeCopy = c.SafeCopy;
    p.Recycle = c.Recycle;
    p.OrphanModeD2 = omDelete;
    p.DeleteEmptyDestDirs = c.Change == cChange::OrphanFolder;
    p.TouchSrc = c.Change == cChange::Backward;
    Src.File("ro/a.txt", "old");
    Src.File("ro/keep.txt", "keep");
    Src.File("ro/gone/x.txt", "x");
    SetMode(Src.Path("ro"), 0555);

    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Dest.Read("ro/a.txt"), "old");
    ASSERT_EQ(ModeOf(Dest.Path("ro")), 0555u);

    switch (c.Change) {
    case cChange::Changed:
        InsideReadOnly(Src.Path("ro"), [&] { Src.File("ro/a.txt", "new"); });
        Src.SetTime("ro/a.txt", Newer);
        Dest.SetTime("ro/a.txt", Older);
        break;
    case cChange::Added:
        InsideReadOnly(Src.Path("ro"), [&] { Src.File("ro/b.txt", "b"); });
        break;
    case cChange::AddedFolder:
        InsideReadOnly(Src.Path("ro"), [&] { Src.File("ro/sub/b.txt", "b"); });
        break;
    case cChange::Orphan:
        InsideReadOnly(Src.Path("ro"), [&] { QFile::remove(Src.Path("ro/a.txt")); });
        break;
    case cChange::OrphanFolder:
        InsideReadOnly(Src.Path("ro"), [&] { QDir(Src.Path("ro/gone")).removeRecursively(); });
        break;
    case cChange::Backward:
        InsideReadOnly(Dest.Path("ro"), [&] { Dest.File("ro/b.txt", "b"); });
        break;
    }

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(RunCounters.Errors, 0) << LogText().toStdString();
    EXPECT_TRUE(Ui.Interruptions.empty());
    EXPECT_EQ(ModeOf(Src.Path("ro")), 0555u);
    EXPECT_EQ(ModeOf(Dest.Path("ro")), 0555u);
    EXPECT_EQ(Dest.Read("ro/keep.txt"), "keep");
    switch (c.Change) {
    case cChange::Changed:
        EXPECT_EQ(Dest.Read("ro/a.txt"), "new");
        break;
    case cChange::Added:
        EXPECT_EQ(Dest.Read("ro/b.txt"), "b");
        break;
    case cChange::AddedFolder:
        EXPECT_EQ(Dest.Read("ro/sub/b.txt"), "b");
        break;
    case cChange::Orphan:
        EXPECT_FALSE(Dest.Exists("ro/a.txt"));
        break;
    case cChange::OrphanFolder:
        EXPECT_FALSE(Dest.Exists("ro/gone"));
        break;
    case cChange::Backward:
        EXPECT_EQ(Src.Read("ro/b.txt"), "b");
        break;
    }
    // Nothing is left beside the files: no temporary copy, no second name of an old file.
    EXPECT_EQ(QDir(Dest.Path("ro")).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RunReadOnlyFolder,
    ::testing::Values(cReadOnlyCase{"Changed", cChange::Changed, true, false},
                      cReadOnlyCase{"ChangedInPlace", cChange::Changed, false, false},
                      cReadOnlyCase{"ChangedOldToTrash", cChange::Changed, true, true},
                      cReadOnlyCase{"Added", cChange::Added, true, false},
                      cReadOnlyCase{"AddedInPlace", cChange::Added, false, false},
                      cReadOnlyCase{"AddedFolder", cChange::AddedFolder, true, false},
                      cReadOnlyCase{"OrphanDeleted", cChange::Orphan, true, false},
                      cReadOnlyCase{"OrphanToTrash", cChange::Orphan, false, true},
                      cReadOnlyCase{"OrphanFolderDeleted", cChange::OrphanFolder, true, false},
                      cReadOnlyCase{"BackwardIntoSource", cChange::Backward, true, false},
                      cReadOnlyCase{"BackwardIntoSourceInPlace", cChange::Backward, false, false}),
    [](const ::testing::TestParamInfo<cReadOnlyCase>& info) { return std::string(info.param.Name); });

// A run that ends before its changes are done leaves the folder read-only as well.
class RunReadOnlyFolderEnds : public ReadOnlyFolderTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RunReadOnlyFolderEnds, ARunCanceledOrFailedLeavesTheFolderReadOnly)
{
    const bool cancel = GetParam();
    Parameters.Problem4Message = false;
    Src.File("ro/a.txt", "a");
    SetMode(Src.Path("ro"), 0555);
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(ModeOf(Dest.Path("ro")), 0555u);
    InsideReadOnly(Src.Path("ro"), [&] {
        Src.File("ro/b.txt", "b");
        Src.File("ro/c.txt", "c");
    });
    if (cancel)
        Ui.At(
            "ShowCopyProgress", [] { Canceled = true; }, Ui.Count("ShowCopyProgress") + 1);
    else
        Faults.Inject(cFaultOp::Write, 1, ec::DiskFull, true);

    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();
    EXPECT_EQ(ModeOf(Dest.Path("ro")), 0555u);
    EXPECT_FALSE(Dest.Exists("ro/c.txt"));
    EXPECT_EQ(QDir(Dest.Path("ro")).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(Ends, RunReadOnlyFolderEnds, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Canceled" : "Failed");
                         });

// An empty folder inside a read-only folder is removed (its parent opened for that and closed again);
// the parent is then empty, and is removed only when the profile allows changing read-only items. As an
// ordinary user the removal of the child opens the parent, which must not make it look writable.
class RunReadOnlyEmptyParent : public ReadOnlyFolderTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RunReadOnlyEmptyParent, TheReadOnlySettingDecidesForTheParentOfAnEmptyFolder)
{
    const bool mayChangeReadOnly = GetParam();
    Parameters.Attributes = mayChangeReadOnly ? 1 : 0;
    Parameters.DeleteEmptyDestDirs = true;
    Src.File("keep.txt", "keep");
    Dest.Folder("ro/empty");
    SetMode(Dest.Path("ro"), 0555);

    const int result = Run();

    EXPECT_FALSE(Dest.Exists("ro/empty")) << LogText().toStdString();
    if (mayChangeReadOnly) {
        EXPECT_EQ(result, rsSuccess) << LogText().toStdString();
        EXPECT_FALSE(Dest.Exists("ro")) << LogText().toStdString();
    } else {
        EXPECT_EQ(result, rsErrors) << LogText().toStdString();
        ASSERT_TRUE(Dest.Exists("ro")) << LogText().toStdString();
        EXPECT_EQ(ModeOf(Dest.Path("ro")), 0555u);
        EXPECT_TRUE(LogText().contains("E:\\ro\\")) << LogText().toStdString();
    }
    EXPECT_EQ(Dest.Read("keep.txt"), "keep");
}

INSTANTIATE_TEST_SUITE_P(Setting, RunReadOnlyEmptyParent, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ReadOnlyMayChange" : "ReadOnlyKept");
                         });
