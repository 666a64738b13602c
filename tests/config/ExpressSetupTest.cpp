/*
 * Checks the express-setup helpers as plain functions. Mask text is parsed into a mask list and
 * written back. The button chosen decides which sides are touched. The rules for asking about
 * files, for keeping the profile's own drive text and for resetting the other settings are tried
 * case by case. ParseMasks and MaskText are tested against each other, so a text written by
 * MaskText must parse back to the same list. SetOtherSettingsAutomatically gets a profile with
 * many values changed and must overwrite almost all of them, while the key, passwords, sound file,
 * logon and application name stay as they were.
 */
#include "config/ExpressSetup.h"

#include "model/Global.h"

#include <gtest/gtest.h>

namespace {

// Builds the kind of list the express setup fills, with duplicates dropped. The expectations below
// show its entries in sorted order, so each expected list is written sorted rather than in typed
// order.
TMyStringList MaskList()
{
    return TMyStringList(true, cDuplicates::dupIgnore);
}

// Runs ParseMasks on a fresh list and returns its entries in the list's own order, so each test
// compares plain string lists.
QStringList Parsed(const QString& text)
{
    TMyStringList list = MaskList();
    ParseMasks(text, list);
    return list.ToStringList();
}

struct cParseCase
{
    const char* Text;
    QStringList Masks;
};

TEST(ExpressSetupMasks, ParseMasksTable)
{
    // Worked rows: any run of spaces separates masks. A quoted name keeps its space and loses the
    // quotes, even inside a word, so x"a b"y.txt gives xa by.txt. An unclosed quote is dropped and
    // the rest splits at spaces, giving a., b.txt and *.doc. A name without an extension gains a
    // trailing dot, as Makefile becomes Makefile. The masks *.DOC and *.doc end as the single
    // entry *.doc. Empty or blank text gives no masks.
    const std::vector<cParseCase> cases = {
        {"*.doc   *.txt", {"*.doc", "*.txt"}},
        {"\"my file.txt\" *.doc", {"*.doc", "my file.txt"}},
        {"   *.doc *.txt", {"*.doc", "*.txt"}},
        {"\"a b.txt *.doc", {"*.doc", "a.", "b.txt"}},
        {"", {}},
        {"   ", {}},
        {"Makefile", {"Makefile."}},
        {"*.DOC *.doc", {"*.doc"}},
        {"x\"a b\"y.txt", {"xa by.txt"}},
    };
    // The raw text is streamed on failure so the failing row can be told apart.
    for (const cParseCase& c : cases)
        EXPECT_EQ(Parsed(QString::fromUtf8(c.Text)), c.Masks) << c.Text;
}

TEST(ExpressSetupMasks, ClosingQuoteBeyondReachIsNotPaired)
{
    // The closing quote lies more than 300 characters after the opening one. The parser doesn't
    // pair them, so the quote is dropped and the text splits at its two spaces into three masks.
    const QString far = QStringLiteral("\"a ") + QString(300, u'x') + QStringLiteral(" b\"");
    const QStringList masks = Parsed(far);
    ASSERT_EQ(masks.size(), 3);
    // Only the first mask is pinned: the bare word a gains its trailing dot, just like Makefile in
    // the table.
    EXPECT_EQ(masks[0], QStringLiteral("a."));
}

TEST(ExpressSetupMasks, MaskTextReadsBackToTheSameList)
{
    TMyStringList list = MaskList();
    list.Add(QStringLiteral("*.doc"));
    list.Add(QStringLiteral("my file.txt"));
    list.Add(QStringLiteral("Makefile."));
    // Each mask is followed by one space, the last one included. A mask containing a space is
    // wrapped in quotes, so parsing the text again yields the same three entries.
    const QString text = MaskText(list);
    EXPECT_EQ(text, QStringLiteral("*.doc Makefile. \"my file.txt\" "));
    EXPECT_EQ(Parsed(text), list.ToStringList());
    // An empty list gives an empty text, not a lone space.
    EXPECT_EQ(MaskText(MaskList()), QString());
}

TEST(ExpressSetupRules, CannotShowListIndentsEveryEntry)
{
    // Each entry is preceded by two spaces and followed by a carriage return, the last one
    // included.
    EXPECT_EQ(CannotShowList({QStringLiteral("\\a\\"), QStringLiteral("\\b\\*")}),
              QStringLiteral("  \\a\\\r  \\b\\*\r"));
}

TEST(ExpressSetupRules, TouchModeByButton)
{
    cParameters p;
    // Each call sets both flags, which the later calls show by turning a flag back off. Backup
    // touches only the destination, Sync both sides, and Restore only the source.
    ApplyTouchMode(p, cExpressButton::Backup);
    EXPECT_FALSE(p.TouchSrc);
    EXPECT_TRUE(p.TouchDest);
    ApplyTouchMode(p, cExpressButton::Sync);
    EXPECT_TRUE(p.TouchSrc);
    EXPECT_TRUE(p.TouchDest);
    ApplyTouchMode(p, cExpressButton::Restore);
    EXPECT_TRUE(p.TouchSrc);
    EXPECT_FALSE(p.TouchDest);
}

TEST(ExpressSetupRules, FilesQuestionTable)
{
    struct cCase
    {
        bool CompareEmpty, SetDefaults, HasEnforce, HasDelete, Asks;
    };
    // Columns are CompareEmpty, SetDefaults, HasEnforce, HasDelete and Asks. Traced: a non-empty
    // compare list doesn't ask. With an empty one, SetDefaults true asks in both rows shown.
    // SetDefaults false asks only when the enforce and delete lists are both empty.
    const cCase cases[] = {
        {false, true, false, false, false}, {true, true, false, false, true},
        {true, true, true, false, true},    {true, false, false, false, true},
        {true, false, true, false, false},  {true, false, false, true, false},
    };
    for (const cCase& c : cases) {
        cParameters p;
        TMyStringList cf = MaskList();
        // A single *.* entry makes the compare list non-empty.
        if (!c.CompareEmpty)
            cf.Add(QStringLiteral("*.*"));
        if (c.HasEnforce)
            p.EnforceFiles.Add(QStringLiteral("*.doc"));
        if (c.HasDelete)
            p.DeleteFiles.Add(QStringLiteral("*.tmp"));
        EXPECT_EQ(AsksForFiles(cf, c.SetDefaults, p), c.Asks)
            << c.CompareEmpty << c.SetDefaults << c.HasEnforce << c.HasDelete;
    }
}

TEST(ExpressSetupRules, UnchangedShowingKeepsTheOwnText)
{
    // The arguments are the own text, the shown text and the chosen text. When the choice matches
    // the shown text ignoring case, as e: against E:, the own text is kept. Any other choice
    // replaces it. An empty own text falls back to the choice even when nothing changed.
    EXPECT_EQ(KeptOrChosen("%NEROLT_DRIVE%", "E:", "e:"), QStringLiteral("%NEROLT_DRIVE%"));
    EXPECT_EQ(KeptOrChosen("%NEROLT_DRIVE%", "E:", "F:"), QStringLiteral("F:"));
    EXPECT_EQ(KeptOrChosen("", "C:", "C:"), QStringLiteral("C:"));
}

TEST(ExpressSetupRules, FixedValuesSetEverythingButKeys)
{
    cParameters p;
    p.ExcludeDirectories.Add(QStringLiteral("\\tmp\\"));
    p.EnforceFiles.Add(QStringLiteral("*.a"));
    p.DeleteFiles.Add(QStringLiteral("*.b"));
    p.VariationMode = vmDayOfWeek;
    p.CheckLabel = QStringLiteral("LBL");
    p.PathOffset = QStringLiteral("\\x\\");
    p.OfferFormat = p.EjectDisk = true;
    p.Attributes = 7;
    p.DeleteEmptySrcDirs = p.CreateAllDestDirs = p.TransferDirProperties = true;
    p.AgeMode = amRelative;
    p.SizeMode = true;
    p.OrphanModeD1 = omSkip;
    p.SortMode = smName;
    p.Verify = p.CompareProperties = true;
    p.ShowSummary = 2;
    p.AutoMonitor = p.AutoRun = p.AutoExit = true;
    p.AutoShutdown = 3;
    p.TrayIcon2 = p.SyncSounds = p.TransferOwner = true;
    p.Retry = 5;
    // What stays.
    p.DirZlib = p.DirAes = true;
    p.DirAesKey = QStringLiteral("key");
    p.DirAesMnemonic = QStringLiteral("words");
    p.DirAesStorage = 2;
    p.Problem1File = QStringLiteral("C:\\s.wav");
    p.SrcUserName = QStringLiteral("user");
    p.SrcPassword = QStringLiteral("pw");
    p.BrowseNetwork = p.DiskInfo = true;
    p.AppName = QStringLiteral("app");

    // This call is the only step between setting the values above and checking them. Fields not
    // set above are checked against their fixed values as well.
    SetOtherSettingsAutomatically(p);

    EXPECT_TRUE(p.ExcludeDirectories.IsEmpty());
    EXPECT_TRUE(p.EnforceFiles.IsEmpty());
    EXPECT_TRUE(p.DeleteFiles.IsEmpty());
    EXPECT_EQ(p.VariationMode, vmFixed);
    EXPECT_TRUE(p.CheckLabel.isEmpty());
    EXPECT_TRUE(p.PathOffset.isEmpty());
    EXPECT_FALSE(p.OfferFormat || p.EjectDisk);
    EXPECT_EQ(p.Attributes, 2); // hidden files are found: dot files are the user's own
    EXPECT_EQ(p.ShortenPaths, 1);
    EXPECT_TRUE(p.CreateSrcDirs && p.CreateDestDirs);
    EXPECT_FALSE(p.DeleteEmptySrcDirs || p.DeleteEmptyDestDirs || p.CreateAllSrcDirs || p.CreateAllDestDirs ||
                 p.TransferDirProperties);
    EXPECT_EQ(p.AgeMode, amNoLimit);
    EXPECT_FALSE(p.SizeMode);
    EXPECT_EQ(p.OrphanModeD1, omForward);
    EXPECT_EQ(p.OrphanModeD2, omSkip);
    EXPECT_EQ(p.OrphanModeB, omForwardBackward);
    EXPECT_EQ(p.OrphanModeS1, omBackward);
    EXPECT_EQ(p.OrphanModeS2, omSkip);
    EXPECT_FALSE(p.ListSkip || p.EnforceBackward || p.ReverseOrder);
    EXPECT_EQ(p.SortMode, smPath);
    EXPECT_EQ(p.MidnightHours, 2);
    EXPECT_TRUE(p.Percentage);
    EXPECT_EQ(p.PercentageThreshold, 50);
    EXPECT_EQ(p.PercentageCount, 30);
    EXPECT_TRUE(p.DoubleModificationsWarn);
    EXPECT_EQ(p.DoubleModificationsDefault, 0);
    EXPECT_TRUE(p.SizeDifferencesCompare && p.SizeDifferencesWarn);
    EXPECT_EQ(p.SizeDifferencesFactor, 3);
    EXPECT_EQ(p.SizeDifferencesDefault, 0);
    EXPECT_FALSE(p.CompareProperties || p.Verify);
    EXPECT_EQ(p.ShowSummary, 0);
    EXPECT_TRUE(p.Problem1Message && p.Problem2Message && p.Problem3Message && p.Problem4Message);
    EXPECT_TRUE(p.Problem1Sound && p.Problem2Sound && p.Problem3Sound && p.Problem4Sound);
    EXPECT_FALSE(p.Problem1Beep || p.Problem2Beep || p.Problem3Beep || p.Problem4Beep);
    EXPECT_TRUE(p.ShowExtra);
    EXPECT_EQ(p.SlowDown, 0);
    EXPECT_EQ(p.Retry, 0);
    EXPECT_FALSE(p.MonitorPulse || p.WakeUp || p.VerifyErrors);
    EXPECT_TRUE(p.Event1Sound && p.Event2Sound && p.Event3Sound && p.Event4Sound && p.Event5Sound);
    EXPECT_FALSE(p.Event1Beep || p.Event2Beep || p.Event3Beep || p.Event4Beep || p.Event5Beep);
    EXPECT_FALSE(p.Event1Message || p.Event2Message);
    EXPECT_TRUE(p.Event1Centered && p.Event2Centered);
    EXPECT_FALSE(p.AutoRun || p.AutoApp || p.AutoSense1 || p.AutoSense2 || p.AutoMonitor || p.AutoHook ||
                 p.AutoExit);
    EXPECT_EQ(p.AutoShutdown, 0);
    EXPECT_EQ(p.TimeDifference, 2);
    EXPECT_EQ(p.IgnoreDST, 1);
    EXPECT_FALSE(p.UseUTC);
    EXPECT_TRUE(p.SafeCopy && p.Recycle);
    EXPECT_FALSE(p.TransferPermissions || p.TransferOwner || p.ClearArchiveBit || p.TrayIcon1 ||
                 p.TrayIcon2 || p.SyncSounds);

    EXPECT_TRUE(p.DirZlib);
    EXPECT_TRUE(p.DirAes);
    EXPECT_EQ(p.DirAesKey, QStringLiteral("key"));
    EXPECT_EQ(p.DirAesMnemonic, QStringLiteral("words"));
    EXPECT_EQ(p.DirAesStorage, 2);
    EXPECT_EQ(p.Problem1File, QStringLiteral("C:\\s.wav"));
    EXPECT_EQ(p.SrcUserName, QStringLiteral("user"));
    EXPECT_EQ(p.SrcPassword, QStringLiteral("pw"));
    EXPECT_TRUE(p.BrowseNetwork && p.DiskInfo);
    EXPECT_EQ(p.AppName, QStringLiteral("app"));
}

} // namespace
