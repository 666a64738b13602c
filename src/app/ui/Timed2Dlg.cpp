/*
 * A countdown dialog: the constructor lays out two text lines, a right-aligned time label and a
 * default Cancel button, then starts a repeating timer. Each tick lowers Count, shows it through
 * CountText and rejects the dialog once it reaches zero; Cancel rejects it sooner.
 */
#include "app/ui/Timed2Dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TTimed2Dlg::TTimed2Dlg(int startCount, int intervalMs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Count(startCount)
{
    setObjectName(QStringLiteral("Timed2Dlg"));
    setWindowTitle(QStringLiteral("Nerolt 7"));
    Line1Lbl = new QLabel(this);
    Line1Lbl->setObjectName(QStringLiteral("Line1Lbl"));
    // Plain text, so message text is shown literally and never read as markup.
    Line1Lbl->setTextFormat(Qt::PlainText);
    QFont bold = Line1Lbl->font();
    bold.setBold(true);
    Line1Lbl->setFont(bold);
    Line2Lbl = new QLabel(this);
    Line2Lbl->setObjectName(QStringLiteral("Line2Lbl"));
    Line2Lbl->setTextFormat(Qt::PlainText);
    Line2Lbl->setWordWrap(true);
    Line2Lbl->setMinimumWidth(420);
    Line2Lbl->setMinimumHeight(2 * Line2Lbl->fontMetrics().height());
    CountLbl = new QLabel(this);
    CountLbl->setObjectName(QStringLiteral("CountLbl"));
    CountLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setDefault(true);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CountLbl, 1);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Line1Lbl);
    layout->addWidget(Line2Lbl);
    layout->addLayout(bottom);
    // The window takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The start value is shown before the first tick, so 600 shows "10:00" at once.
    CountLbl->setText(CountText(Count));
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(intervalMs);
    connect(Timer, &QTimer::timeout, this, &TTimed2Dlg::TimerTimer);
    Timer->start();
}

void TTimed2Dlg::TimerTimer()
{
    --Count;
    CountLbl->setText(CountText(Count));
    // A count that starts at 0 or below also closes the window at the first tick; the timer is
    // stopped before the reject, so no further tick follows it.
    if (Count <= 0) {
        Timer->stop();
        reject();
    }
}

QString TTimed2Dlg::CountText(int seconds)
{
    // Negative counts show "00:00". 605 gives 10 and 5, which makes "10:05"; the minutes are
    // padded to two digits but not capped, so 6000 gives "100:00".
    const int s = qMax(seconds, 0);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}
