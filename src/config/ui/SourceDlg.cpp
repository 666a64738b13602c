#include "config/ui/SourceDlg.h"

#include "app/ui/LogDlg.h"
#include "config/Source.h"
#include "config/SourceFileList.h"
#include "config/ui/DirectoryTree.h"
#include "config/ui/DriveList.h"
#include "config/ui/PathPickers.h"
#include "config/ui/SourceQuestions.h"
#include "model/ExternalPrograms.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/RunModel.h"
#include "model/Variables.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/DialogButtons.h"
#include "model/ui/ModalRun.h"
#include "model/ui/TextFit.h"
#include "model/ui/VariableMenu.h"
#include "preview/ui/ShowLink.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString RightClickHint = QStringLiteral("Right-click for commands");

// A list box of the dialog: the dialog decides what it accepts from a drag and what a drop does.
class cSourceListBox : public QListWidget
{
public:
    cSourceListBox(TSourceDlg* dialog, const char* name) : QListWidget(dialog), Dialog(dialog)
    {
        setObjectName(QLatin1String(name));
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { Accept(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { Accept(event); }
    void dropEvent(QDropEvent* event) override
    {
        if (!Dialog->AcceptsDrop(this, event->source()))
            return event->ignore();
        // Copy, so that the list the entries came from does not remove them by itself.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        Dialog->DropOnList(this, event->source(), event->modifiers().testFlag(Qt::ShiftModifier));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        QListWidget::mousePressEvent(event);
        Dialog->ListClicked(this);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QListWidget::focusInEvent(event);
        Dialog->UpdateListButtons();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier)
            return Dialog->DeleteKeyOn(this);
        QListWidget::keyPressEvent(event);
    }

private:
    void Accept(QDragMoveEvent* event)
    {
        if (!Dialog->AcceptsDrop(this, event->source()))
            return event->ignore();
        Dialog->SetActiveList(this);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    TSourceDlg* Dialog;
};

QLabel* CaptionLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A list's heading in bold and its caption.
QHBoxLayout* ListHeading(QWidget* parent, const char* heading, const char* caption)
{
    auto* row = new QHBoxLayout;
    auto* bold = new QLabel(QString::fromLatin1(heading), parent);
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    row->addWidget(bold);
    row->addWidget(new QLabel(QString::fromLatin1(caption), parent), 1);
    return row;
}

QLabel* Marker(QWidget* parent, const QString& name)
{
    auto* marker = new QLabel(parent);
    marker->setObjectName(name);
    marker->setFixedWidth(18);
    marker->setAlignment(Qt::AlignTop);
    return marker;
}

// An edit with its buttons beside it.
QHBoxLayout* EditRow(QLineEdit* edit, std::initializer_list<QToolButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    for (QToolButton* button : buttons)
        row->addWidget(button);
    return row;
}

// Saves the run's source drive and directory rows and puts them back, also when an exception leaves.
class cRunSourceGuard
{
public:
    cRunSourceGuard() : Drive(Parameters.SrcDrive0) { Directories.Assign(Parameters.SrcDirectories); }
    ~cRunSourceGuard()
    {
        Parameters.SrcDrive0 = Drive;
        Parameters.SrcDirectories.Assign(Directories);
    }
    cRunSourceGuard(const cRunSourceGuard&) = delete;
    cRunSourceGuard& operator=(const cRunSourceGuard&) = delete;

private:
    QString Drive;
    TMyStringList Directories;
};

} // namespace

void FillListBox(QListWidget* listBox, const TMyStringList& list)
{
    listBox->clear();
    QStringList entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.insert(SortedInsertIndex(entries, list[i]), list[i]);
    listBox->addItems(entries);
    SetListBoxScrollWidth(listBox);
}

QStringList ListBoxEntries(const QListWidget* listBox)
{
    QStringList entries;
    for (int i = 0; i < listBox->count(); ++i)
        entries << listBox->item(i)->text();
    return entries;
}

TSourceDlg::TSourceDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Source"), htSource)
{
    setObjectName(QStringLiteral("SourceDlg"));
    setAcceptDrops(true);
    PageCtl = new QTabWidget(this);
    PageCtl->setObjectName(QStringLiteral("PageCtl"));
    DirectoriesTab = new QWidget;
    DirectoriesTab->setObjectName(QStringLiteral("DirectoriesTab"));
    FilesTab = new QWidget;
    FilesTab->setObjectName(QStringLiteral("FilesTab"));
    PageCtl->addTab(DirectoriesTab, QStringLiteral("Directories"));
    PageCtl->addTab(FilesTab, QStringLiteral("Files"));
    BuildDirectoryPanels();
    BuildFilePanels();

    auto* directoriesLayout = new QHBoxLayout(DirectoriesTab);
    directoriesLayout->addWidget(DrivePnl, 2);
    directoriesLayout->addWidget(DirectoryPnl, 3);
    directoriesLayout->addWidget(DirectoryListsPnl, 4);
    auto* filesLayout = new QHBoxLayout(FilesTab);
    filesLayout->addWidget(FilePnl, 3);
    filesLayout->addWidget(FileListsPnl, 4);
    connect(PageCtl, &QTabWidget::currentChanged, this, &TSourceDlg::PageChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageCtl, 1);
    layout->addLayout(AddOkCancelHelp().Row);
    resize(1120, 580);

    // Opening: the fields of the profile go into the controls.
    const cParameters& p = Parameters;
    DriveLst->Language = llEnglish;
    DriveLst->IniFileName = IniFileName;
    DriveLst->IniSection = QStringLiteral("Drive Lists");
    DriveLst->IniPrefix = QStringLiteral("Src");
    DriveLst->DrillDepth = p.BrowseNetwork ? 3 : 0;
    DriveLst->ShowVolumeInformation = p.DiskInfo;
    DriveLst->OnChange = [this] { DriveLstChange(); };
    DriveLst->Init();
    DriveEdt->setText(p.SrcDrive);
    DirectoryEdt->setText(OpeningDirectoryText(p.SearchDirectories));
    FileEdt->setText(OpeningFileText(p.CompareFiles));
    // The buttons follow their edits from the start, also when a text stayed empty.
    for (QLineEdit* edit : {DriveEdt, DirectoryEdt, FileEdt})
        emit edit->textChanged(edit->text());
    const std::pair<QListWidget*, const TMyStringList*> lists[] = {
        {SearchDirectoriesLst, &p.SearchDirectories},
        {ExcludeDirectoriesLst, &p.ExcludeDirectories},
        {CompareFilesLst, &p.CompareFiles},
        {EnforceFilesLst, &p.EnforceFiles},
        {DeleteFilesLst, &p.DeleteFiles},
        {ExcludeFilesLst, &p.ExcludeFiles}};
    for (const auto& [listBox, list] : lists)
        FillListBox(listBox, *list);
    SetActiveList(SearchDirectoriesLst);
    SetActiveList(CompareFilesLst);
    UpdateListButtons();
    for (QWidget* w : std::initializer_list<QWidget*>{DriveEdt, DirectoryEdt, FileEdt, FileLvw, DirectoryTvw,
                                                      DirectoryTvw->viewport()})
        w->installEventFilter(this);
}

TSourceDlg::~TSourceDlg() = default;

void TSourceDlg::BuildDirectoryPanels()
{
    DrivePnl = new QWidget(DirectoriesTab);
    DrivePnl->setObjectName(QStringLiteral("DrivePnl"));
    DriveEdt = new QLineEdit(DrivePnl);
    DriveEdt->setObjectName(QStringLiteral("DriveEdt"));
    ReadDriveBtn = MakePictureButton(DrivePnl, "ReadDriveBtn", QStyle::SP_BrowserReload,
                               QStringLiteral("Read directories from drive"));
    VerifyDriveBtn = MakePictureButton(DrivePnl, "VerifyDriveBtn", QStyle::SP_DialogApplyButton,
                                 QStringLiteral("Verify drive name"));
    DriveLst = new TDriveList(DrivePnl);
    DriveLst->setObjectName(QStringLiteral("DriveLst"));
    DrivePop = AttachVariableMenu(DriveEdt, DriveVariableItems, QStringLiteral("Drive"));
    DrivePop->setObjectName(QStringLiteral("DrivePop"));
    auto* driveLayout = new QVBoxLayout(DrivePnl);
    driveLayout->setContentsMargins(0, 0, 0, 0);
    driveLayout->addWidget(CaptionLabel(DrivePnl, "SelectedDriveLbl", QStringLiteral("Selected drive:")));
    driveLayout->addLayout(EditRow(DriveEdt, {ReadDriveBtn, VerifyDriveBtn}));
    driveLayout->addWidget(CaptionLabel(DrivePnl, "AvailableDrivesLbl", QStringLiteral("Available drives:")));
    driveLayout->addWidget(DriveLst, 1);
    connect(DriveEdt, &QLineEdit::textChanged, this, [this](const QString& text) {
        ReadDriveBtn->setEnabled(!text.isEmpty());
        VerifyDriveBtn->setEnabled(!text.isEmpty());
    });
    connect(ReadDriveBtn, &QToolButton::clicked, this, &TSourceDlg::ReadDriveBtnClick);
    connect(VerifyDriveBtn, &QToolButton::clicked, this, &TSourceDlg::VerifyDriveBtnClick);

    DirectoryPnl = new QWidget(DirectoriesTab);
    DirectoryPnl->setObjectName(QStringLiteral("DirectoryPnl"));
    DirectoryEdt = new QLineEdit(DirectoryPnl);
    DirectoryEdt->setObjectName(QStringLiteral("DirectoryEdt"));
    ShowDirectoryBtn = MakePictureButton(DirectoryPnl, "ShowDirectoryBtn", QStyle::SP_FileDialogContentsView,
                                   QStringLiteral("Show directory in tree"));
    VerifyDirectoryBtn = MakePictureButton(DirectoryPnl, "VerifyDirectoryBtn", QStyle::SP_DialogApplyButton,
                                     QStringLiteral("Verify directory name"));
    DirectoryTvw = new TDirectoryTree(DirectoryPnl);
    DirectoryTvw->setToolTip(RightClickHint);
    DirectoryPop = AttachDirectoryMenu(DirectoryEdt, RootItm);
    DirectoriesPop = AttachTreeMenu(this, DirectoryTvw, ShowItm, [this] { ShowItmClick(); });
    auto* directoryLayout = new QVBoxLayout(DirectoryPnl);
    directoryLayout->setContentsMargins(0, 0, 0, 0);
    directoryLayout->addWidget(
        CaptionLabel(DirectoryPnl, "SelectedDirectoryLbl", QStringLiteral("Selected directory:")));
    directoryLayout->addLayout(EditRow(DirectoryEdt, {ShowDirectoryBtn, VerifyDirectoryBtn}));
    directoryLayout->addWidget(
        CaptionLabel(DirectoryPnl, "AvailableDirectoriesLbl", QStringLiteral("Available directories:")));
    directoryLayout->addWidget(DirectoryTvw, 1);
    connect(DirectoryEdt, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (QWidget* w : std::initializer_list<QWidget*>{ShowDirectoryBtn, VerifyDirectoryBtn,
                                                          AddDirectoriesBtn, AddDirectoriesSubsBtn})
            w->setEnabled(!text.isEmpty());
    });
    connect(ShowDirectoryBtn, &QToolButton::clicked, this, &TSourceDlg::ShowDirectoryBtnClick);
    connect(VerifyDirectoryBtn, &QToolButton::clicked, this, &TSourceDlg::VerifyDirectoryBtnClick);
    connect(DirectoryTvw->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSourceDlg::DirectoryTvwChange);

    DirectoryListsPnl = new QWidget(DirectoriesTab);
    DirectoryListsPnl->setObjectName(QStringLiteral("DirectoryListsPnl"));
    SearchDirectoriesLst = new cSourceListBox(this, "SearchDirectoriesLst");
    ExcludeDirectoriesLst = new cSourceListBox(this, "ExcludeDirectoriesLst");
    AddDirectoriesBtn = MakeButton(DirectoryListsPnl, "AddDirectoriesBtn", QStringLiteral("&Add"));
    AddDirectoriesSubsBtn =
        MakeButton(DirectoryListsPnl, "AddDirectoriesSubsBtn", QStringLiteral("Add with &subdirectories"));
    ToggleSubdirectoriesBtn =
        MakeButton(DirectoryListsPnl, "ToggleSubdirectoriesBtn", QStringLiteral("T&oggle subdirectories"));
    RemoveDirectoriesBtn = MakeButton(DirectoryListsPnl, "RemoveDirectoriesBtn", QStringLiteral("&Remove"));
    auto* listsLayout = new QGridLayout(DirectoryListsPnl);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        QListWidget* List;
        const char* Heading;
        const char* Caption;
    } lists[] = {{SearchDirectoriesLst, "Search", "Search these directories:"},
                 {ExcludeDirectoriesLst, "Exclude", "Exclude these directories from the search:"}};
    int row = 0;
    for (const auto& l : lists) {
        listsLayout->addLayout(ListHeading(DirectoryListsPnl, l.Heading, l.Caption), row++, 1);
        l.List->setParent(DirectoryListsPnl);
        listsLayout->addWidget(Marker(DirectoryListsPnl, l.List->objectName().replace("Lst", "Img")), row, 0);
        listsLayout->addWidget(l.List, row++, 1);
    }
    auto* buttons = new QGridLayout;
    buttons->addWidget(AddDirectoriesBtn, 0, 0);
    buttons->addWidget(AddDirectoriesSubsBtn, 0, 1);
    buttons->addWidget(ToggleSubdirectoriesBtn, 1, 1);
    buttons->addWidget(RemoveDirectoriesBtn, 1, 0);
    listsLayout->addLayout(buttons, row, 1);
    connect(AddDirectoriesBtn, &QPushButton::clicked, this, [this] { AddDirectories(false); });
    connect(AddDirectoriesSubsBtn, &QPushButton::clicked, this, [this] { AddDirectories(true); });
    connect(ToggleSubdirectoriesBtn, &QPushButton::clicked, this, &TSourceDlg::ToggleSubdirectoriesBtnClick);
    connect(RemoveDirectoriesBtn, &QPushButton::clicked, this, &TSourceDlg::RemoveDirectoriesBtnClick);
    for (QListWidget* list : {SearchDirectoriesLst, ExcludeDirectoriesLst})
        connect(list, &QListWidget::itemSelectionChanged, this, &TSourceDlg::UpdateListButtons);
}

