#include "app/Startup.h"

#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "platform/Folders.h"
#include "platform/NativePath.h"
#include "platform/SecureFile.h"
#include "platform/Security.h"
#include "support/ScriptedUi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The settings folders of a temporary home, and the program's invocation, for the life of a test.
class StartupOnTemporaryHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folders.UserConfig = Home.Folder(QStringLiteral("config")) + u'/';
        Folders.UserData = Home.Folder(QStringLiteral("data")) + u'/';
        Folders.Documents = Home.Folder(QStringLiteral("docs")) + u'/';
        Folders.Temp = Home.Folder(QStringLiteral("tmp")) + u'/';
        SetStandardFolders(&Folders);
    }
    void TearDown() override
    {
        SetSaveFaultHook({});
        IniFile.Close();
        SetStandardFolders(nullptr);
        SetProgramInvocation(QString(), {});
        Mute = false;
    }
    void Start(const QStringList& arguments)
    {
        SetProgramInvocation(Home.Path(QStringLiteral("bin/nerolt7")), arguments);
        StartUpSettings();
        ReadWindowPositions();
    }
    // A muted start whose settings problems are told through the given port.
    void StartMutedAndReport(ScriptedUi& ui)
    {
        SetUi(&ui);
        Start({QStringLiteral("/mute")});
        ReportSettingsProblems();
        SetUi(nullptr);
    }
    void ShutDown()
    {
        WriteWindowPositions();
        ShutDownSettings();
    }
    QString IniPath() const { return Home.Path(QStringLiteral("data/Halmek Development/Nerolt7.ini")); }

    TempTree Home;
    cStandardFolders Folders;
};

TEST_F(StartupOnTemporaryHome, ReadsAndWritesTheSettingsInOrder)
{
    Home.File(
        QStringLiteral("data/Halmek Development/Nerolt7.ini"),
        Utf16LeLines({QStringLiteral("[Use]"), QStringLiteral("Runs=7"), QStringLiteral("[Main Window]"),
                      QStringLiteral("Left=321"), QStringLiteral("Top=123"), QStringLiteral("[Old Files]"),
                      QStringLiteral("File1=C:\\Jobs\\Old.nrp"), QStringLiteral("[Program Options]"),
                      QStringLiteral("ShowTop12=1")}));
    Start({QStringLiteral("/MUTE")});

    EXPECT_TRUE(Mute);
    const cParameters& p = Parameters;
    EXPECT_EQ(p.Runs, 7);
    EXPECT_EQ(p.OldFile[0], QStringLiteral("C:\\Jobs\\Old.nrp"));
    EXPECT_TRUE(p.Programm.pShowTop12);
    EXPECT_EQ(p.MainPos.Left, 321);
    // An untitled profile that compares all files.
    EXPECT_EQ(p.FileType, ftProfile);
    EXPECT_TRUE(p.IsNew);
    EXPECT_EQ(p.CompareFiles.ToStringList(), QStringList{QStringLiteral("*.*")});
    // The private temporary folder.
    const QString temp = ToNativePath(TempDirectory);
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_TRUE(temp.startsWith(Folders.Temp));
    EXPECT_EQ(QFileInfo(temp).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    Parameters.Runs += 2;
    Parameters.Programm.pLastFile = QStringLiteral("C:\\Jobs\\Last.nrp");
    ShutDown();

    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_TRUE(QFileInfo(Folders.Temp + QStringLiteral("NeroltTemp")).isDir());
    cIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Use"), QStringLiteral("Runs"), 0), 9);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Program Options"), QStringLiteral("LastFile"), QString()),
              QStringLiteral("C:\\Jobs\\Last.nrp"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Old Files"), QStringLiteral("File1"), QString()),
              QStringLiteral("C:\\Jobs\\Old.nrp"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main Window"), QStringLiteral("Left"), 0), 321);
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Top Twelve")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Mail Comm Window")));
}

TEST_F(StartupOnTemporaryHome, SettingsFolderChosenByTheCommandLine)
{
    Start({QStringLiteral("/ini1")});
    EXPECT_FALSE(Mute);
    ShutDown();
    EXPECT_TRUE(QFileInfo::exists(Home.Path(QStringLiteral("config/Halmek Development/Nerolt7.ini"))));
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
}

