/*
 * Builds and runs the Express Setup window: a source and a destination column, each with a drive
 * combo box over a directory tree, the compare and exclude mask fields, three option checks and
 * the Backup, Sync and Restore buttons. The constructor fills the masks and the remembered source
 * directories from Parameters, and the first programmatic show picks the drives and directories.
 * Changing the source drive rereads the tree and carries checked and remembered directories over
 * through Keepers. A finishing button calls Finish, which collects sd and cf, asks about empty
 * choices and accepts. done then records RunNow and, only on acceptance, StoreFields writes
 * everything back to Parameters.
 */
#include "config/ui/ExpressSetupDlg.h"

#include "config/ui/DirectoryTree.h"
#include "config/ui/DriveList.h"
#include "config/ui/SourceQuestions.h"
#include "engine/ui/Controls.h"
#include "model/DisplayNames.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/Variables.h"
#include "model/ui/DialogButtons.h"
#include "model/ui/ModalRun.h"
#include "model/ui/TextFit.h"
#include "model/ui/VariableMenu.h"
#include "model/ui/WindowPos.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const QString CommandsHint = QStringLiteral("Right-click for commands");
constexpr int MaskLength = 255;

// Converts a size designed for 96 dpi to the widget's logical dpi; at 144 dpi, 800 becomes 800 *
// 144 / 96 = 1200. The integer division truncates.
int Scaled(const QWidget* w, int pixels)
{
    return pixels * w->logicalDpiX() / 96;
}

