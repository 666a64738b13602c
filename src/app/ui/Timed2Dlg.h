#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// Reports an error of start-up, the message loop or shutdown, and closes itself after ten minutes so
// that an unattended start does not hang. The time left counts down as minutes and seconds.
class TTimed2Dlg : public QDialog
{
    Q_OBJECT
public:
    // StartCount: seconds to count down; IntervalMs: the length of one count.
    explicit TTimed2Dlg(int startCount = 600, int intervalMs = 1000, QWidget* parent = nullptr);

    QLabel* Line1Lbl;
    QLabel* Line2Lbl;
    QLabel* CountLbl;
    QPushButton* CancelBtn;
    QTimer* Timer;
    int Count;

    // One tick: counts down and closes the window at 0.
    void TimerTimer();

    // "nn:ss" of a number of seconds (600 gives "10:00").
    static QString CountText(int seconds);
};
