/*
 * Tests cWidgetUi against plain Qt controls: the texts, progress bar, heartbeat and tray action it
 * sets once attached, plus the countdown and message boxes it opens. Modal boxes are answered by a
 * zero-delay timer queued before the blocking call, so the timer runs inside the box's event loop.
 */
#include "app/ui/WidgetUi.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {
// Answers the next modal box with a key, once it is open.
void PressInNextModal(Qt::Key key)
{
    QTimer::singleShot(0, [key] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        // The key goes to the active modal widget, so Return presses that box's default button.
        QTest::keyClick(w, key);
    });
}
} // namespace

TEST(WidgetUi, DrivesTheMainWindowsControls)
{
    QWidget main;
    QLabel info1(&main), info2(&main), info3(&main), heartbeat(&main);
    QProgressBar bar(&main);
    QAction cancel(&main);
    bool blocked = false;
    main.show();
    info2.resize(300, 20);
    // Hidden at the start, so the first toggle shows it and the second hides it again.
    heartbeat.hide();

    cWidgetUi ui;
    ui.SetInfoText(cInfoLabel::Info1Lbl, "Copying"); // nothing attached yet: nothing happens
    EXPECT_TRUE(ui.InfoText(cInfoLabel::Info1Lbl).isEmpty());
    // The slots hold the main window, the three labels, the heartbeat, the bar, the tray cancel
    // action and a callback that receives the timer-blocked flag.
    ui.Attach({&main, &info1, &info2, &info3, &heartbeat, &bar, &cancel, [&](bool b) { blocked = b; }});

    ui.SetInfoText(cInfoLabel::Info1Lbl, "Copying");
    ui.SetInfoText(cInfoLabel::Info2Lbl, "C:\\a & b.txt");
    EXPECT_EQ(info1.text(), "Copying");
    EXPECT_EQ(ui.InfoText(cInfoLabel::Info2Lbl), "C:\\a & b.txt");
    ui.SetInfo3Visible(false);
    EXPECT_FALSE(ui.Info3Visible());
    ui.SetInfo3Visible(true);
    EXPECT_TRUE(ui.Info3Visible());
    ui.ToggleHeartbeat();
    EXPECT_TRUE(heartbeat.isVisible());
    ui.ToggleHeartbeat();
    EXPECT_FALSE(heartbeat.isVisible());

    ui.SetProgressMaximum(200);
    ui.SetProgressPosition(50);
    EXPECT_EQ(bar.maximum(), 200);
    EXPECT_EQ(bar.value(), 50);
    ui.SetProgressMaximum(qint64(1) << 40); // beyond int: scaled alike
    ui.SetProgressPosition(qint64(1) << 39);
    // 2^39 over 2^40 gives 0.5 whatever the scaling is.
    EXPECT_NEAR(double(bar.value()) / bar.maximum(), 0.5, 0.001);

    // A long current path gives way in its middle; the phase label keeps its text whole.
    info2.resize(160, 20);
    // At 160 pixels this path is too wide for Info2, which keeps its start and its extension
    // around " ... "; Info1 shows the same path whole.
    const QString path = "C:\\Projects\\Customers\\Archive\\2026\\December\\Reports\\Final summary.docx";
    ui.SetInfoText(cInfoLabel::Info2Lbl, path);
    const QString shown = ui.InfoText(cInfoLabel::Info2Lbl);
    EXPECT_TRUE(shown.contains(" ... ")) << qPrintable(shown);
    EXPECT_TRUE(shown.startsWith("C:\\Pro")) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith(".docx")) << qPrintable(shown);
    EXPECT_LE(info2.fontMetrics().horizontalAdvance(shown), info2.width());
    ui.SetInfoText(cInfoLabel::Info1Lbl, path);
    EXPECT_EQ(info1.text(), path);
    EXPECT_EQ(ui.ScreenSize(), QGuiApplication::primaryScreen()->size());

    ui.SetTrayCancelEnabled(false);
    EXPECT_FALSE(cancel.isEnabled());
    ui.SetCopyTimerBlocked(true);
    EXPECT_TRUE(blocked);
    ui.SetClipboardText("Cannot find a PDF viewer");
    EXPECT_EQ(QApplication::clipboard()->text(), "Cannot find a PDF viewer");
}

TEST(WidgetUi, CountdownBoxDisablesTheMainWindowWhileOpen)
{
    QWidget main;
    main.show();
    cWidgetUi ui;
    ui.Attach({&main, {}, {}, {}, {}, {}, {}, {}});
    bool enabledWhileOpen = true;
    QTimer::singleShot(0, [&] {
        enabledWhileOpen = main.isEnabled();
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), "TimedDlg");
        EXPECT_EQ(w->windowTitle(), "Profile - Nerolt 7");
        QTest::mouseClick(w->findChild<QWidget*>("CancelBtn"), Qt::LeftButton);
    });
    // The first field becomes the box's title, as the timer checks.
    ui.ShowCountdownBox({"Profile - Nerolt 7", "Error writing", "/very/long/path", "Disk full"});
    EXPECT_FALSE(enabledWhileOpen);
    EXPECT_TRUE(main.isEnabled());
}

TEST(WidgetUi, ShowsCatalogueBoxesWithTheirDefaultButton)
{
    cWidgetUi ui;
    cMessageBox box;
    box.Caption = QStringLiteral("Nerolt 7 - Daily.nrp");
    box.Text = QStringLiteral("60 percent of 10 files found are to be deleted.\r\rContinue?");
    box.Type = mtWarning;
    box.Buttons = mbYesNoHelp;
    box.DefaultButton = mbNo;
    PressInNextModal(Qt::Key_Return);
    // Return picks the given default, No; once DefaultButton is reset, Return answers Yes for this
    // box.
    EXPECT_EQ(ui.ShowMessageBox(box), mrNo);
    box.DefaultButton.reset();
    PressInNextModal(Qt::Key_Return);
    EXPECT_EQ(ui.ShowMessageBox(box), mrYes);
}
