/*
 * Edits a batch file's list of profiles. Three pickers (a drive list, a directory tree and a
 * profile file list) fill the drive, directory and profile edits. Add turns the edits, or the
 * files selected in the file list, into entries of the batch list, each with a continue condition.
 * An entry lives entirely in its list item's data roles: SetBatchItem writes them, while
 * BatchItemOf and the delegate read them, and OkClicked stores them in list order. The Updating
 * flag, set through cFlagScope while the dialog moves a picker itself, keeps the pickers' change
 * handlers from running in a cascade; the pickers are first read when the dialog is first shown.
 */
#include "config/ui/BatchProfilesDlg.h"

#include "model/ui/PictureButton.h"
#include "config/ui/DirectoryTree.h"
#include "config/ui/DriveList.h"
#include "config/ui/PathPickers.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/Strings.h"
#include "model/Variables.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/ListMoveUi.h"
#include "model/ui/VariableMenu.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Custom item data roles, from Qt::UserRole on, that hold the parts of a batch entry in each item
// of the batch list.
enum cItemRole : int
{
    DriveRole = Qt::UserRole,
    DirectoryRole,
    ProfileRole,
    ContinueModeRole,
};

// Sets Flag for the life of the scope.
class cFlagScope
{
public:
    // Saves the old value, so nested scopes leave the flag set until the outermost one ends.
    explicit cFlagScope(bool& flag) : Flag(flag), Old(flag) { Flag = true; }
    ~cFlagScope() { Flag = Old; }
    cFlagScope(const cFlagScope&) = delete;
    cFlagScope& operator=(const cFlagScope&) = delete;

private:
    bool& Flag;
    bool Old;
};

QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// A batch entry row is 27 pixels high at 96 dots per inch.
constexpr int RowHeight = 27;
} // namespace

// --- Lists ---------------------------------------------------------------------------------------

void cDragSourceList::startDrag(Qt::DropActions)
{
    // Drags only the selected rows, packed by the list's model into one mime object.
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(indexes));
    // Only a copy is offered, so the view never removes the dragged rows itself; rows leave the
    // list only through the dialog's dropEvent or a reorder in DropEntries.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

TBatchList::TBatchList(QWidget* parent) : cDragSourceList(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    // Accepts drops from itself, for reordering, and from its file list.
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

int TBatchList::DropRow(const QPoint& pos) const
{
    // -1 when the point is below the last row or on no row.
    return indexAt(pos).row();
}

void TBatchList::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering follows the same rule as moving, so a drag from elsewhere is refused at once.
    dragMoveEvent(event);
}

