/*
 * Checks the lines each log identifier writes through RunLog->Write. It covers the exact text and
 * column layout of the known identifiers, and entries that read run parameters and counters when
 * written. It also covers the time line of an unknown identifier, and routine entries that are
 * left out while their failures still appear. Finally, it checks that missing or mistyped
 * arguments raise std::invalid_argument before any line is written.
 */
#include "LogTestFixture.h"

#include "model/ErrorText.h"
#include "model/LogEntries.h"

#include <stdexcept>

namespace {

// Each case is one call to Write and the lines it must add; Code is the error passed along, 0 for
// none.
struct cEntryCase
{
    const char* Id;
    cLogArgs Args;
    cErrorCode Code;
    QStringList Lines;
};

// This is the line an entry with a nonzero code adds below itself: two blanks, '!', a blank and
// the code's text.
QString Error(cErrorCode code)
{
    return "  ! " + ErrorCodeToText(code);
}

// The lines of each identifier, written by hand (file names 30 characters wide).
TEST_F(LogTest, LinesOfEachIdentifier)
{
    // File names fill a column of 30 characters, so a 6-character name gets 24 blanks.
    const QString a = "\\a.txt" + Blanks(24);
    const QString b = "\\b.txt" + Blanks(24);
    // Column layout traced from FILEDELETED. The label, after two blanks, fills 39 characters
    // ('File deleted:' is 13, plus 26 blanks), then comes a blank and the name. Size, date and
    // time are right-aligned in 14, 15 and 12 characters, each after two blanks. A second line
    // places its word ('and:', 'to:') so that it ends under the label's colon. Empty values leave
    // their columns blank. An entry given only names writes no columns, and SNAPSHOTWRITTEN keeps
    // its error on the same line.
    const cEntryCase cases[] = {
        {"FILEDELETED",
         {"\\a.txt", "12", "12/1/25", "8:00:00 AM"},
         0,
         {"  File deleted:" + Blanks(26) + " " + a + "  " + Blanks(12) + "12  " + Blanks(8) + "12/1/25  " +
          Blanks(2) + "8:00:00 AM"}},
        {"FILENOTDELETED",
         {"\\a.txt", "12", "12/1/25", "8:00:00 AM"},
         5,
         {"  ERROR deleting:" + Blanks(24) + " " + a + "  " + Blanks(12) + "12  " + Blanks(8) + "12/1/25  " +
              Blanks(2) + "8:00:00 AM",
          Error(5)}},
        {"FILESKIPPED",
         {"\\a.txt", "12", "12/1/25", "8:00:00 AM", "\\b.txt", "", "", ""},
         0,
         {"  File skipped:" + Blanks(26) + " " + a + "  " + Blanks(12) + "12  " + Blanks(8) + "12/1/25  " +
              Blanks(2) + "8:00:00 AM",
          "  " + Blanks(9) + "and:" + Blanks(26) + " " + b + "  " + Blanks(14) + "  " + Blanks(15) + "  " +
              Blanks(12)}},
        {"DIRECTORYNOTCREATED",
         {"\\Data\\New\\"},
         3,
         {"  ERROR creating directory:" + Blanks(14) + " \\Data\\New\\", Error(3)}},
        {"RENAMED",
         {"\\a.txt", "\\b.txt"},
         0,
         {"  File renamed:" + Blanks(26) + " " + a, "  " + Blanks(10) + "to:" + Blanks(26) + " " + b}},
        {"STAMPSCOPIEDFORWARD",
         {"\\a.txt", {}, {}, {}, "\\b.txt"},
         0,
         {"  Date-time stamps transferred forward:" + Blanks(2) + " " + a,
          "  " + Blanks(34) + "to:" + Blanks(2) + " " + b}},
        {"STAMPSNOTCOPIED",
         {"\\a.txt", "1", "1/1/25", "1:00:00 AM", "\\b.txt", "2", "1/2/25", "2:00:00 AM"},
         5,
         {"  ERROR transferring date-time stamps:" + Blanks(3) + " " + a + "  " + Blanks(13) + "1  " +
              Blanks(9) + "1/1/25  " + Blanks(2) + "1:00:00 AM",
          "  " + Blanks(33) + "to:" + Blanks(3) + " " + b + "  " + Blanks(13) + "2  " + Blanks(9) +
              "1/2/25  " + Blanks(2) + "2:00:00 AM",
          Error(5)}},
        {"SNAPSHOTWRITTEN", {"C:\\p.nrp.lst"}, 0, {"  Snapshot written:" + Blanks(22) + " C:\\p.nrp.lst"}},
        {"SNAPSHOTWRITTEN",
         {"C:\\p.nrp.lst"},
         5,
         {"  Snapshot NOT written:" + Blanks(18) + " C:\\p.nrp.lst  ! " + ErrorCodeToText(5)}},
        {"PathTooLong",
         {1},
         0,
         {"ERROR: For 1 single file the path plus file name is longer than 4095 characters"}},
        {"PathTooLong",
         {1234},
         0,
         {"ERROR: For 1,234 single files the path plus file name is longer than 4095 characters"}},
        {"DIRKEYNOTREAD",
         {256, "C:\\k.key", 100},
         12601,
         {"ERROR: Cannot read the 256 bit key for encryption/decryption from \"C:\\k.key\": The file "
          "contains only 100 "
          "bits."}},
        {"DIRKEYNOTREAD",
         {256, "C:\\k.key"},
         2,
         {"ERROR: Cannot read the 256 bit key for encryption/decryption from \"C:\\k.key\": " +
          ErrorCodeToText(2)}},
        {"INTEGEROVERFLOW",
         {"\\d\\", 1, 2, qint64(1234567), 1, 2, 3, 4},
         0,
         {"ERROR: Integer Overflow in directory \\d\\; 1 subdirectory, 2 files, 1,234,567 Bytes total size "
          "of files, "
          "stamps 1 2 3 4"}},
        {"RANGEERROR",
         {"\\d\\", 2, 1, qint64(0), 0, 0, 0, 0},
         0,
         {"ERROR: Range Error in directory \\d\\; 2 subdirectories, 1 file, 0 Bytes total size of files, "
          "stamps 0 0 0 "
          "0"}},
        {"DIRNOZLIBMARKER",
         {"\\x.bin"},
         0,
         {"ERROR: \"\\x.bin" + Blanks(24) +
          "\" is ignored; it was not compressed by Nerolt; please check your settings for the destination"}},
        {"DRIVENOTREADY", {"E:"}, 21, {"ERROR: Drive E: not ready: " + ErrorCodeToText(21)}},
        {"WRONGLABEL",
         {"OLD", "NEW"},
         0,
         {"ERROR: Label on destination medium is \"OLD\" but is supposed to be \"NEW\""}},
        {"AUTORETRY", {2, 3}, 0, {"  Automatically retrying, try 2 of 3 ..."}},
        {"DEBUG", {"a", "b", 7}, 0, {"Action: a   Object: b   Result: 7"}},
        {"GENERALERROR", {"boom"}, 0, {"ERROR: boom"}},
        {"NOTHINGTODO",
         {},
         0,
         {"ERROR: Nothing to do - You must select at least 1 directory and 1 file or file type to search"}},
        {"NOSUCHENTRY", {"x"}, 0, {}},
        {"filecopiedforward", {}, 0, {}},
    };
    // With no time lines in this log, the file must equal all expected lines in order. The last
    // two cases, an unknown identifier and a known one in lower case, add nothing.
    OpenLog();
    QStringList expected;
    // Numbers are grouped by thousands and nouns follow their count: 1,234 single files but 1
    // single file. DIRKEYNOTREAD with code 12601 prints its third argument as a bit count instead
    // of the code's text.
    for (const cEntryCase& c : cases) {
        RunLog->Write(c.Id, c.Args, c.Code);
        expected += c.Lines;
    }
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(LogTest, LinesThatReadTheRun)
{
    // UTC, sort mode and reverse order are read each time TIMEZONE or SORT is written, and
    // NOFILESFOUND reads the counters the same way.
    Parameters.UseUTC = true;
    Parameters.ThisSortMode = smStamp;
    Parameters.ThisReverseOrder = true;
    RunCounters.DirsSearched = 1;
    RunCounters.FilesExamined = 2;
    OpenLog();
    RunLog->Write("TIMEZONE");
    RunLog->Write("SORT");
    RunLog->Write("NOFILESFOUND");
    // 2000 prints as 2,000, and a count of 1 takes the singular.
    RunCounters.DirsSearched = 2000;
    RunCounters.FilesExamined = 1;
    RunLog->Write("NOFILESFOUND");
    Parameters.ThisSortMode = smPath;
    Parameters.ThisReverseOrder = false;
    RunLog->Write("SORT");
    EXPECT_EQ(LogLines(), QStringList({
                              "Date-time stamps of files in UTC",
                              "Sorting by date/time, reverse order",
                              "1 directory pair searched, 2 file pairs examined, no differences found",
                              "2,000 directory pairs searched, 1 file pair examined, no differences found",
                              "Sorting by path",
                          }));
}

TEST_F(LogTest, UnknownIdentifierWritesOnlyItsTimeLine)
{
    Parameters.Log.lStamp = true;
    OpenLog();
    // The fixture's clock, 14:05:09.400, prints as a 12-hour time with the milliseconds between
    // colons.
    RunLog->Write("NOSUCHENTRY");
    EXPECT_EQ(LogLines(), QStringList({"2:05:09 PM:400:"}));
}

TEST_F(LogTest, RoutineEntriesLeftOutButTheirFailuresWritten)
{
    // With lNormal set, the routine entries below write nothing, not even a time line. The failure
    // DIRECTORYNOTDELETED and SORT each still get one.
    Parameters.Log.lNormal = true;
    Parameters.Log.lStamp = true;
    OpenLog();
    const cLogArgs file{"\\a.txt", "1", "1/1/25", "1:00:00 AM", "\\b.txt", "1", "1/1/25", "1:00:00 AM"};
    for (const char* id :
         {"FILECOPIEDFORWARD", "FILECOPIEDBACKWARD", "FILESKIPPED", "PROPERTIESCOPIEDBACKWARD"})
        RunLog->Write(id, file);
    RunLog->Write("FILEDELETED", {"\\a.txt", "1", "1/1/25", "1:00:00 AM"});
    for (const char* id : {"DIRECTORYCREATED", "DIRECTORYDELETED"})
        RunLog->Write(id, {"\\d\\"});
    RunLog->Write("FILEVERIFIED", {"\\a.txt", "\\b.txt"});
    for (const char* id : {"STAMPSCOPIEDFORWARD", "PROPERTIESCOPIEDFORWARD", "ATTRIBUTESCOPIEDFORWARD"})
        RunLog->Write(id, {"\\a.txt", {}, {}, {}, "\\b.txt"});
    RunLog->Write("DIRECTORYNOTDELETED", {"\\d\\"}, 145);
    RunLog->Write("SORT");
    EXPECT_EQ(LogLines(),
              QStringList({"2:05:09 PM:400:", "  ERROR deleting directory:" + Blanks(14) + " \\d\\",
                           Error(145), "2:05:09 PM:400:", "Sorting by path"}));
}

// A missing or mistyped argument is the caller's mistake: it raises, and writes nothing.
TEST_F(LogTest, MissingOrMistypedArgumentsRaise)
{
    const struct
    {
        const char* Id;
        cLogArgs Args;
        cErrorCode Code;
    } cases[] = {
        {"FILEDELETED", {"\\a.txt"}, 0},
        {"PathTooLong", {qint64(3)}, 0},
        {"INIT", {0}, 0},
        {"EXIT", {}, 0},
        {"INTEGEROVERFLOW", {"\\d\\", 1, 2, 3, 1, 2, 3, 4}, 0},
        {"GENERALERROR", {}, 0},
        {"RENAMED", {"\\a.txt", 2}, 0},
        // Full file lines need all eight.
        {"STAMPSCOPIEDFORWARD",
         {"\\a.txt", "1", {}, "1:00:00 AM", "\\b.txt", "2", "1/2/25", "2:00:00 AM"},
         0},
        // The bit count is read only for a key file that is too short.
        {"DIRKEYNOTREAD", {256, "C:\\k.key"}, 12601},
    };
    Parameters.Log.lStamp = true;
    OpenLog();
    for (const auto& c : cases)
        EXPECT_THROW(RunLog->Write(c.Id, c.Args, c.Code), std::invalid_argument) << c.Id;
    // lStamp is on, yet no time line was written, so the arguments are checked before any line
    // goes out.
    EXPECT_TRUE(LogLines().isEmpty());

    // Also when nothing would be written.
    Parameters.Log.lAvailable = false;
    EXPECT_THROW(RunLog->Write("FILEDELETED", {"\\a.txt"}), std::invalid_argument);
    // A cLogArgs holds at most eight values; a ninth raises while it is constructed.
    EXPECT_THROW(cLogArgs({1, 2, 3, 4, 5, 6, 7, 8, 9}), std::invalid_argument);
}

} // namespace
