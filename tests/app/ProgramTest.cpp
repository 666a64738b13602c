// The program itself: started as a process on a temporary home, on the offscreen platform.

#include "engine/run/Run.h"
#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "platform/NativePath.h"
#include "support/ProgramHome.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder above the tests that holds the examples (the source tree the build came from).
QString ExamplesFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("examples/Demo.nrp"))))
            return dir.filePath(QStringLiteral("examples"));
    } while (dir.cdUp());
    return QString();
}

// A job of Folders folders whose run shows each folder it searches for SlowDown ms, so that it is still
// searching when a signal comes; it logs to Log.
QString WriteSlowProfile(cProgramHome& home, const QString& name, const QString& log, int folders, int slowDown,
                         const std::function<void(cParameters&)>& change = {})
{
    for (int i = 0; i < folders; ++i)
        home.Tree.File(QStringLiteral("Source/Dir%1/f.txt").arg(i), "a");
    return WriteUnattendedProfile(home, name, [&](cParameters& p) {
        LogTo(p, log);
        p.ShowExtra = true;
        p.SlowDown = slowDown;
        if (change)
            change(p);
    });
}

// Whether the file appears within 30 s (a started program's log, once its run has begun).
bool WaitForFile(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(path) && clock.elapsed() < 30000)
        QThread::msleep(20);
    return QFileInfo::exists(path);
}

TEST(Program, MutedProfileRunsOnceAndEndsTheProgram)
{
    cProgramHome home;
    home.Tree.File(
        QStringLiteral("data/Halmek Development/Nerolt7.ini"),
        Utf16LeLines({QStringLiteral("[Use]"), QStringLiteral("Runs=4"), QStringLiteral("[Main Window]"),
                      QStringLiteral("Left=321"), QStringLiteral("Top=123")}));
    home.Tree.File(QStringLiteral("Source/a.txt"), "a");
    const QString profile = WriteUnattendedProfile(home, QStringLiteral("Once.nrp"));

    EXPECT_EQ(home.Run({QStringLiteral("/mute"), ToNativePath(profile)}), rsSuccess)
        << qPrintable(home.Output());
    // All went well without a display: nothing on the standard error, not even the toolkit's notices.
    EXPECT_EQ(home.Output(), QString());

    cIniFile ini(home.Ini());
    // The run count grew by the run and was written at shutdown.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Use"), QStringLiteral("Runs"), 0), 5);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Program Options"), QStringLiteral("LastFile"), {}), profile);
    // In mute mode the main window's position stays as it was.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main Window"), QStringLiteral("Left"), 0), 321);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main Window"), QStringLiteral("Top"), 0), 123);
    EXPECT_TRUE(home.TempFolders().isEmpty()) << home.TempFolders().join(u' ').toStdString();
}

TEST(Program, ExitCodeIsTheResultOfTheRunThatEndedTheProgram)
{
    cProgramHome home;
    // Nothing to compare: the run stops with errors, without a question (its message is off).
    const QString profile = WriteUnattendedProfile(home, QStringLiteral("Idle.nrp"),
                                                   [](cParameters& p) { p.CompareFiles.Clear(); });
    EXPECT_EQ(home.Run({ToNativePath(profile)}), rsErrors) << qPrintable(home.Output());
}

TEST(Program, SwitchesAndARelativeFileName)
{
    cProgramHome home;
    WriteUnattendedProfile(home, QStringLiteral("Rel.nrp"));
    // Switches are found whatever their case; a relative name is taken from the working folder.
    EXPECT_EQ(home.Run({QStringLiteral("/INI1"), QStringLiteral("Jobs/Rel.nrp")}), rsSuccess)
        << qPrintable(home.Output());
    const QString ini = home.Tree.Path(QStringLiteral("config/Halmek Development/Nerolt7.ini"));
    EXPECT_TRUE(QFileInfo::exists(ini));
    EXPECT_FALSE(QFileInfo::exists(home.Ini()));
    EXPECT_EQ(cIniFile(ini).ReadInteger(QStringLiteral("Use"), QStringLiteral("Runs"), 0), 1);
}

