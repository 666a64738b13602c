/*
 * Tests the run-model side of cParameters: the recent-file list that ShuffleOldFiles keeps, the
 * shared leading path that FindCommonDirectory finds, the folder that MakeDestination builds for
 * each variation mode under a fake clock, the totals that Calculate derives from a candidate list,
 * and the lines that WriteSummary emits from RunCounters. DestinationTest reuses one cParameters
 * across calls, so each Make call sets the mode, the Midnight offset and the base directory again
 * before building. Tests that change process state (environment variables, TZ, RunCounters) put it
 * back before they end, so later tests start from the usual state.
 */
#include "SettingsTestSupport.h"

#include "model/RunModel.h"
#include "support/FakeClock.h"
#include "support/ScopedEnv.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace {
// Builds a wall-clock time in the system zone, so expected folder names follow the local calendar
// day rather than UTC. The hour defaults to 10, well clear of the one-hour Midnight offsets the
// cases use.
QDateTime Local(int y, int m, int d, int h = 10)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::systemTimeZone());
}

TEST(ParametersTest, ShuffleOldFiles)
{
    cParameters p;
    // Fills all nine recent-file slots, with F1 in slot 0 through F9 in slot 8.
    for (int i = 0; i < 9; ++i)
        p.OldFile[i] = QString("C:\\F%1.nrp").arg(i + 1);

    p.FileName = "c:\\f5.NRP"; // position 5, other letter case
    // A name already in the list, matched without regard to case, moves to the front with its new
    // spelling. The entries before its old slot shift down by one; those after it stay where they
    // were.
    p.ShuffleOldFiles();
    EXPECT_EQ(p.OldFile[0], "c:\\f5.NRP");
    EXPECT_EQ(p.OldFile[1], "C:\\F1.nrp");
    EXPECT_EQ(p.OldFile[4], "C:\\F4.nrp");
    // Slot 5 still holds F6, so only slots 0 to 4 changed when F5 moved up from slot 4.
    EXPECT_EQ(p.OldFile[5], "C:\\F6.nrp");
    EXPECT_EQ(p.OldFile[8], "C:\\F9.nrp");

    p.FileName = "C:\\New.nrp";
    // A name not yet in the list goes to the front and every entry shifts down one slot, so the
    // entry in the last slot falls off.
    p.ShuffleOldFiles();
    EXPECT_EQ(p.OldFile[0], "C:\\New.nrp");
    EXPECT_EQ(p.OldFile[1], "c:\\f5.NRP");
    EXPECT_EQ(p.OldFile[8], "C:\\F8.nrp"); // F9 dropped out
}

