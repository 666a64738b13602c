/*
 * Tests drive the progress window, the modal dialogs, the login check and the run event windows
 * through cWidgetUi and check what each leaves in the global Parameters. Each dialog test queues
 * its steps with a zero-delay timer before making the blocking call, so the steps run inside the
 * dialog's own event loop. The fixture saves the four window positions and restores them
 * afterwards, and it installs a view-log hook that only counts its calls.
 */
#include "app/ui/WidgetUi.h"

#include "engine/ui/CopyWnd.h"
#include "engine/ui/RunEventWnd.h"
#include "engine/ui/SummaryDlg.h"
#include "model/Global.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// The settings the port's windows read, as the program's provider would give them.
class WidgetUiRunWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        // Tests move windows, and closing one writes its place back into Parameters, so the old
        // places are kept here for TearDown.
        Positions = {Parameters.CopyPos, Parameters.InterruptionPos, Parameters.SizeDifferencesPos,
                     Parameters.RunStartedPos};
        Parameters.ProfileName = "C:\\Profiles\\Backup.nrp";
        Parameters.TransferSize = 0;
        Parameters.DoneSize = 0;
        // A 400 by 200 record (410 - 10, 220 - 20), which RunEventWindows expects the started
        // window to take.
        Parameters.RunStartedPos = {10, 20, 410, 220, false};
        cRunWindowHooks hooks;
        hooks.ViewLog = [this] { ++LogViews; };
        SetRunWindowHooks(hooks);
        Main.show();
        // Only the main window is attached; every other slot stays empty.
        Ui.Attach({&Main, {}, {}, {}, {}, {}, {}, {}});
    }
    void TearDown() override
    {
        // Closes whatever a test left open so the global window pointers start empty in the next
        // test.
        Ui.CloseCopyWindow();
        Ui.ReleaseRunEventWindows();
        SetRunWindowHooks({});
        Parameters.ProfileName.clear();
        Parameters.TransferSize = Parameters.DoneSize = 0;
        Parameters.CopyPos = Positions[0];
        Parameters.InterruptionPos = Positions[1];
        Parameters.SizeDifferencesPos = Positions[2];
        Parameters.RunStartedPos = Positions[3];
    }

    // Runs Steps in the next modal window once it is open.
    static void InNextModal(std::function<void(QWidget*)> steps)
    {
        // The timer fires only when an event loop runs again, which is the modal dialog's exec; an
        // ASSERT failure returns only from this lambda and leaves the dialog open.
        QTimer::singleShot(0, [steps] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            steps(w);
        });
    }

    QWidget Main;
    cWidgetUi Ui;
    int LogViews = 0;
    std::array<cWindowPos, 4> Positions;
};
} // namespace

TEST_F(WidgetUiRunWindows, ProgressWindowThroughThePort)
{
    Parameters.TransferSize = 1000;
    Parameters.CopyPos = {10, 20, 0, 0, false};
    Main.setEnabled(false); // as during a run
    Ui.OpenCopyWindow(wmVerify, true);
    ASSERT_TRUE(CopyWnd);
    EXPECT_EQ(CopyWnd->geometry().topLeft(), QPoint(10, 20)); // the client area, inside the frame
    EXPECT_TRUE(CopyWnd->isVisible());
    // The progress window and its Interrupt button stay usable even though the main window is
    // disabled.
    EXPECT_TRUE(CopyWnd->InterruptBtn->isEnabled() && CopyWnd->isEnabled());
    EXPECT_EQ(CopyWnd->windowTitle(), "Backup.nrp - Nerolt 7");
    EXPECT_EQ(CopyWnd->CopyingLbl->text(), "Comparing");

    cPairTexts pair;
    // A long source folder is shortened in its middle, while the short destination is shown whole.
    pair.From = {"C:\\" + QString("Long folder\\").repeated(30), "a.txt", "1,000", "3/1/2025", "12:00:00 PM"};
    pair.To = {"E:\\Backup\\", "a.txt", "", "", ""};
    Ui.SetCopyPair(pair);
    EXPECT_TRUE(CopyWnd->FromDirLbl->text().contains(" ... "));
    EXPECT_EQ(CopyWnd->ToDirLbl->text(), "E:\\Backup\\");
    EXPECT_EQ(CopyWnd->FromSizeLbl->text(), "1,000");
    Ui.ShowCopyProgress(500, 500);
    // 500 of the 1000 bytes set as TransferSize fills half the bar image.
    EXPECT_EQ(CopyWnd->Image->width(), CopyWnd->w / 2);
    Ui.SetCopyWarning("Verifying error");
    EXPECT_EQ(CopyWnd->RedLbl->text(), "Verifying error");
    Ui.SetCopyTimerBlocked(true);
    EXPECT_TRUE(CopyWnd->TimerBlocked());
    Ui.SetCopyTimerBlocked(false);
    EXPECT_FALSE(CopyWnd->TimerBlocked());
    CopyWnd->InterruptBtn->click();
    Ui.EnableInterrupt();
    EXPECT_TRUE(CopyWnd->InterruptBtn->isEnabled());
    // Resets the global flag so the click does not reach later tests.
    Interrupted = false;

    // Moving the window before closing it shows that CloseCopyWindow stores the place it was left
    // in.
    CopyWnd->setGeometry(QRect(QPoint(60, 70), CopyWnd->size()));
    Ui.CloseCopyWindow();
    EXPECT_FALSE(CopyWnd);
    EXPECT_EQ(Parameters.CopyPos.Left, 60); // its place is kept
    EXPECT_EQ(Parameters.CopyPos.Top, 70);
    EXPECT_TRUE(Ui.CopyRateText().isEmpty());

    Ui.OpenCopyWindow(wmCopy, false); // muted
    ASSERT_TRUE(CopyWnd);
    EXPECT_FALSE(CopyWnd->isVisible());
}

