/*
 * Tests how the program chooses its settings folder, which older settings file it takes in, where
 * it falls back when the program's folder cannot keep settings, its private temporary folders, and
 * how it reads the command line. The fixture builds a temporary tree for the user's config, data,
 * documents and temp folders and hands it to SetStandardFolders. Each test sets the program's path
 * and arguments through SetProgramInvocation before it calls the code it checks, because that code
 * reads both. The destructor resets every global the tests touch, so one test's folders, open ini
 * file or names cannot reach the next.
 */
#include "SettingsTestSupport.h"

#include "platform/FaultInjection.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A tree that stands for the user's folders and the program's folder.
class SettingsEnvironmentTest : public ::testing::Test
{
protected:
    SettingsEnvironmentTest()
    {
        // Each folder ends with "/" because the tests join relative names straight onto it. "prog"
        // is made but not put in Folders, since the program's folder comes from the path given to
        // SetProgramInvocation.
        Folders.UserConfig = Tree.Folder("config") + "/";
        Folders.UserData = Tree.Folder("data") + "/";
        Folders.Documents = Tree.Folder("docs") + "/";
        Folders.Temp = Tree.Folder("temp") + "/";
        Tree.Folder("prog");
        SetStandardFolders(&Folders);
    }
    ~SettingsEnvironmentTest() override
    {
        // The folders are taken back before the tree's destructor removes the folders they point
        // to.
        SetStandardFolders(nullptr);
        SetProgramInvocation(QString(), {});
        IniFile.Close();
        SettingsDirectory.clear();
        IniFileName.clear();
    }

    void Start(const QStringList& arguments, const QString& programName = "nerolt7")
    {
        // The invocation must be set first, because ChooseSettingsDirectory reads the switches and
        // the program's folder from it.
        SetProgramInvocation(Tree.Path("prog/" + programName), arguments);
        ChooseSettingsDirectory();
    }

    // A settings file that says where it came from.
    void Put(const QString& relative, const QString& origin)
    {
        // Lines end in CRLF, and Origin() reads this Name key back to show which file was taken
        // in.
        Tree.File(relative, "[Origin]\r\nName=" + origin.toUtf8() + "\r\n");
    }
    // "none" comes back when the ini file has no such key, as with a file newly made and left
    // empty.
    QString Origin() { return IniFile.ReadString("Origin", "Name", "none"); }

    TempTree Tree;
    cStandardFolders Folders;
};