TEST_F(StartupOnTemporaryHome, ASettingsFileThatCannotBeMadeGivesTheDefaults)
{
    // A file where the settings folder should be: nothing can be created there.
    Home.File(QStringLiteral("data/Halmek Development"), "not a folder");
    Start({});
    EXPECT_EQ(Parameters.Runs, 0);
    EXPECT_TRUE(Parameters.Programm.pShowInfo);
    Parameters.Runs = 3;
    ShutDown();
    EXPECT_TRUE(QFileInfo(Home.Path(QStringLiteral("data/Halmek Development"))).isFile());
}
// A settings file that cannot be read whole (here one past the reader's limit) is never replaced by
// the defaults that were read instead of it: it survives a start and an exit byte for byte, and the user
// is told.
TEST_F(StartupOnTemporaryHome, SettingsFileThatCannotBeReadIsKeptAndReported)
{
    QByteArray big = Utf16LeLines({QStringLiteral("[Use]"), QStringLiteral("Runs=7")});
    big += QByteArray(MaxSettingsFileSize, ' ');
    Home.File(QStringLiteral("data/Halmek Development/Nerolt7.ini"), big);
    const QByteArray before = QCryptographicHash::hash(big, QCryptographicHash::Sha1);
    big.clear();

    ScriptedUi ui;
    StartMutedAndReport(ui);
    EXPECT_EQ(Parameters.Runs, 0);
    // In the countdown box, so that a start nobody watches goes on.
    ASSERT_EQ(ui.Countdowns.size(), 1u);
    EXPECT_TRUE(ui.Boxes.empty());
    const QString text = ui.Countdowns[0].Line3;
    EXPECT_TRUE(text.contains(FromNativePath(IniPath()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("cannot be read")));
    EXPECT_TRUE(text.contains(QStringLiteral("File too large"))) << text.toStdString();

    Parameters.Runs = 1;
    Parameters.Programm.pLastFile = QStringLiteral("C:\\Jobs\\Last.nrp");
    ShutDown();
    QByteArray after;
    ASSERT_EQ(ReadWholeFile(IniPath(), after, 2 * MaxSettingsFileSize), ec::Success);
    EXPECT_EQ(QCryptographicHash::hash(after, QCryptographicHash::Sha1), before);
    EXPECT_EQ(QDir(Home.Path(QStringLiteral("data/Halmek Development"))).entryList(QDir::Files).size(), 1);
}
// A settings file that is a link (read through it, the user's own arrangement) or that holds no text
// (random bytes, bytes that no encoding takes) is never written over: it survives a start and an exit
// byte for byte, and the user is told why the settings of the session are not saved.
TEST_F(StartupOnTemporaryHome, SettingsFileThatIsALinkOrNoTextIsKeptAndReported)
{
    QByteArray random(4096, '\0');
    QRandomGenerator generator(53);
    generator.fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    const QByteArray text = Utf16LeLines({QStringLiteral("[Use]"), QStringLiteral("Runs=7")});
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        bool Link;
        const char* Told;
        int Runs; // as read at start
    } cases[] = {
        {"LinkToTheUsersFile", text, true, "is a symbolic link", 7},
        {"RandomBytes", random, false, "does not hold text", 0},
        {"BytesNoEncodingTakes", QByteArray("[Use]\r\nRuns=7\r\n\x81\x9D\x01\r\n"), false,
         "does not hold text", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(Home.Path(QStringLiteral("data"))).removeRecursively();
        const QString file = c.Link
                                 ? Home.File(QStringLiteral("dotfiles/Nerolt7.ini"), c.Bytes)
                                 : Home.File(QStringLiteral("data/Halmek Development/Nerolt7.ini"), c.Bytes);
        if (c.Link)
            Home.Symlink(QStringLiteral("data/Halmek Development/Nerolt7.ini"), file);

        ScriptedUi ui;
        StartMutedAndReport(ui);
        EXPECT_EQ(Parameters.Runs, c.Runs);
        ASSERT_EQ(ui.Countdowns.size(), 1u);
        EXPECT_TRUE(ui.Boxes.empty());
        const QString text = ui.Countdowns[0].Line3;
        EXPECT_TRUE(text.contains(FromNativePath(IniPath()))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.Told))) << text.toStdString();

        Parameters.Runs += 1;
        Parameters.Programm.pLastFile = QStringLiteral("C:\\Jobs\\Last.nrp");
        ShutDown();
        QByteArray after;
        ASSERT_EQ(ReadWholeFile(file, after), ec::Success);
        EXPECT_EQ(after, c.Bytes);
        EXPECT_EQ(QFileInfo(IniPath()).isSymLink(), c.Link);
        EXPECT_EQ(QDir(Home.Path(QStringLiteral("data/Halmek Development")))
                      .entryList(QDir::Files | QDir::System)
                      .size(),
                  1);
    }
}

