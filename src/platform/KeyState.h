#pragma once

#include <optional>

// Whether Caps Lock is on now, read from the system rather than from key presses, so that a window can
// tell it as it opens: from the X server's modifier state where there is one, else from the keyboards'
// Caps Lock lights. Empty when neither can be read.
std::optional<bool> CapsLockState();

// What CapsLockState answers, replaceable by tests (an empty function restores the system's answer).
using cCapsLockFunction = std::optional<bool> (*)();
void SetCapsLockFunction(cCapsLockFunction function);
