/*
 * Tests FileTime, a 64-bit count of 100 ns ticks held as low and high 32-bit halves, where zero
 * ticks means no time. It covers conversions to and from QDateTime, timespec, and fractional day
 * values counted from 1899-12-30, plus shifts between UTC and local time. Dates before 1601 give
 * zero when converted from QDateTime or day values, but a timespec for a real file keeps a nonzero
 * value.
 */
#include "platform/FileTime.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

constexpr std::uint64_t Ticks2000 = 125'911'584'000'000'000; // 2000-01-01 00:00 UTC
constexpr std::uint64_t Ticks1899 = 94'353'120'000'000'000;  // 1899-12-30 00:00

// Builds UTC values so the expected results do not depend on the machine's zone.
QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

TEST(FileTime, HalvesAreLowThenHigh)
{
    // The constructor takes the low half first: 0x89ABCDEF is the low word and 0x01234567 the high
    // one.
    const FileTime t(0x89ABCDEFu, 0x01234567u);
    EXPECT_EQ(t.Ticks(), 0x0123456789ABCDEFull);
    EXPECT_EQ(t.Low(), 0x89ABCDEFu);
    EXPECT_EQ(t.High(), 0x01234567u);
    EXPECT_TRUE(FileTime().IsZero());
}

TEST(FileTime, KnownDatesConvertBothWays)
{
    EXPECT_EQ(FileTimeFromQDateTime(Utc(2000, 1, 1)).Ticks(), Ticks2000);
    EXPECT_EQ(FileTimeToQDateTime(FileTime(Ticks2000)), Utc(2000, 1, 1));
    EXPECT_EQ(FileTimeFromQDateTime(Utc(1970, 1, 1)).Ticks(), FileTime::UnixEpochTicks);
    // a local QDateTime is taken at its own zone
    EXPECT_EQ(FileTimeFromQDateTime(Utc(2000, 1, 1).toLocalTime()).Ticks(), Ticks2000);

    // Zero ticks converts to 1601-01-01 in UTC. Going back, that date, any earlier date and an
    // invalid QDateTime all give 0.
    const QDateTime zero = FileTimeToQDateTime(FileTime());
    EXPECT_EQ(zero, Utc(1601, 1, 1));
    EXPECT_EQ(zero.timeSpec(), Qt::UTC);
    EXPECT_EQ(FileTimeFromQDateTime(Utc(1601, 1, 1)).Ticks(), 0u);
    EXPECT_EQ(FileTimeFromQDateTime(Utc(1500, 1, 1)).Ticks(), 0u);
    EXPECT_EQ(FileTimeFromQDateTime(QDateTime()).Ticks(), 0u);
}

TEST(FileTime, QDateTimeKeepsMillisecondsAndDropsTheRest)
{
    const QDateTime t = Utc(2024, 2, 29, 13, 45, 10, 123);
    EXPECT_EQ(FileTimeToQDateTime(FileTimeFromQDateTime(t)), t);
    // 9999 ticks is just under one millisecond, yet the QDateTime stays the same: the part below a
    // millisecond is dropped, not rounded up.
    const FileTime fine(FileTimeFromQDateTime(t).Ticks() + 9999);
    EXPECT_EQ(FileTimeToQDateTime(fine), t);
}

TEST(FileTime, DateValues)
{
    EXPECT_DOUBLE_EQ(FileTimeToDateValue(FileTime(Ticks1899)), 0.0);
    EXPECT_DOUBLE_EQ(FileTimeToDateValue(FileTime()), DateValueOf1601);
    // -109205 is the day count from 1899-12-30 back to 1601-01-01, which is tick zero.
    EXPECT_DOUBLE_EQ(DateValueOf1601, -109205.0);
    EXPECT_EQ(DateValueToFileTime(0.0).Ticks(), Ticks1899);
    EXPECT_EQ(DateValueToFileTime(DateValueOf1601).Ticks(), 0u);
    EXPECT_EQ(DateValueToFileTime(-200000.0).Ticks(), 0u); // before 1601

    // 2000-01-01 12:00 is day 36526 and a half
    const FileTime noon(Ticks2000 + 12 * 3600 * FileTime::TicksPerSecond);
    EXPECT_DOUBLE_EQ(FileTimeToDateValue(noon), 36526.5);
    EXPECT_EQ(DateValueToFileTime(36526.5), noon);

    // before 1899-12-30 the whole part counts back and the fraction forward: -1.25 is 29 Dec, 06:00
    const FileTime early(Ticks1899 - 18 * 3600 * FileTime::TicksPerSecond);
    // Eighteen hours back from day 0 lands at 06:00 on day -1, so the expected value is -1.25 and
    // not the -0.75 that a plain linear count would give.
    EXPECT_DOUBLE_EQ(FileTimeToDateValue(early), -1.25);
    EXPECT_EQ(DateValueToFileTime(-1.25), early);
}

