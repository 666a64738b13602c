#pragma once

#include "model/Ini.h"

#include <QString>

#include <functional>
#include <vector>

// The printout of the preview list without windows: its settings section, the printer's page geometry,
// the margins and their limits, the vertical page layout and the pagination. Lengths are printer pixels
// unless a name says otherwise; margins in the settings are millimetres (metric) or 1/100 inch.

struct cFontChoice
{
    QString Name;
    int Size = 10;
    bool Bold = false;
    bool Italic = false;
};

// Margin and spacing positions in the user's unit.
struct cMarginUnits
{
    int Top = 0, Left = 0, Right = 0, Bottom = 0, Spacing = 0;
};

// The section "Print Format".
struct cPrintFormat
{
    QString PrinterName;
    int Orientation = 0; // 0 portrait, 1 landscape
    cFontChoice HeaderFont{QStringLiteral("Arial"), 12, true, false};
    cFontChoice DataFont{QStringLiteral("Arial"), 10, false, false};
    bool Selection = false;
    bool DividingLine = true;
    bool InColor = true;
    int Copies = 1;
    int BlockShade1 = 100;
    int BlockShade2 = 90;
    cMarginUnits Margins;
    QString Remark;
    int PenWidth = 5;
};

extern const QString PrintFormatSection;

// The unit factor: 25.4 per inch in millimetres, 100 in hundredths of an inch.
double UnitsPerInch(bool metric);
int DefaultMargin(bool metric);
int MaxSpacing(bool metric);

// Reads the section; missing, unreadable or out-of-range values give what the key's default or its limits
// say (margins are only kept non-negative here: their limits depend on the printer).
cPrintFormat LoadPrintFormat(cIniFile& ini, bool metric);
// Writes every key in the section's order in one save; errors of the file are ignored.
void SavePrintFormat(cIniFile& ini, const cPrintFormat& format);

// Left, top, right and bottom values (edges or strips).
struct cEdges
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const cEdges&) const = default;
};

// The printer's page: paper size, pixels per inch, the printable area and the non-printable strips.
struct cPrinterMetrics
{
    int Width = 0, Height = 0; // priSize
    int ResX = 96, ResY = 96;  // priResolution
    cEdges MarginsAbs;         // priMarginsAbs: the printable area
    cEdges MarginsRel;         // priMarginsRel: the strips at the paper edges
};
// From the physical offsets and the printable width and height.
cPrinterMetrics MakePrinterMetrics(int paperW, int paperH, int resX, int resY, int offX, int offY, int w, int h);

// "210 mm x 297 mm" / "8.27 in x 11.69 in", and the strips "top .., left .., right .., bottom ..".
QString PaperFormatText(const cPrinterMetrics& m, bool metric);
QString PrinterMarginText(const cPrinterMetrics& m, bool metric);
// A margin or spacing position as its edit shows it.
QString MarginText(int position, bool metric);
// The group caption " Margins in millimeters " / " Margins in inches ".
QString MarginsCaption(bool metric);

// The smallest and largest position of each margin, in the user's unit.
struct cRange
{
    int Min = 0, Max = 0;
};
struct cMarginLimits
{
    cRange Top, Left, Right, Bottom, Spacing;
    bool Fits = true; // whether the paper leaves room for the smallest printed area at all
};
// Each margin runs from its printer strip to the paper less both strips, and less what the opposite margin
// takes and the smallest printed area (minHeight, minWidth in pixels): top and bottom never meet.
cMarginLimits MarginLimits(const cPrinterMetrics& m, bool metric, const cMarginUnits& current, int minHeight,
                           int minWidth);
// Puts the margins into their limits; when two opposite margins together leave too little room, the
// bottom (right) one gives way first. Returns whether the paper fits the smallest printed area.
bool ClampMargins(const cPrinterMetrics& m, bool metric, cMarginUnits& margins, int minHeight, int minWidth);

// priMarginsReal and Spacing in pixels. For the printer the page coordinates start at origin (the corner
// of what the printer's painter calls (0, 0), measured from the paper's corner).
struct cRealMargins
{
    cEdges Real;
    int Spacing = 0;
};
cRealMargins CalcMargins(const cPrinterMetrics& m, const cMarginUnits& units, bool metric, bool forScreen,
                         int originX = 0, int originY = 0);

// The vertical layout of a page.
struct cPageLayout
{
    cEdges Real;
    int Spacing = 0;
    int lhHeader = 0, lhData = 0;
    int szLittleItem = 0, szBigItem = 0;
    bool Remark = false;

    int GetTopMargin() const { return Real.Top; }
    int GetHeaderBottom(int page) const;
    int GetBodyTop(int page) const { return GetHeaderBottom(page) + lhData + Spacing; }
    int GetBodyBottom() const { return Real.Bottom - Spacing / 2; }
    // The least height of a printed area that holds page 1's header, the column header and one big row.
    int MinimumHeight() const;
};

// The pagination: for each page the preview-list row that starts it.
struct cPagination
{
    std::vector<int> PageBreaks{0};
    int PagesTotal = 1;
};
// printed: the rows to print, ascending; big(row): whether the row is a two-line file row.
using cBigRow = std::function<bool(int row)>;
cPagination Paginate(const cPageLayout& layout, const std::vector<int>& printed, const cBigRow& big);

// One row placed on a page.
struct cPlacedRow
{
    int Row = 0, Top = 0, Bottom = 0;
};
// The rows of page p (1-based) as pagination placed them.
std::vector<cPlacedRow> PageRows(const cPageLayout& layout, const cPagination& pages, int page,
                                 const std::vector<int>& printed, const cBigRow& big);

// The page a page-number text asks for: below 1 or not a number gives 1, beyond the count the last page.
int PageNumber(const QString& text, int pagesTotal);
