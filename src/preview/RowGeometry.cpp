/*
 * Computes pixel spans for the preview rows from a row's left end L, its right end E and the sizes
 * in cRowSizes. Folder rows put four count columns at the right end, with the title filling the
 * rest. File rows split the width into a source half and a destination half around the arrow
 * column, in one-line or two-line form. The name-cell and middle-shortening helpers decide how a
 * directory and a name share a cell.
 */
#include "preview/RowGeometry.h"

#include <algorithm>

int LittleItemHeight(int h, const cRowSizes& s)
{
    // With h 13 and the default icon heights of 12 and 16, the result is 17.
    return std::max({h + 4, s.szFolderY, s.szArrowY});
}

int BigItemHeight(int h, const cRowSizes& s)
{
    return std::max({2 * h + 8, s.szFolderY, s.szArrowY});
}

cFolderRowLayout FolderRowLayout(int L, int E, const cRowSizes& s)
{
    cFolderRowLayout r;
    const int step = s.szCounter + s.szGap;
    // The columns are laid out right to left. With a counter width of 40 and a gap of 5, the step
    // is 45, so Counts[0] starts at E − 180 and Counts[3] starts at E − 45, ending a gap short of
    // E.
    for (int k = 4; k >= 1; --k)
        r.Counts[4 - k] = {E - k * step, s.szCounter};
    const int left = L + s.szIndent;
    r.Title = {left, E - 4 * step - s.szGap - left};
    return r;
}

namespace {
// The lower line of a side in two-line display: time, date and size right-aligned to the name's end.
void LowerLine(cSideLayout& side, const cRowSizes& s)
{
    // Spans are built leftward from the name's right end, so the lower line ends where the name
    // ends.
    const int end = side.Name.Right();
    side.Time = {end - s.szTime, s.szTime};
    side.Date = {side.Time.Left - s.szGap - s.szDate, s.szDate};
    side.Size = {side.Date.Left - s.szGap - s.szSize, s.szSize};
}
// The rest of a side in one-line display, after its name.
void SameLine(cSideLayout& side, const cRowSizes& s)
{
    side.Size = {side.Name.Right() + s.szGap, s.szSize};
    side.Date = {side.Size.Right() + s.szGap, s.szDate};
    side.Time = {side.Date.Right() + s.szGap, s.szTime};
}
} // namespace

cFileRowLayout FileRowLayout(int L, int E, const cRowSizes& s, bool oneLine)
{
    cFileRowLayout r;
    // Half of what remains after the indent and the arrow goes to each side.
    const int half = (E - L - s.szIndent - s.szArrowX) / 2;
    if (oneLine) {
        // In one-line form, the name gives up room for the three columns and their four gaps.
        r.N = half - s.szSize - s.szDate - s.szTime - 4 * s.szGap;
        r.Src.Name = {L + s.szIndent, r.N};
        SameLine(r.Src, s);
        r.colArrow = r.Src.Time.Right() + s.szGap;
        r.Dest.Name = {r.colArrow + s.szArrowX + s.szGap, r.N};
        SameLine(r.Dest, s);
    } else {
        r.N = half - s.szGap;
        r.Src.Name = {L + s.szIndent, r.N};
        LowerLine(r.Src, s);
        r.colArrow = r.Src.Name.Right() + s.szGap;
        r.Dest.Name = {r.colArrow + s.szArrowX + s.szGap, r.N};
        LowerLine(r.Dest, s);
    }
    return r;
}

cNameCell NameCellLayout(int x, int N, int wD, int wF, int szEllipsis)
{
    cNameCell c;
    // The cases are tried in order. For example, N 200, wF 150 and wD 80 fails the second test (80
    // > 50), so the directory gets 50 pixels, shortened or replaced by the ellipsis depending on
    // szEllipsis.
    if (wF > N) {
        c.Kind = cNameCellKind::ShortName;
        c.Name = {x, N};
    } else if (wD <= N - wF) {
        c.Kind = cNameCellKind::Whole;
        c.Directory = {x, wD};
        c.Name = {x + wD, N - wD};
    } else {
        c.Kind = N - wF >= szEllipsis ? cNameCellKind::ShortDirectory : cNameCellKind::EllipsisDirectory;
        c.Directory = {x, N - wF};
        c.Name = {x + N - wF, wF};
    }
    return c;
}

cShortened MiddleShortened(int x, int W, int szEllipsis)
{
    cShortened r;
    // With W 101 and an ellipsis of 20, Start is 40 wide and the ellipsis spans 40–60. End takes
    // the remaining 41, so the three pieces fill W exactly.
    const int startWidth = W / 2 - szEllipsis / 2;
    r.Start = {x, startWidth};
    r.Ellipsis = {r.Start.Right(), szEllipsis};
    r.End = {r.Ellipsis.Right(), x + W - r.Ellipsis.Right()};
    return r;
}

cStripLayout StripLayout(int clientWidth, const cRowSizes& s, int buttonWidth)
{
    cStripLayout r;
    const int x0 = s.szMargin + 2;
    const int x1 = clientWidth - s.szMargin;
    // The strip halves follow the same split as file rows, less a gap, so the boxes line up over
    // the columns.
    const int w = (x1 - x0 - s.szIndent - s.szArrowX) / 2 - s.szGap + 1;
    r.Src = {x0 + s.szIndent, w};
    r.Dest = {r.Src.Right() + s.szGap + s.szArrowX + s.szGap, w};
    r.ButtonLeft = r.Src.Right() + s.szGap + (s.szArrowX - buttonWidth) / 2;
    return r;
}
