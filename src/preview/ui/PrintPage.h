#pragma once

#include "model/RunModel.h"
#include "preview/PrintLayout.h"
#include "preview/ui/RowDrawing.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QSize>

class QPainter;
class QPaintDevice;

// What a printed page shows besides its rows, and how it looks: taken from the print dialog's controls.
struct cPageLook
{
    QFont HeaderFont; // in points, as chosen
    QFont DataFont;
    bool DividingLine = true;
    bool InColor = true;
    QColor Shade1 = Qt::white, Shade2 = QColor(230, 230, 230); // the black-and-white blocks
    QColor Block1Clr = Qt::white, Block2Clr = Qt::white;
    QColor Category[4] = {Qt::black, Qt::black, Qt::black, Qt::black}; // Forward, Skip, Delete, Backward
    QColor WindowText = Qt::black;
    QString Remark;
    QDateTime Printed; // the date and time of the first page's header
};

// The drawing of the printout's pages in page coordinates (printer pixels from the paper's corner): the
// same routines draw the dialog's page image (ForScreen, scaled to scrSize) and the printer's pages.
class cPageDrawer
{
public:
    cPageLook Look;
    cPrinterMetrics Metrics; // priSize, priResolution
    QSize scrSize;
    cEdges Real;             // priMarginsReal
    int Spacing = 0;
    int PenWidth = 5;
    int PagesTotal = 1;

    // Layout sizes.
    int lhHeader = 0, lhData = 0;
    int szCounter = 0, szSize = 0, szDate = 0, szTime = 0, szEllipsis = 0;
    int szFolderX = 0, szFolderY = 0, szWarningX = 0, szWarningY = 0, szArrowX = 0, szArrowY = 0;
    int szMargin = 0, szIndent = 0, szGap = 0, szLittleItem = 0, szBigItem = 0;

    // Measures the sizes for the printer's resolution; texts against the given device (the printer).
    void MeasureLayout(QPaintDevice* device);
    cPageLayout PageLayout() const;

    // The fonts at their true size on paper: points turned into printer pixels.
    QFont HeaderFont() const;
    QFont DataFont() const;

    void DrawFirstPageHeader(int Page, int Top, bool RemarkOnly, QPainter& Canvas, bool ForScreen) const;
    void DrawPageHeader(int Page, int Top, QPainter& Canvas, bool ForScreen) const;
    void DrawColumnHeader(int Top, QPainter& Canvas, bool ForScreen) const;
    // One row; Odd is the parity of its index in the preview list.
    void DrawItem(const cFolder* folder, const cCandidate* candidate, bool Odd, int Top, int Bottom,
                  QPainter& Canvas, bool ForScreen, QPaintDevice* device) const;
    void DrawFolderSymbol(int X, int Y, QPainter& Canvas, bool Open) const;
    void DrawWarningSymbol(int X, int Y, QPainter& Canvas, std::uint16_t Flag) const;
    void DrawActionArrow(int X, int Y, QPainter& Canvas, std::uint16_t Flags) const;

    // Paper coordinates onto the canvas: 1:1 on the printer, scaled onto the page image.
    void SetMapping(QPainter& Canvas, bool ForScreen) const;
    // The header texts.
    QString PageText(int Page) const;
    static QString DateLine(const QDateTime& when);
    static QString CountsLine();

private:
    QFont Scaled(const QFont& f) const;
    int X96(int n) const { return n * Metrics.ResX / 96; }
    int Y96(int n) const { return n * Metrics.ResY / 96; }
};
