/*
 * Lets the user pick a drive, directories and file masks and fill six lists: directories to search
 * or exclude, and file masks to compare, enforce, delete or exclude. The constructor builds the
 * two tabs through BuildDirectoryPanels and BuildFilePanels, then loads the fields of Parameters
 * into the controls; FormShow loads them once more on the first show and also selects the drive
 * list and the tree. Every list box is a cSourceListBox that hands drags, drops, clicks, focus and
 * the Delete key to the dialog. OK runs CheckSpecs, which may offer to fill empty lists, and then
 * StoreFields, which writes the lists back into Parameters and marks it dirty.
 */
#include "config/ui/SourceDlg.h"

#include "config/Source.h"
#include "config/SourceFileList.h"
#include "config/ui/DirectoryTree.h"
#include "config/ui/NameEdit.h"
#include "config/ui/DriveList.h"
#include "config/ui/PathPickers.h"
#include "config/ui/SourceQuestions.h"
#include "engine/ui/ShowLink.h"
#include "model/DisplayNames.h"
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
#include "model/ui/PictureButton.h"
#include "model/ui/RowHeight.h"
#include "model/ui/TextFit.h"
#include "model/ui/VariableMenu.h"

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
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

// One hint, shared by the tooltips of the directory tree, the file mask edit and the file list
// (after its double-click line).
const QString RightClickHint = QStringLiteral("Right-click for commands");

// A list's entry keeps the model's form of its directory or mask, which is what the dialog stores;
// the user sees it, and a screen reader reads it, as it is on disk.
class cEntryItem : public QListWidgetItem
{
public:
    // Made without a list; FillListBox or InsertListBoxEntry places it. text() keeps the stored
    // form, so ListBoxEntries hands back exactly what was stored.
    explicit cEntryItem(const QString& entry) : QListWidgetItem(entry, nullptr, UserType) {}
    // Only the accessible text goes through DisplayText; the shown text comes from cEntryDelegate,
    // so the item's own text never changes.
    QVariant data(int role) const override
    {
        return role == Qt::AccessibleTextRole ? QVariant(DisplayText(text())) : QListWidgetItem::data(role);
    }
    // A copy made through clone stays a cEntryItem, so it still answers the accessible role with
    // the on-disk form.
    QListWidgetItem* clone() const override { return new cEntryItem(*this); }
};

// Converts the text only while painting, which leaves the item's stored text untouched.
class cEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        return DisplayText(value.toString());
    }
};