void TSourceDlg::BuildFilePanels()
{
    FilePnl = new QWidget(FilesTab);
    FilePnl->setObjectName(QStringLiteral("FilePnl"));
    FileEdt = new QLineEdit(FilePnl);
    FileEdt->setObjectName(QStringLiteral("FileEdt"));
    FileEdt->setToolTip(RightClickHint);
    ShowFileBtn = MakePictureButton(FilePnl, "ShowFileBtn", QStyle::SP_FileDialogContentsView,
                              QStringLiteral("Show file in list"));
    VerifyFileBtn = MakePictureButton(FilePnl, "VerifyFileBtn", QStyle::SP_DialogApplyButton,
                                QStringLiteral("Verify file name"));
    FilePop = new QMenu(FileEdt);
    FilePop->setObjectName(QStringLiteral("FilePop"));
    AllFilesItm = FilePop->addAction(QStringLiteral("Set to *.*"), this, [this] {
        FileEdt->setText(QStringLiteral("*.*"));
        FileEdt->home(false);
    });
    AllFilesItm->setObjectName(QStringLiteral("AllFilesItm"));
    FileEdt->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FileEdt, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        FocusForInsertion(FileEdt);
        FilePop->popup(FileEdt->mapToGlobal(pos));
    });

    FileLvw = new QTreeView(FilePnl);
    FileLvw->setObjectName(QStringLiteral("FileLvw"));
    FileModel = new cSourceFileModel(FileLvw);
    FileLvw->setModel(FileModel);
    FileLvw->setRootIsDecorated(false);
    FileLvw->setUniformRowHeights(true);
    FileLvw->setItemsExpandable(false);
    FileLvw->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileLvw->setDragEnabled(true);
    FileLvw->setDragDropMode(QAbstractItemView::DragOnly);
    FileLvw->setToolTip(QStringLiteral("Double-click to open a file\n") + RightClickHint);
    const double scale = logicalDpiX() / 96.0;
    FileLvw->header()->setStretchLastSection(false);
    FileLvw->header()->resizeSection(fcName, qRound(300 * scale));
    FileLvw->header()->resizeSection(fcType, qRound(44 * scale));
    FileLvw->header()->setSectionsClickable(true);
    FileLvw->setMinimumWidth(qRound(350 * scale));
    connect(FileLvw->header(), &QHeaderView::sectionClicked, this, &TSourceDlg::FileLvwColumnClick);
    connect(FileLvw->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSourceDlg::FileLvwCurrentChanged);
    // Add and Add as type take the rows when the list was used last, else the mask text.
    connect(FileLvw->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { FileLvwFocusedLast = true; });
    connect(FileEdt, &QLineEdit::textEdited, this, [this] { FileLvwFocusedLast = false; });
    connect(FileLvw, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenRow(index.row()); });
    FileLvwPop = new QMenu(FileLvw);
    FileLvwPop->setObjectName(QStringLiteral("FileLvwPop"));
    OpenItm = FileLvwPop->addAction(QStringLiteral("Open"), this, &TSourceDlg::OpenItmClick);
    OpenItm->setObjectName(QStringLiteral("OpenItm"));
    ShowFilesItm = FileLvwPop->addAction(QStringLiteral("Show directory in file manager"), this,
                                         &TSourceDlg::ShowFilesItmClick);
    ShowFilesItm->setObjectName(QStringLiteral("ShowFilesItm"));
    IdentifyItm =
        FileLvwPop->addAction(QStringLiteral("Identify file type"), this, &TSourceDlg::IdentifyItmClick);
    IdentifyItm->setObjectName(QStringLiteral("IdentifyItm"));
    FileLvw->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FileLvw, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const bool current = FileLvw->currentIndex().isValid();
        OpenItm->setEnabled(current);
        IdentifyItm->setEnabled(current);
        ShowFilesItm->setEnabled(!Parameters.Programm.pShowA.isEmpty());
        FileLvwPop->popup(FileLvw->viewport()->mapToGlobal(pos));
    });
    auto* fileLayout = new QVBoxLayout(FilePnl);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(CaptionLabel(FilePnl, "SelectedFileLbl", QStringLiteral("Selected file:")));
    fileLayout->addLayout(EditRow(FileEdt, {ShowFileBtn, VerifyFileBtn}));
    fileLayout->addWidget(CaptionLabel(FilePnl, "AvailableFilesLbl", QStringLiteral("Available files:")));
    fileLayout->addWidget(FileLvw, 1);
    connect(FileEdt, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{ShowFileBtn, VerifyFileBtn, AddFilesBtn, AddFilesTypeBtn})
            w->setEnabled(!text.isEmpty());
    });
    connect(ShowFileBtn, &QToolButton::clicked, this, &TSourceDlg::ShowFileBtnClick);
    connect(VerifyFileBtn, &QToolButton::clicked, this, &TSourceDlg::VerifyFileBtnClick);

    FileListsPnl = new QWidget(FilesTab);
    FileListsPnl->setObjectName(QStringLiteral("FileListsPnl"));
    CompareFilesLst = new cSourceListBox(this, "CompareFilesLst");
    EnforceFilesLst = new cSourceListBox(this, "EnforceFilesLst");
    DeleteFilesLst = new cSourceListBox(this, "DeleteFilesLst");
    ExcludeFilesLst = new cSourceListBox(this, "ExcludeFilesLst");
    AddFilesBtn = MakeButton(FileListsPnl, "AddFilesBtn", QStringLiteral("A&dd"));
    AddFilesTypeBtn = MakeButton(FileListsPnl, "AddFilesTypeBtn", QStringLiteral("Add as &type"));
    RemoveFilesBtn = MakeButton(FileListsPnl, "RemoveFilesBtn", QStringLiteral("Remo&ve"));
    auto* listsLayout = new QGridLayout(FileListsPnl);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        QListWidget* List;
        const char* Heading;
        const char* Caption;
    } lists[] = {{CompareFilesLst, "Compare", "Compare the age of these files:"},
                 {EnforceFilesLst, "Enforce", "Copy these files forward, regardless of age:"},
                 {DeleteFilesLst, "Delete", "Delete these files:"},
                 {ExcludeFilesLst, "Exclude", "Exclude these files from all 3 previous actions:"}};
    int row = 0;
    for (const auto& l : lists) {
        listsLayout->addLayout(ListHeading(FileListsPnl, l.Heading, l.Caption), row++, 1);
        l.List->setParent(FileListsPnl);
        listsLayout->addWidget(Marker(FileListsPnl, l.List->objectName().replace("Lst", "Img")), row, 0);
        listsLayout->addWidget(l.List, row++, 1);
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {AddFilesBtn, AddFilesTypeBtn, RemoveFilesBtn})
        buttons->addWidget(button);
    listsLayout->addLayout(buttons, row, 1);
    connect(AddFilesBtn, &QPushButton::clicked, this, [this] { AddFiles(false); });
    connect(AddFilesTypeBtn, &QPushButton::clicked, this, [this] { AddFiles(true); });
    connect(RemoveFilesBtn, &QPushButton::clicked, this, &TSourceDlg::RemoveFilesBtnClick);
    for (QListWidget* list : {CompareFilesLst, EnforceFilesLst, DeleteFilesLst, ExcludeFilesLst})
        connect(list, &QListWidget::itemSelectionChanged, this, &TSourceDlg::UpdateListButtons);
}

