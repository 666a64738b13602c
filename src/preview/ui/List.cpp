#include "preview/ui/List.h"

#include "engine/ui/RunWindow.h"
#include "model/FileServices.h"
#include "model/Help.h"
#include "model/Messages.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/WindowPos.h"
#include "preview/ui/Hardcopy.h"
#include "preview/ui/ListCommandsUi.h"
#include "preview/ui/Symbols.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QtPrintSupport/qtprintsupportglobal.h>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

namespace {
constexpr int ButtonSize = 32;
constexpr int SeparatorWidth = 20;
constexpr int StripHeight = 16;
constexpr int CountImgWidth = 23;
constexpr int CountImgHeight = 25;
constexpr int Gap = 6;

// The hourglass while a long change runs, only for lists long enough to make the user wait.
class cHourglass
{
public:
    explicit cHourglass(bool on)
    {
        if (on)
            Cursor.emplace();
    }

private:
    std::optional<cBusyCursor> Cursor;
};

// A widget that its owner paints.
class cPaintBox : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (OnPaint)
            OnPaint(p);
    }
};

// The pictures of the tool bar, 21 x 23 pixels each.
QIcon ToolIcon(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(21, 23);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    draw(p);
    return QIcon(pixmap);
}

QIcon LetterIcon(const QString& letter)
{
    return ToolIcon([&](QPainter& p) {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 21, 23), Qt::AlignCenter, letter);
        p.drawLine(3, 20, 17, 20);
    });
}

QIcon LinesIcon(int lines)
{
    return ToolIcon([&](QPainter& p) {
        p.setPen(Qt::black);
        for (int i = 0; i < 3; ++i) {
            const int y = 4 + i * 6;
            p.drawLine(2, y, 18, y);
            if (lines == 2)
                p.drawLine(8, y + 2, 18, y + 2);
        }
    });
}

QIcon ReverseIcon()
{
    return ToolIcon([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(6, 3, 6, 19);
        p.drawLine(3, 16, 6, 19);
        p.drawLine(9, 16, 6, 19);
        p.drawLine(15, 3, 15, 19);
        p.drawLine(12, 6, 15, 3);
        p.drawLine(18, 6, 15, 3);
    });
}

QIcon WarningIcon(std::uint16_t flag)
{
    return ToolIcon(
        [=](QPainter& p) { DrawWarningSymbol(p, 4, 5, flag, true, 96 * 13 / 7.0, 96 * 13 / 7.0); });
}

QIcon CategoryIcon(std::uint16_t flag)
{
    return ToolIcon([=](QPainter& p) { DrawCategorySymbol(p, 0, 4, flag, true); });
}

QKeySequence Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}
} // namespace

// --- Model and delegate ----------------------------------------------------------------------------------

int TListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Rows.Count();
}

QVariant TListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::AccessibleTextRole || !index.isValid())
        return {};
    if (const cFolder* f = Rows.FolderAt(index.row()))
        return f->Title;
    if (const cCandidate* c = Rows.CandidateAt(index.row()))
        return c->SrcFileName();
    return {};
}

TListDelegate::TListDelegate(TListDlg* dlg) : QStyledItemDelegate(dlg), Dlg(dlg)
{
}

void TListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    Dlg->DrawRow(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
}

QSize TListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return QSize(1, Dlg->RowHeight(index.row()));
}

// --- Creation --------------------------------------------------------------------------------------------