void TBatchList::dragMoveEvent(QDragMoveEvent* event)
{
    // FileList may be null; then only the list's own drags are accepted.
    if (event->source() == this || (FileList && event->source() == FileList)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TBatchList::dropEvent(QDropEvent* event)
{
    const int row = DropRow(event->position().toPoint());
    // The base drop handling never runs: both kinds of drop go to the dialog's callbacks, with the
    // row under the cursor.
    if (event->source() == this && OnDropEntries)
        OnDropEntries(row);
    else if (FileList && event->source() == FileList && OnDropFiles)
        OnDropFiles(row);
    else {
        // A drop without a matching callback is refused.
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

cBatchItem BatchItemOf(const QListWidgetItem* item)
{
    // The inverse of SetBatchItem; the mode is stored as an int and cast back.
    return {item->data(DriveRole).toString(), item->data(DirectoryRole).toString(),
            item->data(ProfileRole).toString(), cContinueMode(item->data(ContinueModeRole).toInt())};
}

void SetBatchItem(QListWidgetItem* item, const cBatchItem& entry)
{
    item->setData(DriveRole, entry.Drive);
    item->setData(DirectoryRole, entry.Directory);
    item->setData(ProfileRole, entry.Profile);
    item->setData(ContinueModeRole, int(entry.ContinueMode));
    // The text joins the path and the condition; the delegate paints from the roles instead, so
    // this text is not what is drawn.
    item->setText(entry.Path() + QStringLiteral("  ") + ContinueModeText(entry.ContinueMode));
}

QColor ContinueModeColor(cContinueMode mode)
{
    // Every mode other than success and failure gets olive.
    switch (mode) {
    case cmSuccess:
        return QColor(0x00, 0x80, 0x00); // green
    case cmFailure:
        return QColor(0x80, 0x00, 0x00); // maroon
    default:
        return QColor(0x80, 0x80, 0x00); // olive
    }
}

void cBatchItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const cBatchItem entry{index.data(DriveRole).toString(), index.data(DirectoryRole).toString(),
                           index.data(ProfileRole).toString(),
                           cContinueMode(index.data(ContinueModeRole).toInt())};
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    // Paints the whole background itself, whether selected or not.
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    const QColor text = selected ? palette.highlightedText().color() : palette.text().color();
    // 4 pixels of padding at each side.
    const QRect area = option.rect.adjusted(4, 0, -4, 0);

    // The condition at the right.
    const QString condition = QStringLiteral("  ") + ContinueModeText(entry.ContinueMode);
    painter->setFont(option.font);
    // Measured with the normal font, which is the font that draws the condition.
    const int conditionWidth = option.fontMetrics.horizontalAdvance(condition);
    // A selected row draws the condition in the highlight text colour, so the mode colour does not
    // clash with the highlight.
    painter->setPen(selected ? text : ContinueModeColor(entry.ContinueMode));
    painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, condition);

    // Drive and directory, then the profile in bold, cut short before the condition.
    QRect left = area.adjusted(0, 0, -conditionWidth, 0);
    painter->setPen(text);
    const QString folder =
        option.fontMetrics.elidedText(entry.Drive + entry.Directory, Qt::ElideMiddle, left.width());
    painter->drawText(left, Qt::AlignLeft | Qt::AlignVCenter, folder);
    // The profile starts right after the folder text; if the folder filled the area, the remaining
    // width is zero or less and max keeps the elide width at zero.
    left.setLeft(left.left() + option.fontMetrics.horizontalAdvance(folder));
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    const QFontMetrics boldMetrics(bold);
    painter->drawText(left, Qt::AlignLeft | Qt::AlignVCenter,
                      boldMetrics.elidedText(entry.Profile, Qt::ElideRight, std::max(0, left.width())));
    // The focus frame comes from the view's style, or from the application's style when the option
    // has no widget.
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect;
        focus.palette = palette;
        focus.state = option.state;
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())
            ->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

QSize cBatchItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The height is fixed and scaled by the vertical DPI: 27 at 96 dpi and 27 * 144 / 96 = 40 at
    // 144 dpi, by integer division; the width stays the default.
    const int dpi = option.widget ? option.widget->logicalDpiY() : 96;
    return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight * dpi / 96};
}

// --- The dialog ----------------------------------------------------------------------------------

