/*
 * Drives the express setup window through its settings profile, drive combos and directory trees
 * against two temporary drives, with the settings file in a temporary folder. The fixture sets a
 * profile before each window is built. Backup, Restore or Sync writes the choices back when it
 * accepts the window, while Cancel leaves the profile as it was; the window's place is stored
 * either way. Questions about an empty search list or empty compare masks go to a modal runner,
 * which records them and returns the answer each test sets. Message boxes are answered through
 * ScriptedUi. Later tests read the source tree through the accessibility interface and check
 * folder names that a Windows name cannot hold.
 */
#include "config/ui/ExpressSetupDlg.h"

#include "config/ui/DirectoryTree.h"
#include "config/ui/DriveList.h"
#include "config/ui/SourceQuestions.h"
#include "model/Global.h"
#include "model/MessageBox.h"
#include "model/SettingsTestSupport.h"
#include "model/Variables.h"
#include "model/ui/ModalRun.h"
#include "platform/NativePath.h"
#include "support/ScriptedUi.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Drive D: with Music/Rock, Music/Jazz and Work, drive E: with Backup; the settings file in a
// temporary folder; the two questions answered by the test.
class ExpressSetupDlgTest : public ::testing::Test
{
protected:
    // Source and Target come before Drives among the members, so their roots exist when D: and E:
    // are mapped to them.
    ExpressSetupDlgTest() : Drives({{QChar('D'), Source.Root()}, {QChar('E'), Target.Root()}})
    {
        // Only Music/Rock, Music/Jazz and Work exist on D:, and only Backup on E:; tests that
        // switch to E: rely on D:'s directories being missing there.
        for (const char* folder : {"Music/Rock", "Music/Jazz", "Work"})
            Source.Folder(QLatin1String(folder));
        Target.Folder(QStringLiteral("Backup"));
    }
    void SetUp() override
    {
        InitVariableNames();
        IniFileName = FromNativePath(Ini.NativePath());
        // Resets the profile before each test, so values a previous test changed do not carry
        // over.
        Parameters.InitProfile();
        Parameters.SrcDrive = QStringLiteral("D:");
        // Rock is stored without a trailing *, which the tree shows as mark 1; a directory given
        // as "\\Work\\*" shows as 5.
        Parameters.SearchDirectories.Add(QStringLiteral("\\Music\\Rock\\"));
        Parameters.CompareFiles.Add(QStringLiteral("*.doc"));
        Parameters.CompareFiles.Add(QStringLiteral("my file.txt"));
        Parameters.DestDrive = QStringLiteral("E:");
        Parameters.DestDirectory = QStringLiteral("\\Backup\\");
        // Each modal question goes through this runner and is never opened: the empty-directories
        // question records its label and returns DirectoriesAnswer, and any other dialog must be
        // the empty-files question, which is counted and answered with FilesAnswer.
        SetModalRunner([this](QDialog& question) {
            if (auto* directories = qobject_cast<TEmptyDirectoriesDlg*>(&question)) {
                AskedDirectories << directories->DirectoryLbl->text();
                return DirectoriesAnswer;
            }
            EXPECT_TRUE(qobject_cast<TEmptyFilesDlg*>(&question));
            ++AskedFiles;
            return FilesAnswer;
        });
    }
    // Clears the runner so its capture of this does not outlive the fixture.
    void TearDown() override { SetModalRunner({}); }

    TempTree Source;
    TempTree Target;
    TempDrives Drives;
    cIniScope Ini;
    ScriptedUi Script;
    QStringList AskedDirectories;
    // Both answers default to mrNo, so a test that sets neither gets No.
    int DirectoriesAnswer = mrNo;
    int AskedFiles = 0;
    int FilesAnswer = mrNo;
};

