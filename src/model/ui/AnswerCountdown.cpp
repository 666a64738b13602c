#include "model/ui/AnswerCountdown.h"

#include <QDialog>
#include <QTimer>

cAnswerCountdown::cAnswerCountdown(QDialog* dialog, int answer, int seconds, int intervalMs)
    : QObject(dialog), Dialog(dialog), Caption(dialog->windowTitle()), Answer(answer), Left(seconds),
      Timer(new QTimer(this))
{
    Timer->setInterval(intervalMs);
    connect(Timer, &QTimer::timeout, this, &cAnswerCountdown::Tick);
    Timer->start();
    ShowCount();
}

void cAnswerCountdown::Tick()
{
    --Left;
    if (Left > 0) {
        ShowCount();
        return;
    }
    Timer->stop();
    if (Dialog)
        Dialog->done(Answer);
}

void cAnswerCountdown::ShowCount()
{
    if (Dialog)
        Dialog->setWindowTitle(QStringLiteral("%1 (answered unattended in %2 s)").arg(Caption).arg(Left));
}
