/*
 * Tests how the main window arms its automation switches and timers from the open file's type and
 * settings, and how a change on a watched source drive turns into a run. The fixture resets the
 * global run flags, the shared SourceChanged flag and the parameters. It then builds a main window
 * whose run driver records the reason of each run. TempDrives maps S: to a temporary folder, and a
 * watcher sets SourceChanged under SourceChangedLock. The tests fire the window's timers by hand
 * with Tick instead of waiting for their intervals.
 */
#include "app/NotifyThread.h"
#include "app/Scheduler.h"
#include "app/Startup.h"
#include "app/ui/ClickLabel.h"
#include "app/ui/Main.h"
#include "engine/run/Run.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/SettingsTestSupport.h"
#include "platform/Folders.h"
#include "support/ScriptedUi.h"
#include "support/TempDrives.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {
class MainAutomation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Mute = false;
        Running = false;
        {
            // SourceChanged is shared with the watcher, so it is reset under its lock.
            const std::lock_guard guard(SourceChangedLock);
            SourceChanged = false;
        }
        p.InitBatch();
        p.InitProfile();
        p.FileType = ftUnknown;
        // No file is given on the command line, so the window opens nothing on its own.
        SetProgramInvocation(QStringLiteral("/usr/bin/nerolt7"), {});
        Window = std::make_unique<TMainFrm>([this](std::uint8_t, std::uint8_t reason, bool) {
            Reasons << reason;
            return 0;
        });
    }
    void TearDown() override
    {
        Window.reset();
        p.InitProfile();
        p.FileType = ftUnknown;
        SetProgramInvocation(QString(), {});
    }

    // A profile that watches its source S: with its subtree.
    void WatchSource()
    {
        p.FileType = ftProfile;
        p.SrcDrive = QStringLiteral("S:");
        p.SearchDirectories.Clear();
        p.SearchDirectories.Add(QStringLiteral("\\*"));
        p.AutoMonitor = true;
    }
    // A tick of an armed timer, as its interval would give it.
    static void Tick(QTimer* timer)
    {
        // Firing a stopped timer would prove nothing, so the timer must be armed. The failure
        // message names it by its object name.
        ASSERT_TRUE(timer->isActive()) << timer->objectName().toStdString();
        // Emits timeout synchronously, so the connected slot has run when this returns.
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    }
    // Makes the change until a watcher has seen it (the watcher sets up its watches on its own).
    static bool SourceChangedBy(const std::function<void()>& change)
    {
        // The change is repeated because the watcher may not yet watch when it is first made.
        // After each change the flag is polled 50 times about a millisecond apart, for at most
        // five seconds in all.
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            change();
            for (int i = 0; i < 50; ++i) {
                {
                    const std::lock_guard guard(SourceChangedLock);
                    if (SourceChanged)
                        return true;
                }
                QThread::msleep(1);
            }
        }
        return false;
    }

    cIniScope Ini;
    ScriptedUi Ui;
    std::unique_ptr<TMainFrm> Window;
    QList<int> Reasons;
    cParameters& p = Parameters;
};
} // namespace

