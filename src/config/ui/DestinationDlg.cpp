/*
 * Edits the open profile's destination drive, directory and variation mode, starting from the
 * global Parameters and writing them back only when OK passes CheckSpecs. The drive list, the
 * drive edit and the directory tree feed each other: picking a drive fills the edit and rereads
 * the tree, and selecting a tree node writes its path into the directory edit. On its first show
 * the dialog moves the list and tree selections to the stored values, with the tree's change
 * signal blocked so the edit keeps the stored text. TDiskDlg edits the volume-label check, format
 * offer and eject flags, reading a label from the drive text it was opened with.
 */
#include "config/ui/DestinationDlg.h"

#include "model/MainCommands.h"
#include "model/ui/PictureButton.h"
#include "config/Destination.h"
#include "config/OptionsPage.h"
#include "config/ui/DirectoryTree.h"
#include "config/ui/NameEdit.h"
#include "config/ui/DriveList.h"
#include "config/ui/PathPickers.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/DialogButtons.h"
#include "model/ui/VariableMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The page of the profile's options that holds the destination directory's settings.
constexpr int DestinationOptionsPage = 16;
// DAYOFWEEK in the variable table.
constexpr int vnDayOfWeek = 15;

// Creates a label owned by parent and gives it the object name, as the other widgets of these
// dialogs get theirs.
QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TDestinationDlg::TDestinationDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Destination"), htDestination)
{
    setObjectName(QStringLiteral("DestinationDlg"));
    AvailableDrivesLbl = NamedLabel(this, "AvailableDrivesLbl", QStringLiteral("Available drives:"));
    DriveLst = new TDriveList(this);
    DriveLst->setObjectName(QStringLiteral("DriveLst"));
    SelectedDriveLbl = NamedLabel(this, "SelectedDriveLbl", QStringLiteral("Selected drive:"));
    DriveEdt = new QLineEdit(this);
    DriveEdt->setObjectName(QStringLiteral("DriveEdt"));
    ReadDriveBtn = MakePictureButton(this, "ReadDriveBtn", QStyle::SP_BrowserReload,
                               QStringLiteral("Read directories from drive"));
    VerifyDriveBtn = MakePictureButton(this, "VerifyDriveBtn", QStyle::SP_DialogApplyButton,
                                 QStringLiteral("Verify drive name"));
    AvailableDirectoriesLbl =
        NamedLabel(this, "AvailableDirectoriesLbl", QStringLiteral("Available directories:"));
    DirectoryTvw = new TDirectoryTree(this);
    SelectedDirectoryLbl = NamedLabel(this, "SelectedDirectoryLbl", QStringLiteral("Selected directory:"));
    DirectoryEdt = new cNameEdit(this);
    DirectoryEdt->setObjectName(QStringLiteral("DirectoryEdt"));
    ShowDirectoryBtn = MakePictureButton(this, "ShowDirectoryBtn", QStyle::SP_FileDialogContentsView,
                                   QStringLiteral("Show directory in tree"));
    VerifyDirectoryBtn = MakePictureButton(this, "VerifyDirectoryBtn", QStyle::SP_DialogApplyButton,
                                     QStringLiteral("Verify directory name"));
    VariationLbl = NamedLabel(this, "VariationLbl", QStringLiteral("Variation:"));
    VariationCbo = new QComboBox(this);
    VariationCbo->setObjectName(QStringLiteral("VariationCbo"));
    VariationCbo->addItems({QStringLiteral("Fixed"), QStringLiteral("Calendar date"),
                            QStringLiteral("Day of week"), QStringLiteral("Even / odd"),
                            QStringLiteral("3 generations"), QStringLiteral("User name"),
                            QStringLiteral("Calendar week")});
    VariationLbl->setBuddy(VariationCbo);
    DiskBtn = MakeButton(this, "DiskBtn", QStringLiteral("Storage medium ..."));
    OptionsBtn = MakeButton(this, "OptionsBtn", QStringLiteral("Options ..."));

    // The drive edit gets a menu of variables, so a stored drive may hold variables that
    // ExpandVariables resolves before the list is searched.
    DrivePop = AttachVariableMenu(DriveEdt, DriveVariableItems, QStringLiteral("Drive"));
    DrivePop->setObjectName(QStringLiteral("DrivePop"));
    DirectoryPop = AttachDirectoryMenu(DirectoryEdt, RootItm);
    DirectoriesPop = AttachTreeMenu(this, DirectoryTvw, ShowItm, [this] { ShowItmClick(); });

    auto* grid = new QGridLayout;
    grid->addWidget(SelectedDriveLbl, 0, 0);
    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(DriveEdt, 1);
    driveRow->addWidget(ReadDriveBtn);
    driveRow->addWidget(VerifyDriveBtn);
    grid->addLayout(driveRow, 1, 0);
    grid->addWidget(AvailableDrivesLbl, 2, 0);
    grid->addWidget(DriveLst, 3, 0);
    grid->addWidget(SelectedDirectoryLbl, 0, 1);
    auto* directoryRow = new QHBoxLayout;
    directoryRow->addWidget(DirectoryEdt, 1);
    directoryRow->addWidget(ShowDirectoryBtn);
    directoryRow->addWidget(VerifyDirectoryBtn);
    grid->addLayout(directoryRow, 1, 1);
    grid->addWidget(AvailableDirectoriesLbl, 2, 1);
    grid->addWidget(DirectoryTvw, 3, 1);
    // Spare width splits 2:3, e.g. 200 extra pixels give 80 to the drive column and 120 to the
    // directory column; row 3 takes all spare height, so the list and the tree grow with the
    // dialog.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(3, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(VariationLbl);
    bottom->addWidget(VariationCbo);
    bottom->addStretch();
    bottom->addWidget(DiskBtn);
    bottom->addWidget(OptionsBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    layout->addLayout(AddOkCancelHelp().Row);
    resize(720, 500);
    // Tab goes down each column as the Source dialog's does: the field and its buttons, then the list.
    ChainTabOrder({DriveEdt, ReadDriveBtn, VerifyDriveBtn, DriveLst, DirectoryEdt, ShowDirectoryBtn,
                   VerifyDirectoryBtn, DirectoryTvw, VariationCbo, DiskBtn, OptionsBtn});

    // The read and verify buttons are enabled only while the drive edit has text.
    connect(DriveEdt, &QLineEdit::textChanged, this, [this](const QString& text) {
        ReadDriveBtn->setEnabled(!text.isEmpty());
        VerifyDriveBtn->setEnabled(!text.isEmpty());
    });
    connect(DirectoryEdt, &QLineEdit::textChanged, this, [this](const QString& text) {
        ShowDirectoryBtn->setEnabled(!text.isEmpty());
        VerifyDirectoryBtn->setEnabled(!text.isEmpty());
    });
    connect(ReadDriveBtn, &QToolButton::clicked, this, &TDestinationDlg::ReadDriveBtnClick);
    connect(VerifyDriveBtn, &QToolButton::clicked, this, &TDestinationDlg::VerifyDriveBtnClick);
    connect(ShowDirectoryBtn, &QToolButton::clicked, this, &TDestinationDlg::ShowDirectoryBtnClick);
    connect(VerifyDirectoryBtn, &QToolButton::clicked, this, &TDestinationDlg::VerifyDirectoryBtnClick);
    // Any change of the tree's current node overwrites the directory edit, which is why the code
    // that moves the tree itself blocks this selection model.
    connect(DirectoryTvw->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TDestinationDlg::DirectoryTvwChange);
    // Expanding or collapsing a node selects it.
    for (auto signal : {&QTreeView::expanded, &QTreeView::collapsed})
        connect(DirectoryTvw, signal, this,
                [this](const QModelIndex& index) { DirectoryTvw->setCurrentIndex(index); });
    connect(OptionsBtn, &QPushButton::clicked, this, &TDestinationDlg::OptionsBtnClick);
    connect(DiskBtn, &QPushButton::clicked, this, &TDestinationDlg::DiskBtnClick);
    // Options stays disabled when the main window offers no Options command.
    OptionsBtn->setEnabled(HasMainCommand(cMainCommand::Options));

    const cParameters& p = Parameters;
    DriveLst->Language = llEnglish;
    DriveLst->IniFileName = IniFileName;
    DriveLst->IniSection = QStringLiteral("Drive Lists");
    DriveLst->IniPrefix = QStringLiteral("Dest");
    // Network browsing gives the list a drill depth of 3; without it the depth is 0.
    DriveLst->DrillDepth = p.BrowseNetwork ? 3 : 0;
    DriveLst->ShowVolumeInformation = p.DiskInfo;
    // The handler is set before Init, so the list reports to DriveLstChange from the start.
    DriveLst->OnChange = [this] { DriveLstChange(); };
    DriveLst->Init();
    // The drive text is set as stored, variables unexpanded; only the list and tree selections use
    // the expanded form.
    DriveEdt->setText(p.DestDrive);
    DirectoryEdt->SetStored(p.DestDirectory);
    // The buttons follow their edits from the start, also when a text stayed empty.
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{DriveEdt, DirectoryEdt})
        emit edit->textChanged(edit->text());
    // The combo index is cast straight to cVariationMode here and back in OkClicked, so the item
    // order above must follow the enum's order.
    VariationCbo->setCurrentIndex(static_cast<int>(p.VariationMode));
}

