/*
 * Tests the print settings and page layout. It covers loading and saving the print format section
 * of an ini file, with bad values replaced, and the paper and margin texts. It also covers the
 * margin limits and clamping that keep a minimum printed area, the conversion of margin units into
 * device edges, header and body heights, pagination and page-number parsing. The helpers build a
 * fixed A4 printer and a layout with small header and row heights, so every expected value can be
 * worked out by hand.
 */
#include "preview/PrintLayout.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A4 at 600 dpi with strips of 1/6 inch at the left and right and 1/4 inch at the top and bottom.
cPrinterMetrics A4()
{
    // The printable size is the page less both strips: 4961 - 2 * 100 wide and 7016 - 2 * 150
    // high.
    return MakePrinterMetrics(4961, 7016, 600, 600, 100, 150, 4961 - 200, 7016 - 300);
}

cPageLayout Layout(int top, int bottom, int spacing, bool remark)
{
    cPageLayout l;
    l.Real = {0, top, 1000, bottom};
    l.Spacing = spacing;
    l.lhHeader = 10;
    l.lhData = 8;
    l.szLittleItem = 8;
    l.szBigItem = 16;
    l.Remark = remark;
    return l;
}

QString WriteIni(QTemporaryDir& dir, const QByteArray& text, const QString& name = QStringLiteral("Nerolt7.ini"))
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // EXPECT rather than ASSERT: a failed open is reported, but the helper still returns the path.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}
} // namespace

TEST(PrintFormat, MissingBadAndOutOfRangeValues)
{
    QTemporaryDir dir;
    cIniFile ini(WriteIni(dir, "[Print Format]\n"
                               "PrinterName=Office\n"
                               "Orientation=2\n"
                               "HeaderFontName=\n"
                               "HeaderFontSize=0\n"
                               "DataFontName=DejaVu Sans\n"
                               "DataFontSize=201\n"
                               "DataFontItalic=1\n"
                               "Selection=1\n"
                               "InColor=0\n"
                               "Copies=abc\n"
                               "BlockShade1=150\n"
                               "BlockShade2=-3\n"
                               "TopMargin=-5\n"
                               "LeftMargin=12\n"
                               "Spacing=900\n"
                               "Remark=<b>A & B</b>\n"
                               "PenWidth=0\n"));
    // Bad values are handled in two ways. Shades and the top margin are clamped to their bounds:
    // 150 to 100, -3 to 0 and -5 to 0. Orientation 2, font sizes 0 and 201, a non-numeric copy
    // count and pen width 0 fall back to defaults instead.
    const cPrintFormat f = LoadPrintFormat(ini, true);
    EXPECT_EQ(f.PrinterName, "Office");
    EXPECT_EQ(f.Orientation, 0);
    EXPECT_EQ(f.HeaderFont.Name, "Arial");
    EXPECT_EQ(f.HeaderFont.Size, 12);
    EXPECT_TRUE(f.HeaderFont.Bold);
    EXPECT_EQ(f.DataFont.Name, "DejaVu Sans");
    EXPECT_EQ(f.DataFont.Size, 10);
    EXPECT_FALSE(f.DataFont.Bold);
    EXPECT_TRUE(f.DataFont.Italic);
    EXPECT_TRUE(f.Selection);
    EXPECT_TRUE(f.DividingLine);
    EXPECT_FALSE(f.InColor);
    EXPECT_EQ(f.Copies, 1);
    EXPECT_EQ(f.BlockShade1, 100);
    EXPECT_EQ(f.BlockShade2, 0);
    EXPECT_EQ(f.Margins.Top, 0);
    EXPECT_EQ(f.Margins.Left, 12);
    EXPECT_EQ(f.Margins.Right, 25);
    EXPECT_EQ(f.Margins.Bottom, 25);
    EXPECT_EQ(f.Margins.Spacing, 50);
    EXPECT_EQ(f.Remark, "<b>A & B</b>");
    EXPECT_EQ(f.PenWidth, 5);

    // A file without the section yields defaults throughout; here the top margin comes out as 100.
    cIniFile empty(WriteIni(dir, "", "empty.ini"));
    const cPrintFormat d = LoadPrintFormat(empty, false);
    EXPECT_EQ(d.Margins.Top, 100);
    EXPECT_EQ(d.Copies, 1);
    EXPECT_EQ(d.BlockShade2, 90);
    EXPECT_EQ(d.PenWidth, 5);
}