// A list box of the dialog: the dialog decides what it accepts from a drag and what a drop does.
class cSourceListBox : public QListWidget
{
public:
    // Parented to the dialog at first; the build functions move each list to its panel afterwards.
    // Dropped items are copied, and the delegate shows the on-disk form.
    cSourceListBox(TSourceDlg* dialog, const char* name) : QListWidget(dialog), Dialog(dialog)
    {
        setObjectName(QLatin1String(name));
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
        setItemDelegate(new cEntryDelegate(this));
    }

protected:
    // Enter and move both ask the dialog, so the verdict is checked again at each position the
    // drag passes.
    void dragEnterEvent(QDragEnterEvent* event) override { Accept(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { Accept(event); }
    // The base class's drop is never called, so Qt inserts nothing itself; DropOnList does the
    // insertion and is told whether Shift was held.
    void dropEvent(QDropEvent* event) override
    {
        if (!Dialog->AcceptsDrop(this, event->source()))
            return event->ignore();
        // Copy, so that the list the entries came from does not remove them by itself.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        Dialog->DropOnList(this, event->source(), event->modifiers().testFlag(Qt::ShiftModifier));
    }
    // The base class runs first so the click has already moved the selection and current item when
    // ListClicked looks at them.
    void mousePressEvent(QMouseEvent* event) override
    {
        QListWidget::mousePressEvent(event);
        Dialog->ListClicked(this);
    }
    // The buttons follow whichever list has just taken the focus.
    void focusInEvent(QFocusEvent* event) override
    {
        QListWidget::focusInEvent(event);
        Dialog->UpdateListButtons();
    }
    // Only Delete with no modifier goes to the dialog; any other key, Shift+Delete included, gets
    // the list's normal handling.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier)
            return Dialog->DeleteKeyOn(this);
        QListWidget::keyPressEvent(event);
    }

private:
    // An accepted drag also makes this list the active one while the pointer is over it.
    void Accept(QDragMoveEvent* event)
    {
        if (!Dialog->AcceptsDrop(this, event->source()))
            return event->ignore();
        Dialog->SetActiveList(this);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    // Not owned; the dialog is the list's parent at construction and outlives it.
    TSourceDlg* Dialog;
};

// The label is owned by the given parent and carries the object name, so it can be found by that
// name.
QLabel* CaptionLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A list's heading in bold and its caption.
QHBoxLayout* ListHeading(QWidget* parent, const char* heading, const char* caption)
{
    // The caption takes the stretch, so the bold heading keeps its natural width.
    auto* row = new QHBoxLayout;
    auto* bold = new QLabel(QString::fromLatin1(heading), parent);
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    row->addWidget(bold);
    auto* text = new QLabel(QString::fromLatin1(caption), parent);
    // Beside the heading on a narrow screen the caption takes two lines.
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return row;
}

// The marker sits in column 0 beside its list and is named after it, "Lst" replaced by "Img"
// (SearchDirectoriesLst gives SearchDirectoriesImg); MarkerOf finds it by that name again. It is
// 18 pixels wide and top aligned.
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
    // The edit takes all the spare width; the buttons keep their size.
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    for (QToolButton* button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace

// Rebuilds the box from scratch: each entry is placed at the position SortedInsertIndex picks
// within the entries placed so far, and only then are the items added, so the box shows them in
// that order. Duplicates are kept.
void FillListBox(QListWidget* listBox, const TMyStringList& list)
{
    listBox->clear();
    QStringList entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.insert(SortedInsertIndex(entries, list[i]), list[i]);
    for (const QString& entry : std::as_const(entries))
        listBox->addItem(new cEntryItem(entry));
    SetListBoxScrollWidth(listBox);
}

// Inserts at the given row without sorting; the caller chooses the row.
void InsertListBoxEntry(QListWidget* listBox, int row, const QString& entry)
{
    listBox->insertItem(row, new cEntryItem(entry));
}

// Returns the stored texts in the box's current order, not the displayed form.
QStringList ListBoxEntries(const QListWidget* listBox)
{
    QStringList entries;
    for (int i = 0; i < listBox->count(); ++i)
        entries << listBox->item(i)->text();
    return entries;
}

// The frame gets the caption "Source" and the help topic htSource.
TSourceDlg::TSourceDlg(QWidget* parent) : TDialogFrame(parent, QStringLiteral("Source"), htSource)
{
    setObjectName(QStringLiteral("SourceDlg"));
    setAcceptDrops(true);
    PageCtl = new QTabWidget(this);
    PageCtl->setObjectName(QStringLiteral("PageCtl"));
    PageCtl->setAccessibleName(QStringLiteral("Directories and files"));
    // The tab pages start without a parent; addTab takes them over.
    DirectoriesTab = new QWidget;
    DirectoriesTab->setObjectName(QStringLiteral("DirectoriesTab"));
    FilesTab = new QWidget;
    FilesTab->setObjectName(QStringLiteral("FilesTab"));
    PageCtl->addTab(DirectoriesTab, QStringLiteral("Directories"));
    PageCtl->addTab(FilesTab, QStringLiteral("Files"));
    // The panels must exist before the tab layouts below add them.
    BuildDirectoryPanels();
    BuildFilePanels();

    // The drive, directory and list panels share the width in the ratio 2:3:4; on the Files tab
    // the file panel and lists take 3:4.
    auto* directoriesLayout = new QHBoxLayout(DirectoriesTab);
    directoriesLayout->addWidget(DrivePnl, 2);
    directoriesLayout->addWidget(DirectoryPnl, 3);
    directoriesLayout->addWidget(DirectoryListsPnl, 4);
    auto* filesLayout = new QHBoxLayout(FilesTab);
    filesLayout->addWidget(FilePnl, 3);
    filesLayout->addWidget(FileListsPnl, 4);
    // PageChanged moves the one directory panel to whichever tab is shown.
    connect(PageCtl, &QTabWidget::currentChanged, this, &TSourceDlg::PageChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageCtl, 1);
    layout->addLayout(AddOkCancelHelp().Row);
    resize(1120, 580);

    // Opening: the fields of the profile go into the controls.
    const cParameters& p = Parameters;
    // The drive list is configured before Init: its settings come from the "Drive Lists" section
    // with the prefix "Src", and it looks three levels deep only when network browsing is on, else
    // not at all.
    DriveLst->Language = llEnglish;
    DriveLst->IniFileName = IniFileName;
    DriveLst->IniSection = QStringLiteral("Drive Lists");
    DriveLst->IniPrefix = QStringLiteral("Src");
    DriveLst->DrillDepth = p.BrowseNetwork ? 3 : 0;
    DriveLst->ShowVolumeInformation = p.DiskInfo;
    DriveLst->OnChange = [this] { DriveLstChange(); };
    DriveLst->Init();
    // The drive stays as typed, variables included; the directory and mask edits get their opening
    // text from the first entries of the lists.
    DriveEdt->setText(p.SrcDrive);
    DirectoryEdt->SetStored(OpeningDirectoryText(p.SearchDirectories));
    FileEdt->SetStored(OpeningFileText(p.CompareFiles));
    // The buttons follow their edits from the start, also when a text stayed empty.
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{DriveEdt, DirectoryEdt, FileEdt})
        emit edit->textChanged(edit->text());
    // Pairs each list box with its list in Parameters, in the same order StoreFields writes them
    // back.
    const std::pair<QListWidget*, const TMyStringList*> lists[] = {
        {SearchDirectoriesLst, &p.SearchDirectories},
        {ExcludeDirectoriesLst, &p.ExcludeDirectories},
        {CompareFilesLst, &p.CompareFiles},
        {EnforceFilesLst, &p.EnforceFiles},
        {DeleteFilesLst, &p.DeleteFiles},
        {ExcludeFilesLst, &p.ExcludeFiles}};
    for (const auto& [listBox, list] : lists)
        FillListBox(listBox, *list);
    // One list of each tab is made active, directories first, before UpdateListButtons sets the
    // buttons from that state.
    SetActiveList(SearchDirectoriesLst);
    SetActiveList(CompareFilesLst);
    UpdateListButtons();
    // The tree's viewport is watched too, because a tree view receives its mouse events there
    // rather than on itself.
    for (QWidget* w : std::initializer_list<QWidget*>{DriveEdt, DirectoryEdt, FileEdt, FileLvw, DirectoryTvw,
                                                      DirectoryTvw->viewport()})
        w->installEventFilter(this);
}

TSourceDlg::~TSourceDlg() = default;

// Builds the three panels of the Directories tab: drive, directory tree, and the search and
// exclude lists with their buttons.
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
    // The drive edit gets a menu of the drive variables; the dialog keeps it in DrivePop.
    DrivePop = AttachVariableMenu(DriveEdt, DriveVariableItems, QStringLiteral("Drive"));
    DrivePop->setObjectName(QStringLiteral("DrivePop"));
    auto* driveLayout = new QVBoxLayout(DrivePnl);
    driveLayout->setContentsMargins(0, 0, 0, 0);
    driveLayout->addWidget(CaptionLabel(DrivePnl, "SelectedDriveLbl", QStringLiteral("Selected drive:")));
    driveLayout->addLayout(EditRow(DriveEdt, {ReadDriveBtn, VerifyDriveBtn}));
    driveLayout->addWidget(CaptionLabel(DrivePnl, "AvailableDrivesLbl", QStringLiteral("Available drives:")));
    driveLayout->addWidget(DriveLst, 1);
    // Reading and verifying need a drive name; the constructor emits textChanged once so this also
    // holds for an empty start.
    connect(DriveEdt, &QLineEdit::textChanged, this, [this](const QString& text) {
        ReadDriveBtn->setEnabled(!text.isEmpty());
        VerifyDriveBtn->setEnabled(!text.isEmpty());
    });
    connect(ReadDriveBtn, &QToolButton::clicked, this, &TSourceDlg::ReadDriveBtnClick);
    connect(VerifyDriveBtn, &QToolButton::clicked, this, &TSourceDlg::VerifyDriveBtnClick);

    DirectoryPnl = new QWidget(DirectoriesTab);
    DirectoryPnl->setObjectName(QStringLiteral("DirectoryPnl"));
    DirectoryEdt = new cNameEdit(DirectoryPnl);
    DirectoryEdt->setObjectName(QStringLiteral("DirectoryEdt"));
    ShowDirectoryBtn = MakePictureButton(DirectoryPnl, "ShowDirectoryBtn", QStyle::SP_FileDialogContentsView,
                                         QStringLiteral("Show directory in tree"));
    VerifyDirectoryBtn = MakePictureButton(DirectoryPnl, "VerifyDirectoryBtn", QStyle::SP_DialogApplyButton,
                                           QStringLiteral("Verify directory name"));
    DirectoryTvw = new TDirectoryTree(DirectoryPnl);
    DirectoryTvw->setToolTip(RightClickHint);
    // The edit's menu comes with RootItm; the tree's menu comes with ShowItm, which calls
    // ShowItmClick.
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
    // The add buttons are created further down; the lambda reads the members only when it runs,
    // which is after both panels exist.
    connect(DirectoryEdt, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (QWidget* w : std::initializer_list<QWidget*>{ShowDirectoryBtn, VerifyDirectoryBtn,
                                                          AddDirectoriesBtn, AddDirectoriesSubsBtn})
            w->setEnabled(!text.isEmpty());
    });
    connect(ShowDirectoryBtn, &QToolButton::clicked, this, &TSourceDlg::ShowDirectoryBtnClick);
    connect(VerifyDirectoryBtn, &QToolButton::clicked, this, &TSourceDlg::VerifyDirectoryBtnClick);
    // A change of the tree's current item updates the edit and the file list; code that sets the
    // tree itself blocks this signal.
    connect(DirectoryTvw->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSourceDlg::DirectoryTvwChange);