TBatchProfilesDlg::TBatchProfilesDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Profiles"), htBatchProfiles)
{
    setObjectName(QStringLiteral("BatchProfilesDlg"));
    // The dialog itself takes drops, so that entries dragged out of the batch list onto it are
    // removed (see dropEvent).
    setAcceptDrops(true);

    // --- Drive -------------------------------------------------------------------------------------
    DriveEdt = MakeEdit(this, "DriveEdt");
    DriveLst = new TDriveList(this);
    DriveLst->setObjectName(QStringLiteral("DriveLst"));
    ReadDriveBtn = MakePictureButton(this, "ReadDriveBtn", QStyle::SP_BrowserReload,
                                     QStringLiteral("Read directories from drive"));
    VerifyDriveBtn = MakePictureButton(this, "VerifyDriveBtn", QStyle::SP_DialogApplyButton,
                                       QStringLiteral("Verify drive name"));
    DrivePop = AttachVariableMenu(DriveEdt, DriveVariableItems, QStringLiteral("Drive"));

    // --- Directory ---------------------------------------------------------------------------------
    DirectoryEdt = MakeEdit(this, "DirectoryEdt");
    DirectoryTvw = new TDirectoryTree(this);
    DirectoryTvw->setObjectName(QStringLiteral("DirectoryTvw"));
    ShowDirectoryBtn = MakePictureButton(this, "ShowDirectoryBtn", QStyle::SP_ArrowDown,
                                         QStringLiteral("Show directory in tree"));
    VerifyDirectoryBtn = MakePictureButton(this, "VerifyDirectoryBtn", QStyle::SP_DialogApplyButton,
                                           QStringLiteral("Verify directory name"));
    DirectoryPop = AttachVariableMenu(DirectoryEdt, DirectoryVariableItems, QStringLiteral("Directory"));

    // --- Profile -----------------------------------------------------------------------------------
    ProfileEdt = MakeEdit(this, "ProfileEdt");
    ProfileLvw = new cDragSourceList(this);
    ProfileLvw->setObjectName(QStringLiteral("ProfileLvw"));
    // Several files may be selected; Add, a drop or a double-click takes all of them.
    ProfileLvw->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ProfileLvw->setDragEnabled(true);
    // Drag only: the file list never receives drops.
    ProfileLvw->setDragDropMode(QAbstractItemView::DragOnly);
    ProfileLvw->setToolTip(QStringLiteral("Double-click to open a profile"));
    ShowProfileBtn = MakePictureButton(this, "ShowProfileBtn", QStyle::SP_ArrowDown,
                                       QStringLiteral("Show profile in list"));
    VerifyProfileBtn = MakePictureButton(this, "VerifyProfileBtn", QStyle::SP_DialogApplyButton,
                                         QStringLiteral("Verify profile name"));
    ProfilePop = AttachVariableMenu(ProfileEdt, ProfileVariableItems, QStringLiteral("Profile"));

    // --- The batch list ----------------------------------------------------------------------------
    ProfilesLst = new TBatchList(this);
    ProfilesLst->setObjectName(QStringLiteral("ProfilesLst"));
    // Lets the batch list accept drags from the file list.
    ProfilesLst->FileList = ProfileLvw;
    ProfilesLst->setItemDelegate(new cBatchItemDelegate(ProfilesLst));
    // This holds here because sizeHint gives every row the same height.
    ProfilesLst->setUniformItemSizes(true);
    ProfilesLbl = MakeBuddyLabel(this, QStringLiteral("Profiles in this batch file:"), ProfilesLst);
    ProfilesLbl->setObjectName(QStringLiteral("ProfilesLbl"));
    AddBtn = MakeButton(this, "AddBtn", QStringLiteral("&Add"));
    // A click on Add leaves the focus where it was, so that it adds the files selected in the file list
    // when that list had it.
    AddBtn->setFocusPolicy(Qt::TabFocus);
    OpenBtn = MakeButton(this, "OpenBtn", QStringLiteral("&Open"));
    ToggleBtn = MakeButton(this, "ToggleBtn", QStringLiteral("&Toggle condition"));
    RemoveBtn = MakeButton(this, "RemoveBtn", QStringLiteral("&Remove"));
    UpBtn = MakeButton(this, "UpBtn", QStringLiteral("Move up"));
    DownBtn = MakeButton(this, "DownBtn", QStringLiteral("Move down"));

    // --- Layout ------------------------------------------------------------------------------------
    const int scale = logicalDpiX();
    // Example: at 120 dpi, 220 becomes 220 * 120 / 96 = 275.
    const auto scaled = [scale](int pixels) { return pixels * scale / 96; };
    auto* pickers = new QGridLayout;
    // Each picker is a column: the label in row 0, the edit with its two buttons in row 1, the
    // view in row 2; every column stretches alike.
    const auto addPicker = [pickers](int column, QLabel* label, QLineEdit* edit, QWidget* view,
                                     QToolButton* first, QToolButton* second) {
        pickers->addWidget(label, 0, column);
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(first);
        row->addWidget(second);
        pickers->addLayout(row, 1, column);
        pickers->addWidget(view, 2, column);
        pickers->setColumnStretch(column, 1);
    };
    addPicker(0, MakeBuddyLabel(this, QStringLiteral("Drive:"), DriveEdt), DriveEdt, DriveLst, ReadDriveBtn,
              VerifyDriveBtn);
    addPicker(1, MakeBuddyLabel(this, QStringLiteral("Directory:"), DirectoryEdt), DirectoryEdt, DirectoryTvw,
              ShowDirectoryBtn, VerifyDirectoryBtn);
    addPicker(2, MakeBuddyLabel(this, QStringLiteral("Profile:"), ProfileEdt), ProfileEdt, ProfileLvw,
              ShowProfileBtn, VerifyProfileBtn);
    // The lists stand under their edits; named as the Source dialog's captions name its lists.
    DriveLst->setAccessibleName(QStringLiteral("Available drives"));
    DirectoryTvw->setAccessibleName(QStringLiteral("Available directories"));
    ProfileLvw->setAccessibleName(QStringLiteral("Available profiles"));
    for (QWidget* view : {static_cast<QWidget*>(DriveLst), static_cast<QWidget*>(DirectoryTvw),
                          static_cast<QWidget*>(ProfileLvw)}) {
        view->setMinimumSize(scaled(220), scaled(220));
    }
    // At least six rows of the batch list show.
    ProfilesLst->setMinimumSize(scaled(560), scaled(RowHeight * 6));

    auto* listButtons = new QVBoxLayout;
    for (QPushButton* b : {AddBtn, OpenBtn, ToggleBtn, RemoveBtn, UpBtn, DownBtn})
        listButtons->addWidget(b);
    listButtons->addStretch(1);
    auto* list = new QGridLayout;
    list->addWidget(ProfilesLbl, 0, 0);
    list->addWidget(ProfilesLst, 1, 0);
    list->addLayout(listButtons, 1, 1);
    list->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    // The pickers and the batch list share extra height equally.
    layout->addLayout(pickers, 1);
    layout->addSpacing(scaled(8));
    layout->addLayout(list, 1);
    layout->addLayout(AddOkCancelHelp().Row);

    // The keyboard goes through each picker as it is laid out: edit, its buttons, the view.
    ChainTabOrder({DriveEdt,
                   ReadDriveBtn,
                   VerifyDriveBtn,
                   DriveLst,
                   DirectoryEdt,
                   ShowDirectoryBtn,
                   VerifyDirectoryBtn,
                   DirectoryTvw,
                   ProfileEdt,
                   ShowProfileBtn,
                   VerifyProfileBtn,
                   ProfileLvw,
                   ProfilesLst,
                   AddBtn,
                   OpenBtn,
                   ToggleBtn,
                   RemoveBtn,
                   UpBtn,
                   DownBtn,
                   OKBtn,
                   CancelBtn,
                   HelpBtn});

    // --- Behaviour ---------------------------------------------------------------------------------
    DriveLst->Language = llEnglish;
    DriveLst->IniFileName = IniFileName;
    DriveLst->IniSection = QStringLiteral("Drive Lists");
    DriveLst->IniPrefix = QStringLiteral("Profiles");
    DriveLst->DrillDepth = Parameters.BrowseNetwork ? 3 : 0;
    DriveLst->ShowVolumeInformation = Parameters.DiskInfo;
    // Ignored while the dialog moves the pickers itself, so a selection made in code does not
    // rewrite the edits or reread the tree.
    DriveLst->OnChange = [this] {
        if (!Updating)
            DriveLstChange();
    };
    DriveLst->Init();

    // Follows the tree's current index, not its selection.
    connect(DirectoryTvw->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!Updating)
            DirectoryTvwChange();
    });
    connect(ProfileLvw, &QListWidget::currentItemChanged, this, [this] {
        if (!Updating)
            ProfileLvwChange();
    });
    connect(ReadDriveBtn, &QToolButton::clicked, this, &TBatchProfilesDlg::ReadDriveBtnClick);
    connect(VerifyDriveBtn, &QToolButton::clicked, this, &TBatchProfilesDlg::VerifyDriveBtnClick);
    connect(ShowDirectoryBtn, &QToolButton::clicked, this, &TBatchProfilesDlg::ShowDirectoryBtnClick);
    connect(VerifyDirectoryBtn, &QToolButton::clicked, this, &TBatchProfilesDlg::VerifyDirectoryBtnClick);
    connect(ShowProfileBtn, &QToolButton::clicked, this, &TBatchProfilesDlg::ShowProfileBtnClick);
    connect(VerifyProfileBtn, &QToolButton::clicked, this, &TBatchProfilesDlg::VerifyProfileBtnClick);
    // Any edit change re-evaluates every button.
    for (QLineEdit* edit : {DriveEdt, DirectoryEdt, ProfileEdt})
        connect(edit, &QLineEdit::textChanged, this, &TBatchProfilesDlg::UpdateButtons);
    connect(AddBtn, &QPushButton::clicked, this, &TBatchProfilesDlg::AddBtnClick);
    connect(OpenBtn, &QPushButton::clicked, this, &TBatchProfilesDlg::OpenBtnClick);
    connect(ToggleBtn, &QPushButton::clicked, this, &TBatchProfilesDlg::ToggleBtnClick);
    connect(RemoveBtn, &QPushButton::clicked, this, &TBatchProfilesDlg::RemoveBtnClick);
    connect(UpBtn, &QPushButton::clicked, this, &TBatchProfilesDlg::UpBtnClick);
    connect(DownBtn, &QPushButton::clicked, this, &TBatchProfilesDlg::DownBtnClick);
    connect(ProfilesLst, &QListWidget::itemSelectionChanged, this, &TBatchProfilesDlg::UpdateButtons);
    // A click copies the clicked entry into the edits.
    connect(ProfilesLst, &QAbstractItemView::clicked, this, &TBatchProfilesDlg::ProfilesLstClick);
    // A double-click opens every selected entry, not only the clicked one.
    connect(ProfilesLst, &QAbstractItemView::doubleClicked, this, &TBatchProfilesDlg::OpenBtnClick);
    connect(ProfileLvw, &QAbstractItemView::doubleClicked, this, &TBatchProfilesDlg::ProfileLvwDblClick);
    // Drops from the file list insert its selected files at the drop row; drops from the list
    // itself reorder it.
    ProfilesLst->OnDropFiles = [this](int row) { DropFiles(row); };
    ProfilesLst->OnDropEntries = [this](int row) { DropEntries(row); };
    // Gives the Insert and Delete keys their meaning; see eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(ProfileEdt), static_cast<QWidget*>(ProfileLvw),
                       static_cast<QWidget*>(ProfilesLst)})
        w->installEventFilter(this);

    // The edits start from the first entry; the pickers are not read until showEvent.
    SetEditsFromFirstEntry();
    for (const cBatchItem& entry : BatchItemsOf(Parameters.Batch)) {
        auto* item = new QListWidgetItem(ProfilesLst);
        SetBatchItem(item, entry);
    }
    UpdateButtons();
}

