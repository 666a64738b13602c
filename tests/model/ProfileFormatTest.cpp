/*
 * Tests the line-oriented profile and batch file format that cParameters::Read and Write handle: a
 * type line, a fixed part, then versioned blocks each opened by a marker line. DefaultProfileLines
 * lists the exact lines a new default profile produces. Most tests start from those lines, then
 * change, cut or re-encode some of them, write the result into a TempTree and read it back with a
 * fresh cParameters. The fixture fixes the clock, holds a cIniScope and installs a ScriptedUi,
 * which records message boxes and countdown notices so each test can check what the user would
 * have been told. Further tests cover ownership and permission checks, injected save failures and
 * other text encodings.
 */
#include "SettingsTestSupport.h"

#include "model/Profile.h"
#include "model/Veil.h"
#include "platform/SecureFile.h"
#include "platform/Security.h"
#include "support/FakeClock.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QTimeZone>
#include <type_traits>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
// Stored with their placeholders exactly as written in the file; the default sound and message
// file names follow them.
const QString Sounds = QStringLiteral("%NEROLT_DRIVE%%NEROLT_DIRECTORY%Sounds\\");
const QString Messages = QStringLiteral("%NEROLT_DRIVE%%NEROLT_DIRECTORY%Messages\\");

// Returns n copies of s, used for runs of empty or zero lines in the expected layout.
QStringList Repeat(const QString& s, int n)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << s;
    return lines;
}

// A default profile (no "Options" in the settings file, "*.*" to compare, 15 March 2026), line by
// line as the format lays it down.
// clang-format off
QStringList DefaultProfileLines()
{
    QStringList l;
    // Read walks these lines strictly in order, so adding or removing one line anywhere shifts
    // every later field. The trailing numbers count fields, and one field can span a label and its
    // count.
    l << "Nerolt 6 Profile"                                             // 1
      << "C:"                                                           // 2 SrcDrive
      << "Search directories:" << "0"                                   // 3, 4
      << "Exclude directories:" << "0"                                  // 5
      << "Compare files:" << "1" << "*.*"                               // 6
      << "Enforce files:" << "0"                                        // 7
      << "Delete files:" << "0"                                         // 8
      << "Exclude files:" << "0"                                        // 9
      << ""                                                             // 10
      << "C:" << "\\"                                                   // 11, 12
      << "" << ""                                                       // 13, 14
      << "0" << "0"                                                     // 15 VariationMode, 16
      << ""                                                             // 17 CheckLabel
      << "0" << "0" << "1" << "1"                                       // 18-21
      << "2" << "1"                                                     // 22 Attributes (hidden files found), 23
      << ""                                                             // 24 PathOffset
      << "1" << "1" << "0" << "0" << "0" << "0" << "0"                  // 25-31
      << "0"                                                            // 32 AgeMode
      << "0" << "46096"                                                 // 33, 34
      << "0" << "1" << "4" << "3" << "1"                                // 35-39 orphan modes
      << "0" << "0"                                                     // 40, 41
      << "0" << "0"                                                     // 42 SortMode, 43
      << "2"                                                            // 44 MidnightHours
      << "1" << "50" << "30"                                            // 45-47
      << "1" << "2"                                                     // 48, 49
      << "1" << "1" << "3" << "2"                                       // 50-53
      << "0" << "1" << "0";                                             // 54-56
    // Fourteen empty lines keep their places in the fixed part.
    l << Repeat("", 14);                                                // 57-70
    l << "1" << "1" << "0" << Sounds + "No differences found.wav"       // 71-74
      << "1" << "1" << "0" << Sounds + "Not enough storage space.wav"   // 75-78
      << "1" << "1" << "0" << Sounds + "There is a problem.wav"         // 79-82
      << "1" << "1" << "0" << Sounds + "Interruption.wav";              // 83-86
    l << "1" << "0" << Sounds + "Run started.wav" << "0" << "1" << Messages + "Run started.rtf"   // 87-92
      << "1" << "0" << Sounds + "Run finished.wav" << "0" << "1" << Messages + "Run finished.rtf" // 93-98
      << "1" << "0" << Sounds + "Double modifications.wav"              // 99-101
      << "1" << "0" << Sounds + "Size differences.wav"                  // 102-104
      << "1" << "0" << Sounds + "Preview.wav";                          // 105-107
    l << "0" << "0" << ""                                               // 108-110
      << "0" << "0" << "0" << "0"                                       // 111-114
      << "0"                                                            // 115 AutoShutdown
      << "0" << "0"                                                     // 116, 117 command lists
      << "0" << "0" << "2" << "1" << "0"                                // 118-122
      << "1"                                                            // 123
      << "0" << "0" << "1" << "0" << "0"                                // 124-128
      << "0";                                                           // 129 OptionsPage
    l << "1" << Repeat("0", 8);                                         // 130-138
    l << "0" << "16777215" << "0" << "15258836" << "0" << "32768" << "0" << "32896" << "0" << "255" << "0"
      << "8388608"                                                      // 139-150
      << "1"                                                            // 151
      << "Microsoft Sans Serif" << "8"                                  // 152, 153
      << "1" << "%MYDOCS_DRIVE%%MYDOCS_DIRECTORY%Nerolt Log.txt"        // 154, 155
      << "0" << ""                                                      // 156, 157
      << "0" << "1" << "0" << "0" << "0"                                // 158-162
      << "0" << "0" << "0" << "0"                                       // 163-166
      << "0";                                                           // 167 lViewer
    l << Repeat("", 8)                                                  // 168-175
      << "" << ""                                                       // 176, 177
      << "" << ""                                                       // 178, 179
      << "0" << "" << "" << ""                                          // 180-183
      << "0";                                                           // 184 schedule
    // From here on come the versioned blocks, each a marker followed by its fields. A file that
    // ends just before a marker reads as an older version, and the missing blocks take their
    // defaults.
    l << "Nerolt 6.1 Extra Data" << "";
    l << "Nerolt 6.2 Extra Data" << "0" << "" << "1" << "0" << "0" << "1" << "0" << "0" << "0";
    l << "Nerolt 6.3 Extra Data" << "" << "0" << Repeat("", 13);
    l << "Nerolt 6.4 Extra Data" << "" << "" << "anonymous" << "" << "" << "0" << "" << "0" << ""
      << "<Enter text here that helps you remember the key>" << "0" << "" << "" << "0" << "1" << "0" << "10" << "1"
      << "1" << "";
    l << "Nerolt 6.5 Extra Data" << "" << "";
    l << "Nerolt 6.6 Extra Data" << "100";
    l << "Nerolt 6.7 Extra Data" << "0" << "" << "" << "" << "" << "";
    l << "Nerolt 6.7a Extra Data" << "" << "0" << "0" << "2" << "999" << "2" << "0000 0000 0000 0000" << "0";
    l << "Nerolt 6.8 Extra Data" << "0" << "465" << "" << "" << "0";
    l << "Nerolt 7.0 Extra Data" << "1" << "1" << "2" << "" << "";
    return l;
}
// clang-format on

class ProfileFormatTest : public ::testing::Test
{
protected:
    // The clock is fixed, so any default taken from the current date is the same on every run and
    // the byte-exact comparisons hold.
    ProfileFormatTest() : Clock(QDateTime(QDate(2026, 3, 15), QTime(10, 0), QTimeZone::systemTimeZone())) {}
    // Clears the save fault hook, so a failure injected by one test cannot reach the next.
    ~ProfileFormatTest() override { SetSaveFaultHook({}); }

