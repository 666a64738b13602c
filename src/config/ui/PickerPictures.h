#pragma once

#include <QPixmap>

// The pictures of the drive pickers and the selectable directory tree, drawn by the program itself.

// The drive icon strip: cells of 34 x 28 pixels; cell 2 removable, 3 fixed, 4 network, 5 CD-ROM,
// 6 RAM disk, 8 anything else.
QPixmap DrivesBitmap();
constexpr int DriveCellWidth = 34;
constexpr int DriveCellHeight = 28;
// The cell of a drive type.
int DriveCellOf(int driveType);

// The marks of the selectable tree: six 16 x 16 squares for marks 0 to 5 (empty, the directory alone,
// partial, partial with the directory, -, with all subdirectories).
QPixmap SquaresBitmap();
QPixmap SquareOf(int mark);
constexpr int SquareSize = 16;

// The closed and the open folder of the directory trees, 16 x 16 pixels.
QPixmap FolderPicture(bool open);
