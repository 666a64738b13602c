#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;
class QRect;

// The main window's pictures, drawn by the program itself so that it needs no image files.

enum class cButtonPicture
{
    File,
    Configure,
    Go,
    Help,
    Exit,
};
// A 105 x 105 picture of one of the five main buttons, pressed or not.
QPixmap ButtonPicture(cButtonPicture kind, bool pressed);

// The section arrows: pointing right (collapsed) or down (expanded).
QPixmap ArrowPicture(bool down);
// An automation switch's "on" or "off" picture.
QPixmap SwitchPicture(bool on);
// The program's icon, positive or negative (the tray icon alternates them during a muted run).
QIcon ProgramIcon(bool negative = false);
// Paints the icon into a size x size square at the painter's origin (also for the installed icon files).
void PaintProgramIcon(QPainter& painter, int size, bool negative = false);
// The main window's background over the given rectangle.
void PaintBackground(QPainter& painter, const QRect& rect);
