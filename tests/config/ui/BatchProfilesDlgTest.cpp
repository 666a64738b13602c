/*
 * Tests the batch profiles editor, which edits an ordered list of entries (drive, directory,
 * profile file, continue mode) kept in Parameters.Batch as the indexed lists bProfiles, bDrives
 * and bDirectories. The fixture mounts a temporary tree as drive E: through an installed drive
 * table, and fills it with profiles in mixed case, a ".nrb" file and an empty folder. It saves the
 * batch lists and dirty flag, empties the batch and restores everything in its destructor.
 * SetEntries stores items before a dialog is built, and the other helpers read or set the editor
 * list, its selection and the folder's file list.
 */
#include "config/ui/BatchProfilesDlg.h"

#include "config/ui/DirectoryTree.h"
#include "config/ui/DriveList.h"
#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "platform/DriveTable.h"
#include "platform/TimedListing.h"
#include "support/RecordingLauncher.h"
#include "support/HangingListing.h"
#include "support/ScriptedUi.h"
#include "support/StickTable.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
class BatchEditor : public ::testing::Test
{
protected:
    // The drive table maps E: onto the temporary root and is installed globally. The destructor
    // uninstalls it, so no later test resolves E: through a removed tree.
    BatchEditor() : Table(StickMounts(Stick.Root()))
    {
        Table.SetAssignments({{QChar('E'), "1234-ABCD", Stick.Root()}});
        SetDriveTable(&Table);
        for (const char* name : {"Profiles/a.nrp", "Profiles/B.NRP", "Profiles/d.nrp", "Profiles/c.nrb"})
            Stick.File(QLatin1String(name), "x");
        Stick.Folder("Empty");
        // The three lists are saved here and put back with Assign in the destructor, in the same
        // order.
        Saved.Assign(Parameters.Batch.bProfiles);
        SavedDrives.Assign(Parameters.Batch.bDrives);
        SavedDirectories.Assign(Parameters.Batch.bDirectories);
        WasDirty = Parameters.IsDirty;
        SetEntries({});
        // The flag is cleared after the entries are stored, so every test starts with IsDirty
        // false.
        Parameters.IsDirty = false;
    }
    ~BatchEditor() override
    {
        Parameters.Batch.bProfiles.Assign(Saved);
        Parameters.Batch.bDrives.Assign(SavedDrives);
        Parameters.Batch.bDirectories.Assign(SavedDirectories);
        Parameters.IsDirty = WasDirty;
        SetDriveTable(nullptr);
    }

    // A dialog loads the entries when it is constructed, so this must run before the dialog is
    // created.
    static void SetEntries(const std::vector<cBatchItem>& items) { StoreBatchItems(items, Parameters.Batch); }
    // Entries "E:\N\pN.nrp" for the given numbers.
    static std::vector<cBatchItem> Numbered(int count)
    {
        // The second character of each profile name is its number, e.g. "p3.nrp" gives '3'. The
        // drag test builds its expected order from these digits.
        std::vector<cBatchItem> items;
        for (int i = 1; i <= count; ++i)
            items.push_back({"E:", QString("\\%1\\").arg(i), QString("p%1.nrp").arg(i), cmAlways});
        return items;
    }
    // Focus-dependent behaviour, such as key clicks and the choice of Add's source, needs the
    // window shown and active. The ASSERT inside this helper only ends the helper, not the calling
    // test.
    static void Activate(QWidget& dialog)
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    static QStringList Profiles(const TBatchProfilesDlg& dlg)
    {
        QStringList names;
        for (const cBatchItem& item : dlg.Items())
            names << item.Profile;
        return names;
    }
    static QList<int> SelectedRows(const TBatchProfilesDlg& dlg)
    {
        QList<int> rows;
        for (int i = 0; i < dlg.ProfilesLst->count(); ++i)
            if (dlg.ProfilesLst->item(i)->isSelected())
                rows << i;
        return rows;
    }
    static void Select(TBatchProfilesDlg& dlg, const QList<int>& rows)
    {
        dlg.ProfilesLst->clearSelection();
        for (const int row : rows)
            dlg.ProfilesLst->item(row)->setSelected(true);
    }
    static QStringList FileList(const TBatchProfilesDlg& dlg)
    {
        QStringList names;
        for (int i = 0; i < dlg.ProfileLvw->count(); ++i)
            names << dlg.ProfileLvw->item(i)->text();
        return names;
    }

