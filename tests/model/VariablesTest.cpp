/*
 * These tests check expansion of %NAME% variables. The fixture installs a drive table parsed from
 * a fake mount list, fixed folder, user and environment sources, and a FakeClock, all through
 * global setters. It also resets the global Parameters profile, and its destructor clears those
 * hooks again. Drive letters come from the table: a path gets the letter of the mount it lies
 * under, and directories come back with backslashes and a trailing one. The last test uses the
 * real environment and program invocation instead of the fakes.
 */
#include "model/Variables.h"

#include "support/FakeClock.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"

#include "model/Global.h"
#include "model/Log.h"
#include "model/MessageBox.h"
#include "platform/DriveTable.h"
#include "platform/Folders.h"
#include "platform/MountTable.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// C: the root, D: a fixed disk labelled "Pool", E: a DVD, F: a USB stick labelled "Backup Stick",
// G: a fixed disk labelled "Backup", H: a Samba share, I: a RAM disk.
const char Mounts[] = "27 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                      "28 27 8:49 / /data rw,relatime - ext4 /dev/sdd1 rw\n"
                      "29 27 11:0 / /media/ann/DVD ro,nosuid - iso9660 /dev/sr0 ro\n"
                      "30 27 8:17 / /media/ann/USB rw,nosuid - vfat /dev/sdb1 rw\n"
                      "31 27 8:33 / /mnt/backup rw,relatime - ext4 /dev/sdc1 rw\n"
                      "32 27 0:40 / /mnt/nas rw,relatime - cifs //NAS/Photos rw\n"
                      "33 27 0:41 / /mnt/ram rw,relatime - tmpfs tmpfs rw\n";

// The third field is true only for the DVD and the USB stick, and devices missing from this table
// (the Samba share and the RAM disk) have no label.
QHash<QString, cDeviceFacts> Devices()
{
    return {{"/dev/sda1", {"uuid-root", "", false}},
            {"/dev/sdd1", {"uuid-pool", "Pool", false}},
            {"/dev/sr0", {"2024-01-01", "DVD", true}},
            {"/dev/sdb1", {"1234-ABCD", "Backup Stick", true}},
            {"/dev/sdc1", {"uuid-backup", "Backup", false}}};
}

class FakeSources : public cVariableSources
{
public:
    // The name is longer than 15 characters so that the shortening of %NETCOMPUTER% shows: it
    // expands to "a-very-long-com".
    QString ComputerName() const override { return QStringLiteral("a-very-long-computer-name"); }
    QString UserName() const override { return QStringLiteral("ann"); }
    QString Folder(cVariableFolder folder) const override { return Folders.value(int(folder)); }
    // The caller chooses the case rule; %myvar% finding myVar shows that expansion asks for a
    // case-insensitive lookup. A missing name gives an empty string.
    QString Environment(const QString& name, Qt::CaseSensitivity cs) const override
    {
        for (auto it = Env.begin(); it != Env.end(); ++it) {
            if (it.key().compare(name, cs) == 0)
                return it.value();
        }
        return QString();
    }

    // A folder missing from this hash yields an empty string, which the test of missing folders
    // relies on. /data/Desk lies on D:, and the other folders lie on C:.
    QHash<int, QString> Folders{
        {int(cVariableFolder::Documents), "/home/ann/Documents"},
        {int(cVariableFolder::Desktop), "/data/Desk"},
        {int(cVariableFolder::System), "/"},
        {int(cVariableFolder::Programs), "/usr/bin"},
        {int(cVariableFolder::CommonAppData), "/home/ann/.local/share"},
        {int(cVariableFolder::CommonDesktop), "/data/Desk"},
        {int(cVariableFolder::CommonDocuments), "/home/ann/Documents"},
        {int(cVariableFolder::ProgramFile), "/opt/nerolt/nerolt7"},
    };
    QHash<QString, QString> Env;
};