// The command line tells the truth: a profile whose name is not UTF-8 runs; a second file and a path
// longer than the system takes are errors that name the argument, and nothing is run.
TEST(Program, CommandLineOpensItsFileOrNamesWhatIsWrong)
{
    struct Case
    {
        const char* Name;
        // Prepares the home and gives the arguments after the program.
        std::function<QStringList(cProgramHome&, const QString& profile)> Arguments;
        int ExitCode;
        const char* Told;
    };
    const Case cases[] = {
        {"a name that is not UTF-8",
         [](cProgramHome& home, const QString& profile) {
             const QByteArray renamed = home.Tree.Path(QStringLiteral("Jobs/")).toUtf8() + "Caf\xe9.nrp";
             EXPECT_EQ(::rename(NativePathBytes(profile).constData(), renamed.constData()), 0);
             // The name's bytes as a shell passes them: the toolkit would send text as UTF-8.
             home.Wrapper = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                        QStringLiteral("exec \"$0\" \"$(printf '%b' \"$1\")\"")};
             return QStringList{QStringLiteral("Jobs/Caf\\0351.nrp")};
         },
         rsSuccess, nullptr},
        {"a second file",
         [](cProgramHome& home, const QString& profile) {
             home.Tree.File(QStringLiteral("Other.nrp"), "x");
             return QStringList{profile, QStringLiteral("/mute"), QStringLiteral("Other.nrp")};
         },
         3, "names a second file, \"Other.nrp\""},
        // A variable of a schedule's command line left empty: never a start without a file that ends well.
        {"an empty argument",
         [](cProgramHome&, const QString&) { return QStringList{QStringLiteral("/mute"), QString()}; }, 3,
         "The command line holds an empty argument"},
        {"a mistyped switch before the file",
         [](cProgramHome&, const QString& profile) { return QStringList{QStringLiteral("/foo"), profile}; }, 3,
         "\"/foo\" is neither a switch of the program nor an existing file"},
        // Named by the path tried from the current folder, not the program's folder.
        {"a missing file",
         [](cProgramHome&, const QString&) {
             return QStringList{QStringLiteral("/mute"), QStringLiteral("Nosuch.nrp")};
         },
         3, "{root}\\Nosuch.nrp"},
        {"a path too long",
         [](cProgramHome& home, const QString&) {
             QString deep = home.Tree.Root();
             for (int i = 0; i < 25; ++i)
                 deep += u'/' + QString(200, QChar(u'a' + i));
             return QStringList{deep + QStringLiteral("/Deep.nrp")};
         },
         3, "has a path of more than 4095 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        cProgramHome home;
        home.Tree.File(QStringLiteral("Source/a.txt"), "a");
        const QString profile = ToNativePath(WriteUnattendedProfile(home, QStringLiteral("Job.nrp")));
        EXPECT_EQ(home.Run(c.Arguments(home, profile)), c.ExitCode);
        const QString told = home.Output();
        if (c.Told) {
            const QString expected = QLatin1String(c.Told).toString().replace(QStringLiteral("{root}"),
                                                                              FromNativePath(home.Tree.Root()));
            EXPECT_TRUE(told.contains(expected)) << qPrintable(told.left(500));
        } else {
            EXPECT_EQ(told, QString());
        }
        EXPECT_EQ(home.Tree.Exists(QStringLiteral("Destination/a.txt")), c.ExitCode == rsSuccess);
    }
}

TEST(Program, TheEndOfTheSessionStillWritesTheSettings)
{
    cProgramHome home;
    // A profile that waits for an application that never comes: the program waits too.
    const QString profile = WriteUnattendedProfile(home, QStringLiteral("Waits.nrp"), [](cParameters& p) {
        p.AutoRun = false;
        p.AutoApp = true;
        p.AppName = QStringLiteral("no-such-application-ever");
    });
    home.Start({ToNativePath(profile)});
    // The settings file exists once start-up has passed the point where it listens for the signal.
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(home.Ini()) && clock.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(home.Ini()));
    QThread::msleep(300);
    home.Process.terminate();
    EXPECT_EQ(home.Wait(), 0) << qPrintable(home.Output());
    cIniFile ini(home.Ini());
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Use"), QStringLiteral("Runs")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Program Options")));
    EXPECT_TRUE(home.TempFolders().isEmpty());
}

