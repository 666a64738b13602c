/*
 * Reads and writes the print settings section, turns the printer's page geometry into display
 * texts, bounds and converts the margins, and spreads the printed rows over pages. Margins are
 * kept in the user's unit: MarginLimits and ClampMargins work in that unit, and CalcMargins turns
 * the result into printer pixels for a cPageLayout. Paginate and PageRows walk the rows with the
 * same placement rule, so the first row PageRows cannot fit on a page is the row Paginate started
 * the next page with. LoadPrintFormat repairs each value on its own, either by resetting it to its
 * default or by clamping it.
 */
#include "preview/PrintLayout.h"

#include <algorithm>
#include <cmath>

const QString PrintFormatSection = QStringLiteral("Print Format");

double UnitsPerInch(bool metric)
{
    return metric ? 25.4 : 100.0;
}

// 25 mm or 100 hundredths, which is one inch, so the default margin is about the same in either
// unit.
int DefaultMargin(bool metric)
{
    return metric ? 25 : 100;
}

// 50 mm or 200 hundredths, that is two inches.
int MaxSpacing(bool metric)
{
    return metric ? 50 : 200;
}

namespace {
const QString S = PrintFormatSection;

// A name that is empty or only whitespace falls back to the default name, and a size outside
// 1..200 falls back to the default size. Bold and italic are taken as read.
cFontChoice ReadFont(cIniFile& ini, const QString& prefix, const cFontChoice& def)
{
    cFontChoice f;
    f.Name = ini.ReadString(S, prefix + QStringLiteral("FontName"), def.Name);
    if (f.Name.trimmed().isEmpty())
        f.Name = def.Name;
    f.Size = ini.ReadInteger(S, prefix + QStringLiteral("FontSize"), def.Size);
    if (f.Size < 1 || f.Size > 200)
        f.Size = def.Size;
    f.Bold = ini.ReadBool(S, prefix + QStringLiteral("FontBold"), def.Bold);
    f.Italic = ini.ReadBool(S, prefix + QStringLiteral("FontItalic"), def.Italic);
    return f;
}

void WriteFont(cIniFile& ini, const QString& prefix, const cFontChoice& f)
{
    ini.WriteString(S, prefix + QStringLiteral("FontName"), f.Name);
    ini.WriteInteger(S, prefix + QStringLiteral("FontSize"), f.Size);
    ini.WriteBool(S, prefix + QStringLiteral("FontBold"), f.Bold);
    ini.WriteBool(S, prefix + QStringLiteral("FontItalic"), f.Italic);
}

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(double v)
{
    return static_cast<int>(std::lround(v));
}
} // namespace

cPrintFormat LoadPrintFormat(cIniFile& ini, bool metric)
{
    cPrintFormat f;
    f.PrinterName = ini.ReadString(S, QStringLiteral("PrinterName"), QString());
    f.Orientation = ini.ReadInteger(S, QStringLiteral("Orientation"), 0);
    if (f.Orientation != 0 && f.Orientation != 1)
        f.Orientation = 0;
    // Each font's default comes from a fresh cPrintFormat, so the defaults stay defined only by
    // the struct's member initializers.
    f.HeaderFont = ReadFont(ini, QStringLiteral("Header"), cPrintFormat().HeaderFont);
    f.DataFont = ReadFont(ini, QStringLiteral("Data"), cPrintFormat().DataFont);
    f.Selection = ini.ReadBool(S, QStringLiteral("Selection"), false);
    f.DividingLine = ini.ReadBool(S, QStringLiteral("DividingLine"), true);
    f.InColor = ini.ReadBool(S, QStringLiteral("InColor"), true);
    f.Copies = ini.ReadInteger(S, QStringLiteral("Copies"), 1);
    if (f.Copies < 1 || f.Copies > 999)
        f.Copies = 1;
    // The shades are clamped into 0..100, where Copies and PenWidth are reset to their defaults
    // instead.
    f.BlockShade1 = std::clamp(ini.ReadInteger(S, QStringLiteral("BlockShade1"), 100), 0, 100);
    f.BlockShade2 = std::clamp(ini.ReadInteger(S, QStringLiteral("BlockShade2"), 90), 0, 100);
    const int m = DefaultMargin(metric);
    f.Margins.Top = std::max(0, ini.ReadInteger(S, QStringLiteral("TopMargin"), m));
    f.Margins.Left = std::max(0, ini.ReadInteger(S, QStringLiteral("LeftMargin"), m));
    f.Margins.Right = std::max(0, ini.ReadInteger(S, QStringLiteral("RightMargin"), m));
    f.Margins.Bottom = std::max(0, ini.ReadInteger(S, QStringLiteral("BottomMargin"), m));
    // Spacing is clamped against a limit that depends on the unit: 0..50 in millimetres, 0..200 in
    // hundredths of an inch.
    f.Margins.Spacing = std::clamp(ini.ReadInteger(S, QStringLiteral("Spacing"), 0), 0, MaxSpacing(metric));
    f.Remark = ini.ReadString(S, QStringLiteral("Remark"), QString());
    f.PenWidth = ini.ReadInteger(S, QStringLiteral("PenWidth"), 5);
    if (f.PenWidth < 1 || f.PenWidth > 100)
        f.PenWidth = 5;
    return f;
}

