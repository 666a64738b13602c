/*
 * Checks how cLog().Cut() trims the run log to the limit in Parameters.Log. The fixture writes a
 * UTF-16 log of twelve BEGIN/END blocks and records where each block starts. Each test sets a unit
 * and a value, then compares the bytes left with those recorded block starts. Cuts by runs,
 * megabytes and days are covered, as are limits that cut nothing, a log without the FF FE mark,
 * write failures injected through the fault hook, and a log locked by another writer.
 */
#include "LogTestFixture.h"

#include "platform/LockedFile.h"

#include <QDir>

namespace {

// A log of twelve runs on the days 45993 to 46004 (today is 46004), preceded by a stray line. The
// blocks of the third and eleventh run hold a line of 400 characters.
class LogCutTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        Lines << "stray line before the first run";
        for (int i = 0; i < 12; ++i) {
            // A cut keeps nothing before the first kept BEGIN line, not even the empty line in
            // front of it, so the index points one past that empty line.
            BlockStart << Lines.size() + 1; // the BEGIN line, after the empty line
            Lines << ""
                  << "--- BEGIN --- " + QString::number(45993 + i) + " " + QString(129, u'-')
                  << "Nerolt 7.0 on Debian"
                  << "Profile: C:\\p" + QString::number(i) + ".nrp";
            if (i == 2 || i == 10)
                Lines << QString(400, QChar(u'a' + i));
            Lines << "--- END " + QString(141, u'-');
        }
        WriteLog(Lines);
        Parameters.Log.lThisFileName = ModelPath(QStringLiteral("logs/Run.log"));
        Parameters.Log.lLimit = true;
    }

    void WriteLog(const QStringList& lines)
    {
        Tree.File(QStringLiteral("logs/Run.log"), "\xFF\xFE" + Utf16Text(lines));
    }
    // These are the bytes expected when the first kept run is block firstBlock: the mark, then
    // every line from that block's BEGIN line to the end.
    QByteArray Kept(int firstBlock) const
    {
        return "\xFF\xFE" + Utf16Text(Lines.mid(BlockStart[firstBlock]));
    }
    // The tests below use unit 0 for runs, 1 for megabytes and 2 for days.
    void Limit(int unit, int value)
    {
        Parameters.Log.lLimitUnit = unit;
        Parameters.Log.lLimitValue = value;
    }
    QStringList FilesInLogFolder() const
    {
        return QDir(Tree.Path("logs")).entryList(QDir::Files | QDir::Hidden);
    }

    QStringList Lines;
    QList<int> BlockStart;
};

TEST_F(LogCutTest, RunsKeepsTheLastRunsFromTheirBeginLine)
{
    Limit(0, 10);
    EXPECT_TRUE(cLog().Cut());
    // Keeping ten runs of twelve drops blocks 0 and 1 and the stray line before them.
    EXPECT_EQ(LogBytes(), Kept(2));
    // Block 10 (u'a' + 10) carries the long line of 'k', and it must come through whole.
    EXPECT_TRUE(LogLines().contains(QString(400, u'k')));
    EXPECT_EQ(FilesInLogFolder(), QStringList({"Run.log"}));
    EXPECT_TRUE(Ui.Boxes.empty());
}

TEST_F(LogCutTest, DaysKeepsTheRunsOfTheLastDays)
{
    // Five days back from 46004 reach day 46000, which is the BEGIN stamp of block 7 (45993 + 7).
    Limit(2, 5);
    EXPECT_TRUE(cLog().Cut());
    EXPECT_EQ(LogBytes(), Kept(7));
}

