#include "engine/RunTestFixture.h"

#include <QDir>

// What lies at and above the folders a profile names is the user's: a search directory that is a link
// to another disk, or a destination on a volume reached through a link, is backed up like any other,
// both ways, run after run.
namespace {

struct cLinkedCase
{
    const char* Name;
    const char* Search;
    const char* DestDirectory;
    // Where the source's "Data/a.txt" and the destination's copy of it are, from the trees' roots.
    const char* SrcFile;
    const char* DestFile;
};

void Write(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void PrintTo(const cLinkedCase& c, std::ostream* os)
{
    *os << c.Name;
}

const cLinkedCase Cases[] = {
    {"SearchDirectoryIsALink", "\\Documents\\*", "\\", "Documents/a.txt", "Documents/a.txt"},
    {"DestinationParentIsALink", "\\Data\\*", "\\usb\\backup\\", "Data/a.txt", "usb/backup/Data/a.txt"},
    {"DestinationIsALink", "\\Data\\*", "\\usb\\", "Data/a.txt", "usb/Data/a.txt"},
};

} // namespace

class RunLinkedRoots : public RunTest, public ::testing::WithParamInterface<cLinkedCase>
{
protected:
    // The other disk that Documents leads to, and the volume that usb leads to.
    TempTree Disk;
    TempTree Volume;

    void SetUp() override
    {
        RunTest::SetUp();
        Src.Symlink("Documents", Disk.Root());
        Dest.Symlink("usb", Volume.Root());
        Parameters.TouchSrc = true;
        Parameters.OrphanModeB = omLookup;
    }

    // A path of the profile's side as the trees hold it: through a link, in the link's target.
    QString Real(const TempTree& tree, const QString& relative) const
    {
        if (&tree == &Src && relative.startsWith("Documents/"))
            return Disk.Path(relative.mid(10));
        if (&tree == &Dest && relative.startsWith("usb/"))
            return Volume.Path(relative.mid(4));
        return tree.Path(relative);
    }
};

TEST_P(RunLinkedRoots, AreBackedUpBothWaysRunAfterRun)
{
    const cLinkedCase& c = GetParam();
    Parameters.SearchDirectories.Clear();
    Parameters.SearchDirectories.Add(c.Search);
    Parameters.DestDirectory = c.DestDirectory;
    const QString srcFile = c.SrcFile;
    const QString destFile = c.DestFile;
    const QString srcDir = srcFile.left(srcFile.lastIndexOf('/') + 1);
    const QString destDir = destFile.left(destFile.lastIndexOf('/') + 1);
    Write(Real(Src, srcFile), "from the source");
    Write(Real(Src, srcDir + "sub/b.txt"), "deeper");

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(RunCounters.FilesForward, 2);
    EXPECT_EQ(Read(Real(Dest, destFile)), "from the source") << LogText().toStdString();
    EXPECT_EQ(Read(Real(Dest, destDir + "sub/b.txt")), "deeper");
    // The links are still links: the run wrote through them, never over them.
    EXPECT_TRUE(QFileInfo(Src.Path("Documents")).isSymLink());
    EXPECT_TRUE(QFileInfo(Dest.Path("usb")).isSymLink());

    // A file new on the destination comes back; nothing else moves.
    Write(Real(Dest, destDir + "new.txt"), "from the destination");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(RunCounters.FilesBackward, 1);
    EXPECT_EQ(RunCounters.FilesForward + RunCounters.FilesDeleted, 0);
    EXPECT_EQ(Read(Real(Src, srcDir + "new.txt")), "from the destination");

    // A file the user deleted in the source is found in the snapshot and deleted in the backup.
    ASSERT_TRUE(QFile::remove(Real(Src, srcDir + "sub/b.txt")));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(RunCounters.FilesDeleted, 1);
    EXPECT_FALSE(QFileInfo::exists(Real(Dest, destDir + "sub/b.txt")));
    EXPECT_EQ(RunCounters.Errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Links, RunLinkedRoots, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<cLinkedCase>& info) {
                             return std::string(info.param.Name);
                         });
