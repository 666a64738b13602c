// The main window's side of a run, as the run control asks for it.

#include "app/Startup.h"
#include "app/ui/Artwork.h"
#include "app/ui/Main.h"
#include "app/ui/SimpleImageButton.h"
#include "engine/ui/ClickWnd.h"
#include "model/ui/AccessibleNames.h"
#include "model/ui/TextFit.h"
#include "platform/Power.h"

#include <QPointer>

namespace {
// The control that had the focus when a run disabled the main window.
QPointer<QWidget> FocusBeforeRun;
} // namespace

void TMainFrm::SetGoPressed(bool pressed)
{
    GoBtn->ShowPressed(pressed);
}

void TMainFrm::StopWatchers(bool armSense2)
{
    Automation->StopWatchers(armSense2);
}

void TMainFrm::SetTrayAnimated(bool animated)
{
    if (animated) {
        TrayIcn->show();
        TrayAnimationTmr->start();
    } else {
        TrayAnimationTmr->stop();
        TrayNegative = false;
        TrayIcn->setIcon(ProgramIcon());
        TrayIcn->hide();
    }
}

void TMainFrm::CreateClickWnd()
{
    ClickWnd = std::make_unique<TClickWnd>(GoBtn);
}

void TMainFrm::ReleaseClickWnd()
{
    ClickWnd.reset();
}

void TMainFrm::SetMainEnabled(bool enabled)
{
    // Disabling the window takes the focus from its controls; without giving it back, nothing in the
    // window has it when the window is active again (after the summary, too) until Tab is pressed.
    if (!enabled && isEnabled())
        FocusBeforeRun = focusWidget();
    {
        // Screen readers are told that the window is enabled or disabled, as one: not each of its
        // controls (over a hundred), which are the same before a run and after it.
        const cUntoldChanges untold;
        setEnabled(enabled);
    }
    if (enabled) {
        QWidget* back = FocusBeforeRun;
        if (!back || !isAncestorOf(back) || !back->isVisibleTo(this) || !back->isEnabled() ||
            back->focusPolicy() == Qt::NoFocus)
            back = GoBtn;
        // Also while another window is active: the control has the focus when this one is active again.
        back->setFocus(Qt::OtherFocusReason);
        FocusBeforeRun = nullptr;
    }
}

void TMainFrm::SetTrayRunMenu(bool running)
{
    TrayRestoreItm->setEnabled(!running);
    TrayGoItm->setEnabled(!running);
    TrayExitItm->setEnabled(!running);
    TrayCancelItm->setEnabled(running);
}

void TMainFrm::FocusMain()
{
    if (isVisible())
        activateWindow();
}

QString TMainFrm::FileNameLabel() const
{
    return FileName2Lbl->text();
}

void TMainFrm::SetFileNameLabel(const QString& text)
{
    FileName2Lbl->setText(FitTextToWidth(FileName2Lbl, text));
}

void TMainFrm::SetHeartbeatVisible(bool visible)
{
    HeartbeatLbl->setVisible(visible);
}

QString TMainFrm::Caption() const
{
    return windowTitle();
}

void TMainFrm::EndSession(int flags)
{
    ShutdownWindows(flags);
}

void TMainFrm::Terminate(int exitCode)
{
    Terminating = true;
    if (OnEnd)
        OnEnd(exitCode);
}

void TMainFrm::BlockShutdown(const QString& reason)
{
    ::BlockShutdown(reason);
}

void TMainFrm::UnblockShutdown()
{
    ::UnblockShutdown();
}
