#pragma once

#include "model/MessageBox.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
class QTimer;

// A modal window that may have nobody in front of it (a muted program on a desktop without a
// notification area, as a schedule starts it): it counts down in its caption and, when nobody answered
// in time, closes itself with the answer an unattended run takes, so that the run goes on. A key or a
// click in the window (or in a window it opened) says that someone is there: the countdown stops for
// good and the caption is the window's own again.
class cAnswerCountdown : public QObject
{
    Q_OBJECT
public:
    // Answer: the result the window closes with at 0. IntervalMs: the length of one count.
    cAnswerCountdown(QDialog* dialog, int answer, int seconds = CountdownSeconds, int intervalMs = 1000);

    int Count() const { return Left; }
    // Whether it still counts (nobody has touched the window).
    bool Counting() const;
    // One tick: counts down and closes the window at 0.
    void Tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCount();
    // Someone is there: no countdown any more.
    void Stop();

    QPointer<QDialog> Dialog;
    QString Caption;
    int Answer;
    int Left;
    QTimer* Timer;
};
