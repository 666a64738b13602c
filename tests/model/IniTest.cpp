/*
 * Tests the shared IniFile and the cParameters settings built on it. cIniScope points IniFile at a
 * file, starting from the given bytes or none, and Bytes() returns what was saved. Reading detects
 * the encoding and matches sections and keys without regard to case; writing changes only the line
 * concerned, keeps the encoding, refuses text a line cannot hold and leaves file and values alone
 * when the save fails. cParameters reads and writes its fields mode by mode with fallbacks for
 * absent or invalid values, and last successful runs and drive letters go into sections of their
 * own.
 */
#include "SettingsTestSupport.h"

#include "model/Veil.h"
#include "platform/SecureFile.h"
#include "support/FakeClock.h"
#include "support/TempDrives.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
QByteArray Utf16Le(const QString& text)
{
    // Byte order mark, then each UTF-16 code unit low byte first; characters outside the basic
    // plane already arrive as two units.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text)
        bytes.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    return bytes;
}

TEST(IniFileTest, HandWrittenUtf16FileWithMixedCaseAndBlanks)
{
    const QByteArray contents = Utf16Le(QString::fromUtf16(u"; written by hand\r\n"
                                                           u"[ options ]\r\n"
                                                           u"  touchSRC = 0 \r\n"
                                                           u"PathOffset=\\Daten\\Bücher\\\r\n"
                                                           u"Broken line\r\n"
                                                           u"[Mine]\r\n"
                                                           u"Key=\"quoted\" value\r\n"
                                                           u"[OPTIONS]\r\n"
                                                           u"TouchDest=0\r\n"));
    cIniScope ini(&contents);
    // Section "[ options ]" and key "touchSRC" match despite case and padding, and the padded " 0
    // " reads as false.
    EXPECT_FALSE(IniFile.ReadBool("Options", "TouchSrc", true));
    EXPECT_EQ(IniFile.ReadString("OPTIONS", "pathoffset", ""), QString::fromUtf16(u"\\Daten\\Bücher\\"));
    // Quotes are part of the value, not stripped.
    EXPECT_EQ(IniFile.ReadString("mine", "KEY", ""), "\"quoted\" value");
    // The first of two sections of the same name is the one that counts.
    EXPECT_TRUE(IniFile.ReadBool("Options", "TouchDest", true));
    // A line with no "=" defines no key, so the default comes back.
    EXPECT_EQ(IniFile.ReadInteger("Options", "Broken line", 42), 42);
    EXPECT_EQ(IniFile.ReadInteger("Options", "PathOffset", 42), 42); // not a number

    // Writing one key leaves every other line as it was.
    ASSERT_EQ(IniFile.WriteInteger("OPTIONS", "TOUCHSRC", 1), ec::Success);
    ASSERT_EQ(IniFile.WriteString("New Section", "A", "b"), ec::Success);
    const QString expected = QString::fromUtf16(u"; written by hand\r\n"
                                                u"[ options ]\r\n"
                                                u"touchSRC=1\r\n"
                                                u"PathOffset=\\Daten\\Bücher\\\r\n"
                                                u"Broken line\r\n"
                                                u"[Mine]\r\n"
                                                u"Key=\"quoted\" value\r\n"
                                                u"[OPTIONS]\r\n"
                                                u"TouchDest=0\r\n"
                                                u"[New Section]\r\n"
                                                u"A=b\r\n");
    // The result stays UTF-16LE with its mark and CRLF endings.
    EXPECT_EQ(ini.Bytes(), Utf16Le(expected));
}