    // A fresh default profile, as File New makes it.
    std::unique_ptr<cParameters> NewProfile()
    {
        auto p = std::make_unique<cParameters>();
        p->InitBatch();
        p->InitProfile();
        p->FillDefaultProfile();
        return p;
    }

    // Turns a name in the temporary tree into the path form cParameters takes; tests also compare
    // FileName and ProfileName against it.
    QString Path(const QString& name) { return ModelPath(Files, name); }

    FakeClock Clock;
    cIniScope Ini;
    TempTree Files;
    ScriptedUi Recorder; // records the boxes; installed while it lives
};

TEST_F(ProfileFormatTest, DefaultProfileIsWrittenAsTheFormatLaysItDown)
{
    auto p = NewProfile();
    // A byte-for-byte comparison: any change to field order, default values, line ends or encoding
    // of a new profile fails here.
    ASSERT_TRUE(p->Write(Path("Default.nrp")));
    EXPECT_EQ(Files.Read("Default.nrp"), Utf16LeLines(DefaultProfileLines()));
}

TEST_F(ProfileFormatTest, DefaultProfileReadsBackWithoutNotice)
{
    Files.File("Default.nrp", Utf16LeLines(DefaultProfileLines()));
    cParameters p;
    ASSERT_TRUE(p.Read(Path("Default.nrp")));
    // No box means the file was taken as the current format, with no version notice.
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_EQ(p.FileType, ftProfile);
    EXPECT_FALSE(p.OldFileFormat);
    EXPECT_EQ(p.CompareFiles.ToStringList(), QStringList{"*.*"});
    // These fields come from the last blocks, so their values show the reader went through every
    // block and did not stop early.
    EXPECT_EQ(p.DestUserName, "anonymous");
    EXPECT_EQ(p.AbsoluteAge, 46096);
}

// Every field set away from its default, with texts that a careless writer would damage.
void FillEverything(cParameters& p)
{
    p.SrcDrive = "\\\\server\\share";
    p.SearchDirectories.Add("\\Daten\\Bücher\\");
    p.SearchDirectories.Add("\\A\\");
    p.ExcludeDirectories.Add("\\A\\tmp\\");
    p.CompareFiles.Add("*.txt");
    p.EnforceFiles.Add("*.doc");
    p.DeleteFiles.Add("*.bak");
    p.ExcludeFiles.Add(QString::fromUtf16(u"\U0001F600*.tmp")); // a surrogate pair
    p.DestDrive = "E:";
    p.DestDirectory = "\\Backup\\";
    p.VariationMode = vmCalendarWeek;
    p.CheckLabel = "BACKUP";
    p.OfferFormat = p.EjectDisk = true;
    p.TouchSrc = false;
    p.TouchDest = true;
    p.Attributes = 7;
    p.ShortenPaths = 2;
    p.PathOffset = "\\Daten\\";
    p.CreateSrcDirs = p.CreateDestDirs = false;
    p.DeleteEmptySrcDirs = p.DeleteEmptyDestDirs = p.CreateAllSrcDirs = p.CreateAllDestDirs = true;
    p.TransferDirProperties = true;
    // A mode combined with the invert flag, so the reader has to accept the flag bit along with
    // the mode value.
    p.AgeMode = amLastRun | AgeModeInvert;
    p.RelativeAge = 12;
    p.AbsoluteAge = 40000;
    p.OrphanModeD1 = omOnly;
    p.OrphanModeD2 = omDelete;
    p.OrphanModeB = omLookup;
    p.OrphanModeS1 = omSkip;
    p.OrphanModeS2 = omDelete;
    p.ListSkip = p.EnforceBackward = true;
    p.SortMode = smCategory;
    p.ReverseOrder = true;
    p.MidnightHours = 5;
    p.Percentage = false;
    p.PercentageThreshold = 70;
    p.PercentageCount = 7;
    p.DoubleModificationsWarn = false;
    p.DoubleModificationsDefault = 4;
    p.SizeDifferencesCompare = false;
    p.SizeDifferencesWarn = false;
    p.SizeDifferencesFactor = 9;
    p.SizeDifferencesDefault = 1;
    p.CompareProperties = true;
    p.ShowPreview = false;
    p.Verify = true;
    p.ShowSummary = 2;
    p.Problem1Message = p.Problem2Sound = p.Problem3Beep = false;
    p.Problem4Beep = true;
    p.Problem1File = "a.wav";
    p.Problem4File = "d.wav";
    p.ShowExtra = false;
    p.SlowDown = 250;
    p.MonitorPulse = p.WakeUp = p.VerifyErrors = true;
    p.Retry = 3;
    p.Event1Sound = false;
    p.Event1Beep = p.Event1Message = true;
    p.Event1File1 = "e1.wav";
    p.Event1File2 = "e1.rtf";
    p.Event2Centered = false;
    p.Event2File2 = "e2.rtf";
    p.Event3Beep = p.Event4Beep = p.Event5Beep = true;
    p.Event5File = "e5.wav";
    p.AutoRun = p.AutoApp = true;
    p.AppName = "gimp";
    p.AutoSense1 = p.AutoSense2 = p.AutoMonitor = p.AutoHook = p.AutoExit = true;
    p.AutoShutdown = 2;
    p.SrcUserName = "ann";
    // Non-ASCII letters, a surrogate pair, U+FFFF and a control character, so any veiling the
    // writer applies has to carry every UTF-16 unit through unchanged.
    p.SrcPassword = QString::fromUtf16(u"pä\U0001F511ß\uFFFF\u0001");
    p.DestUserName = "bob";
    p.DestPassword = "x";
    p.BrowseNetwork = p.DiskInfo = true;
    p.TimeDifference = 5;
    p.IgnoreDST = 0;
    p.UseUTC = true;
    p.AlternativeLabel = "ALT";
    p.SafeCopy = false;
    p.TransferPermissions = p.TransferOwner = p.ClearArchiveBit = true;
    p.Recycle = false;
    p.TrayIcon1 = true;
    p.TrayIcon2 = false;
    p.SyncSounds = true;
    p.DirZlib = p.DirAes = true;
    p.DirAesMnemonic = "dog";
    p.DirAesStorage = 1;
    // A key of 40 copies of one non-Latin character, which would be damaged by any narrowing to
    // single bytes.
    p.DirAesKey = QString(40, QChar(0x263A));
    p.DirAesFileName = "C:\\key.bin";
    p.DirAesBinary = true;
    p.DirAesEject = false;
    p.DirAesShow = true;
    // A negative 64-bit value checks that the sign and the high bits survive.
    p.DirAesHash = -1234567890123LL;
    p.DirAesTestFileName = "E:\\t.txt";
    p.OptionsPage = 33;
    p.BeforeExecs.Add("mount?/mnt/e");
    // A command with empty text and only an object value, which has to come back in the same slot.
    p.BeforeExecs.AddObject(QString(), 15);
    p.AfterExecs.Add("sync");
    // Schedule entries keep their data in the object value. Bit 31 is set here, so the value is
    // negative as a qint32 and has to survive as such.
    p.Scheduleds.AddObject(QString(), static_cast<qint32>(0x80000000u | (1u << 30) | 600));
    p.Scheduleds.AddObject(QString(), (1 << 24) | 1439);
    cPreviewParameters& v = p.Preview;
    v.pOpenFolders = false;
    v.pOneLineFiles = v.pDoubleModificationsFilter = v.pSizeDifferencesFilter = v.pDifferentPropertiesFilter =
        true;
    v.pPathTooLongFilter = v.pForwardFilter = v.pSkipFilter = v.pDeleteFilter = v.pBackwardFilter = true;
    v.pBlock1Default = v.pBlock2Default = v.pForwardDefault = v.pSkipDefault = true;
    v.pDeleteDefault = v.pBackwardDefault = true;
    v.pBlock1Color = 1;
    v.pBlock2Color = 2;
    v.pForwardColor = 3;
    v.pSkipColor = 4;
    v.pDeleteColor = 5;
    v.pBackwardColor = 6;
    v.pForcePaths = false;
    v.pFontName = "DejaVu Sans";
    v.pFontSize = 11;
    cLogParameters& g = p.Log;
    g.lActive = false;
    g.lFileName = "C:\\log.txt";
    g.lDaily = true;
    g.lAppend = false;
    g.lLimit = true;
    g.lLimitValue = 3;
    g.lLimitUnit = 2;
    g.lStamp = g.lNormal = g.lSearch = true;
    g.lAbridge = 60;
    g.lViewer1 = g.lEmail1 = g.lViewer2 = g.lEmail2 = true;
    g.lViewer = 1;
    g.lOther = "less";
    g.lSwitches = "-R";
    g.lSenderName = "Ann";
    g.lSenderAddress = "ann@example.org";
    g.lRecipient1Name = "Bob";
    g.lRecipient1Address = "bob@example.org";
    g.lRecipient2Name = "Cy";
    g.lRecipient2Address = "cy@example.org";
    g.lSubject = "Nerolt";
    g.lServer = "smtp.example.org";
    g.lPort = 587;
    g.lTls = 2;
    g.lUserName = "ann";
    g.lPassword = "sëcret";
    g.lAuth = 3;
    g.lId = "id";
    g.lSecret = "shh";
}

