#pragma once

#include "app/Automation.h"
#include "app/Keys.h"
#include "model/MainCommands.h"
#include "app/RunControl.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class TClickLabel;
class TClickWnd;
class TSimpleImageButton;
class TSecureMailMdl;
class cHeartbeatThread;

// The program's main window: five image buttons (File, Configure, Go, Help, Exit), four collapsible
// sections (Info, Top 12, Recently used, Automation) and an icon in the notification area. It opens and
// saves the file in Parameters, opens the configuration dialogs, takes dropped folders and files,
// starts runs through the run control and carries the status texts a run writes.
class TMainFrm : public QWidget, public cRunHost, public cMainCommands
{
    Q_OBJECT
public:
    // Driver: the run of one profile; RunProfile unless a test gives another.
    explicit TMainFrm(cRunDriver driver = {}, QWidget* parent = nullptr);
    ~TMainFrm() override;

    // --- Buttons ---------------------------------------------------------------------------------
    TSimpleImageButton* FileBtn;
    TSimpleImageButton* ConfigureBtn;
    TSimpleImageButton* GoBtn;
    TSimpleImageButton* HelpBtn;
    TSimpleImageButton* ExitBtn;

    // --- Sections --------------------------------------------------------------------------------
    enum cSection
    {
        scInfo,
        scTop12,
        scRecents,
        scAutomation,
    };
    struct cSectionParts
    {
        TClickLabel* Heading = nullptr;
        TClickLabel* RightImg = nullptr;
        TClickLabel* DownImg = nullptr;
        QWidget* Bevel = nullptr;
        QWidget* Panel = nullptr;
        int PanelHeight = 0;
    };
    std::array<cSectionParts, 4> Sections;
    bool SectionExpanded(cSection section) const;
    // As a click on the section's right arrow (expand) or down arrow (collapse).
    void ExpandSection(cSection section);
    void CollapseSection(cSection section);

    QLabel* Info1Lbl;
    QLabel* Info2Lbl;
    QLabel* Info3Lbl;
    QLabel* HeartbeatLbl;
    QProgressBar* InfoProgressBar;
    QLabel* FileName2Lbl;
    QLabel* StorageLocation2Lbl;
    QLabel* LastModifcation2Lbl;
    QLabel* LastRun2Lbl;

    // Top 12 row n (index n - 1): key, description and last-run labels.
    std::array<TClickLabel*, 12> TopKeyLbl{};
    std::array<TClickLabel*, 12> TopDescriptionLbl{};
    std::array<TClickLabel*, 12> TopLastRunLbl{};
    QMenu* TopPop;
    // Recent row n (index n - 1): number and path labels.
    std::array<TClickLabel*, 9> RecentNumberLbl{};
    std::array<TClickLabel*, 9> RecentPathLbl{};

    // The eight automation switches, in the order of the table: Run, App, Sense, Monitor, Hook, Exit,
    // Shutdown, Scheduleds.
    enum cSwitch
    {
        swRun,
        swApp,
        swSense,
        swMonitor,
        swHook,
        swExit,
        swShutdown,
        swScheduleds,
    };
    struct cSwitchParts
    {
        TClickLabel* OnImg = nullptr;
        TClickLabel* OffImg = nullptr;
        TClickLabel* Lbl = nullptr;
    };
    std::array<cSwitchParts, 8> Switches;

