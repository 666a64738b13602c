/*
 * Tests the scheduler dialog and its Fill dialog against the global schedule
 * Parameters.Scheduleds, where each item stores a 32-bit entry as its object. An entry is day
 * flags, optionally scOff, ORed with a minute of the day. The fixture saves the file type,
 * schedule and dirty flag, sets a profile file type with an empty schedule, and restores all three
 * afterwards. Store writes entries, and a dialog is then built and driven by clicks, keys, mouse
 * drags and accessibility calls. Stored reads back what OK wrote, and the checks compare entry
 * lists, selection and what is drawn or spoken.
 */
#include "app/ui/SchedulerDlg.h"

#include "app/ScheduleEditing.h"
#include "app/Scheduler.h"
#include "model/Global.h"
#include "model/MyStringList.h"
#include "model/ui/NumberEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Minute of the day: At(9, 30) is 570 and At(18, 0) is 1080, matching the list texts "0570" and
// "1080".
constexpr std::uint32_t At(int hour, int minute)
{
    return std::uint32_t(hour * 60 + minute);
}

class SchedulerDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Parameters is global, so these three fields are saved here and written back in TearDown;
        // otherwise one test's schedule and dirty flag would leak into the next.
        SavedType = Parameters.FileType;
        SavedSchedule = Parameters.Scheduleds;
        WasDirty = Parameters.IsDirty;
        // With ftProfile the dialog edits the schedule; with ftUnknown it gets no pScheduleds, as
        // OkWithoutAFileOnlyMarksItChanged shows.
        Parameters.FileType = ftProfile;
        Parameters.IsDirty = false;
        Parameters.Scheduleds.Clear();
    }
    void TearDown() override
    {
        Parameters.FileType = SavedType;
        Parameters.Scheduleds = SavedSchedule;
        Parameters.IsDirty = WasDirty;
    }
    // Appends each value as the object of an empty-string item, in the order given, with no
    // sorting.
    static void Store(std::initializer_list<std::uint32_t> entries)
    {
        for (const std::uint32_t e : entries)
            Parameters.Scheduleds.AddObject(QString(), qint64(e));
    }
    // Reads the objects back as 32-bit values in list order.
    static std::vector<std::uint32_t> Stored()
    {
        std::vector<std::uint32_t> entries;
        for (int i = 0; i < Parameters.Scheduleds.Count(); ++i)
            entries.push_back(std::uint32_t(Parameters.Scheduleds.Objects(i)));
        return entries;
    }
    // Drags and grabs need a shown, exposed window; an ASSERT inside a void helper returns only
    // from the helper.
    static void Show(TSchedulerDlg& dlg)
    {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }

    cFileType SavedType = ftUnknown;
    TMyStringList SavedSchedule;
    bool WasDirty = false;
};
} // namespace

TEST_F(SchedulerDialog, OkStoresSortedEntriesAndMarksTheFileChanged)
{
    // Stored out of order; the dialog lists them by time here: 6:00 (360), 9:30 (570), 18:00
    // (1080).
    Store({scMonday | At(18, 0), scTuesday | At(6, 0), scOff | scFriday | At(9, 30)});
    TSchedulerDlg dlg;
    EXPECT_EQ(dlg.Entries(), (std::vector<std::uint32_t>{scTuesday | At(6, 0), scOff | scFriday | At(9, 30),
                                                         scMonday | At(18, 0)}));
    // Row 1 holds the 9:30 entry, shown as its minute count 570 padded to four digits.
    EXPECT_EQ(dlg.ListBox->item(1)->text(), QStringLiteral("0570"));
    // Plus puts scNewEntry at the top and selects it, so it is also first in what OK stores.
    dlg.PlusBtnClick();
    EXPECT_EQ(dlg.SelectedIndex(), 0);
    dlg.OKBtn->click();
    EXPECT_TRUE(Parameters.IsDirty);
    EXPECT_EQ(Stored(), (std::vector<std::uint32_t>{scNewEntry, scTuesday | At(6, 0),
                                                    scOff | scFriday | At(9, 30), scMonday | At(18, 0)}));
    // Only the objects carry entries; the string of every stored item stays empty.
    for (int i = 0; i < Parameters.Scheduleds.Count(); ++i)
        EXPECT_TRUE(Parameters.Scheduleds[i].isEmpty());
}