TEST_F(WidgetUiRunWindows, DialogsGiveTheirAnswers)
{
    InNextModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "InterruptionDlg");
        w->setGeometry(QRect(QPoint(33, 44), w->size()));
        // Ending the dialog with irNextFolder gives ShowInterruption its return value; the
        // geometry is set first so the stored place can be checked.
        QMetaObject::invokeMethod(w, [w] { static_cast<QDialog*>(w)->done(irNextFolder); });
    });
    EXPECT_EQ(Ui.ShowInterruption({}), irNextFolder);
    EXPECT_EQ(Parameters.InterruptionPos.Left, 33);

    cCheckDialogData data;
    data.Kind = cCheckDialog::SizeDifferences;
    data.ShowPreview = true;
    InNextModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "SizeDifferencesDlg");
        w->setGeometry(QRect(QPoint(55, 66), w->size()));
        // The preview box starts checked and the click unchecks it, but Cancel throws the change
        // away: ShowPreview stays true and the call returns false.
        w->findChild<QCheckBox*>("PreviewChk")->click();
        w->findChild<QPushButton*>("CancelBtn")->click();
    });
    EXPECT_FALSE(Ui.ShowCheckDialog(data));
    EXPECT_TRUE(data.ShowPreview);
    EXPECT_EQ(Parameters.SizeDifferencesPos.Left, 55);

    cLoginData login{"\\\\server\\share", "ann", "pw"};
    InNextModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Login - Backup.nrp - Nerolt 7");
        w->findChild<QPushButton*>("OKBtn")->click();
    });
    EXPECT_TRUE(Ui.ShowLoginDialog(login));

    cSummary summary;
    summary.Counters.Errors = 2;
    summary.LogAvailable = true;
    // The Log button calls the ViewLog hook once; OK makes ShowSummary return true.
    InNextModal([](QWidget* w) {
        w->findChild<QPushButton*>("LogBtn")->click();
        w->findChild<QCheckBox*>("SuccessChk")->click();
        w->findChild<QPushButton*>("OKBtn")->click();
    });
    EXPECT_TRUE(Ui.ShowSummary(summary));
    EXPECT_EQ(LogViews, 1);
}

TEST_F(WidgetUiRunWindows, LoginRefusesAUserNameWhoseVariableIsNotSet)
{
    // Collects the message box the refusal raises instead of showing it.
    ScriptedUi boxes; // answers the refusal
    cLoginData login{"\\\\server\\share", "%NEROLT_TEST_NO_SUCH_VARIABLE%", "pw"};
    bool refused = false;
    InNextModal([&](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>("UserNameEdt");
        EXPECT_EQ(edit->toolTip(), "Right-click for commands");
        EXPECT_TRUE(w->findChild<QPushButton*>("UserNameBtn")->isEnabled());
        w->findChild<QPushButton*>("OKBtn")->click();
        // Checked before Cancel, while the login dialog is still open after the refused OK.
        refused = w->isVisible() && boxes.Boxes.size() == 1 &&
                  boxes.Boxes[0].Text == "The user name must not be empty.";
        w->findChild<QPushButton*>("CancelBtn")->click();
    });
    EXPECT_FALSE(Ui.ShowLoginDialog(login));
    EXPECT_TRUE(refused);
}

TEST_F(WidgetUiRunWindows, RunEventWindows)
{
    QTemporaryDir dir;
    // The record file does not exist; the window still opens, sized from RunStartedPos.
    Ui.ShowRunEventWindow(cRunEvent::Started, true, dir.filePath("missing.txt"));
    ASSERT_TRUE(RunStartedWnd);
    EXPECT_EQ(RunStartedWnd->size(), QSize(400, 200)); // centred: the size of its record
    // Showing the finished window releases the started one.
    Ui.ShowRunEventWindow(cRunEvent::Finished, false, dir.filePath("missing.txt"));
    EXPECT_FALSE(RunStartedWnd);
    EXPECT_TRUE(RunFinishedWnd);
    Ui.ReleaseRunEventWindows();
    EXPECT_FALSE(RunFinishedWnd);
}
