/*
 * Builds the batch options dialog from two binding tables that pair each check box or drop-down
 * with a field of the batch parameters through member pointers. The constructor makes every bound
 * control from its table row and sets it from Parameters.Batch. It then places the controls on
 * four tab pages and wires the override boxes to enable their dependent controls. OkClicked walks
 * the same tables to write every value back, stores the page shown and marks the parameters
 * changed. A new option therefore needs a table row, a place in a page layout and a place in the
 * tab order.
 */
#include "config/ui/BatchOptionsDlg.h"

#include "model/ui/AccessibleNames.h"

#include "config/OptionsPage.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/MainCommands.h"
#include "model/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {
// The check boxes and the batch options they edit.
struct cCheckBinding
{
    // Pointer to the dialog member that receives the box made for this row, so one loop can make
    // every box and another can read them all back.
    QCheckBox* TBatchOptionsDlg::*Control;
    // The bool field the box's checked state is loaded from and stored to.
    bool cBatchParameters::*Field;
    const char* Name;
    const char* Caption;
};
// The order here decides nothing on screen: the layout and the tab order name the members
// directly.
const cCheckBinding CheckBindings[] = {
    {&TBatchOptionsDlg::ChecksOverrideChk, &cBatchParameters::bChecksOverride, "ChecksOverrideChk",
     "Override individual settings in the profiles"},
    {&TBatchOptionsDlg::ShowPreviewChk, &cBatchParameters::bShowPreview, "ShowPreviewChk", "Show preview"},
    {&TBatchOptionsDlg::ProblemsOverrideChk, &cBatchParameters::bProblemsOverride, "ProblemsOverrideChk",
     "Override individual settings in the profiles"},
    {&TBatchOptionsDlg::MessageA1Chk, &cBatchParameters::bProblem1Message, "MessageA1Chk", "Report"},
    {&TBatchOptionsDlg::MessageA2Chk, &cBatchParameters::bProblem2Message, "MessageA2Chk", "Report"},
    {&TBatchOptionsDlg::MessageA3Chk, &cBatchParameters::bProblem3Message, "MessageA3Chk", "Report"},
    {&TBatchOptionsDlg::MessageA4Chk, &cBatchParameters::bProblem4Message, "MessageA4Chk", "Report"},
    {&TBatchOptionsDlg::SoundA1Chk, &cBatchParameters::bProblem1Sound, "SoundA1Chk", "Sound"},
    {&TBatchOptionsDlg::SoundA2Chk, &cBatchParameters::bProblem2Sound, "SoundA2Chk", "Sound"},
    {&TBatchOptionsDlg::SoundA3Chk, &cBatchParameters::bProblem3Sound, "SoundA3Chk", "Sound"},
    {&TBatchOptionsDlg::SoundA4Chk, &cBatchParameters::bProblem4Sound, "SoundA4Chk", "Sound"},
    {&TBatchOptionsDlg::RunChk, &cBatchParameters::bAutoRun, "RunChk", "Run after opening"},
    {&TBatchOptionsDlg::HookChk, &cBatchParameters::bAutoHook, "HookChk", "Hook into Windows's shutdown"},
    {&TBatchOptionsDlg::ExitChk, &cBatchParameters::bAutoExit, "ExitChk", "Exit Nerolt after run"},
    {&TBatchOptionsDlg::TrayIcon1Chk, &cBatchParameters::bTrayIcon1, "TrayIcon1Chk",
     "Minimize to system tray"},
    {&TBatchOptionsDlg::TrayIcon2Chk, &cBatchParameters::bTrayIcon2, "TrayIcon2Chk",
     "but not on program start"},
};

// The drop-down lists and the batch options whose item index they show.
struct cComboBinding
{
    // The field holds the combo's item index as a plain number.
    QComboBox* TBatchOptionsDlg::*Control;
    qint32 cBatchParameters::*Field;
    const char* Name;
    // Items in index order; the stored value is a position in this list, so reordering or
    // inserting items changes what saved values mean.
    QStringList Items;
};
const cComboBinding ComboBindings[] = {
    {&TBatchOptionsDlg::ShowSummaryCbo,
     &cBatchParameters::bShowSummary,
     "ShowSummaryCbo",
     {"Always", "After errors", "Never"}},
    {&TBatchOptionsDlg::ShutdownCbo,
     &cBatchParameters::bAutoShutdown,
     "ShutdownCbo",
     {"-", "Shut down", "Log off", "Restart"}},
};

// Shared by the Automation and Miscellaneous pages, which have no override box of their own.
const QString AlwaysOverrides =
    QStringLiteral("These settings always override individual settings in the profiles.");

// Pages become tabs in call order, so tab 0 is Checks and tab 3 is Miscellaneous; the saved page
// number depends on this order.
QWidget* MakePage(QTabWidget* pages, const char* name, const QString& caption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    pages->addTab(page, caption);
    return page;
}

// One note is made per page, since a widget has a single parent.
QLabel* MakeNote(QWidget* page)
{
    auto* note = new QLabel(AlwaysOverrides, page);
    note->setWordWrap(true);
    return note;
}
} // namespace

