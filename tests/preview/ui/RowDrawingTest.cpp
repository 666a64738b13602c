/*
 * Tests the drawing and text of one preview-list row. The fixture paints a file row in black on a
 * white image through DrawFileRow. Drawn then tells whether any pixel in a column range is no
 * longer white. The layout and shortening functions are called with the same bounds to find where
 * each part belongs. The other tests check the text a row shows or reads aloud rather than its
 * pixels.
 */
#include "preview/ui/RowDrawing.h"

#include "model/Names.h"
#include "support/ShownNames.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {
constexpr std::uint64_t Jan1 = 133'485'768'000'000'000ULL;

// Whether anything but the white background was drawn in [x1, x2) of the image.
bool Drawn(const QImage& image, int x1, int x2)
{
    // Clamps the range to the image, so ranges past either edge are allowed; an empty range gives
    // false.
    for (int x = std::max(0, x1); x < std::min(image.width(), x2); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return true;
    return false;
}

struct Fixture
{
    TMyStringList Src, Dest;
    cRowPaint Paint;
    // Every colour is black, and the regular and bold fonts start from the default font, so
    // anything drawn differs from the white background.
    Fixture()
    {
        Src.Add(QStringLiteral("\\Source\\Folder\\"));
        Dest.Add(QStringLiteral("\\Backup\\Folder\\"));
        Paint.Regular = QFont();
        Paint.Bold = QFont();
        Paint.Bold.setBold(true);
        Paint.Sizes = MeasureRowSizes(Paint.Regular, Paint.Bold);
        for (QColor& c : Paint.Category)
            c = Qt::black;
        Paint.FolderText = Qt::black;
        Paint.SrcDirectories = &Src;
        Paint.DestDirectories = &Dest;
        // The line height is the small item height, the same height Draw gives its image.
        Paint.LineHeight = Paint.Sizes.szLittleItem;
    }
    QImage Draw(const cCandidate& c, int width, int& colArrow)
    {
        QImage image(width, Paint.Sizes.szLittleItem, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // Leaves 2 pixels at each edge and returns the x where the arrow between the two sides
        // starts.
        colArrow = DrawFileRow(p, image.rect(), 2, width - 2, c, Paint);
        return image;
    }
};
} // namespace

TEST(RowDrawing, MissingSideShowsItsDirectoryOnlyWithAlwaysShowPaths)
{
    Fixture f;
    cFileInfo src;
    src.LastWriteTime = Jan1;
    src.Size = 5;
    const cCandidate c(0, QStringLiteral("report"), QStringLiteral(".txt"), src, cFileInfo(), cfForward);
    const int width = 900;
    int arrow = 0;
    f.Paint.ForcePaths = false;
    QImage image = f.Draw(c, width, arrow);
    // The destination part starts after the arrow and a gap.
    const int destStart = arrow + f.Paint.Sizes.szArrowX + f.Paint.Sizes.szGap;
    EXPECT_TRUE(Drawn(image, 0, arrow));                              // the source side
    EXPECT_TRUE(Drawn(image, arrow, arrow + f.Paint.Sizes.szArrowX)); // the arrow
    // With ForcePaths off, a side with no file draws nothing, not even its directory.
    EXPECT_FALSE(Drawn(image, destStart, width));                     // nothing of the destination
    f.Paint.ForcePaths = true;
    image = f.Draw(c, width, arrow);
    EXPECT_TRUE(Drawn(image, destStart, width));
}

TEST(RowDrawing, ANameWiderThanItsCellShowsStartEllipsisAndEnd)
{
    Fixture f;
    cFileInfo side;
    side.LastWriteTime = Jan1;
    // 200 wide letters cannot fit the source name cell of a 700-pixel row.
    const QString longName = QString(200, u'W');
    const cCandidate c(0, longName, QStringLiteral(".txt"), side, side, cfSkip);
    int arrow = 0;
    const QImage image = f.Draw(c, 700, arrow);
    // The same bounds Draw uses for a 700-pixel image: 2 to 700 less 2.
    const cFileRowLayout layout = FileRowLayout(2, 698, f.Paint.Sizes, true);
    const cShortened s =
        MiddleShortened(layout.Src.Name.Left, layout.Src.Name.Width, f.Paint.Sizes.szEllipsis);
    // Start and end are drawn, and nothing spills past the name cell into the size column's gap.
    EXPECT_TRUE(Drawn(image, s.Start.Left, s.Start.Right()));
    EXPECT_TRUE(Drawn(image, s.End.Left, s.End.Right()));
    EXPECT_FALSE(Drawn(image, layout.Src.Name.Right() + 1, layout.Src.Size.Left));
}

namespace {
// The list and the printout show names and folders as they are on disk, not in the model's form.
TEST(RowDrawing, NamesAndFoldersShowAsTheyAreOnDisk)
{
    Fixture f;
    // Directory index 1 on each side holds a folder in the model's form, which must show with ':'
    // on screen.
    f.Src.Add(QStringLiteral("\\Data\\a\uF03Ab\\"));
    f.Dest.Add(QStringLiteral("\\Backup\\a\uF03Ab\\"));
    for (const cShownName& name : ShownNames) {
        QString filen, ext;
        SplitFileExt(ModelOf(name), filen, ext);
        // Directory index 1 picks the folders added above, not the fixture's first ones.
        const cCandidate c(1, filen, ext, cFileInfo(), cFileInfo(), cfForward);
        const cRowSideText src = RowSideText(c, f.Paint, false);
        const cRowSideText dest = RowSideText(c, f.Paint, true);
        EXPECT_EQ(src.Name, ShownOf(name)) << name.Shown;
        EXPECT_EQ(dest.Name, ShownOf(name)) << name.Shown;
        EXPECT_EQ(src.Directory, QStringLiteral("\\Data\\a:b\\"));
        EXPECT_EQ(dest.Directory, QStringLiteral("\\Backup\\a:b\\"));
    }
    // Folder titles convert the same way and keep their "... " prefix.
    const cFolder folder(QStringLiteral("... \\a\uF03Ab\\"), 0, true, 1);
    EXPECT_EQ(FolderRowTitle(folder), QStringLiteral("... \\a:b\\"));
}

// A screen reader hears one byte in the singular.
TEST(RowDrawing, ARowReadsOneByteInTheSingular)
{
    cFileInfo one;
    cFileInfo two;
    one.LastWriteTime = two.LastWriteTime = Jan1;
    one.Size = 1;
    two.Size = 2;
    const cCandidate c(0, QStringLiteral("a"), QStringLiteral(".txt"), one, two, cfForward);
    // No directory lists are passed; the text still reads both sizes, singular for 1 byte and
    // plural for 2.
    const QString text = FileRowText(c, nullptr, nullptr);
    EXPECT_TRUE(text.contains(QStringLiteral("; source 1 byte, "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("; destination 2 bytes, "))) << text.toStdString();
}
} // namespace
