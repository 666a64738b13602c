#pragma once

#include "app/Scheduler.h"
#include "platform/ChangeWatch.h"
#include "platform/ErrorCodes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class cParameters;
class TMyStringList;

// The automation triggers of the main window: the timers that start runs after opening, when an
// application has finished, when source and destination are available, after a change in the source
// and at the times of the weekly schedule. The window owns the timers; the decisions live here, so
// that they are tested without widgets and with timers ticked by hand.

// A timer of the automation.
class cAutomationTimer
{
public:
    virtual ~cAutomationTimer() = default;
    // Starts the timer, or starts it anew, to fire after IntervalMs (and, unless it is single-shot,
    // every IntervalMs after).
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
};

// The real form over QTimer; OnTick runs on every timeout.
class cQtAutomationTimer : public QTimer, public cAutomationTimer
{
public:
    cQtAutomationTimer(QObject* parent, const QString& name, std::function<void()> onTick,
                       bool singleShot = false);
    void Start(int intervalMs) override;
    void Stop() override { stop(); }
    bool Active() const override { return isActive(); }
};

// The intervals of the timers.
constexpr int Delay1Interval = 333;
constexpr int Delay2Interval = 500;
constexpr int AppInterval = 5'000;
constexpr int SenseInterval = 10'000;
constexpr int MonitorInterval = 2'000;

// The change notifications watched: file names, directory names and last-write times; with compared
// properties also attributes and security.
constexpr std::uint32_t NotifyFilterNames = 0x13;
constexpr std::uint32_t NotifyFilterProperties = 0x104;

// A refused login is tried again on the same side no sooner than this.
constexpr qint64 LoginRetryMs = 10 * 60 * 1000;

// One directory to watch: the expanded source drive and directory row, with or without its subtree.
struct cWatchEntry
{
    QString Directory;
    bool SubTree = false;
    bool operator==(const cWatchEntry&) const = default;
};
// The watch list of a source: its search directories with variables expanded (Expand), an entry with
// "*" anywhere cut to the folder before its last backslash and watched with its subtree, sorted,
// without duplicates; each prefixed with the expanded drive.
std::vector<cWatchEntry> WatchListOf(const QString& expandedDrive, const TMyStringList& searchDirectories,
                                     const std::function<QString(const QString&)>& expand);

// One side of the availability check, prepared on the main thread.
struct cAvailabilitySide
{
    // The drive with variables expanded, as given (no trailing backslash added).
    QString Drive;
    // The drive failed the path-name test (only the first check makes it).
    bool Invalid = false;
    QString UserName;
    QString Password;
    // A login may be tried (none refused on this side in the last ten minutes).
    bool LoginAllowed = true;
    // The drive's root as a native path, or why there is none. Made on the main thread: the drive
    // table belongs to it, and the worker only probes.
    QString NativeRoot;
    cErrorCode ResolveError = 0;
};
struct cAvailabilityRequest
{
    cAvailabilitySide Src;
    cAvailabilitySide Dest;
};
struct cAvailabilityResult
{
    bool SrcAvailable = false;
    bool DestAvailable = false;
    // A login was tried on the side and refused.
    bool SrcLoginRefused = false;
    bool DestLoginRefused = false;
    // A login was tried and accepted: where the share now lies is for the main thread to find out.
    bool SrcLoggedIn = false;
    bool DestLoggedIn = false;
};
// The check itself: the source, and only when it is available the destination. May block (a dead
// mount, a network login): runs in a worker.
cAvailabilityResult CheckAvailability(const cAvailabilityRequest& request);