// All writes sit between BeginUpdate and EndUpdate. When the remark is skipped, the remark already
// stored in the file stays as it was.
void SavePrintFormat(cIniFile& ini, const cPrintFormat& f)
{
    ini.BeginUpdate();
    ini.WriteString(S, QStringLiteral("PrinterName"), f.PrinterName);
    ini.WriteInteger(S, QStringLiteral("Orientation"), f.Orientation);
    WriteFont(ini, QStringLiteral("Header"), f.HeaderFont);
    WriteFont(ini, QStringLiteral("Data"), f.DataFont);
    ini.WriteBool(S, QStringLiteral("Selection"), f.Selection);
    ini.WriteBool(S, QStringLiteral("DividingLine"), f.DividingLine);
    ini.WriteBool(S, QStringLiteral("InColor"), f.InColor);
    ini.WriteInteger(S, QStringLiteral("Copies"), f.Copies);
    ini.WriteInteger(S, QStringLiteral("BlockShade1"), f.BlockShade1);
    ini.WriteInteger(S, QStringLiteral("BlockShade2"), f.BlockShade2);
    ini.WriteInteger(S, QStringLiteral("TopMargin"), f.Margins.Top);
    ini.WriteInteger(S, QStringLiteral("LeftMargin"), f.Margins.Left);
    ini.WriteInteger(S, QStringLiteral("RightMargin"), f.Margins.Right);
    ini.WriteInteger(S, QStringLiteral("BottomMargin"), f.Margins.Bottom);
    ini.WriteInteger(S, QStringLiteral("Spacing"), f.Margins.Spacing);
    // A remark that cannot be stored on one line is not written rather than breaking the file.
    if (cIniFile::IsStorableValue(f.Remark))
        ini.WriteString(S, QStringLiteral("Remark"), f.Remark);
    ini.WriteInteger(S, QStringLiteral("PenWidth"), f.PenWidth);
    ini.EndUpdate();
}

// Each resolution is raised to at least 1 because every later conversion divides by it. The right
// strip is the paper width less the offset and the printable width. For example, paperW 4960, offX
// 100 and w 4760 give a right strip of 100.
cPrinterMetrics MakePrinterMetrics(int paperW, int paperH, int resX, int resY, int offX, int offY, int w, int h)
{
    cPrinterMetrics m;
    m.Width = paperW;
    m.Height = paperH;
    m.ResX = std::max(1, resX);
    m.ResY = std::max(1, resY);
    m.MarginsAbs = {offX, offY, offX + w, offY + h};
    m.MarginsRel = {offX, offY, paperW - w - offX, paperH - h - offY};
    return m;
}

QString PaperFormatText(const cPrinterMetrics& m, bool metric)
{
    const double f = metric ? 25.4 : 1.0;
    // Pixels divided by pixels per inch give inches, and the factor 25.4 turns them into
    // millimetres. For example, 4960 px at 600 dpi gives 8.27 in, or 210 mm.
    const double w = m.Width * f / m.ResX;
    const double h = m.Height * f / m.ResY;
    if (metric)
        return QStringLiteral("%1 mm x %2 mm").arg(w, 0, 'f', 0).arg(h, 0, 'f', 0);
    return QStringLiteral("%1 in x %2 in").arg(w, 0, 'f', 2).arg(h, 0, 'f', 2);
}

QString PrinterMarginText(const cPrinterMetrics& m, bool metric)
{
    const double f = metric ? 25.4 : 1.0;
    const int decimals = metric ? 0 : 2;
    const QString unit = metric ? QStringLiteral("mm") : QStringLiteral("in");
    // Top and bottom strips are converted with ResY, left and right strips with ResX.
    auto v = [&](int px, int res) { return QString::number(px * f / res, 'f', decimals) + u' ' + unit; };
    return QStringLiteral("top %1, left %2, right %3, bottom %4")
        .arg(v(m.MarginsRel.Top, m.ResY), v(m.MarginsRel.Left, m.ResX), v(m.MarginsRel.Right, m.ResX),
             v(m.MarginsRel.Bottom, m.ResY));
}