TEST(PrintFormat, SavedKeysInOrderWithTheValuesInUse)
{
    QTemporaryDir dir;
    const QString path = WriteIni(dir, "[Print Format]\nPenWidth=7\nCopies=3\n[Other]\nKey=1\n");
    cIniFile ini(path);
    cPrintFormat f = LoadPrintFormat(ini, true);
    EXPECT_EQ(f.PenWidth, 7);
    f.Remark = QStringLiteral("Q4");
    SavePrintFormat(ini, f);
    const QStringList keys = ini.ReadSection(PrintFormatSection);
    const QStringList expected = {"PenWidth",       "Copies",       "PrinterName",   "Orientation",
                                  "HeaderFontName", "HeaderFontSize", "HeaderFontBold", "HeaderFontItalic",
                                  "DataFontName",   "DataFontSize", "DataFontBold",  "DataFontItalic",
                                  "Selection",      "DividingLine", "InColor",       "BlockShade1",
                                  "BlockShade2",    "TopMargin",    "LeftMargin",    "RightMargin",
                                  "BottomMargin",   "Spacing",      "Remark"};
    EXPECT_EQ(keys, expected); // existing keys keep their place, new ones follow in the section's order
    // In a fresh file, the order starts with PrinterName, ends with PenWidth and places Copies
    // directly before BlockShade1.
    cIniFile fresh(WriteIni(dir, "", "fresh.ini"));
    SavePrintFormat(fresh, cPrintFormat());
    QStringList order = fresh.ReadSection(PrintFormatSection);
    EXPECT_EQ(order.first(), "PrinterName");
    EXPECT_EQ(order.last(), "PenWidth");
    EXPECT_EQ(order.indexOf("Copies") + 1, order.indexOf("BlockShade1"));
    // Reading the path again shows that the save reached the file: PenWidth keeps 7 and a bold
    // flag is stored as 1.
    cIniFile again(path);
    EXPECT_EQ(again.ReadInteger(PrintFormatSection, "PenWidth", 0), 7);
    EXPECT_EQ(again.ReadInteger(PrintFormatSection, "HeaderFontBold", 9), 1);
    EXPECT_EQ(again.ReadString(PrintFormatSection, "Remark", ""), "Q4");
}

TEST(PrintLayout, PrinterTexts)
{
    const cPrinterMetrics m = A4();
    // 4961 dots at 600 dpi are 8.27 in, or 210 mm. The 150-dot top strip is 0.25 in, about 6 mm,
    // and the 100-dot side strip is 0.17 in, about 4 mm.
    EXPECT_EQ(PaperFormatText(m, true), "210 mm x 297 mm");
    EXPECT_EQ(PaperFormatText(m, false), "8.27 in x 11.69 in");
    EXPECT_EQ(PrinterMarginText(m, true), "top 6 mm, left 4 mm, right 4 mm, bottom 6 mm");
    EXPECT_EQ(PrinterMarginText(m, false), "top 0.25 in, left 0.17 in, right 0.17 in, bottom 0.25 in");
    // Margins are whole millimetres or hundredths of an inch, so 125 in inch mode reads 1.25.
    EXPECT_EQ(MarginText(25, true), "25");
    EXPECT_EQ(MarginText(125, false), "1.25");
    EXPECT_EQ(MarginsCaption(true), " Margins in millimeters ");
    EXPECT_EQ(MarginsCaption(false), " Margins in inches ");
}