TListDlg::TListDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListDlg"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    setMinimumSize(1024, 400);
    resize(1008, 729);
    setWindowTitle(RunWindowTitle(QStringLiteral("Preview"), Parameters.ProfileName));
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });

    TakeFont();
    TakeColors();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    CreateToolBar();
    CreateTopRight();
    top->addWidget(ToolBar, 0, Qt::AlignTop);
    top->addStretch(1);
    top->addWidget(TopRightPnl, 0, Qt::AlignTop);
    root->addLayout(top);

    auto* strip = new cPaintBox(this);
    strip->setObjectName(QStringLiteral("PaintBox"));
    strip->setFixedHeight(StripHeight);
    strip->OnPaint = [this](QPainter&) { PaintStrip(); };
    PaintBox = strip;
    RereadBtn = new QToolButton(PaintBox);
    RereadBtn->setObjectName(QStringLiteral("RereadBtn"));
    RereadBtn->setText(QStringLiteral("\u21BB"));
    RereadBtn->setAutoRaise(true);
    RereadBtn->setFixedSize(21, StripHeight);
    Hint(RereadBtn, QStringLiteral("Reread free space on the storage media"));
    connect(RereadBtn, &QToolButton::clicked, this, &TListDlg::RereadClick);
    root->addWidget(PaintBox);

    Model = new TListModel(this);
    List = new QListView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setModel(Model);
    List->setItemDelegate(new TListDelegate(this));
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    List->setFont(ListFont);
    List->setContextMenuPolicy(Qt::DefaultContextMenu);
    List->installEventFilter(this);
    List->viewport()->installEventFilter(this);
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ListClick(); });
    root->addWidget(List, 1);

    CreateButtons();
    CreateMenus();
    ConnectFileCommands(this);

    // The tool bar shows the run's display settings.
    const cParameters& p = Parameters;
    (p.ThisOneLineFiles ? Lines1Btn : Lines2Btn)->setChecked(true);
    QToolButton* sorts[6] = {Sort1Btn, Sort2Btn, Sort3Btn, Sort4Btn, Sort5Btn, Sort6Btn};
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
    oldba = -1;
    SelectionState = 0;
    SelectionPointer1 = SelectionPointer2 = nullptr;
    Hint(List, QStringLiteral("Right-click for commands"));
}

TListDlg::~TListDlg() = default;

void TListDlg::Hint(QWidget* w, const QString& text)
{
    if (Parameters.Programm.pTooltips)
        w->setToolTip(text);
}

void TListDlg::TakeFont()
{
    const cPreviewParameters& pv = Parameters.Preview;
    // A font the system lacks draws with its substitute; a size out of range with 8 points.
    ListFont = QFont(pv.pFontName);
    ListFont.setPointSize(pv.pFontSize >= 1 && pv.pFontSize <= 100 ? pv.pFontSize : 8);
    ListBoldFont = ListFont;
    ListBoldFont.setBold(true);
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
    Block1Clr = pv.pBlock1Default ? window : StoredColor(pv.pBlock1Color, pal);
    Block2Clr = pv.pBlock2Default ? workspace : StoredColor(pv.pBlock2Color, pal);
    ForwardClr = pv.pForwardDefault ? text : StoredColor(pv.pForwardColor, pal);
    SkipClr = pv.pSkipDefault ? grayed : StoredColor(pv.pSkipColor, pal);
    DeleteClr = pv.pDeleteDefault ? grayed : StoredColor(pv.pDeleteColor, pal);
    BackwardClr = pv.pBackwardDefault ? text : StoredColor(pv.pBackwardColor, pal);
}

