#include "app/ui/WidgetUi.h"

#include "engine/ui/CheckDlg.h"
#include "engine/ui/CopyWnd.h"
#include "engine/ui/InterruptionDlg.h"
#include "engine/ui/KeyDlg.h"
#include "engine/ui/PasswordDlg.h"
#include "engine/ui/RunEventWnd.h"
#include "engine/ui/SummaryDlg.h"
#include "model/Help.h"
#include "preview/ui/List.h"
#include "model/ui/MyMessageDialogs.h"
#include "model/ui/TextFit.h"
#include "model/ui/TimedDlg.h"
#include "platform/Launch.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>

#include <limits>

namespace {
// The progress bar counts in int; larger totals are scaled down alike for maximum and position.
int Scaled(qint64 value, qint64 maximum)
{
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
    return nullptr;
}

void cWidgetUi::SetInfoText(cInfoLabel label, const QString& text)
{
    QLabel* l = Label(label);
    if (!l)
        return;
    // The current file or directory is usually a long path: its middle gives way so both ends show.
    l->setText(label == cInfoLabel::Info2Lbl ? FitTextToWidth(l, text) : text);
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
    if (CopyWnd)
        CopyWnd->SetTimerBlocked(blocked);
    if (Parts.CopyTimerBlocked)
        Parts.CopyTimerBlocked(blocked);
}

namespace {
cWindowPlace PlaceOf(const cRunWindowSettings& settings, cRunWindow window)
{
    return settings.Place ? settings.Place(window) : cWindowPlace();
}
} // namespace

void cWidgetUi::OpenCopyWindow(cWorkMode mode, bool show)
{
    CloseCopyWindow();
    const cRunWindowSettings settings = RunWindowSettings();
    CopyWnd = new TCopyWnd(settings.ProfileName, {settings.TransferSize, settings.DoneSize},
                           PlaceOf(settings, cRunWindow::CopyWnd), Parts.MainForm);
    CopyWnd->WorkMode = mode;
    if (show)
        CopyWnd->show();
}

void cWidgetUi::SetCopyPair(const cPairTexts& pair)
{
    if (!CopyWnd)
        return;
    TCopyWnd& w = *CopyWnd;
    w.FromDirLbl->setText(FitTextToWidth(w.FromDirLbl, pair.From.Dir));
    w.FromFileLbl->setText(FitTextToWidth(w.FromFileLbl, pair.From.File));
    w.FromSizeLbl->setText(pair.From.Size);
    w.FromDateLbl->setText(pair.From.Date);
    w.FromTimeLbl->setText(pair.From.Time);
    w.ToDirLbl->setText(FitTextToWidth(w.ToDirLbl, pair.To.Dir));
    w.ToFileLbl->setText(FitTextToWidth(w.ToFileLbl, pair.To.File));
    w.ToSizeLbl->setText(pair.To.Size);
    w.ToDateLbl->setText(pair.To.Date);
    w.ToTimeLbl->setText(pair.To.Time);
}

void cWidgetUi::EnableInterrupt()
{
    if (CopyWnd)
        CopyWnd->ActivateInterrupt();
}

void cWidgetUi::SetCopyWarning(const QString& text)
{
    if (CopyWnd)
        CopyWnd->RedLbl->setText(text);
}

void cWidgetUi::ShowCopyProgress(qint64 fileWritten, qint64 block)
{
    if (CopyWnd)
        CopyWnd->ShowProgress(fileWritten, block);
}

QString cWidgetUi::CopyRateText() const
{
    return CopyWnd ? CopyWnd->Rate2Lbl->text() : QString();
}

void cWidgetUi::CloseCopyWindow()
{
    delete CopyWnd.data();
}

int cWidgetUi::ShowInterruption(const cInterruption& interruption)
{
    const cRunWindowSettings settings = RunWindowSettings();
    TInterruptionDlg dlg(settings.Options, settings.ShowTwo, PlaceOf(settings, cRunWindow::Interruption),
                         Parts.MainForm);
    dlg.Fill(interruption);
    return dlg.exec();
}

bool cWidgetUi::ShowCheckDialog(cCheckDialogData& data)
{
    const cRunWindowSettings settings = RunWindowSettings();
    cWindowPlace place;
    if (data.Kind == cCheckDialog::DoubleModifications)
        place = PlaceOf(settings, cRunWindow::DoubleModifications);
    else if (data.Kind == cCheckDialog::SizeDifferences)
        place = PlaceOf(settings, cRunWindow::SizeDifferences);
    const auto dlg = CreateCheckDialog(data, settings.ProfileName, place, Parts.MainForm);
    return dlg->exec() == QDialog::Accepted;
}

bool cWidgetUi::ShowLoginDialog(cLoginData& data)
{
    const cRunWindowSettings settings = RunWindowSettings();
    TPasswordDlg dlg(data, settings.ProfileName, settings.Variables, Parts.MainForm);
    return dlg.exec() == QDialog::Accepted;
}

bool cWidgetUi::ShowPreview()
{
    TListDlg dlg(Parts.MainForm);
    dlg.setWindowModality(Qt::ApplicationModal);
    return dlg.exec() == 1;
}

void cWidgetUi::ShowRunEventWindow(cRunEvent event, bool centered, const QString& nativeFileName)
{
    const cRunWindowSettings settings = RunWindowSettings();
    const cRunWindow window = event == cRunEvent::Started ? cRunWindow::RunStarted : cRunWindow::RunFinished;
    cRunEventSetup setup;
    setup.ProfileName = settings.ProfileName;
    setup.Place = PlaceOf(settings, window);
    setup.CentredSize = event == cRunEvent::Started ? settings.RunStartedSize : settings.RunFinishedSize;
    setup.Owner = Parts.MainForm;
    if (event == cRunEvent::Started)
        ::ShowRunEventWindow(centered, nativeFileName, nullptr, RunStartedWnd, setup);
    else
        ::ShowRunEventWindow(centered, nativeFileName, &RunStartedWnd, RunFinishedWnd, setup);
}

void cWidgetUi::ReleaseRunEventWindows()
{
    ::ReleaseRunEventWindows();
}

bool cWidgetUi::ShowSummary(const cSummary& summary)
{
    const cRunWindowSettings settings = RunWindowSettings();
    TSummaryDlg dlg(summary, settings.ProfileName, settings.ViewLog, Parts.MainForm);
    dlg.exec();
    return dlg.CountAsSuccess();
}

int cWidgetUi::ShowMessageBox(const cMessageBox& box)
{
    auto form = box.DefaultButton ? CreateMessageDialogDefBtn(box.Caption, box.Text, box.Type,
                                                              box.DefaultButton, box.Buttons)
                                  : CreateMessageDialog(box.Caption, box.Text, box.Type, box.Buttons);
    return DoMessageDlgPosHelp(std::move(form), box.HelpTopic, -1, -1, ShowHelpTopic);
}

void cWidgetUi::ShowCountdownBox(const cCountdownBox& box)
{
    TTimedDlg dlg(Parts.MainForm);
    dlg.setWindowTitle(box.Caption);
    dlg.Line1Lbl->setText(box.Line1);
    dlg.Line2Lbl->setText(FitTextToWidth(dlg.Line2Lbl, box.Line2));
    dlg.Line3Lbl->setText(box.Line3);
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

QSize cWidgetUi::ScreenSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : cUi::ScreenSize();
}

bool cWidgetUi::ShiftHeld() const
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

bool cWidgetUi::CtrlHeld() const
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

std::optional<QString> cWidgetUi::AskForKey(cParameters& parameters, int keySize, const QString& display)
{
    return ShowKeyDialog(parameters, keySize, display, Parts.MainForm);
}
