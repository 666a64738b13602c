#pragma once

#include "engine/transfer/CopyProgress.h"
#include "engine/ui/PairLabels.h"
#include "engine/ui/RunWindow.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The phase's totals, read live from the settings object (TransferSize and DoneSize): the run driver
// changes them while the window is open. A null pointer reads as 0.
struct cPhaseTotals
{
    const qint64* TransferSize = nullptr;
    const qint64* DoneSize = nullptr;
};

// The progress window of the copy and verify phases: the pair being copied or compared, a bar over the
// whole phase, elapsed and remaining time, the transfer rate and the Interrupt button. Not modal. The run
// driver creates it per phase, fills the pair's labels and reports every block through ShowProgress.
class TCopyWnd : public QDialog, public cPairLabels
{
    Q_OBJECT
public:
    TCopyWnd(const QString& profileName, const cPhaseTotals& totals, const cWindowPlace& place,
             QWidget* parent = nullptr);
    ~TCopyWnd() override;

    QLabel* CopyingLbl;
    QLabel* ToLbl;
    QLabel* RedLbl;
    QLabel* Rate1Lbl;
    QLabel* Rate2Lbl;
    QLabel* Elapsed1Lbl;
    QLabel* Elapsed2Lbl;
    QLabel* Left1Lbl;
    QLabel* Left2Lbl;
    QPushButton* InterruptBtn;
    QFrame* GrayPnl;
    QLabel* Image;
    QTimer* CopyTmr;

    // Set before the window is shown.
    cWorkMode WorkMode = wmCopy;
    // The bar's inner width and height, and its picture.
    int w = 0;
    int h = 0;
    QPixmap Bitmap;

    // After every block: the bytes of the current file so far and the size of the block.
    void ShowProgress(qint64 fileWritten, qint64 block);
    // The two halves of ShowProgress: counting every block (the rates depend on it) and drawing the bar,
    // which a caller may do less often.
    void CountProgress(qint64 fileWritten, qint64 block) { Progress.ShowProgress(fileWritten, block); }
    void ShowBar();
    // One tick of CopyTmr.
    void CopyTmrTimer();
    // Sets `Interrupted`; the button stays disabled until the run goes on (ActivateInterrupt).
    void InterruptBtnClick();
    // The run goes on with the next file: the button is enabled and made the active control.
    void ActivateInterrupt();

    // Nested: the time stands still while any question is open.
    void SetTimerBlocked(bool blocked) { Progress.SetTimerBlocked(blocked); }
    bool TimerBlocked() const { return Progress.TimerBlocked(); }
    const cCopyProgress& Counts() const { return Progress; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    void FormShow();
    void PaintBar();
    qint64 TransferSize() const { return Totals.TransferSize ? *Totals.TransferSize : 0; }
    qint64 DoneSize() const { return Totals.DoneSize ? *Totals.DoneSize : 0; }

    cCopyProgress Progress;
    cPhaseTotals Totals;
    cWindowPlace Place;
};

// The progress window of the phase in progress; cleared when the window is freed.
extern QPointer<TCopyWnd> CopyWnd;