TEST_F(ExpressSetupDlgTest, OpensWithTheProfileAndItsWindowPlace)
{
    Parameters.ShowPreview = true;
    // Left, Top, Right, Bottom and a flag; the window opens at 900 by 680.
    Parameters.ExpressSetupPos = {0, 0, 900, 680, false};
    TExpressSetupDlg d;
    d.show();
    EXPECT_TRUE(d.windowTitle().startsWith("Express Setup - "));
    EXPECT_EQ(d.MyHelpContext, "Express");
    // Each compare mask is followed by a space, and the one with a space in its name is quoted.
    EXPECT_EQ(d.CompareEdt->text(), "*.doc \"my file.txt\" ");
    EXPECT_EQ(d.CompareEdt->maxLength(), 255);
    EXPECT_EQ(d.ExcludeEdt->maxLength(), 255);
    EXPECT_TRUE(d.ShowPreviewChk->isChecked());
    EXPECT_TRUE(d.SetDefaultsChk->isChecked());
    EXPECT_FALSE(d.DontRunChk->isChecked());
    EXPECT_EQ(d.SrcDriveCbo->Selection(), "D:");
    EXPECT_EQ(d.DestDriveCbo->Selection(), "E:");
    EXPECT_EQ(d.SrcDirectoryTvw->MarkOf("\\Music\\Rock\\"), 1);
    // The current row starts at the root even though a subdirectory is ticked.
    EXPECT_EQ(d.SrcDirectoryTvw->Selection(), "\\");
    EXPECT_EQ(d.DestDirectoryTvw->Selection(), "\\Backup\\");
    // Every ticked directory exists on D:, so none needs to be kept aside.
    EXPECT_TRUE(d.Keepers.IsEmpty());
    EXPECT_EQ(d.SrcDirectoryTvw->toolTip(),
              "Press Shift to not propagate to subdirectories\nRight-click for commands");
    EXPECT_EQ(d.SrcDriveCbo->toolTip(), "Right-click for commands");
    EXPECT_GE(d.minimumWidth(), 800);
    EXPECT_EQ(d.size(), QSize(900, 680));
    EXPECT_EQ(d.SrcLbl->palette().color(QPalette::WindowText), QColor(Qt::white));
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty())
        d.grab().save(QString::fromLocal8Bit(dir) + "/ExpressSetupDlg.png");
    d.resize(850, 640);
    // The place is stored even on reject: the new 850 by 640 comes back as Right-Left and
    // Bottom-Top.
    d.reject();
    EXPECT_EQ(Parameters.ExpressSetupPos.Right - Parameters.ExpressSetupPos.Left, 850);
    EXPECT_EQ(Parameters.ExpressSetupPos.Bottom - Parameters.ExpressSetupPos.Top, 640);
}

TEST_F(ExpressSetupDlgTest, CheckedDirectoriesAreRememberedAcrossDriveChanges)
{
    // Answers Yes to the box shown when ticked directories cannot be shown on the new drive, which
    // keeps them.
    Script.Answer("CANNOTSHOW", mrYes);
    TExpressSetupDlg d;
    d.show();
    d.SrcDirectoryTvw->SetSelections({"\\Work\\*"});
    // E: has neither Music\Rock nor Work, so exactly one box is shown, naming Rock indented by two
    // spaces, and both directories are kept in Keepers in that order.
    d.SrcDriveCbo->SetSelection("E:");
    ASSERT_EQ(Script.Boxes.size(), 1u);
    EXPECT_TRUE(Script.Boxes[0].Text.contains("  \\Music\\Rock\\"));
    EXPECT_EQ(d.Keepers.ToStringList(), QStringList({"\\Music\\Rock\\", "\\Work\\*"}));
    // Back on D:, both are ticked again without a second box, and Keepers is empty once they are
    // shown.
    d.SrcDriveCbo->SetSelection("D:");
    EXPECT_EQ(Script.Boxes.size(), 1u);
    EXPECT_EQ(d.SrcDirectoryTvw->MarkOf("\\Music\\Rock\\"), 1);
    EXPECT_EQ(d.SrcDirectoryTvw->MarkOf("\\Work\\"), 5);
    EXPECT_TRUE(d.Keepers.IsEmpty());

    // Forgotten on the other drive: not checked on coming back.
    d.SrcDriveCbo->SetSelection("E:");
    // Forgetting on E: drops Keepers, so D: comes back with nothing ticked.
    d.ForgetItm->trigger();
    d.SrcDriveCbo->SetSelection("D:");
    EXPECT_EQ(d.SrcDirectoryTvw->MarkOf("\\Music\\Rock\\"), 0);
    EXPECT_EQ(d.SrcDirectoryTvw->MarkOf("\\Work\\"), 0);
}