void TBatchProfilesDlg::SetEditsFromFirstEntry()
{
    const cBatchParameters& b = Parameters.Batch;
    // The defaults apply when any of the three lists is empty; otherwise only the first element of
    // each is used.
    const bool empty = b.bProfiles.IsEmpty() || b.bDrives.IsEmpty() || b.bDirectories.IsEmpty();
    DriveEdt->setText(empty ? QStringLiteral("C:") : b.bDrives[0]);
    DirectoryEdt->setText(empty ? QStringLiteral("\\") : b.bDirectories[0]);
    ProfileEdt->setText(empty ? QString() : b.bProfiles[0]);
}

void TBatchProfilesDlg::showEvent(QShowEvent* event)
{
    TDialogFrame::showEvent(event);
    // Runs once: later shows keep the pickers as they are.
    if (Shown)
        return;
    Shown = true;
    // Not under Updating, so the drive selection can run DriveLstChange, which reads that drive's
    // tree and may rewrite the edits.
    DriveLst->SetSelection(ExpandVariables(DriveEdt->text()));
    {
        cFlagScope updating(Updating);
        // Puts back the first entry's edits, which DriveLstChange may have changed, before the
        // tree selects their directory.
        SetEditsFromFirstEntry();
        DirectoryTvw->SetSelection(ExpandVariables(DirectoryEdt->text()));
    }
    // Lists the profiles of the directory now in the edits and marks the first entry's profile.
    ReadProfiles(true);
}

