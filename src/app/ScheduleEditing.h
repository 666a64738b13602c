#pragma once

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// What the scheduler dialog computes without drawing: where a time lies on the two clock faces, which
// time a point on them means, which column of an entry row a click hits, where an entry goes in the
// sorted list and which entries a fill adds.

// The sizes of the scheduler dialog, in logical pixels.
constexpr int ScheduleGap = 4;
constexpr int ScheduleMargin = 16;
constexpr int ScheduleMarker = 15;
constexpr int ScheduleRowHeight = 26;

// The two clock faces stacked in one list: face 0 shows the minutes 0 to 719 (midnight to noon), face 1
// the minutes 720 to 1439. Each face is 2 * (Radius + Margin) high; its centre lies Radius + Margin to
// the right of the list's left edge and below the face's top.
struct cClockGeometry
{
    int Radius = 100;
    int Margin = ScheduleMargin;
    int Marker = ScheduleMarker;

    // Half the height of one face, and the distance of a face's centre from its left and top edge.
    int C() const { return Radius + Margin; }
    // The centre of a face.
    QPoint Centre(int face) const { return QPoint(C(), C() + face * 2 * C()); }
    // The face a point lies on.
    int FaceAt(const QPoint& point) const { return point.y() <= 2 * C() ? 0 : 1; }

    // The point at an angle (degrees, clockwise on the screen from the right) and distance from the
    // centre of a face, each coordinate cut to a whole pixel.
    QPoint PointAt(int face, double degrees, double distance) const;
    // The point of a minute of the day on the rim of its face.
    QPoint MinutesToPoint(int minutes) const;
    // The minute of the day a point means: two minutes per degree clockwise from the top.
    int PointToMinutes(const QPoint& point) const;
    // The marker of an entry: its tip touches the rim at the entry's angle, its base lies Marker pixels
    // outside, 3 degrees to either side.
    std::array<QPoint, 3> GetHandPoints(int minutes) const;
    bool HandContains(int minutes, const QPoint& point) const;
};

// The angle of a minute of the day: minute 0 at the top, one degree per two minutes, clockwise.
int MinutesToAngle(int minutes);
double DegToRad(double degrees);

// The radius that fits two faces, one above the other, into a list of the given client size.
int ClockRadius(int clientWidth, int clientHeight, int margin = ScheduleMargin);

// The nine columns of an entry row, left to right: the tick column, the time column and Monday to
// Sunday. Mask bits: bit 0 the tick column, bits 1 to 7 Monday to Sunday, bit 8 the time column.
constexpr int ColumnTick = 0;
constexpr int ColumnTime = 8;
constexpr unsigned AllColumns = 0x1FF;
struct cScheduleColumns
{
    int Gap = ScheduleGap;
    // Left edge and width of a column by its mask bit.
    int Left(int column) const;
    int Width(int column) const;
    // The column a click at x changes: ColumnTick or 1 to 7 for a weekday; -1 for the time column and
    // beyond the last column.
    int ColumnAt(int x) const;
};

// The entry after a click on a column of its row: the tick column switches it on or off, a weekday
// column flips that day; other columns change nothing.
std::uint32_t ToggleColumn(std::uint32_t entry, int column);

// The weekday bit of a mask column (1 = Monday .. 7 = Sunday).
std::uint32_t ColumnDay(int column);

// The place of an entry in a list sorted by the time of day: after every entry of the same or an
// earlier minute, so that entries of one minute keep the order in which they came.
int SortedPosition(const std::vector<std::uint32_t>& sorted, std::uint32_t entry);

// The entry's time as the list shows it: the short time format, or "--:--" for a value that is not a
// time of day.
QString EntryTimeText(std::uint32_t entry);

// The entries a fill adds: switched on, the given weekdays, from the minute From up to and including
// Until in steps of Step minutes (hours when Hours). Nothing when Step is not above 0 or From is later
// than Until.
std::vector<std::uint32_t> FillEntries(int from, int until, int step, bool hours, std::uint32_t days);

// The step the "every" field means: its number, 1 when it holds no number.
int FillStep(const QString& everyText);
