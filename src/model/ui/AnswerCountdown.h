#pragma once

#include "model/MessageBox.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
class QTimer;

// A modal window that may have nobody in front of it (a muted program on a desktop without a
// notification area, as a schedule starts it): it counts down in its caption and, when nobody answered
// in time, closes itself with the answer an unattended run takes, so that the run goes on.
class cAnswerCountdown : public QObject
{
    Q_OBJECT
public:
    // Answer: the result the window closes with at 0. IntervalMs: the length of one count.
    cAnswerCountdown(QDialog* dialog, int answer, int seconds = CountdownSeconds, int intervalMs = 1000);

    int Count() const { return Left; }
    // One tick: counts down and closes the window at 0.
    void Tick();

private:
    void ShowCount();

    QPointer<QDialog> Dialog;
    QString Caption;
    int Answer;
    int Left;
    QTimer* Timer;
};
