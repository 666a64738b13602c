/*
 * Shows the run's preview as a list of folder and file rows and lets the user change each entry's
 * action, open and close folders, sort, filter and print. TListModel hands the rows of a
 * cPreviewList to a QListView only as a row count and accessible text. TListDelegate draws each
 * row through TListDlg::DrawRow and takes its height from RowHeight. The menus are built with Item
 * and SubMenu, which file every action under its object name in Enablables; ListClick runs on each
 * change of selection, analyses the selection and enables those actions by name. Commands write
 * the display settings into Parameters and call FillList to rebuild the rows.
 */
#include "preview/ui/List.h"

#include "engine/run/RunFreeSpace.h"
#include "engine/ui/RunWindow.h"
#include "model/FileServices.h"
#include "model/Help.h"
#include "model/Messages.h"
#include "model/RunModel.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/DialogFrame.h"
#include "model/ui/Symbols.h"
#include "model/ui/ToldChanges.h"
#include "model/ui/WindowPos.h"
#include "preview/ui/Hardcopy.h"
#include "preview/ui/ListCommandsUi.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtPrintSupport/qtprintsupportglobal.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {
// The hourglass while a long change runs, only for lists long enough to make the user wait.
class cHourglass
{
public:
    // The busy cursor is shown only when on is true, and it lives as long as this object.
    explicit cHourglass(bool on)
    {
        if (on)
            Cursor.emplace();
    }

private:
    std::optional<cBusyCursor> Cursor;
};

QKeySequence Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Builds a key sequence from one key and its modifiers, so that the menus can name shortcuts
    // as Key(Qt::Key_F2, Qt::ShiftModifier).
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}
} // namespace

// --- Model and delegate ----------------------------------------------------------------------------------

int TListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children, one for each row.
    return parent.isValid() ? 0 : Rows.Count();
}

QVariant TListModel::data(const QModelIndex& index, int role) const
{
    // Only the accessible roles carry data; the view's text and colours come from the delegate, so
    // the display roles stay empty.
    if ((role != Qt::AccessibleTextRole && role != Qt::AccessibleDescriptionRole) || !index.isValid())
        return {};
    const bool text = role == Qt::AccessibleTextRole;
    // A folder row has a text but no description; a file row adds its warnings as the description;
    // a row that is neither gives nothing.
    if (const cFolder* f = Rows.FolderAt(index.row()))
        return text ? FolderRowText(*f) : QString();
    if (const cCandidate* c = Rows.CandidateAt(index.row()))
        return text ? FileRowText(*c, &Parameters.SrcDirectories, &Parameters.DestDirectories)
                    : FileRowWarnings(*c);
    return {};
}

TListDelegate::TListDelegate(TListDlg* dlg) : QStyledItemDelegate(dlg), Dlg(dlg)
{
}

void TListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    // DrawRow paints the whole row, background included, in selected or plain colours.
    Dlg->DrawRow(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    // The caret: a dotted frame around the current row while the list has the focus.
    if (option.state & QStyle::State_HasFocus) {
        const QPalette& pal = option.palette;
        painter->save();
        QPen pen(pal.color(QPalette::Active, option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The rect is shrunk by one pixel at the right and bottom so that the one-pixel frame
        // stays inside the row's rect.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

QSize TListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Only the height matters to the view, and it comes from RowHeight.
    return QSize(1, Dlg->RowHeight(index.row()));
}

// --- Creation --------------------------------------------------------------------------------------------

TListDlg::TListDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListDlg"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    // Sizes as designed at 96 dots per inch, scaled to the screen's resolution.
    setMinimumSize(Scaled(1024), Scaled(400));
    resize(Scaled(1008), Scaled(729));
    setWindowTitle(RunWindowTitle(QStringLiteral("Preview"), Parameters.ProfileName));
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });

    // The font and the colours are read before any control is made, as the list and its rows use
    // them.
    TakeFont();
    TakeColors();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(2);
    auto* top = new QBoxLayout(QBoxLayout::LeftToRight);
    TopLayout = top;
    top->setSpacing(0);
    CreateToolBar();
    CreateTopRight();
    top->addWidget(ToolBar, 0, Qt::AlignTop | Qt::AlignLeft);
    top->addStretch(1);
    top->addWidget(TopRightPnl, 0, Qt::AlignTop);
    root->addLayout(top);

    CreateStrip();
    root->addWidget(PaintBox);

    // What the list cannot show: a name left out because another one in its folder differs only in
    // case. Said here, before anything is copied, and not only in the log.
    ScanInfoLbl = new QLabel(this);
    ScanInfoLbl->setObjectName(QStringLiteral("ScanInfoLbl"));
    // Plain text, so that no character of the message is taken as markup.
    ScanInfoLbl->setTextFormat(Qt::PlainText);
    ScanInfoLbl->setWordWrap(true);
    // The count is written in the user's number format; with no such files the label is hidden and
    // takes no room.
    if (const int twins = RunCounters.CaseTwins; twins > 0) {
        ScanInfoLbl->setText(
            twins == 1
                ? QStringLiteral("1 file is left out and counted as an error: its name differs from another "
                                 "name in its folder only in case. The run log names it.")
                : QStringLiteral("%1 files are left out and counted as errors: their names differ from other "
                                 "names in their folders only in case. The run log names them.")
                      .arg(QLocale().toString(twins)));
        QPalette warning = ScanInfoLbl->palette();
        warning.setColor(QPalette::WindowText, Qt::darkRed);
        ScanInfoLbl->setPalette(warning);
    } else {
        ScanInfoLbl->hide();
    }
    root->addWidget(ScanInfoLbl);

    Model = new TListModel(this);
    List = new QListView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setModel(Model);
    List->setItemDelegate(new TListDelegate(this));
    // Extended selection lets Shift and Ctrl build selections of many rows, which the category
    // commands act on.
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list scrolls by whole rows and never horizontally.
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    List->setFont(ListFont);
    List->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The list and its viewport both pass their events through this dialog's eventFilter.
    List->installEventFilter(this);
    List->viewport()->installEventFilter(this);
    // Each change of selection updates which commands are enabled.
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ListClick(); });
    root->addWidget(List, 1);

    CreateButtons();
    CreateMenus();
    ConnectFileCommands(this);

    // The tool bar shows the run's display settings.
    const cParameters& p = Parameters;
    (p.ThisOneLineFiles ? Lines1Btn : Lines2Btn)->setChecked(true);
    QToolButton* sorts[6] = {Sort1Btn, Sort2Btn, Sort3Btn, Sort4Btn, Sort5Btn, Sort6Btn};
    // The sort mode is clamped to 0..5, so a stored value out of range still checks one of the six
    // buttons.
    sorts[std::clamp(int(p.ThisSortMode), 0, 5)]->setChecked(true);
    ReverseBtn->setChecked(p.ThisReverseOrder);
    FiltersA1Btn->setChecked(p.ThisDoubleModificationsFilter);
    FiltersA2Btn->setChecked(p.ThisSizeDifferencesFilter);
    FiltersA3Btn->setChecked(p.ThisDifferentPropertiesFilter);
    FiltersA4Btn->setChecked(p.ThisPathTooLongFilter);
    FiltersB1Btn->setChecked(p.ThisForwardFilter);
    FiltersB2Btn->setChecked(p.ThisSkipFilter);
    FiltersB3Btn->setChecked(p.ThisDeleteFilter);
    FiltersB4Btn->setChecked(p.ThisBackwardFilter);

    // The run has sorted and grouped already.
    FillList(false);
    // An oldba of -1 matches no width, so the first drawn row updates PaintBox; no selection has
    // been analysed yet.
    oldba = -1;
    SelectionState = 0;
    SelectionPointer1 = SelectionPointer2 = nullptr;
    Hint(List, QStringLiteral("Right-click for commands"));
    // The hint tells what the list offers; the list's name says what it holds.
    List->setAccessibleName(QStringLiteral("Folders and files"));
    List->setAccessibleDescription(QStringLiteral("Right-click for commands"));
    // The keyboard works on the list from the start.
    List->setFocus();
}

TListDlg::~TListDlg() = default;

void TListDlg::Hint(QWidget* w, const QString& text)
{
    // Kept as the control's hint, so that it also names it, shown as a tool tip only when wanted.
    SetHint(w, text);
}

void TListDlg::TakeFont()
{
    const cPreviewParameters& pv = Parameters.Preview;
    // A font the system lacks draws with its substitute; a size out of range with 8 points.
    ListFont = QFont(pv.pFontName);
    // A font size outside 1 to 100 points falls back to 8.
    ListFont.setPointSize(pv.pFontSize >= 1 && pv.pFontSize <= 100 ? pv.pFontSize : 8);
    ListBoldFont = ListFont;
    ListBoldFont.setBold(true);
    // Sizes holds the row heights and the margin that RowHeight and DrawRow use, measured from
    // both fonts.
    Sizes = MeasureRowSizes(ListFont, ListBoldFont);
}

