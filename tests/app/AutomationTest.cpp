/*
 * Tests cAutomation, which arms timers from the profile in Parameters and asks its host to start
 * runs for a reason. The fixture builds one instance with a fake host, eight fake timers and a
 * runner that checks availability at once. The tests call the timer handlers directly and then
 * check which fakes are on and which reasons Host.Go collected. Global state is shared through
 * Parameters, Running, SourceChanged under SourceChangedLock, and NotifyThreads, and the fixture
 * resets it on both ends. The window list, network login and drive table fakes register themselves
 * as global hooks while they live, so they must outlive the calls that use them.
 */
#include "app/Automation.h"

#include "app/NotifyThread.h"
#include "engine/run/Run.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/RunModel.h"
#include "platform/ChangeWatch.h"
#include "platform/DriveTable.h"
#include "platform/InotifyHub.h"
#include "platform/NativePath.h"
#include "platform/NetworkLogin.h"
#include "platform/WindowList.h"
#include "support/FakeClock.h"
#include "support/ScriptedUi.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
// No time passes here: Start only records that the timer is on and its interval, and a test
// "fires" it by calling the matching handler.
class FakeTimer : public cAutomationTimer
{
public:
    void Start(int intervalMs) override
    {
        On = true;
        Interval = intervalMs;
    }
    void Stop() override { On = false; }
    bool Active() const override { return On; }
    bool On = false;
    int Interval = 0;
};

// A non-zero Dialogs count makes Configuring report an open dialog, the case in which the
// automation must hold back. Go records each run reason instead of running.
class FakeHost : public cAutomationHost
{
public:
    int Configuring() const override { return Dialogs; }
    bool GoStarting() const override { return false; }
    void Go(std::uint8_t reason) override { Runs << reason; }
    void Minimize() override { ++Minimized; }
    int Dialogs = 0;
    QList<int> Runs;
    int Minimized = 0;
};

// Runs the check at once, on the calling thread.
class InlineRunner : public cAvailabilityRunner
{
public:
    // Checks counts the probes, so the login test can tell checks apart from login attempts.
    void Run(const cAvailabilityRequest& request,
             std::function<void(const cAvailabilityResult&)> done) override
    {
        ++Checks;
        done(CheckAvailability(request));
    }
    int Checks = 0;
};

class FakeWindows : public cWindowList
{
public:
    FakeWindows() { SetWindowList(this); }
    ~FakeWindows() override { SetWindowList(nullptr); }
    QStringList OtherWindowTitles(bool) override { return Titles; }
    QStringList Titles;
};

class FakeLogin : public cNetworkLogin
{
public:
    FakeLogin() { SetNetworkLogin(this); }
    ~FakeLogin() override { SetNetworkLogin(nullptr); }
    // Each attempt is recorded as path|user|password. A zero Answer runs OnSuccess before
    // returning, so the share can appear mounted by the time the check looks again.
    cErrorCode Connect(const QString& path, const QString& user, const QString& password) override
    {
        Calls << path + u'|' + user + u'|' + password;
        if (Answer == 0 && OnSuccess)
            OnSuccess();
        return Answer;
    }
    QStringList Calls;
    cErrorCode Answer = ec::LogonFailure;
    std::function<void()> OnSuccess;
};