TBatchOptionsDlg::TBatchOptionsDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Options"), htBatchOptions)
{
    setObjectName(QStringLiteral("BatchOptionsDlg"));
    // Read-only here; only OkClicked writes back.
    const cBatchParameters& b = Parameters.Batch;
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("Batch options"));
    // Every page's tab shows whole, without scroll arrows.
    PageControl->tabBar()->setUsesScrollButtons(false);
    PageControl->tabBar()->setElideMode(Qt::ElideNone);

    for (const cCheckBinding& c : CheckBindings) {
        auto* box = new QCheckBox(QString::fromLatin1(c.Caption), this);
        box->setObjectName(QLatin1String(c.Name));
        box->setChecked(b.*c.Field);
        // Stores the box in the member named by the table, so the layout code below can use it.
        this->*c.Control = box;
    }
    for (const cComboBinding& c : ComboBindings) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(c.Name));
        combo->addItems(c.Items);
        const int index = b.*c.Field;
        // An out-of-range saved index, such as 5 for the three summary choices or a negative one,
        // falls back to the first item.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
        this->*c.Control = combo;
    }

    // --- Checks ------------------------------------------------------------------------------------
    QWidget* checks = MakePage(PageControl, "ChecksPage", QStringLiteral("Checks"));
    auto* checksLayout = new QVBoxLayout(checks);
    checksLayout->addWidget(ChecksOverrideChk);
    auto* checksFields = new QFormLayout;
    // Indents the dependent controls 20 pixels under the override box.
    checksFields->setContentsMargins(20, 0, 0, 0);
    // Keeps the drop-down at its natural width instead of filling the row.
    checksFields->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    checksFields->addRow(ShowPreviewChk);
    // Kept as a member so ChecksOverrideChkClick can grey it out together with its drop-down.
    ShowSummaryLbl = MakeBuddyLabel(checks, QStringLiteral("Show summary"), ShowSummaryCbo);
    checksFields->addRow(ShowSummaryLbl, ShowSummaryCbo);
    checksLayout->addLayout(checksFields);
    checksLayout->addStretch(1);

    // --- Problems ----------------------------------------------------------------------------------
    QWidget* problems = MakePage(PageControl, "ProblemsPage", QStringLiteral("Problems"));
    auto* problemsLayout = new QVBoxLayout(problems);
    problemsLayout->addWidget(ProblemsOverrideChk);
    auto* groups = new QGridLayout;
    groups->setContentsMargins(20, 0, 0, 0);
    // Row order matches the A1..A4 boxes below; the message box and the sound box of one kind
    // share a row.
    const QString groupNames[] = {QStringLiteral("No differences found:"),
                                  QStringLiteral("Not enough storage space:"), QStringLiteral("Others:"),
                                  QStringLiteral("Interruption on error:")};
    QCheckBox* const messages[] = {MessageA1Chk, MessageA2Chk, MessageA3Chk, MessageA4Chk};
    QCheckBox* const sounds[] = {SoundA1Chk, SoundA2Chk, SoundA3Chk, SoundA4Chk};
    for (int i = 0; i < 4; ++i) {
        groups->addWidget(new QLabel(groupNames[i], problems), i, 0);
        groups->addWidget(messages[i], i, 1);
        groups->addWidget(sounds[i], i, 2);
        // Report and Sound repeat on every row; each box is handed its row's caption through
        // SetNamePrefix.
        SetNamePrefix(messages[i], groupNames[i]);
        SetNamePrefix(sounds[i], groupNames[i]);
    }
    // An empty, stretching fourth column keeps the three used columns at their natural widths on
    // the left.
    groups->setColumnStretch(3, 1);
    problemsLayout->addLayout(groups);
    problemsLayout->addStretch(1);

    // --- Automation --------------------------------------------------------------------------------
    QWidget* automation = MakePage(PageControl, "AutomationPage", QStringLiteral("Automation"));
    SchedulerBtn = MakeButton(automation, "SchedulerBtn", QStringLiteral("Scheduler ..."));
    ShortcutBtn = MakeButton(automation, "ShortcutBtn", QStringLiteral("Shortcut ..."));
    auto* automationLayout = new QVBoxLayout(automation);
    automationLayout->addWidget(RunChk);
    automationLayout->addWidget(HookChk);
    automationLayout->addWidget(ExitChk);
    auto* shutdown = new QHBoxLayout;
    auto* shutdownLbl = new QLabel(QStringLiteral("Exit Windows after run:"), automation);
    shutdownLbl->setBuddy(ShutdownCbo);
    shutdown->addWidget(shutdownLbl);
    shutdown->addWidget(ShutdownCbo);
    shutdown->addStretch(1);
    automationLayout->addLayout(shutdown);
    auto* commands = new QHBoxLayout;
    commands->addWidget(SchedulerBtn);
    commands->addWidget(ShortcutBtn);
    commands->addStretch(1);
    automationLayout->addLayout(commands);
    automationLayout->addStretch(1);
    automationLayout->addWidget(MakeNote(automation));

    // --- Miscellaneous -----------------------------------------------------------------------------
    QWidget* misc = MakePage(PageControl, "MiscellaneousPage", QStringLiteral("Miscellaneous"));
    auto* miscLayout = new QVBoxLayout(misc);
    miscLayout->addWidget(TrayIcon1Chk);
    auto* tray2 = new QHBoxLayout;
    tray2->setContentsMargins(20, 0, 0, 0);
    tray2->addWidget(TrayIcon2Chk);
    miscLayout->addLayout(tray2);
    miscLayout->addStretch(1);
    miscLayout->addWidget(MakeNote(misc));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(AddOkCancelHelp().Row);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The controls were made before their pages: the keyboard goes through them as the pages show them.
    ChainTabOrder({PageControl,
                   ChecksOverrideChk,
                   ShowPreviewChk,
                   ShowSummaryCbo,
                   ProblemsOverrideChk,
                   MessageA1Chk,
                   SoundA1Chk,
                   MessageA2Chk,
                   SoundA2Chk,
                   MessageA3Chk,
                   SoundA3Chk,
                   MessageA4Chk,
                   SoundA4Chk,
                   RunChk,
                   HookChk,
                   ExitChk,
                   ShutdownCbo,
                   SchedulerBtn,
                   ShortcutBtn,
                   TrayIcon1Chk,
                   TrayIcon2Chk,
                   OKBtn,
                   CancelBtn,
                   HelpBtn});

    // toggled fires for every change of state, from the keyboard or from code as well as from a
    // click.
    connect(ChecksOverrideChk, &QCheckBox::toggled, this, &TBatchOptionsDlg::ChecksOverrideChkClick);
    connect(ProblemsOverrideChk, &QCheckBox::toggled, this, &TBatchOptionsDlg::ProblemsOverrideChkClick);
    connect(TrayIcon1Chk, &QCheckBox::toggled, this, &TBatchOptionsDlg::TrayIcon1ChkClick);
    connect(SchedulerBtn, &QPushButton::clicked, this, &TBatchOptionsDlg::SchedulerBtnClick);
    connect(ShortcutBtn, &QPushButton::clicked, this, &TBatchOptionsDlg::ShortcutBtnClick);
    // A command button is enabled only where its command exists; Shortcut also needs a batch file
    // that is not new.
    SchedulerBtn->setEnabled(HasMainCommand(cMainCommand::Scheduler));
    ShortcutBtn->setEnabled(HasMainCommand(cMainCommand::Shortcut) && !Parameters.IsNew);
    // The boxes got their states before these connections existed, so the dependent controls are
    // set once by hand.
    ChecksOverrideChkClick();
    ProblemsOverrideChkClick();
    TrayIcon1ChkClick();

    // The saved page is used only if it names an existing page; otherwise the first page shows.
    const int page = TakeOptionsPage(b.bOptionsPage);
    PageControl->setCurrentIndex(page >= 0 && page < PageControl->count() ? page : 0);
}