void TListDlg::TakeColors()
{
    const cPreviewParameters& pv = Parameters.Preview;
    const QPalette pal = palette();
    const QColor window = pal.color(QPalette::Active, QPalette::Base);
    const QColor workspace = pal.color(QPalette::Active, QPalette::AlternateBase);
    const QColor text = pal.color(QPalette::Active, QPalette::Text);
    const QColor grayed = pal.color(QPalette::Disabled, QPalette::Text);
    // Each colour is the palette's own while its default flag is set, otherwise the stored one;
    // skipped and deleted entries default to the disabled text colour.
    Block1Clr = pv.pBlock1Default ? window : StoredColor(pv.pBlock1Color, pal);
    Block2Clr = pv.pBlock2Default ? workspace : StoredColor(pv.pBlock2Color, pal);
    ForwardClr = pv.pForwardDefault ? text : StoredColor(pv.pForwardColor, pal);
    SkipClr = pv.pSkipDefault ? grayed : StoredColor(pv.pSkipColor, pal);
    DeleteClr = pv.pDeleteDefault ? grayed : StoredColor(pv.pDeleteColor, pal);
    BackwardClr = pv.pBackwardDefault ? text : StoredColor(pv.pBackwardColor, pal);
}

QAction* TListDlg::Item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key)
{
    auto* a = new QAction(caption, menu);
    // The object name is the key under which ListClick finds the action to enable or disable.
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The shortcuts act while the list has the focus.
        a->setShortcutContext(Qt::WidgetShortcut);
        // Added to the list so that its shortcut works there while the list has the focus and the
        // menu is closed.
        List->addAction(a);
    }
    menu->addAction(a);
    Enablables.insert(a->objectName(), a);
    return a;
}

QMenu* TListDlg::SubMenu(QMenu* menu, const char* name, const QString& caption)
{
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name));
    // The submenu and its action share one name; filing the action lets ListClick enable or
    // disable the whole submenu.
    sub->menuAction()->setObjectName(QLatin1String(name));
    Enablables.insert(sub->objectName(), sub->menuAction());
    return sub;
}

void TListDlg::CreateListTree(QMenu* root, bool expand)
{
    const QString t = expand ? QStringLiteral("Expand") : QStringLiteral("Reduce");
    const QString add = expand ? QStringLiteral("&Add") : QStringLiteral("&Remove");
    // Every name is prefixed with Expand or Reduce, so the two trees' items get distinct keys,
    // such as ExpandSearchDirectoriesItm and ReduceSearchDirectoriesItm; the bytes live only to
    // the end of each call, which copies them into the object name.
    auto name = [&](const QString& rest) { return (t + rest).toLatin1(); };
    QMenu* directories =
        SubMenu(root, name(QStringLiteral("DirectoriesMnu")).constData(), QStringLiteral("&Directories"));
    const struct
    {
        const char* list;
        const char* caption;
    } dirLists[] = {{"Search", "&Search"}, {"Exclude", "&Exclude"}};
    for (const auto& d : dirLists) {
        const QString list = QLatin1String(d.list);
        QMenu* m = SubMenu(directories, name(list + QStringLiteral("DirectoriesMnu")).constData(),
                           QLatin1String(d.caption));
        Item(m, name(list + QStringLiteral("DirectoriesItm")).constData(), add);
        // Of all the items in both trees, only the expanding Exclude ones have keys: Ctrl+Delete
        // here, and Alt+Delete for a file type below.
        const bool excludeSubs = expand && list == QStringLiteral("Exclude");
        Item(m, name(list + QStringLiteral("DirectoriesSubsItm")).constData(),
             expand ? QStringLiteral("Add with &subdirectories")
                    : QStringLiteral("Remove with &subdirectories"),
             excludeSubs ? Key(Qt::Key_Delete, Qt::ControlModifier) : QKeySequence());
    }
    QMenu* files = SubMenu(root, name(QStringLiteral("FilesMnu")).constData(), QStringLiteral("&Files"));
    const struct
    {
        const char* list;
        const char* caption;
    } fileLists[] = {
        {"Compare", "&Compare"}, {"Enforce", "&Enforce"}, {"Delete", "&Delete"}, {"Exclude", "E&xclude"}};
    for (const auto& f : fileLists) {
        const QString list = QLatin1String(f.list);
        QMenu* m =
            SubMenu(files, name(list + QStringLiteral("FilesMnu")).constData(), QLatin1String(f.caption));
        Item(m, name(list + QStringLiteral("FilesItm")).constData(), add);
        const bool excludeType = expand && list == QStringLiteral("Exclude");
        Item(m, name(list + QStringLiteral("FilesTypeItm")).constData(),
             expand ? QStringLiteral("Add as &type") : QStringLiteral("Remove as &type"),
             excludeType ? Key(Qt::Key_Delete, Qt::AltModifier) : QKeySequence());
    }
    (expand ? ExpandDirectoriesMnu : ReduceDirectoriesMnu) = directories;
    (expand ? ExpandFilesMnu : ReduceFilesMnu) = files;
}