class VariablesTest : public ::testing::Test
{
protected:
    // The body's order matters: the names table is initialized before the hooks are set, and
    // ProfileName is assigned after InitProfile, which would otherwise reset it.
    VariablesTest() : Table(std::make_unique<cMountInfoText>(Mounts, Devices()))
    {
        InitVariableNames();
        SetDriveTable(&Table);
        SetVariableSources(&Sources);
        Parameters.InitProfile();
        Parameters.ProfileName = QStringLiteral("D:\\Profiles\\Daily.nrp");
        Parameters.Midnight = 0;
    }
    // The global hooks point at this fixture's members, so they are cleared here before those
    // members are destroyed. Midnight is reset because Parameters outlives the test.
    ~VariablesTest() override
    {
        SetVariableSources(nullptr);
        SetDriveTable(nullptr);
        SetVariableExpander(nullptr);
        Parameters.Midnight = 0;
    }

    struct cCase
    {
        QString In, Out;
    };
    // Failures print the input so a failing case in a list can be identified.
    void Expect(const std::vector<cCase>& cases)
    {
        for (const cCase& c : cases)
            EXPECT_EQ(ExpandVariables(c.In), c.Out) << c.In.toStdString();
    }

    cDriveTable Table;
    FakeSources Sources;
    // The local clock reads Saturday 2025-12-13 14:05:09 unless a test sets it.
    FakeClock Clock{QDateTime(QDate(2025, 12, 13), QTime(14, 5, 9), Qt::LocalTime)};
};

TEST_F(VariablesTest, NamesInTheirFixedOrderAndTheSettingsUseThem)
{
    EXPECT_EQ(ExpandSettingsText("%PROFILE%"), "D:\\Profiles\\Daily.nrp");
    // Index 0 of the names table is empty, and the fixed indices below must not move.
    EXPECT_EQ(VariableNames[0], "");
    EXPECT_EQ(VariableNames[1], "NETCOMPUTER");
    EXPECT_EQ(VariableNames[29], "EXTRACT_DRIVE()");
    EXPECT_EQ(VariableNames[35], "DRIVE_WITH_ALTERNATIVE_LABEL");
    EXPECT_EQ(VariableNames[39], "LOGFILE");
    EXPECT_EQ(VariableNames[43], "WEEKOFYEAR");
}

TEST_F(VariablesTest, PercentSignsAndNames)
{
    // TEMPDIR's value holds a variable itself, so it is expanded again and gives "C:\Temp".
    Sources.Env = {{"TEMPDIR", "%WIN_DRIVE%\\Temp"}, {"myVar", "mine"}, {"EMPTY", ""}};
    // Two percent signs with nothing between expand to nothing, so "50%%" gives "50". A lone %
    // stays, and unknown or empty names expand to nothing.
    Expect({
        {"%mydocs_drive%", "C:"},
        {"%MYDOCS_DRIVE%%MyDocs_Directory%", "C:\\home\\ann\\Documents\\"},
        {"50%", "50%"},
        {"50%%", "50"},
        {"%%", ""},
        {"100%% done", "100 done"},
        {"%", "%"},
        {"a%UNSET_NAME%b", "ab"},
        {"%TEMPDIR%", "C:\\Temp"},
        {"%myvar%", "mine"},
        {"[%EMPTY%]", "[]"},
        {"%NETCOMPUTER%", "a-very-long-com"},
        {"%NETUSER%", "ann"},
    });
}

TEST_F(VariablesTest, FoldersAndTheProgram)
{
    // The program file /opt/nerolt/nerolt7 gives the drive C: and the directory "\opt\nerolt\",
    // while /data/Desk maps to D: through the /data mount.
    Expect({
        {"%DESKTOP_DRIVE%%DESKTOP_DIRECTORY%", "D:\\Desk\\"},
        {"%WIN_DRIVE%|%WIN_DIRECTORY%", "C:|\\"},
        {"%PROGRAMS_DRIVE%%PROGRAMS_DIRECTORY%", "C:\\usr\\bin\\"},
        {"%NEROLT_DRIVE%%NEROLT_DIRECTORY%", "C:\\opt\\nerolt\\"},
        {"%COMMON_APPDATA%", "C:\\home\\ann\\.local\\share\\"},
        {"%COMMON_DESKTOPDIRECTORY%", "D:\\Desk\\"},
        {"%PROFILE%", "D:\\Profiles\\Daily.nrp"},
    });
    // With no Documents folder, both the drive and the directory parts become empty.
    Sources.Folders.remove(int(cVariableFolder::Documents));
    Expect({{"[%MYDOCS_DRIVE%%MYDOCS_DIRECTORY%]", "[]"}});
}