bool TBatchProfilesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Insert in the profile edit or the file list adds entries as Add does; with the focus on
        // the file list, its selected files are added.
        if (key == Qt::Key_Insert && (watched == ProfileEdt || watched == ProfileLvw)) {
            if (AddBtn->isEnabled())
                AddBtnClick();
            // The key is consumed even when the button is disabled, so the widget never sees it.
            return true;
        }
        // Delete in the batch list removes its selected entries.
        if (key == Qt::Key_Delete && watched == ProfilesLst) {
            if (RemoveBtn->isEnabled())
                RemoveBtnClick();
            return true;
        }
    }
    return TDialogFrame::eventFilter(watched, event);
}

// --- Picking -------------------------------------------------------------------------------------

void TBatchProfilesDlg::DriveLstChange()
{
    // The tree is reread for the new drive under Updating, so its own change signal does not
    // relist the profiles yet; ShowDirectoryBtnClick then selects the edit's directory there and
    // lists its profiles once.
    const QString drive = DriveLst->Selection();
    {
        cFlagScope updating(Updating);
        DriveEdt->setText(drive);
        DirectoryTvw->Read(drive);
    }
    ShowDirectoryBtnClick();
}

void TBatchProfilesDlg::ReadDriveBtnClick()
{
    // Written back only when normalising changed it, so an unchanged edit fires no textChanged.
    const QString normal = NormalizeDriveName(DriveEdt->text());
    if (normal != DriveEdt->text())
        DriveEdt->setText(normal);
    const QString drive = ExpandVariables(normal);
    // Nothing is read when the expanded name is empty.
    if (drive.isEmpty())
        return;
    // Disabled while reading; the UpdateButtons call at the end enables it again while the edit
    // has text.
    ReadDriveBtn->setEnabled(false);
    {
        cBusyCursor busy;
        cFlagScope updating(Updating);
        // Under Updating, the tree's change signal is ignored while it reads.
        DirectoryTvw->Read(drive);
    }
    ShowDirectoryBtnClick();
    UpdateButtons();
}