// Every stored field of two objects, compared one by one through a second write: the files are
// equal exactly when the fields are.
QByteArray Image(cParameters& p, const QString& path)
{
    EXPECT_TRUE(p.Write(path));
    QByteArray data;
    // Reads by native path without going through cParameters, so the result is exactly the bytes
    // Write put on disk.
    ReadWholeFile(ToNativePath(path), data);
    return data;
}

TEST_F(ProfileFormatTest, EveryFieldSurvivesWriteAndRead)
{
    auto p = NewProfile();
    FillEverything(*p);
    const QByteArray first = Image(*p, Path("All.nrp"));

    cParameters q;
    ASSERT_TRUE(q.Read(Path("All.nrp")));
    // No box means the file just written counts as the current format.
    EXPECT_TRUE(Recorder.Boxes.empty());
    // The fields most easily damaged are checked one by one, so a failure names the field instead
    // of only showing a byte difference later.
    EXPECT_EQ(q.SrcPassword, p->SrcPassword);
    EXPECT_EQ(q.DirAesKey, p->DirAesKey);
    EXPECT_EQ(q.Log.lPassword, p->Log.lPassword);
    EXPECT_EQ(q.DirAesHash, p->DirAesHash);
    EXPECT_EQ(q.ExcludeFiles[0], p->ExcludeFiles[0]);
    ASSERT_EQ(q.BeforeExecs.Count(), 2);
    EXPECT_EQ(q.BeforeExecs[0], "mount?/mnt/e");
    // The empty command survives with its object value of 15.
    EXPECT_EQ(q.BeforeExecs[1], "");
    EXPECT_EQ(q.BeforeExecs.Objects(1), 15);
    ASSERT_EQ(q.Scheduleds.Count(), 2);
    EXPECT_EQ(q.Scheduleds.Objects(0), p->Scheduleds.Objects(0));
    EXPECT_EQ(q.AgeMode, p->AgeMode);
    EXPECT_EQ(q.OrphanModeB, omLookup);
    // The second write equals the first only if every field was read back unchanged.
    EXPECT_EQ(Image(q, Path("Again.nrp")), first);
}

TEST_F(ProfileFormatTest, FileOfAnOlderVersionTakesDefaultsAndIsReportedOnce)
{
    // The fixed body of a profile with a password kept where old versions kept it, nothing after it.
    QStringList lines = DefaultProfileLines();
    // Keeps only the fixed part, that is, every line before the first block marker.
    lines = lines.mid(0, lines.indexOf("Nerolt 6.1 Extra Data"));
    // Line N of the numbering (from 10 on) stands N - 8 lines after the label of line 9.
    const int label9 = lines.indexOf("Exclude files:");
    // By that rule field 12, DestDirectory, sits at label9 + 4: past the label, its count of 0,
    // and fields 10 and 11. The offsets hold only while Exclude files is empty, as it is in the
    // default lines.
    lines[label9 + 65 - 8] = "olduser";
    lines[label9 + 66 - 8] = Veil("oldpass");
    lines[label9 + 12 - 8] = "\\Old\\"; // DestDirectory
    Files.File("Old.nrp", Utf16LeLines(lines));

    cParameters p;
    ASSERT_TRUE(p.Read(Path("Old.nrp")));
    // One information box with a Help button for the whole file, not one for each missing block.
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Caption, "File Formats");
    EXPECT_EQ(Recorder.Boxes[0].HelpTopic, "Upgrading");
    EXPECT_EQ(Recorder.Boxes[0].Text,
              "You have opened a file that is not in version 7 format.\r\r"
              "Please note that Nerolt's file formats have changed.\r\r"
              "Version 7 discontinues the following features:\r\r"
              "  - the 2 lower levels of compression\r"
              "  - the 2 lower levels of encryption\r"
              "  - Zip archives\r"
              "  - FTP transfers\r"
              "  - printing the log\r"
              "The pertaining entries in the profile are replaced by empty lines.\r\r"
              "There are currently no changes to the features of Batch files. But that may change in a later "
              "version.\r\r"
              "To avoid unwanted changes to the old file, we strongly recommend that you save this file under a "
              "new name.");
    EXPECT_EQ(Recorder.Boxes[0].Type, mtInformation);
    EXPECT_EQ(Recorder.Boxes[0].Buttons, mbOKHelp);
    EXPECT_TRUE(p.OldFileFormat);
    // Fields of the fixed part come from the file.
    EXPECT_EQ(p.DestDirectory, "\\Old\\");
    EXPECT_EQ(p.DestUserName, "olduser");
    EXPECT_EQ(p.DestPassword, ""); // no 6.7 block: the passwords are emptied
    // Fields of the missing blocks take the same defaults that DefaultProfileLines writes in those
    // blocks.
    EXPECT_TRUE(p.ShowExtra);      // 6.2 default
    EXPECT_EQ(p.Log.lAbridge, 100);
    EXPECT_EQ(p.Log.lPort, 465);
    EXPECT_TRUE(p.TrayIcon2);
}