void TListDlg::CreateMenus()
{
    List1Pop = new QMenu(this);
    List1Pop->setObjectName(QStringLiteral("List1Pop"));
    ForwardItm =
        Item(List1Pop, "ForwardItm", QStringLiteral("&Forward"), Key(Qt::Key_Insert, Qt::ShiftModifier));
    SkipItm = Item(List1Pop, "SkipItm", QStringLiteral("&Skip"), Key(Qt::Key_Insert));
    DeleteItm = Item(List1Pop, "DeleteItm", QStringLiteral("&Delete"), Key(Qt::Key_Delete));
    BackwardItm =
        Item(List1Pop, "BackwardItm", QStringLiteral("&Backward"), Key(Qt::Key_Delete, Qt::ShiftModifier));
    List1Pop->addSeparator();

    const QString both = QStringLiteral("Source and destination");
    const QString srcOnly = QStringLiteral("Source only");
    const QString destOnly = QStringLiteral("Destination only");
    OpenMnu = SubMenu(List1Pop, "OpenMnu", QStringLiteral("Open"));
    Open1Itm = Item(OpenMnu, "Open1Itm", both, Key(Qt::Key_F2));
    Open2Itm = Item(OpenMnu, "Open2Itm", srcOnly, Key(Qt::Key_F2, Qt::ShiftModifier));
    Open3Itm = Item(OpenMnu, "Open3Itm", destOnly, Key(Qt::Key_F2, Qt::ControlModifier));
    ShowDirMnu = SubMenu(List1Pop, "ShowDirMnu", QStringLiteral("Show directories in file manager"));
    ShowDir1Itm = Item(ShowDirMnu, "ShowDir1Itm", both, Key(Qt::Key_F3));
    ShowDir2Itm = Item(ShowDirMnu, "ShowDir2Itm", srcOnly, Key(Qt::Key_F3, Qt::ShiftModifier));
    ShowDir3Itm = Item(ShowDirMnu, "ShowDir3Itm", destOnly, Key(Qt::Key_F3, Qt::ControlModifier));
    ShowNameMnu = SubMenu(List1Pop, "ShowNameMnu", QStringLiteral("Show/compare names"));
    ShowName1Itm =
        Item(ShowNameMnu, "ShowName1Itm", QStringLiteral("Show/compare directory names"), Key(Qt::Key_F4));
    ShowName2Itm = Item(ShowNameMnu, "ShowName2Itm", QStringLiteral("Show/compare file names"),
                        Key(Qt::Key_F4, Qt::ShiftModifier));
    CopyMnu = SubMenu(List1Pop, "CopyMnu", QStringLiteral("Copy names"));
    Copy1Itm = Item(CopyMnu, "Copy1Itm", QStringLiteral("Copy paths and file names"), Key(Qt::Key_F5));
    Copy2Itm =
        Item(CopyMnu, "Copy2Itm", QStringLiteral("Copy paths only"), Key(Qt::Key_F5, Qt::ShiftModifier));
    Copy3Itm = Item(CopyMnu, "Copy3Itm", QStringLiteral("Copy file names only"),
                    Key(Qt::Key_F5, Qt::ControlModifier));
    RenameMnu = SubMenu(List1Pop, "RenameMnu", QStringLiteral("Rename"));
    Rename1Itm =
        Item(RenameMnu, "Rename1Itm", QStringLiteral("Rename source and destination"), Key(Qt::Key_F6));
    Rename2Itm = Item(RenameMnu, "Rename2Itm", QStringLiteral("Rename source like destination"),
                      Key(Qt::Key_F6, Qt::ShiftModifier));
    Rename3Itm = Item(RenameMnu, "Rename3Itm", QStringLiteral("Rename destination like source"),
                      Key(Qt::Key_F6, Qt::ControlModifier));
    ShortcutMnu = SubMenu(List1Pop, "ShortcutMnu", QStringLiteral("Create shortcuts on the Desktop"));
    Shortcut1Itm = Item(ShortcutMnu, "Shortcut1Itm", both, Key(Qt::Key_F7));
    Shortcut2Itm = Item(ShortcutMnu, "Shortcut2Itm", srcOnly, Key(Qt::Key_F7, Qt::ShiftModifier));
    Shortcut3Itm = Item(ShortcutMnu, "Shortcut3Itm", destOnly, Key(Qt::Key_F7, Qt::ControlModifier));
    CompareMnu = SubMenu(List1Pop, "CompareMnu", QStringLiteral("Compare"));
    Compare1Itm = Item(CompareMnu, "Compare1Itm", QStringLiteral("Compare externally"), Key(Qt::Key_F8));
    Compare2Itm = Item(CompareMnu, "Compare2Itm", QStringLiteral("Compare internally"),
                       Key(Qt::Key_F8, Qt::ShiftModifier));
    IdentifyItm = Item(List1Pop, "IdentifyItm", QStringLiteral("Identify file type"), Key(Qt::Key_F9));
    List1Pop->addSeparator();
    OpenThisItm = Item(List1Pop, "OpenThisItm", QStringLiteral("Open folder"), Key(Qt::Key_F11));
    CloseThisItm = Item(List1Pop, "CloseThisItm", QStringLiteral("Close folder"), Key(Qt::Key_F12));
    OpenSubsItm = Item(List1Pop, "OpenSubsItm", QStringLiteral("Open with subdirectories"),
                       Key(Qt::Key_F11, Qt::ShiftModifier));
    CloseSubsItm = Item(List1Pop, "CloseSubsItm", QStringLiteral("Close with subdirectories"),
                        Key(Qt::Key_F12, Qt::ShiftModifier));
    OpenPathItm =
        Item(List1Pop, "OpenPathItm", QStringLiteral("Open path"), Key(Qt::Key_F11, Qt::ControlModifier));
    ClosePathItm =
        Item(List1Pop, "ClosePathItm", QStringLiteral("Close path"), Key(Qt::Key_F12, Qt::ControlModifier));
    OpenAllItm =
        Item(List1Pop, "OpenAllItm", QStringLiteral("Open all folders"), Key(Qt::Key_F11, Qt::AltModifier));
    CloseAllItm =
        Item(List1Pop, "CloseAllItm", QStringLiteral("Close all folders"), Key(Qt::Key_F12, Qt::AltModifier));
    List1Pop->addSeparator();
    ExpandMnu = SubMenu(List1Pop, "ExpandMnu", QStringLiteral("Ex&pand source"));
    CreateListTree(ExpandMnu, true);
    ReduceMnu = SubMenu(List1Pop, "ReduceMnu", QStringLiteral("Redu&ce source"));
    CreateListTree(ReduceMnu, false);
    ConnectListEditCommands();

    List2Pop = new QMenu(this);
    List2Pop->setObjectName(QStringLiteral("List2Pop"));
    // The second menu's actions are made directly, not through Item, so they are not in Enablables
    // and ListClick never disables them; their keys are the same as those of OpenAllItm and
    // CloseAllItm.
    OpenAll2Itm = new QAction(QStringLiteral("Open &all folders"), List2Pop);
    OpenAll2Itm->setObjectName(QStringLiteral("OpenAll2Itm"));
    OpenAll2Itm->setShortcut(Key(Qt::Key_F11, Qt::AltModifier));
    CloseAll2Itm = new QAction(QStringLiteral("Close a&ll folders"), List2Pop);
    CloseAll2Itm->setObjectName(QStringLiteral("CloseAll2Itm"));
    CloseAll2Itm->setShortcut(Key(Qt::Key_F12, Qt::AltModifier));
    List2Pop->addAction(OpenAll2Itm);
    List2Pop->addAction(CloseAll2Itm);

    // The menu closes before its item acts; a screen reader keeps the item as its focus, as the toolkit
    // tells it nothing of the focus going back to the list.
    connect(List1Pop, &QMenu::aboutToHide, this, [this] { ReaderOnMenuItem = List1Pop->activeAction(); });
    connect(List->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ReaderOnMenuItem = nullptr; });
    for (QAction* item : {ForwardItm, SkipItm, DeleteItm, BackwardItm})
        TellChoiceThroughItem(item);
    connect(ForwardItm, &QAction::triggered, this, [this] { SetCategoryOfSelection(cfForward); });
    connect(SkipItm, &QAction::triggered, this, [this] { SetCategoryOfSelection(cfSkip); });
    connect(DeleteItm, &QAction::triggered, this, [this] { SetCategoryOfSelection(cfDelete); });
    connect(BackwardItm, &QAction::triggered, this, [this] { SetCategoryOfSelection(cfBackward); });
    const struct
    {
        QAction* item;
        cFolderScope scope;
        bool open;
    } folderItems[] = {
        {OpenThisItm, cFolderScope::This, true},
        {CloseThisItm, cFolderScope::This, false},
        {OpenSubsItm, cFolderScope::Subdirectories, true},
        {CloseSubsItm, cFolderScope::Subdirectories, false},
        {OpenPathItm, cFolderScope::Path, true},
        {ClosePathItm, cFolderScope::Path, false},
        {OpenAllItm, cFolderScope::All, true},
        {CloseAllItm, cFolderScope::All, false},
        {OpenAll2Itm, cFolderScope::All, true},
        {CloseAll2Itm, cFolderScope::All, false},
    };
    for (const auto& f : folderItems)
        connect(f.item, &QAction::triggered, this, [this, f] { OpenClose(f.scope, f.open); });
}