TEST(PrintLayout, MarginLimitsNeverLetTheMarginsMeet)
{
    const cPrinterMetrics m = A4();
    const int minH = 1200, minW = 600; // 2 inches high, 1 inch wide
    // In hundredths of an inch, 1200 dots are a minimum height of 200. The top maximum is the page
    // height 1169 less the bottom margin and that height. For the width, the limits use 826, not
    // the rounded 827 behind the text above.
    cMarginLimits l = MarginLimits(m, false, {100, 100, 100, 100, 0}, minH, minW);
    EXPECT_TRUE(l.Fits);
    EXPECT_EQ(l.Top.Min, 25);
    EXPECT_EQ(l.Left.Min, 17);
    EXPECT_EQ(l.Top.Max, 1169 - 100 - 200);
    EXPECT_EQ(l.Left.Max, 826 - 100 - 100);
    EXPECT_EQ(l.Spacing.Max, 200);

    // Stored margins that overlap: the bottom gives way, the top keeps its value.
    cMarginUnits mu{900, 5, 800, 900, 500};
    // Top 900 stays, and the bottom drops to 1169 - 900 - 200 = 69. Left 5 rises to its minimum
    // 17, so the right shrinks to 826 - 17 - 100 = 709. Spacing 500 is cut to 200.
    EXPECT_TRUE(ClampMargins(m, false, mu, minH, minW));
    EXPECT_EQ(mu.Top, 900);
    EXPECT_EQ(mu.Bottom, 1169 - 900 - 200);
    EXPECT_EQ(mu.Left, 17);
    EXPECT_EQ(mu.Right, 826 - 17 - 100);
    EXPECT_EQ(mu.Spacing, 200);
    // Converted back to dots, the clamped margins still leave at least the minimum area.
    const cRealMargins r = CalcMargins(m, mu, false, true);
    EXPECT_GE(r.Real.Bottom - r.Real.Top, minH);
    EXPECT_GE(r.Real.Right - r.Real.Left, minW);

    // A paper too small for the smallest printed area.
    const cPrinterMetrics tiny = MakePrinterMetrics(600, 600, 600, 600, 30, 30, 540, 540);
    cMarginUnits t{0, 0, 0, 0, 0};
    // 600 dots are one inch, below the two-inch minimum height, so ClampMargins returns false.
    EXPECT_FALSE(ClampMargins(tiny, false, t, minH, minW));
}

TEST(PrintLayout, CalcMarginsForScreenAndPrinter)
{
    const cPrinterMetrics m = A4();
    // In millimetres at 600 dpi, 25 mm are 590.55 dots, rounded to 591; 10 mm are 236 and a 1 mm
    // spacing gives 24. The right and bottom edges are measured in from the page size.
    const cRealMargins s = CalcMargins(m, {25, 10, 10, 25, 1}, true, true);
    EXPECT_EQ(s.Real, (cEdges{236, 591, 4961 - 236, 7016 - 591}));
    EXPECT_EQ(s.Spacing, 24);
    // The printer's origin at the printable area's corner moves everything up and left by the strips.
    const cRealMargins p = CalcMargins(m, {25, 10, 10, 25, 1}, true, false, 100, 150);
    EXPECT_EQ(p.Real, (cEdges{136, 441, 4961 - 336, 7016 - 741}));
    // With the strip offsets left out, nothing shifts and the printer result equals the screen
    // one.
    EXPECT_EQ(CalcMargins(m, {25, 10, 10, 25, 1}, true, false).Real, s.Real);
}