TEST_F(ProfileFormatTest, TruncatedAndOversizedCountsNeverRepeatALine)
{
    struct Case
    {
        const char* Name;
        QStringList Lines;
    };
    // Keeps seven lines and announces 2147483647 search directories, the largest qint32, so the
    // reader must stop at the end of the file instead of going by the count.
    QStringList huge = DefaultProfileLines().mid(0, 7);
    huge[3] = "2147483647"; // search directories: far more than the file holds
    QStringList commands = DefaultProfileLines();
    // Preview.wav is field 107, and nine lines past it is field 116, the count line of
    // BeforeExecs.
    commands = commands.mid(0, commands.indexOf(Sounds + "Preview.wav") + 9); // up to the Before count
    commands << "5"
             << "first"
             << "last"; // 5 entries announced, 2 there
    // The empty case holds only the type line.
    const Case cases[] = {{"huge", huge}, {"commands", commands}, {"empty", {"Nerolt 6 Profile"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Files.File("Cut.nrp", Utf16LeLines(c.Lines));
        cParameters p;
        // The file ends inside its settings: damaged, not read.
        EXPECT_FALSE(p.Read(Path("Cut.nrp")));
        EXPECT_EQ(p.FileType, ftUnknown);
        // After the huge count only three lines remain, so at most three entries can exist. The
        // commands case has only two lines after its count. The later fields keep their initial
        // values, which shows that no line was read twice.
        EXPECT_LE(p.SearchDirectories.Count(), 3);
        EXPECT_LE(p.BeforeExecs.Count(), 2);
        EXPECT_EQ(p.AfterExecs.Count(), 0);
        EXPECT_EQ(p.DestDirectory, "\\");
        EXPECT_EQ(p.Log.lPort, 465);
    }
}

// A file cut where an older version's file ends (after the fixed part or after a block) reads as that
// version with defaults for the rest; one that ends at a line's end inside its newest block is a file
// of an earlier release of that version, whose missing fields take their defaults without the notice;
// a file cut anywhere else is damaged: it is not read, and a muted start ends as with any file that
// cannot be read.
TEST_F(ProfileFormatTest, ACutInsideTheSettingsIsDamagedACutAtABlockIsAnOlderVersion)
{
    const QStringList lines = DefaultProfileLines();
    // Index of the newest marker: every cut after it falls inside the newest block.
    const int newest = int(lines.indexOf("Nerolt 7.0 Extra Data"));
    int older = 0;
    // Tries every prefix of the default lines, from the type line alone up to the whole file.
    for (int n = 1; n <= lines.size(); ++n) {
        SCOPED_TRACE(n);
        Files.File("Cut.nrp", Utf16LeLines(lines.mid(0, n)));
        Recorder.Countdowns.clear();
        Recorder.Boxes.clear();
        cParameters p;
        // A prefix reads when it is the whole file, when it ends inside the newest block, or when
        // the next line is a marker. The first two tests come first so that lines[n] is never read
        // past the end.
        const bool atBlock =
            n == lines.size() || n > newest || lines[n].endsWith(QLatin1String(" Extra Data"));
        ASSERT_EQ(p.Read(Path("Cut.nrp")), atBlock);
        if (!atBlock) {
            EXPECT_EQ(p.FileType, ftUnknown);
            // A damaged file gets exactly one countdown notice, whose third line gives the reason.
            ASSERT_EQ(Recorder.Countdowns.size(), 1u);
            EXPECT_TRUE(Recorder.Countdowns[0].Line3.contains(QLatin1String("damaged")));
            continue;
        }
        // Counts the cuts that read as an older version; each of them must also show the one
        // format notice.
        older += p.OldFileFormat;
        EXPECT_EQ(Recorder.Boxes.size(), p.OldFileFormat ? 1u : 0u);
        EXPECT_LE(p.CompareFiles.Count(), 1);
        EXPECT_EQ(p.DestDirectory, "\\");
        EXPECT_EQ(p.Log.lAbridge, 100);
        EXPECT_EQ(p.OldFileFormat, n <= newest);
    }
    // The fixed part and each block but the newest end an older version's file.
    EXPECT_EQ(older, 10);
}

// A listed file that is damaged leaves the open file as it was.
TEST_F(ProfileFormatTest, ADamagedListedFileKeepsTheOpenFile)
{
    const QStringList lines = DefaultProfileLines();
    Files.File("Whole.nrp", Utf16LeLines(lines));
    // Five lines end inside the fixed part, so the cut file is damaged.
    Files.File("Cut.nrp", Utf16LeLines(lines.mid(0, 5)));
    cParameters p;
    ASSERT_TRUE(p.Read(Path("Whole.nrp")));
    Recorder.Countdowns.clear();
    // When the read fails, the open file keeps the name and type of Whole.nrp, and the failure is
    // still reported.
    EXPECT_FALSE(ReadKeepingOpenFile(p, Path("Cut.nrp")));
    EXPECT_EQ(p.FileName, Path("Whole.nrp"));
    EXPECT_EQ(p.FileType, ftProfile);
    ASSERT_EQ(Recorder.Countdowns.size(), 1u);
    EXPECT_TRUE(Recorder.Countdowns[0].Line3.contains(QLatin1String("damaged")));
}

TEST_F(ProfileFormatTest, HostileFilesNeverStopTheReader)
{
    // Lines a careless reader would trip over: huge and negative counts, numbers beyond 32 bits,
    // stray markers, unpaired surrogates and NULs.
    const QStringList pieces = {"2147483647",
                                "-5",
                                "99999999999",
                                "Nerolt 7.0 Extra Data",
                                "*",
                                "*99999999999",
                                QString(QChar(0xD800)),
                                QString(QChar(0)),
                                "",
                                "1",
                                "x"};
    // A fixed seed and a linear congruential step make all 200 rounds the same on every run. The
    // higher bits pick the piece because the low bits of this generator repeat quickly.
    quint32 seed = 12345;
    for (int round = 0; round < 200; ++round) {
        // Odd rounds write profiles and even rounds write batch files.
        QStringList lines = {round % 2 ? "Nerolt 6 Profile" : "Nerolt 6 Batch File"};
        // Lengths run from 1 to 200 lines, because round stays below 200.
        const int count = 1 + round % 300;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            lines << pieces[(seed >> 16) % pieces.size()];
        }
        Files.File("Hostile.nrp", Utf16LeLines(lines));
        cParameters p;
        p.Read(Path("Hostile.nrp"));
        // Each batch entry takes four lines and each search directory at least one, so a total
        // above the line count would mean some lines were used twice.
        EXPECT_LE(p.Batch.bProfiles.Count() * 4 + p.SearchDirectories.Count(), count);
    }
    // A folder in place of the file must make the read fail and not be opened as one.
    Files.Folder("Folder.nrp");
    cParameters p;
    EXPECT_FALSE(p.Read(Path("Folder.nrp")));
}

TEST_F(ProfileFormatTest, CommandListsDropEmptyLinesAndReadDelays)
{
    QStringList lines = DefaultProfileLines();
    const int before = lines.indexOf(Sounds + "Preview.wav") + 9; // count line of BeforeExecs
    ASSERT_EQ(lines[before], "0");
    // Four entries are announced: a delay line, an empty line, a delay with no number, and a
    // command.
    lines[before] = "4";
    lines.insert(before + 1, "*15");
    lines.insert(before + 2, "");
    lines.insert(before + 3, "*x");
    lines.insert(before + 4, "run?a b");
    Files.File("Cmd.nrp", Utf16LeLines(lines));

    cParameters p;
    ASSERT_TRUE(p.Read(Path("Cmd.nrp")));
    // The empty line is dropped, leaving three of the four. The delay line gives object 15, the
    // malformed delay gives an empty entry with 0, and the command keeps its text.
    ASSERT_EQ(p.BeforeExecs.Count(), 3);
    EXPECT_EQ(p.BeforeExecs.Objects(0), 15);
    EXPECT_EQ(p.BeforeExecs.Objects(1), 0);
    EXPECT_EQ(p.BeforeExecs[1], "");
    EXPECT_EQ(p.BeforeExecs[2], "run?a b");
    // The empty After list and the port from the 6.8 block show the reader kept its place after
    // the list.
    EXPECT_EQ(p.AfterExecs.Count(), 0);
    EXPECT_EQ(p.Log.lPort, 465);
}

TEST_F(ProfileFormatTest, ValuesOutOfRangeTakeTheDefault)
{
    QStringList lines = DefaultProfileLines();
    const int label9 = lines.indexOf("Exclude files:");
    // label9 + 7 is field 15 and label9 + 24 is field 32; both values lie outside their fields'
    // ranges.
    lines[label9 + 15 - 8] = "9";  // VariationMode
    lines[label9 + 32 - 8] = "77"; // AgeMode
    // The orphan modes begin on the line after the one holding 46096.
    const int orphans = lines.indexOf("46096") + 1;
    lines[orphans] = "3";       // D1: Backward is not one of its values
    lines[orphans + 2] = "262"; // B: low byte 6 (omOnly)
    const int shutdown = lines.indexOf(Sounds + "Preview.wav") + 8;
    // Eight lines past Preview.wav (field 107) is field 115. Twelve past the log file name (field
    // 155) is field 167.
    lines[shutdown] = "9";                                                             // AutoShutdown
    lines[lines.indexOf("%MYDOCS_DRIVE%%MYDOCS_DIRECTORY%Nerolt Log.txt") + 12] = "2"; // lViewer
    Files.File("Range.nrp", Utf16LeLines(lines));

    cParameters p;
    ASSERT_TRUE(p.Read(Path("Range.nrp")));
    // Each value outside its range falls back to a fixed value for that field. For AutoShutdown
    // that is 3, not the 0 a new profile writes. The 262 in B is 256 + 6: only its low byte
    // counts, so B becomes omOnly instead of falling back.
    EXPECT_EQ(p.VariationMode, vmFixed);
    EXPECT_EQ(p.AgeMode, 0);
    EXPECT_EQ(p.OrphanModeD1, omForward);
    EXPECT_EQ(p.OrphanModeB, omOnly);
    EXPECT_EQ(p.AutoShutdown, 3);
    EXPECT_EQ(p.Log.lViewer, 0);
}

TEST_F(ProfileFormatTest, UnknownFirstLineFailsAndReports)
{
    // The type line must match exactly; a change of case, a trailing space, an empty line or other
    // text all fail.
    const QStringList firsts = {"nerolt 6 profile", "Nerolt 6 Profile ", "", "garbage"};
    for (const QString& first : firsts) {
        SCOPED_TRACE(first.toStdString());
        Files.File("Bad.nrp", Utf16LeLines({first, "C:"}));
        Recorder.Countdowns.clear();
        cParameters p;
        // Set up first, so the test can see that a failed read puts name and type back to the
        // no-file state.
        p.InitProfile();
        EXPECT_FALSE(p.Read(Path("Bad.nrp")));
        EXPECT_EQ(p.FileType, ftUnknown);
        EXPECT_EQ(p.FileName, "<no file>");
        EXPECT_EQ(p.ProfileName, "<no file>");
        ASSERT_EQ(Recorder.Countdowns.size(), 1u);
        EXPECT_EQ(Recorder.Countdowns[0].Line1, "Error reading");
        EXPECT_TRUE(Recorder.Countdowns[0].Line3.contains("Invalid file format."));
    }
}

TEST_F(ProfileFormatTest, MissingFileFailsAndKeepsTheBatchName)
{
    cParameters p;
    p.InitBatch();
    // During a batch run FileName stays on the batch even when a profile read fails; only
    // ProfileName shows that no profile is open.
    p.BatchRunning = true;
    EXPECT_FALSE(p.Read(Path("Nowhere.nrp")));
    EXPECT_EQ(p.FileName, "<untitled>.nrb");
    EXPECT_EQ(p.ProfileName, "<no file>");
    EXPECT_EQ(Recorder.Countdowns.size(), 1u);
}

// A pipe or a folder at a profile's name is said to be what it is.
TEST_F(ProfileFormatTest, SomethingElseAtTheProfilesNameIsNamed)
{
    // A pipe with no writer would block an ordinary open for reading, so getting an answer at all
    // shows Read did not wait on it.
    Files.Fifo("Pipe.nrp");
    Files.Folder("Folder.nrp");
    for (const char* name : {"Pipe.nrp", "Folder.nrp"}) {
        SCOPED_TRACE(name);
        Recorder.Countdowns.clear();
        cParameters p;
        EXPECT_FALSE(p.Read(Path(name)));
        ASSERT_EQ(Recorder.Countdowns.size(), 1u);
        EXPECT_TRUE(Recorder.Countdowns[0].Line3.contains("Not a regular file"))
            << Recorder.Countdowns[0].Line3.toStdString();
    }
}

namespace {

// How a profile that is not the user's own alone is opened: by hand it is asked about (No by default),
// muted or in a batch it is not read.
const struct
{
    const char* Name;
    // The muted row holds a scripted Yes but must not be asked, which shows the question is
    // skipped, not answered.
    bool Muted;
    bool Batch;
    // Reply the scripted UI gives to the FOREIGNFILE question if it is asked.
    int Answer;
    // Whether that question must appear exactly once.
    bool Asked;
    // Expected result of Read.
    bool Read;
} NotOwnCases[] = {
    {"ByHandNo", false, false, mrNo, true, false},
    {"Muted", true, false, mrYes, false, false},
    {"BatchEntry", false, true, mrYes, false, false},
    {"ByHandYes", false, false, mrYes, true, true},
};

using cNotOwnCase = std::remove_extent_t<decltype(NotOwnCases)>;

} // namespace

// Opens path as case c does and checks the answer: the question (when asked) holds Asked and has No as
// its default, and the refusal (when not read) holds Refused.
static void ExpectOpenedAs(const cNotOwnCase& c, const QString& path, const QString& asked,
                           const QString& refused, ScriptedUi& restore)
{
    // Each case gets its own ScriptedUi, so its boxes are not mixed with the fixture's. The
    // fixture's UI is installed again before any ASSERT can return early.
    ScriptedUi ui;
    SetUi(&ui);
    ui.Muted = c.Muted;
    ui.Answer("FOREIGNFILE", c.Answer);
    cParameters p;
    p.BatchRunning = c.Batch;
    EXPECT_EQ(p.Read(path), c.Read);
    SetUi(&restore);
    ASSERT_EQ(ui.BoxIds().count("FOREIGNFILE"), c.Asked ? 1 : 0);
    if (c.Asked) {
        EXPECT_TRUE(ui.Boxes[0].Text.contains(asked)) << ui.Boxes[0].Text.toStdString();
        // No is the preset answer, so accepting the question without a choice refuses the file.
        EXPECT_EQ(ui.Boxes[0].Preset, mrNo);
    }
    if (!c.Read) {
        ASSERT_EQ(ui.Countdowns.size(), 1u);
        EXPECT_TRUE(ui.Countdowns[0].Line3.contains(refused)) << ui.Countdowns[0].Line3.toStdString();
    }
}

// A profile that another user put into a folder others may write is opened by hand only after the user
// said Yes to a question that names its owner (No by default); where nobody can answer, or in a batch,
// it is not read, and the user is told whose it is.
TEST_F(ProfileFormatTest, AnotherUsersProfileInASharedFolderIsReadOnlyWhenTheUserSaysSo)
{
    // Handing a file to another user needs root, so the test is skipped for everyone else.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant another user's file";
    auto written = NewProfile();
    Files.Folder("shared");
    // 01777 makes a folder anyone may write to, with the sticky bit set.
    ASSERT_EQ(::chmod(QFile::encodeName(Files.Path("shared")).constData(), 01777), 0);
    ASSERT_TRUE(written->Write(Path("shared/Theirs.nrp")));
    // Gives the written file to another user id, so it is no longer the tester's own.
    ASSERT_EQ(::chown(QFile::encodeName(Files.Path("shared/Theirs.nrp")).constData(), 65534, 65534), 0);
    const QString owner = UserNameOf(65534);
    for (const auto& c : NotOwnCases) {
        SCOPED_TRACE(c.Name);
        // Both the question and the refusal name the owner; the refusal puts the name in
        // parentheses.
        ExpectOpenedAs(c, Path("shared/Theirs.nrp"), owner, QStringLiteral("(%1)").arg(owner), Recorder);
    }
}

// The user's own profile that others may write to, or in a folder where others may replace it, is
// another user's file all the same: read by hand only after a Yes, never where nobody can answer nor in
// a batch, and the reason says what others may write. A sticky folder guards the user's own names.
TEST_F(ProfileFormatTest, AProfileOthersMayChangeIsReadOnlyWhenTheUserSaysSo)
{
    auto written = NewProfile();
    Files.Folder("shared");
    // 0777 without the sticky bit: others may rename or replace files in this folder.
    ASSERT_EQ(::chmod(QFile::encodeName(Files.Path("shared")).constData(), 0777), 0);
    Files.Folder("sticky");
    // 01777: the sticky bit keeps others from removing or renaming the user's own files.
    ASSERT_EQ(::chmod(QFile::encodeName(Files.Path("sticky")).constData(), 01777), 0);
    for (const char* name : {"Open.nrp", "shared/Mine.nrp", "sticky/Mine.nrp"})
        ASSERT_TRUE(written->Write(Path(name)));
    // 0646 lets others write to the file itself.
    ASSERT_EQ(::chmod(QFile::encodeName(Files.Path("Open.nrp")).constData(), 0646), 0);
    const struct
    {
        const char* File;
        const char* Why; // nullptr: the user's own, read without a question
    } files[] = {
        {"Open.nrp", "Other users may write to the file: they could have changed what it says"},
        {"shared/Mine.nrp", "Other users may write to a folder on the file's path"},
        {"sticky/Mine.nrp", nullptr},
    };
    for (const auto& f : files) {
        for (const auto& c : NotOwnCases) {
            SCOPED_TRACE(std::string(f.File) + ", " + c.Name);
            if (f.Why) {
                ExpectOpenedAs(c, Path(QLatin1String(f.File)), QStringLiteral("Other users may write"),
                               QLatin1String(f.Why), Recorder);
                continue;
            }
            // The user's own file in the sticky folder reads with no box in every case, muted and
            // batch included.
            ScriptedUi ui;
            SetUi(&ui);
            ui.Muted = c.Muted;
            cParameters p;
            p.BatchRunning = c.Batch;
            EXPECT_TRUE(p.Read(Path(QLatin1String(f.File))));
            SetUi(&Recorder);
            EXPECT_TRUE(ui.Boxes.empty());
        }
    }
}

TEST_F(ProfileFormatTest, FilesInOtherEncodingsAreRead)
{
    // Joined with CR LF after every line, including the last, as the writer ends its lines.
    QString text = DefaultProfileLines().join("\r\n") + "\r\n";
    // Only the DestDirectory line ends in a backslash, so this changes that one field to hold Ü.
    text.replace("\\\r\n", QString::fromUtf16(u"\\Ü\\\r\n")); // DestDirectory
    // UTF-8 with a byte-order mark here, and the same text without one in the next file.
    Files.File("Utf8.nrp", QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    Files.File("Plain.nrp", text.toUtf8());
    // Big-endian UTF-16 built by hand: the byte-order mark first, then the high byte before the
    // low byte of each unit.
    QByteArray be("\xFE\xFF", 2);
    for (const QChar c : text)
        be.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xFF));
    Files.File("Be.nrp", be);
    // In Latin-1, Ü is a single byte that is not valid UTF-8, so this file reads right only if the
    // reader tells it apart from Plain.nrp.
    QByteArray ansi = text.toLatin1();
    Files.File("Ansi.nrp", ansi);
    for (const char* name : {"Utf8.nrp", "Plain.nrp", "Be.nrp", "Ansi.nrp"}) {
        SCOPED_TRACE(name);
        cParameters p;
        ASSERT_TRUE(p.Read(Path(name)));
        EXPECT_EQ(p.DestDirectory, QString::fromUtf16(u"\\Ü\\"));
    }
}