TEST_F(SchedulerDialog, CancelChangesNothing)
{
    Store({scMonday | At(18, 0), scTuesday | At(6, 0)});
    TSchedulerDlg dlg;
    dlg.PlusBtnClick();
    dlg.CancelBtn->click();
    // Cancel discards the added entry and leaves IsDirty false.
    EXPECT_FALSE(Parameters.IsDirty);
    EXPECT_EQ(Stored(), (std::vector<std::uint32_t>{scMonday | At(18, 0), scTuesday | At(6, 0)}));
}

TEST_F(SchedulerDialog, OkWithoutAFileOnlyMarksItChanged)
{
    // Without a file the dialog has nothing to edit: pScheduleds is null and the list is empty. OK
    // still sets IsDirty, but the stored entry is left as it was.
    Parameters.FileType = ftUnknown;
    Store({At(1, 0)});
    TSchedulerDlg dlg;
    EXPECT_EQ(dlg.pScheduleds, nullptr);
    EXPECT_EQ(dlg.ListBox->count(), 0);
    dlg.PlusBtnClick();
    dlg.OKBtn->click();
    EXPECT_TRUE(Parameters.IsDirty);
    EXPECT_EQ(Stored(), (std::vector<std::uint32_t>{At(1, 0)}));
}

TEST_F(SchedulerDialog, DraggingAMarkerMovesResortsAndKeepsItSelected)
{
    Store({scMonday | At(3, 0), scTuesday | At(4, 0), scWednesday | At(9, 0)});
    TSchedulerDlg dlg;
    Show(dlg);
    const cClockGeometry g = dlg.Geometry();
    // Grab the 3:00 marker just outside the rim and drag it to the bottom of the lower face (18:00).
    const QPoint grab = g.PointAt(0, 0, dlg.Radius + 3);
    QTest::mousePress(dlg.ClockLst, Qt::LeftButton, {}, grab);
    EXPECT_TRUE(dlg.Pressed);
    EXPECT_EQ(dlg.SelectedIndex(), 0);
    const QPoint bottom = g.Centre(1) + QPoint(0, dlg.Radius);
    // The bottom of face 0 is 6:00 (360 / 2 - 90 = 90 degrees), so the entry's time changes during
    // the drag, before any release.
    QTest::mouseMove(dlg.ClockLst, g.Centre(0) + QPoint(0, dlg.Radius));
    EXPECT_EQ(dlg.Entry(0), scMonday | At(6, 0)); // the time follows the mouse at once
    // The bottom of face 1 is twelve hours later, at 18:00.
    QTest::mouseMove(dlg.ClockLst, bottom);
    QTest::mouseRelease(dlg.ClockLst, Qt::LeftButton, {}, bottom);
    EXPECT_FALSE(dlg.Pressed);
    // After release the list is re-sorted to 4:00, 9:00, 18:00; the dragged Monday entry moves
    // from index 0 to 2 and stays selected.
    EXPECT_EQ(dlg.Entries(), (std::vector<std::uint32_t>{scTuesday | At(4, 0), scWednesday | At(9, 0),
                                                         scMonday | At(18, 0)}));
    EXPECT_EQ(dlg.SelectedIndex(), 2);
    EXPECT_EQ(dlg.ListBox->item(2)->text(), QStringLiteral("1080"));
    EXPECT_TRUE(dlg.MinusBtn->isEnabled());

    // A press beside every marker selects nothing and starts no drag.
    QTest::mousePress(dlg.ClockLst, Qt::LeftButton, {}, g.Centre(0));
    EXPECT_FALSE(dlg.Pressed);
    QTest::mouseRelease(dlg.ClockLst, Qt::LeftButton, {}, g.Centre(0));
    EXPECT_EQ(dlg.SelectedIndex(), 2);
}

