#pragma once

#include "model/MyStringList.h"
#include "model/RunModel.h"
#include "preview/RowGeometry.h"

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;
class QPaintDevice;

// Drawing of one row of the preview list, used by the window and the printout alike. The row's
// background is the caller's; these draw symbols and texts between L and E.

struct cRowPaint
{
    cRowSizes Sizes;
    QFont Regular;
    QFont Bold;         // folder rows and file names
    QColor FolderText;  // the text colour of folder rows
    QColor Category[4]; // Forward, Skip, Delete, Backward
    bool Selected = false;
    QColor SelectedText; // every text of a selected row
    bool Colour = true;  // symbols and counts in colour
    bool OneLine = true;
    bool ForcePaths = false; // the directory of a missing side is shown
    const TMyStringList* SrcDirectories = nullptr;
    const TMyStringList* DestDirectories = nullptr;
    int LineHeight = 16;            // szLittleItem in the list: the height of one line of a two-line row
    double Rx = 96, Ry = 96;        // pixels per inch of the symbols
    int WarningDx = 8;              // the offset of the right column of warning dots
    QPaintDevice* Device = nullptr; // where texts are measured (the printer), the screen when null
};

// Measures the layout sizes of a font: counters, size, date and time columns, " ... ", row heights;
// on a paint device (a printer) when one is given, else on the screen.
cRowSizes MeasureRowSizes(const QFont& regular, const QFont& bold, QPaintDevice* device = nullptr);

// A text fitted into W pixels from x: whole and placed left when it fits, else its start, " ... " and
// its end.
void DrawFittedText(QPainter& p, const QString& text, int x, int W, int top, int bottom, int szEllipsis);

void DrawFolderRow(QPainter& p, const QRect& r, int L, int E, const cFolder& folder, const cRowPaint& paint);
// Returns the arrow's left edge (colArrow).
int DrawFileRow(QPainter& p, const QRect& r, int L, int E, const cCandidate& c, const cRowPaint& paint);

// What a screen reader reads for a row: a folder's title, whether it is open and its four counts; a
// file's action, its name and folder, and the size, date and time of each side.
QString FolderRowText(const cFolder& folder);
QString FileRowText(const cCandidate& c, const TMyStringList* srcDirectories,
                    const TMyStringList* destDirectories);
// A file's action and name in a few words ("Skip: deep.txt"), as a screen reader hears a new action.
QString FileActionWords(const cCandidate& c);
// The warnings of a file, as the filters name them; empty when it has none.
QString FileRowWarnings(const cCandidate& c);
// The folder and the name of one side of a file row as the list and the printout show them: as they
// are on disk (see DisplayName), not in the model's form.
struct cRowSideText
{
    QString Directory;
    QString Name;
};
cRowSideText RowSideText(const cCandidate& c, const cRowPaint& paint, bool destination);
// The title of a folder row as it is shown.
QString FolderRowTitle(const cFolder& folder);

// The short date and the long time of a side, as the list shows them.
QString RowDateText(double stamp);
QString RowTimeText(double stamp);
