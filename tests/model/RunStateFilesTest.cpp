#include "model/RunStateFiles.h"
#include "SettingsTestSupport.h"
#include "platform/GuardedPath.h"
#include "platform/NativePath.h"
#include "platform/WriteJournal.h"
#include "support/TempDrives.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The stem earlier versions gave a profile: the digest of its whole path in lower case.
QString OldStem(const QString& modelPath)
{
    const QByteArray digest =
        QCryptographicHash::hash(modelPath.toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return modelPath.mid(modelPath.lastIndexOf(u'\\') + 1) + u'-' + QString::fromLatin1(digest);
}

TEST_F(RunStateFilesTest, PathsThatDifferOnlyInCaseKeepApart)
{
    Tree.File("x/Backup/p.nrp", "upper");
    Tree.File("x/backup/p.nrp", "lower");
    const QString upper = RunStateStemOf("F:\\x\\Backup\\p.nrp");
    const QString lower = RunStateStemOf("F:\\x\\backup\\p.nrp");
    EXPECT_NE(upper, lower);
    // A path in lower case keeps the stem it had: what an earlier version left is still its own. The
    // drive's name is the same in any case.
    EXPECT_EQ(lower, OldStem("F:\\x\\backup\\p.nrp"));
    EXPECT_EQ(RunStateStemOf("f:\\x\\backup\\p.nrp"), lower);

    cJournalFile a;
    cJournalFile b;
    ASSERT_EQ(a.Open(ToNativePath(RunStateFileNameOf("F:\\x\\Backup\\p.nrp", ".journal"))), 0);
    EXPECT_EQ(b.Open(ToNativePath(RunStateFileNameOf("F:\\x\\backup\\p.nrp", ".journal"))), 0);
}

// What an earlier version kept under the stem of the path in lower case goes to the profile with the
// first ask, unless it belongs to someone else: a profile of that name in lower case, or a run holding
// the journal. A name in lower case that reaches the profile itself (a link here, a file system blind
// to case elsewhere) keeps the old stem.
TEST_F(RunStateFilesTest, FilesOfTheOldStemAreTakenOverOnce)
{
    enum class cLower
    {
        None,
        OtherFile,
        SameFile,
    };
    struct cCase
    {
        const char* Folder;
        cLower Lower;
        bool Running;
        bool Taken;
    };
    const cCase cases[] = {
        {"Alone", cLower::None, false, true},
        {"Twin", cLower::OtherFile, false, false},
        {"Running", cLower::None, true, false},
        {"Linked", cLower::SameFile, false, false},
    };
    const QStringList kinds = {".journal", ".volumes", ".conflicts", ".lastrun"};
    const auto stateFile = [](const QString& stem, const QString& kind) {
        return "settings/Run state/" + stem + kind;
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Folder);
        const QString folder = QString::fromLatin1(c.Folder);
        const QString profile = "F:\\" + folder + "\\Daily.nrp";
        Tree.File(folder + "/Daily.nrp", "mine");
        if (c.Lower == cLower::OtherFile)
            Tree.File(folder.toLower() + "/daily.nrp", "another");
        else if (c.Lower == cLower::SameFile)
            Tree.Symlink(folder.toLower() + "/daily.nrp", Tree.Path(folder + "/Daily.nrp"));
        const QString old = OldStem(profile);
        for (const QString& kind : kinds)
            Tree.File(stateFile(old, kind), (folder + kind).toUtf8());
        cJournalFile running;
        if (c.Running) {
            ASSERT_EQ(running.Open(Tree.Path(stateFile(old, ".journal"))), 0);
        }

        const QString stem = RunStateStemOf(profile);
        EXPECT_EQ(stem == old, c.Lower == cLower::SameFile);
        for (const QString& kind : kinds) {
            EXPECT_EQ(Tree.Exists(stateFile(old, kind)), !c.Taken) << kind.toStdString();
            if (stem != old) {
                EXPECT_EQ(Tree.Exists(stateFile(stem, kind)), c.Taken) << kind.toStdString();
            }
        }
        if (!c.Taken)
            continue;
        EXPECT_EQ(Tree.Read(stateFile(stem, ".journal")), (folder + ".journal").toUtf8());
        // Taken once: what appears under the old stem later is left where it is.
        Tree.File(stateFile(old, ".lastrun"), "later");
        EXPECT_EQ(RunStateStemOf(profile), stem);
        EXPECT_EQ(Tree.Read(stateFile(old, ".lastrun")), "later");
        EXPECT_EQ(Tree.Read(stateFile(stem, ".lastrun")), (folder + ".lastrun").toUtf8());
    }
}

