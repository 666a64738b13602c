/*
 * Draws and describes the rows of the preview list through free functions shared by the screen
 * list and the printout. The painting functions take a cRowPaint that holds fonts, colours, sizes
 * and resolution. They take their columns from FolderRowLayout, FileRowLayout and NameCellLayout,
 * and text that does not fit is cut in the middle with " ... ". MeasureRowSizes finds worst-case
 * column widths for a given font and device. The text functions put a folder row, a file row and
 * its warnings into plain sentences.
 */
#include "preview/ui/RowDrawing.h"

#include "model/DisplayNames.h"
#include "model/Times.h"
#include "model/ui/Symbols.h"
#include "platform/FileTime.h"
#include "preview/List.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {
// The spaces belong to the ellipsis; szEllipsis is the width of this whole string.
const QString Ellipsis = QStringLiteral(" ... ");
constexpr int TextFlags = Qt::TextSingleLine | Qt::AlignVCenter;

// All three Place functions draw nothing on an empty or inverted span.
void PlaceLeft(QPainter& p, const QString& text, int x1, int x2, int top, int bottom)
{
    if (x2 > x1)
        p.drawText(QRect(x1, top, x2 - x1, bottom - top), TextFlags | Qt::AlignLeft, text);
}
void PlaceRight(QPainter& p, const QString& text, int x1, int x2, int top, int bottom)
{
    if (x2 > x1)
        p.drawText(QRect(x1, top, x2 - x1, bottom - top), TextFlags | Qt::AlignRight, text);
}
void PlaceCentred(QPainter& p, const QString& text, int x1, int x2, int top, int bottom)
{
    if (x2 > x1)
        p.drawText(QRect(x1, top, x2 - x1, bottom - top), TextFlags | Qt::AlignHCenter, text);
}

// Right-aligned text clipped at its left shows the end of the text.
void DrawShortened(QPainter& p, const QString& text, int x, int W, int top, int bottom, int szEllipsis)
{
    // The whole text is drawn twice. Left-aligned in the start span, it shows its beginning cut at
    // the right; right-aligned in the end span, it shows its end. The ellipsis is centred in the
    // space between the two.
    const cShortened s = MiddleShortened(x, W, szEllipsis);
    PlaceLeft(p, text, s.Start.Left, s.Start.Right(), top, bottom);
    PlaceCentred(p, Ellipsis, s.Ellipsis.Left, s.Ellipsis.Right(), top, bottom);
    PlaceRight(p, text, s.End.Left, s.End.Right(), top, bottom);
}

QString Directory(const TMyStringList* list, int index)
{
    // A null list or an index outside the list gives an empty folder, so such a row shows no
    // directory.
    return list && index >= 0 && index < list->Count() ? list->Strings(index) : QString();
}
} // namespace

QString FolderRowText(const cFolder& folder)
{
    // Example: a folder titled Docs that is open, with counts 3, 0, 1 and 2, gives "Docs, open:
    // Forward 3, Skip 0, Delete 1, Backward 2".
    return QStringLiteral("%1, %2: Forward %3, Skip %4, Delete %5, Backward %6")
        .arg(DisplayText(folder.Title), folder.Open ? QStringLiteral("open") : QStringLiteral("closed"))
        .arg(folder.ForwardCount)
        .arg(folder.SkipCount)
        .arg(folder.DeleteCount)
        .arg(folder.BackwardCount);
}

QString FileActionWords(const cCandidate& c)
{
    static const char* const actions[4] = {"Forward", "Skip", "Delete", "Backward"};
    // The category is the lowest of the four low flag bits that is set. Flags with bits 1 and 3
    // set give 1, "Skip". With none of them set, category stays 4 and the text is just the name.
    int category = 0;
    while (category < 4 && !(c.Flags & (1 << category)))
        ++category;
    const QString name =
        c.SrcFileInfo.Exists() ? DisplayName(c.SrcFileName()) : DisplayName(c.DestFileName());
    return category < 4 ? QLatin1String(actions[category]) + QStringLiteral(": ") + name : name;
}

