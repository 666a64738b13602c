/*
 * Draws the printout's pages in paper coordinates (printer pixels), both onto the printer and onto
 * the dialog's scaled page image. MeasureLayout has to run before PageLayout or any drawing,
 * because it fills the line heights and column sizes that all of them read. Each Draw method
 * starts with SetMapping, so it does not depend on how a caller left the painter. Fonts are turned
 * from points into printer pixels by Scaled. Folder and file rows are not drawn here: DrawItem
 * fills a cRowPaint from this drawer's sizes and look and passes it to the row routines that the
 * screen list also uses.
 */
#include "preview/ui/PrintPage.h"

#include "model/Global.h"
#include "model/Times.h"
#include "model/Variables.h"
#include "preview/List.h"
#include "model/ui/Symbols.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Every header text is one line, centred vertically in its band.
constexpr int TextFlags = Qt::TextSingleLine | Qt::AlignVCenter;

// Draws nothing when the span has no width, which happens when the columns are squeezed so hard
// that their ends cross.
void Place(QPainter& p, const QString& text, int x1, int x2, int top, int bottom, Qt::Alignment align)
{
    if (x2 > x1)
        p.drawText(QRect(x1, top, x2 - x1, bottom - top), TextFlags | align, text);
}
} // namespace

// A font with no point size, such as one set in pixels, is treated as 10 points. The pixel size
// follows the vertical resolution: 10 pt at 600 dpi gives lround(10 * 600 / 72) = 83 px, and the
// result is never less than 1.
QFont cPageDrawer::Scaled(const QFont& f) const
{
    QFont s = f;
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
    s.setPixelSize(std::max(1, static_cast<int>(std::lround(points * Metrics.ResY / 72.0))));
    return s;
}

QFont cPageDrawer::HeaderFont() const
{
    return Scaled(Look.HeaderFont);
}

QFont cPageDrawer::DataFont() const
{
    return Scaled(Look.DataFont);
}

void cPageDrawer::MeasureLayout(QPaintDevice* device)
{
    const QFont header = HeaderFont();
    const QFont data = DataFont();
    QFont bold = data;
    bold.setBold(true);
    // Measuring against the printer device, when one is given, makes the line heights match what
    // the printer will draw rather than the screen.
    lhHeader = (device ? QFontMetrics(header, device) : QFontMetrics(header)).height();
    lhData = (device ? QFontMetrics(data, device) : QFontMetrics(data)).height();
    const cRowSizes measured = MeasureRowSizes(data, bold, device);
    szCounter = measured.szCounter;
    szSize = measured.szSize;
    szDate = measured.szDate;
    szTime = measured.szTime;
    szEllipsis = measured.szEllipsis;
    // Symbol sizes are given at 96 dpi and scaled to the printer by integer division: at 600 dpi,
    // the folder's 15 becomes 15 * 600 / 96 = 93.
    szFolderX = X96(15);
    szFolderY = Y96(12);
    szWarningX = X96(7);
    szWarningY = Y96(7);
    szArrowX = X96(21);
    szArrowY = Y96(16);
    szMargin = X96(2);
    szIndent = szFolderX + X96(4);
    szGap = X96(5);
    // Here a one-line item is one data line and a two-line item is two data lines, whatever sizes
    // MeasureRowSizes proposed.
    szLittleItem = lhData;
    szBigItem = 2 * lhData;
}

cPageLayout cPageDrawer::PageLayout() const
{
    cPageLayout l;
    l.Real = Real;
    l.Spacing = Spacing;
    l.lhHeader = lhHeader;
    l.lhData = lhData;
    l.szLittleItem = szLittleItem;
    l.szBigItem = szBigItem;
    // The page layout needs to know whether the first page's header has the fourth, remark line.
    l.Remark = !Look.Remark.isEmpty();
    return l;
}

// The window is always the whole paper in printer pixels. On screen the viewport is scrSize, which
// shrinks everything by the same factor; on the printer the viewport equals the window, so the
// mapping is 1:1.
void cPageDrawer::SetMapping(QPainter& Canvas, bool ForScreen) const
{
    Canvas.setWindow(0, 0, Metrics.Width, Metrics.Height);
    if (ForScreen)
        Canvas.setViewport(0, 0, scrSize.width(), scrSize.height());
    else
        Canvas.setViewport(0, 0, Metrics.Width, Metrics.Height);
}

QString cPageDrawer::PageText(int Page) const
{
    // PagesTotal has to be set before drawing. Example: page 2 of 5 gives "Page 2 of 5".
    return QStringLiteral("Page %1 of %2").arg(Page).arg(PagesTotal);
}