TEST(ParametersTest, FindCommonDirectory)
{
    struct Case
    {
        QStringList Directories;
        QString Expected;
    };
    // Each case pairs a set of search directories with their longest shared leading path.
    // Components match without regard to case, and the result has no trailing backslash. No shared
    // component gives an empty string.
    const Case cases[] = {
        {{}, ""},
        {{"\\Data\\Docs\\"}, "\\Data\\Docs"},
        {{"\\Data\\Docs\\", "\\Data\\Dokumente\\"}, "\\Data"},
        {{"\\A\\B\\", "\\A\\C\\"}, "\\A"},
        {{"\\a\\B\\x\\", "\\A\\b\\Y\\"}, "\\a\\B"}, // the first in sorted order gives the case
        {{"\\A\\", "\\B\\"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Directories.join(' ').toStdString());
        cParameters p;
        p.SearchDirectories.AddStrings(c.Directories);
        // Seeded with a marker, so the empty-list case shows that the method writes an empty
        // result rather than leaving the string untouched.
        QString result = "unchanged";
        p.FindCommonDirectory(result);
        EXPECT_EQ(result, c.Expected);
    }
}

// Fixture for MakeDestination, with one cParameters whose base directory is always the same, so
// each expected name is that base plus a folder chosen by the mode.
class DestinationTest : public ::testing::Test
{
protected:
    // A fake clock reads now only for the length of this call. The method sets the mode and the
    // offset, lets MakeDestination compute the folder, and returns ActualDestDirectory.
    QString Make(cVariationMode mode, const QDateTime& now, double midnight = 0)
    {
        FakeClock clock(now);
        P.VariationMode = mode;
        // The cases show how this offset works: a clock at 01:00 with Midnight 1.0 still counts as
        // the previous day.
        P.Midnight = midnight;
        P.DestDirectory0 = "\\Backup\\";
        P.MakeDestination();
        return P.ActualDestDirectory;
    }
    cParameters P;
};

TEST_F(DestinationTest, NamesByMode)
{
    struct Case
    {
        cVariationMode Mode;
        QDateTime Now;
        double Midnight;
        QString Expected;
    };
    // The rows at hour 1 with Midnight 1.0 check that the previous day is used across a year end,
    // a month end and a short month. The week rows use two-digit ISO week numbers, so late
    // December can be week 01 of the next year and the first days of January week 53 of the one
    // before.
    const Case cases[] = {
        {vmFixed, Local(2026, 3, 15), 0, "\\Backup\\"},
        {vmCalendar, Local(2026, 3, 15), 0, "\\Backup\\Sunday, March 15, 2026\\"},
        {vmCalendar, Local(2027, 1, 1, 1), 1.0, "\\Backup\\Thursday, December 31, 2026\\"},
        {vmDayOfWeek, Local(2026, 3, 16), 0, "\\Backup\\Monday\\"},
        {vmDayOfWeek, Local(2026, 3, 16, 1), 1.0, "\\Backup\\Sunday\\"},
        {vmEvenOdd, Local(2026, 1, 31), 0, "\\Backup\\Odd\\"},
        {vmEvenOdd, Local(2026, 2, 1, 1), 1.0, "\\Backup\\Odd\\"},  // the 31st of January
        {vmEvenOdd, Local(2026, 3, 1, 1), 1.0, "\\Backup\\Even\\"}, // the 28th of February
        {vmEvenOdd, Local(2026, 2, 12), 0, "\\Backup\\Even\\"},
        {vmCalendarWeek, Local(2026, 2, 12), 0, "\\Backup\\Week07\\"},
        {vmCalendarWeek, Local(2027, 1, 1), 0, "\\Backup\\Week53\\"},      // ISO week 53 of 2026
        {vmCalendarWeek, Local(2024, 12, 30), 0, "\\Backup\\Week01\\"},    // week 1 of 2025
        {vmCalendarWeek, Local(2027, 1, 4, 1), 1.0, "\\Backup\\Week01\\"}, // the current date counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected.toStdString());
        EXPECT_EQ(Make(c.Mode, c.Now, c.Midnight), c.Expected);
    }
}

// The day after a 23-hour day: shortly after midnight, "yesterday" is that short day, not the one before.
TEST_F(DestinationTest, YesterdayIsACalendarDayAcrossAClockChange)
{
    {
        const ScopedEnv tz("TZ", "CET-1CEST,M3.5.0,M10.5.0/3"); // clocks go forward on Sunday 29 March 2026
        // tzset makes the C library reread TZ now; ScopedEnv alone changes only the environment.
        tzset();
        const QDateTime mondayNight(QDate(2026, 3, 29), QTime(22, 30), Qt::UTC); // 00:30 on Monday, local
        EXPECT_EQ(Make(vmDayOfWeek, mondayNight, 1.0), "\\Backup\\Sunday\\");
        EXPECT_EQ(Make(vmEvenOdd, mondayNight, 1.0), "\\Backup\\Odd\\");
    }
    // Runs after ScopedEnv has put TZ back, so later tests get the original zone again.
    tzset();
}

TEST_F(DestinationTest, UserName)
{
    // The variables are process-wide, so both are saved here and restored at the end.
    const QByteArray saved = qgetenv("USERNAME");
    qputenv("USERNAME", "ann");
    EXPECT_EQ(Make(vmUserName, Local(2026, 3, 15)), "\\Backup\\ann\\");
    // USERNAME is emptied and USER is cleared too, so neither can supply a name and the
    // placeholder folder is used.
    qputenv("USERNAME", "");
    const QByteArray user = qgetenv("USER");
    qputenv("USER", "");
    EXPECT_EQ(Make(vmUserName, Local(2026, 3, 15)), "\\Backup\\Unknown user\\");
    qputenv("USER", user);
    qputenv("USERNAME", saved);
}

TEST_F(DestinationTest, GenerationsRotateOverSeveralRuns)
{
    TempTree tree;
    // One simulated run: building the destination rotates the generation folders, and the file
    // then written into Grandson stands for what that run would copy.
    const auto run = [&](const QByteArray& content) {
        Make(vmGenerations, Local(2026, 3, 15));
        EXPECT_EQ(P.ActualDestDirectory, "\\Backup\\Grandson\\");
        // The run itself creates a missing Grandson and updates it.
        tree.File("Backup/Grandson/run.txt", content);
    };
    // The temporary folder stands for the destination drive.
    P.DestDrive0 = FromNativePath(tree.Root());
    // The drive is kept without a trailing backslash, because the destination directory begins
    // with one.
    if (P.DestDrive0.endsWith('\\'))
        P.DestDrive0.chop(1);
    // After each of the first three runs one more generation exists, with the newest content
    // always in Grandson.
    run("1");
    EXPECT_EQ(tree.Read("Backup/Grandson/run.txt"), "1");
    run("2");
    EXPECT_EQ(tree.Read("Backup/Son/run.txt"), "1");
    run("3");
    EXPECT_EQ(tree.Read("Backup/Father/run.txt"), "1");
    EXPECT_EQ(tree.Read("Backup/Son/run.txt"), "2");
    EXPECT_EQ(tree.Read("Backup/Grandson/run.txt"), "3");
    // Once all three folders exist, a run adds no fourth level. Instead each generation moves up
    // one step and the oldest content is gone, so no Grandfather folder ever appears.
    run("4");
    // The oldest ("1") was turned into Grandson and updated.
    EXPECT_EQ(tree.Read("Backup/Father/run.txt"), "2");
    EXPECT_EQ(tree.Read("Backup/Son/run.txt"), "3");
    EXPECT_EQ(tree.Read("Backup/Grandson/run.txt"), "4");
    EXPECT_FALSE(tree.Exists("Backup/Grandfather"));
    // The fifth run rotates the same way, so the rotation is stable over repeated runs.
    run("5");
    EXPECT_EQ(tree.Read("Backup/Father/run.txt"), "3");
    EXPECT_EQ(tree.Read("Backup/Son/run.txt"), "4");
    EXPECT_EQ(tree.Read("Backup/Grandson/run.txt"), "5");
}

// Installs a fresh Candidates list before each test and releases it afterwards, so Calculate sees
// only the rows that test adds.
class CalculateTest : public ::testing::Test
{
protected:
    CalculateTest() { Candidates = std::make_unique<cEraseList<cCandidate>>(); }
    ~CalculateTest() override { Candidates.reset(); }

    // A negative size marks a side where the file is absent, with zero time and zero size; any
    // other size gets a fixed nonzero write time. Calculate tells orphans from pairs by this.
    static cFileInfo Side(qint64 size)
    {
        cFileInfo info;
        info.LastWriteTime = size < 0 ? 0 : 0x01DC000000000000ULL;
        info.Size = size < 0 ? 0 : size;
        return info;
    }
    // src and dest are the sizes on the source and destination side, with -1 meaning that side is
    // absent.
    void Add(std::uint16_t flags, qint64 src, qint64 dest)
    {
        Candidates->Add(std::make_unique<cCandidate>(0, "f", ".x", Side(src), Side(dest), flags));
    }
};

// G is 2^32, so every size and total below goes past what 32 bits can hold.
constexpr qint64 G = 1LL << 32;

TEST_F(CalculateTest, CountsAndSizesBeyondFourGigabytes)
{
    cParameters p;
    // SrcString and DestLacking start with stale values, so the test can see that Calculate resets
    // them.
    p.SrcFree = 10 * G;
    p.DestFree = 20 * G;
    p.SrcString = "old";
    p.DestLacking = true;
    // Forward, skip, delete and backward rows each come as a pair and as orphans. The skip and
    // delete rows cover every pattern of present and absent sides, so each of their sub-counts can
    // be checked on its own.
    Add(cfForward | cfContents, 5 * G, -1); // forward orphan
    Add(cfForward, 3 * G, 2 * G);           // forward pair, properties only
    Add(cfSkip, 7, 8);
    Add(cfSkip, -1, 8);
    Add(cfSkip, 7, -1);
    Add(cfDelete, 2 * G, 3 * G);
    Add(cfDelete, -1, G);
    Add(cfBackward | cfContents, -1, 6 * G); // backward orphan
    Add(cfBackward | cfContents, G, 4 * G);  // backward pair
    p.Calculate();
    EXPECT_EQ(p.ForwardCount, 2);
    EXPECT_EQ(p.ForwardCountOrphan, 1);
    EXPECT_EQ(p.ForwardCountPair, 1);
    EXPECT_EQ(p.SkipCount, 3);
    EXPECT_EQ(p.SkipCountPair, 1);
    EXPECT_EQ(p.SkipCountOrphanDest, 1);
    EXPECT_EQ(p.SkipCountOrphanSrc, 1);
    EXPECT_EQ(p.DeleteCount, 2);
    EXPECT_EQ(p.DeleteCountPair, 1);
    EXPECT_EQ(p.DeleteCountOrphanDest, 1);
    EXPECT_EQ(p.DeleteCountOrphanSrc, 0);
    EXPECT_EQ(p.BackwardCount, 2);
    EXPECT_EQ(p.BackwardCountOrphan, 1);
    EXPECT_EQ(p.BackwardCountPair, 1);
    // Only rows with cfContents move data: 5G forward, plus 6G and 4G backward. The forward pair
    // that carries properties only adds nothing.
    EXPECT_EQ(p.TransferSize, 5 * G + 6 * G + 4 * G);
    // Source: +2G deleted, grows by 6G and 3G. Destination: +4G deleted, grows by 5G and G.
    EXPECT_EQ(p.SrcFinal, 10 * G + 2 * G - 9 * G);
    EXPECT_EQ(p.DestFinal, 20 * G + 4 * G - 6 * G);
    EXPECT_TRUE(p.SrcString.isEmpty());
    EXPECT_FALSE(p.DestLacking);

    // On a single volume both finals start from SrcFree and get every change: 10G plus 6G freed by
    // deletions (2G and 4G), minus 15G of growth (9G and 6G).
    p.SourceEqualsDestination = true;
    p.Calculate();
    EXPECT_EQ(p.SrcFinal, p.DestFinal);
    EXPECT_EQ(p.SrcFinal, 10 * G + 6 * G - 15 * G);
}

TEST(SummaryTest, LinesFollowTheOptions)
{
    // RunCounters is process-wide, so it is cleared here and again at the end.
    RunCounters.Clear();
    RunCounters.DirsSearched = 12;
    RunCounters.FilesExamined = 1234567;
    RunCounters.Errors = 2;
    cParameters p;
    TMyStringList lines;
    p.WriteSummary(&lines);
    // With default options only the fixed lines appear. Labels are right-aligned, and counts are
    // right-aligned in a fixed-width column with thousands separators.
    const QStringList expected = {
        "Summary:",
        "                Directory pairs searched:         12",
        "                     File pairs examined:  1,234,567",
        "                    Files copied forward:          0",
        "                   Files copied backward:          0",
        "                      File pairs skipped:          0",
        "                    Single files deleted:          0",
        "                                  Errors:          2",
    };
    EXPECT_EQ(lines.ToStringList(), expected);

    // Each option set here adds its own line, which brings the total to 15. The added lines sit
    // among the fixed ones, not after them.
    p.Verify = p.VerifyErrors = p.TransferOwner = p.DeleteEmptyDestDirs = p.CreateAllSrcDirs = true;
    p.Retry = 1;
    TMyStringList all;
    p.WriteSummary(&all);
    EXPECT_EQ(all.Count(), 15);
    EXPECT_EQ(all[7], "                     Directories created:          0");
    EXPECT_EQ(all[13], "                       Automatic retries:          0");
    // A null target list has to be accepted without failing.
    p.WriteSummary(nullptr);
    RunCounters.Clear();
}
} // namespace