TEST_F(VariablesTest, DrivesByTypeAndByLabel)
{
    // "backup" matches G:'s "Backup" despite case, but not "Backup Stick". The alternative label
    // is expanded first, through STICK, and so finds F:.
    Parameters.CheckLabel = QStringLiteral("backup");
    Parameters.AlternativeLabel = QStringLiteral("%STICK%");
    Sources.Env = {{"STICK", "BACKUP STICK"}};
    // Fixed drives are numbered in letter order (C, D, G). The cifs mount counts as network,
    // iso9660 as CD and tmpfs as RAM, and numbers past the last drive give nothing.
    Expect({
        {"%FIXED_DRIVE_1%", "C:"},
        {"%FIXED_DRIVE_2%", "D:"},
        {"%FIXED_DRIVE_3%", "G:"},
        {"[%FIXED_DRIVE_4%]", "[]"},
        {"[%FIXED_DRIVE_10%]", "[]"},
        {"%fixed_drive_2%", "D:"},
        {"%REMOVABLE_DRIVE_1%", "F:"},
        {"%NETWORK_DRIVE_1%", "H:"},
        {"%CD_DRIVE_1%", "E:"},
        {"%RAM_DRIVE_1%", "I:"},
        {"[%RAM_DRIVE_2%]", "[]"},
        {"%DRIVE_WITH_LABEL%", "G:"},
        {"%DRIVE_WITH_ALTERNATIVE_LABEL%", "F:"},
    });
    // An empty label names no drive, not the first one without a label.
    Parameters.CheckLabel.clear();
    Expect({{"[%DRIVE_WITH_LABEL%]", "[]"}});
}

TEST_F(VariablesTest, AuxiliaryFunctions)
{
    Sources.Env = {{"README", "C:\\docs\\README"}};
    // A function's argument is a variable name. EXTRACT_DIRECTORY treats the whole profile path as
    // a folder, so the drive is dropped and a backslash is added. README without an extension
    // gives ".", and a missing or malformed argument gives nothing.
    Expect({
        {"%EXTRACT_FILENAME(PROFILE)%", "Daily"},
        {"%EXTRACT_EXTENSION(PROFILE)%", ".nrp"},
        {"%EXTRACT_DRIVE(PROFILE)%", "D:"},
        {"%EXTRACT_DIRECTORY(PROFILE)%", "\\Profiles\\Daily.nrp\\"},
        {"%extract_filename(profile)%", "Daily"},
        {"%EXTRACT_EXTENSION(README)%", "."},
        {"%EXTRACT_DIRECTORY(MYDOCS_DIRECTORY)%", "\\home\\ann\\Documents\\"},
        {"[%EXTRACT_DRIVE%]", "[]"},
        {"[%EXTRACT_DRIVE()%]", "[]"},
        {"[%EXTRACT_DRIVEX%]", "[]"},
    });
}

