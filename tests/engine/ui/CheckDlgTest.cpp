/*
 * Checks the dialogs that CreateCheckDialog builds from cCheckDialogData for each check kind. The
 * checks cover their object name, title, help context and file list, and whether they offer the
 * default-action box. They also check that the filter box depends on the preview box. OK writes
 * the filter and default choices back into the caller's data, while Cancel and Esc leave it
 * untouched. The optional window-place callbacks restore the place on show and save it on OK.
 */
#include "engine/ui/CheckDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
// Builds dialog data with an info line, two file lines, the preview and filter flags, and the
// default action index.
cCheckDialogData Data(cCheckDialog kind, bool preview, bool filter, int defaultAction)
{
    cCheckDialogData d;
    d.Kind = kind;
    d.Info = "The following files differ in size by more than a factor of 2:";
    d.Files = QStringList{"\\Data\\a.txt  12 : 3,000", "\\Data\\b.txt  4 : 9,000"};
    d.ShowPreview = preview;
    d.Filter = filter;
    d.DefaultAction = defaultAction;
    return d;
}
} // namespace

TEST(TCheckDlg, EachDialogHasItsCaptionHelpAndDefaultBox)
{
    struct Case
    {
        cCheckDialog Kind;
        const char* Name;
        const char* Title;
        const char* Help;
        bool HasDefault;
    };
    // The title takes only the file name of the profile path. PathTooLong is the one kind without
    // the default box.
    const Case cases[] = {
        {cCheckDialog::PathTooLong, "PathTooLongDlg", "Path Too Long - Backup.nrp - Nerolt 7", "PathTooLong",
         false},
        {cCheckDialog::DoubleModifications, "DoubleModificationsDlg",
         "Double Modifications - Backup.nrp - Nerolt 7", "Checks", true},
        {cCheckDialog::SizeDifferences, "SizeDifferencesDlg", "Size Differences - Backup.nrp - Nerolt 7",
         "Checks", true},
    };
    // Default action 2 is expected to select "Skip" among five entries. With preview on, only the
    // E preview image is visible.
    for (const Case& c : cases) {
        cCheckDialogData data = Data(c.Kind, true, false, 2);
        auto dlg = CreateCheckDialog(data, "D:\\Profiles\\Backup.nrp", {});
        EXPECT_EQ(dlg->objectName(), c.Name);
        EXPECT_EQ(dlg->windowTitle(), c.Title);
        EXPECT_EQ(dlg->MyHelpContext, c.Help);
        EXPECT_EQ(dlg->InfoLbl->text(), data.Info);
        EXPECT_EQ(dlg->FilesLst->count(), 2);
        EXPECT_EQ(dlg->findChild<QComboBox*>("DefaultCbo") != nullptr, c.HasDefault) << c.Name;
        if (c.HasDefault) {
            EXPECT_EQ(dlg->DefaultCbo->currentText(), "Skip");
            EXPECT_EQ(dlg->DefaultCbo->count(), 5);
        }
        EXPECT_TRUE(dlg->findChild<QLabel*>("PreviewDImg")->isHidden());
        EXPECT_FALSE(dlg->findChild<QLabel*>("PreviewEImg")->isHidden());
    }
}

TEST(TCheckDlg, FilterFollowsThePreview)
{
    cCheckDialogData data = Data(cCheckDialog::DoubleModifications, false, true, 0);
    TDoubleModificationsDlg dlg(data, "Backup.nrp", {});
    EXPECT_FALSE(dlg.FilterChk->isEnabled());

    // The filter can only be used while preview is checked; unchecking preview also clears the
    // filter.
    dlg.PreviewChk->click();
    EXPECT_TRUE(dlg.FilterChk->isEnabled());
    dlg.FilterChk->setChecked(true);
    dlg.PreviewChk->click(); // off again: the filter goes with it
    EXPECT_FALSE(dlg.FilterChk->isEnabled());
    EXPECT_FALSE(dlg.FilterChk->isChecked());
}

TEST(TCheckDlg, OkStoresTheChoicesAndCancelOrEscLeavesTheRunsCopiesUnchanged)
{
    // Each pass checks the filter and picks entry 1 before closing. Only OKBtn writes these into
    // data, and ShowPreview stays true either way.
    for (const char* close : {"CancelBtn", "Esc", "OKBtn"}) {
        cCheckDialogData data = Data(cCheckDialog::SizeDifferences, true, false, 4);
        TSizeDifferencesDlg dlg(data, "Backup.nrp", {});
        dlg.show();
        dlg.FilterChk->click();
        dlg.DefaultCbo->setCurrentIndex(1);
        if (QString(close) == "Esc")
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.findChild<QPushButton*>(close)->click();
        EXPECT_FALSE(dlg.isVisible());
        const bool ok = QString(close) == "OKBtn";
        EXPECT_EQ(dlg.result(), ok ? QDialog::Accepted : QDialog::Rejected) << close;
        EXPECT_TRUE(data.ShowPreview);
        EXPECT_EQ(data.Filter, ok) << close;
        EXPECT_EQ(data.DefaultAction, ok ? 1 : 4) << close;
    }
}

TEST(TCheckDlg, PlaceIsRestoredAndSavedWhereTheDialogHasOne)
{
    int restored = 0, saved = 0;
    // The first callback counts restores and the second counts saves.
    cWindowPlace place{[&](QWidget*) { ++restored; }, [&](QWidget*) { ++saved; }};
    cCheckDialogData data = Data(cCheckDialog::DoubleModifications, true, true, 7); // 7: out of range
    TDoubleModificationsDlg dlg(data, "Backup.nrp", place);
    dlg.show();
    EXPECT_EQ(restored, 1);
    EXPECT_GT(dlg.FilesLst->item(0)->sizeHint().width(), 5); // scrolls sideways over its widest line
    dlg.OKBtn->click();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(data.DefaultAction, 7); // nothing chosen: left as it was
}