    cIniScope Ini;
    ScriptedUi Ui;
    TempTree Stick;
    cDriveTable Table;
    TMyStringList Saved, SavedDrives, SavedDirectories;
    bool WasDirty = false;
};

TEST_F(BatchEditor, ANewBatchShowsTheSystemDriveAndNothingToChange)
{
    TBatchProfilesDlg dlg;
    Activate(dlg);
    EXPECT_EQ(dlg.DriveEdt->text(), "C:");
    EXPECT_EQ(dlg.DirectoryEdt->text(), "\\");
    EXPECT_EQ(dlg.ProfileEdt->text(), "");
    EXPECT_EQ(dlg.ProfilesLst->count(), 0);
    // With no entries and no profile name, only Read drive is enabled.
    for (QWidget* b : {dlg.OpenBtn, dlg.ToggleBtn, dlg.RemoveBtn, dlg.UpBtn, dlg.DownBtn, dlg.AddBtn})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(dlg.ReadDriveBtn->isEnabled());
    EXPECT_EQ(dlg.windowTitle().left(11), "Profiles - ");
}

TEST_F(BatchEditor, OpeningPicksTheFirstEntrysFolderAndListsItsProfiles)
{
    // The stored profile "b.nrp" differs in case from the file "B.NRP" on disk.
    SetEntries({{"E:", "\\Profiles\\", "b.nrp", cmSuccess}});
    TBatchProfilesDlg dlg;
    Activate(dlg);
    EXPECT_EQ(dlg.DriveLst->Selection(), "E:");
    EXPECT_EQ(dlg.DriveEdt->text(), "E:");
    EXPECT_EQ(dlg.DirectoryEdt->text(), "\\Profiles\\");
    EXPECT_EQ(dlg.DirectoryTvw->Selection(), "\\Profiles\\");
    // Windows wildcard rules: the upper-case extension counts, a batch file does not.
    EXPECT_EQ(FileList(dlg), QStringList({"a.nrp", "B.NRP", "d.nrp"}));
    // Only an exact caption is selected on reading.
    EXPECT_TRUE(dlg.ProfileLvw->selectedItems().isEmpty());
    dlg.ShowProfileBtn->click();
    EXPECT_EQ(dlg.ProfileEdt->text(), "B.NRP"); // the name the file has on disk
    // A bare name without an extension is matched to the listed file regardless of case, selected,
    // and completed to the name on disk.
    dlg.ProfileEdt->setText("b");
    dlg.ShowProfileBtn->click();
    ASSERT_EQ(dlg.ProfileLvw->selectedItems().size(), 1);
    EXPECT_EQ(dlg.ProfileLvw->selectedItems()[0]->text(), "B.NRP");
    EXPECT_EQ(dlg.ProfileEdt->text(), "B.NRP");
    // "Show directory in tree" takes the tree's letter case.
    dlg.DirectoryEdt->setText("profiles");
    dlg.ShowDirectoryBtn->click();
    EXPECT_EQ(dlg.DirectoryEdt->text(), "\\Profiles\\");
    EXPECT_EQ(FileList(dlg).size(), 3);

    // Choosing another directory rereads the list; a folder without profiles leaves it empty.
    dlg.DirectoryEdt->setText("empty");
    dlg.ShowDirectoryBtn->click();
    EXPECT_EQ(dlg.DirectoryEdt->text(), "\\Empty\\");
    EXPECT_TRUE(FileList(dlg).isEmpty());
    // A folder that does not exist also leaves the list empty rather than reporting an error.
    dlg.DirectoryEdt->setText("\\Missing\\");
    dlg.ReadProfiles(true);
    EXPECT_TRUE(FileList(dlg).isEmpty());
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty())
        dlg.grab().save(QString::fromLocal8Bit(dir) + "/BatchProfilesDlg-pickers.png");
}

