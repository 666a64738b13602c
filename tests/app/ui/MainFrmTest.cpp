/*
 * Tests the main window itself: its controls and menus for each file type, the heights of its
 * sections, how its texts fit, keys that open and run listed files, and dropped items. It also
 * covers the automation switches, runs started by Go or at first show, the log shown after a run
 * and the configuration dialogs its menus open. The MainWindow fixture resets the global flags and
 * parameters, creates a Jobs folder in the temporary settings tree and builds a window. That
 * window's run driver records the file name and reason of each run, while OnEnd records the end
 * codes. Dialog tests answer the modal dialog from a zero-delay timer that fires inside its event
 * loop, then restore the dialog registry.
 */
#include "app/ui/Main.h"

#include "app/Startup.h"
#include "app/ui/ClickLabel.h"
#include "app/ui/ConfigurationDialogs.h"
#include "app/ui/NewDlg.h"
#include "app/ui/NoviceDlg.h"
#include "app/ui/SimpleImageButton.h"
#include "app/ui/Timed2Dlg.h"
#include "config/ui/ExpressSetupDlg.h"
#include "engine/run/Run.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/SettingsTestSupport.h"
#include "platform/FileTime.h"
#include "platform/Folders.h"
#include "platform/NativePath.h"
#include "model/Log.h"
#include "model/Variables.h"
#include "support/FakeClock.h"
#include "support/ScriptedUi.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"
#include "support/WhenModalOpen.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The main window on an untitled profile, with the settings file in a temporary folder and a run
// driver that records the profiles it runs.
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Mute = false;
        Running = false;
        Canceled = false;
        p.InitBatch();
        p.InitProfile();
        p.FillDefaultProfile();
        p.Programm = cProgrammParameters();
        p.TopFile.fill(QString());
        p.OldFile.fill(QString());
        Ini.Tree.Folder(QStringLiteral("Jobs"));
        // No file on the command line.
        SetProgramInvocation(QStringLiteral("/usr/bin/nerolt7"), {});
        Window = std::make_unique<TMainFrm>([this](std::uint8_t, std::uint8_t reason, bool) {
            // Keeps only the file name after the last backslash, so the expectations do not depend
            // on the temporary folder.
            Ran << Parameters.ProfileName.mid(Parameters.ProfileName.lastIndexOf(u'\\') + 1);
            Reasons << reason;
            return 0;
        });
        Window->OnEnd = [this](int code) { Ends << code; };
    }
    void TearDown() override
    {
        Window.reset();
        SetProgramInvocation(QString(), {});
    }

    QString SaveProfile(const QString& name, const std::function<void(cParameters&)>& change = {})
    {
        // Writes a profile under Jobs, changed by the optional function first. The returned path
        // is in the form the parameters store, as the comparisons with FileName show.
        return WriteTestProfile(Ini.Tree, QStringLiteral("Jobs/") + name, change);
    }

    // Finds a child of the window by object name; Qt gives null if there is none of that type.
    template <class T> T* Find(const char* name) { return Window->findChild<T*>(QLatin1String(name)); }

    cIniScope Ini;
    ScriptedUi Ui;
    std::unique_ptr<TMainFrm> Window;
    QStringList Ran;
    QList<int> Reasons;
    QList<int> Ends;
    cParameters& p = Parameters;
};