void TBatchProfilesDlg::DirectoryTvwChange()
{
    {
        cFlagScope updating(Updating);
        DirectoryEdt->setText(DirectoryTvw->Selection());
    }
    // Rereads the profile list for the new directory.
    ReadProfiles(true);
}

void TBatchProfilesDlg::ShowDirectoryBtnClick()
{
    // Same pattern as the drive: normalise, write back only on a change, and stop on an empty
    // expansion.
    const QString normal = NormalizeDirectoryName(DirectoryEdt->text());
    if (normal != DirectoryEdt->text())
        DirectoryEdt->setText(normal);
    const QString directory = ExpandVariables(normal);
    if (directory.isEmpty())
        return;
    {
        cFlagScope updating(Updating);
        // Under Updating, so selecting does not run DirectoryTvwChange; the profiles are listed
        // once below.
        DirectoryTvw->SetSelection(directory);
    }
    // The tree knows how the directory's name is written; the profiles are listed from there, as
    // names on disk are told apart by their case.
    const QString inTree = DirectoryTvw->Selection();
    // A name with variables, or one already equal to the tree's spelling, stays as typed.
    if (!HasVariable(normal) && normal != inTree && SameTextLower(normal, inTree))
        DirectoryEdt->setText(inTree);
    ReadProfiles(true);
}

void TBatchProfilesDlg::ReadProfiles(bool reread)
{
    cBusyCursor busy;
    // With reread false, the cached ProfileList is only shown again.
    if (reread) {
        ProfileList.Clear();
        // Passes the edit texts as typed, with the current time limit.
        ListProfileFiles(DriveEdt->text(), DirectoryEdt->text(), ProfileList, ListingTimeoutMs);
    }
    // Under Updating until the end, so filling and selecting do not run ProfileLvwChange.
    cFlagScope updating(Updating);
    ProfileLvw->clear();
    for (int i = 0; i < ProfileList.Count(); ++i) {
        auto* item = new QListWidgetItem(ProfileList[i], ProfileLvw);
        // An exact, case-sensitive match with the profile edit; every match is selected and the
        // last one becomes current.
        if (ProfileList[i] == ProfileEdt->text()) {
            item->setSelected(true);
            ProfileLvw->setCurrentItem(item);
        }
    }
}

void TBatchProfilesDlg::SetTimeLimit(int ms)
{
    // Takes effect at the next reread of the profiles.
    ListingTimeoutMs = ms;
    DirectoryTvw->SetTimeLimit(ms);
}

void TBatchProfilesDlg::ProfileLvwChange()
{
    if (const QListWidgetItem* item = ProfileLvw->currentItem())
        ProfileEdt->setText(item->text());
}

void TBatchProfilesDlg::ShowProfileBtnClick()
{
    // The normalised name is written back only if it differs.
    const QString normal = BatchProfileName(ProfileEdt->text());
    if (normal != ProfileEdt->text())
        ProfileEdt->setText(normal);
    const QString profile = ExpandVariables(normal);
    if (profile.isEmpty())
        return;
    cFlagScope updating(Updating);
    ProfileLvw->clearSelection();
    // Only the first case-insensitive match counts; it is selected, made current and scrolled into
    // view.
    for (int i = 0; i < ProfileLvw->count(); ++i) {
        QListWidgetItem* item = ProfileLvw->item(i);
        if (item->text().compare(profile, Qt::CaseInsensitive) != 0)
            continue;
        ProfileLvw->setCurrentItem(item);
        item->setSelected(true);
        ProfileLvw->scrollToItem(item);
        // The edit takes the name as written in the list unless it holds variables.
        if (!HasVariable(normal))
            ProfileEdt->setText(item->text());
        break;
    }
}