// A hang-up (the terminal or ssh session closed), the end of the session and Ctrl+C alike stop a run
// and end the program normally, whatever the display: the log gets the reason, the summary and its end,
// the settings are written, and the exit code is the cancelled run's (errors when some were counted
// before).
TEST(Program, EveryQuitSignalEndsARunAsCancelled)
{
    const QByteArray unused = XvfbServer::UnusedDisplay();
    struct Case
    {
        const char* Name;
        int Signal;
        bool Mute;
        bool ErrorBefore;
        // The display the program is given: offscreen, or a display whose server is gone, from which
        // the program falls back to offscreen by itself.
        bool StaleDisplay;
    };
    const Case cases[] = {
        {"SIGHUP", SIGHUP, true, false, false},
        {"SIGTERM", SIGTERM, true, false, false},
        {"SIGINT", SIGINT, false, false, false},
        {"SIGHUP, display gone", SIGHUP, false, false, true},
        {"SIGTERM, display gone", SIGTERM, true, false, true},
        {"SIGINT, display gone", SIGINT, true, false, true},
        {"SIGTERM after an error", SIGTERM, true, true, false},
        {"SIGHUP after an error, display gone", SIGHUP, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        cProgramHome home;
        if (c.StaleDisplay) {
            ASSERT_FALSE(unused.isEmpty());
            home.Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            home.Env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(unused));
        }
        const QString log = home.Tree.Path(QStringLiteral("Run.log"));
        const QString profile = WriteSlowProfile(home, QStringLiteral("Slow.nrp"), log, 40, 250, [&](cParameters& p) {
            if (c.ErrorBefore)
                p.BeforeExecs.Add(home.Tree.Path(QStringLiteral("no-such-command")));
        });
        QStringList arguments{ToNativePath(profile)};
        if (c.Mute)
            arguments.prepend(QStringLiteral("/mute"));
        home.Start(arguments);
        ASSERT_TRUE(WaitForFile(log)) << qPrintable(home.Output());
        QThread::msleep(300);
        ASSERT_EQ(::kill(pid_t(home.Process.processId()), c.Signal), 0);

        EXPECT_EQ(home.Wait(30000), c.ErrorBefore ? rsErrors : rsCanceled) << qPrintable(home.Output());
        const QString text = ReadRunLog(log);
        EXPECT_TRUE(text.contains(QStringLiteral("The program was asked to end"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("--- END "))) << qPrintable(text);
        const QRegularExpressionMatch errors = QRegularExpression(QStringLiteral("\\bErrors:\\s+(\\d+)")).match(text);
        EXPECT_EQ(errors.captured(1), c.ErrorBefore ? QStringLiteral("1") : QStringLiteral("0")) << qPrintable(text);
        EXPECT_EQ(cIniFile(home.Ini()).ReadInteger(QStringLiteral("Use"), QStringLiteral("Runs"), 0), 1);
        EXPECT_TRUE(home.TempFolders().isEmpty());
    }
}

// The end of the session during the first of two batch entries: that run stops and cleans up, the
// second never runs, nothing shuts the system down, the settings are written and the program ends
// with the stopped run's result.
TEST(Program, QuitSignalDuringABatchEndsItAfterTheCurrentEntry)
{
    cProgramHome home;
    // Whatever the batch asks for at its end goes nowhere: no bus answers.
    home.Env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/system"));
    home.Env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/session"));
    const QString logA = home.Tree.Path(QStringLiteral("A.log"));
    const QString logB = home.Tree.Path(QStringLiteral("B.log"));
    WriteSlowProfile(home, QStringLiteral("A.nrp"), logA, 200, 250);
    WriteUnattendedProfile(home, QStringLiteral("B.nrp"), [&](cParameters& p) { LogTo(p, logB); });
    cParameters& p = Parameters;
    p.InitBatch();
    const QString jobs = FromNativePath(home.Tree.Path(QStringLiteral("Jobs"))) + u'\\';
    for (const char* name : {"A.nrp", "B.nrp"}) {
        p.Batch.bDrives.Add(jobs.left(2));
        p.Batch.bDirectories.Add(jobs.mid(2));
        p.Batch.bProfiles.AddObject(QLatin1String(name), cmAlways);
    }
    p.Batch.bAutoRun = true;
    p.Batch.bAutoExit = true;
    p.Batch.bAutoShutdown = 2; // log off
    const QString batch = FromNativePath(home.Tree.Path(QStringLiteral("Jobs/Both.nrb")));
    ASSERT_TRUE(p.Write(batch));

    home.Start({QStringLiteral("/mute"), ToNativePath(batch)});
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(logA) && clock.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(logA)) << qPrintable(home.Output());
    home.Process.terminate();

    EXPECT_EQ(home.Wait(30000), rsCanceled) << qPrintable(home.Output());
    EXPECT_FALSE(QFileInfo::exists(logB)) << "the second entry ran";
    // The entries that did not run are named inside the stopped run's block, before its end.
    const QString text = ReadRunLog(logA);
    const qsizetype notRun = text.indexOf(QStringLiteral("not run: B.nrp"));
    EXPECT_GE(notRun, 0) << qPrintable(text);
    EXPECT_LT(notRun, text.lastIndexOf(QStringLiteral("--- END "))) << qPrintable(text);
    EXPECT_EQ(text.count(QStringLiteral("not run: B.nrp")), 1) << qPrintable(text);
    EXPECT_TRUE(QDir(home.Tree.Path(QStringLiteral("Destination"))).isEmpty());
    cIniFile ini(home.Ini());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Use"), QStringLiteral("Runs"), 0), 1);
    EXPECT_TRUE(home.TempFolders().isEmpty());
}