TEST_F(ExpressSetupDlgTest, NoToTheMissingDirectoriesForgetsThem)
{
    // No drops the missing directories at once, so Keepers stays empty and Rock is unticked back
    // on D:.
    Script.Answer("CANNOTSHOW", mrNo);
    TExpressSetupDlg d;
    d.show();
    d.SrcDriveCbo->SetSelection("E:");
    EXPECT_EQ(Script.Boxes.size(), 1u);
    EXPECT_TRUE(d.Keepers.IsEmpty());
    d.SrcDriveCbo->SetSelection("D:");
    EXPECT_EQ(d.SrcDirectoryTvw->MarkOf("\\Music\\Rock\\"), 0);
}

TEST_F(ExpressSetupDlgTest, AnEmptySearchListAsksForTheSelectedDirectory)
{
    struct cCase
    {
        int Answer;
        bool Closes;
        QStringList Directories;
    };
    // Yes stores the current directory alone, All stores it with a trailing * for its
    // subdirectories, and No or 0 keeps the window open with the list still empty.
    const cCase cases[] = {
        {mrYes, true, {"\\Work\\"}},
        {mrAll, true, {"\\Work\\*"}},
        {mrNo, false, {}},
        {0, false, {}},
    };
    for (const cCase& c : cases) {
        Parameters.SearchDirectories.Clear();
        AskedDirectories.clear();
        DirectoriesAnswer = c.Answer;
        TExpressSetupDlg d;
        d.show();
        // The qualified call uses the base tree's SetSelection, so Work becomes the current row
        // without going through the derived tree's override.
        d.SrcDirectoryTvw->TDirectoryTree::SetSelection("\\Work\\");
        d.BackupBtn->click();
        // With nothing ticked, the question names the current directory.
        EXPECT_EQ(AskedDirectories, QStringList({"\\Work\\"})) << c.Answer;
        EXPECT_EQ(d.result() == QDialog::Accepted, c.Closes) << c.Answer;
        EXPECT_EQ(d.isVisible(), !c.Closes) << c.Answer;
        EXPECT_EQ(Parameters.SearchDirectories.ToStringList(), c.Directories) << c.Answer;
    }
}

TEST_F(ExpressSetupDlgTest, EmptyCompareMasksAskUnlessEnforceMasksWillStay)
{
    struct cCase
    {
        bool SetDefaults;
        bool HasEnforce;
        int Answer;
        int Asked;
        bool Closes;
    };
    // Of these four cases, the files question is skipped only in the last one, where defaults are
    // off and the profile has enforce masks; Yes puts "*.*" in as the compare mask.
    const cCase cases[] = {
        {true, true, mrYes, 1, true},
        {true, false, mrNo, 1, false},
        {false, false, mrYes, 1, true},
        {false, true, mrNo, 0, true},
    };
    for (const cCase& c : cases) {
        Parameters.EnforceFiles.Clear();
        if (c.HasEnforce)
            Parameters.EnforceFiles.Add("*.ini");
        AskedFiles = 0;
        FilesAnswer = c.Answer;
        TExpressSetupDlg d;
        d.show();
        d.CompareEdt->clear();
        d.SetDefaultsChk->setChecked(c.SetDefaults);
        d.SyncBtn->click();
        EXPECT_EQ(AskedFiles, c.Asked) << c.SetDefaults << c.HasEnforce;
        EXPECT_EQ(d.result() == QDialog::Accepted, c.Closes) << c.SetDefaults << c.HasEnforce;
        if (c.Answer == mrYes) {
            EXPECT_EQ(d.CompareEdt->text(), "*.*");
            EXPECT_EQ(Parameters.CompareFiles.ToStringList(), QStringList({"*.*"}));
        }
        // Closes any window still open before the next case builds a new one.
        d.reject();
    }
}

