/*
 * A fixed-size countdown dialog, built with labels and a Cancel button placed by hand. It counts
 * down on a QTimer and rejects itself when the count runs out. The constructor disables the main
 * window and the destructor restores its earlier state. Because MainForm is a QPointer, a main
 * window destroyed in the meantime is skipped. SetLine3 and resizeEvent both call GrowLine3, which
 * makes the third line taller and moves the count and the button down. The box is re-centred only
 * when SetLine3 made it grow.
 */
#include "model/ui/TimedDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}
constexpr int BoxWidth = 768;
} // namespace

TTimedDlg::TTimedDlg(QWidget* mainForm, int startCount, int intervalMs)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), MainForm(mainForm)
{
    setObjectName(QStringLiteral("TimedDlg"));
    setWindowTitle(QStringLiteral("Nerolt 7"));
    setFixedSize(BoxWidth, 124);
    // Centred in the primary screen's available area; the box is not moved when there is no
    // screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    Line1Lbl = MakeLabel(this, "Line1Lbl", {16, 20, 252, 15});
    Line2Lbl = MakeLabel(this, "Line2Lbl", {276, 20, 476, 15});
    QFont bold = Line2Lbl->font();
    bold.setBold(true);
    Line2Lbl->setFont(bold);
    Line3Lbl = MakeLabel(this, "Line3Lbl", {16, 44, 736, 30});
    Line3Lbl->setWordWrap(true);
    CountLbl = MakeLabel(this, "CountLbl", {299, 91, 32, 15});
    CountLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(339, 84, 89, 27);
    CancelBtn->setDefault(true);
    CancelBtn->setFocus();
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The start count is shown before the first tick. With startCount 3 and 1000 ms, the box shows
    // 3, 2, 1, 0 and closes after about three seconds.
    Count = startCount;
    CountLbl->setText(QString::number(Count));
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(intervalMs);
    connect(Timer, &QTimer::timeout, this, &TTimedDlg::TimerTimer);
    Timer->start();

    if (MainForm) {
        // mfe keeps whether the window was enabled, so the destructor puts back that state rather
        // than always enabling it.
        mfe = MainForm->isEnabled();
        MainForm->setEnabled(false);
    }
}

TTimedDlg::~TTimedDlg()
{
    if (MainForm)
        MainForm->setEnabled(mfe);
}

void TTimedDlg::TimerTimer()
{
    --Count;
    CountLbl->setText(QString::number(Count));
    // Testing <= rather than == makes a start count of 0 or less close the box at the first tick.
    // Stopping the timer prevents further ticks after the reject.
    if (Count <= 0) {
        Timer->stop();
        reject();
    }
}

void TTimedDlg::SetLine3(const QString& text)
{
    QString lines = text;
    // "a\r\nb" becomes "a\n\nb", which shows as a blank line between the two parts.
    lines.replace(u'\r', u'\n');
    Line3Lbl->setText(lines);
    if (!GrowLine3())
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TTimedDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A box cut to a narrow screen keeps its texts within it and the count with its button in the middle.
    const int now = std::min(event->size().width(), BoxWidth);
    Line2Lbl->resize(now - 16 - Line2Lbl->x(), Line2Lbl->height());
    Line3Lbl->resize(now - 16 - Line3Lbl->x(), Line3Lbl->height());
    // For a box cut to 640 wide, shift is (640 - 768) / 2 = -64, so the button moves from 339 to
    // 275.
    const int shift = (now - BoxWidth) / 2;
    CountLbl->move(299 + shift, CountLbl->y());
    CancelBtn->move(339 + shift, CancelBtn->y());
    // A narrower third line may wrap into more lines, so it may need to grow.
    GrowLine3();
}

bool TTimedDlg::GrowLine3()
{
    // heightForWidth gives the height the wrapped text needs at this width. The box only ever
    // grows here; it never shrinks.
    const int grow = Line3Lbl->heightForWidth(Line3Lbl->width()) - Line3Lbl->height();
    if (grow <= 0)
        return false;
    Line3Lbl->resize(Line3Lbl->width(), Line3Lbl->height() + grow);
    for (QWidget* below : {static_cast<QWidget*>(CountLbl), static_cast<QWidget*>(CancelBtn)})
        below->move(below->x(), below->y() + grow);
    // setFixedSize is used because the box's size is fixed. This causes another resize, but
    // GrowLine3 then finds nothing to grow.
    setFixedSize(width(), height() + grow);
    return true;
}
