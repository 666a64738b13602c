/*
 * Checks the drive pickers, the list TDriveList and the combo TDriveCombo, against a drive table
 * with C: and a temporary stick assigned to E:, plus one share stored in the settings file as
 * added by hand. The fixture installs that table and a network-drive chooser whose answer and call
 * count each test controls. SetUp then configures a picker and calls Init so the picker reads the
 * stored list. Every change a picker reports is appended to Changes, so a test can check that a
 * cancelled browse left no change behind. The rows end with a browse entry that opens the chooser.
 */
#include "config/ui/DriveList.h"

#include "model/Ini.h"
#include "model/SettingsTestSupport.h"
#include "platform/DriveTable.h"
#include "platform/NativePath.h"
#include "support/StickTable.h"
#include "support/TempTree.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class DrivePickers : public ::testing::Test
{
protected:
    // Stick is declared before Table, so its temporary root exists when the table is built from
    // its mounts.
    DrivePickers() : Table(StickMounts(Stick.Root()))
    {
        // Gives letter E to the stick's root, so the pickers list E: between C: and the hand-added
        // drives.
        Table.SetAssignments({{QChar('E'), "1234-ABCD", Stick.Root()}});
        SetDriveTable(&Table);
        // Replaces the network chooser: each call is counted in Browsed and returns Answer, which
        // stays empty, as on Cancel, unless a test sets it.
        SetNetworkDriveChooser([this](QWidget*) {
            ++Browsed;
            return Answer;
        });
        // Seeds the settings with one hand-added drive, \\NAS\OLD, under SrcCount and Src1, the
        // keys read with the prefix "Src".
        cIniFile ini(Ini.NativePath());
        ini.WriteInteger("Drive Lists", "SrcCount", 1);
        ini.WriteString("Drive Lists", "Src1", "\\\\NAS\\OLD");
    }
    // Removes both hooks so later tests do not reach this fixture's table or a chooser that
    // captured this.
    ~DrivePickers() override
    {
        SetNetworkDriveChooser({});
        SetDriveTable(nullptr);
    }

    // Fills in the file, section and prefix before Init, which loads the hand-added drives from
    // them; Init comes last so it sees them.
    template <class T> void SetUp(T& picker)
    {
        picker.Language = llEnglish;
        picker.IniFileName = FromNativePath(Ini.NativePath());
        picker.IniSection = QStringLiteral("Drive Lists");
        picker.IniPrefix = QStringLiteral("Src");
        picker.ShowVolumeInformation = true;
        // The picker is captured by reference, so the lambda must not run after the picker is
        // gone; each reported change appends the selection at that moment.
        picker.OnChange = [this, &picker] { Changes << picker.Selection(); };
        picker.Init();
    }

    cIniScope Ini;
    TempTree Stick;
    cDriveTable Table;
    QString Answer;
    int Browsed = 0;
    QStringList Changes;
};

TEST_F(DrivePickers, TheListSelectsBrowsesAndRemovesDrivesAddedByHand)
{
    {
        TDriveList list;
        SetUp(list);
        EXPECT_EQ(list.toolTip(), "Right-click for commands");
        EXPECT_EQ(list.model()->rowCount(), 4); // C:, E:, \\NAS\OLD, browse
        // Lower-case "e:" matches row 1, and the change is recorded as "E:".
        list.SetSelection(QStringLiteral("e:"));
        EXPECT_EQ(list.currentIndex().row(), 1);
        // A drive no longer listed falls back to "C:".
        list.SetSelection(QStringLiteral("Z:"));
        EXPECT_EQ(list.Selection(), "C:");
        EXPECT_EQ(Changes, QStringList({"E:", "C:"}));

        // Choosing the browse row opens the network browser; Cancel puts the previous row back.
        list.show();
        // Row 3 is the browse row; with Answer still empty the list returns to row 0 and reports
        // no change, which the size of 2 confirms.
        list.setCurrentIndex(list.model()->index(3, 0));
        EXPECT_EQ(Browsed, 1);
        EXPECT_EQ(list.currentIndex().row(), 0);
        EXPECT_EQ(Changes.size(), 2);
        Answer = QStringLiteral("\\\\NAS\\PHOTOS");
        list.BrowseItm->trigger();
        EXPECT_EQ(list.Selection(), "\\\\NAS\\PHOTOS");
        EXPECT_EQ(list.currentIndex().row(), 2);
        // The new share goes in front of the stored one, at row 2, just after the table's drives.
        EXPECT_EQ(list.ManualDrives.ToStringList(), QStringList({"\\\\NAS\\PHOTOS", "\\\\NAS\\OLD"}));

        // The popup decides whether the hand-added command is enabled as it opens, so the signal
        // is emitted by hand before each check.
        emit list.Popup->aboutToShow();
        EXPECT_TRUE(list.ManualItm->isEnabled());
        // Removes both hand-added drives: five rows (C:, E:, two shares, browse) drop to three,
        // and the selection falls back to C:.
        list.ManualItm->trigger();
        EXPECT_EQ(list.Selection(), "C:");
        EXPECT_EQ(list.model()->rowCount(), 3);
        emit list.Popup->aboutToShow();
        EXPECT_FALSE(list.ManualItm->isEnabled());
        list.RefreshItm->trigger();
        EXPECT_EQ(list.Selection(), "C:");
    }
    // The emptied list is written when the control goes.
    cIniFile ini(Ini.NativePath());
    // The list was written by the control's destructor, leaving a count of 0 where 1 was stored.
    EXPECT_EQ(ini.ReadInteger("Drive Lists", "SrcCount", -1), 0);
}