namespace {
// Checks the field's text, its variables expanded, and tells the user whether it is a good name.
void VerifyName(const QLineEdit* edit, bool (*valid)(const QString&), const char* good, const char* bad)
{
    // good and bad are message identifiers; the expanded name is the message's argument.
    const QString name = ExpandVariables(edit->text());
    ShowMessageById(MessageOptionsOf(Parameters), QLatin1String(valid(name) ? good : bad), {name});
}
} // namespace

void TBatchProfilesDlg::VerifyDriveBtnClick()
{
    VerifyName(DriveEdt, IsValidDriveName, "GOODDRIVE", "BADDRIVE");
}

void TBatchProfilesDlg::VerifyDirectoryBtnClick()
{
    // The directory is checked from the text as typed rather than through VerifyName.
    VerifyDirectoryText(DirectoryEdt->text());
}

void TBatchProfilesDlg::VerifyProfileBtnClick()
{
    VerifyName(ProfileEdt, IsValidProfileName, "GOODPROFILE", "BADPROFILE");
}

void TBatchProfilesDlg::UpdateButtons()
{
    const bool drive = !DriveEdt->text().isEmpty();
    ReadDriveBtn->setEnabled(drive);
    VerifyDriveBtn->setEnabled(drive);
    const bool directory = !DirectoryEdt->text().isEmpty();
    ShowDirectoryBtn->setEnabled(directory);
    VerifyDirectoryBtn->setEnabled(directory);
    const bool profile = !ProfileEdt->text().isEmpty();
    ShowProfileBtn->setEnabled(profile);
    VerifyProfileBtn->setEnabled(profile);
    AddBtn->setEnabled(profile);
    // The entry buttons need at least one selected entry; moving also needs a second entry.
    const bool selected = !ProfilesLst->selectedItems().isEmpty();
    OpenBtn->setEnabled(selected);
    ToggleBtn->setEnabled(selected);
    RemoveBtn->setEnabled(selected);
    UpBtn->setEnabled(selected && ProfilesLst->count() > 1);
    DownBtn->setEnabled(selected && ProfilesLst->count() > 1);
}

// --- The list ------------------------------------------------------------------------------------

std::vector<cBatchItem> TBatchProfilesDlg::Items() const
{
    std::vector<cBatchItem> items;
    // In list order, which is the order OkClicked stores.
    for (int i = 0; i < ProfilesLst->count(); ++i)
        items.push_back(BatchItemOf(ProfilesLst->item(i)));
    return items;
}

std::vector<int> TBatchProfilesDlg::InsertEntries(int row, const QStringList& profiles)
{
    // Entries go to consecutive rows from row, each with the current drive and directory edits;
    // for example, row 2 and two profiles give rows {2, 3}.
    std::vector<int> rows;
    for (const QString& profile : profiles) {
        auto* item = new QListWidgetItem;
        SetBatchItem(item, MakeBatchItem(DriveEdt->text(), DirectoryEdt->text(), profile));
        ProfilesLst->insertItem(row, item);
        rows.push_back(row++);
    }
    return rows;
}

namespace {
// The captions of the selected entries of a list, in the list's order.
QStringList SelectedTexts(const QListWidget* list)
{
    // Walks the items rather than selectedItems, so the texts keep list order.
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            texts << list->item(i)->text();
    return texts;
}
} // namespace

void TBatchProfilesDlg::AddBtnClick()
{
    // InsertPosition decides from these selection flags where the new entries go.
    std::vector<bool> selected;
    for (int i = 0; i < ProfilesLst->count(); ++i)
        selected.push_back(ProfilesLst->item(i)->isSelected());
    const int at = InsertPosition(selected);
    const QStringList files = SelectedTexts(ProfileLvw);
    // Files are taken only while the file list has the focus and a selection; otherwise the
    // profile edit's text makes a single entry, so rows is never empty.
    const bool fromFiles = focusWidget() == ProfileLvw && !files.isEmpty();
    const std::vector<int> rows = InsertEntries(at, fromFiles ? files : QStringList{ProfileEdt->text()});
    {
        // Signals are blocked while the new selection is built; UpdateButtons then runs once.
        const QSignalBlocker quiet(ProfilesLst);
        ProfilesLst->clearSelection();
        // The first new row becomes current without changing the selection.
        ProfilesLst->setCurrentRow(rows.front(), QItemSelectionModel::NoUpdate);
        for (const int row : rows)
            ProfilesLst->item(row)->setSelected(true);
    }
    UpdateButtons();
}