TEST_F(SettingsEnvironmentTest, SettingsFolderByTheCommandLine)
{
    struct Case
    {
        QStringList Arguments;
        QString Folder;
    };
    // With no switch the data folder is used, /ini1 picks the config folder, /INI2 the program's
    // folder (switches match in any case), and with both /ini3 and /ini1 the documents folder
    // wins.
    const Case cases[] = {
        {{}, "data/Halmek Development/"},
        {{"/ini1"}, "config/Halmek Development/"},
        {{"/INI2"}, "prog/"},
        {{"/ini3", "/ini1"}, "docs/Halmek Development/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder.toStdString());
        Start(c.Arguments);
        EXPECT_EQ(IniFile.Path(), Tree.Path(c.Folder + "Nerolt7.ini"));
        // IniFile works with the native path, while IniFileName is in the program's form with
        // backslashes.
        EXPECT_EQ(IniFileName, FromNativePath(Tree.Path(c.Folder)) + "Nerolt7.ini");
        EXPECT_TRUE(SettingsDirectory.endsWith('\\'));
        // The file is made at once, even with nothing to import.
        EXPECT_TRUE(QFile::exists(Tree.Path(c.Folder + "Nerolt7.ini")));
    }
}

TEST_F(SettingsEnvironmentTest, ImportOrder)
{
    struct Case
    {
        const char* Name;
        QStringList Arguments;
        QList<std::pair<QString, QString>> Files; // path, origin
        QString Expected;
    };
    const QString hd = "Halmek Development/";
    // The order the cases show: an older version's file in the target folder beats this version
    // elsewhere, within one folder this version beats an older one, and with /ini2 the program's
    // own old file is taken before any other folder.
    const Case cases[] = {
        {"own folder's old file",
         {},
         {{"data/" + hd + "Nerolt6.ini", "self6"}, {"config/" + hd + "Nerolt7.ini", "c7"}},
         "self6"},
        {"user folder, old version",
         {},
         {{"config/" + hd + "Nerolt6.ini", "c6"}, {"prog/Nerolt7.ini", "p7"}},
         "c6"},
        {"this version first",
         {},
         {{"config/" + hd + "Nerolt6.ini", "c6"}, {"config/" + hd + "Nerolt7.ini", "c7"}},
         "c7"},
        {"program folder", {}, {{"prog/Nerolt6.ini", "p6"}, {"docs/" + hd + "Nerolt7.ini", "dh7"}}, "p6"},
        {"documents folder", {}, {{"docs/" + hd + "Nerolt6.ini", "dh6"}, {"docs/Nerolt7.ini", "d7"}}, "dh6"},
        {"my documents", {}, {{"docs/Nerolt7.ini", "d7"}, {"data/Nerolt5/Nerolt7.ini", "n7"}}, "d7"},
        {"common data first with a switch",
         {"/ini1"},
         {{"data/" + hd + "Nerolt7.ini", "a7"}, {"prog/Nerolt7.ini", "p7"}},
         "a7"},
        {"own folder not searched", {"/ini1"}, {{"prog/Nerolt7.ini", "p7"}}, "p7"},
        {"program folder is the target",
         {"/ini2"},
         {{"prog/Nerolt6.ini", "p6"}, {"data/" + hd + "Nerolt7.ini", "a7"}},
         "p6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh tree for each case keeps one case's files out of the next case's search.
        TempTree fresh;
        Folders.UserConfig = fresh.Folder("config") + "/";
        Folders.UserData = fresh.Folder("data") + "/";
        Folders.Documents = fresh.Folder("docs") + "/";
        fresh.Folder("prog");
        for (const auto& [path, origin] : c.Files)
            fresh.File(path, "[Origin]\r\nName=" + origin.toUtf8() + "\r\n");
        SetProgramInvocation(fresh.Path("prog/nerolt7"), c.Arguments);
        ChooseSettingsDirectory();
        EXPECT_EQ(Origin(), c.Expected);
        // Closed so the next case's ChooseSettingsDirectory opens its own file.
        IniFile.Close();
    }
}

TEST_F(SettingsEnvironmentTest, NewestOfTheSisterFoldersAndANewFile)
{
    Put("data/NeroltOld/Nerolt6.ini", "old");
    Put("data/NeroltNew/Nerolt7.ini", "new");
    Put("data/Other/Nerolt7.ini", "other");
    // Two days back makes the NeroltNew file the newest of the sister folders; the expected origin
    // shows it taken over "old" and "other".
    Tree.SetTime("data/NeroltOld/Nerolt6.ini", QDateTime::currentDateTime().addDays(-2));
    Start({});
    EXPECT_EQ(Origin(), "new");

    TempTree empty;
    Folders.UserData = empty.Folder("data") + "/";
    Folders.UserConfig = empty.Folder("config") + "/";
    Folders.Documents = empty.Folder("docs") + "/";
    SetProgramInvocation(empty.Path("prog/nerolt7"), {});
    ChooseSettingsDirectory();
    const QString made = empty.Path("data/Halmek Development/Nerolt7.ini");
    // With nothing to take in, the new file holds only the UTF-16 little-endian byte order mark FF
    // FE.
    EXPECT_EQ(empty.Read("data/Halmek Development/Nerolt7.ini"), QByteArray("\xFF\xFE", 2));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(SettingsEnvironmentTest, FileOthersCanChangeIsNotImported)
{
    Put("config/Halmek Development/Nerolt7.ini", "shared");
    // World-writable, so another user could have changed it.
    QFile::setPermissions(Tree.Path("config/Halmek Development/Nerolt7.ini"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                              QFileDevice::WriteOther);
    Put("config/Halmek Development/Nerolt6.ini", "mine");
    Start({});
    // The older Nerolt6 file in the same folder is taken instead of the shared Nerolt7 one.
    EXPECT_EQ(Origin(), "mine");
}

// "/ini2" where the program's folder cannot keep the settings: a folder of the installed system (root
// could write there, and the file would outlive the package) or one this user may not write. The user
// is told, and the default folder takes the settings, filled from the program's folder when it has some.
TEST_F(SettingsEnvironmentTest, ProgramFolderThatCannotKeepTheSettingsFallsBackToTheDefault)
{
    struct Case
    {
        const char* Name;
        QString Program;
        bool Denied;
        const char* Reason;
    };
    // The first case falls back by its folder alone (a path under /usr); the second is refused by
    // an injected AccessDenied on the tree's program folder.
    const Case cases[] = {
        {"system folder", "/usr/bin/nerolt7", false, "it is a folder of the installed system"},
        {"not writable", Tree.Path("prog/nerolt7"), true, "it cannot be written to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        cScopedFaults faults;
        if (c.Denied) {
            Put("prog/Nerolt7.ini", "beside the program");
            faults.Folder(cFolderFault::Denied, Tree.Path("prog"), ec::AccessDenied);
        }
        // Clears warnings left by earlier steps, so the count of one below is this case's alone.
        TakeSettingsWarnings();
        SetProgramInvocation(c.Program, {"/ini2"});
        ChooseSettingsDirectory();
        EXPECT_EQ(IniFile.Path(), Tree.Path("data/Halmek Development/Nerolt7.ini"));
        EXPECT_TRUE(Tree.Exists("data/Halmek Development/Nerolt7.ini"));
        const QStringList warnings = TakeSettingsWarnings();
        ASSERT_EQ(warnings.size(), 1);
        // The warning names the refused folder in the program's path form, gives the reason, and
        // names the default folder used instead.
        EXPECT_TRUE(warnings[0].contains(FromNativePath(QFileInfo(c.Program).path() + "/"))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(c.Reason)) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(FromNativePath(Tree.Path("data/Halmek Development/"))));
        if (c.Denied) {
            // The default folder is filled from the file beside the program.
            EXPECT_EQ(Origin(), "beside the program");
        }
        // Warnings are handed out once; a second take is empty.
        EXPECT_TRUE(TakeSettingsWarnings().isEmpty());
        IniFile.Close();
        // Removed so the next case starts without a settings file in the default folder.
        QFile::remove(Tree.Path("data/Halmek Development/Nerolt7.ini"));
    }

    // A folder that can keep them is used without a word.
    Start({"/ini2"});
    // The tree's program folder is writable and outside the system, so /ini2 keeps to it.
    EXPECT_EQ(IniFile.Path(), Tree.Path("prog/Nerolt7.ini"));
    EXPECT_TRUE(TakeSettingsWarnings().isEmpty());
}

TEST_F(SettingsEnvironmentTest, PortableProgramKeepsToItsFolder)
{
    Put("config/Halmek Development/Nerolt7.ini", "c7");
    // A program named as the portable build uses its own folder with no switch.
    Start({}, "Nerolt7portable.exe");
    EXPECT_EQ(IniFile.Path(), Tree.Path("prog/Nerolt7.ini"));
    // The config folder's file is not taken in.
    EXPECT_EQ(Origin(), "none");
    // The ini file is not made on disk, and nothing is made in the data folder either.
    EXPECT_FALSE(Tree.Exists("prog/Nerolt7.ini"));
    EXPECT_FALSE(Tree.Exists("data/Halmek Development"));
}

TEST_F(SettingsEnvironmentTest, EachProcessGetsItsOwnPrivateTemporaryFolder)
{
    InitTempDirectory();
    const QString first = TempDirectory;
    // Each call makes a new folder rather than reusing the previous one.
    InitTempDirectory();
    const QString second = TempDirectory;
    EXPECT_NE(first, second);
    EXPECT_TRUE(second.endsWith('\\'));
    // The root sits in Folders.Temp under NeroltTemp, written in the program's form.
    EXPECT_EQ(TempRoot, FromNativePath(Tree.Path("temp/NeroltTemp/")));
    const QString native = ToNativePath(second);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(native).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // With a folder already set, this returns it instead of making another.
    EXPECT_EQ(GetTempDirectory(true), second);

    // Deleted at the end of a run: the next run gets a new folder, never the old name made again.
    DeleteTempDirectory();
    EXPECT_FALSE(QFileInfo::exists(native));
    // After the delete, asking again makes a fresh folder under the same root.
    const QString third = GetTempDirectory(true);
    EXPECT_NE(third, second);
    EXPECT_TRUE(third.startsWith(TempRoot));
    ASSERT_EQ(::stat(QFile::encodeName(ToNativePath(third)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// Someone put something under the folder's name between two runs: a link to a folder of theirs, or a
// folder that others may enter. Neither is used nor deleted; a new private folder takes its place.
TEST_F(SettingsEnvironmentTest, TemporaryFolderTakenOverByNameIsNeverUsed)
{
    InitTempDirectory();
    // The same check runs twice: once with a link in the folder's place, once with a folder of
    // mode 0755.
    for (const bool asLink : {true, false}) {
        const QString name = TempDirectory;
        const QString native = ToNativePath(name);
        ASSERT_TRUE(QDir(native).removeRecursively());
        const QString elsewhere = asLink ? Tree.Folder("elsewhere") : QString();
        if (asLink) {
            QString link = native;
            // The native name ends in "/"; the link must be made at the bare name.
            link.chop(1);
            ASSERT_TRUE(QFile::link(elsewhere, link));
        } else {
            ASSERT_TRUE(QDir().mkdir(native));
            ASSERT_EQ(::chmod(QFile::encodeName(native).constData(), 0755), 0);
        }
        const QString taken = GetTempDirectory(true);
        EXPECT_NE(taken, name) << (asLink ? "link" : "mode 0755");
        EXPECT_FALSE(taken.isEmpty());
        struct stat st;
        // lstat, so a link in the way is seen as a link and not as the folder it points to.
        ASSERT_EQ(::lstat(QFile::encodeName(ToNativePath(taken)).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        // The run's end deletes its own folder only.
        TempDirectory = name;
        DeleteTempDirectory();
        EXPECT_TRUE(QFileInfo(asLink ? elsewhere : native).isDir());
        // The folder that was made goes back as the current one, and what stands in the old name
        // is removed before the next pass.
        TempDirectory = taken;
        if (asLink) {
            QString link = native;
            link.chop(1);
            QFile::remove(link);
        } else {
            QDir(native).removeRecursively();
        }
    }
}

TEST_F(SettingsEnvironmentTest, SwitchesAndTheFileOnTheCommandLine)
{
    const QString prog = FromNativePath(Tree.Path("prog/"));
    struct Case
    {
        QStringList Arguments;
        QString Profile;
        // What is wrong with the command line: the start of the text, then the argument it names.
        QString Fault = {};
        QString Named = {};
    };
    // 25 parts of 200 letters ('a' to 'y'), each with a slash, plus the leading "/" and
    // "Deep.nrp": 1 + 25 × 201 + 8 = 5034 characters, over the 4095 limit.
    QString deep = "/";
    for (int i = 0; i < 25; ++i)
        deep += QString(200, QChar(u'a' + i % 26)) + u'/';
    deep += "Deep.nrp";
    // These two names are found beside the program when they are not in the current folder.
    Tree.File("prog/Daily.nrp", "x");
    Tree.File("prog/Weekly.nrp", "x");
    // A file that is nowhere is the one tried from the current folder.
    const QString tried = FromNativePath(QDir::current().absoluteFilePath("Monthly.nrp"));
    // A switch alone names no file, an argument that is no switch of ours is taken as a file, and
    // each fault names the argument it is about.
    const Case cases[] = {
        {{"/mute"}, ""},
        {{"Daily.nrp", "/mute"}, prog + "Daily.nrp"},
        {{"Monthly.nrp"}, tried},
        {{"/SYNC", "/home/ann/Daily.nrp"}, FromNativePath("/home/ann/Daily.nrp")},
        {{"/sync"}, ""},
        {{"/unknown"}, FromNativePath("/unknown")}, // not one of ours: a file
        // Never passed over in silence: an empty argument, a second file, an argument beside a file that
        // names nothing, a path too long, a name that is no path.
        {{"", "D:\\P\\Weekly.nrp"}, "", "The command line holds an empty argument"},
        {{"Daily.nrp", "/mute", "Weekly.nrp"}, "", "The command line names a second file", "Weekly.nrp"},
        {{"/foo", "Daily.nrp"}, "", "The command line argument \"/foo\" is neither a switch", "/foo"},
        {{"Daily.nrp", "Monthly.nrp"}, "", "The command line argument \"Monthly.nrp\" is neither", "Monthly"},
        {{deep}, "", "The file named on the command line has a path of more than 4095", "Deep.nrp"},
        {{"D:\\P|Q\\Weekly.nrp"}, "", "The command line names no valid file", "P|Q"},
    };
    for (const Case& c : cases) {
        // Cut to 200 characters so the deep path does not fill the trace.
        SCOPED_TRACE(c.Arguments.join(' ').left(200).toStdString());
        SetProgramInvocation(Tree.Path("prog/nerolt7"), c.Arguments);
        EXPECT_EQ(GetProfileFromCommandLine(), c.Profile);
        const cCommandLineFile file = CommandLineFile();
        EXPECT_EQ(file.Name, c.Profile);
        EXPECT_TRUE(file.Fault.startsWith(c.Fault)) << file.Fault.left(300).toStdString();
        EXPECT_TRUE(file.Fault.contains(c.Named)) << file.Fault.left(300).toStdString();
    }

    // A name without a folder is looked for where the user started the program, then beside the program.
    const QString before = QDir::currentPath();
    // The current folder is moved into the tree so the search can find "Demo.nrp" there; it is put
    // back below.
    ASSERT_TRUE(QDir::setCurrent(Tree.Folder("jobs")));
    Tree.File("jobs/Demo.nrp", "x");
    SetProgramInvocation(Tree.Path("prog/nerolt7"), {"Demo.nrp"});
    EXPECT_EQ(GetProfileFromCommandLine(), FromNativePath(Tree.Path("jobs/Demo.nrp")));
    SetProgramInvocation(Tree.Path("prog/nerolt7"), {"Weekly.nrp"});
    // Not in the current folder, so it is found beside the program.
    EXPECT_EQ(GetProfileFromCommandLine(), prog + "Weekly.nrp");
    // A name that is not UTF-8 comes with its bytes (U+F000 + the byte) and is found there too.
    const QByteArray bytes = Tree.Path("jobs/").toUtf8() + "Caf\xe9.nrp";
    // The name's last byte, 0xE9, is not valid UTF-8 on its own.
    const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString latin1Name = QStringLiteral("Caf\uF0E9.nrp");
    SetProgramInvocation(Tree.Path("prog/nerolt7"), {latin1Name});
    EXPECT_EQ(GetProfileFromCommandLine(), FromNativePath(Tree.Path("jobs/") + latin1Name));
    QDir::setCurrent(before);

    SetProgramInvocation(Tree.Path("prog/nerolt7"), {"/MUTE", "x"});
    // Switches match in any case.
    EXPECT_TRUE(HasSwitch("/mute"));
    EXPECT_FALSE(HasSwitch("/sync"));
    qputenv("NEROLT_TEST_SWITCH", "/Sync");
    // An argument of the form %NAME% is taken from the environment, and its value is then matched
    // as a switch.
    SetProgramInvocation(Tree.Path("prog/nerolt7"), {"%NEROLT_TEST_SWITCH%"});
    EXPECT_TRUE(HasSwitch("/sync"));
    qunsetenv("NEROLT_TEST_SWITCH");
}
} // namespace