TEST_F(SchedulerDialog, ClicksOnTheRowSwitchTheEntryAndItsDays)
{
    Store({scMonday | At(9, 30)});
    TSchedulerDlg dlg;
    Show(dlg);
    // Clicks are aimed at the vertical middle of row 0 and the horizontal middle of each column.
    const QRect row = dlg.ListBox->visualItemRect(dlg.ListBox->item(0));
    auto click = [&](int column) {
        const int x = dlg.Columns.Left(column) + dlg.Columns.Width(column) / 2;
        QTest::mouseClick(dlg.ListBox->viewport(), Qt::LeftButton, {}, QPoint(x, row.center().y()));
    };
    // A click on the tick column sets scOff.
    click(ColumnTick);
    EXPECT_EQ(dlg.Entry(0), scOff | scMonday | At(9, 30));
    click(1); // Monday off
    click(3); // Wednesday on
    // A click on the time column leaves the entry as it is.
    click(ColumnTime);
    EXPECT_EQ(dlg.Entry(0), scOff | scWednesday | At(9, 30));
    // A right click on column 7 changes nothing; only the left button switches.
    QTest::mouseClick(dlg.ListBox->viewport(), Qt::RightButton, {},
                      QPoint(dlg.Columns.Left(7) + 5, row.center().y()));
    EXPECT_EQ(dlg.Entry(0), scOff | scWednesday | At(9, 30));
}

