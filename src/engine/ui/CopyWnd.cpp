/*
 * Runs the progress window of a copy or verify phase: a form placed by hand, a one-second timer
 * for the elapsed time, rate and remaining time, and a bar. The bar's gradient picture is painted
 * once per width or mode and is uncovered by resizing the label that shows it. Blocks are counted
 * in cCopyProgress, which the timer and the bar both read; the phase totals are read through their
 * pointers on every use. The Interrupt button, Esc and the close box only set Interrupted, and the
 * destructor saves the place if the window is still shown.
 */
#include "engine/ui/CopyWnd.h"

#include "engine/ui/Controls.h"
#include "model/RunModel.h"
#include "model/Ui.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

QPointer<TCopyWnd> CopyWnd;

namespace {
// The designed size; resizeEvent handles a window that a narrow screen cuts below this width.
constexpr int ClientWidth = 782;
constexpr int ClientHeight = 221;

qint64 NowMs()
{
    return Clock().NowUtcMs();
}
} // namespace

TCopyWnd::TCopyWnd(const QString& profileName, const cPhaseTotals& totals, const cWindowPlace& place,
                   QWidget* parent)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Totals(totals), Place(place)
{
    setObjectName(QStringLiteral("CopyWnd"));
    setWindowTitle(RunWindowTitle({}, profileName));
    setFixedSize(ClientWidth, ClientHeight);

    CopyingLbl = MakeLabel(this, "CopyingLbl", {8, 8, 200, 16}, QStringLiteral("Copying"));
    ToLbl = MakeLabel(this, "ToLbl", {8, 68, 200, 16}, QStringLiteral("to"));
    MakePairLabels(this);
    RedLbl = MakeLabel(this, "RedLbl", {8, 128, 766, 16});
    QPalette red = RedLbl->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    RedLbl->setPalette(red);

    Elapsed1Lbl = MakeLabel(this, "Elapsed1Lbl", {8, 180, 110, 16}, QStringLiteral("Time elapsed:"));
    Elapsed2Lbl = MakeLabel(this, "Elapsed2Lbl", {120, 180, 120, 16});
    Left1Lbl = MakeLabel(this, "Left1Lbl", {8, 198, 110, 16}, QStringLiteral("Time remaining:"));
    Left2Lbl = MakeLabel(this, "Left2Lbl", {120, 198, 120, 16});
    Rate1Lbl = MakeLabel(this, "Rate1Lbl", {260, 180, 90, 16}, QStringLiteral("Write rate:"));
    Rate2Lbl = MakeLabel(this, "Rate2Lbl", {352, 180, 200, 16});

    InterruptBtn = new QPushButton(QStringLiteral("Interruption"), this);
    InterruptBtn->setObjectName(QStringLiteral("InterruptBtn"));
    InterruptBtn->setGeometry(664, 182, 110, 28);
    InterruptBtn->setDefault(true);
    connect(InterruptBtn, &QPushButton::clicked, this, &TCopyWnd::InterruptBtnClick);

    // The bar: a dark frame, and inside it the gradient, uncovered from the left as the phase goes on.
    // (Qt scales these logical pixels to the screen itself.)
    GrayPnl = new QFrame(this);
    GrayPnl->setObjectName(QStringLiteral("GrayPnl"));
    GrayPnl->setGeometry(8, 152, ClientWidth - 16, 18);
    GrayPnl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    GrayPnl->setLineWidth(1);
    GrayPnl->setAutoFillBackground(true);
    QPalette dark = GrayPnl->palette();
    dark.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    GrayPnl->setPalette(dark);
    // 782 - 18 = 764: the panel's 766 minus its one-pixel frame on each side. The image starts at
    // (1,1) inside the frame with width 0 until PaintBar sizes it.
    w = ClientWidth - 18;
    h = 16;
    Image = new QLabel(GrayPnl);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image->setGeometry(1, 1, 0, h);

    CopyTmr = new QTimer(this);
    CopyTmr->setObjectName(QStringLiteral("CopyTmr"));
    CopyTmr->setInterval(1000);
    connect(CopyTmr, &QTimer::timeout, this, &TCopyWnd::CopyTmrTimer);
    // The clock starts when the window is built, not when it is shown.
    Progress.Start(NowMs());
    CopyTmr->start();
}

TCopyWnd::~TCopyWnd()
{
    // The run driver frees the window while it is shown; its place is kept all the same.
    if (isVisible() && Place.Save)
        Place.Save(this);
}

