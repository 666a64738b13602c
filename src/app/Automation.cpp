/*
 * Starts runs automatically. The host's timers watch for a named application to appear and then
 * end, for source and destination to become available, for changes under the watched source
 * folders, and for scheduled minutes; each of them calls Host.Go with its reason only when
 * GuardPassed allows it. Apply must run for each new profile: it stops every timer, advances
 * Generation so that answers to earlier availability checks are dropped, replaces the watchers and
 * re-arms the timers the profile switches on. Availability checks run on a detached thread and
 * their results come back queued to the main thread.
 */
#include "app/Automation.h"

#include "app/MainTexts.h"
#include "app/NotifyThread.h"
#include "engine/run/Run.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/MyStringList.h"
#include "model/Names.h"
#include "model/RunModel.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "platform/Clock.h"
#include "platform/NativePath.h"
#include "platform/PathProbe.h"
#include "platform/WindowList.h"

#include <QCoreApplication>
#include <QPointer>

#include <mutex>
#include <thread>

// --- Timers --------------------------------------------------------------------------------------------

cQtAutomationTimer::cQtAutomationTimer(QObject* parent, const QString& name, std::function<void()> onTick,
                                       bool singleShot)
    : QTimer(parent)
{
    setObjectName(name);
    setSingleShot(singleShot);
    // The schedule's timer aims just past a minute boundary; a coarse timer could miss it by a second.
    if (singleShot)
        setTimerType(Qt::PreciseTimer);
    // This timer is the context object, so onTick runs in the timer's own thread and is dropped
    // together with the timer.
    connect(this, &QTimer::timeout, this, std::move(onTick));
}

// QTimer::start on an active timer restarts it, so Start also throws away the time already
// counted.
void cQtAutomationTimer::Start(int intervalMs)
{
    start(intervalMs);
}

// --- Watch list ----------------------------------------------------------------------------------------

std::vector<cWatchEntry> WatchListOf(const QString& expandedDrive, const TMyStringList& searchDirectories,
                                     const std::function<QString(const QString&)>& expand)
{
    // The expanded, normalised entries are collected here first, so the second loop builds its
    // watches from this list's contents.
    TMyStringList list(true, cDuplicates::dupIgnore);
    for (int i = 0; i < searchDirectories.Count(); ++i) {
        QString entry = expand(searchDirectories[i]);
        // A "*" anywhere makes the entry a subtree watch of its folder, e.g. "\Data\Sub\*" gives
        // "\Data\Sub\*", "\*" keeps its root "\" and gives "\*", and "*.txt" with no backslash
        // gives "\*", which is the whole drive.
        const bool subTree = entry.contains(u'*');
        if (subTree) {
            // The folder in front of the last backslash; a leading backslash alone stays.
            const qsizetype last = entry.lastIndexOf(u'\\');
            entry = last >= 0 ? entry.left(std::max<qsizetype>(last, 1)) : QString();
        }
        if (!entry.endsWith(u'\\'))
            entry += u'\\';
        if (subTree)
            entry += u'*';
        list.Add(entry);
    }
    std::vector<cWatchEntry> watches;
    for (int i = 0; i < list.Count(); ++i) {
        QString entry = list[i];
        // The trailing "*" only marks the subtree; it is removed again before the drive is joined,
        // e.g. "D:" and "\Data\*" give the directory "D:\Data\" with SubTree set.
        const bool subTree = entry.contains(u'*');
        if (subTree)
            entry.chop(1);
        watches.push_back({expandedDrive + entry, subTree});
    }
    return watches;
}

// --- Availability --------------------------------------------------------------------------------------

namespace {
bool IsShare(const QString& drive)
{
    // A UNC path begins with two backslashes.
    return drive.startsWith(QLatin1String("\\\\"));
}

// Returns true only when the probe reports success. A login attempt is reported only through the
// two flags and still returns false, so the caller must look again. An empty NativeRoot with no
// resolve error counts as BadPathName, so an unresolved root is never available.
bool SideAvailable(const cAvailabilitySide& side, bool& loginRefused, bool& loggedIn)
{
    if (side.Drive.isEmpty() || side.Invalid)
        return false;
    cErrorCode code = side.ResolveError;
    if (!side.NativeRoot.isEmpty())
        code = ProbePath(side.NativeRoot);
    else if (code == 0)
        code = ec::BadPathName;
    if (code == 0)
        return true;
    // A refused login, or a share that is not mounted (which is how a share that wants a login shows
    // here): log in with the profile's user name and password.
    const bool refused = code == ec::InvalidPassword || code == ec::LogonFailure;
    const bool unmounted = IsShare(side.Drive) && (code == ec::BadNetPath || code == ec::BadNetName);
    if (!(refused || unmounted) || side.UserName.isEmpty() || side.Password.isEmpty() || !side.LoginAllowed)
        return false;
    QString drive = side.Drive;
    // Trailing backslashes are trimmed, except from a drive root: "\\srv\share\\" becomes
    // "\\srv\share" while "C:\" stays.
    while (drive.endsWith(u'\\') && !drive.endsWith(QLatin1String(":\\")) && drive.size() > 2)
        drive.chop(1);
    const cErrorCode login = ConnectNetworkPath(drive, side.UserName, side.Password);
    // loginRefused is only ever set, never cleared, so the caller starts from a fresh result.
    if (login == ec::InvalidPassword || login == ec::LogonFailure)
        loginRefused = true;
    loggedIn = login == 0;
    return false;
}
} // namespace