TEST_F(ProfileFormatTest, ValueWithALineBreakIsRefusedAndNothingIsWritten)
{
    auto p = NewProfile();
    ASSERT_TRUE(p->Write(Path("Keep.nrp")));
    const QByteArray before = Files.Read("Keep.nrp");
    // A CR, an LF or a NUL in a value would split or cut its line and shift every later field, so
    // the write is refused as a whole.
    for (const QString& bad : {QString("a\rb"), QString("a\nb"), QString("a") + QChar(0) + "b"}) {
        p->CheckLabel = bad;
        Recorder.Countdowns.clear();
        EXPECT_FALSE(p->Write(Path("Keep.nrp")));
        // The refusal comes before the file is touched, so the earlier contents stay.
        EXPECT_EQ(Files.Read("Keep.nrp"), before);
        ASSERT_EQ(Recorder.Countdowns.size(), 1u);
        EXPECT_EQ(Recorder.Countdowns[0].Line1, "Error writing");
    }
    p->CheckLabel.clear();
    // The same refusal holds for an entry in a list.
    p->SearchDirectories.Add("\\a\nb\\");
    EXPECT_FALSE(p->Write(Path("Keep.nrp")));
    EXPECT_EQ(Files.Read("Keep.nrp"), before);
}

TEST_F(ProfileFormatTest, UnknownFileTypeIsNeverWritten)
{
    // A fresh cParameters has an unknown file type; Write refuses it and creates no file.
    cParameters p;
    EXPECT_FALSE(p.Write(Path("Unknown.nrp")));
    EXPECT_FALSE(Files.Exists("Unknown.nrp"));
}

