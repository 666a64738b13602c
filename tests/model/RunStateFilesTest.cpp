#include "model/RunStateFiles.h"
#include "SettingsTestSupport.h"
#include "platform/NativePath.h"
#include "platform/WriteJournal.h"
#include "support/TempDrives.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// One profile file reached by several names: through a link to its folder, a link to the file, and a
// name with a dot folder in it; beside it a profile of the same name in another folder.
class RunStateFilesTest : public ::testing::Test
{
protected:
    TempTree Tree;
    TempDrives Drives{{{QChar('F'), Tree.Root()}}};
    cIniScope Ini;

    void SetUp() override
    {
        Tree.File("A/Daily.nrp", "a");
        Tree.File("B/Daily.nrp", "b");
        Tree.Symlink("L", Tree.Path("A"));
        Tree.Symlink("Alias.nrp", Tree.Path("A/Daily.nrp"));
        SettingsDirectory = QStringLiteral("F:\\settings\\");
    }
    void TearDown() override { SettingsDirectory.clear(); }
};

TEST_F(RunStateFilesTest, EveryNameOfOneProfileFindsTheSameFilesAndLock)
{
    const QString stem = RunStateStemOf("F:\\A\\Daily.nrp");
    for (const QString name : {"F:\\L\\Daily.nrp", "F:\\Alias.nrp", "F:\\B\\..\\L\\.\\Daily.nrp"})
        EXPECT_EQ(RunStateStemOf(name), stem) << name.toStdString();
    EXPECT_NE(RunStateStemOf("F:\\B\\Daily.nrp"), stem);
    // A profile not saved yet is known by the folder it is to be saved in.
    EXPECT_EQ(RunStateStemOf("F:\\L\\New.nrp"), RunStateStemOf("F:\\A\\New.nrp"));
    // Without a link the stem is the one of the path in lower case, as before: a journal left by an
    // earlier version is still found.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray("f:\\a\\daily.nrp"), QCryptographicHash::Sha1).toHex().left(16);
    EXPECT_EQ(stem, "Daily.nrp-" + QString::fromLatin1(digest));

    cParameters viaFolder;
    viaFolder.IsNew = false;
    viaFolder.ProfileName = "F:\\A\\Daily.nrp";
    cParameters viaLink;
    viaLink.IsNew = false;
    viaLink.ProfileName = "F:\\L\\Daily.nrp";
    cJournalFile first;
    cJournalFile second;
    ASSERT_EQ(first.Open(ToNativePath(RunStateFileName(viaFolder, ".journal"))), 0);
    EXPECT_EQ(second.Open(ToNativePath(RunStateFileName(viaLink, ".journal"))), ec::SharingViolation);
}

// The time the checks compare with is the profile file's own; the record by file name is still written
// for what shows it.
TEST_F(RunStateFilesTest, LastRunIsKeptByTheResolvedPath)
{
    const FileTime first(0x01DC'0000'0000'0001ULL);
    const FileTime second(0x01DC'0000'0000'0002ULL);
    cParameters p;
    p.LastRun = first;
    p.WriteLastRun("F:\\A\\Daily.nrp");
    p.LastRun = second;
    p.WriteLastRun("F:\\B\\Daily.nrp");

    cParameters q;
    q.ReadLastRun("F:\\L\\Daily.nrp");
    EXPECT_EQ(q.LastRun, first);
    q.ReadLastRun("F:\\B\\Daily.nrp");
    EXPECT_EQ(q.LastRun, second);
    FileTime byName;
    ReadLastSuccessfulRun("Daily.nrp", byName);
    EXPECT_EQ(byName, second);

    struct stat st
    {
    };
    ASSERT_EQ(
        ::lstat(QFile::encodeName(ToNativePath(RunStateFileNameOf("F:\\A\\Daily.nrp", ".lastrun"))), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A profile that ran before the time was kept by its path takes the record of its name.
    Tree.File("C/Daily.nrp", "c");
    q.ReadLastRun("F:\\C\\Daily.nrp");
    EXPECT_EQ(q.LastRun, second);
}

} // namespace
