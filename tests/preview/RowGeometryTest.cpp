/*
 * Checks the layout arithmetic of preview rows with fixed sizes. It covers row heights from the
 * font, one-line and two-line columns of file rows, how the name cell shortens the directory or
 * the name, middle shortening, folder rows and the strip. Every expected coordinate follows from
 * the widths in Sizes and the row bounds passed in.
 */
#include "preview/RowGeometry.h"

#include <gtest/gtest.h>

namespace {
// Fixed widths for the counter, size, date, time and ellipsis, so that every expected edge below
// can be worked out by hand.
cRowSizes Sizes()
{
    cRowSizes s;
    s.szCounter = 40;
    s.szSize = 80;
    s.szDate = 60;
    s.szTime = 50;
    s.szEllipsis = 15;
    return s;
}
} // namespace

// Row heights follow the font size but never go below 16, so with font sizes 6 and 3 both row
// kinds stay at 16.
TEST(RowGeometry, RowHeightsFollowTheFontButNeverGoBelowTheImages)
{
    const cRowSizes s;
    EXPECT_EQ(LittleItemHeight(11, s), 16);
    EXPECT_EQ(BigItemHeight(11, s), 30);
    EXPECT_EQ(LittleItemHeight(20, s), 24);
    EXPECT_EQ(LittleItemHeight(6, s), 16);
    EXPECT_EQ(BigItemHeight(3, s), 16);
}

TEST(RowGeometry, OneLineColumnsFillTheRow)
{
    // The cells run in order with 5-pixel gaps. The name runs from 21 to 291, then the size from
    // 296 to 376, the date from 381 to 441, the time from 446 to 496 and the arrow from 501. The
    // destination columns start at 527 and end at the row's right edge, 1002.
    const cFileRowLayout r = FileRowLayout(2, 1002, Sizes(), true);
    EXPECT_EQ(r.N, 270);
    EXPECT_EQ(r.Src.Name.Left, 21);
    EXPECT_EQ(r.Src.Size.Left, 296);
    EXPECT_EQ(r.Src.Date.Left, 381);
    EXPECT_EQ(r.Src.Time.Left, 446);
    EXPECT_EQ(r.colArrow, 501);
    EXPECT_EQ(r.Dest.Name.Left, 527);
    EXPECT_EQ(r.Dest.Time.Right(), 1002);
}

TEST(RowGeometry, TwoLineColumnsEndWithTheNameCell)
{
    const cFileRowLayout r = FileRowLayout(2, 1002, Sizes(), false);
    // Over two lines the name takes the whole width from 21 to 496. The time, date and size cells
    // line up from its right end, with time ending at 496, date at 441 and size at 376.
    EXPECT_EQ(r.N, 475);
    EXPECT_EQ(r.Src.Name.Left, 21);
    EXPECT_EQ(r.Src.Time.Left, 446);
    EXPECT_EQ(r.Src.Time.Right(), r.Src.Name.Right());
    EXPECT_EQ(r.Src.Date.Right(), 441);
    EXPECT_EQ(r.Src.Size.Right(), 376);
    EXPECT_EQ(r.colArrow, 501);
    EXPECT_EQ(r.Dest.Name.Left, 527);
    EXPECT_EQ(r.Dest.Time.Right(), 1002);
}

TEST(RowGeometry, NameCellCases)
{
    struct Case
    {
        int wD, wF;
        cNameCellKind kind;
        int dirWidth, nameLeft;
    };
    const Case cases[] = {
        {30, 50, cNameCellKind::Whole, 30, 130},          {80, 50, cNameCellKind::ShortDirectory, 50, 150},
        {80, 85, cNameCellKind::ShortDirectory, 15, 115}, {80, 90, cNameCellKind::EllipsisDirectory, 10, 110},
        {10, 120, cNameCellKind::ShortName, 0, 100},
    };
    for (const Case& k : cases) {
        // The cell starts at 100, is 100 wide and uses an ellipsis 15 wide. For example, 30 plus
        // 50 fits, so the name starts at 130. With 80 and 85, the directory is cut to the 15 that
        // remain. With 90, only 10 remain, less than the ellipsis, so the ellipsis replaces the
        // directory. A name of 120 takes the whole cell. The name always ends at 200.
        const cNameCell c = NameCellLayout(100, 100, k.wD, k.wF, 15);
        EXPECT_EQ(c.Kind, k.kind) << k.wD << " " << k.wF;
        EXPECT_EQ(c.Directory.Width, k.dirWidth) << k.wD << " " << k.wF;
        EXPECT_EQ(c.Name.Left, k.nameLeft) << k.wD << " " << k.wF;
        EXPECT_EQ(c.Name.Right(), 200);
    }
}

TEST(RowGeometry, MiddleShortenedFolderRowAndStrip)
{
    // Without the ellipsis, 85 of the 100 remain. The start gets 43 and the end gets 42, running
    // from 58 to 100.
    const cShortened m = MiddleShortened(0, 100, 15);
    EXPECT_EQ(m.Start.Width, 43);
    EXPECT_EQ(m.Ellipsis.Left, 43);
    EXPECT_EQ(m.End.Left, 58);
    EXPECT_EQ(m.End.Right(), 100);

    const cFolderRowLayout f = FolderRowLayout(2, 502, Sizes());
    // Four count cells, each 40 wide with 5-pixel gaps, start at 322, 367, 412 and 457. The last
    // ends 5 before the right edge, and the title ends 5 before the first count cell.
    EXPECT_EQ(f.Counts[0].Left, 322);
    EXPECT_EQ(f.Counts[3].Left, 457);
    EXPECT_EQ(f.Counts[3].Right(), 497);
    EXPECT_EQ(f.Title.Left, 21);
    EXPECT_EQ(f.Title.Right(), 317);

    const cStripLayout s = StripLayout(1004, Sizes(), 21);
    EXPECT_EQ(s.Src.Left, 23);
    EXPECT_EQ(s.Src.Width, 475);
    EXPECT_EQ(s.Dest.Left, 529);
    EXPECT_EQ(s.ButtonLeft, 503);
}
