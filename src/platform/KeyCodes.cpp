#include "platform/KeyCodes.h"

namespace {
// The kernel's KEY_1 .. KEY_9 are 2 .. 10; the window systems add 8.
constexpr std::uint32_t FirstDigitScanCode = 2 + 8;
} // namespace

int MainKeyboardDigit(std::uint32_t nativeScanCode)
{
    if (nativeScanCode >= FirstDigitScanCode && nativeScanCode < FirstDigitScanCode + 9)
        return int(nativeScanCode - FirstDigitScanCode) + 1;
    return 0;
}