// Shown keeps FormShow to the first show; showing the dialog again leaves the user's edits as they
// are.
void TDestinationDlg::showEvent(QShowEvent* event)
{
    TDialogFrame::showEvent(event);
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

// Selects the stored drive in the list, then sets both edits again, so that the stored texts with
// their variables are in place even if the list's change handler replaced them with the list's
// selection.
void TDestinationDlg::FormShow()
{
    const cParameters& p = Parameters;
    DriveLst->SetSelection(ExpandVariables(p.DestDrive));
    DriveEdt->setText(p.DestDrive);
    DirectoryEdt->SetStored(p.DestDirectory);
    // Without the blocker, DirectoryTvwChange would replace the stored directory, variables and
    // all, with the tree's expanded path.
    const QSignalBlocker blocker(DirectoryTvw->selectionModel());
    DirectoryTvw->SetSelection(ExpandVariables(p.DestDirectory));
}

// A drive picked in the list becomes the drive text and the tree is reread for it; the blocker
// keeps the rebuilt tree's selection from overwriting the directory edit, and
// ShowDirectoryBtnClick then looks up the edit's directory in the new tree.
void TDestinationDlg::DriveLstChange()
{
    {
        const QSignalBlocker blocker(DirectoryTvw->selectionModel());
        DriveEdt->setText(DriveLst->Selection());
        DirectoryTvw->Read(DriveLst->Selection());
    }
    ShowDirectoryBtnClick();
}

// The stored directory becomes the tree's path, e.g. "\a\b\"; variables typed into the edit are
// lost when the user picks a node.
void TDestinationDlg::DirectoryTvwChange()
{
    DirectoryEdt->SetStored(DirectoryTvw->Selection());
}

void TDestinationDlg::ReadDriveBtnClick()
{
    // After the drive is read, the callback shows the edit's directory in the freshly read tree.
    ReadDriveIntoTree(DriveEdt, ReadDriveBtn, DriveLst, DirectoryTvw, [this] { ShowDirectoryBtnClick(); });
}

void TDestinationDlg::ShowDirectoryBtnClick()
{
    ShowDirectoryInTree(DirectoryEdt, DirectoryTvw);
}

void TDestinationDlg::VerifyDriveBtnClick()
{
    VerifyDriveText(DriveEdt->text());
}

void TDestinationDlg::VerifyDirectoryBtnClick()
{
    VerifyDirectoryText(DirectoryEdt->Stored());
}

void TDestinationDlg::ShowItmClick()
{
    ShowTreeDirectory(windowTitle(), DriveEdt->text(), DirectoryTvw);
}

void TDestinationDlg::OptionsBtnClick()
{
    // The page is requested before the command runs, so the options open at the destination page.
    RequestOptionsPage(DestinationOptionsPage);
    RunMainCommand(cMainCommand::Options);
}

void TDestinationDlg::DiskBtnClick()
{
    // The storage medium dialog gets the drive as currently typed, not as saved; its OK writes
    // Parameters at once, so its settings stay even if this dialog is then cancelled.
    TDiskDlg dialog(DriveEdt->text(), this);
    dialog.exec();
}

bool TDestinationDlg::CheckSpecs()
{
    // Marks of an earlier failed check are cleared first, so only fields failing now turn red.
    MarkField(DriveEdt, false);
    MarkField(DirectoryEdt, false);
    const cDestinationCheck check = CheckDestination(DriveEdt->text(), DirectoryEdt->Stored());
    // Each normalised text is written only when it differs, so an unchanged field fires no
    // textChanged.
    if (check.Drive.Text != DriveEdt->text())
        DriveEdt->setText(check.Drive.Text);
    // The normalised directory is what is stored, as the drive is ("Backup" becomes "\Backup\").
    if (check.Directory.Text != DirectoryEdt->Stored())
        DirectoryEdt->SetStored(check.Directory.Text);
    if (check.Drive.Failed) {
        MarkField(DriveEdt, true);
        DriveEdt->setFocus();
    }
    // The directory is checked after the drive, so when both fail the focus ends in the directory
    // edit.
    if (check.Directory.Failed) {
        MarkField(DirectoryEdt, true);
        DirectoryEdt->setFocus();
    }
    if (check.Passed())
        return true;
    // One message covers a failing drive, a failing directory or both.
    ShowMessageById(MessageOptionsOf(Parameters), QStringLiteral("MISSINGSPECS"));
    return false;
}

// Values are saved only after CheckSpecs, so they are the normalised texts; IsDirty marks the
// profile changed and accept closes the dialog.
void TDestinationDlg::OkClicked()
{
    if (!CheckSpecs())
        return;
    cParameters& p = Parameters;
    p.DestDrive = DriveEdt->text();
    p.DestDirectory = DirectoryEdt->Stored();
    p.VariationMode = static_cast<cVariationMode>(VariationCbo->currentIndex());
    p.IsDirty = true;
    accept();
}

// --- Storage medium ---------------------------------------------------------------------------------

TDiskDlg::TDiskDlg(const QString& driveText, QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Storage Medium"), htDestination),
      DriveText(driveText)
{
    setObjectName(QStringLiteral("DiskDlg"));
    CheckLabelChk = new QCheckBox(QStringLiteral("Check label:"), this);
    CheckLabelChk->setObjectName(QStringLiteral("CheckLabelChk"));
    CheckLabelEdt = new QLineEdit(this);
    CheckLabelEdt->setObjectName(QStringLiteral("CheckLabelEdt"));
    LabelPop = AttachVariableMenu(CheckLabelEdt, LabelVariableItems, QStringLiteral("Label"));
    LabelPop->setObjectName(QStringLiteral("LabelPop"));
    VerifyBtn = MakePictureButton(this, "VerifyBtn", QStyle::SP_DialogApplyButton, QStringLiteral("Verify label"));
    ReadBtn = MakeButton(this, "ReadBtn", QStringLiteral("Read"));
    DayOfWeekBtn = MakeButton(this, "DayOfWeekBtn", QStringLiteral("Day of week"));
    OfferFormatChk = new QCheckBox(QStringLiteral("Offer formatting"), this);
    OfferFormatChk->setObjectName(QStringLiteral("OfferFormatChk"));
    EjectDiskChk = new QCheckBox(QStringLiteral("Eject afterwards"), this);
    EjectDiskChk->setObjectName(QStringLiteral("EjectDiskChk"));

    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(CheckLabelChk);
    labelRow->addWidget(CheckLabelEdt, 1);
    labelRow->addWidget(VerifyBtn);
    auto* labelButtons = new QHBoxLayout;
    labelButtons->addStretch();
    labelButtons->addWidget(ReadBtn);
    labelButtons->addWidget(DayOfWeekBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labelRow);
    layout->addLayout(labelButtons);
    layout->addWidget(OfferFormatChk);
    layout->addWidget(EjectDiskChk);
    layout->addStretch();
    layout->addLayout(AddOkCancelHelp().Row);
    resize(460, sizeHint().height());

    // Toggling the box and typing in the label both rerun CheckLabelChkClick, so Verify follows
    // the text as well as the box.
    connect(CheckLabelChk, &QCheckBox::toggled, this, &TDiskDlg::CheckLabelChkClick);
    connect(CheckLabelEdt, &QLineEdit::textChanged, this, &TDiskDlg::CheckLabelChkClick);
    connect(VerifyBtn, &QToolButton::clicked, this, &TDiskDlg::VerifyBtnClick);
    connect(ReadBtn, &QPushButton::clicked, this, &TDiskDlg::ReadBtnClick);
    connect(DayOfWeekBtn, &QPushButton::clicked, this, &TDiskDlg::DayOfWeekBtnClick);

    const cParameters& p = Parameters;
    // An empty stored label means no label check, so the box starts unchecked exactly when the
    // label is empty.
    CheckLabelChk->setChecked(!p.CheckLabel.isEmpty());
    CheckLabelEdt->setText(p.CheckLabel);
    OfferFormatChk->setChecked(p.OfferFormat);
    EjectDiskChk->setChecked(p.EjectDisk);
    // Called once directly because setChecked(false) on a box that is already unchecked emits no
    // toggled, and the buttons must still start in step.
    CheckLabelChkClick();
}

// The edit, Read and Day of week follow the box; Verify also needs text, e.g. box checked with an
// empty label leaves only Verify disabled.
void TDiskDlg::CheckLabelChkClick()
{
    const bool on = CheckLabelChk->isChecked();
    CheckLabelEdt->setEnabled(on);
    ReadBtn->setEnabled(on);
    DayOfWeekBtn->setEnabled(on);
    VerifyBtn->setEnabled(on && !CheckLabelEdt->text().isEmpty());
}

void TDiskDlg::VerifyBtnClick()
{
    // Shows the label with its variables expanded now, so the user sees the text a check would
    // compare against.
    ShowInformation(QStringLiteral("VerifyLabel"), windowTitle(),
                    QStringLiteral("The label to be checked for is:\r\r") + ExpandVariables(CheckLabelEdt->text()));
}

void TDiskDlg::ReadBtnClick()
{
    // Reads the label of the drive passed at construction and moves the cursor to the end without
    // selecting.
    CheckLabelEdt->setText(ReadVolumeLabel(DriveText));
    CheckLabelEdt->end(false);
}

void TDiskDlg::DayOfWeekBtnClick()
{
    // Passes 100 plus the table index vnDayOfWeek, i.e. 115, to insert the day-of-week variable at
    // the cursor, then returns the focus to the edit.
    InsertVariable(100 + vnDayOfWeek, CheckLabelEdt);
    CheckLabelEdt->setFocus();
}

void TDiskDlg::OkClicked()
{
    cParameters& p = Parameters;
    // StoredCheckLabel combines box and text into the single stored label.
    p.CheckLabel = StoredCheckLabel(CheckLabelChk->isChecked(), CheckLabelEdt->text());
    p.OfferFormat = OfferFormatChk->isChecked();
    p.EjectDisk = EjectDiskChk->isChecked();
    p.IsDirty = true;
    accept();
}