TEST_F(ProfileFormatTest, FailedSaveKeepsTheOldFileAndReportsFailure)
{
    auto p = NewProfile();
    ASSERT_TRUE(p->Write(Path("Safe.nrp")));
    const QByteArray before = Files.Read("Safe.nrp");
    p->DestDirectory = "\\Changed\\";
    p->IsDirty = true;
    // The hook answers AccessDenied whatever path it is given.
    SetSaveFaultHook([](const QString&) { return ec::AccessDenied; });
    EXPECT_FALSE(p->Write(Path("Safe.nrp")));
    EXPECT_EQ(Files.Read("Safe.nrp"), before);
    // IsDirty stays set, so the changes are still marked as unsaved.
    EXPECT_TRUE(p->IsDirty);
    ASSERT_EQ(Recorder.Countdowns.size(), 1u);
    EXPECT_EQ(Recorder.Countdowns[0].Line1, "Error writing");
    const QStringList left = QDir(Files.Root()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"Safe.nrp"}); // no temporary file left behind
}

TEST_F(ProfileFormatTest, NewFileIsPrivate)
{
    auto p = NewProfile();
    ASSERT_TRUE(p->Write(Path("Private.nrp")));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(Files.Path("Private.nrp")).constData(), &st), 0);
    // Permission bits only, with the file type masked out: the owner may read and write, and group
    // and others get nothing.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A batch file, line by line.