TEST_F(MainAutomation, ApplyAutomationByFileTypeAndSwitches)
{
    TempDrives drives({{u'S', Ini.Tree.Folder("src")}});
    // Turns on every automation, with a scheduled entry in the profile and none in the batch part.
    // Each case then shows which of these its file type honours; for a profile, AutoShutdown 2
    // gives the caption ending in log off.
    const auto everything = [](cParameters& q) {
        q.AutoRun = q.AutoApp = q.AutoSense1 = q.AutoHook = q.AutoExit = true;
        q.AutoShutdown = 2;
        q.Scheduleds.AddObject(QString(), scNewEntry);
        q.Batch.bScheduleds.Clear();
    };
    // Each case gives a file type, a setter for the settings, the switches whose On image must
    // show, the timers that must be running and the shutdown switch's caption.
    const struct
    {
        const char* Name;
        cFileType Type;
        std::function<void(cParameters&)> Set;
        QList<TMainFrm::cSwitch> ImagesOn;
        QStringList TimersOn;
        QString Caption;
    } cases[] = {
        {"no file", ftUnknown, everything, {}, {}, "Exit Windows after run"},
        {"profile",
         ftProfile,
         everything,
         {TMainFrm::swRun, TMainFrm::swApp, TMainFrm::swSense, TMainFrm::swHook, TMainFrm::swExit,
          TMainFrm::swShutdown, TMainFrm::swScheduleds},
         {"App1Tmr", "Sense1Tmr", "SchedulerTmr"},
         "Exit Windows after run and log off"},
        {"profile watching its source",
         ftProfile,
         [](cParameters& q) {
             q.SrcDrive = QStringLiteral("S:");
             q.SearchDirectories.Add(QStringLiteral("\\*"));
             q.AutoMonitor = true;
             q.AutoShutdown = 1;
             // An entry marked scOff does not arm the scheduler, so only the monitor and shutdown
             // switches come on.
             q.Scheduleds.AddObject(QString(), scOff | scNewEntry);
         },
         {TMainFrm::swMonitor, TMainFrm::swShutdown},
         {"MonitorTmr"},
         "Exit Windows after run and shut down"},
        {"batch file",
         ftBatch,
         [](cParameters& q) {
             q.AutoApp = q.AutoSense1 = q.AutoMonitor = true;
             q.Scheduleds.AddObject(QString(), scNewEntry);
             q.Batch.bAutoRun = true;
             q.Batch.bAutoShutdown = 3;
             // A batch file takes its automation from the Batch part. The profile switches set
             // above stay off, while bAutoRun, bAutoShutdown and the batch schedule turn on Run,
             // Shutdown and the scheduler.
             q.Batch.bScheduleds.AddObject(QString(), scSunday | 600);
         },
         {TMainFrm::swRun, TMainFrm::swShutdown, TMainFrm::swScheduleds},
         {"SchedulerTmr"},
         "Exit Windows after run and restart"},
    };
    for (const auto& c : cases) {
        // The lists are also cleared here, so entries from the previous case do not carry over.
        p.InitBatch();
        p.InitProfile();
        p.Scheduleds.Clear();
        p.SearchDirectories.Clear();
        p.FileType = c.Type;
        c.Set(p);
        // Timers that no case expects are started first, so the check shows that ApplyAutomation
        // stops them.
        Window->Delay1Tmr->start();
        Window->Delay2Tmr->start();
        Window->Sense2Tmr->start();
        Window->ApplyAutomation();
        for (int i = 0; i < 8; ++i) {
            const bool on = c.ImagesOn.contains(TMainFrm::cSwitch(i));
            EXPECT_EQ(!Window->Switches[std::size_t(i)].OnImg->isHidden(), on) << c.Name << " switch " << i;
            EXPECT_EQ(!Window->Switches[std::size_t(i)].OffImg->isHidden(), !on) << c.Name << " switch " << i;
        }
        for (const char* name : {"Delay1Tmr", "Delay2Tmr", "App1Tmr", "App2Tmr", "Sense1Tmr", "Sense2Tmr",
                                 "MonitorTmr", "SchedulerTmr"})
            EXPECT_EQ(Window->findChild<QTimer*>(QLatin1String(name))->isActive(),
                      c.TimersOn.contains(QLatin1String(name)))
                << c.Name << " " << name;
        EXPECT_EQ(Window->Switches[TMainFrm::swShutdown].Lbl->text(), c.Caption) << c.Name;
        // A notify thread exists only while the monitor is on. The batch case after the monitor
        // case therefore also checks that the earlier watcher was ended.
        EXPECT_EQ(NotifyThreads.Count(), c.TimersOn.contains("MonitorTmr") ? 1 : 0) << c.Name;
    }
}

TEST_F(MainAutomation, AChangeDuringADialogRunsAfterIt)
{
    TempDrives drives({{u'S', Ini.Tree.Folder("src")}});
    WatchSource();
    p.AutoSense1 = p.AutoSense2 = true;
    Window->ApplyAutomation();
    ASSERT_TRUE(Window->MonitorTmr->isActive());

    // While a configuration dialog is open, a monitor tick starts no run and keeps the monitor
    // armed.
    Window->IsConfiguring = 1;
    ASSERT_TRUE(SourceChangedBy([&] { Ini.Tree.File("src/changed.txt", "x"); }));
    Tick(Window->MonitorTmr);
    EXPECT_TRUE(Reasons.isEmpty());
    EXPECT_TRUE(Window->MonitorTmr->isActive());
    Window->IsConfiguring = 0;
    // After the dialog, the next tick runs the pending change with reason rrSourceChanged.
    Tick(Window->MonitorTmr);
    EXPECT_EQ(Reasons, QList<int>({rrSourceChanged}));
    // The run stopped the drive watcher and waits for a drive to go away.
    EXPECT_FALSE(Window->Sense1Tmr->isActive());
    EXPECT_TRUE(Window->Sense2Tmr->isActive());
}

TEST_F(MainAutomation, ATriggerWhileGoAsksToSaveStartsNoSecondRun)
{
    TempDrives drives({{u'S', Ini.Tree.Folder("src")}});
    WatchSource();
    // A run that ends the program first offers to save the changed profile.
    p.AutoExit = true;
    Ui.Shift = true;
    Window->ApplyAutomation();
    p.IsDirty = true;
    ASSERT_TRUE(Window->MonitorTmr->isActive());
    Ui.Answer(QStringLiteral("HANDLEDIRTY"), mrNo);
    // When the save question appears during Go, the test marks the source changed and fires the
    // monitor tick, as if the change came in while the box was open.
    Ui.At(QStringLiteral("ShowMessageBox:HANDLEDIRTY"), [&] {
        {
            const std::lock_guard guard(SourceChangedLock);
            SourceChanged = true;
        }
        Tick(Window->MonitorTmr);
    });
    Window->RunControl.Go(rrManual);
    // That tick starts no second run: only the manual run is recorded, and the save question is
    // asked once.
    EXPECT_EQ(Reasons, QList<int>({rrManual}));
    EXPECT_EQ(Ui.Count(QStringLiteral("ShowMessageBox:HANDLEDIRTY")), 1);
    // The change waits for its own tick after the run.
    Tick(Window->MonitorTmr);
    EXPECT_EQ(Reasons, QList<int>({rrManual, rrSourceChanged}));
}
