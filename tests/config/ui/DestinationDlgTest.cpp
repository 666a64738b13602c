/*
 * Tests the destination dialog and its storage-medium dialog against the destination fields of the
 * global Parameters. cDestinationFields captures and restores the seven fields the dialogs touch;
 * the fixture uses it to save them, set a known profile and compare before and after. The fixture
 * mounts a temporary tree with Backup\Monday and Photos as E:, points IniFileName at a scoped ini
 * file and installs a help handler that does nothing. The destructor undoes each of these and
 * clears any main-commands registration. RecordingCommands records each command and, at that
 * moment, takes the pending options page so a test can see which page was asked for.
 */
#include "config/ui/DestinationDlg.h"

#include "model/MainCommands.h"
#include "config/OptionsPage.h"
#include "config/ui/DirectoryTree.h"
#include "config/ui/DriveList.h"
#include "model/Global.h"
#include "model/Messages.h"
#include "model/SettingsTestSupport.h"
#include "model/ui/DialogFrame.h"
#include "platform/DriveTable.h"
#include "platform/NativePath.h"
#include "support/ScriptedUi.h"
#include "support/StickTable.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
struct cDestinationFields
{
    QString DestDrive;
    QString DestDirectory;
    cVariationMode VariationMode = vmFixed;
    QString CheckLabel;
    bool OfferFormat = false;
    bool EjectDisk = false;
    bool IsDirty = false;

    // Of and Give copy the same seven fields in the same order, so Give(Of(p)) leaves p as it was
    // and the defaulted == compares exactly these fields.
    static cDestinationFields Of(const cParameters& p)
    {
        return {p.DestDrive,   p.DestDirectory, p.VariationMode, p.CheckLabel,
                p.OfferFormat, p.EjectDisk,     p.IsDirty};
    }
    void Give(cParameters& p) const
    {
        p.DestDrive = DestDrive;
        p.DestDirectory = DestDirectory;
        p.VariationMode = VariationMode;
        p.CheckLabel = CheckLabel;
        p.OfferFormat = OfferFormat;
        p.EjectDisk = EjectDisk;
        p.IsDirty = IsDirty;
    }
    bool operator==(const cDestinationFields&) const = default;
};

class RecordingCommands : public cMainCommands
{
public:
    bool HasCommand(cMainCommand) const override { return true; }
    void RunCommand(cMainCommand command) override
    {
        Runs.push_back(command);
        // Taking the page while the command runs captures the page the dialog requested just
        // before calling it.
        Page = TakeOptionsPage(-1);
    }
    std::vector<cMainCommand> Runs;
    int Page = -1;
};

class DestinationDialog : public ::testing::Test
{
protected:
    DestinationDialog() : Table(StickMounts(Stick.Root()))
    {
        Stick.Folder("Backup/Monday");
        Stick.Folder("Photos");
        Table.SetAssignments({{QChar('E'), "1234-ABCD", Stick.Root()}});
        SetDriveTable(&Table);
        Saved = cDestinationFields::Of(Parameters);
        SavedIni = IniFileName;
        IniFileName = FromNativePath(Ini.NativePath());
        // The starting profile is E:, \Backup\, day-of-week variation, label "STICK", with
        // OfferFormat on and EjectDisk and IsDirty off.
        cDestinationFields{"E:", "\\Backup\\", vmDayOfWeek, "STICK", true, false, false}.Give(Parameters);
        SetDialogHelpHandler([](const QString&) {});
    }
    ~DestinationDialog() override
    {
        SetDialogHelpHandler({});
        SetMainCommands(nullptr);
        SetDriveTable(nullptr);
        Saved.Give(Parameters);
        IniFileName = SavedIni;
    }

    TempTree Stick;
    cDriveTable Table;
    cIniScope Ini;
    ScriptedUi Ui;
    cDestinationFields Saved;
    QString SavedIni;
};

TEST_F(DestinationDialog, OpensWithTheProfileAndTheTreeOfTheDrive)
{
    TDestinationDlg d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Destination - " + ApplicationTitle());
    EXPECT_EQ(d.DriveEdt->text(), "E:");
    EXPECT_EQ(d.DirectoryEdt->text(), "\\Backup\\");
    EXPECT_EQ(d.DirectoryTvw->Selection(), "\\Backup\\");
    EXPECT_EQ(d.DriveLst->IniPrefix, "Dest");
    EXPECT_EQ(d.VariationCbo->count(), 7);
    EXPECT_EQ(d.VariationCbo->currentText(), "Day of week");
    EXPECT_EQ(d.VariationCbo->itemText(6), "Calendar week");
    EXPECT_FALSE(d.OptionsBtn->isEnabled()); // no main window here
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty())
        d.grab().save(QString::fromLocal8Bit(dir) + "/DestinationDlg.png");
}