void TSourceDlg::PageChanged(int page)
{
    // The directory panel stands beside the drive panel on "Directories" and in its place on "Files".
    auto* layout = static_cast<QHBoxLayout*>((page == 0 ? DirectoriesTab : FilesTab)->layout());
    layout->insertWidget(page == 0 ? 1 : 0, DirectoryPnl, 3);
    DirectoryPnl->show();
}

QLabel* TSourceDlg::MarkerOf(const QListWidget* list) const
{
    return findChild<QLabel*>(list->objectName().replace("Lst", "Img"));
}

bool TSourceDlg::IsDirectoryList(const QObject* o) const
{
    return o && (o == SearchDirectoriesLst || o == ExcludeDirectoriesLst);
}

bool TSourceDlg::IsMaskList(const QObject* o) const
{
    return o && (o == CompareFilesLst || o == EnforceFilesLst || o == DeleteFilesLst || o == ExcludeFilesLst);
}

// --- Opening and the edits ------------------------------------------------------------------------

void TSourceDlg::showEvent(QShowEvent* event)
{
    TDialogFrame::showEvent(event);
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

void TSourceDlg::FormShow()
{
    const cParameters& p = Parameters;
    DriveLst->SetSelection(ExpandVariables(p.SrcDrive));
    DriveEdt->setText(p.SrcDrive);
    DirectoryEdt->setText(OpeningDirectoryText(p.SearchDirectories));
    FileEdt->setText(OpeningFileText(p.CompareFiles));
    const QSignalBlocker blocker(DirectoryTvw->selectionModel());
    DirectoryTvw->SetSelection(ExpandVariables(DirectoryEdt->text()));
}

void TSourceDlg::ReadDriveBtnClick()
{
    ReadDriveIntoTree(DriveEdt, ReadDriveBtn, DriveLst, DirectoryTvw, [this] { ShowDirectoryBtnClick(); });
}

void TSourceDlg::VerifyDriveBtnClick()
{
    VerifyDriveText(DriveEdt->text());
}

void TSourceDlg::DriveLstChange()
{
    DriveEdt->setText(DriveLst->Selection());
    const QSignalBlocker blocker(DirectoryTvw->selectionModel());
    DirectoryTvw->Read(DriveLst->Selection());
    ShowDirectoryBtnClick();
}

void TSourceDlg::ShowDirectoryBtnClick()
{
    if (!ShowDirectoryInTree(DirectoryEdt, DirectoryTvw).isEmpty())
        FillFileList(true);
}

void TSourceDlg::VerifyDirectoryBtnClick()
{
    VerifyDirectoryText(DirectoryEdt->text());
}

void TSourceDlg::DirectoryTvwChange()
{
    DirectoryEdt->setText(DirectoryTvw->Selection());
    FillFileList(true);
}

void TSourceDlg::ShowFileBtnClick()
{
    const QString typed = FileEdt->text();
    const QString normal = NormalizeFileMask(typed);
    if (normal != typed)
        FileEdt->setText(normal);
    const QString mask = ExpandVariables(normal);
    if (mask.isEmpty())
        return;
    QString filen;
    QString ext;
    SplitFileExt(mask, filen, ext);
    const int row = FileModel->RowOf(filen, ext);
    {
        const QSignalBlocker blocker(FileLvw->selectionModel());
        FileLvw->clearSelection();
        if (row >= 0) {
            const QModelIndex index = FileModel->index(row, fcName);
            FileLvw->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
            FileLvw->scrollTo(index);
        }
    }
    if (row < 0)
        return;
    const QString file = FileModel->Item(row).Filen + FileModel->Item(row).Ext;
    if (!HasVariable(normal) && normal.compare(file, Qt::CaseInsensitive) == 0 && normal != file)
        FileEdt->setText(file);
}

void TSourceDlg::VerifyFileBtnClick()
{
    const QString mask = ExpandVariables(FileEdt->text());
    ShowMessageById(MessageOptionsOf(Parameters),
                    IsValidFileNameWithWildcards(mask) ? QStringLiteral("GOODFILEWITHWILDCARDS")
                                                       : QStringLiteral("BADFILEWITHWILDCARDS"),
                    {mask});
}

// --- The file list --------------------------------------------------------------------------------

void TSourceDlg::FillFileList(bool fromDisk)
{
    cBusyCursor busy;
    const QSignalBlocker blocker(FileLvw->selectionModel());
    FileLvw->setUpdatesEnabled(false);
    FileLvwPath = ExpandVariables(DriveEdt->text() + DirectoryEdt->text());
    if (fromDisk) {
        FileList.Clear();
        // A drive that is not there or a folder that cannot be listed gives no files.
        ListFiles(FileLvwPath, QStringLiteral("*.*"), FileList, false);
        FileModel->Load(FileList, NameSort, NameDescending, TypeDescending);
    } else {
        FileModel->Sort(NameSort, NameDescending, TypeDescending);
    }
    FileLvw->setUpdatesEnabled(true);
}

void TSourceDlg::FileLvwColumnClick(int column)
{
    FileListHeaderClick(column, NameSort, NameDescending, TypeDescending);
    FillFileList(false);
}

void TSourceDlg::FileLvwCurrentChanged()
{
    const QModelIndex current = FileLvw->currentIndex();
    if (current.isValid())
        FileEdt->setText(FileOfRow(current.row()));
}

QString TSourceDlg::FileOfRow(int row) const
{
    return FileModel->Item(row).Filen + FileModel->Item(row).Ext;
}

QList<int> TSourceDlg::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : FileLvw->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TSourceDlg::OpenRow(int row)
{
    if (row < 0 || row >= FileModel->rowCount())
        return;
    OpenWithAssociation(MessageOptionsOf(Parameters), windowTitle(), FileLvwPath + FileOfRow(row), true,
                        MyHelpContext);
}

void TSourceDlg::OpenItmClick()
{
    for (const int row : SelectedRows())
        OpenRow(row);
}

void TSourceDlg::ShowFilesItmClick()
{
    ShowDirectory(MessageOptionsOf(Parameters), windowTitle(), FileLvwPath, false);
}

void TSourceDlg::ShowItmClick()
{
    ShowTreeDirectory(windowTitle(), DriveEdt->text(), DirectoryTvw);
}

void TSourceDlg::IdentifyItmClick()
{
    // The file-type window finds the file through the run's source rows; they are borrowed for it.
    const cRunSourceGuard guard;
    Parameters.SrcDrive0.clear();
    Parameters.SrcDirectories.Clear();
    Parameters.SrcDirectories.Add(FileLvwPath);
    TMyStringList extensions(true, cDuplicates::dupIgnore);
    std::vector<std::unique_ptr<cCandidate>> candidates;
    const QList<int> rows = SelectedRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const cSortItem& item = FileModel->Item(*it);
        if (extensions.IndexOf(item.Ext) >= 0)
            continue;
        cFileInfo source;
        source.LastWriteTime = 1; // the source side exists
        candidates.push_back(std::make_unique<cCandidate>(0, item.Filen, item.Ext, source, cFileInfo(), 0));
        extensions.AddObject(item.Ext, static_cast<qint64>(candidates.size() - 1));
    }
    for (int i = 0; i < extensions.Count(); ++i) {
        TShowLinkDlg dialog(this);
        dialog.pc = candidates[static_cast<std::size_t>(extensions.Objects(i))].get();
        dialog.InfoOnly = true;
        RunModal(dialog);
        QCoreApplication::processEvents();
    }
}

