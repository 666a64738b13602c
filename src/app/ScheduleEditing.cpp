/*
 * Computes the scheduler dialog's geometry without drawing: minutes of the day become points on
 * one of two stacked clock faces and points become minutes again, an x position becomes an
 * entry-row column, and entries are toggled, placed in time order or generated by a fill. PointAt,
 * through MinutesToAngle and DegToRad, turns a minute into a point; PointToMinutes inverts it with
 * atan2 and picks the face by height.
 */
#include "app/ScheduleEditing.h"

#include "app/Scheduler.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <numbers>

QPoint cClockGeometry::PointAt(int face, double degrees, double distance) const
{
    const double a = DegToRad(degrees);
    const QPoint centre = Centre(face);
    // Each offset is truncated toward zero, not rounded: minute 0 gives angle -90, so cos is a
    // tiny fraction that becomes 0 and sin gives -distance, which is straight above the centre.
    return centre + QPoint(int(std::trunc(distance * std::cos(a))), int(std::trunc(distance * std::sin(a))));
}

QPoint cClockGeometry::MinutesToPoint(int minutes) const
{
    // Minutes 720 and later go to face 1; MinutesToAngle(720) is 270, the same direction as -90,
    // so noon sits at the top of the lower face.
    return PointAt(minutes >= 720 ? 1 : 0, MinutesToAngle(minutes), Radius);
}

int cClockGeometry::PointToMinutes(const QPoint& point) const
{
    const int face = FaceAt(point);
    const double dx = point.x() - C();
    // Turns the screen offset into one where y grows upward, measured from the centre of the face
    // the point lies on.
    const double dy = C() - (point.y() - face * 2 * C());
    // atan2 counts counterclockwise from the right; negating it and adding 90 counts clockwise
    // from the top. A point right of the centre gives 90 degrees, so 180 minutes; a point left of
    // it gives -90, then 270, so 540.
    double degrees = -std::atan2(dy, dx) * 180.0 / std::numbers::pi + 90.0;
    if (degrees < 0)
        degrees += 360.0;
    // Degrees lie in [0, 360), so this is below 720; the cap keeps a float edge from yielding the
    // other face's first minute.
    const int minutes = std::min(int(std::trunc(2.0 * degrees)), 719);
    return minutes + face * 720;
}

std::array<QPoint, 3> cClockGeometry::GetHandPoints(int minutes) const
{
    const int face = minutes >= 720 ? 1 : 0;
    const double angle = MinutesToAngle(minutes);
    return {MinutesToPoint(minutes), PointAt(face, angle - 3, Radius + Marker),
            PointAt(face, angle + 3, Radius + Marker)};
}

bool cClockGeometry::HandContains(int minutes, const QPoint& point) const
{
    // Inside or on the edge of the triangle: the point lies on the same side of all three edges.
    const std::array<QPoint, 3> t = GetHandPoints(minutes);
    auto side = [&point](const QPoint& a, const QPoint& b) {
        // The cross product is taken in 64 bits so that large coordinates cannot overflow int.
        return qint64(b.x() - a.x()) * (point.y() - a.y()) - qint64(b.y() - a.y()) * (point.x() - a.x());
    };
    const qint64 s0 = side(t[0], t[1]);
    const qint64 s1 = side(t[1], t[2]);
    const qint64 s2 = side(t[2], t[0]);
    const bool anyNegative = s0 < 0 || s1 < 0 || s2 < 0;
    const bool anyPositive = s0 > 0 || s1 > 0 || s2 > 0;
    // A zero side counts as on the edge, so a point on a triangle's border is inside.
    return !(anyNegative && anyPositive);
}

int MinutesToAngle(int minutes)
{
    // Integer division gives two minutes the same angle: minutes 6 and 7 both give -87.
    return minutes / 2 - 90;
}

double DegToRad(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

int ClockRadius(int clientWidth, int clientHeight, int margin)
{
    // Equals min((w - 2m) / 2, (h - 4m) / 4), because two faces need 4 * (r + m) of height. With w
    // 300, h 500, m 16: min(268, 234) / 2 is 117. At least 1 for tiny windows.
    return std::max(std::min(clientWidth - 2 * margin, (clientHeight - 4 * margin) / 2) / 2, 1);
}

int cScheduleColumns::Left(int column) const
{
    if (column == ColumnTick)
        return 0;
    if (column == ColumnTime)
        return Gap + 14;
    // Weekday columns follow the tick and time columns. With Gap 4, column 1 starts at 18 + 84 =
    // 102 and column 2 at 138.
    return (Gap + 14) + (80 + Gap) + (column - 1) * (32 + Gap);
}

int cScheduleColumns::Width(int column) const
{
    if (column == ColumnTick)
        return Gap + 14;
    if (column == ColumnTime)
        return 80 + Gap;
    return 32 + Gap;
}

int cScheduleColumns::ColumnAt(int x) const
{
    // Only columns 0 to 7 are tried, so an x in the time column, or beyond the last column, gives
    // -1.
    for (int column = ColumnTick; column <= 7; ++column) {
        if (x >= Left(column) && x < Left(column) + Width(column))
            return column;
    }
    return -1;
}

std::uint32_t ColumnDay(int column)
{
    // Mask column 1 maps to weekday 0, Monday; column 7 to Sunday.
    return scWeekday(column - 1);
}

std::uint32_t ToggleColumn(std::uint32_t entry, int column)
{
    // The tick column flips only the off bit; the weekdays and the minute stay.
    if (column == ColumnTick)
        return entry ^ scOff;
    if (column >= 1 && column <= 7)
        return entry ^ ColumnDay(column);
    return entry;
}

int SortedPosition(const std::vector<std::uint32_t>& sorted, std::uint32_t entry)
{
    // upper_bound needs Sorted ordered by minute and compares only the minute bits, so the new
    // entry lands after those of the same minute.
    const auto at =
        std::upper_bound(sorted.begin(), sorted.end(), entry, [](std::uint32_t a, std::uint32_t b) {
            return (a & scMinuteMask) < (b & scMinuteMask);
        });
    return int(at - sorted.begin());
}

QString EntryTimeText(std::uint32_t entry)
{
    if (!EntryIsSound(entry))
        return QStringLiteral("--:--");
    const int m = int(entry & scMinuteMask);
    // The minute is split into hour and minute and formatted in the current locale's short form.
    return QLocale().toString(QTime(m / 60, m % 60), QLocale::ShortFormat);
}

std::vector<std::uint32_t> FillEntries(int from, int until, int step, bool hours, std::uint32_t days)
{
    std::vector<std::uint32_t> entries;
    // A step of zero or less would never advance the loop, so it yields nothing.
    if (step <= 0)
        return entries;
    if (hours)
        step *= 60;
    // Each entry carries the given day bits and no off bit. From 480 to 600 every 1 hour gives
    // 480, 540 and 600.
    for (int m = from; m <= until; m += step)
        entries.push_back(days | std::uint32_t(m));
    return entries;
}

int FillStep(const QString& everyText)
{
    bool ok = false;
    const int step = everyText.trimmed().toInt(&ok);
    // A text that is not a number gives 1; 0 or a negative number is returned as it is and makes
    // FillEntries add nothing.
    return ok ? step : 1;
}
