/*
 * Covers TDialogFrame and several small helpers used by its dialogs: the number edit's arrows,
 * moving list entries, the busy cursor and the shared variable menu. DialogFrameTest sets an
 * application caption and routes help requests into Topics, saving the global tooltip option in
 * SetUp and restoring it in TearDown so that a test which flips it leaves the others untouched.
 * TTestDlg is the smallest dialog built on the frame: one edit plus the OK/Cancel/Help row, with
 * an OK check that marks the edit and accepts only when it has text.
 */
#include "model/ui/DialogFrame.h"

#include "model/Global.h"
#include "model/Messages.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/ListMoveUi.h"
#include "model/ui/NumberEdit.h"
#include "model/ui/VariableMenu.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
class DialogFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SavedTooltips = Parameters.Programm.pTooltips;
        SetApplicationTitle(QStringLiteral("Job.nrp - Nerolt 7"));
        // Each help request appends its topic, so a test sees both how many requests came and
        // which topic each one named.
        SetDialogHelpHandler([this](const QString& topic) { Topics << topic; });
    }
    void TearDown() override
    {
        // Clearing the handler leaves no stored lambda pointing at this fixture after the fixture
        // is gone.
        SetDialogHelpHandler({});
        Parameters.Programm.pTooltips = SavedTooltips;
    }
    bool SavedTooltips = true;
    QStringList Topics;
};

// A dialog with one edit, whose OK check fails on an empty edit.
class TTestDlg : public TDialogFrame
{
public:
    // Both strings are "Source", so the caption and help topic checked below read the same
    // whichever one each string sets.
    explicit TTestDlg() : TDialogFrame(nullptr, QStringLiteral("Source"), QStringLiteral("Source"))
    {
        auto* layout = new QVBoxLayout(this);
        Edt = new QLineEdit(this);
        Edt->setObjectName(QStringLiteral("Edt"));
        Edt->setToolTip(QStringLiteral("Right-click for commands"));
        layout->addWidget(Edt);
        // The row returned here provides the buttons that the frame exposes as OKBtn, CancelBtn
        // and HelpBtn.
        layout->addLayout(AddOkCancelHelp().Row);
    }
    QLineEdit* Edt;

protected:
    void OkClicked() override
    {
        const bool failed = Edt->text().isEmpty();
        // The field is marked on failure and unmarked on success, so a corrected field loses its
        // red at the next OK.
        MarkField(Edt, failed);
        if (!failed)
            accept();
    }
};

TEST_F(DialogFrameTest, CaptionHelpAndTheButtonRow)
{
    TTestDlg dlg;
    // The caption joins the dialog's own title to the application title with " - ".
    EXPECT_EQ(dlg.windowTitle(), "Source - Job.nrp - Nerolt 7");
    for (const char* name : {"OKBtn", "CancelBtn", "HelpBtn"})
        EXPECT_NE(dlg.findChild<QPushButton*>(QLatin1String(name)), nullptr) << name;
    EXPECT_TRUE(dlg.OKBtn->isDefault());
    dlg.show();
    QTest::mouseClick(dlg.HelpBtn, Qt::LeftButton);
    dlg.Edt->setFocus();
    QTest::keyClick(dlg.Edt, Qt::Key_F1);
    // The Help button and F1 inside a field both ask for the dialog's topic, giving two identical
    // entries.
    EXPECT_EQ(Topics, QStringList({"Source", "Source"}));
}

TEST_F(DialogFrameTest, AFailedCheckTurnsTheFieldRedAndKeepsTheDialogOpen)
{
    TTestDlg dlg;
    dlg.show();
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(FieldMarked(dlg.Edt));
    EXPECT_EQ(dlg.Edt->palette().color(QPalette::Base), QColor(255, 0, 0));
    dlg.Edt->setText(QStringLiteral("C:"));
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Edt->palette().color(QPalette::Base), QColor(255, 255, 255));
}

TEST_F(DialogFrameTest, HintsShowOnlyWithTheToolTipOption)
{
    // The option is turned off before the dialog is built, so the frame keeps the edit's text as a
    // hint but shows no tooltip.
    Parameters.Programm.pTooltips = false;
    TTestDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.Edt->toolTip(), QString());
    EXPECT_EQ(HintOf(dlg.Edt), "Right-click for commands");
    Parameters.Programm.pTooltips = true;
    // With the option on again, ApplyHints gives each widget its stored hint back as a tooltip.
    ApplyHints(&dlg);
    EXPECT_EQ(dlg.Edt->toolTip(), "Right-click for commands");
    // With the option on, SetHint changes the visible tooltip at once.
    SetHint(dlg.Edt, QStringLiteral("Other"));
    EXPECT_EQ(dlg.Edt->toolTip(), "Other");
}

TEST(NumberEditTest, ArrowsKeepTheRangeTypingAndReadingDoNot)
{
    TNumberEdit edit(nullptr, 1, 10, 3, 2);
    edit.SetValue(9);
    // Step 3 from 9 would give 12, so the arrow stops at the maximum 10; stepping down by 15 stops
    // at the minimum 1.
    edit.stepBy(1);
    EXPECT_EQ(edit.Value(), 10);
    edit.stepBy(-5);
    EXPECT_EQ(edit.Value(), 1);
    // A number set out of range stays as it is until an arrow is used.
    edit.SetValue(50);
    EXPECT_EQ(edit.Value(), 50);
    edit.stepBy(-1);
    // The out-of-range 50 is first brought to the maximum 10 and then stepped down by 3, giving 7.
    EXPECT_EQ(edit.Value(), 7);

    edit.show();
    edit.setFocus();
    edit.SetText(QString());
    // The "x" is refused and the two-digit limit drops the "7", leaving "98".
    QTest::keyClicks(&edit, QStringLiteral("9x87"));
    EXPECT_EQ(edit.Text(), "98");
    edit.SetText(QStringLiteral("abc"));
    // Text that is not a number reads as 0.
    EXPECT_EQ(edit.Value(), 0);
    QSignalSpy changed(&edit, &TNumberEdit::Changed);
    edit.SetValue(4);
    // Setting the value announces the change exactly once.
    EXPECT_EQ(changed.count(), 1);
}

