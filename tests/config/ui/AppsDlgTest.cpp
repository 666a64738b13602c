/*
 * Drives the application chooser dialog against a fake window list and an editable combo box. The
 * dialog lists window titles and copies a chosen or typed title to its name field. On OK or Return
 * it writes that field back to the combo box. The last test opens the dialog from the options
 * dialog's button.
 */
#include "config/ui/AppsDlg.h"

#include "config/ui/OptionsDlg.h"
#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "platform/WindowList.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The windows the test says are open.
class cFakeWindowList : public cWindowList
{
public:
    // The fake registers itself as the window list on construction and removes itself on
    // destruction, so it must outlive the dialogs it feeds. Asked records each visibleOnly flag
    // passed.
    cFakeWindowList() { SetWindowList(this); }
    ~cFakeWindowList() override { SetWindowList(nullptr); }
    QStringList Titles;
    QList<bool> Asked;
    QStringList OtherWindowTitles(bool visibleOnly) override
    {
        Asked << visibleOnly;
        return Titles;
    }
};

class AppsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The titles include a duplicate and an empty one, and the combo box starts with Calc, so
        // the tests see both what is filtered and what is kept.
        Windows.Titles = {"Report - Editor", "Calculator", "Report - Editor", ""};
        App.setEditable(true);
        App.setEditText("Calc");
    }
    cIniScope Ini;
    ScriptedUi Script;
    cFakeWindowList Windows;
    QComboBox App;
};

TEST_F(AppsDlgTest, ListsTheShownWindowsTitlesSortedWithDuplicates)
{
    TAppsDlg d(&App);
    EXPECT_EQ(Windows.Asked, QList<bool>{true});
    QStringList listed;
    for (int i = 0; i < d.AvailableLst->count(); ++i)
        listed << d.AvailableLst->item(i)->text();
    // The empty title is dropped and the rest sorted with the duplicate kept. The name field
    // starts from the combo box text.
    EXPECT_EQ(listed, QStringList({"Calculator", "Report - Editor", "Report - Editor"}));
    EXPECT_EQ(d.SelectedEdt->text(), "Calc");
    EXPECT_TRUE(d.windowTitle().startsWith("Applications - "));
    EXPECT_EQ(d.MyHelpContext, "Automation");
}

TEST_F(AppsDlgTest, AChosenAndShortenedTitleGoesBackOnOk)
{
    TAppsDlg d(&App);
    d.show();
    d.AvailableLst->setCurrentRow(1);
    QTest::mouseClick(d.AvailableLst->viewport(), Qt::LeftButton, {},
                      d.AvailableLst->visualItemRect(d.AvailableLst->item(1)).center());
    EXPECT_EQ(d.SelectedEdt->text(), "Report - Editor");
    d.SelectedEdt->setText("Editor");
    d.OKBtn->click();
    EXPECT_EQ(App.currentText(), "Editor");
}

TEST_F(AppsDlgTest, RowsChosenWithTheArrowsFillTheNameThatReturnConfirms)
{
    TAppsDlg d(&App);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.AvailableLst->setFocus(Qt::TabFocusReason);
    // Entering the list only puts the focus on its first row.
    EXPECT_EQ(d.SelectedEdt->text(), "Calc");
    // Down moves to the second row and fills in its title. Up returns to Calculator, and Return
    // accepts with it.
    QTest::keyClick(d.AvailableLst, Qt::Key_Down);
    EXPECT_EQ(d.SelectedEdt->text(), "Report - Editor");
    QTest::keyClick(d.AvailableLst, Qt::Key_Up);
    EXPECT_EQ(d.SelectedEdt->text(), "Calculator");
    QTest::keyClick(d.AvailableLst, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(App.currentText(), "Calculator");
}

TEST_F(AppsDlgTest, CancelKeepsTheText)
{
    TAppsDlg d(&App);
    d.SelectedEdt->setText("Other");
    d.CancelBtn->click();
    // Cancel leaves the combo box with its starting text.
    EXPECT_EQ(App.currentText(), "Calc");
}

TEST_F(AppsDlgTest, VerifyShowsTheExpandedSearchText)
{
    ScopedEnv env("NEROLT_TEST_APP", "Writer");
    TAppsDlg d(&App);
    d.SelectedEdt->clear();
    EXPECT_FALSE(d.VerifyBtn->isEnabled());
    d.SelectedEdt->setText("%NEROLT_TEST_APP%");
    ASSERT_TRUE(d.VerifyBtn->isEnabled());
    // The box shows the field with its variable replaced from the environment, which ScopedEnv
    // sets for this test.
    d.VerifyBtn->click();
    ASSERT_EQ(Script.Boxes.size(), 1u);
    EXPECT_EQ(Script.Boxes[0].Text, "The text to be searched for is:\r\rWriter");
    EXPECT_EQ(Script.Boxes[0].Caption, d.windowTitle());
    EXPECT_EQ(Script.Boxes[0].Type, mtInformation);
}

TEST_F(AppsDlgTest, TheOptionsDialogsButtonOpensIt)
{
    Parameters.InitProfile();
    Parameters.AutoApp = true;
    TOptionsDlg options;
    // The timer fires only when an event loop runs, so this body runs while the apps dialog opened
    // by AppBtn is still open. It finds that dialog as a child of the options dialog and confirms
    // Calculator.
    QTimer::singleShot(0, [&] {
        auto* apps = options.findChild<TAppsDlg*>();
        ASSERT_TRUE(apps);
        apps->SelectedEdt->setText("Calculator");
        apps->OKBtn->click();
    });
    options.AppBtn->click();
    EXPECT_EQ(options.AppCbo->currentText(), "Calculator");
}

} // namespace
