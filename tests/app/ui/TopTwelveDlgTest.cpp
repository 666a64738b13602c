/*
 * Tests the Top 12 dialog. Its file and description fields are indexed 1 to 12, while
 * Parameters.TopFile and TopDescription run 0 to 11, so row n shows entry n-1. The fixture fills
 * every row with a numbered file and description, zeroes the swap pause and restores everything
 * afterwards. Swap dialogs are driven by a zero-delay timer armed before SwapBtnClick. File
 * choosing and launching go through recording hooks instead of real dialogs and processes.
 */
#include "app/ui/TopTwelveDlg.h"

#include "model/ui/FileDialogs.h"
#include "model/Global.h"
#include "model/Variables.h"
#include "platform/NativePath.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
class TopTwelveDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SavedFiles = Parameters.TopFile;
        SavedDescriptions = Parameters.TopDescription;
        SavedName = Parameters.FileName;
        WasNew = Parameters.IsNew;
        WasDirty = Parameters.IsDirty;
        // Entry i holds File(i+1) and Row (i+1), so row n of the dialog starts as File n and Row
        // n; for example, entry 2 is File3.nrp.
        for (std::size_t i = 0; i < 12; ++i) {
            Parameters.TopFile[i] = QStringLiteral("C:\\Top\\File%1.nrp").arg(i + 1);
            Parameters.TopDescription[i] = QStringLiteral("Row %1").arg(i + 1);
        }
        Parameters.IsNew = false;
        Parameters.IsDirty = false;
        // With no pause the swap dialog exchanges rows at once. TearDown sets the pause to 300.
        TTopTwelveSwapDlg::SwapPauseMs = 0;
    }
    void TearDown() override
    {
        Parameters.TopFile = SavedFiles;
        Parameters.TopDescription = SavedDescriptions;
        Parameters.FileName = SavedName;
        Parameters.IsNew = WasNew;
        Parameters.IsDirty = WasDirty;
        TTopTwelveSwapDlg::SwapPauseMs = 300;
        SetFileChooser({});
    }

    // Opens the swap dialog of the shown Top 12 dialog, presses the keys there, then Esc.
    static void Swap(TTopTwelveDlg& dlg, const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>& keys,
                     QColor* markedBeforeEsc = nullptr, int markedRow = 0)
    {
        // dlg is captured by reference, which holds because SwapBtnClick does not return until Esc
        // has closed the swap dialog. The chosen row's colour is sampled before Esc, because the
        // marking is gone once the window closes.
        QTimer::singleShot(0, [&dlg, keys, markedBeforeEsc, markedRow] {
            auto* swap = qobject_cast<TTopTwelveSwapDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(swap, nullptr);
            for (const auto& [key, modifiers] : keys)
                QTest::keyClick(swap, key, modifiers);
            if (markedBeforeEsc)
                *markedBeforeEsc = dlg.FileEdts[std::size_t(markedRow)]->palette().color(QPalette::Base);
            QTest::keyClick(swap, Qt::Key_Escape);
        });
        dlg.SwapBtnClick();
    }

    std::array<QString, 12> SavedFiles;
    std::array<QString, 12> SavedDescriptions;
    QString SavedName;
    bool WasNew = false;
    bool WasDirty = false;
};

// The background colour of a marked row, compared against a file field's Base palette colour.
const QColor Marked(255, 255, 60);
} // namespace

TEST_F(TopTwelveDialog, SwappedRowsAreStoredOnlyWithOk)
{
    for (const bool ok : {true, false}) {
        // Re-running SetUp refills all twelve rows, so the Cancel pass starts again from File1 to
        // File12 after the OK pass stored the swap.
        SetUp();
        TTopTwelveDlg dlg;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // F3 then F7 exchange rows 3 and 7, that is, entries 2 and 6. Both markings are cleared
        // once the pair is exchanged.
        Swap(dlg, {{Qt::Key_F3, Qt::NoModifier}, {Qt::Key_F7, Qt::NoModifier}});
        EXPECT_EQ(dlg.FileEdts[3]->text(), QStringLiteral("C:\\Top\\File7.nrp"));
        EXPECT_EQ(dlg.DescriptionEdts[7]->text(), QStringLiteral("Row 3"));
        EXPECT_NE(dlg.FileEdts[3]->palette().color(QPalette::Base), Marked);
        EXPECT_NE(dlg.FileEdts[7]->palette().color(QPalette::Base), Marked);
        (ok ? dlg.OKBtn : dlg.CancelBtn)->click();
        EXPECT_EQ(Parameters.TopFile[2],
                  ok ? QStringLiteral("C:\\Top\\File7.nrp") : QStringLiteral("C:\\Top\\File3.nrp"));
        EXPECT_EQ(Parameters.TopDescription[6], ok ? QStringLiteral("Row 3") : QStringLiteral("Row 7"));
        EXPECT_EQ(Parameters.TopFile[0], QStringLiteral("C:\\Top\\File1.nrp"));
        // Storing the rows with OK leaves IsDirty false.
        EXPECT_FALSE(Parameters.IsDirty);
    }
}