void TCopyWnd::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A window cut to a narrow screen keeps its lines, its bar and its button within its right edge;
    // the name and the rate give them room.
    const int width = qMin(event->size().width(), ClientWidth);
    const int right = width - 8;
    PlacePairLabels(width);
    RedLbl->resize(right - RedLbl->x(), RedLbl->height());
    InterruptBtn->move(right - InterruptBtn->width(), InterruptBtn->y());
    Rate2Lbl->setFixedWidth(qBound(0, InterruptBtn->x() - 4 - Rate2Lbl->x(), 200));
    // The picture is rebuilt only when the panel's width really changes; qMax keeps w at 1 or
    // more, so the image is never empty.
    if (GrayPnl->width() != width - 16) {
        GrayPnl->resize(width - 16, GrayPnl->height());
        w = qMax(width - 18, 1);
        PaintBar();
    }
}

void TCopyWnd::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// The texts and the bar's colours depend on WorkMode, which is set before the window is shown, so
// they are refreshed here rather than in the constructor.
void TCopyWnd::FormShow()
{
    if (Place.Restore)
        Place.Restore(this);
    const bool comparing = WorkMode == wmVerify;
    CopyingLbl->setText(comparing ? QStringLiteral("Comparing") : QStringLiteral("Copying"));
    ToLbl->setText(QStringLiteral("to"));
    Rate1Lbl->setText(comparing ? QStringLiteral("Read rate:") : QStringLiteral("Write rate:"));
    PaintBar();
}

void TCopyWnd::PaintBar()
{
    // One vertical line per column in the colour BarColor gives for that position. The picture
    // always spans the full width, and the label's width decides how much of it is visible.
    QImage picture(w, h, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int x = 0; x < w; ++x) {
        painter.setPen(QColor::fromRgb(BarColor(WorkMode, x, w)));
        painter.drawLine(x, 0, x, h - 1);
    }
    painter.end();
    Bitmap = QPixmap::fromImage(picture);
    Image->setPixmap(Bitmap);
    Image->resize(BarWidth(w, DoneSize(), Progress.FileWritten(), TransferSize()), h);
}

void TCopyWnd::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous() && Place.Save)
        Place.Save(this);
    QDialog::hideEvent(event);
}

void TCopyWnd::ShowProgress(qint64 fileWritten, qint64 block)
{
    CountProgress(fileWritten, block);
    ShowBar();
}

void TCopyWnd::ShowBar()
{
    // With a total of 0 the bar keeps its last width instead of being computed from an empty
    // phase.
    if (TransferSize() != 0)
        Image->resize(BarWidth(w, DoneSize(), Progress.FileWritten(), TransferSize()), h);
}

void TCopyWnd::CopyTmrTimer()
{
    // The elapsed text stands still while a question blocks the timer. The rate and remaining time
    // appear only once ElapsedMs has reached RateDelayMs.
    Progress.Tick(NowMs());
    if (!Progress.TimerBlocked())
        Elapsed2Lbl->setText(Progress.ElapsedText());
    if (Progress.ElapsedMs() >= RateDelayMs) {
        Rate2Lbl->setText(Progress.RateText());
        Left2Lbl->setText(Progress.RemainingText(TransferSize(), DoneSize()));
    }
}

void TCopyWnd::InterruptBtnClick()
{
    // The button is disabled before pending events are processed and the flag is set;
    // ActivateInterrupt enables it again.
    InterruptBtn->setEnabled(false);
    Ui().ProcessMessages();
    Interrupted = true;
}

void TCopyWnd::ActivateInterrupt()
{
    InterruptBtn->setEnabled(true);
    InterruptBtn->setFocus();
}

void TCopyWnd::reject()
{
    // Esc interrupts; the window stays until the run driver frees it.
    InterruptBtnClick();
}

void TCopyWnd::closeEvent(QCloseEvent* event)
{
    // The window never closes itself; the close box becomes an interruption like the button.
    event->ignore();
    InterruptBtnClick();
}

void TCopyWnd::changeEvent(QEvent* event)
{
    // Minimising the progress window minimises the whole program.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Every other visible top-level window that is not yet minimised is minimised too; the
        // event is still passed on.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != this && window->isVisible() && !window->isMinimized())
                window->showMinimized();
    }
    QDialog::changeEvent(event);
}
