/*
 * The "Create Shortcut" dialog. The constructor builds the controls for where the shortcut goes,
 * where the ini file lies, an optional Touch switch override and mute mode, then fixes the
 * dialog's size. At OK, Choice gathers the controls into a cShortcutChoice, which WriteShortcut
 * uses with the program's path and the open file's name. If that fails, the dialog names the
 * folder and the error and stays open. If it succeeds, the entry's folder is kept in Location, the
 * user may run the shortcut's command, and the dialog closes.
 */
#include "app/ui/ShortcutDlg.h"

#include "app/MainCommands.h"
#include "config/OptionsPage.h"
#include "model/ErrorText.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/ui/BrowseForFolder.h"
#include "model/ui/MyMessageDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Taken from htShortcut once, and used for the frame, every message box and the test launch.
const char* const HelpTopic = htShortcut.latin1();

// The radio button is owned by parent and gets the object name given as Latin-1.
QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    return radio;
}

QLabel* MakeNamedLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

TShortcutDlg::TShortcutDlg(QWidget* parent, bool fromOptions)
    : TDialogFrame(parent, QStringLiteral("Create Shortcut"), QLatin1String(HelpTopic))
{
    setObjectName(QStringLiteral("ShortcutDlg"));
    // IsNew is tested first, so a new file reads "command line parameters" whatever its FileType;
    // otherwise it says profile or batch file.
    const QString what = Parameters.IsNew                   ? QStringLiteral("command line parameters")
                         : Parameters.FileType == ftProfile ? QStringLiteral("this profile")
                                                            : QStringLiteral("this batch file");
    InfoLbl = MakeNamedLabel(this, "InfoLbl",
                             QStringLiteral("Have a shortcut created to start Nerolt with ") + what +
                                 QLatin1Char('.'));
    InfoLbl->setWordWrap(true);
    AutomationLbl =
        MakeNamedLabel(this, "AutomationLbl", QStringLiteral("Have you set the automation options already?"));
    AutomationBtn = MakeButton(this, "AutomationBtn", QStringLiteral("Automation ..."));
    // Automation is offered only when the dialog was not opened from the options and the Options
    // main command exists; the label and the button are both enabled or both disabled by this.
    const bool automation = !fromOptions && HasMainCommand(cMainCommand::Options);
    AutomationLbl->setEnabled(automation);
    AutomationBtn->setEnabled(automation);

    LocationLbl =
        MakeNamedLabel(this, "LocationLbl", QStringLiteral("Where do you want to create the shortcut?"));
    DesktopRdo = MakeRadio(this, "DesktopRdo", QStringLiteral("Desktop"));
    StartupRdo = MakeRadio(this, "StartupRdo", QStringLiteral("Startup group"));
    OtherRdo = MakeRadio(this, "OtherRdo", QStringLiteral("Here:"));
    auto* places = new QButtonGroup(this);
    // In one button group the three places exclude each other, and Desktop starts checked.
    for (QRadioButton* r : {DesktopRdo, StartupRdo, OtherRdo})
        places->addButton(r);
    DesktopRdo->setChecked(true);
    LocationEdt = new QLineEdit(this);
    LocationEdt->setObjectName(QStringLiteral("LocationEdt"));
    BrowseBtn = MakeButton(this, "BrowseBtn", QStringLiteral("Browse ..."));

    IniLbl = MakeNamedLabel(this, "IniLbl", QStringLiteral("Nerolt7.ini in:"));
    IniCbo = new QComboBox(this);
    IniCbo->setObjectName(QStringLiteral("IniCbo"));
    IniCbo->clear();
    IniCbo->addItems({QStringLiteral("Common application data"), QStringLiteral("Personal application data"),
                      QStringLiteral("Program directory"), QStringLiteral("Common documents")});
    // Choice passes the combo's index itself as IniIndex, so the order of these four items is what
    // IniIndex means.
    IniCbo->setCurrentIndex(0);
    IniLbl->setBuddy(IniCbo);
    OverrideChk = new QCheckBox(QStringLiteral("Override Touch setting:"), this);
    OverrideChk->setObjectName(QStringLiteral("OverrideChk"));
    OverrideCbo = new QComboBox(this);
    OverrideCbo->setObjectName(QStringLiteral("OverrideCbo"));
    OverrideCbo->addItems({QStringLiteral("/sync"), QStringLiteral("/backup"), QStringLiteral("/restore")});
    OverrideCbo->setCurrentIndex(0);
    MuteChk = new QCheckBox(
        QStringLiteral("Mute mode: Nerolt remains invisible, except for an icon in the system tray"), this);
    MuteChk->setObjectName(QStringLiteral("MuteChk"));

    auto* automationRow = new QHBoxLayout;
    automationRow->addWidget(AutomationLbl, 1);
    automationRow->addWidget(AutomationBtn);
    auto* here = new QHBoxLayout;
    here->addWidget(OtherRdo);
    here->addWidget(LocationEdt, 1);
    here->addWidget(BrowseBtn);
    auto* switches = new QGridLayout;
    switches->addWidget(IniLbl, 0, 0);
    switches->addWidget(IniCbo, 0, 1);
    switches->addWidget(OverrideChk, 1, 0);
    switches->addWidget(OverrideCbo, 1, 1);
    switches->setColumnStretch(2, 1);

    auto* all = new QVBoxLayout(this);
    all->addWidget(InfoLbl);
    all->addSpacing(8);
    all->addLayout(automationRow);
    all->addSpacing(8);
    all->addWidget(LocationLbl);
    all->addWidget(DesktopRdo);
    all->addWidget(StartupRdo);
    all->addLayout(here);
    all->addSpacing(8);
    all->addLayout(switches);
    all->addWidget(MuteChk);
    all->addStretch();
    all->addLayout(AddOkCancelHelp().Row);

    connect(BrowseBtn, &QPushButton::clicked, this, &TShortcutDlg::BrowseBtnClick);
    connect(AutomationBtn, &QPushButton::clicked, this, &TShortcutDlg::AutomationBtnClick);
    connect(OverrideChk, &QCheckBox::toggled, this, &TShortcutDlg::OverrideChkClick);
    // toggled fires only on a change, so this call makes the combo's enabled state match the
    // unchecked box from the start.
    OverrideChkClick();
    // The size is at least 498 by 387, or larger where the layout's size hint asks for more.
    setFixedSize(std::max(498, sizeHint().width()), std::max(387, sizeHint().height()));
}