TEST_F(TopTwelveDialog, SwapKeysThatExchangeNothing)
{
    TTopTwelveDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QColor marked;
    // One key twice: nothing exchanged, the marking gone.
    Swap(dlg, {{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_F4, Qt::NoModifier}}, &marked, 4);
    EXPECT_NE(marked, Marked);
    // Shift+F5 does nothing, not even a marking.
    Swap(dlg, {{Qt::Key_F5, Qt::ShiftModifier}}, &marked, 5);
    EXPECT_NE(marked, Marked);
    // F2 then Esc: the row is marked until the window closes.
    Swap(dlg, {{Qt::Key_F2, Qt::NoModifier}}, &marked, 2);
    EXPECT_EQ(marked, Marked);
    EXPECT_NE(dlg.FileEdts[2]->palette().color(QPalette::Base), Marked);
    for (std::size_t n = 1; n <= 12; ++n)
        EXPECT_EQ(dlg.FileEdts[n]->text(), QStringLiteral("C:\\Top\\File%1.nrp").arg(n));
}

TEST_F(TopTwelveDialog, BrowseFillsAnEmptyDescriptionOnly)
{
    // Row 1 gets an empty description and row 2 a path holding a variable, to cover both sides of
    // browsing.
    Parameters.TopDescription[0].clear();
    Parameters.TopFile[1] = QStringLiteral("%MYDOCS_DRIVE%\\Runs\\Old.nrp");
    QStringList folders;
    QStringList names;
    SetFileChooser([&](const cFileChoice& c) {
        folders << c.Folder;
        names << c.Name;
        EXPECT_EQ(c.Title, QStringLiteral("File or Batch File"));
        EXPECT_EQ(c.DefaultExt, QStringLiteral("nrp"));
        return QStringLiteral("D:\\Sets\\Weekly.full.nrp");
    });
    TTopTwelveDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Browse is enabled only while a file field has focus.
    EXPECT_FALSE(dlg.BrowseBtn->isEnabled());
    dlg.FileEdts[1]->setFocus();
    ASSERT_TRUE(dlg.BrowseBtn->isEnabled());
    dlg.BrowseBtn->click();
    EXPECT_EQ(dlg.FileEdts[1]->text(), QStringLiteral("D:\\Sets\\Weekly.full.nrp"));
    // Only the last extension is dropped: Weekly.full.nrp gives Weekly.full.
    EXPECT_EQ(dlg.DescriptionEdts[1]->text(), QStringLiteral("Weekly.full"));
    EXPECT_TRUE(dlg.FileEdts[1]->hasFocus());

    // A filled description stays; the variable is expanded for the dialog's start.
    dlg.FileEdts[2]->setFocus();
    dlg.BrowseBtn->click();
    EXPECT_EQ(dlg.DescriptionEdts[2]->text(), QStringLiteral("Row 2"));
    const QString expanded = ExpandVariables(QStringLiteral("%MYDOCS_DRIVE%"));
    ASSERT_EQ(folders.size(), 2);
    // The chooser starts in the row file's folder, with the variable expanded and a trailing
    // backslash, and proposes the bare file name. The first call's folder is not checked.
    EXPECT_EQ(folders[1], expanded + QStringLiteral("\\Runs\\"));
    EXPECT_EQ(names[1], QStringLiteral("Old.nrp"));
}

