#pragma once

#include "model/Ui.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>

// The arithmetic behind the progress window of the copy and verify phases: elapsed time, transfer
// rate, remaining time and the width of the bar. Kept apart from the window so that it can be checked
// without one. Times are milliseconds of the program's clock.
class cCopyProgress
{
public:
    // Counting starts at Now; nothing moved, nothing blocked.
    void Start(qint64 nowMs);

    // After every block: the bytes of the current file so far and the size of the block.
    void ShowProgress(qint64 fileWritten, qint64 block);

    // One timer tick: adds the time since the previous tick unless blocked. Time spent while blocked is
    // never counted, because every tick moves the mark.
    void Tick(qint64 nowMs);

    // While a question is open the time stands still. Blocks nest: a box shown while the interruption
    // dialog is open must not let the time run on when the box closes.
    void SetTimerBlocked(bool blocked);
    bool TimerBlocked() const { return Blocks > 0; }

    qint64 ElapsedMs() const { return Elapsed; }
    qint64 RunWritten() const { return Written; }
    qint64 FileWritten() const { return File; }

    // The texts of the window's labels. Rate and remaining time stay empty during the first ten
    // seconds; the remaining time also while nothing has moved yet.
    QString ElapsedText() const;
    QString RateText() const;
    QString RemainingText(qint64 transferSize, qint64 doneSize) const;

    // Bytes per second so far; 0 during the first ten seconds.
    double Rate() const;

private:
    qint64 Ticks = 0;
    qint64 Elapsed = 0;
    qint64 Written = 0;
    qint64 File = 0;
    int Blocks = 0;
};

// Rate and remaining time are shown once this much time has been counted.
constexpr qint64 RateDelayMs = 10000;

// Seconds as "hh:nn:ss". Hours go on past a day ("27:46:40"), so a long remaining time is never shown
// as a short one; a negative time shows as "00:00:00".
QString DurationText(qint64 seconds);

// The transfer rate in kilobytes per second with one decimal and thousands separators, and " kB/sec".
QString RateText(double bytesPerSecond);

// Whole seconds left for the bytes still to move at the given rate, rounded; 0 when nothing is left
// (a file that grew can move more than was counted). -1 when the rate is 0.
qint64 RemainingSeconds(qint64 bytesLeft, double bytesPerSecond);

// The width of the bar of the given inner width: the share of the phase's bytes moved so far, cut to
// whole pixels; 0 while the phase has nothing to move, and never wider than the frame when files grew.
int BarWidth(int width, qint64 doneSize, qint64 fileWritten, qint64 transferSize);

// The colour of column X of the bar's gradient, as 0xRRGGBB: from orange to white while copying, from
// green to white while comparing.
std::uint32_t BarColor(cWorkMode mode, int x, int width);