// Tab goes down each column: the field and its buttons, then the list or tree below them.
TEST_F(DestinationDialog, TabGoesDownEachColumn)
{
    TDestinationDlg d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Starting from DriveEdt, nine Tab presses visit ten widgets, ending on DiskBtn.
    d.DriveEdt->setFocus(Qt::TabFocusReason);
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, QStringList({"DriveEdt", "ReadDriveBtn", "VerifyDriveBtn", "DriveLst", "DirectoryEdt",
                                  "ShowDirectoryBtn", "VerifyDirectoryBtn", "DirectoryTvw", "VariationCbo",
                                  "DiskBtn"}));
}

TEST_F(DestinationDialog, OkNormalisesChecksAndStores)
{
    // Each case types a drive and a directory, then gives whether OK accepts, the forms stored on
    // acceptance and which edits are marked red. For example, "e" and "Backup" are stored as "E:"
    // and "\Backup\", and text with %...% variables is stored as typed.
    const struct
    {
        const char* Drive;
        const char* Directory;
        bool Accepted;
        const char* StoredDrive;
        const char* StoredDirectory;
        bool DriveRed;
        bool DirectoryRed;
    } cases[] = {
        {"%NEROLT_DRIVE%", "\\Backup\\", true, "%NEROLT_DRIVE%", "\\Backup\\", false, false},
        {"e", "Backup", true, "E:", "\\Backup\\", false, false},
        {"E:", "%NETUSER%", true, "E:", "%NETUSER%", false, false},
        {"1:", "\\Backup\\", false, "", "", true, false},
        {"E:", "\\a*b\\", false, "", "", false, true},
        {"1:", "\\a*b\\", false, "", "", true, true},
        // Typed as on disk: the '|' of a name is the model's private character.
        {"E:", "\\a|b\\", true, "E:", "\\a\uF07Cb\\", false, false},
    };
    for (const auto& c : cases) {
        // The dirty flag and the collected boxes are reset so each case is judged on its own.
        Parameters.IsDirty = false;
        Ui.Boxes.clear();
        const cDestinationFields before = cDestinationFields::Of(Parameters);
        TDestinationDlg d;
        d.show();
        d.DriveEdt->setText(QLatin1String(c.Drive));
        d.DirectoryEdt->setText(QLatin1String(c.Directory));
        d.VariationCbo->setCurrentIndex(vmGenerations);
        d.OKBtn->click();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.Accepted) << c.Drive << " " << c.Directory;
        EXPECT_EQ(FieldMarked(d.DriveEdt), c.DriveRed) << c.Drive;
        EXPECT_EQ(FieldMarked(d.DirectoryEdt), c.DirectoryRed) << c.Directory;
        if (c.Accepted) {
            EXPECT_EQ(Parameters.DestDrive, QLatin1String(c.StoredDrive));
            EXPECT_EQ(Parameters.DestDirectory, QString::fromUtf8(c.StoredDirectory));
            EXPECT_EQ(Parameters.VariationMode, vmGenerations);
            EXPECT_TRUE(Parameters.IsDirty);
            EXPECT_TRUE(Ui.Boxes.empty());
            // An accepted case changed Parameters, so the snapshot is given back to start the next
            // case from the same profile.
            before.Give(Parameters);
        } else {
            // A rejected OK leaves every destination field untouched and shows one MISSINGSPECS
            // box, whichever field or fields were wrong.
            EXPECT_EQ(cDestinationFields::Of(Parameters), before);
            EXPECT_EQ(Ui.BoxIds(), QStringList({"MISSINGSPECS"}));
        }
    }
}

TEST_F(DestinationDialog, ShowDirectoryTakesTheCaseOnDiskAndCancelKeepsTheProfile)
{
    const cDestinationFields before = cDestinationFields::Of(Parameters);
    TDestinationDlg d;
    d.show();
    // Lower case and forward slashes are turned into the tree's spelling with backslashes.
    d.DirectoryEdt->setText("backup/monday");
    d.ShowDirectoryBtn->click();
    EXPECT_EQ(d.DirectoryEdt->text(), "\\Backup\\Monday\\");
    // With a variable the text stays as typed.
    d.DirectoryEdt->setText("%NOSUCHVARIABLE%\\photos\\");
    d.ShowDirectoryBtn->click();
    EXPECT_EQ(d.DirectoryEdt->text(), "%NOSUCHVARIABLE%\\photos\\");
    // Verifying E: shows only GOODDRIVE, and Cancel afterwards keeps the profile unchanged.
    d.VerifyDriveBtn->click();
    EXPECT_EQ(Ui.BoxIds(), QStringList({"GOODDRIVE"}));
    d.CancelBtn->click();
    EXPECT_EQ(cDestinationFields::Of(Parameters), before);
}