TEST_F(BatchEditor, AFolderThatDoesNotAnswerShowsAnEmptyListWithinTheTimeLimit)
{
    SetEntries({{"E:", "\\Profiles\\", "a.nrp", cmAlways}});
    // While this object lives, listing "Profiles" never answers. With a 300 ms limit, showing the
    // dialog must return well under 5 s, with the edits filled from the entry and the file list
    // empty.
    const cHangingListing hanging(QStringLiteral("Profiles"));
    {
        TBatchProfilesDlg dlg;
        dlg.SetTimeLimit(300);
        QElapsedTimer timer;
        timer.start();
        dlg.show();
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.DirectoryEdt->text(), "\\Profiles\\");
        EXPECT_EQ(dlg.ProfileEdt->text(), "a.nrp");
        EXPECT_EQ(dlg.ProfileLvw->count(), 0);
        // Asking again while the folder still hangs does not wait a second time.
        timer.restart();
        dlg.ShowDirectoryBtn->click();
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_EQ(dlg.ProfileLvw->count(), 0);
    }
}

TEST_F(BatchEditor, ProfileNamesThatDifferInCaseAreBothListed)
{
    // With A.NRP beside a.nrp, the listing has four names (a.nrp, A.NRP, B.NRP, d.nrp), so names
    // differing only in case are not merged.
    Stick.File("Profiles/A.NRP", "x");
    TMyStringList list = MakeProfileList();
    ListProfileFiles("E:", "\\Profiles\\", list);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_TRUE(list.IndexOf("A.NRP") >= 0 && list.IndexOf("a.nrp") >= 0);
}

TEST_F(BatchEditor, AddingSelectedFilesInsertsThemAfterTheSelectedEntry)
{
    SetEntries(Numbered(5));
    TBatchProfilesDlg dlg;
    Activate(dlg);
    dlg.DriveEdt->setText("E:");
    dlg.DirectoryEdt->setText("\\Profiles\\");
    dlg.ReadProfiles(true);
    // Entry row 1 is selected and all three files are selected. Focus on the file list makes Add
    // take the selected files, which go in after row 1 as rows 2–4. They are then selected and
    // carry the drive and directory edits with cmAlways.
    Select(dlg, {1});
    dlg.ProfileLvw->selectAll();
    dlg.ProfileLvw->setFocus();
    dlg.AddBtn->click();
    EXPECT_EQ(Profiles(dlg),
              QStringList({"p1.nrp", "p2.nrp", "a.nrp", "B.NRP", "d.nrp", "p3.nrp", "p4.nrp", "p5.nrp"}));
    EXPECT_EQ(SelectedRows(dlg), QList<int>({2, 3, 4}));
    const cBatchItem added = dlg.Items()[3];
    EXPECT_EQ(added.Drive, "E:");
    EXPECT_EQ(added.Directory, "\\Profiles\\");
    EXPECT_EQ(added.ContinueMode, cmAlways);

    // From the edits (the Insert key in the profile field), at the end when nothing is selected.
    dlg.ProfilesLst->clearSelection();
    dlg.ProfileEdt->setFocus();
    // The missing ".nrp" is added to "Weekly". The new entry lands at the end, row 8 of nine, and
    // becomes the selection, which enables Remove.
    dlg.ProfileEdt->setText("Weekly");
    QTest::keyClick(dlg.ProfileEdt, Qt::Key_Insert);
    EXPECT_EQ(dlg.Items().back(), (cBatchItem{"E:", "\\Profiles\\", "Weekly.nrp", cmAlways}));
    EXPECT_EQ(SelectedRows(dlg), QList<int>({8}));
    EXPECT_TRUE(dlg.RemoveBtn->isEnabled());
}