// --- The lists ------------------------------------------------------------------------------------

void TSourceDlg::AddEntry(QListWidget* list, const QString& entry, bool select)
{
    const int row = SortedInsertIndex(ListBoxEntries(list), entry);
    list->insertItem(row, entry);
    if (select)
        list->item(row)->setSelected(true);
}

void TSourceDlg::AddDirectories(bool withSubdirectories)
{
    QListWidget* list = FActiveDirectoryList;
    const QString entry = DirectoryToAdd(DirectoryEdt->text(), withSubdirectories, ListBoxEntries(list));
    if (!entry.isEmpty()) {
        list->clearSelection();
        AddEntry(list, entry, true);
    }
    SetListBoxScrollWidth(list);
    UpdateListButtons();
}

void TSourceDlg::ToggleSubdirectoriesBtnClick()
{
    QListWidget* list = FActiveDirectoryList;
    for (QListWidgetItem* item : list->selectedItems())
        item->setText(ToggledDirectory(item->text()));
    list->viewport()->update();
    SetListBoxScrollWidth(list);
}

void TSourceDlg::RemoveDirectoriesBtnClick()
{
    QListWidget* list = FActiveDirectoryList;
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->isSelected())
            delete list->takeItem(row);
    ToggleSubdirectoriesBtn->setEnabled(false);
    RemoveDirectoriesBtn->setEnabled(false);
    SetListBoxScrollWidth(list);
}

