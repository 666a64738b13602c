/*
 * Checks the helpers that turn the loaded file into main window texts and states: menus per file
 * type, caption and tray hint, file menu items, info texts, automation switches and the rows of
 * the top list. The fixture tests work on the global Parameters through the reference p, with a
 * cIniScope held in Ini. Each test starts with InitProfile or InitBatch, which sets the file type
 * the helpers read. TopTwelveColoursByAge writes last-run records for file names and reads them
 * back through TopRowOf, and it clears TopFile at the end because Parameters outlives the test.
 */
#include "app/MainTexts.h"

#include "app/Startup.h"
#include "model/Global.h"
#include "model/SettingsTestSupport.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {
// ftUnknown turns every flag off and leaves the filter empty. The other filters are pipe-separated
// pairs of description and pattern.
TEST(MainTexts, MenusFollowTheFileType)
{
    const cMenuState profile = MenuStateOf(ftProfile);
    EXPECT_TRUE(profile.FileItems && profile.ProfileItems && profile.CommonItems && profile.GoEnabled);
    EXPECT_FALSE(profile.BatchItems);
    EXPECT_TRUE(profile.CommonSwitchesWhite && profile.ProfileSwitchesWhite);
    EXPECT_EQ(profile.SaveFilter, QStringLiteral("Profiles (*.nrp)|*.nrp|All files (*.*)|*.*"));

    const cMenuState batch = MenuStateOf(ftBatch);
    EXPECT_TRUE(batch.FileItems && batch.BatchItems && batch.CommonItems && batch.GoEnabled);
    EXPECT_FALSE(batch.ProfileItems);
    EXPECT_TRUE(batch.CommonSwitchesWhite);
    EXPECT_FALSE(batch.ProfileSwitchesWhite);
    EXPECT_EQ(batch.SaveFilter, QStringLiteral("Batch files (*.nrb)|*.nrb|All files (*.*)|*.*"));

    const cMenuState none = MenuStateOf(ftUnknown);
    EXPECT_FALSE(none.FileItems || none.ProfileItems || none.BatchItems || none.CommonItems ||
                 none.GoEnabled);
    EXPECT_FALSE(none.CommonSwitchesWhite || none.ProfileSwitchesWhite);
    EXPECT_TRUE(none.SaveFilter.isEmpty());
}

// p refers to the global Parameters, so whatever a test sets stays there until a later Init call
// or an explicit clear.
class MainTextsOfFile : public ::testing::Test
{
protected:
    cIniScope Ini;
    cParameters& p = Parameters;
};

// With no file name, the caption uses "<untitled>.nrp" and muting only appends " MUTE". Save and
// Shortcut stay off even when dirty, and every info text is "-".
TEST_F(MainTextsOfFile, UntitledProfile)
{
    p.InitProfile();
    EXPECT_EQ(CaptionOf(p), QStringLiteral("<untitled>.nrp - Nerolt 7"));
    EXPECT_EQ(TrayHintOf(CaptionOf(p), false), QStringLiteral("<untitled>.nrp - Nerolt 7"));
    EXPECT_EQ(TrayHintOf(CaptionOf(p), true), QStringLiteral("<untitled>.nrp - Nerolt 7 MUTE"));
    p.IsDirty = true;
    const cFileMenuState menu = FileMenuStateOf(p);
    EXPECT_FALSE(menu.SaveEnabled);
    EXPECT_FALSE(menu.ShortcutEnabled);
    const cInfoTexts info = InfoTextsOf(p);
    EXPECT_EQ(info.FileName, QStringLiteral("-"));
    EXPECT_EQ(info.StorageLocation, QStringLiteral("-"));
    EXPECT_EQ(info.LastModification, QStringLiteral("-"));
    EXPECT_EQ(info.LastRun, QStringLiteral("-"));
}

// After Write the caption and info texts come from the written name. Shortcut needs only a file,
// while Save also needs the dirty flag. An empty log file name turns View Log off.
TEST_F(MainTextsOfFile, SavedProfile)
{
    p.InitProfile();
    p.FillDefaultProfile();
    const QString file = ModelPath(Ini.Tree, QStringLiteral("Jobs/Daily.nrp"));
    Ini.Tree.Folder(QStringLiteral("Jobs"));
    ASSERT_TRUE(p.Write(file));
    EXPECT_EQ(CaptionOf(p), QStringLiteral("Daily.nrp - Nerolt 7"));
    cFileMenuState menu = FileMenuStateOf(p);
    EXPECT_FALSE(menu.SaveEnabled);
    EXPECT_TRUE(menu.ShortcutEnabled);
    p.IsDirty = true;
    EXPECT_TRUE(FileMenuStateOf(p).SaveEnabled);
    p.Log.lFileName.clear();
    EXPECT_FALSE(FileMenuStateOf(p).ViewLogEnabled);

    const cInfoTexts info = InfoTextsOf(p);
    EXPECT_EQ(info.FileName, QStringLiteral("Daily.nrp"));
    // The storage location is the path minus the 9 characters of "Daily.nrp", so it keeps the
    // trailing backslash.
    EXPECT_EQ(info.StorageLocation, file.chopped(QStringLiteral("Daily.nrp").size()));
    EXPECT_TRUE(info.StorageLocation.endsWith(u'\\'));
    EXPECT_TRUE(info.LastModification.startsWith(QStringLiteral("on ")))
        << info.LastModification.toStdString();
    EXPECT_EQ(info.LastRun, QStringLiteral("none so far"));
}

