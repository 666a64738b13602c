// The main window without a display (muted or not), or muted without a notification area for its icon:
// nobody can start a run or end the program, so the program ends by itself once nothing is left that
// could start a run.

#include "app/Scheduler.h"
#include "app/Startup.h"
#include "app/ui/Main.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/Ui.h"

#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

bool TMainFrm::EndsWhenIdle() const
{
    // Asked each time: a panel that starts after the program brings the icon, and the program stays.
    return Mute && (Ui().Unseen() || !QSystemTrayIcon::isSystemTrayAvailable());
}

bool TMainFrm::TriggerArmed() const
{
    const cParameters& p = Parameters;
    if (p.FileType == ftProfile && (p.AutoApp || p.AutoSense1 || p.AutoMonitor))
        return true;
    return ScheduleArmed(ScheduleOf(p));
}

int TMainFrm::EndBeforeRun(int signalNumber)
{
    const bool afterOpening = Delay2Tmr && Delay2Tmr->isActive();
    return RunControl.EndBeforeRun(signalNumber, afterOpening || ScheduleArmed(ScheduleOf(Parameters)));
}

void TMainFrm::EndUnattended(int exitCode, const QString& why)
{
    const char* unreachable = Ui().Unseen() ? "no window can be seen"
                                            : "it is muted and the desktop has no notification area";
    std::fprintf(stderr, "%s: %s The program ends: %s.\n", qPrintable(ProgramTitle), qPrintable(why),
                 unreachable);
    std::fflush(stderr);
    // Start-up may still be on its way to the message loop: an exit asked for now would be lost.
    QTimer::singleShot(0, this, [this, exitCode] {
        if (!Terminating)
            Terminate(exitCode);
    });
}

void TMainFrm::EndWhenNothingLeft()
{
    if (!EndsWhenIdle() || Terminating || Running || RunControl.Starting || TriggerArmed())
        return;
    // Without a display, ending after runs that went well is what a schedule expects: nothing to say.
    if (RunControl.RunsDone > 0 && RunControl.LastExitCode == 0 && Ui().Unseen()) {
        QTimer::singleShot(0, this, [this] {
            if (!Terminating)
                Terminate(0);
        });
        return;
    }
    EndUnattended(RunControl.LastExitCode, QStringLiteral("Nothing is left to run."));
}