QString FileRowText(const cCandidate& c, const TMyStringList* srcDirectories,
                    const TMyStringList* destDirectories)
{
    static const char* const actions[4] = {"Forward", "Skip", "Delete", "Backward"};
    int category = 0;
    while (category < 4 && !(c.Flags & (1 << category)))
        ++category;
    const QString srcDirectory = DisplayName(Directory(srcDirectories, c.Index));
    const QString destDirectory = DisplayName(Directory(destDirectories, c.Index));
    const bool inSource = c.SrcFileInfo.Exists();
    const QString name = inSource ? DisplayName(c.SrcFileName()) : DisplayName(c.DestFileName());
    // The lead folder belongs to the same side as the lead name, so the side parts below can leave
    // out whatever repeats it.
    const QString folder = inSource ? srcDirectory : destDirectory;
    QString text = category < 4 ? QLatin1String(actions[category]) + QStringLiteral(": ") : QString();
    text += name;
    if (!folder.isEmpty())
        text += QStringLiteral(" in ") + folder;
    // A side reads as the list shows it; a name or folder that differs from the source's is said too.
    auto side = [&](const char* caption, const cFileInfo& info, const QString& sideName,
                    const QString& directory) {
        QString s = QStringLiteral("; ") + QLatin1String(caption);
        // A side with no file reads, for example, "; destination none".
        if (!info.Exists())
            return s + QStringLiteral(" none");
        if (sideName != name)
            s += QLatin1Char(' ') + sideName + QLatin1Char(',');
        if (directory != folder && !directory.isEmpty())
            s += QStringLiteral(" in ") + directory + QLatin1Char(',');
        // The singular "byte" is used only when Size is exactly 1; the date and time are the same
        // texts the row shows.
        return s + QStringLiteral(" %1 %2, %3 %4")
                       .arg(FormatCount(info.Size),
                            info.Size == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"),
                            RowDateText(info.Stamp()), RowTimeText(info.Stamp()));
    };
    text += side("source", c.SrcFileInfo, DisplayName(c.SrcFileName()), srcDirectory);
    text += side("destination", c.DestFileInfo, DisplayName(c.DestFileName()), destDirectory);
    return text;
}

QString FileRowWarnings(const cCandidate& c)
{
    // Warnings are always given in this fixed order and joined with ", ". A row with none of these
    // flags gives an empty string.
    const std::pair<std::uint16_t, const char*> warnings[] = {
        {cfDoubleModification, "Double modification"},
        {cfSizeDifference, "Size difference"},
        {cfDifferentProperties, "Different properties"},
        {cfPathTooLong, "Path too long"},
    };
    QStringList said;
    for (const auto& [flag, text] : warnings)
        if (c.Flags & flag)
            said << QLatin1String(text);
    return said.join(QStringLiteral(", "));
}

// The directory is looked up by the candidate's Index in the side's directory list, and both texts
// go through DisplayName.
cRowSideText RowSideText(const cCandidate& c, const cRowPaint& paint, bool destination)
{
    if (destination)
        return {DisplayName(Directory(paint.DestDirectories, c.Index)), DisplayName(c.DestFileName())};
    return {DisplayName(Directory(paint.SrcDirectories, c.Index)), DisplayName(c.SrcFileName())};
}

QString FolderRowTitle(const cFolder& folder)
{
    return DisplayText(folder.Title);
}

QString RowDateText(double stamp)
{
    // The stamp is a date value; DateValueToQDateTime turns it into a date, which is printed in
    // the locale's short format.
    return QLocale().toString(DateValueToQDateTime(stamp).date(), QLocale::ShortFormat);
}

QString RowTimeText(double stamp)
{
    return QLocale().toString(DateValueToQDateTime(stamp).time(), LongTimeFormat());
}

