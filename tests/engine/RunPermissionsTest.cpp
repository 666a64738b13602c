#include "engine/RunTestFixture.h"

#include <sys/stat.h>

// A copy is never readable by more users than its source: like cp, a new or replaced file gets the
// source's permission bits less the umask, and a new folder its source folder's.
namespace {

const QDateTime Older(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QDateTime Newer(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

enum class cHow
{
    NewFile,
    UpdatedFile,
    UpdatedInPlace, // without a safe copy, the old file is overwritten
    Backward,
    NewFolder,
};

struct cModeCase
{
    cHow How;
    unsigned Mode;
    unsigned Umask;
};

void ChangeMode(const QString& path, unsigned mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

class RunPermissions : public RunTest, public ::testing::WithParamInterface<cModeCase>
{
protected:
    mode_t SavedUmask = 0;

    void SetUp() override
    {
        RunTest::SetUp();
        SavedUmask = ::umask(GetParam().Umask);
    }
    void TearDown() override
    {
        ::umask(SavedUmask);
        RunTest::TearDown();
    }
};

TEST_P(RunPermissions, CopyTakesTheSourcesBitsLessTheUmask)
{
    const cModeCase& c = GetParam();
    const unsigned expected = c.Mode & ~c.Umask;
    switch (c.How) {
    case cHow::NewFile:
        ChangeMode(Src.File("a.bin", "new"), c.Mode);
        break;
    case cHow::UpdatedFile:
    case cHow::UpdatedInPlace:
        Parameters.SafeCopy = c.How == cHow::UpdatedFile;
        ChangeMode(Src.File("a.bin", "new"), c.Mode);
        ChangeMode(Dest.File("a.bin", "old"), 0666);
        Src.SetTime("a.bin", Newer);
        Dest.SetTime("a.bin", Older);
        break;
    case cHow::Backward:
        Parameters.TouchSrc = true;
        ChangeMode(Dest.File("a.bin", "new"), c.Mode);
        break;
    case cHow::NewFolder:
        Src.File("Dir/Sub/a.bin", "new");
        ChangeMode(Src.Path("Dir"), c.Mode);
        ChangeMode(Src.Path("Dir/Sub"), c.Mode);
        break;
    }

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    switch (c.How) {
    case cHow::Backward:
        EXPECT_EQ(Src.Read("a.bin"), "new");
        EXPECT_EQ(ModeOf(Src.Path("a.bin")), expected);
        break;
    case cHow::NewFolder:
        EXPECT_EQ(Dest.Read("Dir/Sub/a.bin"), "new");
        EXPECT_EQ(ModeOf(Dest.Path("Dir")), expected);
        EXPECT_EQ(ModeOf(Dest.Path("Dir/Sub")), expected);
        break;
    default:
        EXPECT_EQ(Dest.Read("a.bin"), "new");
        EXPECT_EQ(ModeOf(Dest.Path("a.bin")), expected);
    }
    // The source is left as it was.
    if (c.How != cHow::Backward && c.How != cHow::NewFolder) {
        EXPECT_EQ(ModeOf(Src.Path("a.bin")), c.Mode);
    }
}

namespace {

std::vector<cModeCase> Cases()
{
    std::vector<cModeCase> cases;
    for (unsigned mask : {022u, 077u}) {
        for (cHow how : {cHow::NewFile, cHow::UpdatedFile, cHow::UpdatedInPlace, cHow::Backward})
            for (unsigned mode : {0600u, 0640u, 0755u, 0444u})
                cases.push_back({how, mode, mask});
        for (unsigned mode : {0700u, 0750u, 0755u, 02775u})
            cases.push_back({cHow::NewFolder, mode, mask});
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<cModeCase>& info)
{
    static const char* const names[] = {"NewFile", "UpdatedFile", "UpdatedInPlace", "Backward", "NewFolder"};
    return QStringLiteral("%1_%2_Umask%3")
        .arg(QString::fromLatin1(names[int(info.param.How)]))
        .arg(info.param.Mode, 4, 8, QLatin1Char('0'))
        .arg(info.param.Umask, 3, 8, QLatin1Char('0'))
        .toStdString();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Modes, RunPermissions, ::testing::ValuesIn(Cases()), CaseName);

namespace {
// Folders given write permission back, so that the trees can be removed by an ordinary user too.
void OpenUp(const QStringList& folders)
{
    for (const QString& f : folders)
        ::chmod(QFile::encodeName(f).constData(), 0755);
}
} // namespace

// A read-only source folder is copied as cp copies it: the new folder is filled first and gets the
// source's bits after. A destination folder made above the copied tree copies nothing and gets the
// default bits, whatever the source's folder at that level has. As an ordinary user a folder made
// read-only too early could not be filled.
TEST_F(RunTest, AReadOnlySourceFolderIsFilledThenMadeReadOnly)
{
    const mode_t savedUmask = ::umask(022);
    Src.File("top/data/ro/a.txt", "a");
    Src.File("top/data/ro/b.txt", "b");
    Src.File("top/data/ro/deep/c.txt", "c");
    const QStringList srcFolders{Src.Path("top/data/ro/deep"), Src.Path("top/data/ro"), Src.Path("top/data"),
                                 Src.Path("top")};
    const unsigned modes[] = {0555, 0555, 0750, 0555};
    for (int k = 0; k < 4; ++k)
        ChangeMode(srcFolders[k], modes[k]);
    Parameters.SearchDirectories.Clear();
    Parameters.SearchDirectories.Add(QStringLiteral("\\top\\data\\*"));
    Parameters.ShortenPaths = 1;
    Parameters.DestDirectory = QStringLiteral("\\new\\deeper\\");
    Parameters.Problem4Message = false;

    const int result = Run();
    const QStringList destFolders{Dest.Path("new/deeper/ro/deep"), Dest.Path("new/deeper/ro"),
                                  Dest.Path("new/deeper"), Dest.Path("new")};
    std::vector<unsigned> destModes;
    for (const QString& f : destFolders)
        destModes.push_back(ModeOf(f));
    OpenUp(srcFolders);
    OpenUp(destFolders);
    ::umask(savedUmask);

    EXPECT_EQ(result, rsSuccess) << LogText().toStdString();
    EXPECT_EQ(RunCounters.Errors, 0);
    EXPECT_EQ(Dest.Read("new/deeper/ro/a.txt"), "a");
    EXPECT_EQ(Dest.Read("new/deeper/ro/b.txt"), "b");
    EXPECT_EQ(Dest.Read("new/deeper/ro/deep/c.txt"), "c");
    EXPECT_EQ(destModes, (std::vector<unsigned>{0555, 0555, 0750, 0755}));
}

// A run that ends by an exception (a log that cannot be written on a full disk) after it made and
// filled a read-only source folder's copy still gives the copy its bits, and leaves nothing for the
// next run to change: folders the user opened up afterwards stay as the user made them.
TEST_F(RunTest, FoldersGetTheirBitsWhenTheRunEndsByAnException)
{
    const mode_t savedUmask = ::umask(022);
    Src.File("ro/a.txt", "a");
    Src.File("ro/deep/c.txt", "c");
    const QStringList srcFolders{Src.Path("ro/deep"), Src.Path("ro")};
    for (const QString& f : srcFolders)
        ChangeMode(f, 0555);
    Parameters.Problem4Message = false;
    bool thrown = false;
    Ui.At("SetInfo3Visible", [&] {
        if (!thrown && Dest.Exists("ro/deep/c.txt")) {
            thrown = true;
            throw std::runtime_error("Error writing the log: disk full");
        }
    });
    const QStringList destFolders{Dest.Path("ro/deep"), Dest.Path("ro")};

    EXPECT_EQ(Run(), rsErrors);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(ModeOf(destFolders[0]), 0555u);
    EXPECT_EQ(ModeOf(destFolders[1]), 0555u);

    OpenUp(destFolders);
    Run();
    EXPECT_EQ(ModeOf(destFolders[0]), 0755u);
    EXPECT_EQ(ModeOf(destFolders[1]), 0755u);
    OpenUp(srcFolders);
    OpenUp(destFolders);
    ::umask(savedUmask);
}
