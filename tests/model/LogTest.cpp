/*
 * Checks how cLog opens, writes and closes the run log. A whole block written by hand is compared
 * byte for byte, and routine lines must be in the file at every point where the program might
 * stop. Other tests cover the header lines of batch and scheduled runs, and the rounding of start
 * time, end time and running time. The choice of file is covered too: inactive log, replacing or
 * appending, daily names, a missing name, a lock held elsewhere, a folder that cannot be made, and
 * a symbolic link. The last tests pin AbridgeMiddle and the smallest file-name width.
 */
#include "LogTestFixture.h"

#include "model/ErrorText.h"
#include "model/Messages.h"
#include "platform/LockedFile.h"

#include <QDir>

namespace {

// A small run, written by hand: a new log, a header for a profile that exists, one copied file,
// the summary and the footer.
TEST_F(LogTest, GoldenBlockOfASmallRun)
{
    // A 1234-byte profile with a known time gives the header its stamp and its size, shown as
    // 1,234 bytes.
    const QString profile = Tree.File(QStringLiteral("Daily.nrp"), QByteArray(1234, 'x'));
    Tree.SetTime(QStringLiteral("Daily.nrp"), QDateTime(QDate(2025, 12, 1), QTime(8, 30, 0), Qt::LocalTime));
    // These options are switched off to match the expected block below, which holds no lines for
    // them.
    Parameters.CreateSrcDirs = Parameters.CreateDestDirs = Parameters.CreateAllSrcDirs =
        Parameters.CreateAllDestDirs = false;
    Parameters.DeleteEmptySrcDirs = Parameters.DeleteEmptyDestDirs = false;
    Parameters.Verify = Parameters.VerifyErrors = false;
    Parameters.TransferPermissions = Parameters.TransferOwner = Parameters.TransferDirProperties = false;
    Parameters.Retry = 0;

    RunLog = std::make_unique<cLog>();
    RunLog->Open();
    // Start reason 0 prints as '- started by hand'.
    RunLog->Write("INIT", {std::uint8_t(0)});
    RunLog->Write("TIMEZONE");
    // Both names are longer than 30 characters and are cut in the middle: the first 13 characters,
    // the dots, then the last 14.
    RunLog->Write("FILECOPIEDFORWARD",
                  {"\\Photos\\2025\\December\\holiday-at-the-sea.jpg", "1,048,576", "12/12/25", "6:30:00 PM",
                   "\\Backup\\Photos\\2025\\December\\holiday-at-the-sea.jpg", "1,000,000", "11/30/25",
                   "9:15:42 AM"});
    RunCounters.DirsSearched = 3;
    RunCounters.FilesExamined = 1234;
    RunCounters.FilesForward = 1;
    RunLog->Write("SUMMARY");
    // The end at 14:07:15.700 rounds up to 2:07:16 PM, and the start at 14:05:09.400 rounds down
    // to 2:05:09 PM. That gives a running time of 2 min 7 sec.
    Clock.Set(QDateTime(QDate(2025, 12, 13), QTime(14, 7, 15, 700), Qt::LocalTime));
    RunLog->Write("EXIT", {cmAlways});
    RunLog->Close();

    const QString dashes129(129, u'-');
    const QString dashes141(141, u'-');
    // Size, date and time columns are 14, 15 and 12 wide ('1,048,576' follows 5 blanks). Summary
    // labels all end in column 41: 'Directory pairs searched:' follows 16 blanks and 'Errors:'
    // follows 34. The counts are right-aligned in 11.
    const QStringList expected = {
        "",
        "--- BEGIN --- 46004 " + dashes129,
        "Nerolt 7.0 on Debian GNU/Linux 12 (bookworm) Linux 6.1.0",
        "Profile: " + Parameters.ProfileName + " (date-time stamp = 12/1/25 8:30:00 AM, size = 1,234 bytes)",
        "- started by hand",
        "Saturday 12/13/25 2:05:09 PM",
        "Date-time stamps of files in local time",
        "  File copied forward:" + Blanks(19) + " \\Photos\\2025\\...at-the-sea.jpg" + "  " + Blanks(5) +
            "1,048,576" + "  " + Blanks(7) + "12/12/25" + "  " + Blanks(2) + "6:30:00 PM",
        "  " + Blanks(17) + "to:" + Blanks(19) + " \\Backup\\Photo...at-the-sea.jpg" + "  " + Blanks(5) +
            "1,000,000" + "  " + Blanks(7) + "11/30/25" + "  " + Blanks(2) + "9:15:42 AM",
        "Summary:",
        Blanks(16) + "Directory pairs searched:" + Blanks(10) + "3",
        Blanks(21) + "File pairs examined:" + Blanks(6) + "1,234",
        Blanks(20) + "Files copied forward:" + Blanks(10) + "1",
        Blanks(19) + "Files copied backward:" + Blanks(10) + "0",
        Blanks(22) + "File pairs skipped:" + Blanks(10) + "0",
        Blanks(20) + "Single files deleted:" + Blanks(10) + "0",
        Blanks(34) + "Errors:" + Blanks(10) + "0",
        "Saturday 12/13/25 2:07:16 PM",
        "Total running time: 2 min 7 sec",
        "--- END " + dashes141,
    };
    const QByteArray bytes = LogBytes();
    // The mark is followed at once by the CR LF of the block's leading empty line.
    EXPECT_EQ(bytes.left(8), QByteArray("\xFF\xFE\x0D\x00\x0A\x00\x2D\x00", 8));
    EXPECT_EQ(bytes, QByteArray("\xFF\xFE", 2) + Utf16Text(expected));
    // '--- BEGIN --- 46004 ' is 20 characters and '--- END ' is 8, so 129 and 141 dashes bring
    // both lines to 149.
    EXPECT_EQ(expected[1].size(), 149);
    EXPECT_EQ(expected.last().size(), 149);
    Q_UNUSED(profile);
}

// The lines of routine entries are written in larger pieces; a program ended at any of these points
// still has every line before it in the file: the next entry that is not routine (an error), a flush
// (the journal's batch), a question, the end of the log, and the log freed without being closed.
TEST_F(LogTest, RoutineLinesAreInTheFileAtEveryPointAKillMayFollow)
{
    // One routine entry, which writes a file line and its 'to:' line.
    const auto copied = [] {
        RunLog->Write("FILECOPIEDFORWARD", {"\\a.txt", "1", "12/12/25", "6:30:00 PM", "\\b\\a.txt", "1",
                                            "12/12/25", "6:30:00 PM"});
    };
    const struct
    {
        const char* Name;
        std::function<void()> Point;
        bool QuestionSees = false;
    } Points[] = {
        {"error", [] { RunLog->Write("ERROR", {"\\c.txt", "", "", "", "\\d.txt", "", "", ""}, 5); }},
        {"flush", [] { FlushRunLog(); }},
        {"question", [] { ShowMessageById(MessageOptionsOf(Parameters), QStringLiteral("NOLOGSPECIFIED")); },
         true},
        {"close", [] { RunLog->Close(); }},
        {"freed", [] { RunLog.reset(); }},
    };
    for (const auto& point : Points) {
        SCOPED_TRACE(point.Name);
        OpenLog();
        copied();
        QStringList seen;
        // For the question, the log is read inside the message box before it returns, so the lines
        // must already be in the file while it is shown.
        if (point.QuestionSees)
            Ui.At("ShowMessageBox:NOLOGSPECIFIED", [&] { seen = LogLines(); });
        point.Point();
        const QStringList lines = point.QuestionSees ? seen : LogLines();
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("  File copied forward:"));
        EXPECT_TRUE(lines[1].contains("to:"));
        // The log is freed after each point so the next one starts fresh; for 'freed' it is
        // already gone.
        RunLog.reset();
    }
}