    DirectoryListsPnl = new QWidget(DirectoriesTab);
    DirectoryListsPnl->setObjectName(QStringLiteral("DirectoryListsPnl"));
    // The lists start with the dialog as parent and are moved to this panel in the loop below.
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
    // Each list takes two rows: the heading, then the marker and the list. Search gets rows 0 and
    // 1, Exclude rows 2 and 3, and the buttons row 4.
    int row = 0;
    for (const auto& l : lists) {
        listsLayout->addLayout(ListHeading(DirectoryListsPnl, l.Heading, l.Caption), row++, 1);
        l.List->setParent(DirectoryListsPnl);
        listsLayout->addWidget(Marker(DirectoryListsPnl, l.List->objectName().replace("Lst", "Img")), row, 0);
        listsLayout->addWidget(l.List, row++, 1);
    }
    // Two by two: Add and Add with subdirectories on top, Remove and Toggle below.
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
    // A change of selection in either list enables or disables the list buttons.
    for (QListWidget* list : {SearchDirectoriesLst, ExcludeDirectoriesLst})
        connect(list, &QListWidget::itemSelectionChanged, this, &TSourceDlg::UpdateListButtons);
}

// Builds the Files tab: the mask edit, the list of the directory's files, and the four mask lists
// with their buttons.
void TSourceDlg::BuildFilePanels()
{
    FilePnl = new QWidget(FilesTab);
    FilePnl->setObjectName(QStringLiteral("FilePnl"));
    FileEdt = new cNameEdit(FilePnl);
    FileEdt->setObjectName(QStringLiteral("FileEdt"));
    FileEdt->setToolTip(RightClickHint);
    ShowFileBtn = MakePictureButton(FilePnl, "ShowFileBtn", QStyle::SP_FileDialogContentsView,
                                    QStringLiteral("Show file in list"));
    VerifyFileBtn = MakePictureButton(FilePnl, "VerifyFileBtn", QStyle::SP_DialogApplyButton,
                                      QStringLiteral("Verify file name"));
    FilePop = new QMenu(FileEdt);
    FilePop->setObjectName(QStringLiteral("FilePop"));
    // Sets the mask to "*.*" and moves the caret to the start of the field.
    AllFilesItm = FilePop->addAction(QStringLiteral("Set to *.*"), this, [this] {
        FileEdt->SetStored(QStringLiteral("*.*"));
        FileEdt->home(false);
    });
    AllFilesItm->setObjectName(QStringLiteral("AllFilesItm"));
    FileEdt->setContextMenuPolicy(Qt::CustomContextMenu);
    // FocusForInsertion runs before the menu opens, so the file edit is the field the menu works
    // on.
    connect(FileEdt, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        FocusForInsertion(FileEdt);
        FilePop->popup(FileEdt->mapToGlobal(pos));
    });

    FileLvw = new QTreeView(FilePnl);
    FileLvw->setObjectName(QStringLiteral("FileLvw"));
    // The file list owns its model.
    FileModel = new cSourceFileModel(FileLvw);
    FileLvw->setModel(FileModel);
    FileLvw->setRootIsDecorated(false);
    FileLvw->setUniformRowHeights(true);
    UseFullRowHeight(FileLvw);
    FileLvw->setItemsExpandable(false);
    FileLvw->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileLvw->setDragEnabled(true);
    FileLvw->setDragDropMode(QAbstractItemView::DragOnly);
    FileLvw->setToolTip(QStringLiteral("Double-click to open a file\n") + RightClickHint);
    // Sizes are given at 96 dpi and scaled: at 144 dpi the scale is 1.5, so the name column is
    // 450, the type column 66 and the minimum width 525.
    const double scale = logicalDpiX() / 96.0;
    FileLvw->header()->setStretchLastSection(false);
    FileLvw->header()->resizeSection(fcName, qRound(300 * scale));
    FileLvw->header()->resizeSection(fcType, qRound(44 * scale));
    FileLvw->header()->setSectionsClickable(true);
    FileLvw->setMinimumWidth(qRound(350 * scale));
    // A click on a column header goes to FileLvwColumnClick.
    connect(FileLvw->header(), &QHeaderView::sectionClicked, this, &TSourceDlg::FileLvwColumnClick);
    connect(FileLvw->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSourceDlg::FileLvwCurrentChanged);
    // Add and Add as type take the rows when the list was used last, else the mask text.
    connect(FileLvw->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { FileLvwFocusedLast = true; });
    // textEdited fires only for typing, not for SetStored, so only the user's own typing makes the
    // mask text count again.
    connect(FileEdt, &QLineEdit::textEdited, this, [this] { FileLvwFocusedLast = false; });
    // A double-click opens the file of that row.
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
    // Open and Identify need a current row; Show directory needs a program set in pShowA. The
    // position is in viewport coordinates, so the viewport maps it.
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
    // As on the Directories tab, an empty mask disables showing, verifying and both add buttons.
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
    // Each of the four lists takes a heading row and a list row (rows 0 to 7); the buttons go in
    // row 8.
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
    // A change of selection in any mask list enables or disables the list buttons.
    for (QListWidget* list : {CompareFilesLst, EnforceFilesLst, DeleteFilesLst, ExcludeFilesLst})
        connect(list, &QListWidget::itemSelectionChanged, this, &TSourceDlg::UpdateListButtons);
}