TEST_F(ExpressSetupDlgTest, OkStoresTheChoicesAndTheFixedValues)
{
    Parameters.TouchSrc = true;
    Parameters.TouchDest = false;
    Parameters.DirAes = true;
    Parameters.Verify = true;
    TExpressSetupDlg d;
    d.show();
    // The extra spaces are dropped, a name without a dot gets a trailing one ("Makefile."), and
    // the quoted name keeps its space.
    d.CompareEdt->setText("  Makefile   \"old notes.txt\"");
    d.ExcludeEdt->setText("*.tmp *.bak");
    d.ShowPreviewChk->setChecked(true);
    d.DestDirectoryTvw->SetSelection("\\");
    d.BackupBtn->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // DontRunChk is unchecked, so RunNow is set.
    EXPECT_TRUE(d.RunNow);
    // TouchSrc, TouchDest and Verify go from true, false, true to false, true, false, while DirAes
    // keeps true.
    EXPECT_FALSE(Parameters.TouchSrc);
    EXPECT_TRUE(Parameters.TouchDest);
    EXPECT_EQ(Parameters.SearchDirectories.ToStringList(), QStringList({"\\Music\\Rock\\"}));
    EXPECT_EQ(Parameters.CompareFiles.ToStringList(), QStringList({"Makefile.", "old notes.txt"}));
    // The exclude masks come back as *.bak then *.tmp, not in the order typed.
    EXPECT_EQ(Parameters.ExcludeFiles.ToStringList(), QStringList({"*.bak", "*.tmp"}));
    EXPECT_EQ(Parameters.DestDirectory, "\\");
    EXPECT_TRUE(Parameters.ShowPreview);
    EXPECT_TRUE(Parameters.IsDirty);
    EXPECT_TRUE(Parameters.DirAes);
    EXPECT_FALSE(Parameters.Verify);
}

TEST_F(ExpressSetupDlgTest, CancelAfterChoosingRestoreLeavesTheProfile)
{
    Parameters.TouchSrc = false;
    Parameters.TouchDest = true;
    Parameters.Verify = true;
    TExpressSetupDlg d;
    d.show();
    d.DontRunChk->setChecked(true);
    d.SetDefaultsChk->setChecked(false);
    d.CompareEdt->clear();
    // With the compare field empty and defaults off, Restore asks the files question, and No keeps
    // the window open.
    FilesAnswer = mrNo;
    d.RestoreBtn->click(); // stays open at the file question
    EXPECT_TRUE(d.isVisible());
    // Cancel then leaves TouchSrc, TouchDest and Verify as they were, the profile not dirty and
    // both compare masks in place.
    d.CancelBtn->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.RunNow);
    EXPECT_FALSE(Parameters.TouchSrc);
    EXPECT_TRUE(Parameters.TouchDest);
    EXPECT_TRUE(Parameters.Verify);
    EXPECT_FALSE(Parameters.IsDirty);
    EXPECT_EQ(Parameters.CompareFiles.Count(), 2);
}