TEST_F(LogTest, BatchRunNamesTheBatchAndTheContinueCondition)
{
    // BatchRunning adds the line naming the batch file, and start reason 2 names the application.
    // cmFailure at EXIT adds the continue condition after the running time.
    Parameters.BatchRunning = true;
    Parameters.BatchName = ModelPath(QStringLiteral("Nightly.nrb"));
    Parameters.AppName = QStringLiteral("editor");
    OpenLog();
    RunLog->Write("INIT", {std::uint8_t(2)});
    RunLog->Write("EXIT", {cmFailure});
    const QStringList lines = LogLines();
    // With no profile file written in this test, the profile line holds only the name.
    EXPECT_EQ(lines[3], "Profile: " + Parameters.ProfileName);
    EXPECT_EQ(lines[4], "- started from batch file " + Parameters.BatchName);
    EXPECT_EQ(lines[5], "- automatically started when application \"editor\" had finished");
    EXPECT_EQ(lines[8], "Total running time: 0 min 0 sec");
    EXPECT_EQ(lines[9], "- Condition for continuing with batch file: Continue on failure");
}

TEST_F(LogTest, StartReasonsAndAnUnknownOne)
{
    OpenLog();
    RunLog->Write("INIT", {std::uint8_t(6)});
    RunLog->Write("INIT", {std::uint8_t(7)});
    const QStringList lines = LogLines();
    EXPECT_EQ(lines[4], "- automatically started by scheduler");
    EXPECT_EQ(lines[5], "Saturday 12/13/25 2:05:09 PM");
    // No reason line for 7: the start time follows the profile line.
    EXPECT_TRUE(lines[9].startsWith("Profile: "));
    EXPECT_EQ(lines[10], "Saturday 12/13/25 2:05:09 PM");
}