// The values that refer to themselves stop instead of running without end.
TEST_F(VariablesTest, SelfReferenceTerminates)
{
    // These cover direct, doubled, function-based and mutual self-reference, and the label below
    // refers to its own variable.
    Sources.Env = {{"LOOP", "x%LOOP%"},
                   {"DOUBLE", "%DOUBLE%%DOUBLE%"},
                   {"F", "%EXTRACT_DRIVE(F)%"},
                   {"A", "%B%"},
                   {"B", "%A%"}};
    Parameters.CheckLabel = QStringLiteral("%DRIVE_WITH_LABEL%");
    for (const char* s : {"%LOOP%", "%DOUBLE%", "%F%", "%A%", "%DRIVE_WITH_LABEL%"}) {
        const QString result = ExpandVariables(s);
        // Every result stays within 32768 characters.
        EXPECT_LE(result.size(), 32768) << s;
    }
    // LOOP is expanded several times before stopping, while F, which goes through a function, ends
    // up empty.
    EXPECT_TRUE(ExpandVariables("%LOOP%").startsWith("xxxx"));
    EXPECT_EQ(ExpandVariables("%F%"), "");
}

TEST_F(VariablesTest, DatePartsAcrossAMonthEndWithMidnight)
{
    // At 00:10 with Midnight set, the date variables give the previous day, 28 February.
    Clock.Set(QDateTime(QDate(2025, 3, 1), QTime(0, 10, 0), Qt::LocalTime));
    Parameters.Midnight = 1;
    Expect({
        {"%DAY%.%MONTH%.%YEAR%", "28.02.2025"},
        {"%DAY1%/%MONTH1%/%YEAR2%", "28/2/25"},
        {"%DAYOFWEEK% %SHORTDAYOFWEEK%", "Friday Fri"},
        {"%LONGMONTH% %SHORTMONTH%", "February Feb"},
        {"%SHORTDATE%", "2/28/25"},
        {"%LONGDATE%", "Friday, February 28, 2025"},
        // The time and the week are not shifted.
        {"%HOUR%:%MINUTE%:%SECOND%", "00:10:00"},
        {"%SHORTTIME%|%LONGTIME%", "12:10 AM|12:10:00 AM"},
        {"%WEEKOFYEAR%", "09"},
    });
    Parameters.Midnight = 0;
    // Without Midnight, the same moment gives 1 March.
    Expect({{"%DAY%.%MONTH%", "01.03"}});
}

TEST_F(VariablesTest, WeekNumbersAtTheYearEnd)
{
    const struct
    {
        QDate Date;
        QString Week;
    } cases[] = {
        {QDate(2024, 12, 30), "01"}, {QDate(2021, 1, 3), "53"},   {QDate(2025, 12, 28), "52"},
        {QDate(2026, 1, 1), "01"},   {QDate(2020, 12, 31), "53"},
    };
    Parameters.Midnight = 1;
    for (const auto& c : cases) {
        // The expected weeks follow ISO 8601 for the clock's own date. For 2024-12-30, which the
        // Midnight shift would turn into 12-29 (week 52), the test still expects week 01.
        Clock.Set(QDateTime(c.Date, QTime(0, 30), Qt::LocalTime));
        EXPECT_EQ(ExpandVariables("%WEEKOFYEAR%"), c.Week) << c.Date.toString().toStdString();
    }
}

TEST_F(VariablesTest, LogFileNameIsExpandedButNotStored)
{
    // The log name contains %LOGFILE% itself; that inner reference expands to nothing, giving
    // "Run.log".
    Parameters.Log.lFileName = QStringLiteral("%MYDOCS_DRIVE%%MYDOCS_DIRECTORY%Run%LOGFILE%.log");
    Parameters.Log.lDaily = false;
    Parameters.Log.lThisFileName = QStringLiteral("kept");
    EXPECT_EQ(ExpandVariables("%LOGFILE%"), "C:\\home\\ann\\Documents\\Run.log");
    // Expanding %LOGFILE% must not write the current log name back into the settings.
    EXPECT_EQ(Parameters.Log.lThisFileName, "kept");
}