// Drive letters S (source) and D (destination) on folders of a temporary tree, V for a volume that is
// not mounted, and the share \\NAS\Backup once "mounted".
class Drives
{
public:
    // The mount text starts empty, so no share is mounted. Mounts keeps a raw pointer into the
    // table's owned source so MountShare can change it later. V has a volume identifier but no
    // line in the mount text.
    Drives()
    {
        auto source = std::make_unique<cMountInfoText>(QByteArray());
        Mounts = source.get();
        Table = std::make_unique<cDriveTable>(std::move(source));
        Table->SetAssignments({{u'S', QString(), Tree.Folder("src")},
                               {u'D', QString(), Tree.Folder("dest")},
                               {u'V', QStringLiteral("1234-ABCD"), QStringLiteral("/mnt/volume")}});
        SetDriveTable(Table.get());
    }
    ~Drives() { SetDriveTable(nullptr); }
    void MountShare()
    {
        // Writes one line in the mountinfo layout with filesystem type cifs, mapping the share
        // onto the tree's "share" folder.
        Mounts->SetText("40 1 0:50 / " + Tree.Folder("share").toUtf8() + " rw - cifs //NAS/Backup rw\n");
    }
    TempTree Tree;
    cMountInfoText* Mounts = nullptr;
    std::unique_ptr<cDriveTable> Table;
};

class Automation : public ::testing::Test
{
protected:
    // Ownership of the runner moves into Auto, and Runner keeps a raw pointer to read its check
    // count. The profile starts with no search directories or schedule entries, and a
    // SourceChanged left over from an earlier test is cleared.
    Automation()
    {
        auto runner = std::make_unique<InlineRunner>();
        Runner = runner.get();
        Auto = std::make_unique<cAutomation>(
            Host, cAutomationTimers{&Delay1, &Delay2, &App1, &App2, &Sense1, &Sense2, &Monitor, &Scheduler},
            std::move(runner));
        Running = false;
        p.InitProfile();
        p.FileType = ftProfile;
        p.SrcDrive = QStringLiteral("S:");
        p.DestDrive = QStringLiteral("D:");
        p.SearchDirectories.Clear();
        p.Scheduleds.Clear();
        TakeSourceChanged();
    }
    // Watcher threads are cleared before the profile is reset, so no thread outlives the test or
    // keeps reporting into the next one.
    ~Automation() override
    {
        NotifyThreads.Clear();
        p.InitProfile();
        p.FileType = ftUnknown;
    }
    // Reads and clears the flag in one step under the lock, the same way a monitor tick consumes
    // it.
    static bool TakeSourceChanged()
    {
        const std::lock_guard guard(SourceChangedLock);
        return std::exchange(SourceChanged, false);
    }

    FakeHost Host;
    FakeTimer Delay1, Delay2, App1, App2, Sense1, Sense2, Monitor, Scheduler;
    InlineRunner* Runner = nullptr;
    std::unique_ptr<cAutomation> Auto;
    cParameters& p = Parameters;
};
} // namespace

// A trailing "\*" or a file mask watches the folder that contains it with its subtree; a bare
// folder gets a trailing backslash and no subtree. Entries are expanded first, and entries that
// match after expansion, ignoring case, merge into one.
TEST(WatchList, EntriesAndSubtrees)
{
    const auto list = [](const QStringList& dirs) {
        TMyStringList l;
        l.AddStrings(dirs);
        return WatchListOf(QStringLiteral("S:"), l, [](const QString& s) {
            QString e = s;
            return e.replace(QStringLiteral("%DIR%"), QStringLiteral("\\Data\\"));
        });
    };
    using W = std::vector<cWatchEntry>;
    EXPECT_EQ(list({"\\A\\*", "\\A\\B\\*"}), (W{{"S:\\A\\", true}, {"S:\\A\\B\\", true}}));
    EXPECT_EQ(list({"\\A\\"}), (W{{"S:\\A\\", false}}));
    EXPECT_EQ(list({"\\A"}), (W{{"S:\\A\\", false}}));
    EXPECT_EQ(list({"\\*"}), (W{{"S:\\", true}}));
    EXPECT_EQ(list({"\\A\\*.txt"}), (W{{"S:\\A\\", true}}));
    // Two entries that expand alike, and two that differ only in case, give one watcher.
    EXPECT_EQ(list({"%DIR%", "\\Data\\", "\\DATA\\"}), (W{{"S:\\Data\\", false}}));
    EXPECT_TRUE(list({}).empty());
}

