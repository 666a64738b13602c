#include "app/ScheduleEditing.h"

#include "app/Scheduler.h"

#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

namespace {
constexpr int At(int hour, int minute)
{
    return hour * 60 + minute;
}
} // namespace

TEST(ClockFaces, MinutesToPointOnBothFaces)
{
    cClockGeometry g;
    g.Radius = 100; // c = 116; the lower face's centre lies 232 pixels lower
    const struct
    {
        int Minutes;
        QPoint Point;
    } cases[] = {
        {At(0, 0), {116, 16}},   {At(3, 0), {216, 116}},  {At(6, 0), {116, 216}},  {At(9, 0), {16, 116}},
        {At(12, 0), {116, 248}}, {At(15, 0), {216, 348}}, {At(18, 0), {116, 448}}, {At(21, 0), {16, 348}},
        {At(1, 30), {186, 46}},  {At(1, 31), {186, 46}}, // one degree per two minutes
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.MinutesToPoint(c.Minutes), c.Point) << c.Minutes;
}

TEST(ClockFaces, PointToMinutesInTwoMinuteSteps)
{
    cClockGeometry g;
    g.Radius = 100;
    const struct
    {
        QPoint Point;
        int Minutes;
    } cases[] = {
        {{116, 216}, At(6, 0)},  // bottom of the upper face
        {{116, 448}, At(18, 0)}, // bottom of the lower face
        {{116, 16}, At(0, 0)},   // top of the upper face
        {{116, 248}, At(12, 0)}, // top of the lower face
        {{216, 116}, At(3, 0)},  {{16, 348}, At(21, 0)},
        {{115, 16}, At(11, 58)}, // just left of the top: the end of the face
        {{116, 232}, At(6, 0)},  // the last row of the upper face
        {{116, 233}, At(12, 0)}, // the first row of the lower face, above its centre
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.PointToMinutes(c.Point), c.Minutes) << c.Point.x() << "," << c.Point.y();

    // Every even minute survives the way to the rim and back.
    for (int m = 0; m < 1440; m += 2) {
        const QPoint rim = g.MinutesToPoint(m);
        const int back = g.PointToMinutes(rim);
        EXPECT_LE(std::abs(back - m), 2) << m;
    }
}

TEST(ClockFaces, HandsAreHitOnTheirMarkerOnly)
{
    cClockGeometry g;
    g.Radius = 100;
    // The marker of 6:00 points up from below the upper face.
    EXPECT_TRUE(g.HandContains(At(6, 0), {116, 218}));
    EXPECT_TRUE(g.HandContains(At(6, 0), {116, 216})); // its tip
    EXPECT_FALSE(g.HandContains(At(6, 0), {116, 200}));
    EXPECT_FALSE(g.HandContains(At(18, 0), {116, 218}));
    EXPECT_TRUE(g.HandContains(At(18, 0), {116, 455}));
}

TEST(ClockFaces, RadiusFitsTwoFaces)
{
    EXPECT_EQ(ClockRadius(400, 600), (std::min(400 - 32, (600 - 64) / 2)) / 2);
    EXPECT_EQ(ClockRadius(200, 1000), (200 - 32) / 2);
    EXPECT_GE(ClockRadius(0, 0), 1);
}

TEST(ScheduleColumns, ClicksHitTickAndWeekdaysButNotTheTime)
{
    cScheduleColumns cols;
    const struct
    {
        int X;
        int Column;
    } cases[] = {
        {0, ColumnTick}, {17, ColumnTick}, {18, -1}, {101, -1}, {102, 1}, {137, 1},
        {138, 2},        {318, 7},         {353, 7}, {354, -1}, {-1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cols.ColumnAt(c.X), c.Column) << c.X;

    const std::uint32_t entry = scMonday | At(9, 30);
    EXPECT_EQ(ToggleColumn(entry, ColumnTick), entry | scOff);
    EXPECT_EQ(ToggleColumn(entry, 1), std::uint32_t(At(9, 30)));
    EXPECT_EQ(ToggleColumn(entry, 7), entry | scSunday);
    EXPECT_EQ(ToggleColumn(entry, -1), entry);
}

TEST(ScheduleList, SortedByMinuteWithTiesInArrivalOrder)
{
    const std::vector<std::uint32_t> list{scMonday | 60u, scTuesday | 60u, 120u};
    EXPECT_EQ(SortedPosition(list, 0u), 0);
    EXPECT_EQ(SortedPosition(list, scSunday | 60u), 2);
    EXPECT_EQ(SortedPosition(list, scOff | 500u), 3);
    // The day bits and the switch do not count: 9:30 sorts after 1:00 whatever its bits.
    EXPECT_EQ(SortedPosition({scOff | 60u}, 570u), 1);
}

TEST(ScheduleList, TimesAsShownAndValuesThatAreNoTime)
{
    EXPECT_EQ(EntryTimeText(scMonday | At(9, 30)),
              QLocale().toString(QTime(9, 30), QLocale::ShortFormat));
    EXPECT_EQ(EntryTimeText(1440u), QStringLiteral("--:--"));
    EXPECT_EQ(EntryTimeText(0x00010000u | 60u), QStringLiteral("--:--"));
}

TEST(ScheduleFill, EntriesOfAFill)
{
    const std::uint32_t days = scMonday | scFriday;
    EXPECT_EQ(FillEntries(At(8, 0), At(9, 0), 20, false, days),
              (std::vector<std::uint32_t>{days | 480u, days | 500u, days | 520u, days | 540u}));
    EXPECT_TRUE(FillEntries(At(9, 0), At(8, 0), 20, false, days).empty());
    EXPECT_EQ(FillEntries(0, At(23, 0), 2, true, days).size(), 12u);
    EXPECT_EQ(FillEntries(At(7, 0), At(7, 0), 5, false, 0), (std::vector<std::uint32_t>{420u}));
    EXPECT_TRUE(FillEntries(0, 100, 0, false, days).empty());

    EXPECT_EQ(FillStep(QStringLiteral("15")), 15);
    EXPECT_EQ(FillStep(QString()), 1);
    EXPECT_EQ(FillStep(QStringLiteral("x")), 1);
    EXPECT_EQ(FillStep(QStringLiteral("0")), 0);
}
