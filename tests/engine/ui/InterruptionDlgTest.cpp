/*
 * Tests TInterruptionDlg, the modal dialog that asks what to do after the copy or compare of a
 * file pair fails. Options and Failure build the inputs that Fill shows. ExecWith runs the dialog
 * modally and drives it from inside the exec loop. After opening, the dialog ignores Enter and Esc
 * and keeps its buttons disabled until TimerTimer runs; after that, each button closes it with its
 * own ir answer. Delete first asks for confirmation through the ScriptedUi port. The layout tests
 * check shortened labels and that a long hint pushes the buttons below the bevel.
 */
#include "engine/ui/InterruptionDlg.h"

#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Only ProfileName is set, and the captions use its file name part.
cMessageOptions Options()
{
    cMessageOptions options;
    options.ProfileName = "C:\\Profiles\\Backup.nrp";
    return options;
}

// Sizes, dates and times are passed as ready-made text, and the dialog shows them as given.
cInterruption Failure(cWorkMode mode)
{
    cInterruption i;
    i.WorkMode = mode;
    i.Pair.From = {"C:\\Data\\Reports\\", "Annual.xlsx", "12,345", "3/1/2025", "12:00:00 PM"};
    i.Pair.To = {"E:\\Backup\\Data\\Reports\\", "Annual.xlsx", "12,000", "2/1/2025", "11:00:00 AM"};
    i.Hint = "The process cannot access the file because it is being used by another process.";
    return i;
}

// Shows the dialog modally and runs Steps once it is open; returns its result.
int ExecWith(TInterruptionDlg& dlg, std::function<void()> steps)
{
    // A zero-delay timer fires only once exec has entered its event loop, so the steps see an open
    // dialog.
    QTimer::singleShot(0, &dlg, std::move(steps));
    // Result -1 matches no ir answer, so a dialog the steps fail to close ends in a failed check
    // instead of a hang.
    QTimer::singleShot(5000, &dlg, [&dlg] { dlg.done(-1); }); // never hang the tests
    return dlg.exec();
}
} // namespace

TEST(TInterruptionDlg, IgnoresEnterDuringItsFirstSecondAndRetriesAfterIt)
{
    ScriptedUi port;
    // With the default lock interval, the tests end the lock by calling TimerTimer by hand.
    TInterruptionDlg dlg(Options(), true, {});
    dlg.Fill(Failure(wmCopy));
    bool openAfterEarlyEnter = false;
    const int result = ExecWith(dlg, [&] {
        EXPECT_FALSE(dlg.RetryBtn->isEnabled());
        // Both Return and Esc are ignored while locked, so the dialog stays open.
        QTest::keyClick(&dlg, Qt::Key_Return);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        openAfterEarlyEnter = dlg.isVisible();
        // Calling TimerTimer directly stands for the interval running out: it stops the timer,
        // enables the buttons and puts focus on Retry.
        dlg.TimerTimer(); // the second is over
        EXPECT_FALSE(dlg.Timer->isActive());
        EXPECT_EQ(dlg.focusWidget(), dlg.RetryBtn);
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(openAfterEarlyEnter);
    EXPECT_EQ(result, irRetry);
}

TEST(TInterruptionDlg, ItsOwnTimerEndsTheLock)
{
    ScriptedUi port;
    // The last argument sets the lock to 20 ms, so the real timer has ended the lock well before
    // the key press at 200 ms.
    TInterruptionDlg dlg(Options(), true, {}, nullptr, 20);
    dlg.Fill(Failure(wmCopy));
    QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Return); });
    QTimer::singleShot(200, &dlg, [&] { QTest::keyClick(dlg.focusWidget(), Qt::Key_Return); });
    QTimer::singleShot(5000, &dlg, [&dlg] { dlg.done(-1); });
    EXPECT_EQ(dlg.exec(), irRetry);
}

TEST(TInterruptionDlg, EscQuitsOnceTheButtonsWork)
{
    ScriptedUi port;
    TInterruptionDlg dlg(Options(), true, {});
    dlg.Fill(Failure(wmCopy));
    EXPECT_EQ(ExecWith(dlg,
                       [&] {
                           // Esc works only after the lock has ended, and then answers irQuit.
                           dlg.TimerTimer();
                           QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);
                       }),
              irQuit);
}

TEST(TInterruptionDlg, EveryButtonGivesItsAnswer)
{
    ScriptedUi port;
    const std::pair<const char*, int> buttons[] = {{"RetryBtn", irRetry},
                                                   {"NextFileBtn", irNextFile},
                                                   {"NextFolderBtn", irNextFolder},
                                                   {"EndBtn", irEnd},
                                                   {"QuitBtn", irQuit}};
    // Each button gets a fresh dialog because a click closes it. Fill is skipped, so the answers
    // need no pair.
    for (const auto& [name, answer] : buttons) {
        TInterruptionDlg dlg(Options(), true, {});
        EXPECT_EQ(ExecWith(dlg,
                           [&] {
                               dlg.TimerTimer();
                               dlg.findChild<QPushButton*>(name)->click();
                           }),
                  answer)
            << name;
    }
}