TEST_F(DestinationDialog, ButtonsFollowTheirEdits)
{
    // An empty drive disables Read and Verify drive, while Show directory stays enabled because
    // the directory edit still has text.
    Parameters.DestDrive.clear();
    TDestinationDlg d;
    EXPECT_FALSE(d.ReadDriveBtn->isEnabled());
    EXPECT_FALSE(d.VerifyDriveBtn->isEnabled());
    EXPECT_TRUE(d.ShowDirectoryBtn->isEnabled());
    d.DriveEdt->setText("e");
    EXPECT_TRUE(d.ReadDriveBtn->isEnabled());
    // Read directories: the drive normalised, added to the list and its tree read.
    d.ReadDriveBtn->click();
    EXPECT_EQ(d.DriveEdt->text(), "E:");
    EXPECT_EQ(d.DirectoryTvw->Drive(), "E:");
    EXPECT_EQ(d.DirectoryTvw->Selection(), "\\Backup\\");
    d.DirectoryEdt->clear();
    EXPECT_FALSE(d.VerifyDirectoryBtn->isEnabled());
}

TEST_F(DestinationDialog, OptionsOpenAtTheDestinationPage)
{
    // With a main window present, Options runs the Options command after requesting page 16.
    RecordingCommands commands;
    SetMainCommands(&commands);
    TDestinationDlg d;
    ASSERT_TRUE(d.OptionsBtn->isEnabled());
    d.OptionsBtn->click();
    ASSERT_EQ(commands.Runs.size(), 1u);
    EXPECT_EQ(commands.Runs[0], cMainCommand::Options);
    EXPECT_EQ(commands.Page, 16);
}

TEST_F(DestinationDialog, StorageMedium)
{
    const cDestinationFields before = cDestinationFields::Of(Parameters);
    {
        // The dialog opens on the profile's label and offer-format setting. Read replaces whatever
        // was typed with the label read from the drive, here giving "STICK" back.
        TDiskDlg d("E:");
        EXPECT_EQ(d.windowTitle(), "Storage Medium - " + ApplicationTitle());
        EXPECT_TRUE(d.CheckLabelChk->isChecked());
        EXPECT_EQ(d.CheckLabelEdt->text(), "STICK");
        EXPECT_TRUE(d.OfferFormatChk->isChecked());
        d.CheckLabelEdt->setText("OTHER");
        d.ReadBtn->click();
        EXPECT_EQ(d.CheckLabelEdt->text(), "STICK");
        d.CheckLabelEdt->clear();
        EXPECT_FALSE(d.VerifyBtn->isEnabled());
        // The day-of-week button puts the %DAYOFWEEK% variable in the box. Verify then shows one
        // message whose text starts with the fixed heading and two carriage returns.
        d.DayOfWeekBtn->click();
        EXPECT_EQ(d.CheckLabelEdt->text(), "%DAYOFWEEK%");
        d.VerifyBtn->click();
        ASSERT_EQ(Ui.Boxes.size(), 1u);
        EXPECT_TRUE(Ui.Boxes[0].Text.startsWith("The label to be checked for is:\r\r"));
        if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty())
            d.grab().save(QString::fromLocal8Bit(dir) + "/DiskDlg.png");
        d.CancelBtn->click();
    }
    EXPECT_EQ(cDestinationFields::Of(Parameters), before);
    {
        // A drive that is not there empties the box.
        TDiskDlg d("Q:");
        d.ReadBtn->click();
        EXPECT_EQ(d.CheckLabelEdt->text(), "");
    }
    TDiskDlg d("E:");
    // Unchecking the label box disables Read, and OK then stores an empty CheckLabel together with
    // EjectDisk, and sets IsDirty.
    d.CheckLabelChk->setChecked(false);
    EXPECT_FALSE(d.ReadBtn->isEnabled());
    d.EjectDiskChk->setChecked(true);
    d.OKBtn->click();
    EXPECT_EQ(Parameters.CheckLabel, "");
    EXPECT_TRUE(Parameters.EjectDisk);
    EXPECT_TRUE(Parameters.IsDirty);
}
} // namespace