// A column heading drawn as bold, centred white text on black; setAutoFillBackground is needed, or
// the label would not paint its Window colour at all.
QLabel* MakeHeading(QWidget* parent, const char* name, const QString& text)
{
    QLabel* label = MakeLabel(parent, name, text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QAction* MakeItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

// Both drive combo boxes share the ini file and the "Drive Lists" section and differ only by the
// prefix passed in. DrillDepth is 3 when the profile's BrowseNetwork is set and 0 otherwise.
void SetUpDriveCombo(TDriveCombo* combo, const char* name, const QString& prefix)
{
    const cParameters& p = Parameters;
    combo->setObjectName(QLatin1String(name));
    combo->Language = llEnglish;
    combo->IniFileName = IniFileName;
    combo->IniSection = QStringLiteral("Drive Lists");
    combo->IniPrefix = prefix;
    combo->DrillDepth = p.BrowseNetwork ? 3 : 0;
    combo->ShowVolumeInformation = p.DiskInfo;
    combo->setToolTip(CommandsHint);
}
} // namespace

TExpressSetupDlg::TExpressSetupDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Express Setup"), htExpress),
      Keepers(true, cDuplicates::dupIgnore), sd(true, cDuplicates::dupIgnore),
      cf(true, cDuplicates::dupIgnore)
{
    setObjectName(QStringLiteral("ExpressSetupDlg"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    // The minimum is 800 x 600 at 96 dpi, scaled up for denser screens.
    setMinimumSize(Scaled(this, 800), Scaled(this, 600));
    const cParameters& p = Parameters;

    SrcLbl = MakeHeading(this, "SrcLbl", QStringLiteral("&Source"));
    DestLbl = MakeHeading(this, "DestLbl", QStringLiteral("&Destination"));

    SrcDriveCbo = new TDriveCombo(this);
    SetUpDriveCombo(SrcDriveCbo, "SrcDriveCbo", QStringLiteral("Src"));
    SrcDirectoryTvw = new TSelectableDirectoryTree(this);
    SrcDirectoryTvw->setObjectName(QStringLiteral("SrcDirectoryTvw"));
    SrcDirectoryTvw->SetLanguage(tlEnglish);
    // Appends the hint to whatever tooltip the selectable tree already has; the destination tree's
    // tooltip is replaced by the hint instead.
    SrcDirectoryTvw->setToolTip(SrcDirectoryTvw->toolTip() + u'\n' + CommandsHint);
    DestDriveCbo = new TDriveCombo(this);
    SetUpDriveCombo(DestDriveCbo, "DestDriveCbo", QStringLiteral("Dest"));
    DestDirectoryTvw = new TDirectoryTree(this);
    DestDirectoryTvw->setObjectName(QStringLiteral("DestDirectoryTvw"));
    DestDirectoryTvw->setToolTip(CommandsHint);
    // The headings name their columns: Alt and the heading's key go to the drive, and a screen reader
    // hears which column a control belongs to rather than its hint or its current drive.
    SrcLbl->setBuddy(SrcDriveCbo);
    DestLbl->setBuddy(DestDriveCbo);
    SrcDriveCbo->setAccessibleName(QStringLiteral("Source drive"));
    SrcDirectoryTvw->setAccessibleName(QStringLiteral("Source directories"));
    DestDriveCbo->setAccessibleName(QStringLiteral("Destination drive"));
    DestDirectoryTvw->setAccessibleName(QStringLiteral("Destination directory"));

    CompareLbl = MakeLabel(this, "CompareLbl", QStringLiteral("Co&mpare these files:"));
    CompareEdt = new QLineEdit(this);
    CompareEdt->setObjectName(QStringLiteral("CompareEdt"));
    // Both mask fields accept at most MaskLength (255) characters of typing.
    CompareEdt->setMaxLength(MaskLength);
    CompareLbl->setBuddy(CompareEdt);
    CompareExampleLbl = MakeLabel(this, "CompareExampleLbl", QStringLiteral("(e.g. *.*)"));
    // The example belongs to its field: read with it, not as the window's text.
    CompareExampleLbl->setBuddy(CompareEdt);
    ExcludeLbl = MakeLabel(this, "ExcludeLbl", QStringLiteral("E&xclude these files:"));
    ExcludeEdt = new QLineEdit(this);
    ExcludeEdt->setObjectName(QStringLiteral("ExcludeEdt"));
    ExcludeEdt->setMaxLength(MaskLength);
    ExcludeLbl->setBuddy(ExcludeEdt);
    ExcludeExampleLbl = MakeLabel(this, "ExcludeExampleLbl", QStringLiteral("(e.g. *.tmp *.bak)"));
    ExcludeExampleLbl->setBuddy(ExcludeEdt);

    // Only Show preview starts from the profile. Set defaults always starts checked and Do not run
    // always starts unchecked.
    ShowPreviewChk =
        MakeCheck(this, "ShowPreviewChk", QStringLiteral("Show pre&view"), Parameters.ShowPreview);
    SetDefaultsChk =
        MakeCheck(this, "SetDefaultsChk", QStringLiteral("Set other settings &automatically"), true);
    DontRunChk = MakeCheck(this, "DontRunChk", QStringLiteral("Do &not run immediately"), false);

    BackupBtn = MakeButton(this, "BackupBtn", QStringLiteral("&Backup"));
    SyncBtn = MakeButton(this, "SyncBtn", QStringLiteral("S&ync"));
    RestoreBtn = MakeButton(this, "RestoreBtn", QStringLiteral("&Restore"));
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("&Cancel"));
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("&Help"));
    // Each finishing button hands its kind to Finish, which decides whether the window closes.
    // Cancel rejects directly, so done runs without StoreFields and the profile stays as it was.
    connect(BackupBtn, &QPushButton::clicked, this, [this] { Finish(cExpressButton::Backup); });
    connect(SyncBtn, &QPushButton::clicked, this, [this] { Finish(cExpressButton::Sync); });
    connect(RestoreBtn, &QPushButton::clicked, this, [this] { Finish(cExpressButton::Restore); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TDialogFrame::ShowHelp);

    // Layout: two equal columns, the trees taking the height, the mask fields across the window.
    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(Scaled(this, 28));
    columns->addWidget(SrcLbl, 0, 0);
    columns->addWidget(DestLbl, 0, 1);
    columns->addWidget(SrcDriveCbo, 1, 0);
    columns->addWidget(DestDriveCbo, 1, 1);
    columns->addWidget(SrcDirectoryTvw, 2, 0);
    columns->addWidget(DestDirectoryTvw, 2, 1);
    columns->setColumnStretch(0, 1);
    columns->setColumnStretch(1, 1);
    columns->setRowStretch(2, 1);

    auto* masks = new QGridLayout;
    masks->addWidget(CompareLbl, 0, 0);
    masks->addWidget(CompareEdt, 0, 1);
    masks->addWidget(CompareExampleLbl, 0, 2);
    masks->addWidget(ExcludeLbl, 1, 0);
    masks->addWidget(ExcludeEdt, 1, 1);
    masks->addWidget(ExcludeExampleLbl, 1, 2);
    masks->setColumnStretch(1, 1);

    auto* checks = new QHBoxLayout;
    checks->addWidget(ShowPreviewChk);
    checks->addStretch();
    checks->addWidget(SetDefaultsChk);
    checks->addStretch();
    checks->addWidget(DontRunChk);

    auto* finishing = new QHBoxLayout;
    finishing->setSpacing(Scaled(this, 17));
    finishing->addStretch();
    finishing->addWidget(BackupBtn);
    finishing->addWidget(SyncBtn);
    finishing->addWidget(RestoreBtn);
    finishing->addStretch();

    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(CancelBtn);
    closing->addWidget(HelpBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(masks);
    layout->addLayout(checks);
    layout->addSpacing(Scaled(this, 6));
    layout->addLayout(finishing);
    layout->addLayout(closing);

    // Tree pop-ups.
    SrcDirectoryPop = new QMenu(SrcDirectoryTvw);
    SrcDirectoryPop->setObjectName(QStringLiteral("SrcDirectoryPop"));
    SrcDesktopItm = MakeItem(SrcDirectoryPop, "SrcDesktopItm", QStringLiteral("Select Desktop"));
    SrcMyDocumentsItm = MakeItem(SrcDirectoryPop, "SrcMyDocumentsItm", QStringLiteral("Select My Documents"));
    SrcDirectoryPop->addSeparator();
    SrcShowItm = MakeItem(SrcDirectoryPop, "SrcShowItm", QStringLiteral("Show directory in file manager"));
    SrcDirectoryPop->addSeparator();
    ForgetItm = MakeItem(SrcDirectoryPop, "ForgetItm", QStringLiteral("Forget remembered directories"));
    DestDirectoryPop = new QMenu(DestDirectoryTvw);
    DestDirectoryPop->setObjectName(QStringLiteral("DestDirectoryPop"));
    DestDesktopItm = MakeItem(DestDirectoryPop, "DestDesktopItm", QStringLiteral("Select Desktop"));
    DestMyDocumentsItm =
        MakeItem(DestDirectoryPop, "DestMyDocumentsItm", QStringLiteral("Select My Documents"));
    DestDirectoryPop->addSeparator();
    DestShowItm = MakeItem(DestDirectoryPop, "DestShowItm", QStringLiteral("Show directory in file manager"));

    // The names become variable names in SelectLocation, for example "%DESKTOP_DRIVE%" and
    // "%DESKTOP_DIRECTORY%*".
    connect(SrcDesktopItm, &QAction::triggered, this,
            [this] { SelectLocation(true, QStringLiteral("DESKTOP")); });
    connect(SrcMyDocumentsItm, &QAction::triggered, this,
            [this] { SelectLocation(true, QStringLiteral("MYDOCS")); });
    connect(DestDesktopItm, &QAction::triggered, this,
            [this] { SelectLocation(false, QStringLiteral("DESKTOP")); });
    connect(DestMyDocumentsItm, &QAction::triggered, this,
            [this] { SelectLocation(false, QStringLiteral("MYDOCS")); });
    connect(SrcShowItm, &QAction::triggered, this, [this] { ShowDirectoryOf(SrcDriveCbo, SrcDirectoryTvw); });
    connect(DestShowItm, &QAction::triggered, this,
            [this] { ShowDirectoryOf(DestDriveCbo, DestDirectoryTvw); });
    connect(ForgetItm, &QAction::triggered, this, [this] { ForgetItmClick(); });
    // Show is enabled only when the tree has a current item and the profile names a program in
    // Programm.pShowA. This is checked again each time a menu is about to open, so later changes
    // to either are picked up.
    const auto showEnabled = [](QAction* item, TDirectoryTree* tree) {
        item->setEnabled(tree->currentIndex().isValid() && !Parameters.Programm.pShowA.isEmpty());
    };
    connect(SrcDirectoryPop, &QMenu::aboutToShow, this,
            [this, showEnabled] { showEnabled(SrcShowItm, SrcDirectoryTvw); });
    connect(DestDirectoryPop, &QMenu::aboutToShow, this,
            [this, showEnabled] { showEnabled(DestShowItm, DestDirectoryTvw); });
    // Each tree gets a custom context menu. The request's position is in viewport coordinates, so
    // it is mapped from the viewport to place the pop-up under the pointer.
    for (auto [tree, menu] : {std::pair<TDirectoryTree*, QMenu*>{SrcDirectoryTvw, SrcDirectoryPop},
                              std::pair<TDirectoryTree*, QMenu*>{DestDirectoryTvw, DestDirectoryPop}}) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, menu,
                [tree, menu](const QPoint& pos) { menu->popup(tree->viewport()->mapToGlobal(pos)); });
    }

    // Drive combo boxes: their own menu, with the drive variables added.
    DriveScratch = new QLineEdit(this);
    // Never shown; it only receives the text that the variable submenus insert, and
    // AttachDriveVariables reads and clears it after each choice.
    DriveScratch->setObjectName(QStringLiteral("DriveScratch"));
    DriveScratch->hide();
    SrcDriveCbo->OnChange = [this] { SrcDriveCboChange(); };
    DestDriveCbo->OnChange = [this] { DestDriveCboChange(); };
    // The variable menus are attached after Init and are appended below whatever Popup already
    // holds.
    SrcDriveCbo->Init();
    DestDriveCbo->Init();
    AttachDriveVariables(SrcDriveCbo, true, QStringLiteral("Src"));
    AttachDriveVariables(DestDriveCbo, false, QStringLiteral("Dest"));

    // Opening: the profile's lists and choices.
    Keepers.AddStrings(p.SearchDirectories);
    CompareEdt->setText(MaskText(p.CompareFiles));
    ExcludeEdt->setText(MaskText(p.ExcludeFiles));
    SrcDriveCbo->setFocus();
}

TExpressSetupDlg::~TExpressSetupDlg() = default;

// Appends a separator and the drive-variable submenus to the combo box's own pop-up, with
// DriveScratch as their insertion target.
void TExpressSetupDlg::AttachDriveVariables(TDriveCombo* combo, bool source, const QString& prefix)
{
    combo->Popup->addSeparator();
    AddVariableSubmenus(
        combo->Popup, DriveVariableItems, [this] { return DriveScratch; }, prefix);
    // Each item first inserts its text into the scratch field; the combo box then takes it as a drive.
    for (QAction* entry : combo->Popup->actions()) {
        // Only entries with a submenu are variable groups; the pop-up's other commands are left
        // without this extra handler.
        if (!entry->menu())
            continue;
        for (QAction* item : entry->menu()->actions())
            connect(item, &QAction::triggered, this, [this, source] {
                // Reads the inserted text, then clears the field so the next insertion starts
                // empty. A text that expands to nothing leaves the current drive alone. The
                // unexpanded text is passed on so that the variable form, not the drive it expands
                // to now, is what gets remembered.
                const QString text = DriveScratch->text();
                DriveScratch->clear();
                if (!ExpandVariables(text).isEmpty())
                    ChooseDriveText(source, text);
            });
    }
}

void TExpressSetupDlg::ChooseDriveText(bool source, const QString& text)
{
    TDriveCombo* combo = source ? SrcDriveCbo : DestDriveCbo;
    // A drive that is not given, or a variable that finds no drive now, shows the first fixed disk, as
    // the combo box falls back to it; the profile's own text is kept unless the user picks another.
    QString drive = ExpandVariables(text);
    if (drive.isEmpty())
        drive = QStringLiteral("C:");
    // A drive the list does not show (a share, a medium not plugged in) is shown in a row of its own
    // rather than silently replaced by another drive; that row is not saved, so that merely opening
    // the window never pushes a drive the user added by hand out of the settings.
    combo->ShowDrive(drive);
    // Records what the combo box actually shows after ShowDrive, next to the profile's text.
    // StoreFields compares these to decide whether the profile's own text survives. For example, a
    // text that expanded to E: and still shows E: on OK is kept as the text.
    const QString shown = combo->Selection();
    if (source) {
        SrcDriveText = text;
        SrcDriveShown = shown;
    } else {
        DestDriveText = text;
        DestDriveShown = shown;
    }
}

// Non-spontaneous shows are those the program causes, not a restore from minimised. The position
// is restored on each such show, but the drives and directories are chosen only once per window,
// guarded by Shown.
void TExpressSetupDlg::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        RestoreWindowPos(this, Parameters.ExpressSetupPos, true);
        if (!Shown) {
            Shown = true;
            const cParameters& p = Parameters;
            ChooseDriveText(true, p.SrcDrive);
            ChooseDriveText(false, p.DestDrive);
            // Qualifying the call with TDirectoryTree uses the base tree's SetSelection, which
            // moves the current item to the root "\\". It does not go through anything
            // TSelectableDirectoryTree itself declares.
            SrcDirectoryTvw->TDirectoryTree::SetSelection(QStringLiteral("\\"));
            DestDirectoryTvw->SetSelection(ExpandVariables(p.DestDirectory));
            // The destination directory's profile text and shown path are recorded after the drive
            // is chosen, for StoreFields' comparison.
            DestDirectoryText = p.DestDirectory;
            DestDirectoryShown = DestDirectoryTvw->Selection();
            // The window reads from its first field on: the source drive.
            SrcDriveCbo->setFocus();
        }
    }
    TDialogFrame::showEvent(event);
}

