#include "model/ui/AnswerCountdown.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

cAnswerCountdown::cAnswerCountdown(QDialog* dialog, int answer, int seconds, int intervalMs)
    : QObject(dialog), Dialog(dialog), Caption(dialog->windowTitle()), Answer(answer), Left(seconds),
      Timer(new QTimer(this))
{
    Timer->setInterval(intervalMs);
    connect(Timer, &QTimer::timeout, this, &cAnswerCountdown::Tick);
    Timer->start();
    ShowCount();
    // Every input event passes the application first, whichever of the window's controls (or of the
    // menus and dialogs it opens) gets it.
    qApp->installEventFilter(this);
}

bool cAnswerCountdown::Counting() const
{
    return Timer->isActive();
}

void cAnswerCountdown::Tick()
{
    --Left;
    if (Left > 0) {
        ShowCount();
        return;
    }
    Timer->stop();
    qApp->removeEventFilter(this);
    if (Dialog)
        Dialog->done(Answer);
}

bool cAnswerCountdown::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin: {
        // The window's own input, or that of a window it opened (a menu, a dialog over it).
        const auto* widget = qobject_cast<const QWidget*>(watched);
        for (const QWidget* w = widget; w; w = w->parentWidget())
            if (w == Dialog) {
                Stop();
                break;
            }
        break;
    }
    default:
        break;
    }
    return false;
}

void cAnswerCountdown::Stop()
{
    Timer->stop();
    qApp->removeEventFilter(this);
    if (Dialog)
        Dialog->setWindowTitle(Caption);
}

void cAnswerCountdown::ShowCount()
{
    if (Dialog)
        Dialog->setWindowTitle(QStringLiteral("%1 (answered unattended in %2 s)").arg(Caption).arg(Left));
}
