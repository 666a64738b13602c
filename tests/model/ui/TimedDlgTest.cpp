/*
 * Tests TTimedDlg, a countdown box that disables its parent window while it exists, counts down on
 * each timer tick and closes itself at zero. TimerTimer is called directly to step the countdown
 * without waiting for the timer.
 */
#include "model/ui/TimedDlg.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

TEST(TTimedDlg, CountsDownAndClosesAtZero)
{
    QWidget main;
    main.show();
    {
        // Count of 3; the parent is disabled from construction and enabled again when dlg is
        // destroyed at the closing brace.
        TTimedDlg dlg(&main, 3);
        EXPECT_FALSE(main.isEnabled());
        EXPECT_EQ(dlg.CountLbl->text(), "3");
        dlg.show();
        // Each call lowers Count by one: after two calls 3 becomes 1 and the box stays up; the
        // third reaches 0, hides the box and stops the timer.
        dlg.TimerTimer();
        dlg.TimerTimer();
        EXPECT_EQ(dlg.CountLbl->text(), "1");
        EXPECT_TRUE(dlg.isVisible());
        dlg.TimerTimer();
        EXPECT_EQ(dlg.Count, 0);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.Timer->isActive());
    }
    EXPECT_TRUE(main.isEnabled());
}

TEST(TTimedDlg, KeepsADisabledMainWindowDisabled)
{
    QWidget main;
    main.setEnabled(false);
    {
        // Defaults are 30 counts and one-second ticks; a parent that was disabled beforehand stays
        // disabled afterwards.
        TTimedDlg dlg(&main);
        EXPECT_EQ(dlg.Count, 30);
        EXPECT_EQ(dlg.CountLbl->text(), "30");
        EXPECT_EQ(dlg.Timer->interval(), 1000);
    }
    EXPECT_FALSE(main.isEnabled());
}

TEST(TTimedDlg, ModalBoxClosesItselfOnItsTimer)
{
    TTimedDlg dlg(nullptr, 2, 5);
    dlg.Line1Lbl->setText("Error writing");
    QElapsedTimer clock;
    clock.start();
    QTimer guard; // never lets a broken countdown hang the tests
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dlg, &QDialog::accept);
    guard.start(5000);
    // exec ends as Rejected when the countdown runs out; if it hung, the guard would accept at 5
    // seconds and this check would fail.
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(dlg.Count, 0);
    // With a count of 2 the box must close well before the guard's 5 seconds.
    EXPECT_LT(clock.elapsed(), 4000);
}

TEST(TTimedDlg, CancelClosesAtOnceAndControlsHaveTheirNames)
{
    TTimedDlg dlg;
    EXPECT_EQ(dlg.objectName(), "TimedDlg");
    EXPECT_EQ(dlg.windowTitle(), "Nerolt 7");
    EXPECT_EQ(dlg.size(), QSize(768, 124));
    for (const char* name : {"Line1Lbl", "Line2Lbl", "Line3Lbl", "CountLbl"})
        EXPECT_NE(dlg.findChild<QLabel*>(name), nullptr) << name;
    EXPECT_TRUE(dlg.Line2Lbl->font().bold());
    EXPECT_TRUE(dlg.Line3Lbl->wordWrap());
    dlg.show();
    // Cancel hides the box without touching Count, which stays at the default 30.
    dlg.CancelBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Count, 30);
}

// A third line longer than its two rows makes the box taller, so none of it hides behind the count and
// the Cancel button; "\r" breaks the line. A short one keeps the box as it is.
TEST(TTimedDlg, LongThirdLineMakesTheBoxTaller)
{
    TTimedDlg shortBox;
    shortBox.SetLine3("One line.");
    EXPECT_EQ(shortBox.size(), QSize(768, 124));

    TTimedDlg dlg;
    const QString sentence = "The settings are kept in another folder because this one cannot be written. ";
    // The single "\r" must come out as exactly one line break in the label.
    dlg.SetLine3(sentence.repeated(4) + "\rIt is kept as it is.");
    EXPECT_EQ(dlg.Line3Lbl->text().count('\n'), 1);
    EXPECT_GT(dlg.height(), 124);
    EXPECT_GE(dlg.Line3Lbl->height(), dlg.Line3Lbl->heightForWidth(dlg.Line3Lbl->width()));
    // The count label and the Cancel button are moved below the grown third line.
    EXPECT_GE(dlg.CountLbl->y(), dlg.Line3Lbl->geometry().bottom());
    EXPECT_GE(dlg.CancelBtn->y(), dlg.Line3Lbl->geometry().bottom());
    EXPECT_LE(dlg.CancelBtn->geometry().bottom(), dlg.height());
}