// A hard link of a profile and a bind mount of its folder are the same file under names that no link
// resolves to one path. Whichever name runs first, the others find its job: the same files and one
// lock. A name of the file that ran on its own before brings its files along; the file saved anew (a
// new inode) keeps its job.
TEST_F(RunStateFilesTest, EveryNameOfOneFileIsOneJob)
{
    Tree.Folder("H");
    ASSERT_EQ(::link(QFile::encodeName(Tree.Path("A/Daily.nrp")).constData(),
                     QFile::encodeName(Tree.Path("H/Hard.nrp")).constData()),
              0)
        << std::strerror(errno);
    Tree.Folder("M");
    const bool bound = ::mount(QFile::encodeName(Tree.Path("A")).constData(),
                               QFile::encodeName(Tree.Path("M")).constData(), nullptr, MS_BIND, nullptr) == 0;
    struct cUnmount
    {
        bool Bound;
        QByteArray At;
        ~cUnmount()
        {
            if (Bound)
                ::umount2(At.constData(), MNT_DETACH);
        }
    } unmount{bound, QFile::encodeName(Tree.Path("M"))};
    QStringList names = {"F:\\A\\Daily.nrp", "F:\\H\\Hard.nrp"};
    if (bound)
        names << "F:\\M\\Daily.nrp";
    cParameters named;
    named.IsNew = false;
    const auto profile = [&named](const QString& name) -> const cParameters& {
        named.ProfileName = name;
        return named;
    };

    for (const QString& first : names) {
        SCOPED_TRACE(first.toStdString());
        SettingsDirectory = "F:\\settings-" + QString::number(names.indexOf(first)) + "\\";
        // What the hard link kept apart before: taken along unless the job has its own.
        Tree.File("settings-" + QString::number(names.indexOf(first)) + "/Run state/" +
                      RunStateStemOf("F:\\H\\Hard.nrp") + ".conflicts",
                  "hard link's");
        cRunStateLock running;
        ASSERT_EQ(running.Take(profile(first)), 0);
        const QString stem = RunStateStemOf(first);
        for (const QString& other : names) {
            cRunStateLock second;
            EXPECT_EQ(second.Take(profile(other)), ec::SharingViolation) << other.toStdString();
        }
        running.Release();
        for (const QString& other : names)
            EXPECT_EQ(RunStateStemOf(other), stem) << other.toStdString();
        cRunStateLock byLink;
        ASSERT_EQ(byLink.Take(profile("F:\\H\\Hard.nrp")), 0);
        EXPECT_EQ(Tree.Read("settings-" + QString::number(names.indexOf(first)) + "/Run state/" + stem +
                            ".conflicts"),
                  "hard link's");
        byLink.Release();
        // Another profile of the same name is another job.
        EXPECT_NE(RunStateStemOf("F:\\B\\Daily.nrp"), stem);
        cRunStateLock other;
        EXPECT_EQ(other.Take(profile("F:\\B\\Daily.nrp")), 0);
    }

    // Saved anew (replaced by a new file), the profile keeps the job of its own name.
    SettingsDirectory = "F:\\settings-0\\";
    const QString stem = RunStateStemOf("F:\\A\\Daily.nrp");
    Tree.File("A/Daily.nrp.new", "saved");
    ASSERT_EQ(::rename(QFile::encodeName(Tree.Path("A/Daily.nrp.new")).constData(),
                       QFile::encodeName(Tree.Path("A/Daily.nrp")).constData()),
              0);
    cRunStateLock saved;
    ASSERT_EQ(saved.Take(profile("F:\\A\\Daily.nrp")), 0);
    EXPECT_EQ(RunStateStemOf("F:\\A\\Daily.nrp"), stem);
}

