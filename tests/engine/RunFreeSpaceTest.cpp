#include "engine/RunTestFixture.h"

#include <QDir>

#include <sys/mount.h>
#include <unistd.h>

// A destination folder of a drive can lie on a volume mounted below the drive's root (a second disk or a
// share named by its path). The storage check asks that volume, not the drive's root, also when the
// destination directory does not exist yet.
namespace {

// A small tmpfs mounted on a folder for the life of the object.
class cSmallVolume
{
public:
    explicit cSmallVolume(const QString& folder) : Folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        Mounted = ::mount("tmpfs", Folder.constData(), "tmpfs", 0, "size=1m") == 0;
    }
    ~cSmallVolume()
    {
        if (Mounted)
            ::umount2(Folder.constData(), MNT_DETACH);
    }
    cSmallVolume(const cSmallVolume&) = delete;
    cSmallVolume& operator=(const cSmallVolume&) = delete;
    bool Mounted = false;

private:
    QByteArray Folder;
};

} // namespace

class RunFreeSpace : public RunTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RunFreeSpace, TheDestinationFolderOnASmallVolumeBelowTheRootLacksSpace)
{
    const bool exists = GetParam();
    const cSmallVolume volume(Dest.Path("nas"));
    if (!volume.Mounted)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    if (exists)
        QDir().mkpath(Dest.Path("nas/backup"));
    Parameters.DestDirectory = "\\nas\\backup\\";
    Src.File("big.bin", QByteArray(3 * 1024 * 1024, 'x'));
    Ui.Answer("NOTENOUGHSPACE", mrNo);

    EXPECT_NE(Run(), rsSuccess) << LogText().toStdString();

    ASSERT_EQ(Ui.BoxIds().count("NOTENOUGHSPACE"), 1) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains("E:")) << LogText().toStdString();
    EXPECT_LT(Parameters.DestFree, 1024 * 1024 + 1);
    EXPECT_FALSE(Dest.Exists("nas/backup/big.bin"));
}

INSTANTIATE_TEST_SUITE_P(Folder, RunFreeSpace, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Exists" : "NotYetCreated");
                         });

// Source and destination folders of one drive can lie on different volumes. A two-way run then
// compares each side's need with its own file system: a side that receives little on a large disk
// lacks nothing because the other side's small disk is nearly full, and the small side still lacks
// room for what it receives.
TEST_F(RunTest, EachSideOfOneDriveIsComparedWithItsOwnVolume)
{
    const cSmallVolume volume(Src.Path("small"));
    if (!volume.Mounted)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    cParameters& p = Parameters;
    p.DestDrive = "D:";
    p.DestDirectory = "\\small\\";
    p.SearchDirectories.Clear();
    p.SearchDirectories.Add("\\Data\\*");
    p.TouchSrc = true;
    Src.Folder("Data");
    Src.File("small/Data/new.bin", QByteArray(600 * 1024, 'n'));
    Ui.Answer("NOTENOUGHSPACE", mrNo);

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Ui.BoxIds().count("NOTENOUGHSPACE"), 0);
    EXPECT_EQ(Src.Read("Data/new.bin").size(), 600 * 1024);
    EXPECT_FALSE(Parameters.SpaceShared);

    Src.File("Data/big.bin", QByteArray(3 * 1024 * 1024, 'x'));
    EXPECT_NE(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Ui.BoxIds().count("NOTENOUGHSPACE"), 1);
    EXPECT_LT(Parameters.DestFree, 1024 * 1024);
    EXPECT_GT(Parameters.SrcFree, 3 * 1024 * 1024);
    EXPECT_FALSE(Src.Exists("small/Data/big.bin"));
}