// A share the list does not show, a variable, and a variable that finds no drive now (shown as "C:").
TEST_F(ExpressSetupDlgTest, DrivesTheUserLeftAloneKeepTheProfilesText)
{
    // The second variable is taken to find no drive, so the combo shows "C:" for it while the
    // profile keeps the text.
    for (const char* destDrive : {"%NEROLT_DRIVE%", "%NO_SUCH_VARIABLE%"}) {
        Parameters.InitProfile();
        Parameters.SrcDrive = QStringLiteral("\\\\NAS\\PHOTOS");
        Parameters.SearchDirectories.Add(QStringLiteral("\\Music\\Rock\\"));
        Parameters.CompareFiles.Add(QStringLiteral("*.*"));
        Parameters.DestDrive = QString::fromUtf8(destDrive);
        Parameters.DestDirectory = QStringLiteral("\\No\\Such\\Folder\\");
        // Each pass clears the recorded boxes, so the count of one is per window.
        Script.Boxes.clear();
        Script.Answer("CANNOTSHOW", mrYes);
        TExpressSetupDlg d;
        d.show();
        EXPECT_EQ(d.SrcDriveCbo->Selection(), "\\\\NAS\\PHOTOS");
        // The combo shows the variable's expansion, or "C:" when it expands to nothing.
        EXPECT_EQ(d.DestDriveCbo->Selection(), ExpandVariables(Parameters.DestDrive).isEmpty()
                                                   ? QStringLiteral("C:")
                                                   : ExpandVariables(Parameters.DestDrive));
        // The share's tree cannot be read here: the question names the profile's directory once.
        EXPECT_EQ(Script.Boxes.size(), 1u);
        // Nothing was changed in the window, so Sync stores the share, the variable and the
        // missing directory exactly as the profile gave them.
        d.SyncBtn->click();
        ASSERT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(Parameters.SrcDrive, "\\\\NAS\\PHOTOS");
        EXPECT_EQ(Parameters.DestDrive, destDrive);
        EXPECT_EQ(Parameters.DestDirectory, "\\No\\Such\\Folder\\");
        EXPECT_EQ(Parameters.SearchDirectories.ToStringList(), QStringList({"\\Music\\Rock\\"}));
    }
}

// A stick that is not plugged in and a share that is not mounted, with full lists of drives added by
// hand: the window shows the profile's drives without adding them to those lists, whatever the way
// it is closed.
TEST_F(ExpressSetupDlgTest, UnmountedDrivesOfTheProfileLeaveTheDriveListsAlone)
{
    for (const QString prefix : {"Src", "Dest"}) {
        // Fills both hand-added lists with five shares each, \\NAS\SRC1 to \\NAS\SRC5 and
        // \\NAS\DEST1 to \\NAS\DEST5.
        IniFile.WriteInteger("Drive Lists", prefix + "Count", 5);
        for (int n = 1; n <= 5; ++n)
            IniFile.WriteString("Drive Lists", prefix + QString::number(n),
                                QStringLiteral("\\\\NAS\\%1%2").arg(prefix.toUpper()).arg(n));
    }
    // The file's bytes before any window opens; each pass must leave them unchanged.
    const QByteArray before = Ini.Bytes();
    for (const bool ok : {false, true}) {
        // F: is not among the mapped drives, and \\NAS\GONE is in neither stored list.
        Parameters.SrcDrive = QStringLiteral("F:");
        Parameters.DestDrive = QStringLiteral("\\\\NAS\\GONE");
        Script.Answer("CANNOTSHOW", mrYes);
        {
            TExpressSetupDlg d;
            d.show();
            EXPECT_EQ(d.SrcDriveCbo->Selection(), "F:") << ok;
            // The combo's text shows F: even though no drive has that letter.
            EXPECT_EQ(d.SrcDriveCbo->currentText(), "F:") << ok;
            EXPECT_EQ(d.DestDriveCbo->Selection(), "\\\\NAS\\GONE") << ok;
            // The lists added by hand are all still offered.
            EXPECT_GE(d.SrcDriveCbo->findText("\\\\NAS\\SRC5"), 0) << ok;
            EXPECT_GE(d.DestDriveCbo->findText("\\\\NAS\\DEST5"), 0) << ok;
            if (ok)
                d.SyncBtn->click();
            else
                d.CancelBtn->click();
            ASSERT_EQ(d.result() == QDialog::Accepted, ok);
        }
        // Neither Cancel nor Sync wrote the profile's unmounted drives into the stored lists.
        EXPECT_EQ(Ini.Bytes(), before) << ok;
    }
    EXPECT_EQ(Parameters.SrcDrive, "F:");
    EXPECT_EQ(Parameters.DestDrive, "\\\\NAS\\GONE");
}