void TBatchProfilesDlg::DropFiles(int row)
{
    const QStringList files = SelectedTexts(ProfileLvw);
    if (files.isEmpty())
        return;
    // Signals are blocked so inserting fires no itemSelectionChanged; the dropped entries are not
    // selected.
    const QSignalBlocker quiet(ProfilesLst);
    // A drop below the last row (-1) or past the end appends.
    InsertEntries(row < 0 || row > ProfilesLst->count() ? ProfilesLst->count() : row, files);
    UpdateButtons();
}

void TBatchProfilesDlg::DropEntries(int row)
{
    DropSelected(ProfilesLst, row);
}

void TBatchProfilesDlg::ProfilesLstClick()
{
    const QListWidgetItem* item = ProfilesLst->currentItem();
    if (!item)
        return;
    const cBatchItem entry = BatchItemOf(item);
    // Only the edits change; the pickers stay where they are. Each setText also runs UpdateButtons
    // through textChanged.
    DriveEdt->setText(entry.Drive);
    DirectoryEdt->setText(entry.Directory);
    ProfileEdt->setText(entry.Profile);
    UpdateButtons();
}

void TBatchProfilesDlg::StartProfile(const QString& path)
{
    // The second instance expands the path's variables when it opens the file; the argument list keeps
    // the path one argument, blanks and all.
    ExecuteProgram(windowTitle(), QString(), QCoreApplication::applicationFilePath(), {path}, MyHelpContext,
                   false);
}

void TBatchProfilesDlg::OpenBtnClick()
{
    // One program start per selected entry.
    for (const QListWidgetItem* item : ProfilesLst->selectedItems())
        StartProfile(BatchItemOf(item).Path());
}

void TBatchProfilesDlg::ProfileLvwDblClick()
{
    // Opens every selected file, with its path built from the current drive and directory edits.
    for (const QString& file : SelectedTexts(ProfileLvw))
        StartProfile(MakeBatchItem(DriveEdt->text(), DirectoryEdt->text(), file).Path());
}

void TBatchProfilesDlg::ToggleBtnClick()
{
    for (QListWidgetItem* item : ProfilesLst->selectedItems()) {
        cBatchItem entry = BatchItemOf(item);
        // NextContinueMode gives the following condition; SetBatchItem rewrites both the roles and
        // the text.
        entry.ContinueMode = NextContinueMode(entry.ContinueMode);
        SetBatchItem(item, entry);
    }
    // Repaints, since the delegate reads the new mode from the roles.
    ProfilesLst->viewport()->update();
}

void TBatchProfilesDlg::RemoveBtnClick()
{
    {
        const QSignalBlocker quiet(ProfilesLst);
        // Deleting a QListWidgetItem takes it out of its list; signals stay blocked so the
        // selection changes caused by each deletion run no handler.
        for (QListWidgetItem* item : ProfilesLst->selectedItems())
            delete item;
    }
    UpdateButtons();
}

void TBatchProfilesDlg::UpBtnClick()
{
    MoveSelectedUp(ProfilesLst);
}

void TBatchProfilesDlg::DownBtnClick()
{
    MoveSelectedDown(ProfilesLst);
}

namespace {
// Takes a drag that comes from Source as a copy; ignores any other.
void AcceptFrom(QDragMoveEvent* event, const QObject* source)
{
    if (event->source() == source) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
} // namespace

void TBatchProfilesDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // The dialog accepts only entries dragged from the batch list.
    AcceptFrom(event, ProfilesLst);
}

void TBatchProfilesDlg::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptFrom(event, ProfilesLst);
}

void TBatchProfilesDlg::dropEvent(QDropEvent* event)
{
    if (event->source() != ProfilesLst) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A drop on the dialog removes the dragged entries, which are the selected ones, as Remove
    // does.
    if (RemoveBtn->isEnabled())
        RemoveBtnClick();
}

void TBatchProfilesDlg::OkClicked()
{
    // The list's order becomes the stored order; OK marks the batch file changed even when nothing
    // was edited.
    StoreBatchItems(Items(), Parameters.Batch);
    Parameters.IsDirty = true;
    accept();
}