QStringList BatchLines(const QStringList& entries, int count)
{
    QStringList l;
    // Type line, entry count, then four lines per entry: drive, directory, profile file and
    // condition.
    l << "Nerolt 6 Batch File" << QString::number(count) << entries;
    l << "1"
      << "0"
      << "0"; // overrides
    l << "1"
      << "1"
      << "1"
      << "1"
      << "1"
      << "1"
      << "1"
      << "1"; // problems
    l << "0"
      << "0"
      << "1"
      << "2"
      << "0"; // AutoRun, AutoHook, AutoExit, shutdown, tray
    // A schedule count of 1, then that entry's object value.
    l << "1"
      << "16777216"; // schedule
    // The 6.2 block holds two fields, read as bShowSummary and bOptionsPage.
    l << "Nerolt 6.2 Extra Data"
      << "1"
      << "5";
    l << "Nerolt 7.0 Extra Data"
      << "1";
    return l;
}

TEST_F(ProfileFormatTest, BatchFilesWithNoAndWithTwoEntries)
{
    // Condition 9 in the second entry is outside the known conditions.
    const QStringList two = {"D:", "\\P\\", "Daily.nrp", "1", "E:", "\\Q\\", "Weekly.nrp", "9"};
    for (const auto& [entries, count] : {std::pair{QStringList{}, 0}, std::pair{two, 2}}) {
        SCOPED_TRACE(count);
        Files.File("Batch.nrb", Utf16LeLines(BatchLines(entries, count)));
        cParameters p;
        p.InitProfile();
        ASSERT_TRUE(p.Read(Path("Batch.nrb")));
        EXPECT_TRUE(Recorder.Boxes.empty());
        EXPECT_EQ(p.FileType, ftBatch);
        EXPECT_EQ(p.BatchName, Path("Batch.nrb"));
        EXPECT_EQ(p.ProfileName, "");
        EXPECT_EQ(p.Batch.bProfiles.Count(), count);
        EXPECT_TRUE(p.Batch.bChecksOverride);
        EXPECT_TRUE(p.Batch.bAutoExit);
        EXPECT_EQ(p.Batch.bAutoShutdown, 2);
        EXPECT_EQ(p.Batch.bScheduleds.Objects(0), 16777216);
        EXPECT_EQ(p.Batch.bShowSummary, 1);
        EXPECT_EQ(p.Batch.bOptionsPage, 5);
        if (count == 2) {
            EXPECT_EQ(p.Batch.bDrives[1], "E:");
            EXPECT_EQ(p.Batch.bDirectories[0], "\\P\\");
            EXPECT_EQ(p.Batch.bProfiles[1], "Weekly.nrp");
            EXPECT_EQ(p.Batch.bProfiles.Objects(0), cmSuccess);
            EXPECT_EQ(p.Batch.bProfiles.Objects(1), cmAlways); // out of range
        }
        // The writer gives back the same lines (the out-of-range condition as read).
        QStringList expected = BatchLines(entries, count);
        // Index 9 is the second entry's condition (type and count, four lines of the first entry,
        // then drive, directory and name). It was read as cmAlways and is written back as 0.
        if (count == 2)
            expected[9] = "0";
        ASSERT_TRUE(p.Write(Path("Again.nrb")));
        EXPECT_EQ(Files.Read("Again.nrb"), Utf16LeLines(expected));
    }
}