TEST_F(DrivePickers, AControlThatWasNeverInitialisedKeepsTheStoredDrives)
{
    {
        TDriveList list;
        list.IniFileName = FromNativePath(Ini.NativePath());
        list.IniSection = QStringLiteral("Drive Lists");
        list.IniPrefix = QStringLiteral("Src");
    }
    cIniFile ini(Ini.NativePath());
    // Without Init the stored list was never read, so destruction leaves the count of 1 in place.
    EXPECT_EQ(ini.ReadInteger("Drive Lists", "SrcCount", -1), 1);
}

TEST_F(DrivePickers, TheComboPutsThePreviousRowBackAfterBrowsing)
{
    TDriveCombo combo;
    SetUp(combo);
    combo.SetSelection(QStringLiteral("E:"));
    // Index 3 is the browse row (C:, E:, \\NAS\OLD, browse); the empty Answer sends the combo back
    // to E: at index 1 without a change.
    emit combo.activated(3);
    EXPECT_EQ(Browsed, 1);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.Selection(), "E:");
    emit combo.activated(0);
    EXPECT_EQ(combo.Selection(), "C:");
    EXPECT_EQ(Changes, QStringList({"E:", "C:"}));
}

TEST_F(DrivePickers, RowHeightsAndThePictureOfBothControls)
{
    TDriveList list;
    SetUp(list);
    // E: is now listed twice: from the table at row 1 and as the first hand-added drive at row 2,
    // giving five rows.
    list.AddDrive(QStringLiteral("E:"));
    list.SetSelection(QStringLiteral("E:"));
    list.resize(336, 320);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // As the list shows them: the first drive added by hand carries the band "Added by hand" on top and
    // the browse row is one band, both 48 high at 96 dpi; the other rows are 32 high, without a band.
    const struct
    {
        const char* Drive;
        int Height;
    } rows[] = {{"C:", 32}, {"E:", 32}, {"E:", 48}, {"\\\\NAS\\OLD", 32}, {"*", 48}};
    ASSERT_EQ(list.model()->rowCount(), 5);
    const int dpi = list.logicalDpiY();
    const QImage picture = list.viewport()->grab().toImage();
    const QColor band = list.palette().color(QPalette::Mid);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(list.Drives[row], QLatin1String(rows[row].Drive)) << row;
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        // Heights scale with the logical dpi: a 32-high row at 144 dpi is 32*144/96 = 48.
        EXPECT_EQ(rect.height(), rows[row].Height * dpi / 96) << row;
        // The pixel 3 in from each row's corner has the band colour only on the 48-high rows, the
        // ones drawn with a band.
        EXPECT_EQ(picture.pixel(rect.left() + 3, rect.top() + 3) == band.rgb(), rows[row].Height == 48)
            << row;
    }
    // Row 1 is a plain 32-high row, so at 192 dpi it is 32*192/96 = 64 high.
    EXPECT_EQ(DriveRowHeight(list, 1, 192), 64);
    list.resize(336, 196);
    TDriveCombo combo;
    SetUp(combo);
    combo.SetSelection(QStringLiteral("E:"));
    combo.resize(336, 38);
    combo.show();
    // Screenshots are saved only when this environment variable names a directory.
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty()) {
        list.grab().save(QString::fromLocal8Bit(dir) + "/DriveLst.png");
        combo.grab().save(QString::fromLocal8Bit(dir) + "/DriveCbo.png");
        combo.showPopup();
        combo.view()->window()->grab().save(QString::fromLocal8Bit(dir) + "/DriveCboPopup.png");
        combo.hidePopup();
    }
}
} // namespace