TEST_F(MainWindow, ControlsCarryTheirNames)
{
    // Every control a test or dialog looks up by name must carry that object name.
    for (const char* name : {"FileBtn",
                             "ConfigureBtn",
                             "GoBtn",
                             "HelpBtn",
                             "ExitBtn",
                             "Info1Lbl",
                             "Info2Lbl",
                             "Info3Lbl",
                             "HeartbeatLbl",
                             "InfoProgressBar",
                             "FileName2Lbl",
                             "StorageLocation2Lbl",
                             "LastModifcation2Lbl",
                             "LastRun2Lbl",
                             "InfoPnl",
                             "Top12Pnl",
                             "RecentsPnl",
                             "AutomationPnl",
                             "RunOnImg",
                             "ScheduledsOffImg",
                             "ShutdownLbl"})
        EXPECT_NE(Window->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    for (const char* name : {"NewItm", "SaveItm", "ViewItm", "ExpressSetupItm", "ProgramItm", "IniItm",
                             "TrayCancelItm", "ConfigureTop12Itm"})
        EXPECT_NE(Window->findChild<QAction*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(Window->Info1Lbl->text(), QStringLiteral("Idle"));
    EXPECT_TRUE(Window->Info3Lbl->isHidden());
    EXPECT_TRUE(Window->HeartbeatLbl->isHidden());
    EXPECT_TRUE(Window->InfoProgressBar->isHidden());
    EXPECT_FALSE(Window->TrayCancelItm->isEnabled());
}

TEST_F(MainWindow, SectionsGrowTheWindowAndAreRemembered)
{
    // The window starts with every section collapsed. Expanding Info moves the Automation heading
    // down by 164, the height of the Info panel.
    EXPECT_EQ(Window->size(), QSize(567, 231));
    const int top = Window->Sections[TMainFrm::scAutomation].Heading->y();
    Window->ExpandSection(TMainFrm::scInfo);
    EXPECT_EQ(Window->Sections[TMainFrm::scAutomation].Heading->y(), top + 164);
    Window->ExpandSection(TMainFrm::scTop12);
    Window->ExpandSection(TMainFrm::scRecents);
    Window->ExpandSection(TMainFrm::scAutomation);
    // The expanded sections add 624 in all. Top 12 accounts for 208 of it, as the collapse below
    // shows, which leaves 416 for Info 164, Recents 160 and Automation 92.
    EXPECT_EQ(Window->height(), 231 + 624);
    EXPECT_TRUE(p.Programm.pShowInfo && p.Programm.pShowTop12 && p.Programm.pShowRecents &&
                p.Programm.pShowAutomation);
    Window->CollapseSection(TMainFrm::scTop12);
    EXPECT_EQ(Window->height(), 231 + 624 - 208);
    EXPECT_FALSE(p.Programm.pShowTop12);
    EXPECT_TRUE(Window->Sections[TMainFrm::scTop12].Panel->isHidden());

    // The first show opens the sections the options remember.
    Window.reset();
    Window = std::make_unique<TMainFrm>();
    Window->DoFirstShow();
    // The new window reopens Info, Recents and Automation but not Top 12: 231 + 164 + 160 + 92 =
    // 647.
    EXPECT_EQ(Window->height(), 231 + 164 + 160 + 92);
}

// Every text of the window fits its control in the desktop's font: no label or button cuts its text.
TEST_F(MainWindow, TextsAreNotCutOff)
{
    // Top 12 rows with the longest dates of a year: the last run shows whole beside a short
    // description, and shortened in its middle, never cut at its start, beside a long one.
    const QString top = SaveProfile(QStringLiteral("Top.nrp"));
    // A long weekday and month name makes the last-run text close to its widest.
    WriteLastSuccessfulRun(top, DateValueFromQDateTime(QDateTime(QDate(2026, 9, 30), QTime(23, 43, 38))));
    p.TopFile[0] = p.TopFile[1] = top;
    p.TopDescription[0] = QStringLiteral("Daily");
    // A description that fills its column.
    p.TopDescription[1].clear();
    // Adds one W at a time until one more would overflow the label, so the description fills its
    // column.
    while (Window->TopDescriptionLbl[1]->fontMetrics().horizontalAdvance(p.TopDescription[1] + u'W') <=
           Window->TopDescriptionLbl[1]->width())
        p.TopDescription[1] += u'W';
    Window->UpdateTopTwelve();
    const QString whole = Window->TopLastRunLbl[0]->text();
    EXPECT_TRUE(whole.startsWith(QStringLiteral("on Wednesday, September 30, 2026 at "))) << whole.toStdString();
    const QString fitted = Window->TopLastRunLbl[1]->text();
    EXPECT_TRUE(fitted.startsWith(QStringLiteral("on ")) && fitted.contains(QStringLiteral(" ... ")))
        << fitted.toStdString();
    for (int s = 0; s < 4; ++s)
        Window->ExpandSection(TMainFrm::cSection(s));
    Window->show();
    for (QLabel* label : Window->findChildren<QLabel*>()) {
        // Empty, wrapped and picture labels are skipped. Every other label must be at least as
        // wide as its text and as tall as one line.
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
            continue;
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_GE(label->contentsRect().width(), needed)
            << label->objectName().toStdString() << ": " << label->text().toStdString();
        EXPECT_GE(label->contentsRect().height(), label->fontMetrics().height())
            << label->objectName().toStdString() << ": " << label->text().toStdString();
    }
    for (QAbstractButton* button : Window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty())
            continue;
        // A button narrower than its size hint would cut its text.
        EXPECT_GE(button->width(), button->sizeHint().width())
            << button->objectName().toStdString() << ": " << button->text().toStdString();
    }
}

TEST_F(MainWindow, MenusAndTextsOfAnUntitledProfile)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("<untitled>.nrp - Nerolt 7"));
    EXPECT_EQ(Window->TrayIcn->toolTip(), QStringLiteral("<untitled>.nrp - Nerolt 7"));
    EXPECT_TRUE(Window->SaveItm->isVisible());
    EXPECT_FALSE(Window->SaveItm->isEnabled());
    EXPECT_TRUE(Window->SaveAsItm->isEnabled());
    EXPECT_FALSE(Window->ProfilesItm->isVisible());
    EXPECT_TRUE(Window->GoBtn->isEnabled());
    EXPECT_EQ(Window->FileName2Lbl->text(), QStringLiteral("-"));
    EXPECT_EQ(Window->LastRun2Lbl->text(), QStringLiteral("-"));
    // Commands whose dialogs the program does not have yet are shown, but disabled.
    if (!ConfigurationDialogs().Source) {
        EXPECT_TRUE(Window->SourceItm->isVisible());
        EXPECT_FALSE(Window->SourceItm->isEnabled());
    }
    if (!ConfigurationDialogs().Programm) {
        EXPECT_FALSE(Window->ProgramItm->isEnabled());
    }
}