void TSourceDlg::AddRowMasks(QListWidget* list, bool asType)
{
    QStringList added;
    for (const int row : SelectedRows()) {
        const cSortItem& item = FileModel->Item(row);
        const QString mask = MaskOfRow(item.Filen, item.Ext, asType);
        if (IndexOfText(ListBoxEntries(list), mask) >= 0)
            continue;
        AddEntry(list, mask, false);
        added << mask;
    }
    if (added.isEmpty())
        return;
    list->clearSelection();
    for (int row = 0; row < list->count(); ++row)
        if (added.contains(list->item(row)->text()))
            list->item(row)->setSelected(true);
}

void TSourceDlg::AddFiles(bool asType)
{
    QListWidget* list = FActiveMaskList;
    list->setUpdatesEnabled(false);
    if (FileLvwFocusedLast && FileLvw->selectionModel()->hasSelection()) {
        AddRowMasks(list, asType);
    } else {
        const QString mask = MaskOfText(FileEdt->text(), asType);
        if (!mask.isEmpty() && IndexOfText(ListBoxEntries(list), mask) < 0) {
            list->clearSelection();
            AddEntry(list, mask, true);
        }
    }
    list->setUpdatesEnabled(true);
    SetListBoxScrollWidth(list);
    UpdateListButtons();
}

