#include "config/DriveList.h"

#include "model/Global.h"
#include "model/Ini.h"
#include "model/SettingsTestSupport.h"
#include "platform/DriveTable.h"
#include "platform/NativePath.h"
#include "platform/NetworkBrowse.h"
#include "support/FakeClock.h"
#include "support/StickTable.h"
#include "support/TempTree.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace {
// Answers the network listing from a table of locations.
class FakeNetwork : public cNetworkBrowser
{
public:
    bool List(const QString& uri, QStringList& children) override
    {
        Asked << uri;
        children = Children.value(uri);
        return Children.contains(uri);
    }
    QMap<QString, QStringList> Children;
    QStringList Asked;
};

class DriveRowsTest : public ::testing::Test
{
protected:
    DriveRowsTest() : Table(StickMounts(Stick.Root()))
    {
        Table.SetAssignments(
            {{QChar('E'), "1234-ABCD", Stick.Root()}, {QChar('F'), QString(), Folder.Root()}});
        SetDriveTable(&Table);
        SetNetworkBrowser(&Network);
        Network.Children = {{"smb://", {"smb://WORK/"}},
                            {"smb://WORK/", {"smb://srv/"}},
                            {"smb://srv/", {"smb://srv/Public/", "smb://srv/Music/"}}};
        Rows.IniFileName = FromNativePath(Ini.NativePath());
        Rows.IniSection = QStringLiteral("Drive Lists");
        Rows.IniPrefix = QStringLiteral("Src");
    }
    ~DriveRowsTest() override
    {
        SetNetworkBrowser(nullptr);
        SetDriveTable(nullptr);
    }

    QStringList DriveColumn() const { return Rows.Drives.ToStringList(); }

    cIniScope Ini;
    TempTree Stick;
    TempTree Folder;
    cDriveTable Table;
    FakeNetwork Network;
    FakeClock Clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::LocalTime)};
    cDriveRows Rows;
};

TEST_F(DriveRowsTest, LocalDrivesSharesDrivesAddedByHandAndTheBrowseRow)
{
    struct cCase
    {
        const char* Name;
        int DrillDepth;
        QStringList Manual;
        QStringList Drives;
        int nLocal, nRemote, nBrowse;
    };
    const cCase cases[] = {
        {"local only", 0, {}, {"C:", "E:", "F:", "*"}, 3, 3, 3},
        {"depth 0 lists no shares",
         0,
         {"\\\\NAS\\BACKUP"},
         {"C:", "E:", "F:", "\\\\NAS\\BACKUP", "*"},
         3,
         3,
         4},
        {"depth 3", 3, {"G:"}, {"C:", "E:", "F:", "\\\\srv\\Public", "\\\\srv\\Music", "G:", "*"}, 3, 5, 6},
    };
    for (const cCase& c : cases) {
        Rows.DrillDepth = c.DrillDepth;
        Rows.ManualDrives.Clear();
        Rows.ManualDrives.AddStrings(c.Manual);
        Rows.BuildList();
        EXPECT_EQ(DriveColumn(), c.Drives) << c.Name;
        EXPECT_EQ(Rows.nLocal, c.nLocal) << c.Name;
        EXPECT_EQ(Rows.nRemote, c.nRemote) << c.Name;
        EXPECT_EQ(Rows.nBrowse, c.nBrowse) << c.Name;
        EXPECT_FALSE(Rows.NoList);
    }
    // Without network shares the first drive added by hand carries "Added by hand".
    Rows.DrillDepth = 0;
    Rows.ManualDrives.Clear();
    Rows.ManualDrives.Add(QStringLiteral("G:"));
    Rows.BuildList();
    EXPECT_EQ(Rows.HeaderOf(3), 112);
    EXPECT_EQ(Rows.HeaderOf(4), 0); // the browse row
    Rows.DrillDepth = 3;
    Rows.BuildList();
    EXPECT_EQ(Rows.HeaderOf(3), 111);
    EXPECT_EQ(Rows.HeaderOf(5), 112);
    EXPECT_TRUE(Rows.IsTallRow(6));
    EXPECT_FALSE(Rows.IsTallRow(4));
}

