#include "app/ui/WidgetUi.h"

#include "engine/ui/CheckDlg.h"
#include "engine/ui/CopyWnd.h"
#include "engine/ui/InterruptionDlg.h"
#include "engine/ui/KeyDlg.h"
#include "engine/ui/PasswordDlg.h"
#include "engine/ui/RunEventWnd.h"
#include "engine/ui/SummaryDlg.h"
#include "model/DisplayNames.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "model/MyStringList.h"
#include "model/SoundNotes.h"
#include "model/ui/AnswerCountdown.h"
#include "model/ui/MyMessageDialogs.h"
#include "model/ui/TextFit.h"
#include "model/ui/TimedDlg.h"
#include "platform/Clock.h"
#include "platform/Launch.h"
#include "preview/ui/List.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QTimer>

#include <cstdio>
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

qint64 NowMs()
{
    return Clock().NowUtcMs();
}

// At least Interval since Last; a clock set back counts as due.
bool Due(qint64 last, qint64 now, qint64 interval)
{
    return now < last || now - last >= interval;
}

// Without a display, what a window would have shown goes to the standard error: the window's caption,
// then its text, a box's line breaks as line breaks. What the user asked to see (the summary, an
// information) goes to the standard output instead, as a tool's results do, so that the standard
// error stays empty when all went well.
void Tell(const QString& caption, const QString& text, std::FILE* stream = stderr)
{
    QString lines = DisplayLines(text);
    lines.replace(u'\r', u'\n');
    std::fprintf(stream, "%s: %s\n", qPrintable(caption), qPrintable(lines));
    std::fflush(stream);
}

// The same, and in the run's log when one is being written.
void TellAndLog(const QString& caption, const QString& text)
{
    Tell(caption, text);
    if (!RunLog)
        return;
    try {
        RunLog->Write(QStringLiteral("GENERALERROR"), {text});
    } catch (const std::exception&) {
        // The log's own failure is the run's to report; the text is on the standard error already.
    }
}

const QString Answered = QStringLiteral("No window can be seen, so nobody can answer: ");
// The same for a window that may have nobody in front of it and counts down to its answer.
QString AnsweredUnlessSomeone()
{
    return QStringLiteral("If nobody answers within %1 seconds: ").arg(CountdownSeconds);
}

// How many buttons of a box answer it (Help does not), and the caption of the one its preset answer is.
int AnsweringButtons(const cMessageBox& box, QString* taken = nullptr)
{
    int answering = 0;
    for (int b = 0; b < MsgDlgBtnCount; ++b) {
        const auto button = cMsgDlgBtn(b);
        if (button == mbHelp || !HasButton(box.Buttons, button))
            continue;
        ++answering;
        if (taken && ButtonResult(button) == box.Preset)
            *taken = GetButtonCaption(button).remove(u'&');
    }
    return answering;
}

// A box that asks (more than one button answers) names the answer taken for nobody: " - No (unattended)".
QString WithUnattendedAnswer(const cMessageBox& box)
{
    QString taken;
    if (AnsweringButtons(box, &taken) < 2 || taken.isEmpty())
        return box.Text;
    return box.Text + QStringLiteral(" - ") + taken + QStringLiteral(" (unattended)");
}

// An information that asks nothing is a result for the standard output; errors, warnings and
// questions answered for nobody are for the standard error.
std::FILE* StreamFor(const cMessageBox& box)
{
    return box.Type == mtInformation && AnsweringButtons(box) < 2 ? stdout : stderr;
}
} // namespace

cWidgetUi::cWidgetUi() = default;
cWidgetUi::~cWidgetUi() = default;

void cWidgetUi::CountDown(QDialog& dialog, int answer) const
{
    if (Unwatched && Unwatched())
        new cAnswerCountdown(&dialog, answer);
}

bool cWidgetUi::TellUnattended(const QString& caption, const QString& text, const QString& answer) const
{
    if (IsUnseen) {
        Tell(caption, text + u'\r' + Answered + answer);
        return true;
    }
    // Nobody may be in front of the window: what it says is on the standard error too.
    if (Unwatched && Unwatched())
        Tell(caption, text + u'\r' + AnsweredUnlessSomeone() + answer);
    return false;
}

void cWidgetUi::Show(unsigned what)
{
    Pending |= what;
    if (!Pending)
        return;
    const qint64 now = NowMs();
    if (!Running || Due(LastShownMs, now, DisplayIntervalMs)) {
        ShowPending(now);
        return;
    }
    if (!ShowTimer) {
        ShowTimer = std::make_unique<QTimer>();
        ShowTimer->setSingleShot(true);
        QObject::connect(ShowTimer.get(), &QTimer::timeout, [this] { Show(0); });
    }
    if (!ShowTimer->isActive())
        ShowTimer->start(int(DisplayIntervalMs - (now - LastShownMs)));
}