TEST_F(ExpressSetupDlgTest, ADriveTheUserChoseIsStored)
{
    TExpressSetupDlg d;
    d.show();
    d.DestDriveCbo->SetSelection("D:");
    d.DestDirectoryTvw->SetSelection("\\Work\\");
    d.BackupBtn->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Parameters.DestDrive, "D:");
    EXPECT_EQ(Parameters.DestDirectory, "\\Work\\");
}

TEST_F(ExpressSetupDlgTest, ADriveVariableFromTheMenuIsStoredAsTyped)
{
    TExpressSetupDlg d;
    d.show();
    // The variables submenu is found by its object name inside the combo's popup.
    auto* variables = d.DestDriveCbo->Popup->findChild<QMenu*>("DestVariablesMnu");
    ASSERT_NE(variables, nullptr);
    QAction* nerolt = nullptr;
    for (QAction* item : variables->actions())
        if (item->text() == "NEROLT_DRIVE")
            nerolt = item;
    ASSERT_NE(nerolt, nullptr);
    nerolt->trigger();
    // The selection shows the variable expanded, but Backup stores it with its percent signs.
    EXPECT_EQ(d.DestDriveCbo->Selection(), ExpandVariables("%NEROLT_DRIVE%"));
    d.BackupBtn->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Parameters.DestDrive, "%NEROLT_DRIVE%");
}

TEST_F(ExpressSetupDlgTest, TreeMenusOfferLocationsAndShowOnlyWithADirectoryProgram)
{
    TExpressSetupDlg d;
    d.show();
    QStringList items;
    for (QAction* item : d.SrcDirectoryPop->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    // The source menu holds these items in this order, with separators written as "-"; the
    // destination menu holds four actions.
    EXPECT_EQ(items, QStringList({"Select Desktop", "Select My Documents", "-",
                                  "Show directory in file manager", "-", "Forget remembered directories"}));
    EXPECT_EQ(d.DestDirectoryPop->actions().size(), 4);
    // The show program is saved here and put back at the end, so later tests see the value this
    // test started with.
    const QString showProgram = Parameters.Programm.pShowA;
    Parameters.Programm.pShowA = QString();
    // Whether the item is enabled is decided as the menu is about to show, so the signal is
    // emitted after each change of the program.
    emit d.DestDirectoryPop->aboutToShow();
    EXPECT_FALSE(d.DestShowItm->isEnabled());
    Parameters.Programm.pShowA = QStringLiteral("xdg-open");
    emit d.DestDirectoryPop->aboutToShow();
    EXPECT_TRUE(d.DestShowItm->isEnabled());
    Parameters.Programm.pShowA = showProgram;
}

} // namespace