// A widget belongs to one layout at a time, so inserting it into the other tab's layout moves it:
// after the drive panel on page 0, before the file panel on page 1. A moved widget is hidden,
// hence the show.
void TSourceDlg::PageChanged(int page)
{
    // The directory panel stands beside the drive panel on "Directories" and in its place on "Files".
    auto* layout = static_cast<QHBoxLayout*>((page == 0 ? DirectoriesTab : FilesTab)->layout());
    layout->insertWidget(page == 0 ? 1 : 0, DirectoryPnl, 3);
    DirectoryPnl->show();
}

// Finds the marker by the name Marker gave it.
QLabel* TSourceDlg::MarkerOf(const QListWidget* list) const
{
    return findChild<QLabel*>(list->objectName().replace("Lst", "Img"));
}

// A null object is never a directory list.
bool TSourceDlg::IsDirectoryList(const QObject* o) const
{
    return o && (o == SearchDirectoriesLst || o == ExcludeDirectoriesLst);
}

// A null object is never a mask list.
bool TSourceDlg::IsMaskList(const QObject* o) const
{
    return o && (o == CompareFilesLst || o == EnforceFilesLst || o == DeleteFilesLst || o == ExcludeFilesLst);
}

// --- Opening and the edits ------------------------------------------------------------------------

