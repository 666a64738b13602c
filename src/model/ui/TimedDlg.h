#pragma once

#include "model/MessageBox.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTimer;

// The countdown box: three lines of text; closes itself when its count reaches 0, so that a failure can
// be reported without stopping an unattended program for good. While it is open the main window is
// disabled.
class TTimedDlg : public QDialog
{
    Q_OBJECT
public:
    // MainForm: the window to disable while the box is open (may be null). StartCount: seconds to count
    // down; IntervalMs: the length of one count.
    explicit TTimedDlg(QWidget* mainForm = nullptr, int startCount = CountdownSeconds, int intervalMs = 1000);
    ~TTimedDlg() override;

    QLabel* Line1Lbl;
    QLabel* Line2Lbl;
    QLabel* Line3Lbl;
    QLabel* CountLbl;
    QPushButton* CancelBtn;
    QTimer* Timer;

    int Count = CountdownSeconds;

    // One tick of the timer: counts down and closes the box at 0.
    void TimerTimer();
    // Shows the third line ("\r" is a line break); a text longer than its two lines makes the box taller.
    void SetLine3(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the box taller where the third line needs more lines at its present width; whether it did.
    bool GrowLine3();

    QPointer<QWidget> MainForm;
    bool mfe = true;
};