QString MarginText(int position, bool metric)
{
    // Metric positions are whole millimetres. Inch positions are hundredths shown with two
    // decimals, so 125 gives "1.25".
    return metric ? QString::number(position) : QString::number(position / 100.0, 'f', 2);
}

QString MarginsCaption(bool metric)
{
    return QStringLiteral(" %1 in %2 ").arg(QStringLiteral("Margins"),
                                            metric ? QStringLiteral("millimeters") : QStringLiteral("inches"));
}

namespace {
// Pixels to units, rounded, and up to whole units for a least size.
int ToUnits(int px, int res, bool metric)
{
    return Round(px * UnitsPerInch(metric) / res);
}
int ToUnitsUp(int px, int res, bool metric)
{
    // Subtracting 1e-9 absorbs floating-point error, so a value that is exactly whole is not
    // pushed up one unit. For example, 600 px at 600 dpi in hundredths gives 100, not 101.
    return static_cast<int>(std::ceil(px * UnitsPerInch(metric) / res - 1e-9));
}
} // namespace

// Each minimum is the printer's strip on that edge. Each maximum is the smaller of two values: the
// paper less both strips, and the paper less the opposite current margin and the least printed
// area. For example, metric paper 297 mm high with a current bottom of 25 and minH 40 gives
// Top.Max = min(vMax, 232).
cMarginLimits MarginLimits(const cPrinterMetrics& m, bool metric, const cMarginUnits& cur, int minHeight,
                           int minWidth)
{
    cMarginLimits l;
    l.Top.Min = ToUnits(m.MarginsRel.Top, m.ResY, metric);
    l.Bottom.Min = ToUnits(m.MarginsRel.Bottom, m.ResY, metric);
    l.Left.Min = ToUnits(m.MarginsRel.Left, m.ResX, metric);
    l.Right.Min = ToUnits(m.MarginsRel.Right, m.ResX, metric);
    // The paper in whole units, rounded down, so that rounding never eats into the least area.
    const int paperH = static_cast<int>(m.Height * UnitsPerInch(metric) / m.ResY);
    const int paperW = static_cast<int>(m.Width * UnitsPerInch(metric) / m.ResX);
    const int vMax = ToUnits(m.Height - m.MarginsRel.Top - m.MarginsRel.Bottom, m.ResY, metric);
    const int hMax = ToUnits(m.Width - m.MarginsRel.Left - m.MarginsRel.Right, m.ResX, metric);
    // The least area is rounded up, so any margins within these limits leave at least minHeight
    // and minWidth pixels.
    const int minH = ToUnitsUp(minHeight, m.ResY, metric);
    const int minW = ToUnitsUp(minWidth, m.ResX, metric);
    l.Top.Max = std::min(vMax, paperH - cur.Bottom - minH);
    l.Bottom.Max = std::min(vMax, paperH - cur.Top - minH);
    l.Left.Max = std::min(hMax, paperW - cur.Right - minW);
    l.Right.Max = std::min(hMax, paperW - cur.Left - minW);
    // Fits is measured with the smallest margins only, so it says whether any margins at all can
    // leave the least area.
    l.Fits = paperH - l.Top.Min - l.Bottom.Min >= minH && paperW - l.Left.Min - l.Right.Min >= minW;
    // A maximum below its minimum is raised to the minimum, so std::clamp always gets an ordered
    // range. In that case Fits is normally false.
    for (cRange* r : {&l.Top, &l.Bottom, &l.Left, &l.Right})
        r->Max = std::max(r->Min, r->Max);
    l.Spacing = {0, MaxSpacing(metric)};
    return l;
}

bool ClampMargins(const cPrinterMetrics& m, bool metric, cMarginUnits& mu, int minHeight, int minWidth)
{
    // First each into the paper's own limits, then the bottom and right give way to the top and left.
    cMarginLimits l = MarginLimits(m, metric, {0, 0, 0, 0, 0}, minHeight, minWidth);
    mu.Top = std::clamp(mu.Top, l.Top.Min, l.Top.Max);
    mu.Left = std::clamp(mu.Left, l.Left.Min, l.Left.Max);
    l = MarginLimits(m, metric, mu, minHeight, minWidth);
    mu.Bottom = std::clamp(mu.Bottom, l.Bottom.Min, l.Bottom.Max);
    mu.Right = std::clamp(mu.Right, l.Right.Min, l.Right.Max);
    // This third pass is needed when bottom or right had to be raised to their minimum, because
    // that can shrink the room left for top and left.
    l = MarginLimits(m, metric, mu, minHeight, minWidth);
    mu.Top = std::clamp(mu.Top, l.Top.Min, l.Top.Max);
    mu.Left = std::clamp(mu.Left, l.Left.Min, l.Left.Max);
    mu.Spacing = std::clamp(mu.Spacing, l.Spacing.Min, l.Spacing.Max);
    return l.Fits;
}