TEST_F(MainWindow, MenusAndTextsOfABatchFileAndOfNoFile)
{
    p.InitBatch();
    Window->UpdateMenus();
    Window->UpdateCaption();
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("<untitled>.nrb - Nerolt 7"));
    EXPECT_TRUE(Window->ProfilesItm->isVisible());
    for (QAction* item : {Window->ExpressSetupItm, Window->SourceItm, Window->DestinationItm,
                          Window->PreviewItm, Window->LogItm})
        EXPECT_FALSE(item->isVisible()) << item->objectName().toStdString();
    // Automation labels that do not apply to a batch file use the disabled text colour, while
    // those that apply stay white.
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    EXPECT_EQ(Window->Switches[TMainFrm::swApp].Lbl->palette().color(QPalette::WindowText), grey);
    EXPECT_EQ(Window->Switches[TMainFrm::swExit].Lbl->palette().color(QPalette::WindowText),
              QColor(Qt::white));

    // With no file open, only New and Open are left in the File menu, and Go is disabled.
    p.FileType = ftUnknown;
    Window->UpdateMenus();
    EXPECT_FALSE(Window->GoBtn->isEnabled());
    QStringList fileItems;
    for (QAction* item : Window->FileMnu->actions())
        if (item->isVisible() && !item->isSeparator())
            fileItems << item->iconText(); // the caption as shown, without its access key's "&"
    EXPECT_EQ(fileItems, (QStringList{QStringLiteral("New"), QStringLiteral("Open")}));
    EXPECT_FALSE(Window->OptionsItm->isVisible());
    EXPECT_EQ(Window->Switches[TMainFrm::swRun].Lbl->palette().color(QPalette::WindowText), grey);
}