TEST_F(LogCutTest, LimitsThatCutNothing)
{
    const QByteArray before = LogBytes();
    // None of these cut anything: twelve or more runs, a value of zero in any unit, 3 MiB against
    // a log of a few kilobytes, and unit 7, which is none of the three.
    const struct
    {
        int Unit, Value;
    } cases[] = {{0, 12}, {0, 20}, {0, 0}, {1, 3}, {1, 0}, {2, 0}, {7, 1}};
    for (const auto& c : cases) {
        Limit(c.Unit, c.Value);
        EXPECT_TRUE(cLog().Cut());
        EXPECT_EQ(LogBytes(), before) << c.Unit << " " << c.Value;
    }
}

// Twelve blocks of exactly 200 KiB: with a limit of 1 MiB the threshold (file size less 1 MiB) lies in
// the seventh block, so the log keeps the last five.
TEST_F(LogCutTest, MegabytesKeepsTheBlocksAfterTheThreshold)
{
    Lines.clear();
    BlockStart.clear();
    for (int i = 0; i < 12; ++i) {
        BlockStart << Lines.size() + 1;
        Lines << ""
              << "--- BEGIN --- " + QString::number(45993 + i) + " " + QString(129, u'-')
              << QString(102094, u'x') << "--- END " + QString(141, u'-');
    }
    WriteLog(Lines);
    // Each block is 2 + 151 + 102096 + 151 = 102400 UTF-16 units, CR LF included, which is 204800
    // bytes. The extra 2 bytes are the mark.
    ASSERT_EQ(LogBytes().size(), 12 * 204800 + 2);
    Limit(1, 1);
    EXPECT_TRUE(cLog().Cut());
    EXPECT_EQ(LogBytes(), Kept(7));
}

TEST_F(LogCutTest, LogWithoutMarkGetsOne)
{
    // The log is written here without the FF FE mark, yet the trimmed log must start with it.
    Tree.File(QStringLiteral("logs/Run.log"), Utf16Text(Lines));
    Limit(0, 1);
    EXPECT_TRUE(cLog().Cut());
    EXPECT_EQ(LogBytes(), Kept(11));
}

TEST_F(LogCutTest, FailedCutLeavesTheLogAsItWas)
{
    const QByteArray before = LogBytes();
    const struct
    {
        int Pass;
        cCutStep Step;
    } cases[] = {{1, cCutStep::Open},
                 {1, cCutStep::Line},
                 {2, cCutStep::Open},
                 {2, cCutStep::Line},
                 {2, cCutStep::Commit}};
    Limit(0, 10);
    for (const auto& c : cases) {
        Ui.Boxes.clear();
        int lines = 0;
        // The hook is asked at each step of each pass and fails only the chosen one. For Line, it
        // fails only at the twentieth line of that pass.
        SetCutFaultHook([&](int pass, cCutStep step) {
            // A write fails halfway through the trimmed log.
            if (pass == c.Pass && step == c.Step && (step != cCutStep::Line || ++lines == 20))
                return ec::DiskFull;
            return ec::Success;
        });
        EXPECT_FALSE(cLog().Cut());
        EXPECT_EQ(LogBytes(), before);
        EXPECT_EQ(FilesInLogFolder(), QStringList({"Run.log"}));
        ASSERT_EQ(Ui.Boxes.size(), 1u);
        EXPECT_EQ(Ui.Boxes[0].Id, "LOGCUTFAILED");
        // The message names the pass that failed.
        EXPECT_TRUE(Ui.Boxes[0].Text.endsWith(QStringLiteral("in run %1.").arg(c.Pass)))
            << Ui.Boxes[0].Text.toStdString();
        EXPECT_TRUE(Ui.Info3Shown);
    }
}

TEST_F(LogCutTest, LogInUseByAnotherCopyIsNotCut)
{
    const QByteArray before = LogBytes();
    QFile other;
    ASSERT_EQ(OpenLockedForWriting(LogPath(), other), ec::Success);
    Limit(0, 1);
    EXPECT_FALSE(cLog().Cut());
    EXPECT_EQ(LogBytes(), before);
    EXPECT_EQ(Ui.BoxIds(), QStringList({"LOGCUTFAILED"}));
}

} // namespace