// Uses the default locale: weekday name, short date, then the time in LongTimeFormat, separated by
// spaces.
QString cPageDrawer::DateLine(const QDateTime& when)
{
    const QLocale locale;
    return locale.toString(when.date(), QStringLiteral("dddd")) + u' ' +
           locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(when.time(), LongTimeFormat());
}

QString cPageDrawer::CountsLine()
{
    const cParameters& p = Parameters;
    // Bytes are turned into megabytes with three decimals, using the locale's decimal sign:
    // 1572864 bytes gives "1.500 MB Transfer".
    const QString mb = QLocale().toString(p.TransferSize / 1024.0 / 1024.0, 'f', 3) + QStringLiteral(" MB Transfer");
    return QStringLiteral("Forward %1, Skip %2, Delete %3, Backward %4; %5")
        .arg(p.ForwardCount)
        .arg(p.SkipCount)
        .arg(p.DeleteCount)
        .arg(p.BackwardCount)
        .arg(mb);
}

void cPageDrawer::DrawFirstPageHeader(int Page, int Top, bool RemarkOnly, QPainter& Canvas, bool ForScreen) const
{
    SetMapping(Canvas, ForScreen);
    Canvas.setFont(HeaderFont());
    Canvas.setPen(Qt::black);
    const int lh = lhHeader;
    const int L = Real.Left, R = Real.Right;
    // The full header takes up to four lines of lhHeader each: name and page number, date, counts,
    // and the remark only when there is one.
    if (!RemarkOnly) {
        Place(Canvas, Parameters.ProfileName, L, R, Top, Top + lh, Qt::AlignLeft);
        Place(Canvas, PageText(Page), L, R, Top, Top + lh, Qt::AlignRight);
        Place(Canvas, DateLine(Look.Printed), L, R, Top + lh, Top + 2 * lh, Qt::AlignLeft);
        Place(Canvas, CountsLine(), L, R, Top + 2 * lh, Top + 3 * lh, Qt::AlignLeft);
    }
    if (!Look.Remark.isEmpty()) {
        // In RemarkOnly mode the remark band is cleared to white first, so the new text does not
        // mix with what was drawn there before.
        if (RemarkOnly)
            Canvas.fillRect(QRect(L, Top + 3 * lh, R - L, lh), Qt::white);
        Place(Canvas, Look.Remark, L, R, Top + 3 * lh, Top + 4 * lh, Qt::AlignLeft);
    }
}

// Pages after the first show a single header line: the profile name on the left and the page
// number on the right.
void cPageDrawer::DrawPageHeader(int Page, int Top, QPainter& Canvas, bool ForScreen) const
{
    SetMapping(Canvas, ForScreen);
    Canvas.setFont(HeaderFont());
    Canvas.setPen(Qt::black);
    Place(Canvas, Parameters.ProfileName, Real.Left, Real.Right, Top, Top + lhHeader, Qt::AlignLeft);
    Place(Canvas, PageText(Page), Real.Left, Real.Right, Top, Top + lhHeader, Qt::AlignRight);
}

void cPageDrawer::DrawColumnHeader(int Top, QPainter& Canvas, bool ForScreen) const
{
    SetMapping(Canvas, ForScreen);
    const cParameters& p = Parameters;
    const int L = Real.Left, R = Real.Right;
    // Fonts too big for the paper leave the cells empty rather than reversed.
    const int w = std::max(0, (R - L - szIndent - szArrowX) / 2 - szGap + 1);
    // Example: L = 0, R = 4000, szIndent = 100, szArrowX = 130, szGap = 31 gives w = 3770 / 2 - 31
    // + 1 = 1855 and destLeft = 100 + 1855 + 31 + 130 + 31 = 2147.
    const int srcLeft = L + szIndent;
    const int destLeft = srcLeft + w + szGap + szArrowX + szGap;
    QFont regular = DataFont();
    QFont bold = regular;
    bold.setBold(true);
    // Each side shows the expanded drive text in bold on the left and the free-space text on the
    // right. The free-space text changes colour only when that side is lacking and the printout is
    // in colour.
    auto cell = [&](int x, const QString& drive, const QString& free, bool lacking) {
        Canvas.setFont(bold);
        Canvas.setPen(Qt::black);
        Place(Canvas, ExpandVariables(drive), x, x + w, Top, Top + lhData, Qt::AlignLeft);
        Canvas.setFont(regular);
        Canvas.setPen(lacking && Look.InColor ? ColorFromBgr(0x0000FF) : QColor(Qt::black));
        Place(Canvas, free, x, x + w, Top, Top + lhData, Qt::AlignRight);
    };
    cell(srcLeft, p.SrcDrive0, p.SrcString, p.SrcLacking);
    cell(destLeft, p.DestDrive0, p.DestString, p.DestLacking);
    if (Look.DividingLine) {
        // The line sits half a spacing below the header line, in the gap before the first row.
        const int y = Top + lhData + Spacing / 2;
        Canvas.setPen(QPen(Qt::black, PenWidth, Qt::SolidLine, Qt::FlatCap));
        Canvas.drawLine(L, y, R, y);
    }
}