void TSourceDlg::RemoveFilesBtnClick()
{
    QListWidget* list = FActiveMaskList;
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->isSelected())
            delete list->takeItem(row);
    RemoveFilesBtn->setEnabled(false);
    SetListBoxScrollWidth(list);
}

void TSourceDlg::SetActiveList(QListWidget* list)
{
    QListWidget*& active = IsDirectoryList(list) ? FActiveDirectoryList : FActiveMaskList;
    if (active && active != list)
        MarkerOf(active)->setPixmap(QPixmap());
    active = list;
    MarkerOf(list)->setPixmap(style()->standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16));
    UpdateListButtons();
}

void TSourceDlg::ListClicked(QListWidget* list)
{
    SetActiveList(list);
    if (QListWidgetItem* current = list->currentItem()) {
        if (IsDirectoryList(list))
            DirectoryEdt->setText(DirectoryWithoutMark(current->text()));
        else
            FileEdt->setText(current->text());
    }
}

void TSourceDlg::UpdateListButtons()
{
    const bool directories = FActiveDirectoryList && !FActiveDirectoryList->selectedItems().isEmpty();
    ToggleSubdirectoriesBtn->setEnabled(directories);
    RemoveDirectoriesBtn->setEnabled(directories);
    RemoveFilesBtn->setEnabled(FActiveMaskList && !FActiveMaskList->selectedItems().isEmpty());
}