// A profile renamed or moved within its file system, or whose first name is removed while a hard link
// stays, keeps its job: its files and its lock. A copy is a new job, and so is a new file at the name the
// profile left, while the moved profile keeps what is its own.
TEST_F(RunStateFilesTest, AProfileKeepsItsJobWhereverItMoves)
{
    struct cRow
    {
        const char* Name;
        const char* From; // relative to the tree, moved to To
        const char* To;
        int (*Move)(const char* from, const char* to);
        bool SameJob;
    };
    const auto moveAway = [](const char* from, const char* to) { return ::link(from, to) ? -1 : ::unlink(from); };
    const auto copy = [](const char* from, const char* to) {
        QFile::remove(QFile::decodeName(to));
        return QFile::copy(QFile::decodeName(from), QFile::decodeName(to)) ? 0 : -1;
    };
    const cRow rows[] = {
        {"Renamed", "A/Daily.nrp", "A/Weekly.nrp", ::rename, true},
        {"MovedToAnotherFolder", "A/Daily.nrp", "B/Moved.nrp", ::rename, true},
        {"FirstNameRemovedHardLinkStays", "A/Daily.nrp", "B/Hard.nrp", moveAway, true},
        {"Copied", "A/Daily.nrp", "B/Copy.nrp", copy, false},
    };
    cParameters named;
    named.IsNew = false;
    const auto profile = [&named](const QString& name) -> const cParameters& {
        named.ProfileName = name;
        return named;
    };
    const auto programName = [](const char* relative) { return "F:\\" + QString(relative).replace('/', '\\'); };
    int n = 0;
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString settings = "settings-moved-" + QString::number(n++);
        SettingsDirectory = "F:\\" + settings + "\\";
        Tree.File(row.From, "profile");
        const QString first = programName(row.From);
        const QString moved = programName(row.To);
        cRunStateLock ran;
        ASSERT_EQ(ran.Take(profile(first)), 0);
        const QString stem = RunStateStemOf(first);
        ran.Release();
        Tree.File(settings + "/Run state/" + stem + ".conflicts", "remembered");

        ASSERT_EQ(row.Move(QFile::encodeName(Tree.Path(row.From)).constData(),
                           QFile::encodeName(Tree.Path(row.To)).constData()),
                  0)
            << std::strerror(errno);
        cRunStateLock again;
        ASSERT_EQ(again.Take(profile(moved)), 0);
        EXPECT_EQ(RunStateStemOf(moved) == stem, row.SameJob);
        if (row.SameJob) {
            EXPECT_EQ(Tree.Read(settings + "/Run state/" + RunStateStemOf(moved) + ".conflicts"), "remembered");
            cRunStateLock second;
            EXPECT_EQ(second.Take(profile(moved)), ec::SharingViolation);
        }
        again.Release();
        if (QString(row.Name) != "Renamed")
            continue;
        // A new profile saved under the old name is a job of its own; the renamed one keeps its own.
        Tree.File(row.From, "another profile");
        cRunStateLock newFile;
        ASSERT_EQ(newFile.Take(profile(first)), 0);
        EXPECT_NE(RunStateStemOf(first), stem);
        newFile.Release();
        EXPECT_EQ(RunStateStemOf(moved), stem);
        cRunStateLock both;
        EXPECT_EQ(both.Take(profile(moved)), 0);
        cRunStateLock newAgain;
        EXPECT_EQ(newAgain.Take(profile(first)), 0);
    }
}

// The run-state folder of another user, or one others may write, is not used: nothing is made there
// (no lock, no record) and the reason says whose it is and what to do.
TEST_F(RunStateFilesTest, AFolderOthersMayWriteIsNotUsed)
{
    const QString shared = Tree.Folder("shared");
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    SettingsDirectory = "F:\\shared\\Halmek Development\\";
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 65534, 65534), 0);
    }
    const QString why = RunStateFolderRefusal();
    // Named by its path on this system, not by the drive letter the program gave its volume.
    EXPECT_TRUE(
        why.contains(root ? shared + " belongs to the user \"" : "other users may write to " + shared))
        << why.toStdString();
    EXPECT_TRUE(why.contains("XDG_DATA_HOME")) << why.toStdString();
    cParameters p;
    p.IsNew = false;
    p.ProfileName = "F:\\A\\Daily.nrp";
    cRunStateLock lock;
    EXPECT_EQ(lock.Take(p), ec::NotOwnFile);
    EXPECT_FALSE(Tree.Exists("shared/Halmek Development"));

    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, 0), 0);
    }
    // A sticky folder keeps its names to their owners: a folder of one's own in it is one's own; where
    // the folder is still to be made, others could take its name first.
    EXPECT_NE(RunStateFolderRefusal(), QString());
    ASSERT_EQ(::chmod(QFile::encodeName(Tree.Folder("shared/Halmek Development")).constData(), 0700), 0);
    EXPECT_EQ(RunStateFolderRefusal(), QString());
    EXPECT_EQ(lock.Take(p), 0);
}

} // namespace