// AutomationSwitchesOf reads the batch's own fields for a batch file. AutoApp, which only profiles
// have, is ignored, and bAutoShutdown 2 picks the "log off" caption.
TEST_F(MainTextsOfFile, BatchFile)
{
    p.InitBatch();
    EXPECT_EQ(CaptionOf(p), QStringLiteral("<untitled>.nrb - Nerolt 7"));
    p.Batch.bAutoShutdown = 2;
    p.Batch.bAutoExit = true;
    p.AutoApp = true; // a profile's switch that a batch file does not have
    const cAutomationSwitches s = AutomationSwitchesOf(p);
    EXPECT_TRUE(s.Exit);
    EXPECT_TRUE(s.Shutdown);
    EXPECT_FALSE(s.App);
    EXPECT_EQ(s.ShutdownCaption, QStringLiteral("Exit Windows after run and log off"));
}

// Values 0 to 3 each have their own text, and an unknown value such as 7 falls back to the plain
// text of 0.
TEST(MainTexts, ShutdownCaptions)
{
    EXPECT_EQ(ShutdownCaptionOf(0), QStringLiteral("Exit Windows after run"));
    EXPECT_EQ(ShutdownCaptionOf(1), QStringLiteral("Exit Windows after run and shut down"));
    EXPECT_EQ(ShutdownCaptionOf(2), QStringLiteral("Exit Windows after run and log off"));
    EXPECT_EQ(ShutdownCaptionOf(3), QStringLiteral("Exit Windows after run and restart"));
    EXPECT_EQ(ShutdownCaptionOf(7), QStringLiteral("Exit Windows after run"));
}

// Age is measured from a fixed "now" at 10:00. Up to 2 days ago is Green whatever the hour, even
// 00:30 two days back. 3 to 20 days is Yellow, and 21 days or more is Red.
TEST_F(MainTextsOfFile, TopTwelveColoursByAge)
{
    const QDateTime now(QDate(2025, 6, 15), QTime(10, 0));
    const double today = DateValueFromQDateTime(now);
    const struct
    {
        int DaysAgo;
        int Hour;
        cAgeColour Colour;
    } cases[] = {{0, 1, cAgeColour::Green},   {1, 23, cAgeColour::Green},   {2, 0, cAgeColour::Green},
                 {3, 12, cAgeColour::Yellow}, {20, 12, cAgeColour::Yellow}, {21, 12, cAgeColour::Red},
                 {400, 12, cAgeColour::Red}};
    // Rows are numbered from 1, while TopFile and TopDescription are indexed from 0, hence row -
    // 1.
    int row = 1;
    for (const auto& c : cases) {
        const QString file = QStringLiteral("C:\\Jobs\\Top%1.nrp").arg(row);
        p.TopFile[std::size_t(row - 1)] = file;
        p.TopDescription[std::size_t(row - 1)] = QStringLiteral("Job %1").arg(row);
        const QDateTime run(now.date().addDays(-c.DaysAgo), QTime(c.Hour, 30));
        WriteLastSuccessfulRun(file, DateValueFromQDateTime(run));
        const cTopRow r = TopRowOf(p, row, today);
        EXPECT_EQ(r.Colour, c.Colour) << c.DaysAgo << " days ago";
        EXPECT_EQ(r.Description, QStringLiteral("Job %1").arg(row));
        EXPECT_TRUE(r.LastRun.startsWith(QStringLiteral("on "))) << r.LastRun.toStdString();
        ++row;
    }

    // Index 10 is row 11, whose file has no run record, so it reads "none so far" and counts as
    // Red.
    p.TopFile[10] = QStringLiteral("C:\\Jobs\\Never.nrp");
    const cTopRow never = TopRowOf(p, 11, today);
    EXPECT_EQ(never.LastRun, QStringLiteral("none so far"));
    EXPECT_EQ(never.Colour, cAgeColour::Red);

    // A row with no file shows nothing, even with a leftover description, and is coloured Black.
    p.TopFile[11].clear();
    p.TopDescription[11] = QStringLiteral("left over");
    const cTopRow empty = TopRowOf(p, 12, today);
    EXPECT_TRUE(empty.Description.isEmpty());
    EXPECT_TRUE(empty.LastRun.isEmpty());
    EXPECT_EQ(empty.Colour, cAgeColour::Black);
    // TopFile belongs to the global Parameters, so it is emptied for the tests that follow.
    for (auto& f : p.TopFile)
        f.clear();
}
} // namespace