TEST(ListMoveUiTest, EntriesMoveWithTheirDataSelectionAndFocus)
{
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const char* text : {"1", "2", "3", "4"}) {
        auto* item = new QListWidgetItem(QLatin1String(text), &list);
        item->setData(Qt::UserRole, QString(QLatin1String(text)) + u'x');
    }
    // NoUpdate makes row 2 current without selecting or deselecting anything, so only rows 0 and 2
    // end up selected.
    list.setCurrentRow(2, QItemSelectionModel::NoUpdate);
    list.item(0)->setSelected(true);
    list.item(2)->setSelected(true);
    // "3" moves up one place while "1", already at the top, goes round to the bottom: 1,2,3,4
    // becomes 3,2,4,1, each entry's data going with it.
    MoveSelectedUp(&list);
    QStringList texts;
    QStringList data;
    QStringList selected;
    for (int i = 0; i < list.count(); ++i) {
        texts << list.item(i)->text();
        data << list.item(i)->data(Qt::UserRole).toString();
        if (list.item(i)->isSelected())
            selected << list.item(i)->text();
    }
    EXPECT_EQ(texts, QStringList({"3", "2", "4", "1"}));
    EXPECT_EQ(data, QStringList({"3x", "2x", "4x", "1x"}));
    EXPECT_EQ(selected, QStringList({"3", "1"}));
    EXPECT_EQ(list.currentItem()->text(), "3");

    // A drop of the selection on the second entry: "3" comes from above, "1" from below.
    DropSelected(&list, 1);
    texts.clear();
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    EXPECT_EQ(texts, QStringList({"2", "3", "1", "4"}));
    EXPECT_TRUE(list.item(1)->isSelected());
    EXPECT_TRUE(list.item(2)->isSelected());
    EXPECT_FALSE(list.item(0)->isSelected());
}

TEST(BusyCursorTest, RestoresTheCursorOnLeaving)
{
    {
        cBusyCursor outer;
        {
            cBusyCursor inner;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // Leaving the inner scope removes only its own override; the outer one is still in place.
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(SharedVariableMenuTest, InsertsIntoTheRememberedField)
{
    QWidget dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* first = new QLineEdit(&dlg);
    auto* second = new QLineEdit(&dlg);
    auto* playBtn = new QPushButton(QStringLiteral("Play"), &dlg);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(playBtn);
    cRememberedEdit memory;
    // One menu and one memory serve both fields: whichever field last asked for the menu is where
    // an item is inserted.
    QMenu* menu = MakeSharedVariableMenu(&dlg, CommandVariableItems, memory, QStringLiteral("Command"));
    AttachSharedMenu(first, menu, memory);
    AttachSharedMenu(second, menu, memory);
    RememberOnEnter(playBtn, second, memory);
    QAction* profile = nullptr;
    // The action is found by the item id held in its data rather than by its menu text.
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->data().toInt() == 138)
            profile = a;
    ASSERT_NE(profile, nullptr);
    // Nothing is inserted while no field is remembered.
    profile->trigger();
    EXPECT_TRUE(first->text().isEmpty() && second->text().isEmpty());
    dlg.show();
    first->setText(QStringLiteral("run "));
    // Emitting the signal works like a right click in the first field: it becomes the remembered
    // field and the menu opens, then is hidden so that the trigger below runs without it.
    emit first->customContextMenuRequested(QPoint(1, 1));
    menu->hide();
    profile->trigger();
    // The variable's text is inserted after the existing "run ".
    EXPECT_EQ(first->text(), "run %PROFILE%");
    // Clicking the play button makes the second field the remembered one even though focus was
    // never there.
    QTest::mouseClick(playBtn, Qt::LeftButton);
    EXPECT_EQ(memory.Edit(), second);
}

TEST(SharedVariableMenuTest, TheOptionsSetsOfferTheirVariables)
{
    const struct
    {
        const cVariableMenuItems* Items;
        std::size_t Variables;
        std::vector<int> Functions;
        int First;
    } sets[] = {
        {&FileNameVariableItems, 19, {29, 30, 36, 37}, 1},
        {&CommandVariableItems, 40, {29, 30, 36, 37}, 1},
        {&LabelVariableItems, 22, {29, 30, 36, 37}, 1},
        {&ProfileVariableItems, 19, {36, 37}, 2},
    };
    // Each set is checked for its number of variables, its function ids and the id it begins with;
    // the profile set offers fewer functions than the others.
    for (const auto& s : sets) {
        EXPECT_EQ(s.Items->Variables.size(), s.Variables);
        EXPECT_EQ(s.Items->Functions, s.Functions);
        EXPECT_EQ(s.Items->Variables.front(), s.First);
    }
    EXPECT_EQ(std::vector<int>(CommandVariableItems.Variables.begin(), CommandVariableItems.Variables.begin() + 5),
              (std::vector<int>{1, 2, 38, 39, 3}));
}
} // namespace