void TSourceDlg::showEvent(QShowEvent* event)
{
    // FormShow runs on the first show only; later shows of the same dialog leave the controls
    // alone.
    TDialogFrame::showEvent(event);
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

// Repeats the constructor's loading and adds the selections: the drive list gets the expanded
// drive, while the edit keeps the text with its variables.
void TSourceDlg::FormShow()
{
    const cParameters& p = Parameters;
    DriveLst->SetSelection(ExpandVariables(p.SrcDrive));
    DriveEdt->setText(p.SrcDrive);
    DirectoryEdt->SetStored(OpeningDirectoryText(p.SearchDirectories));
    FileEdt->SetStored(OpeningFileText(p.CompareFiles));
    // Blocked so that selecting the tree does not overwrite the edit through DirectoryTvwChange or
    // refill the file list.
    const QSignalBlocker blocker(DirectoryTvw->selectionModel());
    DirectoryTvw->SetSelection(ExpandVariables(DirectoryEdt->Stored()));
}

void TSourceDlg::ReadDriveBtnClick()
{
    // When the drive has been read, ShowDirectoryBtnClick selects the edit's directory in the
    // tree.
    ReadDriveIntoTree(DriveEdt, ReadDriveBtn, DriveLst, DirectoryTvw, [this] { ShowDirectoryBtnClick(); });
}

void TSourceDlg::VerifyDriveBtnClick()
{
    VerifyDriveText(DriveEdt->text());
}

// The edit takes the chosen drive and the tree rereads it with its signals blocked;
// ShowDirectoryBtnClick then selects the edit's directory and refills the files once.
void TSourceDlg::DriveLstChange()
{
    DriveEdt->setText(DriveLst->Selection());
    const QSignalBlocker blocker(DirectoryTvw->selectionModel());
    DirectoryTvw->Read(DriveLst->Selection());
    ShowDirectoryBtnClick();
}

void TSourceDlg::ShowDirectoryBtnClick()
{
    // The file list is refilled only when ShowDirectoryInTree returns a nonempty result.
    if (!ShowDirectoryInTree(DirectoryEdt, DirectoryTvw).isEmpty())
        FillFileList(true);
}

void TSourceDlg::VerifyDirectoryBtnClick()
{
    VerifyDirectoryText(DirectoryEdt->Stored());
}

// The tree's choice becomes the edit's text, and the files of that directory fill the list.
void TSourceDlg::DirectoryTvwChange()
{
    DirectoryEdt->SetStored(DirectoryTvw->Selection());
    FillFileList(true);
}

// Normalizes the mask and writes it back only if it changed, expands its variables and looks the
// file up in the list. An empty expanded mask does nothing.
void TSourceDlg::ShowFileBtnClick()
{
    const QString typed = FileEdt->Stored();
    const QString normal = NormalizeFileMask(typed);
    if (normal != typed)
        FileEdt->SetStored(normal);
    const QString mask = ExpandVariables(normal);
    if (mask.isEmpty())
        return;
    QString filen;
    QString ext;
    SplitFileExt(mask, filen, ext);
    const int row = FileModel->RowOf(filen, ext);
    {
        // Blocked so selecting the row neither calls FileLvwCurrentChanged nor sets
        // FileLvwFocusedLast.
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
    // Adopts the file's own spelling when only the case differs: typed "readme.TXT" and found
    // "ReadMe.txt" give "ReadMe.txt". A mask with a variable is left as typed.
    if (!HasVariable(normal) && normal.compare(file, Qt::CaseInsensitive) == 0 && normal != file)
        FileEdt->SetStored(file, true);
}

void TSourceDlg::VerifyFileBtnClick()
{
    // The message reports the expanded mask as good or bad.
    const QString mask = ExpandVariables(FileEdt->Stored());
    ShowMessageById(MessageOptionsOf(Parameters),
                    IsValidFileNameWithWildcards(mask) ? QStringLiteral("GOODFILEWITHWILDCARDS")
                                                       : QStringLiteral("BADFILEWITHWILDCARDS"),
                    {mask});
}

// --- OK ---------------------------------------------------------------------------------------------

bool TSourceDlg::CheckSpecs()
{
    // The old mark is cleared first, so only a current failure is shown.
    MarkField(DriveEdt, false);
    // The check may correct the drive text, which is written back before failure is tested.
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
    // With no search directory the user is asked. Yes, allowed only without wildcards, adds the
    // directory; All adds it with subdirectories; any other answer keeps the dialog open.
    if (SearchDirectoriesLst->count() == 0) {
        PageCtl->setCurrentIndex(0);
        const cEmptyDirectoriesOffer offer = EmptyDirectoriesOffer(DirectoryEdt->Stored());
        TEmptyDirectoriesDlg question(this);
        question.DirectoryLbl->setText(FitTextToWidth(question.DirectoryLbl, DisplayText(offer.Directory)));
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
    // The tree (with its signals blocked) and the edit follow the first search directory.
    const QString first = SearchDirectoriesLst->item(0)->text();
    {
        const QSignalBlocker blocker(DirectoryTvw->selectionModel());
        DirectoryTvw->SetSelection(ExpandVariables(first));
    }
    DirectoryEdt->SetStored(NormalizeDirectoryName(first));
    // Only Compare, Enforce and Delete count; a mask in Exclude alone still brings the question,
    // and Yes adds "*.*" to Compare.
    if (CompareFilesLst->count() == 0 && EnforceFilesLst->count() == 0 && DeleteFilesLst->count() == 0) {
        PageCtl->setCurrentIndex(1);
        TEmptyFilesDlg question(this);
        if (RunModal(question) != mrYes)
            return false;
        AddEntry(CompareFilesLst, QStringLiteral("*.*"), false);
        SetListBoxScrollWidth(CompareFilesLst);
    }
    // The mask edit shows the first compare mask when there is one.
    if (CompareFilesLst->count() > 0)
        FileEdt->SetStored(CompareFilesLst->item(0)->text());
    return true;
}

void TSourceDlg::OkClicked()
{
    // When the check fails the dialog stays open and nothing is stored.
    if (!CheckSpecs())
        return;
    StoreFields();
    accept();
}

void TSourceDlg::StoreFields()
{
    // Each list in Parameters is replaced by its box's stored texts in the box's order, and the
    // parameters are marked changed.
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