void TListDlg::CreateToolBar()
{
    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* row = new QHBoxLayout(ToolBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto button = [&](QToolButton*& b, const char* name, const QString& hint, const QIcon& icon) {
        b = new QToolButton(ToolBar);
        b->setObjectName(QLatin1String(name));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFixedSize(ButtonSize, ButtonSize);
        b->setIconSize(QSize(21, 23));
        b->setIcon(icon);
        Hint(b, hint);
        row->addWidget(b);
    };
    auto separator = [&] { row->addSpacing(SeparatorWidth); };

    auto* lines = new QButtonGroup(this);
    button(Lines1Btn, "Lines1Btn", QStringLiteral("Display one-line"), LinesIcon(1));
    button(Lines2Btn, "Lines2Btn", QStringLiteral("Display two-line"), LinesIcon(2));
    lines->addButton(Lines1Btn);
    lines->addButton(Lines2Btn);
    separator();
    auto* sorts = new QButtonGroup(this);
    const char* sortNames[6] = {"Sort1Btn", "Sort2Btn", "Sort3Btn", "Sort4Btn", "Sort5Btn", "Sort6Btn"};
    const QString sortHints[6] = {QStringLiteral("Sort by path"),      QStringLiteral("Sort by name"),
                                  QStringLiteral("Sort by type"),      QStringLiteral("Sort by size"),
                                  QStringLiteral("Sort by date/time"), QStringLiteral("Sort by category")};
    const QString sortLetters[6] = {QStringLiteral("\\"), QStringLiteral("N"), QStringLiteral(".x"),
                                    QStringLiteral("kB"), QStringLiteral("t"), QStringLiteral("\u2192")};
    QToolButton** sortButtons[6] = {&Sort1Btn, &Sort2Btn, &Sort3Btn, &Sort4Btn, &Sort5Btn, &Sort6Btn};
    for (int i = 0; i < 6; ++i) {
        button(*sortButtons[i], sortNames[i], sortHints[i], LetterIcon(sortLetters[i]));
        sorts->addButton(*sortButtons[i]);
        const auto mode = cSortMode(i);
        connect(*sortButtons[i], &QToolButton::clicked, this, [this, mode] { SortClick(mode); });
    }
    button(ReverseBtn, "ReverseBtn", QStringLiteral("Reverse order"), ReverseIcon());
    separator();
    button(FiltersA1Btn, "FiltersA1Btn", QStringLiteral("Filter: Double modifications"),
           WarningIcon(cfDoubleModification));
    button(FiltersA2Btn, "FiltersA2Btn", QStringLiteral("Filter: Size differences"),
           WarningIcon(cfSizeDifference));
    button(FiltersA3Btn, "FiltersA3Btn", QStringLiteral("Filter: Different properties"),
           WarningIcon(cfDifferentProperties));
    button(FiltersA4Btn, "FiltersA4Btn", QStringLiteral("Filter: Path too long"), WarningIcon(cfPathTooLong));
    separator();
    button(FiltersB1Btn, "FiltersB1Btn", QStringLiteral("Filter: Forward"), CategoryIcon(cfForward));
    button(FiltersB2Btn, "FiltersB2Btn", QStringLiteral("Filter: Skip"), CategoryIcon(cfSkip));
    button(FiltersB3Btn, "FiltersB3Btn", QStringLiteral("Filter: Delete"), CategoryIcon(cfDelete));
    button(FiltersB4Btn, "FiltersB4Btn", QStringLiteral("Filter: Backward"), CategoryIcon(cfBackward));
    ToolBar->setFixedSize(ToolBar->sizeHint());

    connect(Lines1Btn, &QToolButton::clicked, this, [this] { LinesClick(true); });
    connect(Lines2Btn, &QToolButton::clicked, this, [this] { LinesClick(false); });
    connect(ReverseBtn, &QToolButton::clicked, this, &TListDlg::ReverseClick);
    for (QToolButton* b : {FiltersA1Btn, FiltersA2Btn, FiltersA3Btn, FiltersA4Btn, FiltersB1Btn, FiltersB2Btn,
                           FiltersB3Btn, FiltersB4Btn})
        connect(b, &QToolButton::clicked, this, &TListDlg::FilterClick);
}

void TListDlg::CreateTopRight()
{
    TopRightPnl = new QWidget(this);
    TopRightPnl->setObjectName(QStringLiteral("TopRightPnl"));
    auto label = [&](QLabel*& l, const char* name, bool bold, Qt::Alignment align, const QString& hint) {
        l = new QLabel(TopRightPnl);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(align | Qt::AlignVCenter);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        Hint(l, hint);
    };
    const QString forward = QStringLiteral("Count of files in category Forward");
    const QString skip = QStringLiteral("Count of files in category Skip");
    const QString del = QStringLiteral("Count of files in category Delete");
    const QString backward = QStringLiteral("Count of files in category Backward");
    label(ForwardDetailsLbl, "ForwardDetailsLbl", false, Qt::AlignRight, forward);
    label(ForwardTotalLbl, "ForwardTotalLbl", true, Qt::AlignRight, forward);
    label(BackwardTotalLbl, "BackwardTotalLbl", true, Qt::AlignLeft, backward);
    label(BackwardDetailsLbl, "BackwardDetailsLbl", false, Qt::AlignLeft, backward);
    label(SkipDetailsLbl, "SkipDetailsLbl", false, Qt::AlignRight, skip);
    label(SkipTotalLbl, "SkipTotalLbl", true, Qt::AlignRight, skip);
    label(DeleteTotalLbl, "DeleteTotalLbl", true, Qt::AlignLeft, del);
    label(DeleteDetailsLbl, "DeleteDetailsLbl", false, Qt::AlignLeft, del);
    label(TransferLbl, "TransferLbl", false, Qt::AlignHCenter,
          QStringLiteral("Data volume to be transferred"));

    // The four category symbols: Forward and Backward above, Skip and Delete below.
    QPixmap image(CountImgWidth, CountImgHeight);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        const double half = 96.0 * 11 / 21;
        DrawCategorySymbol(p, 0, 2, cfForward, true, half, half * 1.4);
        DrawCategorySymbol(p, 12, 2, cfBackward, true, half, half * 1.4);
        DrawCategorySymbol(p, 0, 14, cfSkip, true, half, half * 1.4);
        DrawCategorySymbol(p, 12, 14, cfDelete, true, half, half * 1.4);
    }
    CountImg = new QLabel(TopRightPnl);
    CountImg->setObjectName(QStringLiteral("CountImg"));
    CountImg->setPixmap(image);
    CountImg->setFixedSize(CountImgWidth, CountImgHeight);
    const int line = std::max(16, fontMetrics().height() + 2);
    TopRightPnl->setFixedHeight(3 * line + 2);
}