TEST_F(MainWindow, MuteModeMarksTheTrayHint)
{
    Window.reset();
    // Mute is set only while the window is built. The tray hint ending in MUTE and the hidden
    // window show it took effect then.
    Mute = true;
    Window = std::make_unique<TMainFrm>();
    Mute = false;
    EXPECT_TRUE(Window->TrayIcn->toolTip().endsWith(QStringLiteral(" MUTE")));
    EXPECT_FALSE(Window->TrayRestoreItm->isVisible());
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(MainWindow, KeysOpenAndRunListedFiles)
{
    const QString top = SaveProfile(QStringLiteral("Top.nrp"));
    const QString recent = SaveProfile(QStringLiteral("Recent.nrp"));
    p.InitProfile();
    p.TopFile[2] = top;
    p.TopDescription[2] = QStringLiteral("Daily backup");
    p.OldFile[2] = recent;
    Window->UpdateTopTwelve();
    EXPECT_EQ(Window->TopDescriptionLbl[2]->text(), QStringLiteral("Daily backup"));

    // Shift+F3 opens the third Top 12 file without running it, and 3 opens the third recent file.
    // F3 alone opens the third Top 12 file and runs it with reason rrManual.
    QTest::keyClick(Window.get(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(p.FileName.endsWith(QStringLiteral("Top.nrp")));
    EXPECT_TRUE(Ran.isEmpty());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Top.nrp - Nerolt 7"));
    EXPECT_EQ(Window->FileName2Lbl->text(), QStringLiteral("Top.nrp"));

    QTest::keyClick(Window.get(), Qt::Key_3);
    EXPECT_TRUE(p.FileName.endsWith(QStringLiteral("Recent.nrp")));
    EXPECT_TRUE(Ran.isEmpty());

    QTest::keyClick(Window.get(), Qt::Key_F3);
    EXPECT_EQ(Ran, QStringList{QStringLiteral("Top.nrp")});
    EXPECT_EQ(Reasons, QList<int>{rrManual});

    // Neither Ctrl+F3 nor F5 starts another run here.
    QTest::keyClick(Window.get(), Qt::Key_F3, Qt::ControlModifier);
    QTest::keyClick(Window.get(), Qt::Key_F5);
    EXPECT_EQ(Ran.size(), 1);
    // The recent files keep their order.
    EXPECT_TRUE(p.OldFile[2].endsWith(QStringLiteral("Recent.nrp")));
}

// ... and the profile that is open stays open, with its unsaved changes.
TEST_F(MainWindow, AListedFileThatIsGoneIsReportedAndDoesNotRun)
{
    const QString open = SaveProfile(QStringLiteral("Open.nrp"));
    p.DestDirectory = QStringLiteral("\\Changed\\");
    p.IsDirty = true;
    // The save question is answered No, so nothing is saved before the missing file is tried.
    Ui.Answer(QStringLiteral("HANDLEDIRTY"), mrNo);
    p.TopFile[0] = ModelPath(Ini.Tree, QStringLiteral("Jobs/Gone.nrp"));
    p.OldFile[0] = ModelPath(Ini.Tree, QStringLiteral("Jobs/GoneToo.nrp"));
    // F1 and Shift+1 each try to take up a listed file that does not exist.
    for (const Qt::Key key : {Qt::Key_F1, Qt::Key_1}) {
        Ui.Boxes.clear();
        Ui.Countdowns.clear();
        QTest::keyClick(Window.get(), key, key == Qt::Key_1 ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(Ran.isEmpty());
        // The reader tells why, in its self-closing box.
        EXPECT_FALSE(Ui.Boxes.empty() && Ui.Countdowns.empty());
        EXPECT_EQ(p.FileName, open);
        EXPECT_FALSE(p.IsNew);
        EXPECT_TRUE(p.IsDirty);
        EXPECT_EQ(p.DestDirectory, QStringLiteral("\\Changed\\"));
        EXPECT_EQ(Window->FileName2Lbl->text(), QStringLiteral("Open.nrp"));
    }
}

TEST_F(MainWindow, DroppedFoldersAndFilesJoinTheProfile)
{
    TempTree dropped;
    const QString folder = dropped.Folder(QStringLiteral("Data"));
    const QString file = dropped.File(QStringLiteral("notes.txt"), "x");
    p.SearchDirectories.Clear();
    p.CompareFiles.Clear();
    Window->DropItems({folder, file});
    // The folder becomes a search row without its first two characters, the drive, and with \*
    // added. The file adds a mask of its extension.
    const QString row = FromNativePath(folder).mid(2) + QStringLiteral("\\*");
    EXPECT_EQ(p.SearchDirectories.ToStringList(), QStringList{row});
    EXPECT_EQ(p.CompareFiles.ToStringList(), QStringList{QStringLiteral("*.txt")});
    EXPECT_TRUE(p.IsDirty);
}

TEST_F(MainWindow, AutomationSwitchesToggleAndMarkTheFileChanged)
{
    SaveProfile(QStringLiteral("Auto.nrp"));
    Window->UpdateMenus();
    Window->ApplyAutomation();
    EXPECT_TRUE(Window->Switches[TMainFrm::swExit].OnImg->isHidden());
    // Clicking the label toggles the switch just as its images do, and enables Save.
    emit Window->Switches[TMainFrm::swExit].Lbl->clicked();
    EXPECT_TRUE(p.AutoExit);
    EXPECT_TRUE(p.IsDirty);
    EXPECT_FALSE(Window->Switches[TMainFrm::swExit].OnImg->isHidden());
    EXPECT_TRUE(Window->Switches[TMainFrm::swExit].OffImg->isHidden());
    EXPECT_TRUE(Window->SaveItm->isEnabled());
    // Clicking the Off image sets AutoShutdown to 1, which the caption shows as shut down.
    emit Window->Switches[TMainFrm::swShutdown].OffImg->clicked();
    EXPECT_EQ(p.AutoShutdown, 1);
    EXPECT_EQ(Window->Switches[TMainFrm::swShutdown].Lbl->text(),
              QStringLiteral("Exit Windows after run and shut down"));

    p.InitBatch();
    // On a batch file the App label does not turn on bAutoRun, yet the file still counts as
    // changed.
    emit Window->Switches[TMainFrm::swApp].Lbl->clicked();
    EXPECT_FALSE(p.Batch.bAutoRun);
    EXPECT_TRUE(p.IsDirty);
}

TEST_F(MainWindow, GoRunsTheProfileAndEndsTheProgramWhenItAsks)
{
    SaveProfile(QStringLiteral("Once.nrp"), [](cParameters& q) { q.AutoExit = true; });
    Window->UpdateMenus();
    // The AutoExit profile ends the program after the run with code 0. The window, the tray items
    // and the Go button's picture then return to their idle state.
    Window->GoBtn->click();
    EXPECT_EQ(Ran, QStringList{QStringLiteral("Once.nrp")});
    EXPECT_EQ(Ends, QList<int>{0});
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_FALSE(Window->TrayCancelItm->isEnabled());
    EXPECT_TRUE(Window->TrayGoItm->isEnabled());
    EXPECT_EQ(Window->GoBtn->Picture().cacheKey(), Window->GoBtn->PictureUnpressed().cacheKey());
}

// A run disables the window, which takes the focus from its controls: afterwards the control that had
// it has it again.
TEST_F(MainWindow, TheFocusComesBackAfterARun)
{
    SaveProfile(QStringLiteral("Once.nrp"));
    Window->UpdateMenus();
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QWidget* control = nullptr;
    // Takes the first visible, enabled control other than Go that accepts Tab focus, so the check
    // does not just find the clicked button.
    for (QWidget* w : Window->findChildren<QWidget*>())
        if (w != Window->GoBtn && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            control = w;
            break;
        }
    ASSERT_NE(control, nullptr);
    control->setFocus();
    Window->GoBtn->click();
    EXPECT_EQ(Ran, QStringList{QStringLiteral("Once.nrp")});
    EXPECT_EQ(Window->focusWidget(), control);
}

TEST_F(MainWindow, RunAfterOpeningAtFirstShow)
{
    const QString file = SaveProfile(QStringLiteral("Auto.nrp"), [](cParameters& q) { q.AutoRun = true; });
    // The file is passed on the command line in native form. At first show the window opens it
    // and, since AutoRun is set, arms Delay2Tmr, which runs it with reason rrAfterOpening.
    SetProgramInvocation(QStringLiteral("/usr/bin/nerolt7"), {ToNativePath(file)});
    Window.reset();
    p.InitProfile();
    Window = std::make_unique<TMainFrm>([this](std::uint8_t, std::uint8_t reason, bool) {
        Reasons << reason;
        return 0;
    });
    Window->DoFirstShow();
    EXPECT_TRUE(p.FileName.endsWith(QStringLiteral("Auto.nrp")));
    EXPECT_TRUE(Window->Delay2Tmr->isActive());
    // Keeps the event loop running until the delayed run happens, for at most five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(Reasons, QList<int>{rrAfterOpening}, 5000);
}

TEST_F(MainWindow, ClosingDuringARunIsRefused)
{
    // Close is refused while Running is set. Once it is clear, close succeeds and reports end code
    // 0.
    Running = true;
    EXPECT_FALSE(Window->close());
    Running = false;
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Ends, QList<int>{0});
}

// A run with a daily log that passes midnight: the log shown after it is the one it wrote, while the
// menu command afterwards works the name out for the new day.
TEST_F(MainWindow, TheLogShownAfterARunIsTheRunsOwn)
{
    // The clock starts 30 seconds before midnight. The run driver opens the log, moves the clock
    // on 60 seconds and closes the log, so the run spans two days.
    FakeClock clock(QDateTime(QDate(2026, 3, 9), QTime(23, 59, 30)));
    const QString logName = ModelPath(Ini.Tree, QStringLiteral("Jobs/Run.log"));
    SaveProfile(QStringLiteral("Late.nrp"), [&](cParameters& q) {
        q.ShowSummary = 2;
        q.Log.lActive = true;
        q.Log.lDaily = true;
        q.Log.lFileName = logName;
        q.Log.lViewer = 0;
        q.Log.lViewer1 = true;
    });
    Window.reset();
    Window = std::make_unique<TMainFrm>([&](std::uint8_t, std::uint8_t, bool) {
        cLog log;
        log.Open();
        clock.AdvanceSecs(60);
        log.Close();
        return 0;
    });
    QStringList shown;
    const auto saved = ConfigurationDialogs().ViewLog;
    ConfigurationDialogs().ViewLog = [&](QWidget*, const QString& file) { shown << file; };
    Window->UpdateMenus();

    Window->GoBtn->click();
    Window->ViewItmClick();
    ConfigurationDialogs().ViewLog = saved;

    // A daily name replaces .log with " of ", the long date and .log. The run's own log has the
    // first day, while the menu command afterwards gives the next day.
    const auto daily = [&](int day) {
        return logName.left(logName.size() - 4) + QStringLiteral(" of ") + LongDateText(QDate(2026, 3, day)) +
               QStringLiteral(".log");
    };
    EXPECT_EQ(shown, (QStringList{daily(9), daily(10)}));
}

TEST_F(MainWindow, LogSettingsAndTheBuiltInViewerAreOffered)
{
    const cConfigurationDialogs saved = ConfigurationDialogs();
    // The real dialogs are registered so the menu opens the log dialog; the saved registry is
    // restored afterwards.
    RegisterConfigurationDialogs();
    p.Log.lViewer = 0;
    Window->UpdateMenus();
    EXPECT_TRUE(Window->LogItm->isEnabled());
    EXPECT_TRUE(Window->ViewItm->isEnabled());
    // Runs inside the modal loop of the dialog LogItmClick opens: it ticks StampChk and accepts.
    QTimer::singleShot(0, [] {
        auto* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("LogDlg"));
        dlg->findChild<QCheckBox*>(QStringLiteral("StampChk"))->click();
        dlg->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    Window->LogItmClick();
    ConfigurationDialogs() = saved;
    EXPECT_TRUE(p.Log.lStamp);
    EXPECT_TRUE(p.IsDirty);
    // IsConfiguring is back to 0 once the dialog has closed.
    EXPECT_EQ(Window->IsConfiguring, 0);
}

TEST_F(MainWindow, SourceAndDestinationAreOffered)
{
    const cConfigurationDialogs saved = ConfigurationDialogs();
    RegisterConfigurationDialogs();
    Window->UpdateMenus();
    EXPECT_TRUE(Window->SourceItm->isEnabled());
    EXPECT_TRUE(Window->DestinationItm->isEnabled());
    p.IsDirty = false;
    const int runs = p.Runs;
    p.Runs = NoviceRuns; // no warning first
    QTimer::singleShot(0, [] {
        auto* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("DestinationDlg"));
        dlg->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    });
    Window->DestinationItm->trigger();
    ConfigurationDialogs() = saved;
    p.Runs = runs;
    // Cancelling the destination dialog leaves the profile unchanged.
    EXPECT_FALSE(p.IsDirty);
    EXPECT_EQ(Window->IsConfiguring, 0);
}

// Express Setup starts a run only when it closes with one of its three buttons and the user did
// not ask to wait.
TEST_F(MainWindow, ExpressSetupRunsOnlyAfterOkWithoutWaiting)
{
    TempTree source;
    source.Folder(QStringLiteral("Work"));
    TempTree target;
    TempDrives drives({{QChar('D'), source.Root()}, {QChar('E'), target.Root()}});
    const cConfigurationDialogs saved = ConfigurationDialogs();
    RegisterConfigurationDialogs();
    Window->UpdateMenus();
    EXPECT_TRUE(Window->ExpressSetupItm->isEnabled());
    struct cCase
    {
        const char* Button;
        bool DontRun;
        int Runs;
    };
    // Cancel never runs. Backup runs only when DontRunChk is clear, with reason rrManual.
    const cCase cases[] = {{"CancelBtn", false, 0}, {"BackupBtn", true, 0}, {"BackupBtn", false, 1}};
    for (const cCase& c : cases) {
        Ran.clear();
        Reasons.clear();
        // Source and target are set again each round, so every dialog opens on the same temporary
        // drives.
        p.SrcDrive = QStringLiteral("D:");
        p.SearchDirectories.Clear();
        p.SearchDirectories.Add(QStringLiteral("\\Work\\"));
        p.CompareFiles.Clear();
        p.CompareFiles.Add(QStringLiteral("*.*"));
        p.DestDrive = QStringLiteral("E:");
        p.DestDirectory = QStringLiteral("\\");
        WhenModalOpen<TExpressSetupDlg>([c](TExpressSetupDlg& d) {
            d.DontRunChk->setChecked(c.DontRun);
            d.findChild<QPushButton*>(QLatin1String(c.Button))->click();
        });
        Window->ExpressSetupItm->trigger();
        EXPECT_EQ(Ran.size(), c.Runs) << c.Button << c.DontRun;
        EXPECT_EQ(Reasons, c.Runs == 1 ? QList<int>{rrManual} : QList<int>{});
        EXPECT_EQ(Window->IsConfiguring, 0);
    }
    ConfigurationDialogs() = saved;
}

TEST_F(MainWindow, NewAsksForTheKindOfFile)
{
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TNewDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // The dialog opens with Cancel focused or as its default button.
        EXPECT_TRUE(dlg->CancelBtn->hasFocus() || dlg->CancelBtn->isDefault());
        dlg->BatchBtn->click();
    });
    Window->NewItmClick();
    EXPECT_EQ(p.FileType, ftBatch);
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("<untitled>.nrb - Nerolt 7"));
    EXPECT_EQ(Window->IsConfiguring, 0);
}