// The newest block of an earlier release lacks the fields added later (the mail's security and
// sign-in): they take their defaults, and the file is read as current. Cut inside a line instead
// (no line end, or half a UTF-16 character), profile and batch file alike are damaged.
TEST_F(ProfileFormatTest, NewestBlockEndingAtALineEndIsAnEarlierReleaseCutInALineIsDamaged)
{
    QStringList profile = DefaultProfileLines();
    // Keeps the 7.0 marker and only its first field.
    profile = profile.mid(0, profile.indexOf("Nerolt 7.0 Extra Data") + 2); // TrayIcon2 only
    // That field is set to 0, so the value read can be told apart from the default.
    profile.last() = "0";
    QStringList batch = BatchLines({}, 0);
    // The batch keeps its 7.0 marker with no fields after it.
    batch.removeLast(); // the marker of the newest block alone
    struct Case
    {
        const char* Name;
        QByteArray Bytes;
        bool Read;
    };
    const QByteArray whole = Utf16LeLines(profile);
    // Four bytes are one CR LF in UTF-16 LE, so chopped(4) removes just the last line end. An
    // extra single byte leaves half a UTF-16 unit.
    const Case cases[] = {
        {"profile at a line end", whole, true},
        {"profile without its last line end", whole.chopped(4), false},
        {"profile with half a character after its last line", whole + QByteArray(1, 'x'), false},
        {"batch at a line end", Utf16LeLines(batch), true},
        {"batch without its last line end", Utf16LeLines(batch).chopped(4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Files.File("Early.nrp", c.Bytes);
        Recorder.Countdowns.clear();
        Recorder.Boxes.clear();
        cParameters p;
        p.InitProfile();
        ASSERT_EQ(p.Read(Path("Early.nrp")), c.Read);
        EXPECT_TRUE(Recorder.Boxes.empty());
        if (!c.Read) {
            ASSERT_EQ(Recorder.Countdowns.size(), 1u);
            EXPECT_TRUE(Recorder.Countdowns[0].Line3.contains(QLatin1String("damaged")));
            continue;
        }
        EXPECT_FALSE(p.OldFileFormat);
        if (p.FileType == ftProfile) {
            // The field that is present is read; the mail fields after it take their defaults.
            EXPECT_FALSE(p.TrayIcon2);
            EXPECT_EQ(p.Log.lTls, 1);
            EXPECT_EQ(p.Log.lAuth, 2);
        } else {
            EXPECT_EQ(p.FileType, ftBatch);
            EXPECT_TRUE(p.Batch.bTrayIcon2);
        }
    }
}

TEST_F(ProfileFormatTest, ReadDuringABatchRunKeepsTheBatchAsTheOpenFile)
{
    auto p = NewProfile();
    ASSERT_TRUE(p->Write(Path("Entry.nrp")));
    cParameters q;
    q.InitBatch();
    // Both names point at the batch before a profile is read during the run.
    q.BatchName = q.FileName = Path("Run.nrb");
    q.BatchRunning = true;
    ASSERT_TRUE(q.Read(Path("Entry.nrp")));
    EXPECT_EQ(q.FileType, ftProfile);
    // The read profile sets the type and ProfileName, while FileName and BatchName stay on the
    // batch.
    EXPECT_EQ(q.FileName, Path("Run.nrb"));
    EXPECT_EQ(q.BatchName, Path("Run.nrb"));
    EXPECT_EQ(q.ProfileName, Path("Entry.nrp"));
}

TEST(VeilTest, DigitsAndScramble)
{
    // Each UTF-16 unit becomes five decimal digits; a is 97, so it becomes 00097.
    EXPECT_EQ(EncodeDigits5("abc", false), "000970009800099");
    // Only whole five-digit groups are decoded; here 13 digits give two units, and the last three
    // digits are dropped.
    EXPECT_EQ(EncodeDigits5("0009700098000", true), "ab");
    // A group that holds a non-digit decodes to 0.
    EXPECT_EQ(EncodeDigits5("00097x0098", true), QString(QChar(97)) + QChar(0));
    // Every seventh unit from 0 up, plus 0xFFFF itself, lone surrogates included, must come back
    // unchanged through Veil and Unveil.
    QString all;
    for (int u = 0; u <= 0xFFFF; u += 7)
        all += QChar(static_cast<char16_t>(u));
    all += QChar(0xFFFF);
    EXPECT_EQ(Unveil(Veil(all)), all);
    // Veil adds more than the digit encoding.
    EXPECT_NE(Veil("secret"), EncodeDigits5("secret", false));
    EXPECT_EQ(Veil(""), "");
}
} // namespace

namespace {
// A run of the untitled profile, then Save As: the main window's "Last successful run" names that run.
TEST_F(ProfileFormatTest, RunBeforeTheFirstSaveIsRememberedUnderTheNewName)
{
    auto p = NewProfile();
    ASSERT_TRUE(p->IsNew);
    // Any nonzero time will do; it only has to come back unchanged.
    p->LastRun = FileTime(0x01DC'1234'5678'9ABCULL);
    // Saving a new profile that has already run records that run under the new file's name.
    ASSERT_TRUE(p->Write(Path("First.nrp")));
    FileTime t;
    ReadLastSuccessfulRun(Path("First.nrp"), t);
    EXPECT_EQ(t, p->LastRun);

    // Nothing is recorded for a profile that never ran, nor by saving a named one under another name.
    auto never = NewProfile();
    ASSERT_TRUE(never->Write(Path("Never.nrp")));
    ReadLastSuccessfulRun(Path("Never.nrp"), t);
    EXPECT_TRUE(t.IsZero());
    // Saving the now-named profile under another name records nothing for the copy.
    ASSERT_TRUE(p->Write(Path("Copy.nrp")));
    ReadLastSuccessfulRun(Path("Copy.nrp"), t);
    EXPECT_TRUE(t.IsZero());
}
} // namespace

namespace {
// A file that no release of its format wrote is damaged: it is not read, never taken for a file of an
// older version with its later settings read from the wrong lines, and the reason names the fault.
// Files that earlier releases wrote still read: ending after the fixed part, after a block, or at a
// line's end inside the newest block.
TEST_F(ProfileFormatTest, DamagedFilesAreNotReadFilesOfEarlierReleasesAre)
{
    const QStringList lines = DefaultProfileLines();
    const QByteArray whole = Utf16LeLines(lines);
    // Applies change to a copy of the default lines and returns that copy's bytes.
    const auto changed = [&lines](const std::function<void(QStringList&)>& change) {
        QStringList l = lines;
        change(l);
        return Utf16LeLines(l);
    };
    // The lines before the given marker, so the file ends just where an older version's file
    // would.
    const auto upTo = [&lines](const char* marker) {
        return Utf16LeLines(lines.mid(0, lines.indexOf(marker)));
    };
    // Inserts raw bytes into the whole file, below the level of lines.
    const auto inserted = [&whole](qsizetype at, const QByteArray& bytes) {
        QByteArray b = whole;
        return b.insert(at, bytes);
    };
    // Sixty bytes from a fixed seed, the top byte of each step, so the row is the same on every
    // run.
    QByteArray random;
    quint32 seed = 2026;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        random.append(char(seed >> 24));
    }
    // The file's midpoint rounded down to an even offset, so an insert there keeps UTF-16 units
    // aligned. The rows at +1 misalign every unit after the insert.
    const qsizetype middle = whole.size() / 2 & ~qsizetype(1);
    // Field 12, DestDirectory, found by the label-9 rule: the label's index plus 4.
    const int destDirectory = int(lines.indexOf("Exclude files:")) + 12 - 8;
    // A batch file with one entry, used by the inserted-line row and the older-version row.
    QStringList batch = BatchLines({"D:", "\\P\\", "Daily.nrp", "1"}, 1);

    struct cRow
    {
        const char* Name;
        QByteArray Bytes;
        const char* Why; // what the reason says; nullptr: the file reads
        bool Older = false;
    };
    // A row with a reason must fail with a countdown that starts with the damage prefix and
    // contains that reason. A row with nullptr must read, and Older says whether the one format
    // notice is expected. Aligned NULs are named as null characters; misaligned bytes and random
    // bytes are reported only as damage.
    const cRow rows[] = {
        {"100 null bytes in the middle", inserted(middle, QByteArray(100, '\0')), "null characters"},
        {"100 null bytes in the middle, a byte off", inserted(middle + 1, QByteArray(100, '\0')), "damaged"},
        {"60 random bytes in the middle", inserted(middle, random), "damaged"},
        {"60 random bytes in the middle, a byte off", inserted(middle + 1, random), "damaged"},
        {"a line inserted in the fixed part",
         changed([&](QStringList& l) { l.insert(destDirectory, "\\New\\"); }), "damaged"},
        {"a line deleted in the fixed part", changed([&](QStringList& l) { l.removeAt(destDirectory); }),
         "damaged"},
        {"a line deleted in a block",
         changed([](QStringList& l) { l.removeAt(l.indexOf("Nerolt 6.6 Extra Data") + 1); }),
         "holds no number where the format has one"},
        {"a line added after the last block", changed([](QStringList& l) { l << "1"; }),
         "follows the last block"},
        {"a block left out", changed([](QStringList& l) { l.remove(l.indexOf("Nerolt 6.5 Extra Data"), 3); }),
         "is not the marker of the block due there"},
        {"a marker in other letters",
         changed([](QStringList& l) { l[l.indexOf("Nerolt 6.6 Extra Data")] = "Nerolt 6.6 extra data"; }),
         "is not the marker of the block due there"},
        {"a word where a number is due", changed([&](QStringList& l) { l[destDirectory + 3] = "fixed"; }),
         "holds no number where the format has one"},
        {"a count that is no number",
         changed([](QStringList& l) { l[l.indexOf("Compare files:") + 1] = "one"; }),
         "holds no number where the format has one"},
        {"half a surrogate pair",
         changed([&](QStringList& l) { l[destDirectory] = QStringLiteral("\\") + QChar(0xD83D) + "\\"; }),
         "cut or broken"},
        {"a batch file with a line inserted among its entries",
         Utf16LeLines(QStringList(batch).replaceInStrings("Daily.nrp", "Daily.nrp\r\nWeekly.nrp")),
         "holds no number where the format has one"},
        {"ends after the fixed part", upTo("Nerolt 6.1 Extra Data"), nullptr, true},
        {"ends after a block", upTo("Nerolt 6.5 Extra Data"), nullptr, true},
        {"ends at a line's end inside the newest block", Utf16LeLines(lines.mid(0, lines.size() - 2)),
         nullptr},
        {"a batch file of an older version",
         Utf16LeLines(batch.mid(0, batch.indexOf("Nerolt 6.2 Extra Data"))), nullptr, true},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Files.File("File.nrp", row.Bytes);
        Recorder.Countdowns.clear();
        Recorder.Boxes.clear();
        cParameters p;
        // Read succeeds exactly for the rows without a reason.
        ASSERT_EQ(p.Read(Path("File.nrp")), row.Why == nullptr);
        if (row.Why) {
            EXPECT_EQ(p.FileType, ftUnknown);
            EXPECT_TRUE(Recorder.Boxes.empty()) << "not reported as an older version";
            ASSERT_EQ(Recorder.Countdowns.size(), 1u);
            const QString why = Recorder.Countdowns[0].Line3;
            EXPECT_TRUE(why.startsWith(QLatin1String("The file is damaged: "))) << why.toStdString();
            EXPECT_TRUE(why.contains(QLatin1String(row.Why))) << why.toStdString();
            // A file opened from a list is refused alike, the open file kept.
            Recorder.Countdowns.clear();
            EXPECT_FALSE(ReadKeepingOpenFile(p, Path("File.nrp")));
            EXPECT_EQ(Recorder.Countdowns.size(), 1u);
            continue;
        }
        // Older-version rows get one format notice and the others none, and no row that reads
        // shows a countdown.
        EXPECT_EQ(p.OldFileFormat, row.Older);
        EXPECT_EQ(Recorder.Boxes.size(), row.Older ? 1u : 0u);
        EXPECT_TRUE(Recorder.Countdowns.empty());
    }
}
} // namespace