void TListDlg::CreateButtons()
{
    auto* row = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        row->addWidget(b);
    };
    button(ForwardBtn, "ForwardBtn", QStringLiteral("&Forward"));
    button(SkipBtn, "SkipBtn", QStringLiteral("&Skip"));
    button(DeleteBtn, "DeleteBtn", QStringLiteral("&Delete"));
    button(BackwardBtn, "BackwardBtn", QStringLiteral("&Backward"));
    button(OpenBtn, "OpenBtn", QStringLiteral("Ope&n"));
    row->addStretch(1);
    button(OkBtn, "OkBtn", QStringLiteral("&OK"));
    button(CancelBtn, "CancelBtn", QStringLiteral("&Cancel"));
    button(HelpBtn, "HelpBtn", QStringLiteral("&Help"));
    button(PrintBtn, "PrintBtn", QStringLiteral("&Print ..."));
    ForwardBtn->setIcon(CategoryIcon(cfForward));
    SkipBtn->setIcon(CategoryIcon(cfSkip));
    DeleteBtn->setIcon(CategoryIcon(cfDelete));
    BackwardBtn->setIcon(CategoryIcon(cfBackward));
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    connect(ForwardBtn, &QPushButton::clicked, this, [this] { SetCategoryOfSelection(cfForward); });
    connect(SkipBtn, &QPushButton::clicked, this, [this] { SetCategoryOfSelection(cfSkip); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { SetCategoryOfSelection(cfDelete); });
    connect(BackwardBtn, &QPushButton::clicked, this, [this] { SetCategoryOfSelection(cfBackward); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(MyHelpContext); });
    connect(PrintBtn, &QPushButton::clicked, this, &TListDlg::PrintClick);
    for (QPushButton* b : {ForwardBtn, SkipBtn, DeleteBtn, BackwardBtn, OpenBtn})
        Enablables.insert(b->objectName(), b);
}

QAction* TListDlg::Item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key)
{
    auto* a = new QAction(caption, menu);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The shortcuts act while the list has the focus.
        a->setShortcutContext(Qt::WidgetShortcut);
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
    sub->menuAction()->setObjectName(QLatin1String(name));
    Enablables.insert(sub->objectName(), sub->menuAction());
    return sub;
}