TEST_F(ExpressSetupDlgTest, TheSourceTreeIsTickedFromTheKeyboardAndSpeaksItsTicks)
{
    TExpressSetupDlg d;
    d.show();
    TSelectableDirectoryTree* tree = d.SrcDirectoryTvw;
    tree->setFocus();
    tree->SetSelection("\\Work\\");
    // ClearSelections unticks everything while Work stays the current row, as the assert checks.
    tree->ClearSelections();
    ASSERT_EQ(tree->Selection(), "\\Work\\");
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(tree);
    ASSERT_NE(spoken, nullptr);
    ASSERT_NE(spoken->tableInterface(), nullptr);
    // Maps the current row to the accessible table row by dividing its top by its height, which
    // holds while every row has the same height and the view is not scrolled: a row at top 60 with
    // height 20 is row 3.
    const auto cell = [&] {
        const int row =
            tree->visualRect(tree->currentIndex()).top() / tree->visualRect(tree->currentIndex()).height();
        return spoken->tableInterface()->cellAt(row, 0);
    };
    ASSERT_NE(cell(), nullptr);
    EXPECT_TRUE(cell()->state().checkable);
    EXPECT_FALSE(cell()->state().checked);

    // Space ticks Work with its subdirectories (5), a second Space unticks it (0), and Shift+Space
    // ticks it alone (1), as the tooltip says.
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(tree->MarkOf("\\Work\\"), 5);
    EXPECT_TRUE(cell()->state().checked);
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(tree->MarkOf("\\Work\\"), 0);
    QTest::keyClick(tree, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(tree->MarkOf("\\Work\\"), 1);
    // The arrows move to Music, Space ticks it with its subdirectories.
    for (int i = 0; i < 4 && tree->Selection() != "\\Music\\"; ++i)
        QTest::keyClick(tree, Qt::Key_Up);
    ASSERT_EQ(tree->Selection(), "\\Music\\");
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(tree->MarkOf("\\Music\\"), 5);
    EXPECT_EQ(tree->MarkOf("\\Music\\Rock\\"), 5);
    QStringList ticked;
    tree->GetSelections(ticked);
    // Rock is folded into "\\Music\\*", and Work keeps its Shift tick without a star.
    EXPECT_EQ(ticked, QStringList({"\\Music\\*", "\\Work\\"}));
    // Space does not reach the dialog: it stays open with the same default button.
    EXPECT_TRUE(d.isVisible());
}

TEST_F(ExpressSetupDlgTest, TheSelectedRowStillShowsItsTick)
{
    TExpressSetupDlg d;
    d.show();
    TSelectableDirectoryTree* tree = d.SrcDirectoryTvw;
    tree->SetSelections({"\\Work\\*"});
    tree->setFocus();
    // The mark of Work's row, drawn with the row selected and not.
    tree->TDirectoryTree::SetSelection("\\Work\\");
    const QRect row = tree->visualRect(tree->currentIndex());
    // The mark's area is the left part of the row, the icon width plus 4 pixels, over the row's
    // full height.
    const QRect markArea(row.left(), row.top(), tree->iconSize().width() + 4, row.height());
    const QImage selected = tree->viewport()->grab(markArea).toImage();
    // Music lies above Work, so the same rectangle still covers Work's row, which is now
    // unselected.
    tree->TDirectoryTree::SetSelection("\\Music\\");
    ASSERT_EQ(tree->visualRect(tree->currentIndex()).top() < row.top(), true);
    const QImage unselected = tree->viewport()->grab(markArea).toImage();
    // Every dark pixel of the mark (its frame and tick) is the same on the selected row.
    int inked = 0;
    int kept = 0;
    // Dark pixels are those with a gray level below 100; inked must be above 0, since kept equal
    // to inked would also pass with no mark drawn.
    for (int y = 0; y < unselected.height(); ++y)
        for (int x = 0; x < unselected.width(); ++x)
            if (qGray(unselected.pixel(x, y)) < 100) {
                ++inked;
                kept += selected.pixel(x, y) == unselected.pixel(x, y);
            }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(kept, inked);
}

// A folder with only some folders below it ticked reads as partly checked (indeterminate), not as
// unticked; a screen reader's toggle ticks a folder as a click does. The action carries the name
// AT-SPI readers look for before they read a cell's checked state ("toggle", not the toolkit's
// "Toggle").
TEST_F(ExpressSetupDlgTest, APartlyTickedFolderReadsAsIndeterminate)
{
    TExpressSetupDlg d;
    d.show();
    TSelectableDirectoryTree* tree = d.SrcDirectoryTvw;
    // Only Rock is ticked under Music, which gives Music the mixed state and Work none.
    ASSERT_EQ(tree->MarkOf("\\Music\\Rock\\"), 1);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(tree);
    ASSERT_NE(spoken, nullptr);
    ASSERT_NE(spoken->tableInterface(), nullptr);
    const auto folder = [&](const QString& name) -> QAccessibleInterface* {
        for (int row = 0; row < spoken->tableInterface()->rowCount(); ++row)
            if (QAccessibleInterface* cell = spoken->tableInterface()->cellAt(row, 0);
                cell && cell->text(QAccessible::Name) == name)
                return cell;
        return nullptr;
    };
    QAccessibleInterface* music = folder("Music");
    QAccessibleInterface* work = folder("Work");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(music->role(), QAccessible::TreeItem);
    EXPECT_TRUE(music->state().checkable);
    EXPECT_TRUE(music->state().checkStateMixed);
    EXPECT_FALSE(music->state().checked);
    EXPECT_FALSE(work->state().checkStateMixed);
    EXPECT_FALSE(work->state().checked);
    // The tree's children are its rows, after the header section, as the view counts them.
    EXPECT_EQ(spoken->child(spoken->indexOfChild(work)), work);
    ASSERT_NE(work->actionInterface(), nullptr);
    EXPECT_EQ(work->actionInterface()->actionNames(), QStringList{QStringLiteral("toggle")});
    // The toggle action ticks Work with its subdirectories, mark 5, as a Space press does.
    work->actionInterface()->doAction(QStringLiteral("toggle"));
    EXPECT_EQ(tree->MarkOf("\\Work\\"), 5);
    EXPECT_TRUE(work->state().checked);
}

namespace {
// A folder made under its exact bytes.
void MakeRawFolder(const TempTree& tree, const QByteArray& name)
{
    // The name bytes are appended to the encoded root unchanged, so names that Windows or UTF-8
    // would reject reach the disk as written.
    ASSERT_EQ(::mkdir((QFile::encodeName(tree.Root()) + '/' + name).constData(), 0755), 0) << name.constData();
}

// What a screen reader hears of each row of the source tree.
QList<QAccessibleInterface*> TreeCells(TSelectableDirectoryTree* tree)
{
    QList<QAccessibleInterface*> cells;
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(tree);
    // Stops at once if the tree has no accessible table, which gives an empty list.
    for (int row = 0; spoken && spoken->tableInterface() && row < spoken->tableInterface()->rowCount(); ++row)
        cells << spoken->tableInterface()->cellAt(row, 0);
    return cells;
}
} // namespace

// Folders whose names hold characters a Windows name cannot, or a byte that is not UTF-8, show and
// read as they are on disk; the profile keeps the program's own form of them.
TEST_F(ExpressSetupDlgTest, FolderNamesShowAsTheyAreOnDisk)
{
    const QString caf = QStringLiteral("caf") + QChar(0xF0E9);
    const struct
    {
        QByteArray Native;
        QString Model;
        const char* Shown;
    } folders[] = {
        {"x:y?", QStringLiteral("x") + QChar(0xF03A) + u'y' + QChar(0xF03F), "x:y?"},
        {"caf\xe9", caf, "caf\\xe9"},
        {"trail ", QStringLiteral("trail") + QChar(0xF020), "trail "},
    };
    for (const auto& folder : folders)
        MakeRawFolder(Source, folder.Native);
    // Empties the search list so that Backup asks the directory question about the caf folder.
    Parameters.SearchDirectories.Clear();
    TExpressSetupDlg d;
    d.show();
    TSelectableDirectoryTree* tree = d.SrcDirectoryTvw;
    QStringList read;
    for (QAccessibleInterface* cell : TreeCells(tree))
        read << cell->text(QAccessible::Name);
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.Shown);
        EXPECT_TRUE(read.contains(QString::fromUtf8(folder.Shown))) << read.join(u'|').toStdString();
        // Selecting by the program's form lands on the row whose text is the disk name.
        tree->TDirectoryTree::SetSelection(u'\\' + folder.Model + u'\\');
        EXPECT_EQ(tree->currentIndex().data().toString(), QString::fromUtf8(folder.Shown));
    }

    tree->TDirectoryTree::SetSelection(u'\\' + caf + u'\\');
    DirectoriesAnswer = mrYes;
    d.BackupBtn->click();
    // The question shows the disk form, while the profile stores the program's form.
    EXPECT_EQ(AskedDirectories, QStringList{QStringLiteral("\\caf\\xe9\\")});
    EXPECT_EQ(Parameters.SearchDirectories.ToStringList(), QStringList{u'\\' + caf + u'\\'});
}

// The window opens on its first field, the source drive.
TEST_F(ExpressSetupDlgTest, OpensOnTheSourceDrive)
{
    TExpressSetupDlg d;
    d.show();
    EXPECT_EQ(d.focusWidget(), d.SrcDriveCbo);
}