// --- Drag and drop --------------------------------------------------------------------------------

bool TSourceDlg::AcceptsDrop(QListWidget* target, const QObject* source) const
{
    if (!source || source == target)
        return false;
    if (const auto* list = qobject_cast<const QListWidget*>(source); list && list->selectedItems().isEmpty())
        return false;
    if (IsDirectoryList(target))
        return source == DirectoryTvw || IsDirectoryList(source);
    if (IsMaskList(target))
        return source == FileLvw || IsMaskList(source);
    return false;
}

void TSourceDlg::DropOnList(QListWidget* target, const QObject* source, bool shift)
{
    if (!AcceptsDrop(target, source))
        return;
    SetActiveList(target);
    if (source == DirectoryTvw) {
        const QString entry = DirectoryToAdd(DirectoryTvw->Selection(), !shift, ListBoxEntries(target));
        if (!entry.isEmpty()) {
            target->clearSelection();
            AddEntry(target, entry, true);
        }
        SetListBoxScrollWidth(target);
    } else if (source == FileLvw) {
        target->setUpdatesEnabled(false);
        AddRowMasks(target, !shift);
        target->setUpdatesEnabled(true);
        SetListBoxScrollWidth(target);
    } else {
        MoveEntries(qobject_cast<QListWidget*>(const_cast<QObject*>(source)), target);
    }
    UpdateListButtons();
}

void TSourceDlg::MoveEntries(QListWidget* source, QListWidget* target)
{
    const bool directories = IsDirectoryList(target);
    for (int row = source->count() - 1; row >= 0; --row) {
        if (!source->item(row)->isSelected())
            continue;
        const QString entry = source->item(row)->text();
        const QStringList entries = ListBoxEntries(target);
        if (directories ? DirectoryMoveAdds(entry, entries) : MaskMoveAdds(entry, entries))
            AddEntry(target, entry, false);
        delete source->takeItem(row);
    }
    SetListBoxScrollWidth(source);
    SetListBoxScrollWidth(target);
    target->setFocus();
}

bool TSourceDlg::FormAcceptsDrop(const QObject* source) const
{
    const auto* list = qobject_cast<const QListWidget*>(source);
    return list && (IsDirectoryList(list) || IsMaskList(list)) && !list->selectedItems().isEmpty();
}

void TSourceDlg::DropOnForm(const QObject* source)
{
    if (!FormAcceptsDrop(source))
        return;
    auto* list = qobject_cast<QListWidget*>(const_cast<QObject*>(source));
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->isSelected())
            delete list->takeItem(row);
    SetListBoxScrollWidth(list);
    UpdateListButtons();
}

