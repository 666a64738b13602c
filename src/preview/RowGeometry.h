#pragma once

#include <QRect>

// The geometry of the preview list's rows, shared by the window and the printout: plain functions of a
// row's left and right ends and the layout sizes, so that both draw the same columns.

struct cRowSizes
{
    int szFolderX = 15, szFolderY = 12;
    int szProblemX = 7, szProblemY = 7;
    int szArrowX = 21, szArrowY = 16;
    int szMargin = 2;
    int szIndent = 19; // szFolderX + 4
    int szGap = 5;
    int szCounter = 0;  // a folder count column
    int szSize = 0;     // the size column
    int szDate = 0;     // the date column
    int szTime = 0;     // the time column
    int szEllipsis = 0; // " ... "
    int szLittleItem = 16;
    int szBigItem = 30;
};

// The row heights for a font of character height h.
int LittleItemHeight(int h, const cRowSizes& s);
int BigItemHeight(int h, const cRowSizes& s);

// Horizontal span [Left, Left + Width).
struct cSpan
{
    int Left = 0;
    int Width = 0;
    int Right() const { return Left + Width; }
};

// A folder row between L and E: the title and the four counts (Forward, Skip, Delete, Backward).
struct cFolderRowLayout
{
    cSpan Title;     // from L + szIndent to where the counts begin (less a gap)
    cSpan Counts[4]; // Forward, Skip, Delete, Backward
};
cFolderRowLayout FolderRowLayout(int L, int E, const cRowSizes& s);

// One side of a file row: name cell, size, date and time; in two-line display the name is on the
// upper line and the other three on the lower line, ending with the name cell.
struct cSideLayout
{
    cSpan Name, Size, Date, Time;
};
struct cFileRowLayout
{
    int N = 0; // the width of a name cell
    cSideLayout Src, Dest;
    int colArrow = 0; // the left edge of the arrow
};
cFileRowLayout FileRowLayout(int L, int E, const cRowSizes& s, bool oneLine);

// How a name cell of width N shows a directory of width wD and a name of width wF.
enum class cNameCellKind
{
    Whole,             // directory, then the name
    ShortDirectory,    // the directory middle-shortened in N - wF, then the name
    EllipsisDirectory, // only " ... " for the directory, then the name
    ShortName          // only the name, middle-shortened in N
};
struct cNameCell
{
    cNameCellKind Kind = cNameCellKind::Whole;
    cSpan Directory; // the directory's (or the " ... "'s) place, empty with ShortName
    cSpan Name;      // the name's place
};
cNameCell NameCellLayout(int x, int N, int wD, int wF, int szEllipsis);

// The three pieces of a text shortened in its middle to fit W pixels from x: its start placed left, " ... "
// centred, its end placed right.
struct cShortened
{
    cSpan Start, Ellipsis, End;
};
cShortened MiddleShortened(int x, int W, int szEllipsis);

// The strip above the list: the source and destination rectangles and the left edge of the button
// between them, for the list's client width.
struct cStripLayout
{
    cSpan Src, Dest;
    int ButtonLeft = 0;
};
cStripLayout StripLayout(int clientWidth, const cRowSizes& s, int buttonWidth);