// Saves the position on programmatic hides, which include closing through done.
void TExpressSetupDlg::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        SaveWindowPos(this, Parameters.ExpressSetupPos, true);
    TDialogFrame::hideEvent(event);
}

// AlreadyChanging stops a nested call, for example one raised while the tree is reread or the
// question is open, from mixing Keepers. The tree's checked directories join Keepers, the new
// drive is read, and every kept directory is tried as a check. Those that fail are listed by
// index. Example: Keepers {\A*, \B}; the new drive has only \A, so failures is [1] and missing is
// {\B}. Any answer except No keeps \B for a later drive.
void TExpressSetupDlg::SrcDriveCboChange()
{
    if (AlreadyChanging)
        return;
    AlreadyChanging = true;
    QStringList checked;
    SrcDirectoryTvw->GetSelections(checked);
    Keepers.AddStrings(checked);
    SrcDirectoryTvw->Read(SrcDriveCbo->Selection());

    const QStringList remembered = Keepers.ToStringList();
    std::vector<int> failures;
    SrcDirectoryTvw->SetSelections(remembered, nullptr, &failures);
    QStringList missing;
    for (int i : failures)
        missing.append(remembered[i]);
    // Keepers is emptied because the directories that were shown now live as checks in the tree;
    // only the missing ones may be added back.
    Keepers.Clear();
    if (!missing.isEmpty()) {
        const int answer = ShowMessageById(MessageOptionsOf(Parameters), QStringLiteral("CANNOTSHOW"),
                                           {int(missing.size()), CannotShowList(missing)});
        if (answer != mrNo)
            Keepers.AddStrings(missing);
    }
    AlreadyChanging = false;
}