TEST(NoviceDlg, TickingTheBoxEndsTheWarningWhateverTheAnswer)
{
    // Three runs is below ten, so the warning is shown.
    Parameters.Runs = 3;
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TNoviceDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Line1Lbl->text(), QStringLiteral("You have run Nerolt less than 10 times so far."));
        dlg->DontShowChk->setChecked(true);
        dlg->NoBtn->click();
    });
    // Answering No gives false, but the ticked box raises Runs to 10, so the next check passes
    // without asking.
    EXPECT_FALSE(NoviceCheck(nullptr));
    EXPECT_EQ(Parameters.Runs, 10);
    // From 10 runs on, nothing is asked.
    EXPECT_TRUE(NoviceCheck(nullptr));
    // Runs is global and is reset for the tests that follow.
    Parameters.Runs = 0;
}

TEST(Timed2Dlg, CountsDownInMinutesAndClosesItself)
{
    // Seconds are shown as minutes and seconds, both with two digits: 600 gives 10:00 and 59 gives
    // 00:59.
    EXPECT_EQ(TTimed2Dlg::CountText(600), QStringLiteral("10:00"));
    EXPECT_EQ(TTimed2Dlg::CountText(59), QStringLiteral("00:59"));
    // Counts down from three seconds. exec ends with Rejected when the count reaches zero.
    TTimed2Dlg dlg(3, 10);
    EXPECT_EQ(dlg.CountLbl->text(), QStringLiteral("00:03"));
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(dlg.Count, 0);
}
} // namespace