cRowSizes MeasureRowSizes(const QFont& regular, const QFont& bold, QPaintDevice* device)
{
    cRowSizes s;
    const QFontMetrics fm = device ? QFontMetrics(regular, device) : QFontMetrics(regular);
    const QFontMetrics bm = device ? QFontMetrics(bold, device) : QFontMetrics(bold);
    const int h = fm.height();
    s.szLittleItem = LittleItemHeight(h, s);
    s.szBigItem = BigItemHeight(h, s);
    // Counters are bold, so they are measured with the bold metrics against a five-digit count.
    // Sizes are measured against one very large count.
    s.szCounter = bm.horizontalAdvance(FormatCount(99999));
    s.szSize = fm.horizontalAdvance(FormatCount(214748364700LL));
    int date = 0;
    // The date width is the widest of 14 sample dates, 25 to 31 December in two years, each in the
    // locale's short format.
    for (int year : {1999, 2000})
        for (int day = 31; day >= 25; --day)
            date = std::max(
                date, fm.horizontalAdvance(QLocale().toString(QDate(year, 12, day), QLocale::ShortFormat)));
    s.szDate = date;
    // 23:59:59 is used as the sample for the time column's width.
    s.szTime = fm.horizontalAdvance(QLocale().toString(QTime(23, 59, 59), LongTimeFormat()));
    s.szEllipsis = fm.horizontalAdvance(Ellipsis);
    return s;
}

void DrawFittedText(QPainter& p, const QString& text, int x, int W, int top, int bottom, int szEllipsis)
{
    // Measures with the painter's current font, so the caller has to set the font first; text that
    // fits is simply drawn left-aligned.
    if (p.fontMetrics().horizontalAdvance(text) > W)
        DrawShortened(p, text, x, W, top, bottom, szEllipsis);
    else
        PlaceLeft(p, text, x, x + W, top, bottom);
}

void DrawFolderRow(QPainter& p, const QRect& r, int L, int E, const cFolder& folder, const cRowPaint& paint)
{
    const cRowSizes& s = paint.Sizes;
    // The folder symbol is centred vertically in the row.
    DrawFolderSymbol(p, L, r.top() + (r.height() - s.szFolderY) / 2, folder.Open, paint.Colour, paint.Rx,
                     paint.Ry);
    p.setFont(paint.Bold);
    const cFolderRowLayout layout = FolderRowLayout(L, E, s);
    const int counts[4] = {folder.ForwardCount, folder.SkipCount, folder.DeleteCount, folder.BackwardCount};
    for (int k = 0; k < 4; ++k) {
        // Selection overrides every other colour. In colour mode each count takes its category's
        // CountColor; otherwise counts use the folder text colour.
        p.setPen(paint.Selected ? paint.SelectedText : (paint.Colour ? CountColor(k) : paint.FolderText));
        PlaceRight(p, QString::number(counts[k]), layout.Counts[k].Left, layout.Counts[k].Right(),
                   r.top() + 2, r.bottom() + 1 - 2);
    }
    p.setPen(paint.Selected ? paint.SelectedText : paint.FolderText);
    DrawFittedText(p, FolderRowTitle(folder), layout.Title.Left, layout.Title.Width, r.top(), r.bottom() + 1,
                   s.szEllipsis);
}

