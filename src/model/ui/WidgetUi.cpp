/*
 * Connects the program's user-interface calls to the widgets held in Parts. Status text, progress,
 * the heartbeat, the tray's cancel item and the copy timer each go to their widget or callback and
 * do nothing while it is absent. Progress totals are kept as 64-bit numbers and scaled down so the
 * int-based progress bar can show them. Message boxes, the countdown dialog, the clipboard, sounds
 * and the state of the modifier keys go to shared dialog helpers, Qt or the launcher.
 */
#include "model/ui/WidgetUi.h"

#include "model/Help.h"
#include "model/ui/MyMessageDialogs.h"
#include "model/ui/TextFit.h"
#include "model/ui/TimedDlg.h"
#include "platform/Launch.h"

#include <QApplication>
#include <QClipboard>

#include <limits>

namespace {
// The progress bar counts in int; larger totals are scaled down alike for maximum and position.
int Scaled(qint64 value, qint64 maximum)
{
    // Example: maximum 5,000,000,000 is above Limit (2,147,483,647), so the divisor is
    // 5,000,000,000 / Limit + 1 = 3. The bar's range becomes 1,666,666,666, and position
    // 2,500,000,000 becomes 833,333,333. The + 1 keeps a scaled maximum always below Limit.
    constexpr qint64 Limit = std::numeric_limits<int>::max();
    if (maximum <= Limit)
        return int(value);
    return int(value / (maximum / Limit + 1));
}
} // namespace

void cWidgetUi::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void cWidgetUi::ToggleHeartbeat()
{
    // Each call flips the label's visibility, so calling it at intervals makes the label blink.
    if (Parts.HeartbeatLbl)
        Parts.HeartbeatLbl->setVisible(!Parts.HeartbeatLbl->isVisible());
}

QLabel* cWidgetUi::Label(cInfoLabel label) const
{
    switch (label) {
    case cInfoLabel::Info1Lbl:
        return Parts.Info1Lbl;
    case cInfoLabel::Info2Lbl:
        return Parts.Info2Lbl;
    case cInfoLabel::Info3Lbl:
        return Parts.Info3Lbl;
    }
    // Reached only for a value outside the enumeration's named cases.
    return nullptr;
}

void cWidgetUi::SetInfoText(cInfoLabel label, const QString& text)
{
    if (QLabel* l = Label(label))
        l->setText(text);
}

QString cWidgetUi::InfoText(cInfoLabel label) const
{
    const QLabel* l = Label(label);
    return l ? l->text() : QString();
}

void cWidgetUi::SetInfo3Visible(bool visible)
{
    if (Parts.Info3Lbl)
        Parts.Info3Lbl->setVisible(visible);
}

bool cWidgetUi::Info3Visible() const
{
    // isHidden reflects only the label's own hidden flag. The answer therefore follows
    // SetInfo3Visible even while the main window itself is not shown, which isVisible would not.
    return Parts.Info3Lbl && !Parts.Info3Lbl->isHidden();
}

void cWidgetUi::SetProgressMaximum(qint64 maximum)
{
    ProgressMaximum = maximum;
    if (Parts.InfoProgressBar)
        Parts.InfoProgressBar->setRange(0, Scaled(maximum, maximum));
}

void cWidgetUi::SetProgressPosition(qint64 position)
{
    if (Parts.InfoProgressBar)
        Parts.InfoProgressBar->setValue(Scaled(position, ProgressMaximum));
}

void cWidgetUi::SetProgressVisible(bool visible)
{
    if (Parts.InfoProgressBar)
        Parts.InfoProgressBar->setVisible(visible);
}

void cWidgetUi::SetTrayCancelEnabled(bool enabled)
{
    if (Parts.TrayCancelItm)
        Parts.TrayCancelItm->setEnabled(enabled);
}

void cWidgetUi::SetCopyTimerBlocked(bool blocked)
{
    // CopyTimerBlocked is a callable; an empty one makes this a no-op.
    if (Parts.CopyTimerBlocked)
        Parts.CopyTimerBlocked(blocked);
}

void cWidgetUi::OpenCopyWindow(cWorkMode, bool)
{
}

void cWidgetUi::SetCopyPair(const cPairTexts&)
{
}

void cWidgetUi::EnableInterrupt()
{
}

void cWidgetUi::SetCopyWarning(const QString&)
{
}

void cWidgetUi::ShowCopyProgress(qint64, qint64)
{
}

QString cWidgetUi::CopyRateText() const
{
    return {};
}

void cWidgetUi::CloseCopyWindow()
{
}

int cWidgetUi::ShowInterruption(const cInterruption&)
{
    return irNextFile;
}

bool cWidgetUi::ShowCheckDialog(cCheckDialogData&)
{
    return true;
}

bool cWidgetUi::ShowLoginDialog(cLoginData&)
{
    return false;
}

bool cWidgetUi::ShowPreview()
{
    return true;
}

void cWidgetUi::ShowRunEventWindow(cRunEvent, bool, const QString&)
{
}

void cWidgetUi::ReleaseRunEventWindows()
{
}

bool cWidgetUi::ShowSummary(const cSummary&)
{
    return false;
}

int cWidgetUi::ShowMessageBox(const cMessageBox& box)
{
    // A nonzero DefaultButton selects the dialog variant that presets the default button.
    auto form = box.DefaultButton ? CreateMessageDialogDefBtn(box.Caption, box.Text, box.Type,
                                                              box.DefaultButton, box.Buttons)
                                  : CreateMessageDialog(box.Caption, box.Text, box.Type, box.Buttons);
    // The dialog is handed over and shown with its help topic and ShowHelpTopic; its result is the
    // button chosen.
    return DoMessageDlgPosHelp(std::move(form), box.HelpTopic, -1, -1, ShowHelpTopic);
}

void cWidgetUi::ShowCountdownBox(const cCountdownBox& box)
{
    TTimedDlg dlg(Parts.MainForm);
    dlg.setWindowTitle(box.Caption);
    dlg.Line1Lbl->setText(box.Line1);
    // Only the second line goes through FitTextToWidth with its label; the first and third are
    // shown as given.
    dlg.Line2Lbl->setText(FitTextToWidth(dlg.Line2Lbl, box.Line2));
    dlg.Line3Lbl->setText(box.Line3);
    // Modal; returns after the dialog closes, and its result is not used.
    dlg.exec();
}

void cWidgetUi::SetClipboardText(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

void cWidgetUi::Beep()
{
    QApplication::beep();
}

void cWidgetUi::PlaySoundFile(const QString& nativePath, bool synchronous)
{
    Launcher().PlayWave(nativePath, synchronous);
}

bool cWidgetUi::ShiftHeld() const
{
    // queryKeyboardModifiers asks for the keys' state at the moment of the call, not the state
    // recorded with the last input event.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

bool cWidgetUi::CtrlHeld() const
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}