cAvailabilityResult CheckAvailability(const cAvailabilityRequest& request)
{
    cAvailabilityResult r;
    r.SrcAvailable = SideAvailable(request.Src, r.SrcLoginRefused, r.SrcLoggedIn);
    // The destination is probed, and its login tried, only after the source is available;
    // otherwise its fields stay as the fresh result holds them.
    if (r.SrcAvailable)
        r.DestAvailable = SideAvailable(request.Dest, r.DestLoginRefused, r.DestLoggedIn);
    return r;
}

// Held by the runner and by every worker through a shared_ptr, so it lives as long as the last of
// them.
struct cThreadAvailabilityRunner::cShared
{
    std::mutex Lock;
    bool Abandoned = false;
    // Lives on the main thread; results are posted to it.
    QObject* Receiver = nullptr;
};

cThreadAvailabilityRunner::cThreadAvailabilityRunner() : Shared(std::make_shared<cShared>())
{
    // Created on the runner's thread, so the calls queued to it run there.
    Shared->Receiver = new QObject;
}

cThreadAvailabilityRunner::~cThreadAvailabilityRunner()
{
    {
        const std::lock_guard guard(Shared->Lock);
        // Setting this under the lock before deleting Receiver means a worker that checks it under
        // the same lock can never post to a deleted receiver.
        Shared->Abandoned = true;
    }
    // Results already posted go with it.
    delete Shared->Receiver;
}