TEST_F(LogTest, TimeLineBeforeEveryEntryButInitAndExit)
{
    Parameters.Log.lStamp = true;
    OpenLog();
    RunLog->Write("INIT", {std::uint8_t(0)});
    // 627 ms after 14:05:09.400 is 14:05:10.027, shown as '2:05:10 PM:027:'. INIT and EXIT get no
    // time line, which leaves 11 lines in the block.
    Clock.AdvanceMs(627);
    RunLog->Write("CANCELED");
    RunLog->Write("EXIT", {std::uint8_t(0)});
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[5], "Saturday 12/13/25 2:05:09 PM");
    EXPECT_EQ(lines[6], "2:05:10 PM:027:");
    EXPECT_EQ(lines[7], "Canceled");
    EXPECT_EQ(lines[8], "Saturday 12/13/25 2:05:10 PM");
    EXPECT_EQ(lines[9], "Total running time: 0 min 1 sec");
}

// Start and end are rounded alike: a run that starts late in one second and ends in the same second
// never ends before it began, and its running time is the difference of the two times shown.
TEST_F(LogTest, StartAndEndTimesAreRoundedAlike)
{
    struct cCase
    {
        QTime Start, End;
        const char* StartLine;
        const char* EndLine;
        const char* Total;
    };
    // Halves round up: .600 and .900 both show the next second, while .499 shows its own.
    // 14:06:10.500 shows 2:06:11, which is 62 seconds after 2:05:09.
    const cCase cases[] = {
        {QTime(14, 5, 9, 600), QTime(14, 5, 9, 900), "2:05:10 PM", "2:05:10 PM", "0 min 0 sec"},
        {QTime(14, 5, 9, 400), QTime(14, 5, 9, 499), "2:05:09 PM", "2:05:09 PM", "0 min 0 sec"},
        {QTime(14, 5, 9, 499), QTime(14, 6, 10, 500), "2:05:09 PM", "2:06:11 PM", "1 min 2 sec"},
    };
    for (const cCase& c : cases) {
        Clock.Set(QDateTime(QDate(2025, 12, 13), c.Start, Qt::LocalTime));
        OpenLog();
        RunLog->Write("INIT", {std::uint8_t(0)});
        Clock.Set(QDateTime(QDate(2025, 12, 13), c.End, Qt::LocalTime));
        RunLog->Write("EXIT", {std::uint8_t(0)});
        RunLog->Close();
        const QStringList lines = LogLines();
        ASSERT_GE(lines.size(), 8) << c.StartLine;
        EXPECT_EQ(lines[5].toStdString(), std::string("Saturday 12/13/25 ") + c.StartLine);
        EXPECT_EQ(lines[6].toStdString(), std::string("Saturday 12/13/25 ") + c.EndLine);
        EXPECT_EQ(lines[7].toStdString(), std::string("Total running time: ") + c.Total);
    }
}

TEST_F(LogTest, InactiveLogTouchesNoFile)
{
    Parameters.Log.lActive = false;
    RunLog = std::make_unique<cLog>();
    RunLog->Open();
    RunLog->Write("INIT", {std::uint8_t(0)});
    RunLog->Close();
    // With lActive off, Open clears lAvailable, makes no folder and shows no box.
    EXPECT_FALSE(Parameters.Log.lAvailable);
    EXPECT_FALSE(QDir(Tree.Path("logs")).exists());
    EXPECT_TRUE(Ui.Boxes.empty());
}