// A signal that whoever started the program ignores (nohup, a script's background job) is not meant
// for it: the run goes on to its end and the program ends with the run's result.
TEST(Program, ASignalIgnoredAtStartDoesNotStopTheRun)
{
    struct Case
    {
        const char* Name;
        QStringList Wrapper;
        int Signal;
    };
    const Case cases[] = {
        {"nohup, then a hang-up", {QStringLiteral("nohup")}, SIGHUP},
        {"SIGTERM ignored", {QStringLiteral("env"), QStringLiteral("--ignore-signal=TERM")}, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        cProgramHome home;
        const QString log = home.Tree.Path(QStringLiteral("Run.log"));
        const QString profile = WriteSlowProfile(home, QStringLiteral("Slow.nrp"), log, 20, 100);
        home.Wrapper = c.Wrapper;
        home.Start({QStringLiteral("/mute"), ToNativePath(profile)});
        ASSERT_TRUE(WaitForFile(log)) << qPrintable(home.Output());
        // The wrapper has made way for the program by now (exec): the signal reaches the program.
        QThread::msleep(300);
        ASSERT_EQ(::kill(pid_t(home.Process.processId()), c.Signal), 0);

        EXPECT_EQ(home.Wait(), rsSuccess) << qPrintable(home.Output());
        const QString text = ReadRunLog(log);
        EXPECT_FALSE(text.contains(QStringLiteral("asked to end"))) << qPrintable(text);
        EXPECT_EQ(home.Tree.Read(QStringLiteral("Destination/Dir19/f.txt")), "a");
    }
}

// Standard output and error into a pipe whose reader is gone before the program starts, with something
// to say at once (a display whose server is gone) and a summary to show: nothing of it ends or changes
// the run.
TEST(Program, AClosedOutputPipeChangesNothing)
{
    const QByteArray unused = XvfbServer::UnusedDisplay();
    ASSERT_FALSE(unused.isEmpty());
    cProgramHome home;
    home.Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    home.Env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(unused));
    home.Tree.File(QStringLiteral("Source/a.txt"), "a");
    const QString log = home.Tree.Path(QStringLiteral("Run.log"));
    const QString profile = WriteUnattendedProfile(home, QStringLiteral("Piped.nrp"), [&](cParameters& p) {
        LogTo(p, log);
        p.ShowSummary = 0;
        p.Problem1Message = true;
    });
    home.Process.setChildProcessModifier([] {
        int ends[2];
        if (::pipe(ends) != 0)
            ::_exit(127);
        ::close(ends[0]);
        ::dup2(ends[1], STDOUT_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
    });
    for (const char* run : {"first run", "no differences"}) {
        SCOPED_TRACE(run);
        EXPECT_EQ(home.Run({QStringLiteral("/mute"), ToNativePath(profile)}), rsSuccess);
        EXPECT_EQ(home.Process.exitStatus(), QProcess::NormalExit);
    }
    EXPECT_EQ(home.Tree.Read(QStringLiteral("Destination/a.txt")), "a");
    const QString text = ReadRunLog(log);
    EXPECT_EQ(text.count(QStringLiteral("--- END ")), 2) << qPrintable(text);
}

// A new profile's defaults (the summary always shown, the problem messages on) but for the preview,
// which waits for someone, run muted without a display: what it asks to see is on the standard output,
// and the standard error stays empty as long as all goes well, with something to copy and with nothing.
TEST(Program, ANewProfilesDefaultsKeepTheStandardErrorEmpty)
{
    cProgramHome home;
    home.Tree.File(QStringLiteral("Source/a.txt"), "a");
    cParameters& p = NewProfileOfHome(home);
    p.ShowPreview = false;
    p.AutoRun = true;
    p.AutoExit = true;
    const QString profile = FromNativePath(home.Tree.Path(QStringLiteral("Jobs/New.nrp")));
    ASSERT_TRUE(p.Write(profile));

    const struct
    {
        const char* Name;
        const char* Shown;
    } runs[] = {{"a file to copy", "Files copied"}, {"nothing to do", "No differences found"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.Name);
        EXPECT_EQ(home.Run({QStringLiteral("/mute"), ToNativePath(profile)}), rsSuccess);
        EXPECT_EQ(home.Output(), QString());
        const QString shown = home.Shown();
        EXPECT_TRUE(shown.contains(QLatin1String(run.Shown))) << qPrintable(shown);
    }
    EXPECT_EQ(home.Tree.Read(QStringLiteral("Destination/a.txt")), "a");
}

TEST(Demo, ExampleProfileIsUnattended)
{
    const QString examples = ExamplesFolder();
    ASSERT_FALSE(examples.isEmpty());
    IniFile.Close();
    cParameters& p = Parameters;
    ASSERT_TRUE(p.Read(FromNativePath(examples + QStringLiteral("/Demo.nrp"))));
    EXPECT_TRUE(p.AutoRun);
    EXPECT_TRUE(p.AutoExit);
    EXPECT_FALSE(p.TouchSrc);
    EXPECT_TRUE(p.TouchDest);
    EXPECT_FALSE(p.ShowPreview);
    EXPECT_EQ(p.ShowSummary, 2);
    EXPECT_FALSE(p.Problem1Message || p.Problem2Message || p.Problem3Message || p.Problem4Message);
    EXPECT_FALSE(p.Event1Message || p.Event2Message);
    EXPECT_EQ(p.Log.lFileName, QStringLiteral("%NEROLT_DEMO_LOG%"));
}

// The README's first command, scripts/demo, with the program this build made: the example tree is
// backed up into the folder named, the run logged, and both places printed.
TEST(Demo, ScriptBacksUpTheExampleTree)
{
    const QString examples = ExamplesFolder();
    ASSERT_FALSE(examples.isEmpty());
    cProgramHome home;
    const QString destination = home.Tree.Path(QStringLiteral("demo output/backup"));
    const QString log = destination + QStringLiteral(".log");
    home.Env.insert(QStringLiteral("NEROLT_PROGRAM"), ProgramPath());
    home.Process.setProcessChannelMode(QProcess::MergedChannels);
    home.Process.setProcessEnvironment(home.Env);
    home.Process.setWorkingDirectory(home.Tree.Root());
    home.Process.start(QFileInfo(examples).dir().filePath(QStringLiteral("scripts/demo")), {destination});

    EXPECT_EQ(home.Wait(), rsSuccess);
    const QString output = QString::fromLocal8Bit(home.Process.readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("Destination: ") + destination)) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("Run log:     ") + log)) << qPrintable(output);

    for (const char* file :
         {"Documents/Letter.txt", "Documents/Notes/Ideas.txt", "Photos/README.txt", "Music/Playlist.m3u"}) {
        QFile original(examples + QStringLiteral("/tree/") + QLatin1String(file));
        QFile copy(destination + u'/' + QLatin1String(file));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << file;
        EXPECT_EQ(copy.readAll(), original.readAll()) << file;
    }
    EXPECT_TRUE(QFileInfo(log).size() > 0);
}
// A two-way profile kept in a folder that others may write (sticky, so that the profile stays the
// user's own), with a snapshot another user planted beside it that says the source's file was deleted
// in the destination: the file is not deleted but copied again, the run ends with errors and its log
// says why. As root the planted file is another user's; as an ordinary user it is one that others may
// write.
TEST(Program, PlantedSnapshotDeletesNothing)
{
    cProgramHome home;
    home.Tree.File(QStringLiteral("Source/keep.txt"), "the only copy");
    const QString log = home.Tree.Path(QStringLiteral("Run.log"));
    const QString profile = WriteUnattendedProfile(home, QStringLiteral("Two.nrp"), [&](cParameters& p) {
        p.TouchSrc = true;
        p.OrphanModeB = omLookup;
        LogTo(p, log);
    });
    ASSERT_EQ(::chmod(QFile::encodeName(home.Tree.Path(QStringLiteral("Jobs"))).constData(), 01777), 0);
    ASSERT_EQ(home.Run({QStringLiteral("/mute"), ToNativePath(profile)}), rsSuccess)
        << qPrintable(home.Output());
    const QString snapshot = ToNativePath(profile) + QStringLiteral(".lst");
    ASSERT_TRUE(QFileInfo::exists(snapshot));
    ASSERT_TRUE(QFile::remove(home.Tree.Path(QStringLiteral("Destination/keep.txt"))));
    ASSERT_EQ(::chmod(QFile::encodeName(snapshot).constData(), 0666), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(snapshot).constData(), 65534, 65534), 0);
    }

    EXPECT_EQ(home.Run({QStringLiteral("/mute"), ToNativePath(profile)}), rsErrors)
        << qPrintable(home.Output());
    EXPECT_EQ(home.Tree.Read(QStringLiteral("Source/keep.txt")), "the only copy");
    EXPECT_EQ(home.Tree.Read(QStringLiteral("Destination/keep.txt")), "the only copy");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    const QString why = ::geteuid() == 0 ? QStringLiteral("it belongs to another user")
                                         : QStringLiteral("other users may write to it");
    EXPECT_TRUE(text.contains(QStringLiteral(" not used: ") + why)) << qPrintable(text);
    // The run's own snapshot took the planted one's place.
    EXPECT_EQ(QFileInfo(snapshot).ownerId(), ::geteuid());
}