void TListDlg::CreateListTree(QMenu* root, bool expand)
{
    const QString t = expand ? QStringLiteral("Expand") : QStringLiteral("Reduce");
    const QString add = expand ? QStringLiteral("&Add") : QStringLiteral("&Remove");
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
    OpenAll2Itm = new QAction(QStringLiteral("Open &all folders"), List2Pop);
    OpenAll2Itm->setObjectName(QStringLiteral("OpenAll2Itm"));
    OpenAll2Itm->setShortcut(Key(Qt::Key_F11, Qt::AltModifier));
    CloseAll2Itm = new QAction(QStringLiteral("Close a&ll folders"), List2Pop);
    CloseAll2Itm->setObjectName(QStringLiteral("CloseAll2Itm"));
    CloseAll2Itm->setShortcut(Key(Qt::Key_F12, Qt::AltModifier));
    List2Pop->addAction(OpenAll2Itm);
    List2Pop->addAction(CloseAll2Itm);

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
    cHourglass hourglass(Candidates && Candidates->Count() > 500);
    // In one-line display every row has the same height, which spares the view measuring each.
    List->setUniformItemSizes(Parameters.ThisOneLineFiles);
    Model->Rows.FillList(resort, change);
    ShowTotals();
    ListClick();
}

void TListDlg::ShowTotals()
{
    Model->Rows.Recount();
    const cTotalsTexts t = TotalsTexts(Parameters, ForwardDetailsLbl->width() < ShortWordsWidth);
    ForwardDetailsLbl->setText(t.ForwardDetails);
    ForwardTotalLbl->setText(t.ForwardTotal);
    SkipDetailsLbl->setText(t.SkipDetails);
    SkipTotalLbl->setText(t.SkipTotal);
    DeleteDetailsLbl->setText(t.DeleteDetails);
    DeleteTotalLbl->setText(t.DeleteTotal);
    BackwardDetailsLbl->setText(t.BackwardDetails);
    BackwardTotalLbl->setText(t.BackwardTotal);
    TransferLbl->setText(t.Transfer);
    PaintBox->update();
    List->viewport()->update();
}

void TListDlg::SetCategoryOfSelection(std::uint16_t category)
{
    const std::vector<int> selected = SelectedRows();
    cHourglass hourglass(selected.size() > 50);
    Model->Rows.SetCategoryOfSelection(selected, category);
    ShowTotals();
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
    if (selected.size() == 1)
        return selected.front();
    return List->currentIndex().isValid() ? List->currentIndex().row() : -1;
}

std::vector<int> TListDlg::SelectedRows() const
{
    std::vector<int> rows;
    const QItemSelection selection = List->selectionModel()->selection();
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
    for (int r : rows)
        if (r >= 0 && r < Model->rowCount())
            selection.select(Model->index(r), Model->index(r));
    const QSignalBlocker blocker(List->selectionModel());
    List->selectionModel()->clearSelection();
    if (!rows.empty() && rows.front() >= 0 && rows.front() < Model->rowCount())
        List->selectionModel()->setCurrentIndex(Model->index(rows.front()), QItemSelectionModel::NoUpdate);
    List->selectionModel()->select(selection, QItemSelectionModel::Select);
    List->viewport()->update();
    ListClick();
}

void TListDlg::ListClick()
{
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
    if (Model->Rows.IsFolderRow(row) || Parameters.ThisOneLineFiles)
        return Sizes.szLittleItem;
    return Sizes.szBigItem;
}

void TListDlg::DrawRow(QPainter& p, const QRect& r, int row, bool selected)
{
    const QPalette pal = palette();
    p.save();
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
    const int E = r.right() + 1 - Sizes.szMargin;
    if (const cFolder* f = Model->Rows.FolderAt(row))
        DrawFolderRow(p, r, L, E, *f, paint);
    else if (const cCandidate* c = Model->Rows.CandidateAt(row))
        colArrow = DrawFileRow(p, r, L, E, *c, paint);
    p.restore();
    if (E - L != oldba) {
        oldba = E - L;
        PaintBox->update();
    }
}