    // --- Menus -----------------------------------------------------------------------------------
    QMenu* FileMnu;
    QAction* NewItm;
    QAction* OpenItm;
    QAction* SaveItm;
    QAction* SaveAsItm;
    QAction* ShortcutItm;
    QAction* FileSepItm;
    QAction* ViewItm;
    QMenu* ConfigureMnu;
    QAction* ExpressSetupItm;
    QAction* SourceItm;
    QAction* DestinationItm;
    QAction* ProfilesItm;
    QAction* OptionsItm;
    QAction* PreviewItm;
    QAction* LogItm;
    QAction* SchedulerItm;
    QAction* ConfigurationSepItm;
    QAction* ProgramItm;
    QAction* TopTwelveItm;
    QMenu* HelpMnu;
    QAction* ContentsItm;
    QAction* IntroductionItm;
    QAction* SupportItm;
    QAction* WbItm;
    QAction* MlItm;
    QAction* IniItm;
    QMenu* TrayPop;
    QAction* TrayRestoreItm;
    QAction* TrayGoItm;
    QAction* TrayCancelItm;
    QAction* TrayExitItm;
    QAction* ConfigureTop12Itm;

    QSystemTrayIcon* TrayIcn;
    // The filter the save dialog offers ("description|patterns|...").
    QString SaveDlgFilter;

    // --- Timers ----------------------------------------------------------------------------------
    // The automation's timers; what their ticks do is the automation's.
    cQtAutomationTimer* Delay1Tmr;    // minimises to the notification area after opening
    cQtAutomationTimer* Delay2Tmr;    // the run after opening
    cQtAutomationTimer* App1Tmr;      // waits for the application to be seen
    cQtAutomationTimer* App2Tmr;      // waits for its end
    cQtAutomationTimer* Sense1Tmr;    // waits for source and destination
    cQtAutomationTimer* Sense2Tmr;    // waits for one of them to go away
    cQtAutomationTimer* MonitorTmr;   // looks at SourceChanged
    cQtAutomationTimer* SchedulerTmr; // the schedule check, just after every minute
    QTimer* TrayAnimationTmr;

    // --- State -----------------------------------------------------------------------------------
    bool FirstShow = true;
    int IsConfiguring = 0;
    cRunControl RunControl;
    // The log e-mail's module, made on the first send; a child of the window, freed with it.
    QPointer<TSecureMailMdl> SecureMailMdl;

    // --- Commands --------------------------------------------------------------------------------
    // The first-show step: sections, the file of the command line or the last file, the run after
    // opening and the notification area.
    void DoFirstShow();
    // Muted and without a display, nobody can start a run or end the program: once no trigger is left
    // that could start a run, the program ends with the last run's exit code. Nothing otherwise.
    void EndWhenNothingLeft();
    // The exit code of a program that a signal ended while no run was going on: cancelled while the
    // run after opening or a schedule's run was still to come (cRunControl::EndBeforeRun).
    int EndBeforeRun(int signalNumber);
    // Offers to save a changed file; False when the changes are still unsaved.
    bool HandleDirty() override;
    void NewItmClick();
    void OpenItmClick();
    // Both return whether the file was written.
    bool SaveItmClick();
    bool SaveAsItmClick();
    void ViewItmClick();
    // Shows the given log file (expanded, in the program's path form) in the chosen viewer.
    void ViewLogFile(const QString& logFile);
    void OptionsItmClick();
    void PreviewItmClick();
    void LogItmClick();
    void SchedulerItmClick();
    // Opens a listed file (Top 12 row or recent row n) and starts a run as the decision says.
    void OpenListedFile(const cKeyDecision& decision);
    // The items of a drop in the program's path form.
    void DropItems(const QStringList& nativePaths);
    void AutomationClick(cSwitch which);
    void TrayGoItmClick();
    void TrayRestoreItmClick();
    void TrayExitItmClick();

    // --- Refreshing ------------------------------------------------------------------------------
    void UpdateMenus();
    void UpdateCaption();
    void UpdateFileMenu() override;
    void UpdateHints();
    void UpdateInfo() override;
    void UpdateRecents();
    void UpdateTopTwelve() override;
    // Arms the automation timers and the source watchers for the open file and shows the switch images
    // and the shutdown label.
    void ApplyAutomation();
    void Delay1TmrTimer();
    void Delay2TmrTimer();
    void AppTmrTimer(cAutomationTimer* sender);
    void Sense1TmrTimer();
    void Sense2TmrTimer();
    void MonitorTmrTimer();
    void SchedulerTmrTimer();