// Apply stops the timers that were started by hand and arms only the ones the profile asks for. An
// entry marked scOff alone leaves the scheduler off.
TEST_F(Automation, ApplyArmsWhatTheFileAsksFor)
{
    Delay1.Start(333);
    Delay2.Start(500);
    Sense2.Start(1);
    p.AutoApp = p.AutoSense1 = true;
    p.Scheduleds.AddObject(QString(), scOff | scMonday);
    Auto->Apply(p);
    EXPECT_FALSE(Delay1.On || Delay2.On || Sense2.On || Monitor.On || Scheduler.On || App2.On);
    EXPECT_TRUE(App1.On && Sense1.On);
    EXPECT_EQ(App1.Interval, AppInterval);
    EXPECT_EQ(Sense1.Interval, SenseInterval);

    // An entry without a weekday still arms the schedule.
    p.Scheduleds.AddObject(QString(), 570);
    p.AutoApp = p.AutoSense1 = false;
    Auto->Apply(p);
    EXPECT_TRUE(Scheduler.On);
    EXPECT_FALSE(App1.On || Sense1.On);

    // A batch file has no application, availability or change triggers.
    p.FileType = ftBatch;
    p.AutoApp = p.AutoSense1 = p.AutoMonitor = true;
    p.Batch.bScheduleds.Clear();
    Auto->Apply(p);
    EXPECT_FALSE(App1.On || Sense1.On || Monitor.On || Scheduler.On);
    EXPECT_EQ(NotifyThreads.Count(), 0);
}

// Each trigger is made due by Prepare and then ticked twice: once with a dialog open, and once
// with a run going. Neither tick may start a run, and the timer stays on. Prepare makes App1 see a
// title containing the name (case ignored), makes App2 see the window gone, and points Sense2's
// destination at the unmounted V. The clock is Monday 9:30, which matches the entry 570 as minutes
// after midnight.
TEST_F(Automation, EveryTimerWaitsForDialogsAndRuns)
{
    FakeWindows windows;
    Drives drives;
    p.AppName = QStringLiteral("editor");
    FakeClock clock(QDateTime(QDate(2024, 1, 1), QTime(9, 30, 0, 100)));
    p.Scheduleds.AddObject(QString(), scMonday | 570);
    const struct
    {
        const char* Name;
        FakeTimer* Timer;
        std::function<void()> Tick;
        std::function<void()> Prepare;
    } timers[] = {
        {"Delay2Tmr", &Delay2, [&] { Auto->Delay2TmrTimer(); }, {}},
        {"App1Tmr", &App1, [&] { Auto->AppTmrTimer(&App1); }, [&] { windows.Titles = {"Editor"}; }},
        {"App2Tmr", &App2, [&] { Auto->AppTmrTimer(&App2); }, [&] { windows.Titles = {}; }},
        {"Sense1Tmr", &Sense1, [&] { Auto->Sense1TmrTimer(); }, {}},
        {"Sense2Tmr", &Sense2, [&] { Auto->Sense2TmrTimer(); }, [&] { p.DestDrive = QStringLiteral("V:"); }},
        {"MonitorTmr", &Monitor, [&] { Auto->MonitorTmrTimer(); },
         [&] {
             const std::lock_guard guard(SourceChangedLock);
             SourceChanged = true;
         }},
        {"SchedulerTmr", &Scheduler, [&] { Auto->SchedulerTmrTimer(); }, {}},
    };
    for (const auto& t : timers) {
        for (const bool dialog : {true, false}) {
            // The destination is reset on every pass, because Sense2's Prepare leaves it pointing
            // at V.
            p.DestDrive = QStringLiteral("D:");
            t.Timer->Start(1000);
            if (t.Prepare)
                t.Prepare();
            Host.Dialogs = dialog ? 1 : 0;
            Running = !dialog;
            t.Tick();
            EXPECT_TRUE(Host.Runs.isEmpty()) << t.Name;
            EXPECT_TRUE(t.Timer->On) << t.Name;
        }
        Running = false;
        t.Timer->Stop();
    }
    // What happened during the dialog is still there: the change runs at the first tick after it.
    Monitor.Start(MonitorInterval);
    Auto->MonitorTmrTimer();
    EXPECT_EQ(Host.Runs, QList<int>({rrSourceChanged}));
    EXPECT_FALSE(TakeSourceChanged());
}