void cThreadAvailabilityRunner::Run(const cAvailabilityRequest& request,
                                    std::function<void(const cAvailabilityResult&)> done)
{
    // A probe of a dead mount takes its time limit and a login may take a minute: never on the main
    // thread. A worker that outlives the runner finds it abandoned and keeps its result.
    std::thread([shared = Shared, request, done = std::move(done)]() mutable {
        // The check runs without the lock; the lock is held only around the test of Abandoned and
        // the post.
        const cAvailabilityResult result = CheckAvailability(request);
        const std::lock_guard guard(shared->Lock);
        if (shared->Abandoned)
            return;
        QMetaObject::invokeMethod(
            shared->Receiver, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
    }).detach();
}

// --- Automation ----------------------------------------------------------------------------------------

cAutomation::cAutomation(cAutomationHost& host, const cAutomationTimers& timers,
                         std::unique_ptr<cAvailabilityRunner> runner)
    : Host(host), Timers(timers), Runner(std::move(runner))
{
    // Without a supplied runner, checks go to worker threads.
    if (!Runner)
        Runner = std::make_unique<cThreadAvailabilityRunner>();
}

cAutomation::~cAutomation() = default;

bool cAutomation::GuardPassed() const
{
    // No automatic start while configuring, while a run is active or while Go is already starting
    // one.
    return Host.Configuring() == 0 && !Running && !Host.GoStarting();
}

cIgnoredPaths cAutomation::OwnFiles(const cParameters& p)
{
    // Native paths of the program's own files (log, profile snapshot, profile, ini file, temp
    // folder), handed to every watcher; model paths with no native form are skipped.
    cIgnoredPaths files;
    const QString log = ThisLogFileName(true);
    for (const QString& model :
         {log, p.ProfileName.isEmpty() ? QString() : p.ProfileName + QStringLiteral(".lst"), p.FileName,
          IniFileName, TempDirectory}) {
        if (model.isEmpty())
            continue;
        const QString native = ToNativePath(model);
        if (!native.isEmpty())
            files.Add(native);
    }
    if (p.Log.lDaily && !log.isEmpty()) {
        // Today's name with any other day in place of today's: the native name around the date.
        const QString native = ToNativePath(log);
        const QString day = QStringLiteral(" of ") + LongDateText(Clock().NowLocal().date());
        const qsizetype at = native.lastIndexOf(day);
        // at > 0 keeps a date found at the very start from matching; at + 4 keeps " of " in the
        // prefix, e.g. "/logs/run of DATE.log" gives the prefix "/logs/run of " and the suffix
        // ".log".
        if (at > 0)
            files.AddPattern(native.left(at + 4), native.mid(at + day.size()));
    }
    return files;
}

void cAutomation::StartWatchers(const cParameters& p)
{
    const std::uint32_t filter = NotifyFilterNames | (p.CompareProperties ? NotifyFilterProperties : 0);
    const cIgnoredPaths own = OwnFiles(p);
    for (const cWatchEntry& e :
         WatchListOf(ExpandVariables(p.SrcDrive), p.SearchDirectories, ExpandVariables))
        NotifyThreads.Add(std::make_unique<TNotifyThread>(e.Directory, filter, e.SubTree, own));
}

void cAutomation::Apply(const cParameters& p)
{
    for (cAutomationTimer* t : {Timers.Delay1Tmr, Timers.Delay2Tmr, Timers.App1Tmr, Timers.App2Tmr,
                                Timers.Sense1Tmr, Timers.Sense2Tmr, Timers.MonitorTmr, Timers.SchedulerTmr})
        t->Stop();
    // A check still in flight keeps running, but its answer is dropped by the generation test, and
    // CheckPending is cleared so a new check may start at once.
    ++Generation;
    CheckPending = false;
    // A new profile may log in at once, whatever the old one was refused.
    SrcLoginRefusedAt = DestLoginRefusedAt = QDateTime();

    const cAutomationSwitches s = AutomationSwitchesOf(p);
    // App1 waits for the application to appear; App2 then waits for it to end.
    if (s.App)
        Timers.App1Tmr->Start(AppInterval);
    if (s.Sense)
        Timers.Sense1Tmr->Start(SenseInterval);
    // The old watchers stop before the new ones start.
    NotifyThreads.Clear();
    {
        const std::lock_guard guard(SourceChangedLock);
        IncompleteWatches.clear();
    }
    IncompleteShown = false;
    if (s.Monitor) {
        StartWatchers(p);
        Timers.MonitorTmr->Start(MonitorInterval);
    }
    if (ScheduleArmed(ScheduleOf(p)))
        Timers.SchedulerTmr->Start(cScheduleClock::DelayToNextMinute(Clock().NowLocal()));
}

// Monitor and scheduler timers keep running; Sense2 can be armed to notice when a side is lost.
void cAutomation::StopWatchers(bool armSense2)
{
    Timers.App1Tmr->Stop();
    Timers.App2Tmr->Stop();
    Timers.Sense1Tmr->Stop();
    if (armSense2)
        Timers.Sense2Tmr->Start(SenseInterval);
}

void cAutomation::Delay1TmrTimer()
{
    // A one-shot step with no guard: minimizing does not depend on the run state.
    Timers.Delay1Tmr->Stop();
    Host.Minimize();
}

void cAutomation::Delay2TmrTimer()
{
    // While the guard fails, the timer is left running, so the start after opening is tried again
    // on the next tick.
    if (!GuardPassed())
        return;
    Timers.Delay2Tmr->Stop();
    Host.Go(rrAfterOpening);
}

bool cAutomation::ApplicationRunning(const QString& name)
{
    const QString wanted = name.toLower();
    // An empty name would be contained in every title, so it never counts as running.
    if (wanted.isEmpty())
        return false;
    for (const QString& title : WindowList().OtherWindowTitles(false))
        if (title.toLower().contains(wanted))
            return true;
    return false;
}

void cAutomation::AppTmrTimer(cAutomationTimer* sender)
{
    if (!GuardPassed())
        return;
    const bool running = ApplicationRunning(ExpandVariables(Parameters.AppName));
    if (sender == Timers.App1Tmr) {
        // Seen: now wait for its end.
        if (running) {
            Timers.App1Tmr->Stop();
            Timers.App2Tmr->Start(AppInterval);
        }
    } else if (sender == Timers.App2Tmr && !running) {
        // App2 is not stopped here; Go is expected to change the state that GuardPassed checks.
        Host.Go(rrApplicationFinished);
    }
}

void cAutomation::Sense1TmrTimer()
{
    if (GuardPassed())
        StartAvailabilityCheck(Timers.Sense1Tmr, true);
}

void cAutomation::Sense2TmrTimer()
{
    if (GuardPassed())
        StartAvailabilityCheck(Timers.Sense2Tmr, false);
}

void cAutomation::StartAvailabilityCheck(cAutomationTimer* sender, bool validity, bool loginAllowed)
{
    // Only one check at a time; a timer tick during a pending check does nothing.
    if (CheckPending)
        return;
    const cParameters& p = Parameters;
    const QDateTime now = Clock().NowUtc();
    const auto side = [&](const QString& drive, const QString& user, const QString& password,
                          const QDateTime& refusedAt) {
        cAvailabilitySide s;
        s.Drive = ExpandVariables(drive);
        const QString path = s.Drive.endsWith(u'\\') ? s.Drive : s.Drive + u'\\';
        s.Invalid = validity && !IsValidPathName(path);
        s.UserName = ExpandVariables(user);
        s.Password = ExpandVariables(password);
        // A side never refused counts as past the retry time. A negative span, from a clock set
        // back, also allows a login, so it is not blocked for ever.
        const qint64 since = refusedAt.isValid() ? refusedAt.msecsTo(now) : LoginRetryMs;
        s.LoginAllowed = loginAllowed && (since >= LoginRetryMs || since < 0);
        if (!s.Drive.isEmpty() && !s.Invalid)
            s.NativeRoot = ToNativePath(path, &s.ResolveError);
        return s;
    };
    const cAvailabilityRequest request{side(p.SrcDrive, p.SrcUserName, p.SrcPassword, SrcLoginRefusedAt),
                                       side(p.DestDrive, p.DestUserName, p.DestPassword, DestLoginRefusedAt)};
    CheckPending = true;
    // Captured so the answer can tell whether Apply ran while the check was out.
    const std::uint64_t generation = Generation;
    Runner->Run(request, [this, sender, validity, generation](const cAvailabilityResult& result) {
        // Asked for before the automation was armed anew: of no use any more.
        if (generation != Generation)
            return;
        CheckPending = false;
        // A share just mounted by the login: look again at once where it lies now, without another login.
        if ((result.SrcLoggedIn || result.DestLoggedIn) && GuardPassed() && sender->Active()) {
            // With loginAllowed false the repeat check cannot log in again, so a login is followed
            // by at most one immediate recheck.
            StartAvailabilityCheck(sender, validity, false);
            return;
        }
        AvailabilityChecked(sender, result);
    });
}

void cAutomation::AvailabilityChecked(cAutomationTimer* sender, const cAvailabilityResult& result)
{
    const QDateTime now = Clock().NowUtc();
    // Refusals are recorded even when the result itself is dropped below, so the retry delay still
    // holds.
    if (result.SrcLoginRefused)
        SrcLoginRefusedAt = now;
    if (result.DestLoginRefused)
        DestLoginRefusedAt = now;
    // The world may have changed while the check ran.
    if (!GuardPassed() || !sender->Active())
        return;
    const bool both = result.SrcAvailable && result.DestAvailable;
    if (sender == Timers.Sense1Tmr) {
        if (both)
            Host.Go(rrSourceAndDestinationAvailable);
    } else if (sender == Timers.Sense2Tmr && !both) {
        Timers.Sense1Tmr->Start(SenseInterval);
        Timers.Sense2Tmr->Stop();
    }
}

void cAutomation::MonitorTmrTimer()
{
    // A failed guard leaves SourceChanged set, so the change starts a run on a later tick.
    if (!GuardPassed())
        return;
    bool changed = false;
    bool incomplete = false;
    {
        const std::lock_guard guard(SourceChangedLock);
        // Read and cleared in one step under the lock, so a change reported after this point waits
        // for the next tick instead of being lost.
        changed = std::exchange(SourceChanged, false);
        incomplete = !IncompleteWatches.isEmpty();
    }
    // A watcher that cannot cover its tree is told of once per arming, on the main window.
    if (incomplete && !IncompleteShown) {
        IncompleteShown = true;
        Ui().SetInfoText(cInfoLabel::Info2Lbl, IncompleteWatchInfo);
    }
    if (!changed)
        return;
    Host.Go(rrSourceChanged);
}

void cAutomation::SchedulerTmrTimer()
{
    const QDateTime now = Clock().NowLocal();
    // Rearmed before anything else, so the timer keeps running even when this minute starts
    // nothing.
    Timers.SchedulerTmr->Start(cScheduleClock::DelayToNextMinute(now));
    // Minutes since midnight, e.g. 14:05 gives 14 * 60 + 5 = 845.
    const int minute = now.time().hour() * 60 + now.time().minute();
    // A minute is looked at once, whether or not a run may start in it: one missed is not made up.
    if (!ScheduleClock.Take(now.date(), minute) || !GuardPassed())
        return;
    if (ScheduledEntryAt(ScheduleOf(Parameters), now.date(), minute) >= 0)
        Host.Go(rrScheduler);
}