void TExpressSetupDlg::DestDriveCboChange()
{
    // The destination has no remembered directories, so a drive change just rereads the tree.
    DestDirectoryTvw->Read(DestDriveCbo->Selection());
}

// The directory variable carries a trailing '*'. The source tree receives it as a check, and its
// current item is set to the path with the '*' removed and expanded. The destination only gets its
// current item, without the '*'.
void TExpressSetupDlg::SelectLocation(bool source, const QString& name)
{
    const QString drive = ExpandVariables(u'%' + name + QStringLiteral("_DRIVE%"));
    const QString directory = ExpandVariables(u'%' + name + QStringLiteral("_DIRECTORY%*"));
    ChooseDriveText(source, drive);
    if (source) {
        SrcDirectoryTvw->SetSelections({directory});
        const QString plain = directory.endsWith(u'*') ? directory.chopped(1) : directory;
        SrcDirectoryTvw->TDirectoryTree::SetSelection(plain);
        SrcDirectoryTvw->expand(SrcDirectoryTvw->currentIndex());
    } else {
        DestDirectoryTvw->SetSelection(directory.endsWith(u'*') ? directory.chopped(1) : directory);
    }
}

// Nothing happens without a current item. The path is the combo box's drive followed by the tree's
// path, for example "C:" + "\Docs".
void TExpressSetupDlg::ShowDirectoryOf(TDriveCombo* combo, TDirectoryTree* tree)
{
    if (!tree->currentIndex().isValid())
        return;
    ShowDirectory(MessageOptionsOf(Parameters), windowTitle(), combo->Selection() + tree->Selection(), false);
}