TEST_F(Automation, RunAfterOpeningAndMinimising)
{
    // With a run going, Delay1 only minimises the window and stops itself. Delay2 then starts the
    // run after opening and stops as well.
    Delay1.Start(Delay1Interval);
    Running = true;
    Auto->Delay1TmrTimer();
    EXPECT_EQ(Host.Minimized, 1);
    EXPECT_FALSE(Delay1.On);
    Running = false;
    Delay2.Start(Delay2Interval);
    Auto->Delay2TmrTimer();
    EXPECT_EQ(Host.Runs, QList<int>({rrAfterOpening}));
    EXPECT_FALSE(Delay2.On);
}

TEST_F(Automation, ApplicationFinished)
{
    FakeWindows windows;
    p.AutoApp = true;
    p.AppName = QStringLiteral("CALC");
    Auto->Apply(p);

    // Never started: nothing.
    windows.Titles = {"Terminal"};
    // App1 keeps polling while no title contains the name.
    for (int i = 0; i < 3; ++i)
        Auto->AppTmrTimer(&App1);
    EXPECT_TRUE(App1.On);
    EXPECT_FALSE(App2.On);

    // Running (any part of a title, case ignored), then gone.
    windows.Titles = {"Terminal", "My Calculator"};
    // Once the application is found, App1 hands over to App2, which waits for it to go away. The
    // first App2 tick still sees it and runs nothing.
    Auto->AppTmrTimer(&App1);
    EXPECT_FALSE(App1.On);
    EXPECT_TRUE(App2.On);
    Auto->AppTmrTimer(&App2);
    EXPECT_TRUE(Host.Runs.isEmpty());
    windows.Titles = {"Terminal"};
    Auto->AppTmrTimer(&App2);
    EXPECT_EQ(Host.Runs, QList<int>({rrApplicationFinished}));
    EXPECT_TRUE(App2.On);
}

TEST_F(Automation, EmptyApplicationNameIsNeverFound)
{
    FakeWindows windows;
    windows.Titles = {"Anything"};
    // An empty name matches no title, even though every title contains the empty string. A name
    // made of an undefined variable is treated the same way, so App1 keeps polling.
    EXPECT_FALSE(cAutomation::ApplicationRunning(QString()));
    EXPECT_TRUE(cAutomation::ApplicationRunning(QStringLiteral("thing")));
    p.AutoApp = true;
    p.AppName = QStringLiteral("%NOSUCHVARIABLE%");
    Auto->Apply(p);
    Auto->AppTmrTimer(&App1);
    EXPECT_TRUE(App1.On);
    EXPECT_FALSE(App2.On);
}

TEST_F(Automation, SourceAndDestinationAvailable)
{
    Drives drives;
    p.AutoSense1 = p.AutoSense2 = true;
    Auto->Apply(p);
    const struct
    {
        const char* Src;
        const char* Dest;
        bool Runs;
    } cases[] = {
        {"S:", "D:", true},
        {"S:", "D:\\", true},
        {"Q:", "D:", false},              // no such drive
        {"S:", "V:", false},              // a volume that is not mounted
        {"", "D:", false},                // nothing
        {"S:\\a|b", "D:", false},         // not a valid path
        {"\\\\NAS\\Backup", "D:", false}, // a share that is not mounted, without a login
    };
    // Sense1 stays armed whatever the result and starts exactly one run only when both sides are
    // available, with or without a trailing backslash.
    for (const auto& c : cases) {
        Host.Runs.clear();
        p.SrcDrive = QLatin1String(c.Src);
        p.DestDrive = QLatin1String(c.Dest);
        Auto->Sense1TmrTimer();
        EXPECT_EQ(Host.Runs.size(), c.Runs ? 1 : 0) << c.Src << " " << c.Dest;
        EXPECT_TRUE(Sense1.On);
    }
}