    // The state the keys depend on.
    cKeyContext KeyContext() const;
    // Carries out what a key or a click decided.
    void Perform(const cKeyDecision& decision);

    // Called when the window has closed or the program is told to end, with the exit code; the
    // program leaves its message loop there.
    std::function<void(int exitCode)> OnEnd;

    // --- cRunHost ------------------------------------------------------------------------------
    int Configuring() const override { return IsConfiguring; }
    void SetGoPressed(bool pressed) override;
    void StopWatchers(bool armSense2) override;
    void SetTrayAnimated(bool animated) override;
    void CreateClickWnd() override;
    void ReleaseClickWnd() override;
    void SetMainEnabled(bool enabled) override;
    void SetTrayRunMenu(bool running) override;
    void FocusMain() override;
    QString FileNameLabel() const override;
    void SetFileNameLabel(const QString& text) override;
    void SetHeartbeatVisible(bool visible) override;
    void ShowLogAfterRun() override;
    void SendLogByEmail() override;
    QString Caption() const override;
    void EndSession(int flags) override;
    void Terminate(int exitCode) override;
    void BlockShutdown(const QString& reason) override;
    void UnblockShutdown() override;

    // --- cMainCommands: the commands configuration dialogs run ---------------------------------
    bool HasCommand(cMainCommand command) const override;
    void RunCommand(cMainCommand command) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Building the window.
    void CreateButtons();
    void CreateSections();
    void CreateInfoPanel(QWidget* panel);
    void CreateTop12Panel(QWidget* panel);
    void CreateRecentsPanel(QWidget* panel);
    void CreateAutomationPanel(QWidget* panel);
    void CreateMenus();
    void CreateTray();
    void CreateCommandConnections();
    void LayoutSections();
    void FormCreate();
    // Shows the last run of Top 12 row i + 1 whole (see MainUpdate.cpp).
    void FitTopLastRun(std::size_t i, const QString& text);
    // The columns of the Top 12 last-run labels as designed: left edge and right end.
    static constexpr int TopLastRunLeft = 300;
    static constexpr int TopLastRunRight = 541;

    // A configuration command: raises IsConfiguring, asks the novice question when asked to, opens
    // the dialog, refreshes the window after OK, reports an exception with Label.
    void ConfigurationCommand(const QString& label, bool noviceCheck, const std::function<bool()>& open,
                              const std::function<void()>& afterOk);
    // Reads a file and refreshes the window; returns whether it was read.
    bool ReadFile(const QString& fileName);
    // The refresh after a file was opened or created.
    void RefreshAfterFileChange();
    bool SaveTo(const QString& fileName);
    bool ConfirmOldFormat();
    void MinimizeToTray();
    void ShowFromTray();
    void PopUp(QMenu* menu, TSimpleImageButton* button);
    void HelpMenuCommand(const QString& topic);
    void MailItmClick();
    void IniItmClick();

    void CreateAutomationTimers();
    // Whether the program ends by itself when nothing is left to run (muted, no window can be seen).
    bool EndsWhenIdle() const;
    // Whether the open file arms a trigger that can start a run later (application, drives, source
    // changes, schedule).
    bool TriggerArmed() const;
    // Says why on the standard error and ends the program with the exit code once its loop runs.
    void EndUnattended(int exitCode, const QString& why);

    std::unique_ptr<TClickWnd> ClickWnd;
    // The automation's view of the window, and the automation.
    std::unique_ptr<cAutomationHost> AutomationLink;
    std::unique_ptr<cAutomation> Automation;
    bool TrayNegative = false;
    // Closing is allowed without asking once the program is told to end.
    bool Terminating = false;
};

// The main window of the program; null before it is made and after it is gone.
extern QPointer<TMainFrm> MainFrm;