TEST(TInterruptionDlg, DeleteAnsweredNoKeepsItOpenAndYesDeletes)
{
    ScriptedUi port;
    // The queued answers are used in order: No for the first box, Yes for the second.
    port.AnswerNext(mrNo);
    port.AnswerNext(mrYes);
    TInterruptionDlg dlg(Options(), true, {});
    dlg.Fill(Failure(wmCopy));
    bool openAfterNo = false;
    bool enabledAfterNo = false;
    const int result = ExecWith(dlg, [&] {
        dlg.TimerTimer();
        dlg.DeleteBtn->click();
        openAfterNo = dlg.isVisible();
        // After a No, the buttons are enabled again, so a refused Delete leaves the dialog usable.
        enabledAfterNo = dlg.RetryBtn->isEnabled() && dlg.DeleteBtn->isEnabled();
        dlg.DeleteBtn->click();
    });
    EXPECT_TRUE(openAfterNo);
    EXPECT_TRUE(enabledAfterNo);
    EXPECT_EQ(result, irDelete);
    ASSERT_EQ(port.Boxes.size(), 2u);
    const cMessageBox& box = port.Boxes[0];
    EXPECT_EQ(box.Caption, "Backup.nrp - Nerolt 7");
    // In copy mode the confirmation names both full paths, separated by \r.
    EXPECT_EQ(box.Text, "Delete this file pair?\r\rC:\\Data\\Reports\\Annual.xlsx\r"
                        "E:\\Backup\\Data\\Reports\\Annual.xlsx");
    EXPECT_EQ(box.Type, mtConfirmation);
    EXPECT_EQ(box.Buttons, mbYesNo);
    EXPECT_EQ(box.HelpTopic, "Interruption");
    EXPECT_EQ(box.Preset, mrNo);
}

TEST(TInterruptionDlg, ComparingTextsAndShortenedLabels)
{
    ScriptedUi port;
    port.AnswerNext(mrNo);
    TInterruptionDlg dlg(Options(), true, {});
    cInterruption i = Failure(wmVerify);
    // Twenty repeats make a From folder too long for its label. It is shortened with " ... " once
    // show has laid the dialog out.
    i.Pair.From.Dir = "C:\\" + QString("Very long folder name\\").repeated(20);
    dlg.Fill(i);
    EXPECT_EQ(dlg.windowTitle(), "Interruption - Backup.nrp - Nerolt 7");
    EXPECT_EQ(dlg.Line1Lbl->text(), "Comparing");
    EXPECT_EQ(dlg.Line3Lbl->text(), "to");
    EXPECT_EQ(dlg.Line5Lbl->text(), "interrupted:");
    EXPECT_EQ(dlg.EndBtn->text(), "End of comparing");
    EXPECT_EQ(dlg.HintLbl->text(), i.Hint);
    EXPECT_EQ(dlg.ToSizeLbl->text(), "12,000");
    dlg.show();
    EXPECT_TRUE(dlg.FromDirLbl->text().contains(" ... "));
    dlg.TimerTimer();
    dlg.DeleteBtn->click();
    ASSERT_EQ(port.Boxes.size(), 1u);
    // In compare mode the confirmation names only the From file.
    EXPECT_EQ(port.Boxes[0].Text, "Delete this file?\r\r" + i.Pair.From.Dir + "Annual.xlsx");
}

// Cut to a narrow screen, the dialog gives a long hint the lines it needs and keeps its buttons below it,
// within the window.
TEST(TInterruptionDlg, ALongHintOnANarrowWindowPushesTheButtonsDown)
{
    ScriptedUi port;
    for (const int width : {782, 632}) {
        TInterruptionDlg dlg(Options(), true, {});
        cInterruption i = Failure(wmCopy);
        i.Hint = "Multiple connections to a server or shared resource by the same user, using more than one "
                 "user name, are not allowed. Disconnect all previous connections to the server or shared "
                 "resource and try again.";
        dlg.Fill(i);
        dlg.show();
        dlg.setMinimumWidth(width);
        dlg.resize(width, dlg.height());
        QCoreApplication::processEvents();
        ASSERT_EQ(dlg.width(), width);
        // The hint must be at least as tall as heightForWidth at its actual width, so the wrapped
        // text gets all its lines.
        EXPECT_GE(dlg.HintLbl->height(), dlg.HintLbl->heightForWidth(dlg.HintLbl->width())) << width;
        EXPECT_GT(dlg.Bevel->y(), dlg.HintLbl->geometry().bottom()) << width;
        for (QPushButton* button : dlg.findChildren<QPushButton*>()) {
            // mapTo gives each button's position in dialog coordinates, wherever the button sits
            // in nested layouts.
            const QRect at(button->mapTo(&dlg, QPoint(0, 0)), button->size());
            EXPECT_GT(at.top(), dlg.Bevel->y()) << width << " " << button->objectName().toStdString();
            EXPECT_TRUE(dlg.rect().contains(at)) << width << " " << button->objectName().toStdString();
        }
    }
}
