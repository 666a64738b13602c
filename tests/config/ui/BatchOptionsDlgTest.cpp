/*
 * Exercises the batch options dialog against the global Parameters.Batch. It checks which controls
 * each check box enables, which tab the dialog opens on, what OK and Cancel write back, and the
 * scheduler and shortcut buttons that hand off to main-window commands. The fixture saves
 * Parameters.Batch and IsDirty, resets them to defaults for each test and puts them back
 * afterwards, so tests may change the globals freely. RecordingCommands stands in for the main
 * window while it exists, records every command run and can throw to simulate a failure, and
 * ScriptedUi collects the message boxes the dialog shows.
 */
#include "config/ui/BatchOptionsDlg.h"

#include "model/MainCommands.h"
#include "config/OptionsPage.h"
#include "model/Global.h"
#include "support/ScriptedUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// The main window's commands as the options dialog sees them.
class RecordingCommands : public cMainCommands
{
public:
    // The constructor registers this object as the main-window command sink and the destructor
    // clears it, so the dialog sees a main window only while the object lives. Copying is deleted
    // so that one instance cannot be unregistered by a copy.
    RecordingCommands() { SetMainCommands(this); }
    ~RecordingCommands() override { SetMainCommands(nullptr); }
    RecordingCommands(const RecordingCommands&) = delete;
    RecordingCommands& operator=(const RecordingCommands&) = delete;

    // Every command is offered except Scheduler, which follows the flag; with Scheduler false,
    // HasCommand(Scheduler) is false while HasCommand(Shortcut) stays true.
    bool HasCommand(cMainCommand command) const override
    {
        return command != cMainCommand::Scheduler || Scheduler;
    }
    // The command is recorded before the optional throw, so a failed run still appears in Ran.
    void RunCommand(cMainCommand command) override
    {
        Ran.push_back(command);
        if (Fail)
            throw std::runtime_error("no shortcut");
    }
    bool Scheduler = true;
    bool Fail = false;
    std::vector<cMainCommand> Ran;
};

class BatchOptions : public ::testing::Test
{
protected:
    BatchOptions()
    {
        Saved = Parameters.Batch;
        WasDirty = Parameters.IsDirty;
        Parameters.Batch = cBatchParameters();
        Parameters.IsDirty = false;
        // A page request left pending by another test would otherwise choose the dialog's opening
        // tab.
        OpenOptionsAtPage = false;
    }
    ~BatchOptions() override
    {
        Parameters.Batch = Saved;
        Parameters.IsDirty = WasDirty;
        OpenOptionsAtPage = false;
    }
    ScriptedUi Ui;
    cBatchParameters Saved;
    bool WasDirty = false;
};

TEST_F(BatchOptions, TheOverrideBoxesEnableTheirControls)
{
    // With ProblemsOverride on and the checks override at its default, the check controls start
    // disabled and the problem controls enabled; one click on each override box reverses both
    // groups.
    Parameters.Batch.bProblemsOverride = true;
    TBatchOptionsDlg dlg;
    QWidget* const checks[] = {dlg.ShowPreviewChk, dlg.ShowSummaryCbo};
    QWidget* const problems[] = {dlg.MessageA1Chk, dlg.MessageA2Chk, dlg.MessageA3Chk, dlg.MessageA4Chk,
                                 dlg.SoundA1Chk,   dlg.SoundA2Chk,   dlg.SoundA3Chk,   dlg.SoundA4Chk};
    for (QWidget* w : checks)
        EXPECT_FALSE(w->isEnabled());
    for (QWidget* w : problems)
        EXPECT_TRUE(w->isEnabled());
    dlg.ChecksOverrideChk->click();
    dlg.ProblemsOverrideChk->click();
    for (QWidget* w : checks)
        EXPECT_TRUE(w->isEnabled());
    for (QWidget* w : problems)
        EXPECT_FALSE(w->isEnabled());
}

TEST_F(BatchOptions, NotOnProgramStartFollowsMinimizeToTray)
{
    // TrayIcon2Chk is enabled only while TrayIcon1Chk is checked, and greying it out does not
    // clear its stored value.
    Parameters.Batch.bTrayIcon1 = false;
    Parameters.Batch.bTrayIcon2 = true;
    TBatchOptionsDlg dlg;
    EXPECT_FALSE(dlg.TrayIcon2Chk->isEnabled());
    dlg.TrayIcon1Chk->click();
    EXPECT_TRUE(dlg.TrayIcon2Chk->isEnabled());
    dlg.TrayIcon1Chk->click();
    EXPECT_FALSE(dlg.TrayIcon2Chk->isEnabled());
    dlg.OKBtn->click();
    EXPECT_TRUE(Parameters.Batch.bTrayIcon2); // greyed, not changed
}