void TShortcutDlg::showEvent(QShowEvent* event)
{
    TDialogFrame::showEvent(event);
    // The frame's own showEvent runs first, and then the focus moves to OK.
    OKBtn->setFocus();
}

void TShortcutDlg::OverrideChkClick()
{
    OverrideCbo->setEnabled(OverrideChk->isChecked());
}

void TShortcutDlg::BrowseBtnClick()
{
    QString folder;
    // An empty result leaves the edit and the radio buttons as they were; a chosen folder also
    // checks "Here:".
    BrowseForFolder(this, CSIDL_DESKTOP, QStringLiteral("Please select a directory:"), true, folder);
    if (folder.isEmpty())
        return;
    LocationEdt->setText(folder);
    OtherRdo->setChecked(true);
}

void TShortcutDlg::AutomationBtnClick()
{
    // The page requested depends on the file type: 8 for a profile and 2 otherwise, set before the
    // Options command runs.
    RequestOptionsPage(Parameters.FileType == ftProfile ? 8 : 2);
    RunMainCommand(cMainCommand::Options);
}

cShortcutChoice TShortcutDlg::Choice() const
{
    cShortcutChoice c;
    // Desktop is tested before Startup, and if neither is checked the place is spHere.
    c.Place = DesktopRdo->isChecked() ? spDesktop : StartupRdo->isChecked() ? spStartup : spHere;
    // The location text, the override switch text and the rest are copied whatever place or
    // override is chosen.
    c.Here = LocationEdt->text();
    c.IniIndex = IniCbo->currentIndex();
    c.Override = OverrideChk->isChecked();
    c.OverrideSwitch = OverrideCbo->currentText();
    c.Mute = MuteChk->isChecked();
    return c;
}

void TShortcutDlg::OkClicked()
{
    const cShortcutChoice choice = Choice();
    cErrorCode error = ec::Success;
    // An empty string means nothing was written, with the reason left in error.
    const QString entry =
        WriteShortcut(QCoreApplication::applicationFilePath(), Parameters.FileName, choice, &error);
    if (entry.isEmpty()) {
        // Nothing was written: say why, and let the user choose another place.
        cErrorCode again = ec::Success;
        // For Desktop or Startup the folder is worked out again by ShortcutFolder; any error of
        // its own goes to again and is not shown, so the message reports only the write error.
        const QString where = choice.Place == spHere ? choice.Here : ShortcutFolder(choice, &again);
        MyMessageDlg(windowTitle(),
                     QStringLiteral("The shortcut could not be created in\r\r  \"%1\":\r\r%2")
                         .arg(where, ErrorCodeToText(error)),
                     mtError, mbOKOnly, QLatin1String(HelpTopic), nullptr);
        return;
    }
    // Location keeps the directory holding the written entry.
    Location = QFileInfo(entry).absolutePath();
    const int answer = MyMessageDlg(
        windowTitle(), QStringLiteral("The shortcut has been created.\r\rDo you want to test it now?"),
        mtConfirmation, mbYesNo, QLatin1String(HelpTopic), nullptr);
    if (answer == mrYes) {
        // Opening a desktop entry only shows it: run the command it holds, as the desktop would.
        const QStringList command = ShortcutCommand(entry);
        // The first item is the program and the rest are its arguments; an empty command runs
        // nothing.
        if (!command.isEmpty())
            ExecuteProgram(windowTitle(), QString(), command.first(), command.mid(1),
                           QLatin1String(HelpTopic), false);
    }
    // The dialog is accepted whether or not the user tested the shortcut, and whatever the test
    // did.
    accept();
}

bool OpenShortcut(QWidget* parent)
{
    TShortcutDlg dialog(parent);
    // Runs modally and returns true only when the dialog ends accepted, as OkClicked does after a
    // successful write.
    return dialog.exec() == QDialog::Accepted;
}

bool OpenShortcutWithoutAutomation(QWidget* parent)
{
    // Passing true as fromOptions disables the automation label and button.
    TShortcutDlg dialog(parent, true);
    return dialog.exec() == QDialog::Accepted;
}
