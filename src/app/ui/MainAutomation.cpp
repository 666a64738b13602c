// The main window's automation timers: made with the window, their ticks handed to the automation.

#include "app/ui/Main.h"

namespace {
// What the automation may ask of the window.
class cAutomationLink : public cAutomationHost
{
public:
    // The link is owned by the window through AutomationLink, so the reference it keeps never
    // outlives the window it points at.
    explicit cAutomationLink(TMainFrm& window) : Window(window) {}
    int Configuring() const override { return Window.IsConfiguring; }
    bool GoStarting() const override { return Window.RunControl.Starting; }
    void Go(std::uint8_t reason) override
    {
        // After every run the automation asks for, the window checks whether a muted program
        // without a display still has a trigger left; if none is left, the program ends with the
        // last run's exit code.
        Window.RunControl.Go(reason);
        Window.EndWhenNothingLeft();
    }
    // Reaches the minimise handling, which goes on to the notification area when the file asks for it.
    void Minimize() override { Window.showMinimized(); }

private:
    TMainFrm& Window;
};
} // namespace

void TMainFrm::CreateAutomationTimers()
{
    // Each timer is a child of the window and is freed with it. Only its interval is set here;
    // nothing starts it.
    const auto make = [this](const char* name, int interval, std::function<void()> tick,
                             bool singleShot = false) {
        auto* timer = new cQtAutomationTimer(this, QLatin1String(name), std::move(tick), singleShot);
        timer->setInterval(interval);
        return timer;
    };
    Delay1Tmr = make("Delay1Tmr", Delay1Interval, [this] { Delay1TmrTimer(); });
    Delay2Tmr = make("Delay2Tmr", Delay2Interval, [this] { Delay2TmrTimer(); });
    // Both application timers share one handler and pass themselves in, so the automation can tell
    // which wait ticked. The lambda reads App1Tmr when the tick comes, after the assignment has
    // been made.
    App1Tmr = make("App1Tmr", AppInterval, [this] { AppTmrTimer(App1Tmr); });
    App2Tmr = make("App2Tmr", AppInterval, [this] { AppTmrTimer(App2Tmr); });
    Sense1Tmr = make("Sense1Tmr", SenseInterval, [this] { Sense1TmrTimer(); });
    Sense2Tmr = make("Sense2Tmr", SenseInterval, [this] { Sense2TmrTimer(); });
    MonitorTmr = make("MonitorTmr", MonitorInterval, [this] { MonitorTmrTimer(); });
    // Single shot with an interval of 60,000 ms (one minute): each start gives one schedule check,
    // and it ticks again only when it is started again.
    SchedulerTmr = make(
        "SchedulerTmr", 60'000, [this] { SchedulerTmrTimer(); }, true);
    AutomationLink = std::make_unique<cAutomationLink>(*this);
    // The automation is built only after the link and all eight timers exist. Automation is
    // declared after AutomationLink, so it is destroyed first and never holds a dangling link.
    Automation = std::make_unique<cAutomation>(
        *AutomationLink, cAutomationTimers{Delay1Tmr, Delay2Tmr, App1Tmr, App2Tmr, Sense1Tmr, Sense2Tmr,
                                           MonitorTmr, SchedulerTmr});
}

// Each tick handler only forwards to the automation; the window adds nothing of its own to the
// timing.
void TMainFrm::Delay1TmrTimer()
{
    Automation->Delay1TmrTimer();
}

void TMainFrm::Delay2TmrTimer()
{
    Automation->Delay2TmrTimer();
}

void TMainFrm::AppTmrTimer(cAutomationTimer* sender)
{
    Automation->AppTmrTimer(sender);
}

void TMainFrm::Sense1TmrTimer()
{
    Automation->Sense1TmrTimer();
}

void TMainFrm::Sense2TmrTimer()
{
    Automation->Sense2TmrTimer();
}

void TMainFrm::MonitorTmrTimer()
{
    Automation->MonitorTmrTimer();
}

void TMainFrm::SchedulerTmrTimer()
{
    Automation->SchedulerTmrTimer();
}