TEST_F(BatchEditor, TheListCommandsToggleRemoveAndMove)
{
    SetEntries(Numbered(4));
    TBatchProfilesDlg dlg;
    Activate(dlg);
    // Up is enabled even on the first row because moving wraps around. Entries from Numbered start
    // as cmAlways, so Toggle steps through Success, Failure and back to Always.
    Select(dlg, {0});
    EXPECT_TRUE(dlg.UpBtn->isEnabled());
    for (const cContinueMode expected : {cmSuccess, cmFailure, cmAlways}) {
        dlg.ToggleBtn->click();
        EXPECT_EQ(dlg.Items()[0].ContinueMode, expected);
    }

    // The first wraps to the end, the third moves up one place.
    Select(dlg, {0, 2});
    // The current row is set to 2 (p3) without changing the selection. After the move the current
    // row has followed p3 to row 0.
    dlg.ProfilesLst->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    dlg.UpBtn->click();
    EXPECT_EQ(Profiles(dlg), QStringList({"p3.nrp", "p2.nrp", "p4.nrp", "p1.nrp"}));
    EXPECT_EQ(SelectedRows(dlg), QList<int>({0, 3}));
    EXPECT_EQ(dlg.ProfilesLst->currentRow(), 0);
    dlg.DownBtn->click();
    EXPECT_EQ(Profiles(dlg), QStringList({"p1.nrp", "p2.nrp", "p3.nrp", "p4.nrp"}));

    // With every entry selected, nothing moves (and nothing hangs).
    dlg.ProfilesLst->selectAll();
    dlg.UpBtn->click();
    dlg.DownBtn->click();
    EXPECT_EQ(Profiles(dlg), QStringList({"p1.nrp", "p2.nrp", "p3.nrp", "p4.nrp"}));

    // The Delete key removes the selection and disables the list buttons.
    Select(dlg, {1, 2});
    dlg.ProfilesLst->setFocus();
    QTest::keyClick(dlg.ProfilesLst, Qt::Key_Delete);
    EXPECT_EQ(Profiles(dlg), QStringList({"p1.nrp", "p4.nrp"}));
    for (QWidget* b : {dlg.OpenBtn, dlg.ToggleBtn, dlg.RemoveBtn, dlg.UpBtn, dlg.DownBtn})
        EXPECT_FALSE(b->isEnabled());
}

TEST_F(BatchEditor, DraggedEntriesMoveAsABlock)
{
    // Each case gives the selected rows, the drop target row (-1 means below the last entry) and
    // the expected order as the entries' digits. For {0,1} onto 3, lifting p1 and p2 leaves 3,4,5,
    // and inserting after p4 gives 3,4,1,2,5.
    const struct
    {
        QList<int> Selected;
        int Target;
        const char* Order;
    } cases[] = {
        {{0, 1}, 3, "34125"}, // from above: after the target
        {{3, 4}, 1, "14523"}, // from below: before it
        {{0, 4}, 2, "23154"}, // both
        {{1}, -1, "13452"},   // below the last entry: on the last
    };
    SetEntries(Numbered(5));
    // Every case builds a fresh dialog from the same five stored entries, because nothing is
    // written back without OK.
    for (const auto& c : cases) {
        TBatchProfilesDlg dlg;
        Select(dlg, c.Selected);
        dlg.DropEntries(c.Target);
        QString order;
        for (const QString& p : Profiles(dlg))
            order += p[1];
        EXPECT_EQ(order, QLatin1String(c.Order)) << c.Target;
        // The dropped entries stay selected as a block of the same size.
        EXPECT_EQ(SelectedRows(dlg).size(), c.Selected.size());
    }
}

TEST_F(BatchEditor, DroppedFilesGoBeforeTheEntryWithoutChangingTheSelection)
{
    SetEntries(Numbered(3));
    TBatchProfilesDlg dlg;
    dlg.DriveEdt->setText("E:");
    dlg.DirectoryEdt->setText("\\Profiles\\");
    dlg.ReadProfiles(true);
    // Files a.nrp and d.nrp are selected. DropFiles(1) inserts them before entry row 1 and leaves
    // the entry selection on row 0, and DropFiles(-1) then appends them after the last entry.
    dlg.ProfileLvw->item(0)->setSelected(true);
    dlg.ProfileLvw->item(2)->setSelected(true);
    Select(dlg, {0});
    dlg.DropFiles(1);
    EXPECT_EQ(Profiles(dlg), QStringList({"p1.nrp", "a.nrp", "d.nrp", "p2.nrp", "p3.nrp"}));
    EXPECT_EQ(SelectedRows(dlg), QList<int>({0}));
    dlg.DropFiles(-1);
    EXPECT_EQ(Profiles(dlg).mid(5), QStringList({"a.nrp", "d.nrp"}));
}