void cPageDrawer::DrawItem(const cFolder* folder, const cCandidate* candidate, bool Odd, int Top, int Bottom,
                           QPainter& Canvas, bool ForScreen, QPaintDevice* device) const
{
    SetMapping(Canvas, ForScreen);
    const int x0 = Real.Left + szMargin;
    const int x1 = Real.Right - szMargin;
    // Odd alternates two blocks: the chosen block colours when printing in colour, the two grey
    // shades otherwise.
    const QColor block = Look.InColor ? (Odd ? Look.Block2Clr : Look.Block1Clr) : (Odd ? Look.Shade2 : Look.Shade1);
    // The background reaches out by the margin on each side and by half a spacing above and below,
    // so the blocks of neighbouring rows meet with no gap.
    Canvas.fillRect(QRect(QPoint(x0 - szMargin, Top - Spacing / 2), QPoint(x1 + szMargin, Bottom + Spacing / 2)),
                    block);

    // The print sizes are copied into the same structure the screen list uses; the warning sizes
    // go into the szProblem fields.
    cRowPaint paint;
    paint.Sizes.szFolderX = szFolderX;
    paint.Sizes.szFolderY = szFolderY;
    paint.Sizes.szProblemX = szWarningX;
    paint.Sizes.szProblemY = szWarningY;
    paint.Sizes.szArrowX = szArrowX;
    paint.Sizes.szArrowY = szArrowY;
    paint.Sizes.szMargin = szMargin;
    paint.Sizes.szIndent = szIndent;
    paint.Sizes.szGap = szGap;
    paint.Sizes.szCounter = szCounter;
    paint.Sizes.szSize = szSize;
    paint.Sizes.szDate = szDate;
    paint.Sizes.szTime = szTime;
    paint.Sizes.szEllipsis = szEllipsis;
    paint.Sizes.szLittleItem = szLittleItem;
    paint.Sizes.szBigItem = szBigItem;
    paint.Regular = DataFont();
    // Names keep the data font as chosen: the printout does not force bold.
    paint.Bold = paint.Regular;
    paint.Colour = Look.InColor;
    // In black and white, the folder text and all four category colours are forced to black.
    paint.FolderText = Look.InColor ? Look.WindowText : QColor(Qt::black);
    for (int k = 0; k < 4; ++k)
        paint.Category[k] = Look.InColor ? Look.Category[k] : QColor(Qt::black);
    paint.OneLine = Parameters.ThisOneLineFiles;
    paint.ForcePaths = Parameters.Preview.pForcePaths;
    paint.SrcDirectories = &Parameters.SrcDirectories;
    paint.DestDirectories = &Parameters.DestDirectories;
    paint.LineHeight = lhData;
    paint.Rx = Metrics.ResX;
    paint.Ry = Metrics.ResY;
    paint.WarningDx = X96(7);
    // Lets the row routines measure names against the printer's font metrics.
    paint.Device = device;
    const QRect r(x0, Top, x1 - x0, Bottom - Top);
    Canvas.setBrush(Qt::NoBrush);
    // A folder wins if both pointers are given; if neither is, only the background and the
    // dividing line are drawn.
    if (folder)
        DrawFolderRow(Canvas, r, x0, x1, *folder, paint);
    else if (candidate)
        DrawFileRow(Canvas, r, x0, x1, *candidate, paint);

    if (Look.DividingLine) {
        const int y = Bottom + Spacing / 2;
        Canvas.setPen(QPen(Qt::black, PenWidth, Qt::SolidLine, Qt::FlatCap));
        Canvas.drawLine(Real.Left, y, Real.Right, y);
    }
}

// The three symbol wrappers pass on this printout's colour choice and the printer's resolution, so
// symbols are sized for the paper.
void cPageDrawer::DrawFolderSymbol(int X, int Y, QPainter& Canvas, bool Open) const
{
    ::DrawFolderSymbol(Canvas, X, Y, Open, Look.InColor, Metrics.ResX, Metrics.ResY);
}

void cPageDrawer::DrawWarningSymbol(int X, int Y, QPainter& Canvas, std::uint16_t Flag) const
{
    ::DrawWarningSymbol(Canvas, X, Y, Flag, Look.InColor, Metrics.ResX, Metrics.ResY);
}

void cPageDrawer::DrawActionArrow(int X, int Y, QPainter& Canvas, std::uint16_t Flags) const
{
    ::DrawCategorySymbol(Canvas, X, Y, Flags, Look.InColor, Metrics.ResX, Metrics.ResY);
}