void cWidgetUi::ShowPending(qint64 nowMs)
{
    const unsigned what = Pending;
    Pending = 0;
    LastShownMs = nowMs;
    for (const cInfoLabel label : {cInfoLabel::Info1Lbl, cInfoLabel::Info2Lbl, cInfoLabel::Info3Lbl}) {
        QLabel* l = Label(label);
        if (!(what & InfoBit(label)) || !l)
            continue;
        // A name in the text shows as it is on disk.
        const QString text = DisplayText(InfoTexts[int(label)]);
        // The current file or directory is usually a long path: its middle gives way so both ends show.
        if (label == cInfoLabel::Info2Lbl)
            SetFittedText(l, text);
        else
            l->setText(text);
    }
    if ((what & shProgress) && Parts.InfoProgressBar)
        Parts.InfoProgressBar->setValue(Scaled(ProgressPosition, ProgressMaximum));
    if ((what & shCopyPair) && CopyWnd)
        CopyWnd->ShowPair(CopyPair);
    if ((what & shCopyBar) && CopyWnd)
        CopyWnd->ShowBar();
}

void cWidgetUi::ShowAllNow()
{
    if (Pending)
        ShowPending(NowMs());
}

void cWidgetUi::ProcessMessages()
{
    if (Running) {
        const qint64 now = NowMs();
        if (Pending && Due(LastShownMs, now, DisplayIntervalMs))
            ShowPending(now);
        if (!Due(LastServedMs, now, EventSliceMs))
            return;
        LastServedMs = now;
    } else {
        ShowAllNow();
    }
    if (EventGuard)
        EventGuard();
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
    if (!Label(label))
        return;
    InfoTexts[int(label)] = text;
    Show(InfoBit(label));
}

QString cWidgetUi::InfoText(cInfoLabel label) const
{
    if (Pending & InfoBit(label))
        return InfoTexts[int(label)];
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
    if (!Parts.InfoProgressBar)
        return;
    ProgressPosition = position;
    Show(shProgress);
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
    ShowAllNow();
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
    CopyPair = pair;
    Show(shCopyPair);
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
    if (!CopyWnd)
        return;
    // Every block counts towards the rates; only the bar waits for the display.
    CopyWnd->CountProgress(fileWritten, block);
    Show(shCopyBar);
}

QString cWidgetUi::CopyRateText() const
{
    return CopyWnd ? CopyWnd->Rate2Lbl->text() : QString();
}

void cWidgetUi::CloseCopyWindow()
{
    Pending &= ~unsigned(shCopyPair | shCopyBar);
    delete CopyWnd.data();
}

int cWidgetUi::ShowInterruption(const cInterruption& interruption)
{
    if (TellUnattended(ProfileCaption(RunWindowSettings().ProfileName),
                       interruption.Hint + u'\r' + FullPath(interruption.Pair.From),
                       QStringLiteral("going on with the next file.")))
        return irNextFile;
    ShowAllNow();
    const cRunWindowSettings settings = RunWindowSettings();
    TInterruptionDlg dlg(settings.Options, settings.ShowTwo, PlaceOf(settings, cRunWindow::Interruption),
                         Parts.MainForm);
    dlg.Fill(interruption);
    CountDown(dlg, irNextFile);
    return dlg.exec();
}

bool cWidgetUi::ShowCheckDialog(cCheckDialogData& data)
{
    // OK with everything as it came: the run goes on with its default action for these files.
    if (TellUnattended(ProfileCaption(RunWindowSettings().ProfileName), data.Info + u'\r' + data.Files.join(u'\r'),
                       QStringLiteral("going on with the default action.")))
        return true;
    ShowAllNow();
    const cRunWindowSettings settings = RunWindowSettings();
    cWindowPlace place;
    if (data.Kind == cCheckDialog::DoubleModifications)
        place = PlaceOf(settings, cRunWindow::DoubleModifications);
    else if (data.Kind == cCheckDialog::SizeDifferences)
        place = PlaceOf(settings, cRunWindow::SizeDifferences);
    const auto dlg = CreateCheckDialog(data, settings.ProfileName, place, Parts.MainForm);
    // Accepted as it came: the run goes on with its default action for these files.
    CountDown(*dlg, QDialog::Accepted);
    return dlg->exec() == QDialog::Accepted;
}

bool cWidgetUi::ShowLoginDialog(cLoginData& data)
{
    if (TellUnattended(ProfileCaption(RunWindowSettings().ProfileName), data.RemotePath,
                       QStringLiteral("no user name and password are given.")))
        return false;
    ShowAllNow();
    const cRunWindowSettings settings = RunWindowSettings();
    TPasswordDlg dlg(data, settings.ProfileName, settings.Variables, Parts.MainForm);
    CountDown(dlg, QDialog::Rejected);
    return dlg.exec() == QDialog::Accepted;
}

