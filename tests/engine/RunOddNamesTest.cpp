#include "engine/RunTestFixture.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

// A Linux name is bytes: names written in another encoding (Latin-1 from an old disk or archive) are
// copied byte for byte, as cp and rsync copy them, and are found again by the next run and in the
// snapshot.
namespace {

// A file and a folder whose names are Latin-1, and a file in that folder.
const QByteArray OddFile = "caf\xe9.txt";
const QByteArray OddFolder = "D\xfcsseldorf";
const QByteArray InOddFolder = "D\xfcsseldorf/Stra\xdf"
                               "e.txt";

QByteArray Raw(const TempTree& tree, const QByteArray& relative)
{
    return QFile::encodeName(tree.Root()) + '/' + relative;
}

void PutRaw(const TempTree& tree, const QByteArray& relative, const QByteArray& contents)
{
    const qsizetype slash = relative.lastIndexOf('/');
    if (slash > 0)
        ::mkdir(Raw(tree, relative.left(slash)).constData(), 0755);
    const int fd = ::open(Raw(tree, relative).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << relative.toHex().toStdString();
    ASSERT_EQ(::write(fd, contents.constData(), size_t(contents.size())), contents.size());
    ::close(fd);
}

QByteArray ReadRaw(const TempTree& tree, const QByteArray& relative)
{
    QFile file;
    const int fd = ::open(Raw(tree, relative).constData(), O_RDONLY);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "<missing>";
    return file.readAll();
}

bool ExistsRaw(const TempTree& tree, const QByteArray& relative)
{
    struct stat st;
    return ::lstat(Raw(tree, relative).constData(), &st) == 0;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW* at)
{
    if (at->level > 0)
        ::remove(path);
    return 0;
}

// Qt's temporary folder cannot remove names that are not UTF-8: what is in the tree goes first.
void Empty(const TempTree& tree)
{
    ::nftw(QFile::encodeName(tree.Root()).constData(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

class RunOddNames : public RunTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        Empty(Src);
        Empty(Dest);
        RunTest::TearDown();
    }

    void ExpectClean(int result)
    {
        EXPECT_EQ(result, rsSuccess) << LogText().toStdString();
        EXPECT_EQ(RunCounters.Errors, 0);
        EXPECT_FALSE(LogText().contains("cannot be handled")) << LogText().toStdString();
    }
};

// One-way and two-way: the odd names reach the other side byte for byte, a second run finds every pair
// the same, and a third run after a deletion finds the name in the snapshot (two-way) or leaves the
// backup alone (one-way).
TEST_P(RunOddNames, AreCopiedByteForByteAndFoundAgain)
{
    const bool twoWay = GetParam();
    if (twoWay) {
        Parameters.TouchSrc = true;
        Parameters.OrphanModeB = omLookup;
    }
    PutRaw(Src, OddFile, "latin");
    PutRaw(Src, InOddFolder, "strasse");
    if (twoWay)
        PutRaw(Dest, "\xe9t\xe9", "summer"); // comes back the other way

    ExpectClean(Run());
    EXPECT_EQ(ReadRaw(Dest, OddFile), "latin");
    EXPECT_EQ(ReadRaw(Dest, InOddFolder), "strasse");
    if (twoWay) {
        EXPECT_EQ(ReadRaw(Src, "\xe9t\xe9"), "summer");
    }

    ExpectClean(Run());
    EXPECT_EQ(RunCounters.FilesForward + RunCounters.FilesBackward + RunCounters.FilesDeleted, 0);

    ASSERT_EQ(::unlink(Raw(Src, InOddFolder).constData()), 0);
    ExpectClean(Run());
    // Two-way, the snapshot lists the file, so it was deleted by the user: the deletion is carried over.
    EXPECT_EQ(ExistsRaw(Dest, InOddFolder), !twoWay);
    EXPECT_TRUE(ExistsRaw(Dest, OddFolder));
    EXPECT_EQ(ReadRaw(Dest, OddFile), "latin");
}

INSTANTIATE_TEST_SUITE_P(Ways, RunOddNames, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TwoWay" : "OneWay");
                         });

// A name whose valid UTF-8 holds the character that carries such a byte cannot be told apart from it:
// it is left out and counted as an error, never copied under another name.
TEST_F(RunOddNames, ANameThatCannotComeBackIsAnError)
{
    Src.File(QString::fromUtf8("x\xef\x83\xbf.txt"), "ambiguous");
    PutRaw(Src, "x\xff.txt", "byte");

    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();
    EXPECT_EQ(RunCounters.Errors, 1);
    EXPECT_TRUE(LogText().contains("cannot be handled")) << LogText().toStdString();
    EXPECT_EQ(ReadRaw(Dest, "x\xff.txt"), "byte");
    EXPECT_FALSE(ExistsRaw(Dest, "x\xef\x83\xbf.txt"));
}

// The log names each file as it is on disk: no dot after a name without an extension, the characters a
// Windows name cannot hold as themselves, a trailing dot or blank as it is, a byte as \xHH.
TEST_F(RunOddNames, TheLogNamesFilesAsTheyAreOnDisk)
{
    const struct
    {
        QByteArray Native;
        const char* Shown;
    } names[] = {
        {"bookmarks", "bookmarks"}, {"a:b?.txt", "a:b?.txt"},        {"name.", "name."},
        {"name ", "name "},         {"caf\xe9.txt", "caf\\xe9.txt"}, {"x<y>|z\"*", "x<y>|z\"*"},
    };
    for (const auto& name : names)
        PutRaw(Src, name.Native, name.Native);
    ExpectClean(Run());
    const QString log = LogText();
    for (const auto& name : names) {
        EXPECT_EQ(ReadRaw(Dest, name.Native), name.Native) << name.Shown;
        EXPECT_TRUE(log.contains(QStringLiteral("\\") + QString::fromUtf8(name.Shown) + QStringLiteral("  ")))
            << name.Shown << "\n"
            << log.toStdString();
    }
    EXPECT_FALSE(log.contains(QStringLiteral("bookmarks."))) << log.toStdString();
    for (QChar c : log)
        EXPECT_FALSE(c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF) << log.toStdString();
}