TEST(PrintLayout, VerticalLayout)
{
    const cPageLayout plain = Layout(100, 400, 4, false);
    const cPageLayout remark = Layout(100, 400, 4, true);
    // Page 1 has four header lines (40) plus the spacing, and a remark adds one more line. Later
    // pages have two lines, with or without a remark.
    EXPECT_EQ(plain.GetHeaderBottom(1), 100 + 40 + 4);
    EXPECT_EQ(remark.GetHeaderBottom(1), 100 + 50 + 4);
    EXPECT_EQ(plain.GetHeaderBottom(2), 100 + 20 + 4);
    EXPECT_EQ(remark.GetHeaderBottom(3), 100 + 20 + 4);
    // The body top adds one data line and the spacing again, and the body bottom sits spacing / 2
    // above the bottom edge: 400 - 2.
    EXPECT_EQ(plain.GetBodyTop(1), 144 + 8 + 4);
    EXPECT_EQ(plain.GetBodyBottom(), 398);
}

TEST(Paginate, Table)
{
    // Body of page 1 from 148 (no spacing), later pages from 128, body bottom 200.
    struct cCase
    {
        const char* Name;
        bool Remark;
        int Spacing;
        std::vector<int> Printed;
        std::vector<int> BigRows;
        std::vector<int> Breaks;
    };
    std::vector<int> all(20);
    for (int i = 0; i < 20; ++i)
        all[i] = i;
    const std::vector<cCase> cases = {
        // 148 + 6 * 8 = 196, the 7th row would end at 204: rows 0..5 on page 1; page 2 holds 9 rows
        // (128 + 9 * 8 = 200 ends exactly at the body bottom, so the 9th moves on).
        {"plain", false, 0, all, {}, {0, 6, 14}},
        // A row ending exactly at the body bottom moves on: 148 + 6 * 8 + 4 = 200 with a first big row.
        {"exact", false, 0, all, {0}, {0, 5, 13}},
        // The remark takes 10 more on page 1 only.
        {"remark", true, 0, all, {}, {0, 5, 13}},
        {"selection", false, 0, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19}, {}, {0, 13}},
        {"two-line", false, 0, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {0, 3}},
        // Spacing 4: the header grows by 4, the body top by 8, rows are 12 apart, body bottom 198.
        {"spacing", false, 4, all, {}, {0, 3, 8, 13, 18}},
        {"empty", false, 0, {}, {}, {0}},
    };
    for (const cCase& c : cases) {
        cPageLayout l = Layout(100, 200, c.Spacing, c.Remark);
        const auto big = [&](int row) {
            return std::find(c.BigRows.begin(), c.BigRows.end(), row) != c.BigRows.end();
        };
        const cPagination p = Paginate(l, c.Printed, big);
        EXPECT_EQ(p.PageBreaks, c.Breaks) << c.Name;
        EXPECT_EQ(p.PagesTotal, static_cast<int>(c.Breaks.size())) << c.Name;
        // Every printed row lands on exactly one page, in order, above the body bottom.
        std::vector<int> placed;
        for (int page = 1; page <= p.PagesTotal; ++page)
            for (const cPlacedRow& r : PageRows(l, p, page, c.Printed, big)) {
                // Strictly less, so a row ending exactly at the body bottom would fail, as in the
                // "exact" case.
                EXPECT_LT(r.Bottom, l.GetBodyBottom()) << c.Name;
                EXPECT_GE(r.Top, l.GetBodyTop(page)) << c.Name;
                placed.push_back(r.Row);
            }
        EXPECT_EQ(placed, c.Printed) << c.Name;
    }
}

TEST(PrintLayout, PageNumberText)
{
    // Text that is not a positive number gives page 1, a number beyond the count gives the last
    // page, and a count of zero still yields 1.
    EXPECT_EQ(PageNumber("3", 5), 3);
    EXPECT_EQ(PageNumber("0", 5), 1);
    EXPECT_EQ(PageNumber("-2", 5), 1);
    EXPECT_EQ(PageNumber("x", 5), 1);
    EXPECT_EQ(PageNumber("", 5), 1);
    EXPECT_EQ(PageNumber("99", 5), 5);
    EXPECT_EQ(PageNumber("1", 0), 1);
}