// A settings file that another user put into a settings folder that others may write (a shared
// XDG_DATA_HOME, "/ini2" beside a program in such a folder) holds someone else's instructions: it is
// not read (the defaults are used), the user is told whose it is, and it is not replaced at exit.
TEST_F(StartupOnTemporaryHome, AnotherUsersSettingsFileIsNeitherReadNorReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant another user's file";
    const QByteArray planted = Utf16LeLines({QStringLiteral("[Use]"), QStringLiteral("Runs=7"),
                                             QStringLiteral("[Drive Letters]"), QStringLiteral("D=")});
    const QString file = Home.File(QStringLiteral("data/Halmek Development/Nerolt7.ini"), planted);
    ASSERT_EQ(
        ::chmod(QFile::encodeName(Home.Path(QStringLiteral("data/Halmek Development"))).constData(), 01777),
        0);
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);

    ScriptedUi ui;
    StartMutedAndReport(ui);
    EXPECT_EQ(Parameters.Runs, 0);
    ASSERT_EQ(ui.Countdowns.size(), 1u);
    const QString text = ui.Countdowns[0].Line3;
    EXPECT_TRUE(text.contains(QStringLiteral("belongs to the user \"%1\"").arg(UserNameOf(65534))))
        << text.toStdString();

    Parameters.Runs += 1;
    ShutDown();
    QByteArray after;
    ASSERT_EQ(ReadWholeFile(file, after), ec::Success);
    EXPECT_EQ(after, planted);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u) << "replaced at exit";
}

// A folder or a pipe at the settings file's name is said to be what it is, not a permissions problem.
TEST_F(StartupOnTemporaryHome, SomethingElseAtTheSettingsFilesNameIsNamed)
{
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "pipe" : "folder");
        QDir(Home.Path(QStringLiteral("data"))).removeRecursively();
        const QString name = QStringLiteral("data/Halmek Development/Nerolt7.ini");
        fifo ? Home.Fifo(name) : Home.Folder(name);
        ScriptedUi ui;
        StartMutedAndReport(ui);
        ASSERT_EQ(ui.Countdowns.size(), 1u);
        const QString text = ui.Countdowns[0].Line3;
        EXPECT_TRUE(text.contains(QStringLiteral("is not a regular file"))) << text.toStdString();
        ShutDown();
    }
}

// A settings file in which nothing changed is not written again: a large one would cost every start
// and exit, and its stamp would say it changed.
TEST_F(StartupOnTemporaryHome, AnUnchangedSettingsFileIsNotRewritten)
{
    Start({QStringLiteral("/mute")});
    Parameters.Runs = 5;
    ShutDown();
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(IniPath()).constData(), &before), 0);
    Start({QStringLiteral("/mute")});
    EXPECT_EQ(Parameters.Runs, 5);
    ShutDown();
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(IniPath()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// Start-up and exit save the settings file once for the windows and once for the rest, however many
// keys were missing, and not at all the next time; a save that fails keeps the file as it was.
TEST_F(StartupOnTemporaryHome, MissingKeysAreSavedOnceAndAFailedSaveKeepsTheFile)
{
    const QString file = Home.File(QStringLiteral("data/Halmek Development/Nerolt7.ini"),
                                   Utf16LeLines({QStringLiteral("[Use]"), QStringLiteral("Runs=7")}));
    int saves = 0;
    SetSaveFaultHook([&](const QString&) {
        ++saves;
        return ec::Success;
    });
    Start({QStringLiteral("/mute")});
    EXPECT_EQ(saves, 0);
    ShutDown();
    EXPECT_EQ(saves, 2);
    cIniFile written(IniPath());
    EXPECT_TRUE(written.SectionExists(QStringLiteral("Mail Comm Window")));
    EXPECT_TRUE(written.SectionExists(QStringLiteral("Top Twelve")));
    written.Close();

    saves = 0;
    Start({QStringLiteral("/mute")});
    ShutDown();
    EXPECT_EQ(saves, 0);

    // A change that cannot be saved leaves the old file whole.
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray before = read.readAll();
    read.close();
    SetSaveFaultHook([&](const QString&) {
        ++saves;
        return ec::AccessDenied;
    });
    Start({QStringLiteral("/mute")});
    Parameters.Runs = 99;
    Parameters.MainPos.Left = 5;
    ShutDown();
    SetSaveFaultHook({});
    EXPECT_EQ(saves, 2);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), before);
}

// Bytes that cannot begin a settings file are known from the first block: a file far past the reader's
// limit that starts with them is said to hold no text, not to be too large to read.
TEST_F(StartupOnTemporaryHome, ASettingsFileThatIsNoTextIsKnownFromItsStart)
{
    const QString file =
        Home.File(QStringLiteral("data/Halmek Development/Nerolt7.ini"), QByteArray("\x01\x02"));
    ASSERT_TRUE(QFile::resize(file, 2 * MaxSettingsFileSize)); // sparse: nothing to write or read
    ScriptedUi ui;
    StartMutedAndReport(ui);
    ASSERT_EQ(ui.Countdowns.size(), 1u);
    EXPECT_TRUE(ui.Countdowns[0].Line3.contains(QStringLiteral("does not hold text")))
        << ui.Countdowns[0].Line3.toStdString();
    ShutDown();
}
} // namespace