// --- The list's operations -------------------------------------------------------------------------------

void TListDlg::FillList(bool resort, const std::function<void()>& change)
{
    // The hourglass shows only with more than 500 candidates, until the method returns.
    cHourglass hourglass(Candidates && Candidates->Count() > 500);
    // In one-line display every row has the same height, which spares the view measuring each.
    List->setUniformItemSizes(Parameters.ThisOneLineFiles);
    Model->Rows.FillList(resort, change);
    // As in any list, the caret stays in the list: on its first row after a refill.
    if (Model->rowCount() > 0)
        List->selectionModel()->setCurrentIndex(Model->index(0), QItemSelectionModel::NoUpdate);
    ShowTotals();
    // ShowTotals and ListClick bring the totals and the enabled commands in line with the new
    // rows.
    ListClick();
}

void TListDlg::SetCategoryOfSelection(std::uint16_t category)
{
    const std::vector<int> selected = SelectedRows();
    // More than 50 selected rows show the hourglass.
    cHourglass hourglass(selected.size() > 50);
    Model->Rows.SetCategoryOfSelection(selected, category);
    ShowTotals();
    // A screen reader hears the new action in a few words, from the list or from the button that set
    // it; the current row is told its new text, without the list or the window being read again.
    const QModelIndex current = List->currentIndex();
    if (!current.isValid())
        return;
    QAccessibleEvent renamed(List, QAccessible::NameChanged);
    renamed.setChild(current.row());
    QAccessible::updateAccessibility(&renamed);
    QString words;
    // A single file row speaks its own action; several rows name the action and their count, so 12
    // rows set to cfSkip give "Skip: 12 entries"; several rows with category 0 give no words.
    if (const cCandidate* c = Model->Rows.CandidateAt(current.row()); c && selected.size() <= 1)
        words = FileActionWords(*c);
    else if (category != 0)
        words = QStringLiteral("%1: %2 entries")
                    .arg(category == cfForward  ? QStringLiteral("Forward")
                         : category == cfSkip   ? QStringLiteral("Skip")
                         : category == cfDelete ? QStringLiteral("Delete")
                                                : QStringLiteral("Backward"))
                    .arg(selected.size());
    // From a button of the window the button says it; from the list and its keys, the row.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != List && isAncestorOf(focus))
        TellChange(focus, words);
    else
        TellItemChange(List, current, words);
    // After the context menu, the menu item the reader still holds says it too (the reader speaks the
    // words only where its focus is, so they are heard once).
    if (ReaderOnMenuItem)
        TellMenuItemChange(List1Pop, ReaderOnMenuItem, words);
}