bool cWidgetUi::ShowPreview()
{
    if (IsUnseen) {
        // The preview is where the user confirms what the run will do; without it nothing is done.
        TellAndLog(ProfileCaption(RunWindowSettings().ProfileName),
                   QStringLiteral("The preview cannot be shown because no window can be seen: the run is "
                                  "canceled. Switch the preview off to run without a display."));
        return false;
    }
    TellUnattended(ProfileCaption(RunWindowSettings().ProfileName),
                   QStringLiteral("The preview shows what the run will do."),
                   QStringLiteral("the run is canceled."));
    TListDlg dlg(Parts.MainForm);
    dlg.setWindowModality(Qt::ApplicationModal);
    // Nobody confirmed what the run would do: it is canceled.
    CountDown(dlg, 0);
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
    const bool unwatched = Unwatched && Unwatched();
    if (IsUnseen || unwatched) {
        TMyStringList lines;
        Parameters.WriteSummary(&lines);
        QStringList text;
        for (int i = 0; i < lines.Count(); ++i)
            text << lines[i];
        Tell(ProfileCaption(RunWindowSettings().ProfileName), text.join(u'\r'), stdout);
        if (IsUnseen)
            return false;
    }
    ShowAllNow();
    const cRunWindowSettings settings = RunWindowSettings();
    TSummaryDlg dlg(summary, settings.ProfileName, settings.ViewLog, Parts.MainForm);
    CountDown(dlg, QDialog::Rejected);
    dlg.exec();
    return dlg.CountAsSuccess();
}

int cWidgetUi::ShowMessageBox(const cMessageBox& box)
{
    if (IsUnseen) {
        Tell(box.Caption, WithUnattendedAnswer(box), StreamFor(box));
        return box.Preset;
    }
    ShowAllNow();
    auto form = box.DefaultButton ? CreateMessageDialogDefBtn(box.Caption, box.Text, box.Type,
                                                              box.DefaultButton, box.Buttons)
                                  : CreateMessageDialog(box.Caption, box.Text, box.Type, box.Buttons);
    if (Unwatched && Unwatched()) {
        // Nobody may be in front of it: what it says is on the standard error too.
        Tell(box.Caption, WithUnattendedAnswer(box), StreamFor(box));
        CountDown(*form, box.Preset);
    }
    return DoMessageDlgPosHelp(std::move(form), box.HelpTopic, -1, -1, ShowHelpTopic);
}

void cWidgetUi::ShowCountdownBox(const cCountdownBox& box)
{
    // Nobody may be in front of the box (muted without a notification area): its text is told as well.
    if (IsUnseen || (Unwatched && Unwatched())) {
        QStringList lines{box.Line1};
        if (!box.Line2.isEmpty())
            lines << box.Line2;
        lines << box.Line3;
        Tell(box.Caption, lines.join(u'\r'));
        if (IsUnseen)
            return;
    }
    ShowAllNow();
    TTimedDlg dlg(Parts.MainForm);
    dlg.setWindowTitle(box.Caption);
    // The middle line is usually a file name: shown as it is on disk.
    dlg.Line1Lbl->setText(DisplayLines(box.Line1));
    dlg.Line2Lbl->setText(FitTextToWidth(dlg.Line2Lbl, DisplayText(box.Line2)));
    dlg.SetLine3(DisplayLines(box.Line3));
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
    if (!Launcher().PlayWave(nativePath, synchronous))
        NoteNoSoundPlayer();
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

std::optional<QString> cWidgetUi::AskForKey(cParameters& parameters, int keySize, const QString& display,
                                            cKeyProblem problem)
{
    const bool unwatched = Unwatched && Unwatched();
    if (IsUnseen || unwatched) {
        const QString why =
            problem == cKeyProblem::NotMatching
                ? QStringLiteral("The %1 bit key for encryption/decryption does not match the "
                                 "check value stored for the destination. ")
                : QStringLiteral("The %1 bit key for encryption/decryption is missing. ");
        Tell(ProfileCaption(RunWindowSettings().ProfileName),
             why.arg(keySize) + (IsUnseen ? Answered + QStringLiteral("no key is given.")
                                          : QStringLiteral("If nobody answers, no key is given.")));
        if (IsUnseen)
            return std::nullopt;
    }
    ShowAllNow();
    // Nobody may be in front of it: no key is the answer then, and the run writes nothing encrypted.
    return ShowKeyDialog(parameters, keySize, display, Parts.MainForm,
                         [this](QDialog& dialog) { CountDown(dialog, QDialog::Rejected); });
}