void TListDlg::PaintStrip()
{
    QPainter p(PaintBox);
    const cParameters& par = Parameters;
    // The strip lines up with the rows of the list below it.
    const int offset =
        List->geometry().left() - PaintBox->geometry().left() + List->viewport()->geometry().left();
    const cStripLayout layout = StripLayout(List->viewport()->width(), Sizes, RereadBtn->width());
    RereadBtn->move(offset + layout.ButtonLeft, 0);
    QFont bold = font();
    bold.setBold(true);
    auto side = [&](const cSpan& span, const QString& drive, const QString& text, bool lacking) {
        const QRect r(offset + span.Left, 0, span.Width, PaintBox->height());
        p.setFont(bold);
        p.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        p.drawText(r, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, drive);
        p.setFont(font());
        p.setPen(lacking ? QColor(Qt::red) : palette().color(QPalette::Active, QPalette::WindowText));
        p.drawText(r, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, QStringLiteral("  ") + text);
    };
    side(layout.Src, par.SrcDrive0, par.SrcString, par.SrcLacking);
    side(layout.Dest, par.DestDrive0, par.DestString, par.DestLacking);
}

void TListDlg::LayoutTopRight()
{
    const QMargins margins = layout()->contentsMargins();
    const int width =
        std::min(std::max(0, this->width() - margins.left() - margins.right() - ToolBar->width()), 1000);
    TopRightPnl->setFixedWidth(width);
    const int line = std::max(16, fontMetrics().height() + 2);
    const int imgLeft = (width - CountImgWidth) / 2;
    CountImg->move(imgLeft, (2 * line - CountImgHeight) / 2);
    QFont bold = font();
    bold.setBold(true);
    const int totalWidth = QFontMetrics(bold).horizontalAdvance(FormatCount(999999)) + 2;
    const int totalLeft = imgLeft - totalWidth - Gap;
    const int rightLeft = imgLeft + CountImgWidth + Gap;
    const int detailsWidth = std::max(0, totalLeft);
    for (QLabel* l : {ForwardTotalLbl, SkipTotalLbl, BackwardTotalLbl, DeleteTotalLbl})
        l->resize(totalWidth, line);
    ForwardTotalLbl->move(totalLeft, 0);
    SkipTotalLbl->move(totalLeft, line);
    BackwardTotalLbl->move(rightLeft, 0);
    DeleteTotalLbl->move(rightLeft, line);
    ForwardDetailsLbl->setGeometry(0, 0, detailsWidth, line);
    SkipDetailsLbl->setGeometry(0, line, detailsWidth, line);
    BackwardDetailsLbl->setGeometry(rightLeft + totalWidth, 0, detailsWidth, line);
    DeleteDetailsLbl->setGeometry(rightLeft + totalWidth, line, detailsWidth, line);
    TransferLbl->setGeometry(0, 2 * line, width, line);
}

// --- Commands --------------------------------------------------------------------------------------------

void TListDlg::LinesClick(bool oneLine)
{
    if (Parameters.ThisOneLineFiles == oneLine)
        return;
    Parameters.ThisOneLineFiles = oneLine;
    FillList(false);
}

void TListDlg::SortClick(cSortMode mode)
{
    if (Parameters.ThisSortMode == mode)
        return;
    Parameters.ThisSortMode = mode;
    FillList(true);
}

void TListDlg::ReverseClick()
{
    Parameters.ThisReverseOrder = !Parameters.ThisReverseOrder;
    ReverseBtn->setChecked(Parameters.ThisReverseOrder);
    FillList(true);
}

void TListDlg::FilterClick()
{
    cParameters& p = Parameters;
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
        cHourglass hourglass(Candidates && Candidates->Count() > 500);
        target = Model->Rows.SetFoldersOpen(scope, open, SelectedRows(), CurrentRow());
    }
    if (target < 0)
        return;
    ShowTotals();
    QCoreApplication::processEvents();
    List->scrollTo(Model->index(target), QAbstractItemView::PositionAtTop);
    SelectRows({target});
}

void TListDlg::RereadClick()
{
    cErrorCode error = 0;
    Parameters.SrcFree = GetFreeSpace(Parameters.SrcDrive0, error);
    Parameters.DestFree = GetFreeSpace(Parameters.DestDrive0, error);
    ShowTotals();
}