// Returns the x of the arrow column.
int DrawFileRow(QPainter& p, const QRect& r, int L, int E, const cCandidate& c, const cRowPaint& paint)
{
    const cRowSizes& s = paint.Sizes;
    const int top = r.top();
    const int bottom = r.bottom() + 1;
    const int H = paint.OneLine ? s.szLittleItem : s.szBigItem;
    // The four warning symbols form a 2x2 grid around y0, the middle of the item height. The upper
    // pair ends at y0 and the lower pair starts at y0 + 1; the left column is at L and the right
    // column at L + dx.
    const int y0 = top + H / 2;
    const int dx = paint.WarningDx;
    const int dy = s.szProblemY;
    if (c.Flags & cfDoubleModification)
        DrawWarningSymbol(p, L + dx, y0 - dy, cfDoubleModification, paint.Colour, paint.Rx, paint.Ry);
    if (c.Flags & cfSizeDifference)
        DrawWarningSymbol(p, L + dx, y0 + 1, cfSizeDifference, paint.Colour, paint.Rx, paint.Ry);
    if (c.Flags & cfDifferentProperties)
        DrawWarningSymbol(p, L, y0 - dy, cfDifferentProperties, paint.Colour, paint.Rx, paint.Ry);
    if (c.Flags & cfPathTooLong)
        DrawWarningSymbol(p, L, y0 + 1, cfPathTooLong, paint.Colour, paint.Rx, paint.Ry);

    int category = 0;
    while (category < 4 && !(c.Flags & (1 << category)))
        ++category;
    const QColor text =
        paint.Selected ? paint.SelectedText : (category < 4 ? paint.Category[category] : paint.FolderText);
    p.setPen(text);

    const cFileRowLayout layout = FileRowLayout(L, E, s, paint.OneLine);
    // The name cell's line and the line of size, date and time.
    const int nameTop = top;
    // In one-line mode the name cell and the size, date and time share the row. In two-line mode
    // the name cell takes the top line and the details take the bottom line.
    const int nameBottom = paint.OneLine ? bottom : top + paint.LineHeight;
    const int infoTop = paint.OneLine ? top : bottom - paint.LineHeight;
    const int infoBottom = bottom;

    auto side = [&](const cSideLayout& col, const cFileInfo& info, const QString& directory,
                    const QString& name) {
        if (!info.Exists()) {
            // For a side with no file, ForcePaths still shows its directory, so the path stays
            // visible.
            if (paint.ForcePaths) {
                p.setFont(paint.Regular);
                DrawFittedText(p, directory, col.Name.Left, col.Name.Width, nameTop, nameBottom,
                               s.szEllipsis);
            }
            return;
        }
        // Measuring against paint.Device, the printer when printing, makes the widths used for
        // layout match the fonts actually drawn.
        const QFontMetrics rm =
            paint.Device ? QFontMetrics(paint.Regular, paint.Device) : QFontMetrics(paint.Regular);
        const QFontMetrics bm =
            paint.Device ? QFontMetrics(paint.Bold, paint.Device) : QFontMetrics(paint.Bold);
        // NameCellLayout chooses how the directory and the bold name share the cell. The directory
        // may be whole, shortened, or replaced by the ellipsis; in the ShortName case no directory
        // is drawn and the name itself is shortened.
        const cNameCell cell = NameCellLayout(col.Name.Left, col.Name.Width, rm.horizontalAdvance(directory),
                                              bm.horizontalAdvance(name), s.szEllipsis);
        p.setFont(paint.Regular);
        switch (cell.Kind) {
        case cNameCellKind::Whole:
            PlaceLeft(p, directory, cell.Directory.Left, cell.Directory.Right(), nameTop, nameBottom);
            break;
        case cNameCellKind::ShortDirectory:
            DrawShortened(p, directory, cell.Directory.Left, cell.Directory.Width, nameTop, nameBottom,
                          s.szEllipsis);
            break;
        case cNameCellKind::EllipsisDirectory:
            PlaceCentred(p, Ellipsis, cell.Directory.Left, cell.Directory.Right(), nameTop, nameBottom);
            break;
        case cNameCellKind::ShortName:
            break;
        }
        p.setFont(paint.Bold);
        if (cell.Kind == cNameCellKind::ShortName)
            DrawShortened(p, name, cell.Name.Left, cell.Name.Width, nameTop, nameBottom, s.szEllipsis);
        else
            PlaceLeft(p, name, cell.Name.Left, cell.Name.Right(), nameTop, nameBottom);
        // Size, date and time are drawn in the regular font, right-aligned in their own columns.
        p.setFont(paint.Regular);
        PlaceRight(p, FormatCount(info.Size), col.Size.Left, col.Size.Right(), infoTop, infoBottom);
        PlaceRight(p, RowDateText(info.Stamp()), col.Date.Left, col.Date.Right(), infoTop, infoBottom);
        PlaceRight(p, RowTimeText(info.Stamp()), col.Time.Left, col.Time.Right(), infoTop, infoBottom);
    };
    const cRowSideText src = RowSideText(c, paint, false);
    const cRowSideText dest = RowSideText(c, paint, true);
    side(layout.Src, c.SrcFileInfo, src.Directory, src.Name);
    side(layout.Dest, c.DestFileInfo, dest.Directory, dest.Name);

    // The arrow is centred vertically in the row rectangle, in the column between the two sides.
    DrawCategorySymbol(p, layout.colArrow, top + (r.height() - s.szArrowY) / 2, c.Flags, paint.Colour,
                       paint.Rx, paint.Ry);
    return layout.colArrow;
}