TEST_F(SchedulerDialog, MinusSelectsTheNextEntryOrDisablesItself)
{
    Store({At(1, 0), At(2, 0), At(3, 0), At(4, 0)});
    TSchedulerDlg dlg;
    Show(dlg);
    // With nothing selected, Minus starts disabled.
    EXPECT_FALSE(dlg.MinusBtn->isEnabled());
    // Two entries selected: the entry now at the lowest removed place is selected.
    dlg.ListBox->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    dlg.ListBox->setCurrentRow(2, QItemSelectionModel::Select);
    ASSERT_TRUE(dlg.MinusBtn->isEnabled());
    dlg.MinusBtn->click();
    EXPECT_EQ(dlg.Entries(), (std::vector<std::uint32_t>{At(1, 0), At(4, 0)}));
    // Index 1 was the lowest removed place and now holds 4:00.
    EXPECT_EQ(dlg.SelectedIndex(), 1);
    // The last entry: the new last one is selected.
    QTest::keyClick(dlg.ListBox, Qt::Key_Delete);
    EXPECT_EQ(dlg.Entries(), (std::vector<std::uint32_t>{At(1, 0)}));
    EXPECT_EQ(dlg.SelectedIndex(), 0);
    // The only entry: nothing is left to remove.
    dlg.MinusBtn->click();
    EXPECT_EQ(dlg.ListBox->count(), 0);
    EXPECT_FALSE(dlg.MinusBtn->isEnabled());
    // Insert adds a new entry.
    QTest::keyClick(dlg.ListBox, Qt::Key_Insert);
    EXPECT_EQ(dlg.Entries(), (std::vector<std::uint32_t>{scNewEntry}));
    EXPECT_TRUE(dlg.MinusBtn->isEnabled());
    // Shift+Insert adds nothing, so the count stays 1.
    QTest::keyClick(dlg.ListBox, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(dlg.ListBox->count(), 1);
}

TEST_F(SchedulerDialog, DeleteRemovesTheEntryWithTheFocusWhenNoneIsSelected)
{
    Store({At(1, 0), At(2, 0), At(3, 0)});
    TSchedulerDlg dlg;
    Show(dlg);
    // Entering the list gives its first entry the focus without selecting it.
    dlg.ListBox->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(dlg.ListBox->currentRow(), 0);
    ASSERT_TRUE(dlg.ListBox->selectedItems().isEmpty());
    QTest::keyClick(dlg.ListBox, Qt::Key_Delete);
    EXPECT_EQ(dlg.Entries(), (std::vector<std::uint32_t>{At(2, 0), At(3, 0)}));
    // The new first entry, 2:00, becomes selected.
    EXPECT_EQ(dlg.SelectedIndex(), 0);
    // Elsewhere Delete needs a selection: the clock has none to act on.
    dlg.ListBox->clearSelection();
    dlg.ClockLst->setFocus();
    // With the selection cleared and the focus on the clock, Delete removes nothing.
    QTest::keyClick(dlg.ClockLst, Qt::Key_Delete);
    EXPECT_EQ(dlg.ListBox->count(), 2);
}

TEST_F(SchedulerDialog, ValuesThatAreNoTimeStayAsTheyAreAndCanBeRemoved)
{
    // 1500 is beyond the last minute of a day, 1439 (23:59).
    const std::uint32_t late = scMonday | 1500u;
    const std::uint32_t odd = scMonday | 0x00020000u | At(1, 0);
    Store({late, odd});
    TSchedulerDlg dlg;
    Show(dlg);
    // Entry 1 is late, 1500; it has no time text.
    EXPECT_EQ(EntryTimeText(dlg.Entry(1)), QStringLiteral("--:--"));
    // Neither has a marker: a press where 1:00 or 1500 / 2 - 90 degrees would lie grabs nothing.
    const cClockGeometry g = dlg.Geometry();
    // 1:00 lies at MinutesToAngle(60), just beyond the rim; nothing is grabbed there either.
    QTest::mousePress(dlg.ClockLst, Qt::LeftButton, {}, g.PointAt(0, MinutesToAngle(60), dlg.Radius + 3));
    EXPECT_FALSE(dlg.Pressed);
    QTest::mouseRelease(dlg.ClockLst, Qt::LeftButton);
    dlg.OKBtn->click();
    // Both entries are written back unchanged, odd before late.
    EXPECT_EQ(Stored(), (std::vector<std::uint32_t>{odd, late}));

    // A second dialog loads them again; Select all and Minus remove both, so OK leaves the
    // schedule empty.
    TSchedulerDlg again;
    again.ListBox->selectAll();
    again.MinusBtnClick();
    again.OKBtn->click();
    EXPECT_TRUE(Stored().empty());
}

TEST_F(SchedulerDialog, FillAddsTheSeriesAndKeepsTheSelection)
{
    Store({At(8, 30)});
    TSchedulerDlg dlg;
    // Select 8:30 so the test can check that Fill keeps the selection.
    dlg.ListBox->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    // FillBtnClick blocks in the modal Fill dialog, so the zero timer fires while that dialog is
    // open. The timer asks for 8:00 to 9:00 every 20 minutes on DayChk 0 and 6 (scMonday |
    // scSunday), then presses OK.
    QTimer::singleShot(0, [] {
        auto* fill = qobject_cast<TFillDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(fill, nullptr);
        fill->FromTmp->setTime(QTime(8, 0));
        fill->UntilTmp->setTime(QTime(9, 0));
        fill->EveryEdt->SetText(QStringLiteral("20"));
        fill->DayChk[0]->setChecked(true);
        fill->DayChk[6]->setChecked(true);
        fill->OKBtn->click();
    });
    dlg.FillBtnClick();
    const std::uint32_t days = scMonday | scSunday;
    // The series 8:00, 8:20, 8:40, 9:00 adds four entries around the old 8:30, which keeps its own
    // days, making five.
    EXPECT_EQ(dlg.Entries(), (std::vector<std::uint32_t>{days | At(8, 0), days | At(8, 20), At(8, 30),
                                                         days | At(8, 40), days | At(9, 0)}));
    // The 8:30 entry is still selected at its new index 2.
    EXPECT_EQ(dlg.SelectedIndex(), 2);

    // Cancel adds nothing.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    dlg.FillBtnClick();
    EXPECT_EQ(dlg.ListBox->count(), 5);
}

TEST_F(SchedulerDialog, FillWordingAndMaxima)
{
    TFillDlg fill;
    // Only the part of the title before " - " is compared.
    EXPECT_EQ(fill.windowTitle().section(QStringLiteral(" - "), 0, 0), QStringLiteral("Fill"));
    EXPECT_EQ(fill.EveryEdt->Value(), 1);
    EXPECT_EQ(fill.EveryCbo->itemText(0), QStringLiteral("minute"));
    EXPECT_EQ(fill.EveryCbo->itemText(1), QStringLiteral("hour"));
    // 1439 minutes is the largest step in minutes, one less than the 1440 in a day.
    EXPECT_EQ(fill.EveryEdt->Max(), 1439);
    fill.EveryCbo->setCurrentIndex(1);
    // A value of 100 turns the unit names plural.
    fill.EveryEdt->SetValue(100);
    EXPECT_EQ(fill.EveryCbo->itemText(0), QStringLiteral("minutes"));
    EXPECT_EQ(fill.EveryCbo->itemText(1), QStringLiteral("hours"));
    EXPECT_EQ(fill.EveryCbo->currentIndex(), 1); // the unit stays when the wording changes
    // Applying the hour unit lowers the maximum to 23 and clamps 100 down to 23.
    fill.EveryCboChange();
    EXPECT_EQ(fill.EveryEdt->Max(), 23);
    EXPECT_EQ(fill.EveryEdt->Value(), 23);
    fill.EveryCbo->setCurrentIndex(0);
    fill.EveryCboChange();
    EXPECT_EQ(fill.EveryEdt->Max(), 1439);
    // Going back to minutes raises the maximum, and 23 is kept because it still fits.
    EXPECT_EQ(fill.EveryEdt->Value(), 23);
    fill.EveryEdt->SetValue(1);
    EXPECT_EQ(fill.EveryCbo->itemText(0), QStringLiteral("minute"));
    EXPECT_EQ(fill.Days(), 0u);
    fill.EveryBtn->click();
    // EveryBtn sets seven bits, 24 to 30, one for each of the seven DayChk boxes.
    EXPECT_EQ(fill.Days(), 0x7F000000u);
}

TEST_F(SchedulerDialog, TheKeyboardSetsTimesAndDays)
{
    Store({scMonday | At(9, 0), scTuesday | At(12, 0)});
    TSchedulerDlg dlg;
    Show(dlg);
    // In the list: the arrows choose an entry, Space switches it, digits 1 to 7 flip its days.
    dlg.ListBox->setFocus();
    dlg.ListBox->setCurrentRow(0);
    // Space sets scOff, 3 switches Wednesday on, and 1 switches Monday off.
    QTest::keyClick(dlg.ListBox, Qt::Key_Space);
    QTest::keyClick(dlg.ListBox, Qt::Key_3);
    QTest::keyClick(dlg.ListBox, Qt::Key_1);
    EXPECT_EQ(dlg.Entry(0), scOff | scWednesday | At(9, 0));
    // The spoken row gives the time, the off state, the days on, and then every day not on.
    EXPECT_EQ(dlg.ListBox->item(0)->data(Qt::AccessibleTextRole).toString(),
              EntryTimeText(dlg.Entry(0)) + ", switched off, on Wednesday, not on Monday, Tuesday, Thursday, "
                                            "Friday, Saturday, Sunday");

    // On the clock: an arrow is a minute, a page an hour; the entry keeps its place in time order.
    const struct
    {
        Qt::Key Key;
        std::uint32_t Minute;
    } steps[] = {{Qt::Key_Up, At(9, 1)},       {Qt::Key_Left, At(9, 0)},     {Qt::Key_Down, At(8, 59)},
                 {Qt::Key_PageUp, At(9, 59)},  {Qt::Key_PageUp, At(10, 59)}, {Qt::Key_PageUp, At(11, 59)},
                 {Qt::Key_PageUp, At(12, 59)}, {Qt::Key_Right, At(13, 0)}};
    dlg.ClockLst->setFocus();
    for (const auto& s : steps) {
        QTest::keyClick(dlg.ClockLst, s.Key);
        ASSERT_GE(dlg.SelectedIndex(), 0);
        EXPECT_EQ(dlg.Entry(dlg.SelectedIndex()), scOff | scWednesday | s.Minute) << s.Minute;
    }
    EXPECT_EQ(dlg.SelectedIndex(), 1);
    // The clock reads the time it was set to, and nothing else changes with it.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(dlg.ClockLst);
    // The text is trimmed, so spacing in EntryTimeText does not matter; the description stays
    // empty.
    EXPECT_EQ(read->textInterface()->text(0, -1), EntryTimeText(At(13, 0)).trimmed());
    EXPECT_EQ(read->text(QAccessible::Description), QString());

    // Typed times: four digits at once, fewer with Enter (which leaves the dialog open), one or two
    // digits whole hours; what is no time changes nothing.
    const struct
    {
        const char* Typed;
        bool Enter;
        std::uint32_t Minute;
    } typed[] = {{"0745", false, At(7, 45)}, {"9:30", true, At(9, 30)}, {"1815", false, At(18, 15)},
                 {"6", true, At(6, 0)},      {"2500", false, At(6, 0)}, {"12:", true, At(6, 0)}};
    for (const auto& t : typed) {
        QTest::keyClicks(dlg.ClockLst, QLatin1String(t.Typed));
        if (t.Enter)
            QTest::keyClick(dlg.ClockLst, Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.Entry(dlg.SelectedIndex()), scOff | scWednesday | t.Minute) << t.Typed;
        // The typed buffer is emptied after each attempt, whether or not it was applied.
        EXPECT_TRUE(dlg.ClockLst->Typed.isEmpty());
    }
    dlg.OKBtn->click();
    // The Tuesday entry was never touched and keeps its values.
    EXPECT_EQ(Stored(), (std::vector<std::uint32_t>{scOff | scWednesday | At(6, 0), scTuesday | At(12, 0)}));
}

TEST_F(SchedulerDialog, TheListAndTheClockHaveNames)
{
    Store({scMonday | At(9, 0)});
    TSchedulerDlg dlg;
    Show(dlg);
    EXPECT_FALSE(dlg.ListBox->accessibleName().isEmpty());
    EXPECT_FALSE(dlg.ClockLst->accessibleName().isEmpty());
    // A day that is off is drawn with its name: the row differs from one with no day names.
    const QRect box(dlg.Columns.Left(2), 0, dlg.Columns.Width(2),
                    dlg.ListBox->visualItemRect(dlg.ListBox->item(0)).height());
    QImage off = dlg.ListBox->viewport()->grab(box).toImage();
    QImage blank(off.size(), off.format());
    blank.fill(dlg.ListBox->palette().color(QPalette::Base));
    int differing = 0;
    // Margins of 6 pixels above and below, and half the gap plus 2 at the sides, keep the cell
    // edges out, so only the text area is compared with the plain base color.
    for (int y = 6; y < off.height() - 6; ++y)
        for (int x = dlg.Gap / 2 + 2; x < off.width() - dlg.Gap / 2 - 2; ++x)
            differing += off.pixel(x, y) != blank.pixel(x, y);
    EXPECT_GT(differing, 0);
}

// Plus leaves the focus on the new entry, whose days 1 to 7 then flip; the clock reads the selected
// entry's time as its value.
TEST_F(SchedulerDialog, PlusGoesToTheNewEntryAndTheClockReadsItsTime)
{
    Store({scMonday | At(9, 0)});
    TSchedulerDlg dlg;
    Show(dlg);
    // The keyboard focus moves only inside the active window.
    QApplication::setActiveWindow(&dlg);
    dlg.PlusBtn->setFocus();
    // Space presses Plus, which must add an entry and move the focus to the list.
    QTest::keyClick(dlg.PlusBtn, Qt::Key_Space);
    ASSERT_EQ(dlg.ListBox->count(), 2);
    EXPECT_EQ(QApplication::focusWidget(), dlg.ListBox);
    const int row = dlg.SelectedIndex();
    ASSERT_GE(row, 0);
    const std::uint32_t added = dlg.Entry(row);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    // Key 1 toggles Monday, so the new value is the old one XOR scMonday.
    EXPECT_EQ(dlg.Entry(row), added ^ scMonday);

    QAccessibleInterface* clock = QAccessible::queryAccessibleInterface(dlg.ClockLst);
    ASSERT_NE(clock, nullptr);
    // A spin box of times: screen readers read a dial's value as a bare number.
    EXPECT_EQ(clock->role(), QAccessible::SpinBox);
    EXPECT_EQ(clock->text(QAccessible::Value), EntryTimeText(dlg.Entry(row)).trimmed());
    ASSERT_NE(clock->textInterface(), nullptr);
    EXPECT_EQ(clock->textInterface()->text(0, -1), EntryTimeText(dlg.Entry(row)).trimmed());
    ASSERT_NE(clock->valueInterface(), nullptr);
    // The numeric value is the minute of the day alone, with the day and off bits masked away.
    EXPECT_EQ(clock->valueInterface()->currentValue().toInt(), int(dlg.Entry(row) & scMinuteMask));
    // At(7, 30) is 450; setting it through the accessibility value changes the selected entry's
    // minutes and the text that is read out.
    clock->valueInterface()->setCurrentValue(At(7, 30));
    EXPECT_EQ(dlg.Entry(dlg.SelectedIndex()) & scMinuteMask, At(7, 30));
    EXPECT_EQ(clock->textInterface()->text(0, -1), EntryTimeText(At(7, 30)).trimmed());
}