// The text of a run log (UTF-16).
QString LogFileText(const QString& native)
{
    QFile file(native);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

// Two starts of one profile at the same moment, muted, by one name or by two names of its file (a hard
// link; a bind mount of its folder where it can be made), with the same settings or others (another
// settings folder, another home): one runs and keeps its log, the other is refused before it touches
// the log, says why on the standard error and ends with errors. The log holds the one run, without a
// word of the refused one.
TEST(Program, TwoStartsOfOneProfileMakeOneRunAndOneLog)
{
    cProgramHome home;
    for (int i = 0; i < 20; ++i)
        home.Tree.File(QStringLiteral("Source/f%1.txt").arg(i), "a");
    const QString log = home.Tree.Path(QStringLiteral("Run.log"));
    const QString profile = WriteUnattendedProfile(home, QStringLiteral("Twice.nrp"), [&](cParameters& p) {
        LogTo(p, log);
        p.Log.lAppend = true;
        // A pause before the run keeps the first one going while the second starts.
        p.BeforeExecs.AddObject(QString(), 2);
    });
    const QString native = ToNativePath(profile);
    const QString hard = home.Tree.Path(QStringLiteral("Hard.nrp"));
    ASSERT_EQ(::link(QFile::encodeName(native).constData(), QFile::encodeName(hard).constData()), 0);
    QStringList seconds = {native, hard};
    const QString bound = home.Tree.Folder(QStringLiteral("Bound"));
    if (::geteuid() == 0 &&
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("--bind"), home.Tree.Path(QStringLiteral("Jobs")), bound}) == 0)
        seconds << bound + QStringLiteral("/Twice.nrp");
    struct cUnmount
    {
        QString At;
        ~cUnmount() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), At}); }
    } unmount{seconds.size() > 2 ? bound : QString()};

    struct cSecond
    {
        QString Name;
        QStringList Switches;
        // Another home: settings, data and run state of their own.
        bool OtherHome = false;
    };
    std::vector<cSecond> starts;
    for (const QString& second : seconds)
        starts.push_back({second, {}});
    starts.push_back({native, {QStringLiteral("/ini1")}});
    starts.push_back({hard, {}, true});
    for (const cSecond& second : starts) {
        SCOPED_TRACE((second.Name + u' ' + second.Switches.join(u' ') + (second.OtherHome ? " other home" : ""))
                         .toStdString());
        QFile::remove(log);
        QProcess other;
        QProcessEnvironment env = home.Env;
        if (second.OtherHome) {
            const QString other = home.Tree.Folder(QStringLiteral("OtherHome"));
            env.insert(QStringLiteral("HOME"), other);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), other + QStringLiteral("/config"));
            env.insert(QStringLiteral("XDG_DATA_HOME"), other + QStringLiteral("/data"));
        }
        other.setProcessEnvironment(env);
        other.setWorkingDirectory(home.Tree.Root());
        home.Start({QStringLiteral("/mute"), native});
        other.start(ProgramPath(), QStringList{QStringLiteral("/mute")} + second.Switches + QStringList{second.Name});
        ASSERT_TRUE(other.waitForStarted(10000));
        const int first = home.Wait();
        ASSERT_TRUE(other.waitForFinished(60000));
        const int results[] = {first, other.exitCode()};
        const QString said = home.Output() + QString::fromLocal8Bit(other.readAllStandardError());
        EXPECT_EQ(std::min(results[0], results[1]), rsSuccess) << qPrintable(said);
        EXPECT_EQ(std::max(results[0], results[1]), rsErrors) << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("Twice.nrp: ERROR: Another run of this profile is going on")) ||
                    said.contains(QStringLiteral("Hard.nrp: ERROR: Another run of this profile is going on")))
            << qPrintable(said);
        const QString text = LogFileText(log);
        EXPECT_EQ(text.count(QStringLiteral("--- BEGIN ---")), 1) << qPrintable(text);
        EXPECT_EQ(text.count(QStringLiteral("--- END ")), 1) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("Canceled"))) << qPrintable(text);
        EXPECT_EQ(home.Tree.Read(QStringLiteral("Destination/f19.txt")), "a");
        QDir(home.Tree.Path(QStringLiteral("Destination"))).removeRecursively();
    }

    // One after the other, by each name: one job, whose last run each name finds.
    for (const QString& name : seconds)
        EXPECT_EQ(home.Run({QStringLiteral("/mute"), name}), rsSuccess) << qPrintable(home.Output());
    const QStringList records = QDir(home.Tree.Path(QStringLiteral("data/Halmek Development/Run state")))
                                    .entryList({QStringLiteral("*.names")}, QDir::Files);
    EXPECT_EQ(records.size(), 1) << qPrintable(records.join(u' '));
}

// With the folder of the run state in a folder that another user made and everybody may write to, a
// run uses nothing there: it says whose the folder is and what to do, and ends with errors. As root the
// folder is another user's; as an ordinary user one that others may write.
TEST(Program, AnotherUsersRunStateFolderIsNotUsed)
{
    cProgramHome home;
    home.Tree.File(QStringLiteral("Source/a.txt"), "a");
    const QString profile = WriteUnattendedProfile(home, QStringLiteral("Shared.nrp"));
    const QString shared = home.Tree.Folder(QStringLiteral("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 65534, 65534), 0);
    }
    home.Env.insert(QStringLiteral("XDG_DATA_HOME"), shared);

    EXPECT_EQ(home.Run({QStringLiteral("/mute"), ToNativePath(profile)}), rsErrors);
    const QString said = home.Output();
    EXPECT_TRUE(said.contains(root ? QStringLiteral("belongs to the user") : QStringLiteral("other users may write")))
        << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("XDG_DATA_HOME"))) << qPrintable(said);
    EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("/Halmek Development/Run state")));
    EXPECT_FALSE(QFileInfo::exists(home.Tree.Path(QStringLiteral("Destination/a.txt"))));
}
} // namespace