// Button is set first so that StoreFields, reached through accept and done, applies the right
// mode. The source directories are the tree's checks plus Keepers. When both are empty, the user
// is asked about the current directory, or the root if there is none. Yes adds it and All adds it
// with '*'; any other answer leaves the window open with focus on the tree.
void TExpressSetupDlg::Finish(cExpressButton button)
{
    Button = button;
    sd.Clear();
    QStringList checked;
    SrcDirectoryTvw->GetSelections(checked);
    sd.AddStrings(checked);
    sd.AddStrings(Keepers);
    if (sd.IsEmpty()) {
        const QString directory =
            SrcDirectoryTvw->currentIndex().isValid() ? SrcDirectoryTvw->Selection() : QStringLiteral("\\");
        TEmptyDirectoriesDlg question(this);
        question.DirectoryLbl->setText(FitTextToWidth(question.DirectoryLbl, DisplayName(directory)));
        const int answer = RunModal(question);
        if (answer == mrYes || answer == mrAll) {
            const QString entry = answer == mrAll ? directory + u'*' : directory;
            sd.Add(entry);
            SrcDirectoryTvw->SetSelections({entry});
        } else {
            SrcDirectoryTvw->setFocus();
            return;
        }
    }
    // The compare masks are parsed afresh on each try. If AsksForFiles wants a question and the
    // answer is not Yes, the window stays open with focus on the field. Yes fills in "*.*" both in
    // cf and in the field, with the cursor at its end.
    cf.Clear();
    ParseMasks(CompareEdt->text(), cf);
    if (AsksForFiles(cf, SetDefaultsChk->isChecked(), Parameters)) {
        TEmptyFilesDlg question(this);
        if (RunModal(question) != mrYes) {
            CompareEdt->setFocus();
            return;
        }
        cf.Add(QStringLiteral("*.*"));
        CompareEdt->setText(QStringLiteral("*.*"));
        CompareEdt->end(false);
    }
    accept();
}

