#pragma once

#include "model/Global.h"

#include <QPoint>
#include <QRect>

class QWidget;

// Remembering where a window was. With Placement the whole placement is kept: the normal (not
// maximised) bounds and whether the window is maximised; without it only its position. Coordinates
// beyond the 16-bit range of cWindowPos are kept at the nearest value the range allows.
//
// The point saved and restored is always the top left corner of the window's client area, never that
// of its frame: a window manager puts the client area where it is asked to and builds its frame around
// it, so a position saved at the frame would come back shifted by the frame on every start.

// Puts a window where Pos says. Without Placement, or when the window is not maximised, it is then
// moved as far as needed to lie wholly, frame and all, on a screen; the frame that a window manager adds
// when the window is shown is checked again then.
void RestoreWindowPos(QWidget* Form, const cWindowPos& Pos, bool Placement);
// Stores a window's placement (or only its position) in Pos; without Placement the other fields stay.
void SaveWindowPos(QWidget* Form, cWindowPos& Pos, bool Placement);

// Moves a window, frame included, as little as possible so that it lies on the working area of the
// screen that holds most of it.
void MoveOntoScreen(QWidget* form);
// Where a frame's top left corner goes so that it lies on the area; a frame larger than the area keeps
// its top left corner on it.
QPoint FrameOntoArea(const QRect& frame, const QRect& area);