TEST_F(Automation, AvailabilityArmsAgainAfterADriveWentAway)
{
    Drives drives;
    p.AutoSense1 = p.AutoSense2 = true;
    Auto->Apply(p);
    Auto->Sense1TmrTimer();
    ASSERT_EQ(Host.Runs, QList<int>({rrSourceAndDestinationAvailable}));
    // The run stops the watchers and waits for a drive to go away.
    Auto->StopWatchers(true);
    EXPECT_FALSE(Sense1.On);
    EXPECT_TRUE(Sense2.On);
    Auto->Sense2TmrTimer();
    EXPECT_TRUE(Sense2.On);
    ASSERT_TRUE(QDir(drives.Tree.Path("dest")).removeRecursively());
    Auto->Sense2TmrTimer();
    EXPECT_TRUE(Sense1.On);
    EXPECT_FALSE(Sense2.On);
    Auto->Sense1TmrTimer();
    EXPECT_EQ(Host.Runs.size(), 1);
    drives.Tree.Folder("dest");
    Auto->Sense1TmrTimer();
    EXPECT_EQ(Host.Runs.size(), 2);
}

TEST_F(Automation, LoginToAShareAndItsLimit)
{
    Drives drives;
    FakeLogin login;
    FakeClock clock(QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    p.AutoSense1 = true;
    p.DestDrive = QStringLiteral("\\\\NAS\\Backup");
    p.DestUserName = QStringLiteral("ann");
    p.DestPassword = QStringLiteral("secret");
    Auto->Apply(p);

    Auto->Sense1TmrTimer();
    EXPECT_EQ(login.Calls, QStringList({"\\\\NAS\\Backup|ann|secret"}));
    // Refused: not asked again for ten minutes, while the probe goes on every tick.
    for (int i = 0; i < 59; ++i) {
        clock.AdvanceSecs(10);
        Auto->Sense1TmrTimer();
    }
    EXPECT_EQ(login.Calls.size(), 1);
    EXPECT_EQ(Runner->Checks, 60);
    clock.AdvanceSecs(10);
    Auto->Sense1TmrTimer();
    EXPECT_EQ(login.Calls.size(), 2);
    // Arming anew allows it at once.
    Auto->Apply(p);
    Auto->Sense1TmrTimer();
    EXPECT_EQ(login.Calls.size(), 3);
    EXPECT_TRUE(Host.Runs.isEmpty());

    // Accepted: the share is there and the run starts.
    login.Answer = 0;
    // A successful login mounts the share inside Connect, so the same check finds it and the run
    // starts.
    login.OnSuccess = [&] { drives.MountShare(); };
    Auto->Apply(p);
    Auto->Sense1TmrTimer();
    EXPECT_EQ(Host.Runs, QList<int>({rrSourceAndDestinationAvailable}));
    // Without a password no login is tried.
    p.DestPassword.clear();
    login.Calls.clear();
    // With the password cleared, the share is unmounted again to show that an unavailable share
    // alone no longer leads to a login.
    drives.Mounts->SetText({});
    Auto->Sense1TmrTimer();
    EXPECT_TRUE(login.Calls.isEmpty());
}

TEST_F(Automation, AvailabilityCheckedInAWorker)
{
    Drives drives;
    // This instance uses the default runner, whose result arrives through the event loop, so the
    // test pumps events for up to 10 s.
    cAutomation automation(Host, {&Delay1, &Delay2, &App1, &App2, &Sense1, &Sense2, &Monitor, &Scheduler});
    p.AutoSense1 = true;
    automation.Apply(p);
    automation.Sense1TmrTimer();
    // A second tick while the first check is out starts none.
    automation.Sense1TmrTimer();
    const QDeadlineTimer deadline(10'000);
    while (Host.Runs.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(Host.Runs, QList<int>({rrSourceAndDestinationAvailable}));

    // A result that comes back after the trigger was switched off starts nothing.
    Host.Runs.clear();
    // A check is started, the trigger is switched off and on again, and a fresh check follows. The
    // expected list holds a single run, so the result from before the switch-off adds none.
    automation.Sense1TmrTimer();
    p.AutoSense1 = false;
    automation.Apply(p);
    p.AutoSense1 = true;
    QCoreApplication::processEvents();
    automation.Apply(p);
    automation.Sense1TmrTimer();
    const QDeadlineTimer again(10'000);
    while (Host.Runs.isEmpty() && !again.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(Host.Runs, QList<int>({rrSourceAndDestinationAvailable}));
}

TEST_F(Automation, SourceChanged)
{
    Drives drives;
    p.AutoMonitor = true;
    Auto->Apply(p);
    // Without the flag, a monitor tick runs nothing; with it, the tick runs once and clears the
    // flag.
    Auto->MonitorTmrTimer();
    EXPECT_TRUE(Host.Runs.isEmpty());
    {
        const std::lock_guard guard(SourceChangedLock);
        SourceChanged = true;
    }
    Auto->MonitorTmrTimer();
    EXPECT_EQ(Host.Runs, QList<int>({rrSourceChanged}));
    EXPECT_FALSE(TakeSourceChanged());
}

TEST_F(Automation, WatchersFollowTheOpenFile)
{
    Drives drives;
    drives.Tree.Folder("src/a/deep");
    drives.Tree.Folder("src/b");
    p.AutoMonitor = true;
    p.SearchDirectories.AddStrings(QStringList{"\\a\\*"});
    Auto->Apply(p);
    ASSERT_EQ(NotifyThreads.Count(), 1);
    EXPECT_EQ(NotifyThreads[0]->Directory, QStringLiteral("S:\\a\\"));
    EXPECT_TRUE(NotifyThreads[0]->SubTree);
    EXPECT_EQ(NotifyThreads[0]->NotifyFilter, NotifyFilterNames);
    EXPECT_TRUE(Monitor.On);

    // Another file: the old watcher is gone before the new ones start (the new one may reuse its
    // address, so the watchers are told apart by what they watch).
    p.SearchDirectories.Clear();
    p.SearchDirectories.AddStrings(QStringList{"\\b\\", "\\a\\deep\\"});
    p.CompareProperties = true;
    Auto->Apply(p);
    ASSERT_EQ(NotifyThreads.Count(), 2);
    EXPECT_EQ(NotifyThreads[0]->Directory, QStringLiteral("S:\\a\\deep\\"));
    EXPECT_EQ(NotifyThreads[1]->Directory, QStringLiteral("S:\\b\\"));
    EXPECT_FALSE(NotifyThreads[1]->SubTree);
    EXPECT_EQ(NotifyThreads[1]->NotifyFilter, NotifyFilterNames | NotifyFilterProperties);

    p.AutoMonitor = false;
    Auto->Apply(p);
    EXPECT_EQ(NotifyThreads.Count(), 0);
    EXPECT_FALSE(Monitor.On);
}

TEST_F(Automation, TheProgramsOwnFilesInTheSource)
{
    Drives drives;
    p.FileName = QStringLiteral("S:\\Daily.nrp");
    p.ProfileName = QStringLiteral("S:\\Daily.nrp");
    p.Log.lFileName = QStringLiteral("S:\\Daily.log");
    p.Log.lDaily = false;
    // The profile file, its ".lst" companion and the log named exactly are covered. With lDaily
    // off, a day-named log and other logs are not.
    const cIgnoredPaths own = cAutomation::OwnFiles(p);
    EXPECT_TRUE(own.Covers(drives.Tree.Path("src/Daily.nrp")));
    EXPECT_TRUE(own.Covers(drives.Tree.Path("src/Daily.nrp.lst")));
    EXPECT_TRUE(own.Covers(drives.Tree.Path("src/Daily.log")));
    EXPECT_FALSE(own.Covers(drives.Tree.Path("src/Daily of Monday, January 1, 2024.log")));
    EXPECT_FALSE(own.Covers(drives.Tree.Path("src/Other.log")));
}

// A log kept one file per day in the watched source: the log a run writes after midnight has a name
// that did not exist when the watchers were armed, and must not start the next run either.
TEST_F(Automation, TheDailyLogOfTheNextDayIsNoChange)
{
    Drives drives;
    drives.Tree.Folder("src/Logs");
    FakeClock clock(QDateTime(QDate(2024, 1, 1), QTime(23, 59, 30)));
    p.Log.lFileName = QStringLiteral("S:\\Logs\\Run.log");
    p.Log.lDaily = true;
    const cIgnoredPaths own = cAutomation::OwnFiles(p);
    cChangeWatch watch(drives.Tree.Path("src"), NotifyFilterNames, true, own);
    ASSERT_TRUE(watch.Open());

    // Sixty seconds past 23:59:30 is January 2, so ThisLogFileName gives a name that did not exist
    // when the paths were collected. It is still covered, and so is the extra file written next to
    // it with a suffix.
    clock.AdvanceSecs(60);
    const QString log = ToNativePath(ThisLogFileName(true));
    ASSERT_TRUE(log.endsWith(QStringLiteral("/Logs/Run of Tuesday, January 2, 2024.log"))) << log.toStdString();
    EXPECT_TRUE(own.Covers(log));
    for (const QString& file : {log, log + QStringLiteral(".tmp4Xz")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("run");
    }
    // Events come in order: the first change that counts is the one after the log's.
    drives.Tree.File("src/Logs/Run.log.txt", "not the log");
    // A five-second timerfd bounds Wait. Changed must name the file that is merely like the log,
    // which shows the two writes before it were skipped.
    const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    itimerspec spec{};
    spec.it_value.tv_sec = 5;
    ::timerfd_settime(timer, 0, &spec, nullptr);
    QString changed;
    EXPECT_EQ(watch.Wait(timer, &changed), cChangeWatch::cResult::Changed);
    ::close(timer);
    EXPECT_EQ(changed, drives.Tree.Path("src/Logs/Run.log.txt"));
}

// The system's limit of watches reached part-way through the tree: the watcher says so, on the main
// window once, and a change in the part it could not watch still starts a run.
TEST_F(Automation, AWatcherThatFallsShortPollsTheRest)
{
    Drives drives;
    drives.Tree.Folder("src/a/deep/er");
    drives.Tree.Folder("src/b/more");
    ScriptedUi ui;
    // Only two watches are allowed, so watching the whole tree falls short. The polling interval
    // is shortened to 20 ms so the unwatched folders are noticed quickly.
    LimitInotifyWatches(2);
    SetChangePollMs(20);
    p.AutoMonitor = true;
    p.SearchDirectories.AddStrings(QStringList{"\\*"});
    Auto->Apply(p);
    const QDeadlineTimer deadline(5000);
    QStringList incomplete;
    // The loop spins under the lock until the watcher thread reports the incomplete root, or until
    // 5 s pass.
    while (incomplete.isEmpty() && !deadline.hasExpired()) {
        const std::lock_guard guard(SourceChangedLock);
        incomplete = IncompleteWatches;
    }
    LimitInotifyWatches(-1);
    EXPECT_EQ(incomplete, QStringList{"S:\\"});
    // The first monitor tick shows the incomplete-watch information and starts no run, since
    // nothing has changed yet.
    Auto->MonitorTmrTimer();
    EXPECT_EQ(ui.Info[1], IncompleteWatchInfo);
    EXPECT_TRUE(Host.Runs.isEmpty());

    // Every folder at the bottom of the tree: at most two of them are watched.
    for (const char* folder : {"src/a/deep/er", "src/b/more"}) {
        TakeSourceChanged();
        drives.Tree.File(QString::fromLatin1(folder) + QStringLiteral("/new.txt"), "x");
        const QDeadlineTimer seen(5000);
        bool changed = false;
        // A file is created in each deepest folder; at most two folders are watched, so at least
        // one can only be seen by polling. Either way the flag must rise within 5 s and the next
        // tick must run.
        while (!changed && !seen.hasExpired()) {
            QThread::msleep(5);
            const std::lock_guard guard(SourceChangedLock);
            changed = SourceChanged;
        }
        EXPECT_TRUE(changed) << folder;
        Host.Runs.clear();
        Auto->MonitorTmrTimer();
        EXPECT_EQ(Host.Runs, QList<int>({rrSourceChanged})) << folder;
    }
    NotifyThreads.Clear();
    // Restores the default polling interval so later tests are not affected.
    SetChangePollMs(cChangeWatch::PollMs);
}

TEST_F(Automation, ScheduledRuns)
{
    // 570 is 9:30 as minutes after midnight. Only the plain Monday entry is due today, so the
    // first tick comes 100 ms plus the margin later. From then on ticks come every minute.
    FakeClock clock(QDateTime(QDate(2024, 1, 1), QTime(9, 29, 59, 900))); // a Monday
    // Two entries in one minute, one for another day, one switched off.
    for (const std::uint32_t e :
         {scOff | scMonday | 570u, scTuesday | 570u, scMonday | 570u, scNewEntry | 570u})
        p.Scheduleds.AddObject(QString(), e);
    Auto->Apply(p);
    ASSERT_TRUE(Scheduler.On);
    EXPECT_EQ(Scheduler.Interval, 100 + cScheduleClock::TickMarginMs);

    clock.AdvanceMs(Scheduler.Interval);
    Auto->SchedulerTmrTimer();
    EXPECT_EQ(Host.Runs, QList<int>({rrScheduler}));
    EXPECT_TRUE(Scheduler.On);
    EXPECT_EQ(Scheduler.Interval, 60'000);
    // A tick that comes early again in the same minute starts nothing.
    clock.AdvanceMs(20'000);
    Auto->SchedulerTmrTimer();
    EXPECT_EQ(Host.Runs.size(), 1);

    // Busy through 9:31: that minute is not made up.
    p.Scheduleds.AddObject(QString(), scMonday | 571u);
    // A minute spent running is skipped: the 9:31 tick sees Running set, and the tick 5 s later
    // does not make it up.
    clock.Set(QDateTime(QDate(2024, 1, 1), QTime(9, 31, 0, 100)));
    Running = true;
    Auto->SchedulerTmrTimer();
    Running = false;
    clock.AdvanceMs(5'000);
    Auto->SchedulerTmrTimer();
    EXPECT_EQ(Host.Runs.size(), 1);

    // On Sunday only the Sunday entries run.
    p.Scheduleds.AddObject(QString(), scSunday | 600u);
    // On Sunday the Monday entries do not run at 9:30, and the Sunday entry at 600, which is
    // 10:00, runs once.
    clock.Set(QDateTime(QDate(2024, 1, 7), QTime(9, 30, 0, 100)));
    Auto->SchedulerTmrTimer();
    clock.Set(QDateTime(QDate(2024, 1, 7), QTime(10, 0, 0, 100)));
    Auto->SchedulerTmrTimer();
    EXPECT_EQ(Host.Runs.size(), 2);
}