TEST_F(DriveRowsTest, TypesLabelsAndFileSystems)
{
    Rows.ShowVolumeInformation = true;
    Rows.ManualDrives.AddStrings(QStringList{"\\\\NAS\\BACKUP", "Q:"});
    Rows.BuildList();
    const struct
    {
        const char* Drive;
        int Type;
        const char* Label;
        const char* System;
    } expected[] = {
        {"C:", dtFixed, "[System]", "ext4"},
        {"E:", dtRemovable, "[STICK]", "vfat"},
        {"\\\\NAS\\BACKUP", dtRemote, "", ""},
        // A letter that stands for nothing counts as removable, without volume information.
        {"Q:", dtRemovable, "", ""},
    };
    for (const auto& e : expected) {
        const int row = Rows.RowOf(QLatin1String(e.Drive));
        ASSERT_GE(row, 0) << e.Drive;
        EXPECT_EQ(Rows.Drives.Objects(row), e.Type) << e.Drive;
        EXPECT_EQ(Rows.Labels[row], QLatin1String(e.Label)) << e.Drive;
        EXPECT_EQ(Rows.Systems[row], QLatin1String(e.System)) << e.Drive;
    }
    Rows.ShowVolumeInformation = false;
    Rows.BuildList();
    EXPECT_EQ(Rows.Labels[Rows.RowOf("E:")], QString());
}

TEST_F(DriveRowsTest, AddingByHand)
{
    Rows.ShowVolumeInformation = true;
    Rows.BuildList();
    // Names that are not a letter with a colon or a share are refused and change nothing.
    for (const char* bad :
         {"", "E", "EE:", "1:", "\\\\server", "\\\\server\\", "\\\\a\\", "C:\\Data", "//srv/x"})
        EXPECT_EQ(Rows.InsertManualDrive(QLatin1String(bad)), -1) << bad;
    EXPECT_EQ(Rows.RowCount(), 4);

    // A local drive added by hand keeps its real type, label and file system.
    EXPECT_EQ(Rows.InsertManualDrive("e:"), 3);
    EXPECT_EQ(Rows.Drives[3], "E:");
    EXPECT_EQ(Rows.Drives.Objects(3), dtRemovable);
    EXPECT_EQ(Rows.Labels[3], "[STICK]");
    // A share and a folder inside a share are taken, in upper case, newest first.
    EXPECT_EQ(Rows.InsertManualDrive("\\\\nas\\backup"), 3);
    EXPECT_EQ(Rows.InsertManualDrive("\\\\nas\\backup\\daily"), 3);
    for (const char* d : {"G:", "H:", "I:"})
        Rows.InsertManualDrive(QLatin1String(d));
    // The sixth drops the oldest.
    EXPECT_EQ(Rows.ManualDrives.ToStringList(),
              QStringList({"I:", "H:", "G:", "\\\\NAS\\BACKUP\\DAILY", "\\\\NAS\\BACKUP"}));
    // Adding one again moves it to the top without a second row.
    Rows.InsertManualDrive("g:");
    EXPECT_EQ(Rows.ManualDrives.ToStringList(),
              QStringList({"G:", "I:", "H:", "\\\\NAS\\BACKUP\\DAILY", "\\\\NAS\\BACKUP"}));
    EXPECT_EQ(DriveColumn().mid(3),
              QStringList({"G:", "I:", "H:", "\\\\NAS\\BACKUP\\DAILY", "\\\\NAS\\BACKUP", "*"}));
    EXPECT_EQ(Rows.nBrowse, 8);

    Rows.RemoveManualDrives();
    EXPECT_EQ(DriveColumn(), QStringList({"C:", "E:", "F:", "*"}));
    EXPECT_EQ(Rows.nBrowse, Rows.nRemote);
}

