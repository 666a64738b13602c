/*
 * Keeps the running counters of one copy or verify phase and turns them into the window's texts
 * and bar geometry. Start resets everything. ShowProgress adds each block to the run total and
 * records the current file's position. Tick adds the time since the previous tick unless a block
 * is open, and SetTimerBlocked counts those blocks. Rate and the text methods only read the
 * counters, and the free functions below do the formatting.
 */
#include "engine/transfer/CopyProgress.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

void cCopyProgress::Start(qint64 nowMs)
{
    Ticks = nowMs;
    Elapsed = 0;
    Written = 0;
    File = 0;
    Blocks = 0;
}

// Written sums every block of the phase, while File is replaced, since fileWritten is already the
// current file's running total.
void cCopyProgress::ShowProgress(qint64 fileWritten, qint64 block)
{
    Written += block;
    File = fileWritten;
}

void cCopyProgress::Tick(qint64 nowMs)
{
    // A clock set back must not take time away.
    if (!TimerBlocked())
        Elapsed += std::max<qint64>(nowMs - Ticks, 0);
    Ticks = nowMs;
}

// An unblock with no block open is dropped: were Blocks to reach -1, the next block would only
// bring it back to 0 and the time would keep running.
void cCopyProgress::SetTimerBlocked(bool blocked)
{
    if (blocked)
        ++Blocks;
    else if (Blocks > 0)
        --Blocks;
}

// The delay check also keeps Elapsed 0 out of the division. Example: 5,242,880 bytes in 20,000 ms
// gives 5,242,880 * 1000 / 20,000 = 262,144 bytes per second.
double cCopyProgress::Rate() const
{
    if (Elapsed < RateDelayMs)
        return 0;
    return double(Written) * 1000.0 / double(Elapsed);
}

QString cCopyProgress::ElapsedText() const
{
    // Integer division drops the part second, so 59,999 ms shows as "00:00:59".
    return DurationText(Elapsed / 1000);
}

QString cCopyProgress::RateText() const
{
    // Same threshold as Rate, so the label stays empty instead of showing "0.0 kB/sec".
    if (Elapsed < RateDelayMs)
        return {};
    return ::RateText(Rate());
}

QString cCopyProgress::RemainingText(qint64 transferSize, qint64 doneSize) const
{
    // Bytes left are the phase size less the files already done and the current file's part. A
    // rate of 0 yields -1, which becomes an empty text.
    const qint64 seconds = RemainingSeconds(transferSize - doneSize - File, Rate());
    return seconds < 0 ? QString() : DurationText(seconds);
}

QString DurationText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    // Example: 3725 seconds gives 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5, so
    // "01:02:05".
    return QString::asprintf("%02lld:%02d:%02d", seconds / 3600, int(seconds / 60 % 60), int(seconds % 60));
}

QString RateText(double bytesPerSecond)
{
    // Uses the default QLocale, so decimal and group separators follow the user's locale; 262,144
    // bytes per second shows as "256.0 kB/sec".
    return QLocale().toString(bytesPerSecond / 1024.0, 'f', 1) + QStringLiteral(" kB/sec");
}

qint64 RemainingSeconds(qint64 bytesLeft, double bytesPerSecond)
{
    // The rate is tested first, so a zero rate gives -1 even when nothing is left.
    if (bytesPerSecond <= 0)
        return -1;
    if (bytesLeft <= 0)
        return 0;
    // Rounds half up: 1,000,000 bytes at 300,000 per second is 3.33, giving 3; 1,050,000 bytes is
    // 3.5, giving 4.
    return qint64(std::floor(double(bytesLeft) / bytesPerSecond + 0.5));
}

int BarWidth(int width, qint64 doneSize, qint64 fileWritten, qint64 transferSize)
{
    if (transferSize <= 0 || width <= 0)
        return 0;
    // Example: width 400 and 3e9 of 6e9 bytes moved gives 200 pixels; a sum past transferSize is
    // cut to 400.
    const qint64 moved = std::clamp<qint64>(doneSize + fileWritten, 0, transferSize);
    // In long double: width times a size can pass the range of 64 bits.
    return int((long double)width * (long double)moved / (long double)transferSize);
}

std::uint32_t BarColor(cWorkMode mode, int x, int width)
{
    // f runs from 0 at the left edge to 1 at column width; a width of 0 gives f 0.
    const double f = width > 0 ? double(x) / double(width) : 0.0;
    // Rounds and clamps, so each channel stays within 0..255 even for x outside 0..width.
    const auto part = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 255.0))); };
    std::uint32_t r, g, b;
    if (mode == wmVerify) {
        r = part(255 * f);
        g = 255;
        b = part(255 * f);
    } else {
        r = 255;
        g = part(206 + 49 * f);
        b = part(255 * f);
    }
    return r << 16 | g << 8 | b;
}