TEST(IniFileTest, EncodingsAreDetectedAndKept)
{
    struct Case
    {
        const char* Name;
        QByteArray Bytes;
        QString Expected;
    };
    // Big-endian: mark FE FF, then each unit high byte first.
    QByteArray be("\xFE\xFF", 2);
    for (const QChar c : QString::fromUtf16(u"[S]\r\nK=Ü\r\n"))
        be.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xFF));
    const Case cases[] = {
        {"utf-16be", be, QString::fromUtf16(u"Ü")},
        {"utf-8 with bom", QByteArray("\xEF\xBB\xBF[S]\nK=\xC3\x9C\n"), QString::fromUtf16(u"Ü")},
        {"utf-8", QByteArray("[S]\nK=\xE2\x82\xAC\n"), QString::fromUtf16(u"€")},
        {"windows-1252", QByteArray("[S]\r\nK=\x80\x9C\xDC\r\n"), QString::fromUtf16(u"€œÜ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        cIniScope ini(&c.Bytes);
        EXPECT_EQ(IniFile.ReadString("s", "k", ""), c.Expected);
        ASSERT_EQ(IniFile.WriteString("S", "N", "1"), ec::Success);
        // Reopening from disk after the write shows the saved file still decodes to the same
        // value.
        IniFile.Open(ini.NativePath());
        EXPECT_EQ(IniFile.ReadString("S", "K", ""), c.Expected);
    }
}

TEST(IniFileTest, NewFileIsUtf16WithMarkAndPrivate)
{
    cIniScope ini;
    ASSERT_EQ(IniFile.WriteBool("Use", "Flag", true), ec::Success);
    EXPECT_EQ(ini.Bytes(), Utf16Le("[Use]\r\nFlag=1\r\n"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(ini.NativePath()).constData(), &st), 0);
    // Only the owner may read and write a newly created file.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(IniFileTest, ChangesByOthersAreSeenAndUnwritableValuesRefused)
{
    cIniScope ini;
    IniFile.WriteInteger("Use", "Runs", 1);
    // The file is replaced behind IniFile's back; the next read sees the new value.
    ini.Tree.File("Nerolt7.ini", Utf16Le("[Use]\r\nRuns=7\r\nOther=1\r\n"));
    EXPECT_EQ(IniFile.ReadInteger("Use", "Runs", 0), 7);
    // A newline in a value or "=" in a key cannot be stored on one line, so both writes fail and
    // nothing is added.
    EXPECT_NE(IniFile.WriteString("Use", "Bad", "a\nb"), ec::Success);
    EXPECT_NE(IniFile.WriteString("Use", "a=b", "x"), ec::Success);
    EXPECT_FALSE(IniFile.ValueExists("Use", "Bad"));
}

TEST(IniFileTest, FailedSaveLeavesTheFileAndTheValues)
{
    cIniScope ini;
    IniFile.WriteInteger("Use", "Runs", 1);
    const QByteArray before = ini.Bytes();
    // Every save fails with AccessDenied until the hook is cleared; clearing it before the checks
    // keeps it from reaching other tests.
    SetSaveFaultHook([](const QString&) { return ec::AccessDenied; });
    EXPECT_EQ(IniFile.WriteInteger("Use", "Runs", 2), ec::AccessDenied);
    SetSaveFaultHook({});
    EXPECT_EQ(ini.Bytes(), before);
    EXPECT_EQ(IniFile.ReadInteger("Use", "Runs", 0), 1);
}

class IniModeTest : public ::testing::Test
{
protected:
    // The clock is pinned to one local time, so values the code takes from the clock are the same
    // on every run.
    IniModeTest() : Clock(QDateTime(QDate(2026, 3, 15), QTime(10, 0), QTimeZone::systemTimeZone())) {}
    FakeClock Clock;
    cIniScope Ini;
};

TEST_F(IniModeTest, NewProfileWithoutOptionsTakesTheFallbacks)
{
    cParameters p;
    // With no stored options, InitBatch, InitProfile and FillDefaultProfile together leave each
    // field at its fallback.
    p.InitBatch();
    p.InitProfile();
    p.FillDefaultProfile();
    EXPECT_TRUE(p.TouchSrc && p.TouchDest);
    EXPECT_EQ(p.ShortenPaths, 1);
    EXPECT_EQ(p.AbsoluteAge, 46096);
    EXPECT_EQ(p.Size2Value, 999);
    EXPECT_EQ(p.OrphanModeB, omForwardBackward);
    EXPECT_EQ(p.OrphanModeS1, omBackward);
    EXPECT_EQ(p.DestUserName, "anonymous");
    EXPECT_EQ(p.DestPassword, DefaultDestPassword);
    EXPECT_EQ(p.Problem3File, "%NEROLT_DRIVE%%NEROLT_DIRECTORY%Sounds\\There is a problem.wav");
    EXPECT_EQ(p.Event2File2, "%NEROLT_DRIVE%%NEROLT_DIRECTORY%Messages\\Run finished.rtf");
    EXPECT_EQ(p.DirAesMnemonic, "<Enter text here that helps you remember the key>");
    EXPECT_TRUE(p.DirAesEject);
    EXPECT_EQ(p.SrcDrive, "C:");
    EXPECT_EQ(p.DestDrive, "C:");
    EXPECT_EQ(p.DestDirectory, "\\");
    EXPECT_EQ(p.CompareFiles.ToStringList(), QStringList{"*.*"});
    EXPECT_EQ(p.FileName, "<untitled>.nrp");
    EXPECT_EQ(p.FileType, ftProfile);
    EXPECT_TRUE(p.IsNew);
}

TEST_F(IniModeTest, StoredOptionsWinAndBadOnesFallBack)
{
    IniFile.WriteString("Options", "TouchSrc", "0");
    // A stored value outside the modes D2 accepts falls back to omSkip.
    IniFile.WriteString("Options", "OrphanModeD2", "0"); // Forward is no value of D2
    // 259 is 256 plus 3; only the low byte is used, giving smSize.
    IniFile.WriteString("Options", "SortMode", "259");   // low byte 3
    // The stored password is veiled; reading unveils it.
    IniFile.WriteString("Options", "DestPassword", Veil("pw"));
    IniFile.WriteString("Options", "DirAesHash", "FFFF FFFF FFFF FFFF");
    cParameters p;
    p.InitProfile();
    EXPECT_FALSE(p.TouchSrc);
    EXPECT_EQ(p.OrphanModeD2, omSkip);
    EXPECT_EQ(p.SortMode, smSize);
    EXPECT_EQ(p.DestPassword, "pw");
    // A hash with every bit set reads back as -1.
    EXPECT_EQ(p.DirAesHash, -1);
}

TEST_F(IniModeTest, InitProfileDuringABatchRunKeepsTheBatchAsTheOpenFile)
{
    cParameters p;
    p.InitBatch();
    // With a batch running, InitProfile sets ProfileName but leaves the batch as the open file.
    p.BatchRunning = true;
    p.InitProfile();
    EXPECT_EQ(p.FileName, "<untitled>.nrb");
    EXPECT_EQ(p.BatchName, "<untitled>.nrb");
    EXPECT_EQ(p.FileType, ftBatch);
    EXPECT_EQ(p.ProfileName, "<untitled>.nrp");
}

// Sets every field a mode stores to a value away from its default.
void Vary(cParameters& p)
{
    p.Programm.pSplash = false;
    p.Programm.pLink = p.Programm.pReopen = true;
    p.Programm.pLastFile = "C:\\x.nrp";
    p.Programm.pShowA = "nautilus";
    p.Programm.pCompareB = "%2 %1";
    p.Programm.pOpenA = "C:\\usr\\bin\\mousepad";
    p.Programm.pOpenB = "--new %1";
    p.Programm.pShowAutomation = true;
    p.TouchSrc = false;
    p.Attributes = 4;
    p.AgeMode = amRelative | AgeModeInvert;
    p.OrphanModeS2 = omDelete;
    p.Event4File = "x.wav";
    p.SrcPassword = QString::fromUtf16(u"geh\U0001F511eim");
    p.DirAesKey = "k";
    p.DirAesHash = 0x0123456789ABCDEFLL;
    p.OptionsPage = 17;
    for (int i = 0; i < 12; ++i) {
        p.TopFile[i] = QString("C:\\t%1.nrp").arg(i);
        p.TopDescription[i] = QString("Top %1").arg(i);
    }
    for (int i = 0; i < 9; ++i)
        p.OldFile[i] = QString("C:\\o%1.nrp").arg(i);
    // Negative coordinates check that positions keep their sign.
    p.MainPos = {-5, 7, 0, 0, false};
    p.ViewLogPos = {1, 2, 3, 4, true};
    p.ViewLogFntName = "Mono";
    p.ViewLogFntSize = 12;
    p.ViewLogFntStyle = fsBold | fsStrikeOut;
    p.ViewLogLastSearch = "error";
    p.KeyPos = {10, 20, 0, 0, false};
    p.MailCommPos = {-100, -200, 300, 400, true};
}

TEST_F(IniModeTest, EveryModeRoundTrips)
{
    cParameters a;
    a.InitProfile();
    Vary(a);
    // The loops rely on the modes imProgramm through imMailCommWnd being consecutive values.
    for (int mode = imProgramm; mode <= imMailCommWnd; ++mode)
        a.WriteIni(static_cast<cIniMode>(mode));
    cParameters b;
    for (int mode = imProgramm; mode <= imMailCommWnd; ++mode)
        b.ReadIni(static_cast<cIniMode>(mode));
    b.ReadIni(imOptions);
    EXPECT_FALSE(b.Programm.pSplash);
    EXPECT_TRUE(b.Programm.pReopen);
    EXPECT_EQ(b.Programm.pLastFile, "C:\\x.nrp");
    EXPECT_EQ(b.Programm.pShowA, "nautilus");
    EXPECT_EQ(b.Programm.pCompareB, "%2 %1");
    EXPECT_EQ(b.Programm.pOpenA, "C:\\usr\\bin\\mousepad");
    EXPECT_EQ(b.Programm.pOpenB, "--new %1");
    EXPECT_TRUE(b.Programm.pShowAutomation);
    EXPECT_FALSE(b.TouchSrc);
    EXPECT_EQ(b.Attributes, 4);
    EXPECT_EQ(b.AgeMode, a.AgeMode);
    EXPECT_EQ(b.OrphanModeS2, omDelete);
    EXPECT_EQ(b.Event4File, "x.wav");
    EXPECT_EQ(b.SrcPassword, a.SrcPassword);
    EXPECT_EQ(b.DirAesKey, "k");
    EXPECT_EQ(b.DirAesHash, a.DirAesHash);
    EXPECT_EQ(b.OptionsPage, 17);
    EXPECT_EQ(b.TopFile, a.TopFile);
    EXPECT_EQ(b.TopDescription, a.TopDescription);
    EXPECT_EQ(b.OldFile, a.OldFile);
    EXPECT_EQ(b.MainPos, a.MainPos);
    EXPECT_EQ(b.ViewLogPos, a.ViewLogPos);
    EXPECT_EQ(b.ViewLogFntName, "Mono");
    EXPECT_EQ(b.ViewLogFntSize, 12);
    EXPECT_EQ(b.ViewLogFntStyle, fsBold | fsStrikeOut);
    EXPECT_EQ(b.ViewLogLastSearch, "error");
    EXPECT_EQ(b.KeyPos, a.KeyPos);
    EXPECT_EQ(b.MailCommPos, a.MailCommPos);

    // The stored forms: passwords veiled, the hash as hash text, positions of fixed windows only.
    EXPECT_EQ(IniFile.ReadString("Options", "SrcPassword", ""), Veil(a.SrcPassword));
    // The 64-bit hash is stored as four groups of four hex digits.
    EXPECT_EQ(IniFile.ReadString("Options", "DirAesHash", ""), "0123 4567 89AB CDEF");
    // Only the keys listed are written for each window, in this order.
    EXPECT_EQ(IniFile.ReadSection("Key Window"), (QStringList{"Left", "Top"}));
    EXPECT_EQ(IniFile.ReadSection("View Log Window"),
              (QStringList{"Left", "Top", "Right", "Bottom", "Maximized", "FontName", "FontSize", "FontStyle",
                           "LastSearch"}));
    // The key counts of the two sections fix how many fields each holds, so adding or removing a
    // field changes them.
    EXPECT_EQ(IniFile.ReadSection("Options").size(), 125);
    EXPECT_EQ(IniFile.ReadSection("Program Options").size(), 17);
    // Index 0 is stored as Description1 and index 8 as File9: keys count from one.
    EXPECT_EQ(IniFile.ReadString("Top Twelve", "Description1", ""), "Top 0");
    EXPECT_EQ(IniFile.ReadString("Old Files", "File9", ""), "C:\\o8.nrp");
}

// A settings file of an older program has no open program: it reads empty, whatever the object held.
TEST_F(IniModeTest, OpenProgramMissingFromTheFileReadsEmpty)
{
    IniFile.WriteString("Program Options", "ShowA", "thunar");
    cParameters p;
    p.Programm.pOpenA = "x";
    p.Programm.pOpenB = "y";
    // Keys absent from the file clear pOpenA and pOpenB rather than keeping the old values, while
    // ShowA is read as stored.
    p.ReadIni(imProgramm);
    EXPECT_EQ(p.Programm.pShowA, "thunar");
    EXPECT_EQ(p.Programm.pOpenA, "");
    EXPECT_EQ(p.Programm.pOpenB, "");
}

TEST_F(IniModeTest, WindowDefaultsAndSixteenBitPositions)
{
    cParameters p;
    p.ReadIni(imMainFrm);
    p.ReadIni(imKeyDlg);
    p.ReadIni(imListDlg);
    EXPECT_EQ(p.MainPos, (cWindowPos{100, 10, 0, 0, false}));
    // Centred on 1024 by 768 with integer division: (1024 - 638) / 2 = 193 and (768 - 245) / 2 =
    // 261.
    EXPECT_EQ(p.KeyPos, (cWindowPos{(1024 - 638) / 2, (768 - 245) / 2, 0, 0, false}));
    EXPECT_EQ(p.ListPos, (cWindowPos{0, 0, 480, 640, false}));
    IniFile.WriteInteger("Main Window", "Left", 65536 + 12);
    IniFile.WriteInteger("Main Window", "Top", 65535);
    // Positions are read as signed 16-bit values: 65536 + 12 gives 12 and 65535 gives -1.
    p.ReadIni(imMainFrm);
    EXPECT_EQ(p.MainPos.Left, 12);
    EXPECT_EQ(p.MainPos.Top, -1);
}

TEST_F(IniModeTest, LastSuccessfulRunIsKeptByFileNameAlone)
{
    cParameters p;
    p.LastRun = FileTime(0x01DC'1234'5678'9ABCULL);
    p.WriteLastRun("D:\\A\\Daily.nrp");
    cParameters q;
    // Only the file name is the key, so a profile of the same name in another folder finds the
    // same run.
    q.ReadLastRun("E:\\B\\Daily.nrp");
    EXPECT_EQ(q.LastRun, p.LastRun);
    // The Lo key holds the low 32 bits of the stamp as a signed integer.
    EXPECT_EQ(IniFile.ReadInteger("Last Successful Run", "Daily.nrp Lo", 0), static_cast<qint32>(0x56789ABC));
    q.ReadLastRun("E:\\B\\Weekly.nrp");
    // A name with no entry reads as a zero time.
    EXPECT_TRUE(q.LastRun.IsZero());

    WriteLastSuccessfulRun("C:\\X\\Batch.nrb", 46096.5); // 15 March 2026, 12:00, as read
    FileTime t;
    ReadLastSuccessfulRun("Batch.nrb", t);
    EXPECT_EQ(t, DateValueToFileTime(46096.5));
}
} // namespace

namespace {
TEST(DriveLettersTest, LettersAreKeptInTheSettingsFile)
{
    cIniScope ini;
    TempTree tree;
    IniFile.WriteString("Drive Letters", "Q", "");
    IniFile.WriteString("Drive Letters", "Q Root", "/gone");
    {
        // The drives exist only inside this block; WriteDriveLetters records E and F and drops the
        // stale Q Root entry.
        TempDrives drives({{'E', tree.Folder("e")}, {'F', tree.Folder("f")}});
        WriteDriveLetters();
    }
    EXPECT_EQ(IniFile.ReadString("Drive Letters", "E Root", ""), tree.Path("e"));
    EXPECT_FALSE(IniFile.ValueExists("Drive Letters", "Q Root"));

    TempDrives empty({});
    // With no drives mapped, reading the section back is what lets F: resolve to its folder.
    ReadDriveLetters();
    EXPECT_EQ(ToNativePath("F:\\x.txt"), tree.Path("f") + "/x.txt");
}
} // namespace

// Profile names that a file system holds: the last run of each comes back under its own name, and
// none disturbs the file's other lines. Only what a line cannot carry is refused.
TEST_F(IniModeTest, LastRunOfHostileFileNamesRoundTrips)
{
    const QStringList names = {"Photos [USB].nrp", "[Backup].nrp", "]x[.nrp", ";semi.nrp", "a;b.nrp",
                               "#hash.nrp",        "Ünïcødé 写真.nrp", "tab\there.nrp", "x ] = y.nrp"};
    // Refusal depends on where a character stands: ";semi.nrp" is refused but "a;b.nrp" is not,
    // and likewise "[Backup].nrp" against "]x[.nrp"; refused names read back as zero, the other
    // six must round trip.
    const QStringList refused = {"[Backup].nrp", ";semi.nrp", "x ] = y.nrp"};
    cParameters p;
    // Each name gets its own increasing stamp, and the loop below restarts from the same value to
    // know what each should read back.
    std::uint64_t stamp = 0x01DC'0000'0000'0001ULL;
    for (const QString& name : names) {
        p.LastRun = FileTime(stamp++);
        p.WriteLastRun("D:\\Profiles\\" + name);
    }
    // A later write to another section checks that the stored names did not disturb the rest of
    // the file.
    IniFile.WriteString("Use", "Runs", "7");
    stamp = 0x01DC'0000'0000'0001ULL;
    for (const QString& name : names) {
        cParameters q;
        q.ReadLastRun("E:\\Else\\" + name);
        const std::uint64_t written = stamp++;
        if (refused.contains(name))
            EXPECT_TRUE(q.LastRun.IsZero()) << name.toStdString();
        else
            EXPECT_EQ(q.LastRun, FileTime(written)) << name.toStdString();
    }
    EXPECT_EQ(IniFile.ReadString("Use", "Runs", ""), "7");
    // Two keys per accepted name: 2 × (9 - 3) = 12.
    EXPECT_EQ(IniFile.ReadSection("Last Successful Run").size(), 2 * (names.size() - refused.size()));

    EXPECT_FALSE(cIniFile::IsStorableKey("a\nb"));
    EXPECT_FALSE(cIniFile::IsStorableKey(QString("a") + QChar(0)));
    EXPECT_FALSE(cIniFile::IsStorableSection("a]b"));
    EXPECT_TRUE(cIniFile::IsStorableSection("a[b"));
}