TEST_F(BatchEditor, OpenStartsTheProgramWithTheUnexpandedPathAsOneArgument)
{
    // RecordingLauncher records program starts. Open on row 0 must start this application with the
    // joined drive, directory and profile as one argument, with the space and the %USERNAME% text
    // left as typed.
    RecordingLauncher launcher;
    SetEntries({{"E:", "\\My Profiles\\", "Daily %USERNAME%.nrp", cmAlways}, Numbered(1)[0]});
    TBatchProfilesDlg dlg;
    Select(dlg, {0});
    dlg.OpenBtn->click();
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(launcher.Starts[0].Arguments, QStringList({"E:\\My Profiles\\Daily %USERNAME%.nrp"}));
}

TEST_F(BatchEditor, VerifyReportsGoodAndBadNames)
{
    // Each Verify button shows one message box, and the ids are compared in click order. "E:\x" is
    // a bad drive, "|" makes a directory bad, and a ".txt" name is a bad profile.
    TBatchProfilesDlg dlg;
    dlg.DriveEdt->setText("E:");
    dlg.VerifyDriveBtn->click();
    dlg.DriveEdt->setText("E:\\x");
    dlg.VerifyDriveBtn->click();
    dlg.DirectoryEdt->setText("\\a\\");
    dlg.VerifyDirectoryBtn->click();
    dlg.DirectoryEdt->setText("/srv/photos/2025"); // the form Add takes and converts
    dlg.VerifyDirectoryBtn->click();
    dlg.DirectoryEdt->setText("\\a|b\\");
    dlg.VerifyDirectoryBtn->click();
    dlg.ProfileEdt->setText("x.txt");
    dlg.VerifyProfileBtn->click();
    EXPECT_EQ(Ui.BoxIds(),
              QStringList({"GOODDRIVE", "BADDRIVE", "GOODDIRECTORY", "GOODDIRECTORY", "BADDIRECTORY", "BADPROFILE"}));
}

TEST_F(BatchEditor, OkWritesTheEntriesWithTheirConditionsAndCancelChangesNothing)
{
    // Toggling and then cancelling leaves the dirty flag false and row 1's condition, stored in
    // Objects, at cmAlways.
    SetEntries(Numbered(2));
    {
        TBatchProfilesDlg dlg;
        Select(dlg, {1});
        dlg.ToggleBtn->click();
        dlg.reject();
    }
    EXPECT_FALSE(Parameters.IsDirty);
    EXPECT_EQ(Parameters.Batch.bProfiles.Objects(1), cmAlways);

    TBatchProfilesDlg dlg;
    Select(dlg, {1});
    // Two toggles take p2 from Always through Success to Failure. Down then swaps p1 and p2, and
    // OK writes all three lists in the new order, with each condition beside its profile.
    dlg.ToggleBtn->click();
    dlg.ToggleBtn->click();
    Select(dlg, {0});
    dlg.DownBtn->click();
    dlg.OKBtn->click();
    EXPECT_TRUE(Parameters.IsDirty);
    const cBatchParameters& b = Parameters.Batch;
    ASSERT_EQ(b.bProfiles.Count(), 2);
    EXPECT_EQ(b.bProfiles[0], "p2.nrp");
    EXPECT_EQ(b.bProfiles.Objects(0), cmFailure);
    EXPECT_EQ(b.bDirectories[0], "\\2\\");
    EXPECT_EQ(b.bProfiles[1], "p1.nrp");
    EXPECT_EQ(b.bProfiles.Objects(1), cmAlways);
    EXPECT_EQ(b.bDrives[1], "E:");
}
} // namespace