TEST_F(MainWindow, SchedulerTopTwelveAndShortcutAreOffered)
{
    const cConfigurationDialogs saved = ConfigurationDialogs();
    RegisterConfigurationDialogs();
    p.FileType = ftProfile;
    p.IsNew = false;
    p.IsDirty = false;
    Window->UpdateMenus();
    EXPECT_TRUE(Window->SchedulerItm->isEnabled());
    EXPECT_TRUE(Window->TopTwelveItm->isEnabled());
    EXPECT_TRUE(Window->ConfigureTop12Itm->isEnabled());
    EXPECT_TRUE(Window->ShortcutItm->isEnabled());

    // The Scheduler switch opens the scheduler; an entry added there arms the schedule check.
    QTimer::singleShot(0, [] {
        auto* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("SchedulerDlg"));
        // PlusBtn is found as a plain widget and clicked through the meta-object system, so its
        // exact button class does not matter.
        QMetaObject::invokeMethod(dlg->findChild<QWidget*>(QStringLiteral("PlusBtn")), "click");
        dlg->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    Window->AutomationClick(TMainFrm::swScheduleds);
    EXPECT_EQ(p.Scheduleds.Count(), 1);
    EXPECT_TRUE(p.IsDirty);
    // The new entry arms SchedulerTmr.
    EXPECT_TRUE(Window->SchedulerTmr->isActive());

    QTimer::singleShot(0, [] {
        auto* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("TopTwelveDlg"));
        // The text typed into the first file field becomes the first Top 12 file as it stands.
        dlg->findChild<QLineEdit*>(QStringLiteral("File1Edt"))->setText(QStringLiteral("C:\\Jobs\\Daily.nrp"));
        dlg->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    Window->TopTwelveItm->trigger();
    ConfigurationDialogs() = saved;
    EXPECT_EQ(p.TopFile[0], QStringLiteral("C:\\Jobs\\Daily.nrp"));
    EXPECT_EQ(Window->IsConfiguring, 0);
}

TEST_F(MainWindow, PreviewCommandOpensThePreviewSettings)
{
    RegisterConfigurationDialogs();
    Window->UpdateMenus();
    EXPECT_TRUE(Window->PreviewItm->isVisible());
    EXPECT_TRUE(Window->PreviewItm->isEnabled());
    p.IsDirty = false;
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("PreviewDlg"));
        dlg->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    Window->PreviewItm->trigger();
    // Accepting the preview dialog marks the profile changed even though nothing was altered in
    // it.
    EXPECT_TRUE(p.IsDirty);
}