TEST_F(TopTwelveDialog, VariablesStoredAsTypedAndExpandedForTest)
{
    RecordingLauncher launcher;
    TTopTwelveDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.FileEdts[5]->setFocus();
    dlg.FileEdts[5]->clear();
    EXPECT_FALSE(dlg.TestBtn->isEnabled());
    // The pop-up menu's items insert at the caret.
    dlg.FileEdts[5]->setText(QStringLiteral("\\Daily.nrp"));
    dlg.FileEdts[5]->setCursorPosition(0);
    QAction* drive = nullptr;
    // The variable menu is found by object name and its entry by text. Triggering the entry
    // inserts the name between percent signs at caret 0.
    for (QAction* a : dlg.FilePop->findChild<QMenu*>(QStringLiteral("FileVariablesMnu"))->actions())
        if (a->text() == QStringLiteral("MYDOCS_DRIVE"))
            drive = a;
    ASSERT_NE(drive, nullptr);
    drive->trigger();
    EXPECT_EQ(dlg.FileEdts[5]->text(), QStringLiteral("%MYDOCS_DRIVE%\\Daily.nrp"));
    EXPECT_TRUE(dlg.TestBtn->isEnabled());
    dlg.TestBtn->click();
    ASSERT_EQ(launcher.Opens.size(), 1);
    // Test opens the expanded path in native form, while OK below stores the text with its
    // variable unexpanded into entry 4.
    EXPECT_EQ(launcher.Opens[0], ToNativePath(ExpandVariables(QStringLiteral("%MYDOCS_DRIVE%\\Daily.nrp"))));
    // A pasted line break is dropped.
    dlg.DescriptionEdts[5]->setText(QStringLiteral("Two\nlines"));
    // The line break is removed, not replaced, so "Two\nlines" becomes "Twolines".
    dlg.OKBtn->click();
    EXPECT_EQ(Parameters.TopFile[4], QStringLiteral("%MYDOCS_DRIVE%\\Daily.nrp"));
    EXPECT_EQ(Parameters.TopDescription[4], QStringLiteral("Twolines"));
}

TEST_F(TopTwelveDialog, CurrentFileOnlyForAFileThatIsNotNew)
{
    for (const bool isNew : {true, false}) {
        Parameters.IsNew = isNew;
        Parameters.FileName = QStringLiteral("C:\\Data\\Daily.nrp");
        // Row 9's description is emptied so that Current has to fill it. The loop runs once for a
        // new file and once for a saved one.
        Parameters.TopDescription[8].clear();
        TTopTwelveDlg dlg;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_FALSE(dlg.CurrentBtn->isEnabled());
        for (std::size_t n = 1; n <= 12; ++n) {
            dlg.FileEdts[n]->setFocus();
            // Every file field enables Current only when the file is not new; the row number is
            // streamed into any failure message.
            EXPECT_EQ(dlg.CurrentBtn->isEnabled(), !isNew) << n;
        }
        // Focus in a description field disables both Current and Browse.
        dlg.DescriptionEdts[9]->setFocus();
        EXPECT_FALSE(dlg.CurrentBtn->isEnabled());
        EXPECT_FALSE(dlg.BrowseBtn->isEnabled());
        if (!isNew) {
            dlg.FileEdts[9]->setFocus();
            dlg.CurrentBtn->click();
            EXPECT_EQ(dlg.FileEdts[9]->text(), QStringLiteral("C:\\Data\\Daily.nrp"));
            // Current copies Parameters.FileName and takes the description from its name without
            // the extension.
            EXPECT_EQ(dlg.DescriptionEdts[9]->text(), QStringLiteral("Daily"));
        }
    }
}

// A Linux path typed as a file is stored in the program's form, as the source dialog takes one: the
// field shows that form once it is left, and Test opens the file.
TEST_F(TopTwelveDialog, ALinuxPathIsStoredInTheProgramsForm)
{
    RecordingLauncher launcher;
    const QString typed = QStringLiteral("/home/me/Documents/job.nrp");
    // Only the tail is asserted, so whatever FromNativePath puts in front of a rooted Linux path
    // is left unchecked.
    const QString stored = FromNativePath(typed);
    ASSERT_TRUE(stored.endsWith(QStringLiteral("\\home\\me\\Documents\\job.nrp"))) << stored.toStdString();
    TTopTwelveDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.FileEdts[3]->setFocus();
    dlg.FileEdts[3]->setText(typed);
    dlg.FileEdts[4]->setText(typed); // not left: taken as it is stored at OK
    // Moving focus to Test makes row 3 lose focus, which converts its text to the stored form.
    dlg.TestBtn->setFocus();
    EXPECT_EQ(dlg.FileEdts[3]->text(), stored);
    dlg.FileEdts[3]->setFocus();
    dlg.TestBtn->click();
    ASSERT_EQ(launcher.Opens.size(), 1);
    // Test turns the stored form back into the native path, so the launcher sees the path as
    // typed.
    EXPECT_EQ(launcher.Opens[0], typed);
    dlg.OKBtn->click();
    EXPECT_EQ(Parameters.TopFile[2], stored);
    // Both rows end up in the same stored form, and entry 0, never touched, keeps its filled
    // value.
    EXPECT_EQ(Parameters.TopFile[3], stored);
    EXPECT_EQ(Parameters.TopFile[0], QStringLiteral("C:\\Top\\File1.nrp"));
}