TEST_F(VariablesTest, HasVariableAndRemoveAll)
{
    // A name counts as a variable up to 260 characters: 259 and 260 x's count, and 261 do not.
    const struct
    {
        QString Text;
        bool Has;
    } cases[] = {
        {"%%", false},
        {"%a%", true},
        {"50%", false},
        {"a%%b%", true},
        {"%" + QString(259, u'x') + "%", true},
        {"%" + QString(260, u'x') + "%", true},
        {"%" + QString(261, u'x') + "%", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasVariable(c.Text), c.Has) << c.Text.size();
    EXPECT_EQ(RemoveAll("a%LOGFILE%b%LOGFILE%", "%LOGFILE%"), "ab");
    // Removal is repeated on the result: taking "%LOGFILE%" out of "%LOG%LOGFILE%FILE%" leaves
    // "%LOG" + "FILE%", which forms "%LOGFILE%" again and is removed.
    EXPECT_EQ(RemoveAll("%LOG%LOGFILE%FILE%", "%LOGFILE%"), "");
    // The match is case-sensitive.
    EXPECT_EQ(RemoveAll("%logfile%", "%LOGFILE%"), "%logfile%");
}

TEST_F(VariablesTest, WhatTheMenuItemsInsert)
{
    // Tag 103 inserts the variable's name, 203 its current value, and 336 a function with the
    // caret placed 2 characters back, between the parentheses.
    EXPECT_EQ(VariableInsertion(103).Text, "%MYDOCS_DRIVE%");
    EXPECT_EQ(VariableInsertion(203).Text, "C:");
    const cVariableInsertion function = VariableInsertion(336);
    EXPECT_EQ(function.Text, "%EXTRACT_FILENAME()%");
    EXPECT_EQ(function.CaretBack, 2);
    // Tags outside the known ranges insert nothing.
    for (const int tag : {99, 100, 144, 400, 0, -103})
        EXPECT_TRUE(VariableInsertion(tag).Text.isEmpty()) << tag;
}

TEST_F(VariablesTest, ShowVariableValue)
{
    ScriptedUi ui;
    // The box quotes the text, adds "evaluates to:" and two CRs, then shows the value with
    // Information type, OK and Help buttons, and the "Variables" help topic.
    ShowVariableValue("Source - Nerolt 7", "%MYDOCS_DRIVE%\\x");
    // With true, the value is kept out of the box, so the user name does not appear.
    ShowVariableValue("Login", "%NETUSER%", true);
    ASSERT_EQ(ui.Boxes.size(), 2u);
    EXPECT_EQ(ui.Boxes[0].Caption, "Source - Nerolt 7");
    EXPECT_EQ(ui.Boxes[0].Text, "\"%MYDOCS_DRIVE%\\x\" evaluates to:\r\rC:\\x");
    EXPECT_EQ(ui.Boxes[0].Type, mtInformation);
    EXPECT_EQ(ui.Boxes[0].Buttons, mbOKHelp);
    EXPECT_EQ(ui.Boxes[0].HelpTopic, "Variables");
    EXPECT_FALSE(ui.Boxes[1].Text.contains("ann"));
}

// The system's own sources: the real environment and the program's invocation.
TEST(VariablesSystemTest, EnvironmentAndProgramFolder)
{
    // Without the fakes, environment lookup still ignores case, an empty variable expands to
    // nothing, and the system folder gives C: with the root directory.
    InitVariableNames();
    qputenv("NEROLT_TEST_VALUE", "/data/x");
    qputenv("nerolt_test_lower", "");
    SetProgramInvocation(QStringLiteral("/opt/nerolt/nerolt7"), {});
    EXPECT_EQ(ExpandVariables("%nerolt_test_value%"), "/data/x");
    EXPECT_EQ(ExpandVariables("[%NEROLT_TEST_LOWER%]"), "[]");
    EXPECT_EQ(ExpandVariables("%NEROLT_DIRECTORY%"), "\\opt\\nerolt\\");
    EXPECT_EQ(ExpandVariables("%WIN_DRIVE%%WIN_DIRECTORY%"), "C:\\");
    // The invocation, expander and environment are process-wide, so they are reset for the tests
    // that follow.
    SetProgramInvocation(QString(), {});
    SetVariableExpander(nullptr);
    qunsetenv("NEROLT_TEST_VALUE");
    qunsetenv("nerolt_test_lower");
}

} // namespace