void TSourceDlg::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void TSourceDlg::dragMoveEvent(QDragMoveEvent* event)
{
    if (!FormAcceptsDrop(event->source()))
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TSourceDlg::dropEvent(QDropEvent* event)
{
    if (!FormAcceptsDrop(event->source()))
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DropOnForm(event->source());
}

// --- Keys and the tree's drag ---------------------------------------------------------------------

void TSourceDlg::DeleteKeyOn(QListWidget* list)
{
    SetActiveList(list);
    QPushButton* remove = IsDirectoryList(list) ? RemoveDirectoriesBtn : RemoveFilesBtn;
    if (remove->isEnabled())
        remove->click();
}

bool TSourceDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The tree's selected directory can be dragged onto a directory list.
    if (watched == DirectoryTvw->viewport()) {
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool move = event->type() == QEvent::MouseMove;
        const auto* mouse = press || move ? static_cast<QMouseEvent*>(event) : nullptr;
        if (press && mouse->button() == Qt::LeftButton) {
            TreeDragStart = mouse->position().toPoint();
        } else if (move && mouse->buttons().testFlag(Qt::LeftButton) &&
                   DirectoryTvw->currentIndex().isValid() &&
                   (mouse->position().toPoint() - TreeDragStart).manhattanLength() >= QApplication::startDragDistance()) {
            auto* drag = new QDrag(DirectoryTvw);
            auto* data = new QMimeData;
            data->setText(DirectoryTvw->Selection());
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
            return true;
        }
        return TDialogFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == FileLvw || watched == FileEdt)
            FileLvwFocusedLast = watched == FileLvw;
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert) {
            const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
            QPushButton* button = nullptr;
            if (watched == DirectoryEdt)
                button = shift ? nullptr : AddDirectoriesSubsBtn;
            else if (watched == DirectoryTvw)
                button = shift ? AddDirectoriesBtn : AddDirectoriesSubsBtn;
            else if (watched == FileEdt)
                button = shift ? nullptr : AddFilesTypeBtn;
            else if (watched == FileLvw)
                button = shift ? AddFilesBtn : AddFilesTypeBtn;
            if (button) {
                if (button->isEnabled())
                    button->click();
                return true;
            }
        }
    }
    return TDialogFrame::eventFilter(watched, event);
}

// --- OK ---------------------------------------------------------------------------------------------

bool TSourceDlg::CheckSpecs()
{
    MarkField(DriveEdt, false);
    const cFieldCheck drive = CheckDriveField(DriveEdt->text());
    if (drive.Text != DriveEdt->text())
        DriveEdt->setText(drive.Text);
    if (drive.Failed) {
        PageCtl->setCurrentIndex(0);
        MarkField(DriveEdt, true);
        DriveEdt->setFocus();
        ShowMessageById(MessageOptionsOf(Parameters), QStringLiteral("MISSINGSPECS"));
        return false;
    }
    if (SearchDirectoriesLst->count() == 0) {
        PageCtl->setCurrentIndex(0);
        const cEmptyDirectoriesOffer offer = EmptyDirectoriesOffer(DirectoryEdt->text());
        TEmptyDirectoriesDlg question(this);
        question.DirectoryLbl->setText(FitTextToWidth(question.DirectoryLbl, offer.Directory));
        question.YesBtn->setEnabled(!offer.HasWildcards);
        const int answer = RunModal(question);
        if (answer == mrYes && !offer.HasWildcards)
            AddEntry(SearchDirectoriesLst, offer.Directory, false);
        else if (answer == mrAll)
            AddEntry(SearchDirectoriesLst, offer.WithSubdirectories(), false);
        else
            return false;
        SetListBoxScrollWidth(SearchDirectoriesLst);
    }
    const QString first = SearchDirectoriesLst->item(0)->text();
    {
        const QSignalBlocker blocker(DirectoryTvw->selectionModel());
        DirectoryTvw->SetSelection(ExpandVariables(first));
    }
    DirectoryEdt->setText(NormalizeDirectoryName(first));
    if (CompareFilesLst->count() == 0 && EnforceFilesLst->count() == 0 && DeleteFilesLst->count() == 0) {
        PageCtl->setCurrentIndex(1);
        TEmptyFilesDlg question(this);
        if (RunModal(question) != mrYes)
            return false;
        AddEntry(CompareFilesLst, QStringLiteral("*.*"), false);
        SetListBoxScrollWidth(CompareFilesLst);
    }
    if (CompareFilesLst->count() > 0)
        FileEdt->setText(CompareFilesLst->item(0)->text());
    return true;
}

void TSourceDlg::OkClicked()
{
    if (!CheckSpecs())
        return;
    StoreFields();
    accept();
}

void TSourceDlg::StoreFields()
{
    cParameters& p = Parameters;
    p.SrcDrive = DriveEdt->text();
    const std::pair<QListWidget*, TMyStringList*> lists[] = {{SearchDirectoriesLst, &p.SearchDirectories},
                                                             {ExcludeDirectoriesLst, &p.ExcludeDirectories},
                                                             {CompareFilesLst, &p.CompareFiles},
                                                             {EnforceFilesLst, &p.EnforceFiles},
                                                             {DeleteFilesLst, &p.DeleteFiles},
                                                             {ExcludeFilesLst, &p.ExcludeFiles}};
    for (const auto& [listBox, list] : lists) {
        list->Clear();
        list->AddStrings(ListBoxEntries(listBox));
    }
    p.IsDirty = true;
}