TEST_F(LogTest, NewLogReplacesAnOldOneWhenNotAppending)
{
    Tree.File(QStringLiteral("logs/Run.log"), QByteArray("\xFF\xFEo\0l\0d\0\r\0\n\0", 12));
    OpenLog();
    RunLog->Write("CANCELED");
    RunLog->Close();
    // 'old' is gone: without lAppend, the file is started anew, mark included.
    EXPECT_EQ(LogBytes(), QByteArray("\xFF\xFE", 2) + Utf16Text({"Canceled"}));
}

TEST_F(LogTest, AppendingFollowsTheOldContentWithoutASecondMark)
{
    const QByteArray old = QByteArray("\xFF\xFE", 2) + Utf16Text({"old"});
    Tree.File(QStringLiteral("logs/Run.log"), old);
    Parameters.Log.lAppend = true;
    OpenLog();
    RunLog->Write("CANCELED");
    RunLog->Close();
    // The old bytes stay as they were and the new lines follow them directly.
    EXPECT_EQ(LogBytes(), old + Utf16Text({"Canceled"}));
}

TEST_F(LogTest, AppendingToAnEmptyFileStartsItWithTheMark)
{
    Tree.File(QStringLiteral("logs/Run.log"), QByteArray());
    Parameters.Log.lAppend = true;
    OpenLog();
    RunLog->Write("CANCELED");
    RunLog->Close();
    // An empty file has no mark yet, so appending writes one first.
    EXPECT_EQ(LogBytes(), QByteArray("\xFF\xFE", 2) + Utf16Text({"Canceled"}));
}

TEST_F(LogTest, DailyNameAndTheLogsOwnVariable)
{
    Parameters.Log.lFileName = ModelPath(QStringLiteral("logs/Run%LOGFILE%.log"));
    Parameters.Log.lDaily = true;
    OpenLog();
    RunLog->Close();
    // With lDaily, %LOGFILE% in the name becomes ' of ' followed by the long date of the fixture's
    // day.
    EXPECT_EQ(Parameters.Log.lThisFileName,
              ModelPath(QStringLiteral("logs/Run of Saturday, December 13, 2025.log")));
    EXPECT_TRUE(Tree.Exists(QStringLiteral("logs/Run of Saturday, December 13, 2025.log")));
    // The same text is added at the end, and the '.d' in the folder name is left alone.
    EXPECT_EQ(AppendDailyToFileName(QStringLiteral("C:\\Logs.d\\Run")),
              "C:\\Logs.d\\Run of Saturday, December 13, 2025");
}

TEST_F(LogTest, NoFileNameAsksWhetherToGoOnWithoutLog)
{
    Parameters.Log.lFileName.clear();
    for (const int answer : {int(mrYes), int(mrNo)}) {
        // Reset each round so that only the 'No' answer can set it.
        Canceled = false;
        Ui.Answer(QStringLiteral("NOLOGSPECIFIED"), answer);
        RunLog = std::make_unique<cLog>();
        RunLog->Open();
        EXPECT_FALSE(Parameters.Log.lAvailable);
        // Either answer leaves the run without a log; only 'No' cancels it.
        EXPECT_EQ(Canceled, answer == mrNo);
        EXPECT_TRUE(Ui.Info3Shown);
    }
    EXPECT_EQ(Ui.BoxIds(), QStringList({"NOLOGSPECIFIED", "NOLOGSPECIFIED"}));
}

// Another copy of the program writing the same log holds it locked.
TEST_F(LogTest, LogInUseByAnotherCopyIsUnavailable)
{
    QFile other;
    ASSERT_EQ(OpenLockedForWriting(LogPath(), other), ec::Success);
    Ui.Answer(QStringLiteral("LOGUNAVAILABLE"), mrNo);
    RunLog = std::make_unique<cLog>();
    RunLog->Open();
    EXPECT_FALSE(Parameters.Log.lAvailable);
    EXPECT_TRUE(Canceled);
    ASSERT_EQ(Ui.Boxes.size(), 1u);
    EXPECT_TRUE(Ui.Boxes[0].Text.contains(Parameters.Log.lThisFileName));
    EXPECT_TRUE(Ui.Boxes[0].Text.contains("another copy of Nerolt"));
    RunLog->Write("CANCELED");
    // Nothing reached the other copy's file: with the log unavailable, the write after Open adds
    // no bytes.
    EXPECT_EQ(other.size(), 0);
}