TEST_F(BatchOptions, APageRequestIsHonouredOnce)
{
    // The pending request for page 2 wins over the stored page 3. The first dialog consumes it,
    // which clears OpenOptionsAtPage, so the next dialog falls back to the stored page.
    Parameters.Batch.bOptionsPage = 3;
    RequestOptionsPage(2);
    {
        TBatchOptionsDlg dlg;
        EXPECT_EQ(dlg.PageControl->currentIndex(), 2);
        EXPECT_EQ(dlg.PageControl->tabText(2), "Automation");
    }
    EXPECT_FALSE(OpenOptionsAtPage);
    TBatchOptionsDlg dlg;
    EXPECT_EQ(dlg.PageControl->currentIndex(), 3);
    // A stored page out of range shows the first.
    Parameters.Batch.bOptionsPage = 9;
    TBatchOptionsDlg other;
    EXPECT_EQ(other.PageControl->currentIndex(), 0);
}

TEST_F(BatchOptions, OkWritesTheFieldsAndThePageCancelNothing)
{
    {
        // Cancel discards the change, so bAutoRun and the dirty flag both stay false.
        TBatchOptionsDlg dlg;
        dlg.RunChk->setChecked(true);
        dlg.reject();
    }
    EXPECT_FALSE(Parameters.Batch.bAutoRun);
    EXPECT_FALSE(Parameters.IsDirty);

    // OK copies each control into Parameters.Batch, including the current tab index, and sets
    // IsDirty. The untouched MessageA3Chk keeps its default, which is why bProblem3Message is
    // still true.
    TBatchOptionsDlg dlg;
    dlg.ChecksOverrideChk->setChecked(true);
    dlg.ShowPreviewChk->setChecked(false);
    dlg.ShowSummaryCbo->setCurrentIndex(2);
    dlg.SoundA3Chk->setChecked(false);
    dlg.ExitChk->setChecked(true);
    dlg.ShutdownCbo->setCurrentIndex(3);
    dlg.TrayIcon2Chk->setChecked(false);
    dlg.PageControl->setCurrentIndex(1);
    dlg.OKBtn->click();
    const cBatchParameters& b = Parameters.Batch;
    EXPECT_TRUE(b.bChecksOverride);
    EXPECT_FALSE(b.bShowPreview);
    EXPECT_EQ(b.bShowSummary, 2);
    EXPECT_FALSE(b.bProblem3Sound);
    EXPECT_TRUE(b.bProblem3Message);
    EXPECT_TRUE(b.bAutoExit);
    EXPECT_EQ(b.bAutoShutdown, 3);
    EXPECT_FALSE(b.bTrayIcon2);
    EXPECT_EQ(b.bOptionsPage, 1);
    EXPECT_TRUE(Parameters.IsDirty);
}

TEST_F(BatchOptions, SchedulerAndShortcutGoThroughTheMainWindow)
{
    {
        TBatchOptionsDlg alone; // no main window: nothing to offer
        EXPECT_FALSE(alone.SchedulerBtn->isEnabled());
        EXPECT_FALSE(alone.ShortcutBtn->isEnabled());
    }
    // From here a main window exists, so each button depends only on IsNew and on whether the
    // command is offered.
    RecordingCommands commands;
    const bool wasNew = Parameters.IsNew;
    Parameters.IsNew = true;
    {
        TBatchOptionsDlg untitled; // an untitled batch file has no file for a shortcut to point at
        EXPECT_FALSE(untitled.ShortcutBtn->isEnabled());
    }
    Parameters.IsNew = false;
    // Without a scheduler command, only the shortcut button stays enabled.
    commands.Scheduler = false;
    {
        TBatchOptionsDlg dlg;
        EXPECT_FALSE(dlg.SchedulerBtn->isEnabled());
        EXPECT_TRUE(dlg.ShortcutBtn->isEnabled());
    }
    commands.Scheduler = true;
    TBatchOptionsDlg dlg;
    dlg.SchedulerBtn->click();
    dlg.ShortcutBtn->click();
    EXPECT_EQ(commands.Ran, (std::vector<cMainCommand>{cMainCommand::Scheduler, cMainCommand::Shortcut}));
    // With Fail set, RunCommand throws. The dialog reports this in exactly one message box whose
    // text contains "SHORTCUT", and the test goes on, so the exception does not reach it.
    commands.Fail = true;
    dlg.ShortcutBtn->click();
    ASSERT_EQ(Ui.Boxes.size(), 1u);
    EXPECT_TRUE(Ui.Boxes[0].Text.contains("SHORTCUT"));
    Parameters.IsNew = wasNew;
    // Only when the screenshot environment variable names a directory is each of the four tabs
    // shown in turn and saved there as a PNG.
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty()) {
        for (int page = 0; page < 4; ++page) {
            dlg.PageControl->setCurrentIndex(page);
            dlg.show();
            dlg.grab().save(QString::fromLocal8Bit(dir) + QString("/BatchOptionsDlg-%1.png").arg(page));
        }
    }
}
} // namespace