// Runs availability checks and hands each result back on the main thread.
class cAvailabilityRunner
{
public:
    virtual ~cAvailabilityRunner() = default;
    virtual void Run(const cAvailabilityRequest& request,
                     std::function<void(const cAvailabilityResult&)> done) = 0;
};
// In a worker thread; the result comes back through the main thread's event loop. A result that comes
// after the runner is gone is dropped.
class cThreadAvailabilityRunner : public cAvailabilityRunner
{
public:
    cThreadAvailabilityRunner();
    ~cThreadAvailabilityRunner() override;
    void Run(const cAvailabilityRequest& request,
             std::function<void(const cAvailabilityResult&)> done) override;

private:
    struct cShared;
    std::shared_ptr<cShared> Shared;
};

// What the automation asks of the main window.
class cAutomationHost
{
public:
    virtual ~cAutomationHost() = default;
    // How many configuration dialogs and file commands are open (IsConfiguring).
    virtual int Configuring() const = 0;
    // Go is preparing a run that has not set Running yet (it may be asking whether to save).
    virtual bool GoStarting() const = 0;
    // Starts a run (TMainFrm.Go) with a cRunReason.
    virtual void Go(std::uint8_t reason) = 0;
    // Minimises the window (to the notification area when the file asks for it).
    virtual void Minimize() = 0;
};

// The eight timers of the main window.
struct cAutomationTimers
{
    cAutomationTimer* Delay1Tmr = nullptr;
    cAutomationTimer* Delay2Tmr = nullptr;
    cAutomationTimer* App1Tmr = nullptr;
    cAutomationTimer* App2Tmr = nullptr;
    cAutomationTimer* Sense1Tmr = nullptr;
    cAutomationTimer* Sense2Tmr = nullptr;
    cAutomationTimer* MonitorTmr = nullptr;
    cAutomationTimer* SchedulerTmr = nullptr;
};

class cAutomation
{
public:
    // Runner: the availability checks; a worker thread unless a test gives another.
    cAutomation(cAutomationHost& host, const cAutomationTimers& timers,
                std::unique_ptr<cAvailabilityRunner> runner = {});
    ~cAutomation();
    cAutomation(const cAutomation&) = delete;
    cAutomation& operator=(const cAutomation&) = delete;

    // Stops every timer and watcher and arms what the open file's automation asks for (the switch
    // images are the window's).
    void Apply(const cParameters& p);
    // At the start of a run: stops the application and drive watchers; with ArmSense2 waits for a drive
    // to go away.
    void StopWatchers(bool armSense2);

    // No configuration dialog or file command is open and no run is in progress or being prepared.
    bool GuardPassed() const;

    // The ticks.
    void Delay1TmrTimer();
    void Delay2TmrTimer();
    void AppTmrTimer(cAutomationTimer* sender);
    void Sense1TmrTimer();
    void Sense2TmrTimer();
    void MonitorTmrTimer();
    void SchedulerTmrTimer();

    // Whether an application whose expanded, lower-cased name occurs in a title of another program's
    // window runs now; an empty name is never found.
    static bool ApplicationRunning(const QString& name);
    // The program's own files that the watchers leave out: the run log (with a log kept one file per
    // day, that of any day, so that the log a run writes after midnight does not start the next
    // run), the snapshot, the open file, the settings file and the temporary folder.
    static cIgnoredPaths OwnFiles(const cParameters& p);

private:
    void StartAvailabilityCheck(cAutomationTimer* sender, bool validity, bool loginAllowed = true);
    void AvailabilityChecked(cAutomationTimer* sender, const cAvailabilityResult& result);
    void StartWatchers(const cParameters& p);

    cAutomationHost& Host;
    cAutomationTimers Timers;
    std::unique_ptr<cAvailabilityRunner> Runner;
    cScheduleClock ScheduleClock;
    // The watchers of this arming that fell short have been told of.
    bool IncompleteShown = false;
    // An availability check runs; no other starts until it is back.
    bool CheckPending = false;
    // Counts Apply and StopWatchers, so that a result asked for before is dropped.
    std::uint64_t Generation = 0;
    // When a login was last refused on each side (invalid when none since Apply).
    QDateTime SrcLoginRefusedAt;
    QDateTime DestLoginRefusedAt;
};