// A profile's drive that is not there now is shown without becoming a drive added by hand.
TEST_F(DriveRowsTest, ADriveOnlyShownIsNeitherSavedNorPushesOutADriveAddedByHand)
{
    Rows.ByHandCount = 2;
    Rows.ManualDrives.AddStrings(QStringList{"G:", "H:"});
    Rows.BuildList();
    EXPECT_EQ(Rows.ShowUnlistedDrive("e:"), 1); // listed: its own row
    EXPECT_EQ(Rows.ShowUnlistedDrive("\\\\server"), -1);
    EXPECT_EQ(Rows.ShowUnlistedDrive("\\\\nas\\gone"), 5);
    EXPECT_EQ(DriveColumn(), QStringList({"C:", "E:", "F:", "G:", "H:", "\\\\NAS\\GONE", "*"}));
    EXPECT_EQ(Rows.Drives.Objects(5), dtRemote);
    EXPECT_EQ(Rows.nBrowse, 6);
    // It carries no group heading and is as high as any row.
    EXPECT_EQ(Rows.HeaderOf(5), 0);
    EXPECT_FALSE(Rows.IsTallRow(5));
    EXPECT_EQ(Rows.ManualDrives.ToStringList(), QStringList({"G:", "H:"}));
    Rows.WriteManualDrives();
    EXPECT_EQ(cIniFile(Ini.NativePath()).ReadInteger("Drive Lists", "SrcCount", -1), 2);

    // Removing the drives added by hand and building the list again keep it.
    Rows.RemoveManualDrives();
    EXPECT_EQ(DriveColumn(), QStringList({"C:", "E:", "F:", "\\\\NAS\\GONE", "*"}));
    EXPECT_EQ(Rows.HeaderOf(3), 0);
    Rows.ManualDrives.Add(QStringLiteral("G:"));
    Rows.BuildList();
    EXPECT_EQ(DriveColumn(), QStringList({"C:", "E:", "F:", "G:", "\\\\NAS\\GONE", "*"}));
    // Added by hand after all, it moves among those drives, once.
    EXPECT_EQ(Rows.InsertManualDrive("\\\\NAS\\GONE"), 3);
    EXPECT_EQ(DriveColumn(), QStringList({"C:", "E:", "F:", "\\\\NAS\\GONE", "G:", "*"}));
    EXPECT_TRUE(Rows.ShownDrives.IsEmpty());
    EXPECT_EQ(Rows.nBrowse, 5);
}

TEST_F(DriveRowsTest, TheSettingsFileKeepsTheDrivesAddedByHand)
{
    cIniFile ini(Ini.NativePath());
    ini.WriteInteger("Drive Lists", "SrcCount", 9);
    const char* stored[] = {"G:", "\\\\server", "\\\\nas\\data", "bad", "H:", "I:", "J:", "K:", "L:"};
    for (int n = 1; n <= 9; ++n)
        ini.WriteString("Drive Lists", "Src" + QString::number(n), QLatin1String(stored[n - 1]));
    Rows.ByHandCount = 5;
    Rows.ReadManualDrives();
    // The count is capped at ByHandCount; names that cannot be added are skipped.
    EXPECT_EQ(Rows.ManualDrives.ToStringList(), QStringList({"G:", "\\\\NAS\\DATA", "H:"}));

    Rows.ManualDrives.Clear();
    Rows.ManualDrives.AddStrings(QStringList{"X:", "\\\\NAS\\SHARE"});
    Rows.WriteManualDrives();
    cIniFile again(Ini.NativePath());
    EXPECT_EQ(again.ReadInteger("Drive Lists", "SrcCount", -1), 2);
    EXPECT_EQ(again.ReadString("Drive Lists", "Src1", ""), "X:");
    EXPECT_EQ(again.ReadString("Drive Lists", "Src2", ""), "\\\\NAS\\SHARE");
}

TEST_F(DriveRowsTest, RefreshModes)
{
    const QDateTime start = Clock.NowLocal();
    for (const TRefreshMode mode : {rmNever, rmAlways, rmMinutes}) {
        Rows.RefreshMode = mode;
        Rows.NoList = true;
        EXPECT_TRUE(Rows.NeedsBuild(start)) << mode; // never built
    }
    Rows.BuildList();
    Rows.RefreshMode = rmNever;
    EXPECT_FALSE(Rows.NeedsBuild(start.addDays(1)));
    Rows.RefreshMode = rmAlways;
    EXPECT_TRUE(Rows.NeedsBuild(start));
    Rows.RefreshMode = rmMinutes;
    Rows.RefreshTime = 15;
    EXPECT_FALSE(Rows.NeedsBuild(start.addSecs(14 * 60 + 59)));
    EXPECT_TRUE(Rows.NeedsBuild(start.addSecs(15 * 60)));
}

TEST(DriveListTextTest, EnglishAndGerman)
{
    EXPECT_EQ(DriveListText(llEnglish, 122), "Browse network...");
    EXPECT_EQ(DriveListText(llGerman, 112), QString::fromUtf8("Von Hand hinzugef\u00fcgt"));
    EXPECT_EQ(DriveListText(llEnglish, 999), QString());
}
} // namespace