TEST(FileTime, DateValueRoundTripsToTheMillisecond)
{
    // The dates run from just after 1601 to 2100 and include the 2038 limit of a 32-bit time_t.
    // Odd milliseconds check that a round trip through a double keeps millisecond precision.
    for (const QDateTime& t : {Utc(1601, 1, 1, 0, 0, 0, 1), Utc(1850, 6, 1, 23, 59, 59, 999), Utc(1980, 1, 1),
                               Utc(2038, 1, 19, 3, 14, 8, 7), Utc(2100, 12, 31, 23, 59, 59, 999)}) {
        const FileTime ft = FileTimeFromQDateTime(t);
        EXPECT_EQ(DateValueToFileTime(FileTimeToDateValue(ft)), ft)
            << t.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(DateValueToQDateTime(DateValueFromQDateTime(t), Qt::UTC), t);
    }
    // the last millisecond of a day does not round into the next one
    EXPECT_EQ(DateValueToQDateTime(DateValueFromQDateTime(Utc(2024, 1, 1, 23, 59, 59, 999)), Qt::UTC),
              Utc(2024, 1, 1, 23, 59, 59, 999));
    EXPECT_EQ(DateValueToQDateTime(DateValueOf1601, Qt::UTC), Utc(1601, 1, 1));
}

TEST(FileTime, Timespec)
{
    timespec ts{};
    ts.tv_sec = 946684800; // 2000-01-01
    ts.tv_nsec = 123456789;
    const FileTime t = FileTimeFromTimespec(ts);
    // 123456789 ns become 1234567 ticks of 100 ns; the last 89 ns are dropped.
    EXPECT_EQ(t.Ticks(), Ticks2000 + 1234567);
    const timespec back = FileTimeToTimespec(t);
    EXPECT_EQ(back.tv_sec, ts.tv_sec);
    EXPECT_EQ(back.tv_nsec, 123456700); // 100 ns steps

    // Negative seconds with a positive nanosecond part must come back unchanged, with the fraction
    // kept apart from tv_sec.
    ts.tv_sec = -1; // 1969-12-31 23:59:59.5
    ts.tv_nsec = 500000000;
    const timespec before = FileTimeToTimespec(FileTimeFromTimespec(ts));
    EXPECT_EQ(before.tv_sec, -1);
    EXPECT_EQ(before.tv_nsec, 500000000);

    // a file dated before 1601 must not look missing
    ts.tv_sec = -20'000'000'000;
    ts.tv_nsec = 0;
    // Instead of a tick count at or below zero, the result is held at High 1 and Low 0, a value
    // that is not zero.
    EXPECT_EQ(FileTimeFromTimespec(ts).High(), 1u);
    EXPECT_EQ(FileTimeFromTimespec(ts).Low(), 0u);
}

TEST(FileTime, LocalFileTimeUsesTheGivenOffset)
{
    const FileTime utc(Ticks2000);
    EXPECT_EQ(UtcToLocalFileTime(utc, 3600).Ticks(), Ticks2000 + 3600 * FileTime::TicksPerSecond);
    EXPECT_EQ(LocalFileTimeToUtc(UtcToLocalFileTime(utc, -5 * 3600), -5 * 3600), utc);
    // The zero FileTime stays zero through either shift, so a missing time never becomes a real
    // one.
    EXPECT_TRUE(UtcToLocalFileTime(FileTime(), 7200).IsZero());
    EXPECT_TRUE(LocalFileTimeToUtc(FileTime(), -7200).IsZero());
    // an existing time stays existing even when the offset would take it below 1601
    EXPECT_NE(LocalFileTimeToUtc(FileTime(0u, 1u), 14 * 3600).High(), 0u);
}

TEST(FileTime, LocalFileTimeUsesTheOffsetOfNowNotOfTheDate)
{
    // TZ is set to a rule with one hour in winter and two in summer. The old value is restored at
    // the end, or unset again if it was unset.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    const FileTime winterFile = FileTimeFromQDateTime(Utc(2024, 1, 15, 12));
    {
        // The offset comes from the clock's current time and not from the file's date: a January
        // file shifted during a faked July gets +7200. LocalFileTimeToUtc uses that same offset,
        // so the round trip gives back the original.
        FakeClock summer(Utc(2024, 7, 1, 12));
        EXPECT_EQ(CurrentUtcOffsetSeconds(), 7200);
        EXPECT_EQ(UtcToLocalFileTime(winterFile).Ticks(),
                  winterFile.Ticks() + 7200 * FileTime::TicksPerSecond);
        EXPECT_EQ(LocalFileTimeToUtc(UtcToLocalFileTime(winterFile)), winterFile);
    }
    {
        // Under a faked December clock the same file gets +3600, and FileTimeNowUtc also reads the
        // faked clock.
        FakeClock winter(Utc(2024, 12, 1, 12));
        EXPECT_EQ(UtcToLocalFileTime(winterFile).Ticks(),
                  winterFile.Ticks() + 3600 * FileTime::TicksPerSecond);
        EXPECT_EQ(FileTimeNowUtc(), FileTimeFromQDateTime(Utc(2024, 12, 1, 12)));
    }
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}
