#pragma once

#include <cstdint>

// The digit 1 to 9 printed on the main keyboard's key with this native scan code, 0 for any other key.
// The scan codes are the keyboard's positions (X11 and Wayland alike number them as the kernel's
// input codes plus 8), so the digit is found whatever character the layout and Shift make of the key.
int MainKeyboardDigit(std::uint32_t nativeScanCode);