void TListDlg::PrintClick()
{
#if QT_CONFIG(printer)
    // Qt's PDF file output is always there, so there is a printer even without an installed one.
    THardcopyDlg dlg(this, this);
    dlg.exec();
#else
    ShowNoPrinterMessage(RunWindowTitle(QString(), Parameters.ProfileName));
#endif
}

void TListDlg::CycleRow(int row)
{
    if (cFolder* f = Model->Rows.FolderAt(row)) {
        ToggleFolder(*f, row);
    } else if (cCandidate* c = Model->Rows.CandidateAt(row)) {
        SetCandidateCategory(*c, 0);
        ShowTotals();
    }
}

bool TListDlg::HitsActionZone(int row, int x) const
{
    if (row < 0)
        return false;
    if (x < Sizes.szFolderX + 2)
        return true;
    if (Model->Rows.IsFolderRow(row))
        return false;
    const int width = List->viewport()->width();
    const int arrow =
        FileRowLayout(Sizes.szMargin, width - Sizes.szMargin, Sizes, Parameters.ThisOneLineFiles).colArrow;
    return x >= arrow - 2 && x <= arrow + Sizes.szArrowX + 2;
}

void TListDlg::PopupAt(const QPoint& globalPos)
{
    if (List->selectionModel()->hasSelection())
        List1Pop->popup(globalPos);
    else
        List2Pop->popup(globalPos);
}

void TListDlg::SelectAll(bool select)
{
    if (Model->rowCount() > 0) {
        const QItemSelection all(Model->index(0), Model->index(Model->rowCount() - 1));
        List->selectionModel()->select(all,
                                       select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    }
    ListClick();
    List->setFocus();
}

// --- Events ----------------------------------------------------------------------------------------------

bool TListDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_A &&
            (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) {
            SelectAll(!(mods & Qt::ShiftModifier));
            return true;
        }
    }
    if ((watched == List || watched == List->viewport()) && event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() != QContextMenuEvent::Mouse) {
            const QModelIndex current = List->currentIndex();
            const QRect r = current.isValid() ? List->visualRect(current) : QRect();
            PopupAt(List->viewport()->mapToGlobal(r.isValid() ? r.bottomRight() : QPoint(0, 0)));
        }
        return true;
    }
    if (watched == List->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint pos = mouse->position().toPoint();
            const int row = List->indexAt(pos).row();
            if (mouse->button() == Qt::RightButton) {
                if (event->type() == QEvent::MouseButtonPress) {
                    const QSignalBlocker blocker(List->selectionModel());
                    if (row < 0) {
                        List->selectionModel()->clearSelection();
                    } else if (!List->selectionModel()->isRowSelected(row, QModelIndex())) {
                        List->selectionModel()->setCurrentIndex(Model->index(row),
                                                                QItemSelectionModel::ClearAndSelect);
                    }
                    List->viewport()->update();
                    ListClick();
                    PopupAt(mouse->globalPosition().toPoint());
                }
                return true;
            }
            if (mouse->button() == Qt::LeftButton) {
                // The margin and the arrow act on each press, the second press of a double-click too;
                // elsewhere the double-click acts once on the current row.
                if (HitsActionZone(row, pos.x())) {
                    CycleRow(row);
                } else if (event->type() == QEvent::MouseButtonDblClick) {
                    CycleRow(CurrentRow());
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TListDlg::showEvent(QShowEvent* event)
{
    if (!Restored) {
        Restored = true;
        RestoreWindowPos(this, Parameters.ListPos, true);
    }
    QDialog::showEvent(event);
}

void TListDlg::hideEvent(QHideEvent* event)
{
    SaveWindowPos(this, Parameters.ListPos, true);
    QDialog::hideEvent(event);
}

void TListDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutTopRight();
    ShowTotals();
}

void TListDlg::changeEvent(QEvent* event)
{
    // Minimising the preview minimises the whole program.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && parentWidget())
        parentWidget()->window()->showMinimized();
    QDialog::changeEvent(event);
}
