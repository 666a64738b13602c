#pragma once

#include "model/Global.h"

class QWidget;

// Remembering where a window was. With Placement the whole placement is kept: the normal (not
// maximised) bounds and whether the window is maximised; without it only its position. Coordinates
// beyond the 16-bit range of cWindowPos are kept at the nearest value the range allows.

// Puts a window where Pos says. Without Placement, or when the window is not maximised, it is then
// moved as far as needed to lie wholly on a screen.
void RestoreWindowPos(QWidget* Form, const cWindowPos& Pos, bool Placement);
// Stores a window's placement (or only its position) in Pos; without Placement the other fields stay.
void SaveWindowPos(QWidget* Form, cWindowPos& Pos, bool Placement);