void TBatchOptionsDlg::ChecksOverrideChkClick()
{
    const bool on = ChecksOverrideChk->isChecked();
    ShowPreviewChk->setEnabled(on);
    ShowSummaryCbo->setEnabled(on);
    ShowSummaryLbl->setEnabled(on);
}

void TBatchOptionsDlg::ProblemsOverrideChkClick()
{
    const bool on = ProblemsOverrideChk->isChecked();
    // All eight report and sound boxes follow the override box.
    for (QCheckBox* box : {MessageA1Chk, MessageA2Chk, MessageA3Chk, MessageA4Chk, SoundA1Chk, SoundA2Chk,
                           SoundA3Chk, SoundA4Chk})
        box->setEnabled(on);
}

void TBatchOptionsDlg::TrayIcon1ChkClick()
{
    TrayIcon2Chk->setEnabled(TrayIcon1Chk->isChecked());
}

void TBatchOptionsDlg::SchedulerBtnClick()
{
    RunMainCommand(cMainCommand::Scheduler);
}

void TBatchOptionsDlg::ShortcutBtnClick()
{
    // An exception from the shortcut command is reported under the SHORTCUT key instead of leaving
    // the slot.
    try {
        RunMainCommand(cMainCommand::Shortcut);
    } catch (const std::exception& e) {
        ReportRoutineError(e, QStringLiteral("SHORTCUT"));
    }
}

void TBatchOptionsDlg::OkClicked()
{
    cBatchParameters& b = Parameters.Batch;
    // Every bound field is written, including those of disabled controls, which keep the values
    // they were loaded with or last given.
    for (const cCheckBinding& c : CheckBindings)
        b.*c.Field = (this->*c.Control)->isChecked();
    for (const cComboBinding& c : ComboBindings)
        b.*c.Field = (this->*c.Control)->currentIndex();
    // Remembered so that the next opening can start on this page.
    b.bOptionsPage = PageControl->currentIndex();
    // Set even when nothing was changed.
    Parameters.IsDirty = true;
    accept();
}