void TListDlg::SetFolderCategory(cFolder& folder, std::uint16_t category)
{
    Model->Rows.SetFolderCategory(folder, category);
}

void TListDlg::SetCandidateCategory(cCandidate& candidate, std::uint16_t category)
{
    Model->Rows.SetCandidateCategory(candidate, category);
}

void TListDlg::ToggleFolder(cFolder& folder, int row)
{
    Model->Rows.ToggleFolder(folder, row);
    List->viewport()->update();
}

int TListDlg::CurrentRow() const
{
    const std::vector<int> selected = SelectedRows();
    // A single selected row is the current row; with none or several selected, it is the caret's
    // row, or -1 when there is no caret.
    if (selected.size() == 1)
        return selected.front();
    return List->currentIndex().isValid() ? List->currentIndex().row() : -1;
}

std::vector<int> TListDlg::SelectedRows() const
{
    std::vector<int> rows;
    const QItemSelection selection = List->selectionModel()->selection();
    // Ranges may overlap, so the rows are sorted and duplicates removed: the result is ascending,
    // and each row appears once.
    for (const QItemSelectionRange& range : selection)
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TListDlg::SelectRows(const std::vector<int>& rows)
{
    QItemSelection selection;
    // Rows outside the model are skipped.
    for (int r : rows)
        if (r >= 0 && r < Model->rowCount())
            selection.select(Model->index(r), Model->index(r));
    // With the selection model's signals blocked the view hears nothing of the change, so the
    // viewport is repainted and ListClick is run by hand, once for the whole change.
    const QSignalBlocker blocker(List->selectionModel());
    List->selectionModel()->clearSelection();
    // The caret goes to the first row given, which need not be the smallest.
    if (!rows.empty() && rows.front() >= 0 && rows.front() < Model->rowCount())
        List->selectionModel()->setCurrentIndex(Model->index(rows.front()), QItemSelectionModel::NoUpdate);
    List->selectionModel()->select(selection, QItemSelectionModel::Select);
    List->viewport()->update();
    ListClick();
}

void TListDlg::ListClick()
{
    // The analysis is kept in the dialog's fields, beside the enabling it decides.
    const cSelectionAnalysis s = Model->Rows.AnalyseSelection(SelectedRows());
    SelectionState = s.SelectionState;
    SelectionPointer1 = s.SelectionPointer1;
    SelectionPointer2 = s.SelectionPointer2;
    SelectionIndex1 = s.SelectionIndex1;
    SelectionIndex2 = s.SelectionIndex2;
    SizeEqual = s.SizeEqual;
    Renameable = s.Renameable;
    const cEnabling e =
        EnabledItems(s, Parameters.ThisSortMode, Parameters.Programm.pShowA, Parameters.Programm.pCompareA);
    // EnabledItems maps action names to on or off; an action waiting in PendingItems stays off,
    // and a name with no entry in Enablables changes nothing.
    for (auto it = e.cbegin(); it != e.cend(); ++it) {
        QObject* o = Enablables.value(it.key());
        const bool on = it.value() && !PendingItems.contains(it.key());
        if (auto* a = qobject_cast<QAction*>(o))
            a->setEnabled(on);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setEnabled(on);
    }
}

// --- Drawing ---------------------------------------------------------------------------------------------

int TListDlg::RowHeight(int row) const
{
    // Folder rows, and every row in one-line display, take the small height; file rows in two-line
    // display take the big one.
    if (Model->Rows.IsFolderRow(row) || Parameters.ThisOneLineFiles)
        return Sizes.szLittleItem;
    return Sizes.szBigItem;
}

void TListDlg::DrawRow(QPainter& p, const QRect& r, int row, bool selected)
{
    const QPalette pal = palette();
    p.save();
    // A selected row takes the highlight; the others alternate, Block1Clr on even rows and
    // Block2Clr on odd ones.
    p.fillRect(r, selected ? pal.color(QPalette::Active, QPalette::Highlight)
                           : (row % 2 == 0 ? Block1Clr : Block2Clr));
    cRowPaint paint;
    paint.Sizes = Sizes;
    paint.Regular = ListFont;
    paint.Bold = ListBoldFont;
    paint.FolderText = pal.color(QPalette::Active, QPalette::Text);
    paint.Category[0] = ForwardClr;
    paint.Category[1] = SkipClr;
    paint.Category[2] = DeleteClr;
    paint.Category[3] = BackwardClr;
    paint.Selected = selected;
    paint.SelectedText = pal.color(QPalette::Active, QPalette::HighlightedText);
    paint.OneLine = Parameters.ThisOneLineFiles;
    paint.ForcePaths = Parameters.Preview.pForcePaths;
    paint.SrcDirectories = &Parameters.SrcDirectories;
    paint.DestDirectories = &Parameters.DestDirectories;
    paint.LineHeight = Sizes.szLittleItem;
    const int L = r.left() + Sizes.szMargin;
    // E is the first pixel past the text area: the rect's right edge is inclusive, so it is
    // right() + 1 less the margin.
    const int E = r.right() + 1 - Sizes.szMargin;
    if (const cFolder* f = Model->Rows.FolderAt(row))
        DrawFolderRow(p, r, L, E, *f, paint);
    else if (const cCandidate* c = Model->Rows.CandidateAt(row))
        colArrow = DrawFileRow(p, r, L, E, *c, paint);
    p.restore();
    // The usable width E - L is compared with the last one seen; when it changes, as on a resize,
    // PaintBox is repainted.
    if (E - L != oldba) {
        oldba = E - L;
        PaintBox->update();
    }
}

// --- Commands --------------------------------------------------------------------------------------------

void TListDlg::LinesClick(bool oneLine)
{
    // Choosing the display already in use does nothing; a change refills the list without sorting
    // it again.
    if (Parameters.ThisOneLineFiles == oneLine)
        return;
    Parameters.ThisOneLineFiles = oneLine;
    FillList(false);
}

void TListDlg::SortClick(cSortMode mode)
{
    // The same sort mode does nothing; a new one refills the list and sorts it again.
    if (Parameters.ThisSortMode == mode)
        return;
    Parameters.ThisSortMode = mode;
    FillList(true);
}

void TListDlg::ReverseClick()
{
    // Reverse order toggles on each click, and the list is always sorted again.
    Parameters.ThisReverseOrder = !Parameters.ThisReverseOrder;
    ReverseBtn->setChecked(Parameters.ThisReverseOrder);
    FillList(true);
}

void TListDlg::FilterClick()
{
    cParameters& p = Parameters;
    // All eight filter flags are read from their buttons at once, whichever one was clicked, and
    // the list is refilled without sorting.
    p.ThisDoubleModificationsFilter = FiltersA1Btn->isChecked();
    p.ThisSizeDifferencesFilter = FiltersA2Btn->isChecked();
    p.ThisDifferentPropertiesFilter = FiltersA3Btn->isChecked();
    p.ThisPathTooLongFilter = FiltersA4Btn->isChecked();
    p.ThisForwardFilter = FiltersB1Btn->isChecked();
    p.ThisSkipFilter = FiltersB2Btn->isChecked();
    p.ThisDeleteFilter = FiltersB3Btn->isChecked();
    p.ThisBackwardFilter = FiltersB4Btn->isChecked();
    FillList(false);
}

void TListDlg::OpenClose(cFolderScope scope, bool open)
{
    int target = -1;
    {
        // The inner block ends the hourglass before scrolling; target is the row to show, and a
        // value below 0 means there is nothing to show.
        cHourglass hourglass(Candidates && Candidates->Count() > 500);
        target = Model->Rows.SetFoldersOpen(scope, open, SelectedRows(), CurrentRow());
    }
    if (target < 0)
        return;
    ShowTotals();
    // Events are let through first so that the view takes in the new rows before it scrolls; the
    // target row then sits at the top and is the only row selected.
    QCoreApplication::processEvents();
    List->scrollTo(Model->index(target), QAbstractItemView::PositionAtTop);
    SelectRows({target});
}

void TListDlg::RereadClick()
{
    cErrorCode error = 0;
    // The free space of both drives is read again and shown with the totals.
    Parameters.SrcFree = GetFreeSpace(Parameters.SrcDrive0, error);
    Parameters.DestFree = GetFreeSpace(Parameters.DestDrive0, error);
    ReadRunFreeSpace();
    ShowTotals();
}

void TListDlg::PrintClick()
{
#if QT_CONFIG(printer)
    // Qt's PDF file output is always there, so there is a printer even without an installed one.
    THardcopyDlg dlg(this, this);
    // The dialog runs modally on the stack and is destroyed when exec returns.
    dlg.exec();
#else
    // Without printing support in Qt, a message says so instead.
    ShowNoPrinterMessage(RunWindowTitle(QString(), Parameters.ProfileName));
#endif
}