TEST_F(LogTest, FolderThatCannotBeMadeMakesTheLogUnavailable)
{
    // A plain file named 'logs' occupies the place where the folder must be made. The run goes on
    // without a log and is not canceled.
    Tree.File(QStringLiteral("logs"), "a file, not a folder");
    RunLog = std::make_unique<cLog>();
    RunLog->Open();
    EXPECT_FALSE(Parameters.Log.lAvailable);
    EXPECT_EQ(Ui.BoxIds(), QStringList({"LOGUNAVAILABLE"}));
    EXPECT_FALSE(Canceled);
}

// In a folder others may write, a link named like the log must not make the run overwrite (or append
// to) the file it points to: the log is unavailable, and the message names the file and the link.
TEST_F(LogTest, LinkNamedLikeTheLogIsRefusedAndItsTargetUntouched)
{
    Tree.File(QStringLiteral("private/secret"), "the owner's data");
    // The link target is readable and writable only by its owner.
    ASSERT_TRUE(QFile::setPermissions(Tree.Path(QStringLiteral("private/secret")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    Tree.Folder(QStringLiteral("logs"));
    // The link sits at the log's own path. Both a new log and an appending one are tried against
    // it.
    ASSERT_TRUE(QFile::link(Tree.Path(QStringLiteral("private/secret")), LogPath()));
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "appending" : "new log");
        Parameters.Log.lAppend = append;
        Ui.Boxes.clear();
        RunLog = std::make_unique<cLog>();
        RunLog->Open();
        RunLog->Write("CANCELED");
        RunLog->Close();
        EXPECT_FALSE(Parameters.Log.lAvailable);
        ASSERT_EQ(Ui.BoxIds(), QStringList({"LOGUNAVAILABLE"}));
        EXPECT_TRUE(Ui.Boxes[0].Text.contains(Parameters.Log.lThisFileName));
        EXPECT_TRUE(Ui.Boxes[0].Text.contains("symbolic link")) << Ui.Boxes[0].Text.toStdString();
        EXPECT_EQ(Tree.Read(QStringLiteral("private/secret")), "the owner's data");
    }
}

TEST_F(LogTest, AbridgeMiddle)
{
    // Traced cases. With room for 10, seven characters remain beside the dots: 3 before and 4
    // after. With 11 the split is 3 and 5, so the extra one goes to the end. A string that fits is
    // kept as it is. With 4, only the last character follows the dots, and with 2 the start is
    // kept without dots.
    const struct
    {
        int MaxLen;
        QString In, Out;
    } cases[] = {
        {10, "abcdefghijklmnopqrst", "abc...qrst"},
        {11, "abcdefghijklmnopqrst", "abc...pqrst"},
        {10, "abcdefghij", "abcdefghij"},
        {4, "abcdefghij", "...j"},
        {2, "abcdefghij", "ab"},
    };
    for (const auto& c : cases) {
        QString s = c.In;
        AbridgeMiddle(c.MaxLen, s);
        EXPECT_EQ(s, c.Out) << c.MaxLen;
        EXPECT_LE(s.size(), c.MaxLen);
    }
}

// A profile may hold any width; one below 30 must not cut the names to nothing.
TEST_F(LogTest, AFileNameWidthBelowThirtyCountsAsThirty)
{
    const QString name = QStringLiteral("\\Photos\\2025\\December\\holiday-at-the-sea.jpg");
    // Widths of 0, -5 and 29 all cut the name as a width of 30 would, both in the written line and
    // in AbridgeForLog.
    for (const int stored : {0, -5, 29}) {
        Parameters.Log.lAbridge = stored;
        OpenLog();
        RunLog->Write("FILEDELETED", {name, "1,000", "12/12/25", "6:30:00 PM"});
        RunLog->Close();
        QString expected = name;
        AbridgeMiddle(30, expected);
        EXPECT_TRUE(LogLines().filter(QStringLiteral("File deleted:")).value(0).contains(expected)) << stored;
        QString s = name;
        AbridgeForLog(s);
        EXPECT_EQ(s, expected) << stored;
    }
}

} // namespace