// RunNow is set on every close, Cancel included, but the profile is written only on acceptance.
void TExpressSetupDlg::done(int result)
{
    RunNow = !DontRunChk->isChecked();
    if (result == QDialog::Accepted)
        StoreFields();
    TDialogFrame::done(result);
}

void TExpressSetupDlg::StoreFields()
{
    cParameters& p = Parameters;
    // The finishing button's mode is applied before the fields, so everything below is stored
    // under it.
    ApplyTouchMode(p, Button);
    const QString srcDrive = SrcDriveCbo->Selection();
    p.SrcDrive = KeptOrChosen(SrcDriveText, SrcDriveShown, srcDrive);
    p.SearchDirectories.Clear();
    p.SearchDirectories.AddStrings(sd);
    p.CompareFiles.Clear();
    p.CompareFiles.AddStrings(cf);
    // The exclude masks are parsed only here. No question is asked when they are empty.
    TMyStringList excluded(true, cDuplicates::dupIgnore);
    ParseMasks(ExcludeEdt->text(), excluded);
    p.ExcludeFiles.Clear();
    p.ExcludeFiles.AddStrings(excluded);
    const QString destDrive = DestDriveCbo->Selection();
    // The destination drive counts as unchanged when it matches what was shown, ignoring case.
    const bool sameDestDrive = destDrive.compare(DestDriveShown, Qt::CaseInsensitive) == 0;
    p.DestDrive = KeptOrChosen(DestDriveText, DestDriveShown, destDrive);
    const QString destDirectory = DestDirectoryTvw->Selection();
    // The directory's profile text is considered only when the drive is unchanged; after a drive
    // change the tree's plain path is stored.
    p.DestDirectory =
        sameDestDrive ? KeptOrChosen(DestDirectoryText, DestDirectoryShown, destDirectory) : destDirectory;
    p.ShowPreview = ShowPreviewChk->isChecked();
    // The profile is marked changed, and the automatic settings run last so they see the values
    // just stored.
    p.IsDirty = true;
    if (SetDefaultsChk->isChecked())
        SetOtherSettingsAutomatically(p);
}