// Each unit value becomes pixels as value * resolution / UnitsPerInch. Right and bottom become
// edge positions measured from the paper's corner. For example, a 25 mm right margin at 600 dpi is
// round(590.55) = 591, so Real.Right = Width - 591. Spacing uses the vertical resolution.
cRealMargins CalcMargins(const cPrinterMetrics& m, const cMarginUnits& u, bool metric, bool forScreen,
                         int originX, int originY)
{
    const double f = UnitsPerInch(metric);
    cRealMargins r;
    r.Real.Top = Round(u.Top * m.ResY / f);
    r.Real.Left = Round(u.Left * m.ResX / f);
    r.Real.Right = m.Width - Round(u.Right * m.ResX / f);
    r.Real.Bottom = m.Height - Round(u.Bottom * m.ResY / f);
    r.Spacing = Round(u.Spacing * m.ResY / f);
    // For the printer, every edge is shifted by the origin so that it is relative to the painter's
    // (0, 0). For the screen, the edges stay in paper coordinates.
    if (!forScreen) {
        r.Real.Top -= originY;
        r.Real.Bottom -= originY;
        r.Real.Left -= originX;
        r.Real.Right -= originX;
    }
    return r;
}

int cPageLayout::GetHeaderBottom(int page) const
{
    // Page 1's header takes four header lines, or five with a remark. Every later page takes two.
    // Spacing follows in both cases.
    if (page <= 1)
        return Real.Top + (Remark ? 5 : 4) * lhHeader + Spacing;
    return Real.Top + 2 * lhHeader + Spacing;
}

int cPageLayout::MinimumHeight() const
{
    // Page 1's body top with a remark, one big row ending above the body bottom.
    return 5 * lhHeader + Spacing + lhData + Spacing + szBigItem + Spacing / 2 + 1;
}

// The rows are walked with a running y. A row whose bottom would reach the body bottom, even
// exactly, opens a new page. That row becomes the page's break and is placed at the body top of
// that page. Every following row starts Spacing below the previous one.
cPagination Paginate(const cPageLayout& layout, const std::vector<int>& printed, const cBigRow& big)
{
    cPagination p;
    const int bodyBottom = layout.GetBodyBottom();
    int y = layout.GetBodyTop(1);
    for (int row : printed) {
        const int h = big(row) ? layout.szBigItem : layout.szLittleItem;
        int bottom = y + h;
        if (bodyBottom <= bottom) {
            p.PageBreaks.push_back(row);
            ++p.PagesTotal;
            bottom = layout.GetBodyTop(p.PagesTotal) + h;
        }
        y = bottom + layout.Spacing;
    }
    return p;
}

std::vector<cPlacedRow> PageRows(const cPageLayout& layout, const cPagination& pages, int page,
                                 const std::vector<int>& printed, const cBigRow& big)
{
    std::vector<cPlacedRow> rows;
    // A page outside 1..PageBreaks.size() yields no rows.
    if (page < 1 || page > static_cast<int>(pages.PageBreaks.size()))
        return rows;
    const int bodyBottom = layout.GetBodyBottom();
    // The page's first row is found by binary search in printed, so printed must be ascending.
    // Page 1's break of 0 resolves to the first printed row.
    auto it = std::lower_bound(printed.begin(), printed.end(), pages.PageBreaks[page - 1]);
    int y = layout.GetBodyTop(page);
    for (; it != printed.end(); ++it) {
        const int h = big(*it) ? layout.szBigItem : layout.szLittleItem;
        const int bottom = y + h;
        // This is the same test Paginate breaks on, so the page ends where the next page begins.
        if (bodyBottom <= bottom)
            break;
        rows.push_back({*it, y, bottom});
        y = bottom + layout.Spacing;
    }
    return rows;
}

int PageNumber(const QString& text, int pagesTotal)
{
    bool ok = false;
    // The text is trimmed before parsing. For example, " 7 " with 5 pages gives 5, "0" gives 1,
    // and a pagesTotal of 0 counts as 1.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1)
        return 1;
    return std::min(n, std::max(1, pagesTotal));
}
