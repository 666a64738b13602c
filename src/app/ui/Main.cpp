/*
 * Builds and runs the main window. Five picture buttons sit along the top, and four collapsible
 * sections (Info, Top 12, Recently used, Automation) stack below them, along with the pop-up menus
 * and a tray icon that can blink. The constructor creates every control, lays out the sections and
 * calls FormCreate, which fills the window from Parameters. If not Mute, showEvent then queues
 * DoFirstShow, which reopens the saved sections, reads the profile and starts the delay timers. A
 * section is open exactly when its DownImg is visible; LayoutSections derives the fixed window
 * height from that, and Expand/CollapseSection copy it into Parameters.Programm. Keys and Top 12
 * or recent clicks are decided against a KeyContext snapshot and then passed to Perform.
 */
#include "app/ui/Main.h"

#include "app/Drop.h"
#include "app/MainTexts.h"
#include "app/NotifyThread.h"
#include "app/Startup.h"
#include "app/ui/Artwork.h"
#include "app/ui/ClickLabel.h"
#include "app/ui/MainAccessible.h"
#include "app/ui/SimpleImageButton.h"
#include "engine/run/Run.h"
#include "engine/ui/ClickWnd.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/RunModel.h"
#include "model/ShellServices.h"
#include "model/Ui.h"
#include "platform/KeyCodes.h"
#include "platform/NativePath.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include <algorithm>

QPointer<TMainFrm> MainFrm;

namespace {
// The window width, and its height when all sections are closed. Each open section adds its panel
// height to CollapsedHeight.
constexpr int ClientWidth = 567;
constexpr int CollapsedHeight = 231;
constexpr int FirstHeadingTop = 127;
// Each heading sits 24 pixels below the one before, plus the panel height of the section above it
// if that section is open.
constexpr int HeadingStep = 24;
constexpr int PanelLeft = 9;
constexpr int PanelWidth = 549;

const QColor InfoBlue(49, 99, 255);

void SetTextColour(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    w->setPalette(palette);
}

// Plain text format shows any markup characters in the text literally.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                  const QColor& colour = Qt::white, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    SetTextColour(label, colour);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The tag is the item number that the Top 12 (1 to 12) and recent (1 to 9) rows pass along.
// Headings and switch captions use 0.
TClickLabel* MakeClickLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                            int tag, const QColor& colour = Qt::white, bool bold = false)
{
    auto* label = new TClickLabel(parent, tag);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(geometry);
    SetTextColour(label, colour);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The label takes the picture's size at the given point. Passing an empty point leaves the placing
// to a later move.
TClickLabel* MakeImage(QWidget* parent, const QString& name, const QPixmap& picture, QPoint at)
{
    auto* image = new TClickLabel(parent);
    image->setObjectName(name);
    image->setPixmap(picture);
    image->setGeometry(QRect(at, picture.size()));
    return image;
}

QAction* MakeItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Tells screen readers that a section heading's section opened or closed.
void SetHeadingExpanded(TClickLabel* heading, bool expanded)
{
    // Expanded is set before the event is sent. The event flags both expanded and collapsed as
    // changed, so a screen reader asks again for both states.
    heading->Expanded = expanded;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(heading, changed);
    QAccessible::updateAccessibility(&event);
}

QAction* MakeSeparator(QMenu* menu, const char* name)
{
    QAction* action = menu->addSeparator();
    action->setObjectName(QLatin1String(name));
    return action;
}
} // namespace

// The flags ask for a fixed-size window with only minimise and close buttons. LayoutSections keeps
// the size fixed with setFixedSize.
TMainFrm::TMainFrm(cRunDriver driver, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      RunControl(*this, std::move(driver))
{
    setObjectName(QStringLiteral("MainFrm"));
    InstallMainAccessibility();
    QuietWhileMenusOpen(this);
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window takes the keys its controls leave, but Tab moves only between the controls.
    setFocusPolicy(Qt::ClickFocus);
    setWindowIcon(ProgramIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    // CreateMenus must run before CreateTray, because the tray icon takes TrayPop as its context
    // menu. LayoutSections and FormCreate need every control to exist first.
    CreateButtons();
    CreateSections();
    CreateMenus();
    CreateTray();

    CreateAutomationTimers();
    TrayAnimationTmr = new QTimer(this);
    TrayAnimationTmr->setObjectName(QStringLiteral("TrayAnimationTmr"));
    TrayAnimationTmr->setInterval(500);
    // Every 500 ms the tray icon switches between the normal picture and the negative picture.
    connect(TrayAnimationTmr, &QTimer::timeout, this, [this] {
        TrayNegative = !TrayNegative;
        TrayIcn->setIcon(ProgramIcon(TrayNegative));
    });

    LayoutSections();
    FormCreate();
    SetMainCommands(this);
}

TMainFrm::~TMainFrm()
{
    // The commands target is cleared only if it is still this window, so a later registration is
    // not undone.
    if (MainCommands() == this)
        SetMainCommands(nullptr);
    ClickWnd.reset();
    // The source watchers end with the window.
    NotifyThreads.Clear();
}

// --- Building ------------------------------------------------------------------------------------------

void TMainFrm::CreateButtons()
{
    // Each button is 105 pixels square at top 8, and their lefts step by 111. The last one (453)
    // ends at 558, the right edge of the panels (PanelLeft + PanelWidth).
    const struct
    {
        TSimpleImageButton** Button;
        const char* Name;
        const char* Hint;
        cButtonPicture Picture;
        int Left;
    } buttons[] = {
        {&FileBtn, "FileBtn", "File", cButtonPicture::File, 9},
        {&ConfigureBtn, "ConfigureBtn", "Configure", cButtonPicture::Configure, 120},
        {&GoBtn, "GoBtn", "Go", cButtonPicture::Go, 231},
        {&HelpBtn, "HelpBtn", "Help", cButtonPicture::Help, 342},
        {&ExitBtn, "ExitBtn", "Exit", cButtonPicture::Exit, 453},
    };
    for (const auto& b : buttons) {
        auto* button = new TSimpleImageButton(this);
        button->setObjectName(QLatin1String(b.Name));
        button->setToolTip(QLatin1String(b.Hint));
        button->SetPictureUnpressed(ButtonPicture(b.Picture, false));
        button->SetPicturePressed(ButtonPicture(b.Picture, true));
        button->setGeometry(b.Left, 8, 105, 105);
        *b.Button = button;
    }
    // File, Configure and Help drop their menus below the button. Exit goes through close(), so
    // closeEvent can still refuse.
    connect(FileBtn, &QAbstractButton::clicked, this, [this] { PopUp(FileMnu, FileBtn); });
    connect(ConfigureBtn, &QAbstractButton::clicked, this, [this] { PopUp(ConfigureMnu, ConfigureBtn); });
    connect(GoBtn, &QAbstractButton::clicked, this, [this] { RunControl.Go(rrManual); });
    connect(HelpBtn, &QAbstractButton::clicked, this, [this] { PopUp(HelpMnu, HelpBtn); });
    connect(ExitBtn, &QAbstractButton::clicked, this, &QWidget::close);
}

void TMainFrm::CreateSections()
{
    // The loop index i picks both the Sections slot and cSection(i), so the rows must be in the
    // order of the section values that Sections[scInfo] and the others name.
    const struct
    {
        const char* Prefix;
        const char* Heading;
        int PanelHeight;
    } sections[] = {
        {"Info", "Info", 164},
        {"Top12", "Top 12", 208},
        {"Recents", "Recently used", 160},
        {"Automation", "Automation", 92},
    };
    for (int i = 0; i < 4; ++i) {
        const QString prefix = QLatin1String(sections[i].Prefix);
        cSectionParts& s = Sections[std::size_t(i)];
        // The heading is made with an empty geometry. LayoutSections places it.
        s.Heading = MakeClickLabel(this, prefix + QStringLiteral("Lbl"), QLatin1String(sections[i].Heading),
                                   {}, 0, Qt::white, true);
        // The heading is the section's control for the keyboard: Space or Enter opens and closes it.
        s.Heading->SetKeyboardControl();
        s.Heading->Expanded = false;
        s.RightImg = MakeImage(this, prefix + QStringLiteral("RightImg"), ArrowPicture(false), {});
        s.DownImg = MakeImage(this, prefix + QStringLiteral("DownImg"), ArrowPicture(true), {});
        // Only DownImg's visibility records whether the section is open; SectionExpanded,
        // LayoutSections, ExpandSection and CollapseSection all read it.
        s.DownImg->hide();
        // The arrows show whether the section is open (the heading is its control).
        const QString heading = QLatin1String(sections[i].Heading);
        s.RightImg->setAccessibleName(heading + QStringLiteral(": closed"));
        s.DownImg->setAccessibleName(heading + QStringLiteral(": open"));
        auto* bevel = new QFrame(this);
        bevel->setObjectName(prefix + QStringLiteral("Bevel"));
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Sunken);
        s.Bevel = bevel;
        s.Panel = new QWidget(this);
        s.Panel->setObjectName(prefix + QStringLiteral("Pnl"));
        s.Panel->setAutoFillBackground(true);
        QPalette palette = s.Panel->palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::white);
        s.Panel->setPalette(palette);
        s.PanelHeight = sections[i].PanelHeight;
        s.Panel->hide();
        const auto section = cSection(i);
        // The right arrow only opens, the down arrow only closes, and the heading toggles.
        connect(s.RightImg, &TClickLabel::clicked, this, [this, section] { ExpandSection(section); });
        connect(s.DownImg, &TClickLabel::clicked, this, [this, section] { CollapseSection(section); });
        connect(s.Heading, &TClickLabel::clicked, this, [this, section] {
            if (SectionExpanded(section))
                CollapseSection(section);
            else
                ExpandSection(section);
        });
    }
    // The panels are filled only after all four sections exist.
    CreateInfoPanel(Sections[scInfo].Panel);
    CreateTop12Panel(Sections[scTop12].Panel);
    CreateRecentsPanel(Sections[scRecents].Panel);
    CreateAutomationPanel(Sections[scAutomation].Panel);
}

void TMainFrm::CreateInfoPanel(QWidget* panel)
{
    Info1Lbl =
        MakeLabel(panel, QStringLiteral("Info1Lbl"), QStringLiteral("Idle"), {8, 6, 300, 18}, InfoBlue, true);
    // The heartbeat is an 8 by 8 red square, drawn by filling the label's background, just right
    // of Info1Lbl. It starts hidden, as Info3Lbl and the progress bar do.
    HeartbeatLbl = MakeLabel(panel, QStringLiteral("HeartbeatLbl"), QString(), {314, 11, 8, 8});
    HeartbeatLbl->setAutoFillBackground(true);
    QPalette heart = HeartbeatLbl->palette();
    heart.setColor(QPalette::Window, Qt::red);
    HeartbeatLbl->setPalette(heart);
    HeartbeatLbl->hide();
    Info3Lbl = MakeLabel(panel, QStringLiteral("Info3Lbl"), QStringLiteral("ESC or click on Go to cancel"),
                         {330, 6, 211, 18}, InfoBlue);
    Info3Lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Info3Lbl->hide();
    Info2Lbl = MakeLabel(panel, QStringLiteral("Info2Lbl"), QString(), {8, 28, 533, 18});

    InfoProgressBar = new QProgressBar(panel);
    InfoProgressBar->setObjectName(QStringLiteral("InfoProgressBar"));
    InfoProgressBar->setGeometry(8, 52, 533, 18);
    // The style sheet draws the percentage text in white on black, left-aligned, over a blue
    // gradient chunk.
    InfoProgressBar->setFormat(QStringLiteral("%p%"));
    InfoProgressBar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    InfoProgressBar->setStyleSheet(QStringLiteral(
        "QProgressBar { background: black; color: white; border: 1px solid #3163ff; padding-left: 4px; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6f9bff, stop:1 "
        "#1f3fa0); }"));
    // The progress bar never takes focus, so Tab skips it.
    InfoProgressBar->setFocusPolicy(Qt::NoFocus);
    InfoProgressBar->hide();

    // Each row has a caption label and a value label. The value starts as "-" and sits 20 pixels
    // below the row before, from 80 to 140.
    const struct
    {
        const char* Caption;
        const char* Name;
        QLabel** Value;
    } pairs[] = {
        {"File name:", "FileName2Lbl", &FileName2Lbl},
        {"Storage location:", "StorageLocation2Lbl", &StorageLocation2Lbl},
        {"Last modifcation:", "LastModifcation2Lbl", &LastModifcation2Lbl},
        {"Last successful run:", "LastRun2Lbl", &LastRun2Lbl},
    };
    int top = 80;
    for (const auto& pair : pairs) {
        QString captionName = QLatin1String(pair.Name);
        // The caption's object name comes from the value's name, for example "FileName2Lbl"
        // becomes "FileName1Lbl".
        captionName.replace(QStringLiteral("2Lbl"), QStringLiteral("1Lbl"));
        MakeLabel(panel, captionName, QLatin1String(pair.Caption), {8, top, 130, 18});
        *pair.Value = MakeLabel(panel, QLatin1String(pair.Name), QStringLiteral("-"), {140, top, 401, 18});
        top += 20;
    }
}

void TMainFrm::CreateTop12Panel(QWidget* panel)
{
    // Row n sits at 8 + (n - 1) * 16, so row 12 starts at 184 and ends at 200, inside the
    // 208-pixel panel. All three labels carry the tag n.
    for (int n = 1; n <= 12; ++n) {
        const int top = 8 + (n - 1) * 16;
        const std::size_t i = std::size_t(n - 1);
        TopKeyLbl[i] = MakeClickLabel(panel, QStringLiteral("TopKey%1Lbl").arg(n),
                                      QStringLiteral("F%1").arg(n), {8, top, 30, 16}, n, InfoBlue, true);
        TopDescriptionLbl[i] = MakeClickLabel(panel, QStringLiteral("TopDescription%1Lbl").arg(n), QString(),
                                              {40, top, 256, 16}, n);
        TopLastRunLbl[i] =
            MakeClickLabel(panel, QStringLiteral("TopLastRun%1Lbl").arg(n), QString(),
                           {TopLastRunLeft, top, TopLastRunRight - TopLastRunLeft, 16}, n, Qt::gray);
        TopLastRunLbl[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (TClickLabel* label : {TopKeyLbl[i], TopDescriptionLbl[i], TopLastRunLbl[i]})
            connect(label, &TClickLabel::clicked, this,
                    [this, n] { Perform(DecideTopClick(n, Ui().ShiftHeld(), KeyContext())); });
    }
    TopPop = new QMenu(panel);
    TopPop->setObjectName(QStringLiteral("TopPop"));
    ConfigureTop12Itm = MakeItem(TopPop, "ConfigureTop12Itm", QStringLiteral("&Configure Top 12"));
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives a point in panel coordinates, so it is mapped to the screen before the
    // menu pops up.
    connect(panel, &QWidget::customContextMenuRequested, this,
            [this, panel](const QPoint& at) { TopPop->popup(panel->mapToGlobal(at)); });
}

void TMainFrm::CreateRecentsPanel(QWidget* panel)
{
    // Nine rows at the same 16-pixel step. Row 9 ends at 152, inside the 160-pixel panel.
    for (int n = 1; n <= 9; ++n) {
        const int top = 8 + (n - 1) * 16;
        const std::size_t i = std::size_t(n - 1);
        RecentNumberLbl[i] = MakeClickLabel(panel, QStringLiteral("RecentNumber%1Lbl").arg(n),
                                            QString::number(n), {8, top, 16, 16}, n, InfoBlue, true);
        RecentPathLbl[i] =
            MakeClickLabel(panel, QStringLiteral("RecentPath%1Lbl").arg(n), QString(), {28, top, 491, 16}, n);
        for (TClickLabel* label : {RecentNumberLbl[i], RecentPathLbl[i]})
            connect(label, &TClickLabel::clicked, this,
                    [this, n] { Perform(DecideRecentClick(n, Ui().ShiftHeld(), KeyContext())); });
    }
}

void TMainFrm::CreateAutomationPanel(QWidget* panel)
{
    const struct
    {
        const char* Prefix;
        const char* Caption;
    } switches[] = {
        {"Run", "Run after opening"},
        {"App", "Run when application has finished"},
        {"Sense", "Run when source and destination are available"},
        {"Monitor", "Run after a change in the source"},
        {"Hook", "Hook into Windows's shutdown"},
        {"Exit", "Exit Nerolt after run"},
        {"Shutdown", "Exit Windows after run:"},
        {"Scheduleds", "Scheduler"},
    };
    // The table's order alternates the columns: Run, Sense, Hook and Shutdown on the left, App,
    // Monitor, Exit and Scheduleds on the right. Each column is as wide as its longest text in the
    // desktop's font, at least as wide as planned; the right one starts after the left one.
    const QFontMetrics metrics(panel->font());
    // leftWidth starts at its planned 262; each caption adds 4 to its measured width. With
    // leftWidth 262, rightColumn is max(290, 298) = 298, and the right column is at least 549 -
    // 298 - 20 = 231 wide.
    int leftWidth = 262;
    int rightWidth = 0;
    for (int i = 0; i < 8; ++i) {
        int& width = i % 2 == 1 ? rightWidth : leftWidth;
        width = std::max(width, metrics.horizontalAdvance(QLatin1String(switches[i].Caption)) + 4);
    }
    const int rightColumn = std::max(290, 8 + 20 + leftWidth + 8);
    rightWidth = std::max(rightWidth, PanelWidth - rightColumn - 20);
    for (int i = 0; i < 8; ++i) {
        const bool right = i % 2 == 1;
        // Pairs share a row, 20 pixels apart: rows at 8, 28, 48 and 68, which fits the 92-pixel
        // panel.
        const int top = 8 + (i / 2) * 20;
        const int left = right ? rightColumn : 8;
        const QString prefix = QLatin1String(switches[i].Prefix);
        cSwitchParts& s = Switches[std::size_t(i)];
        // Both switch pictures sit on the same spot, and the visible one shows the state; OnImg
        // starts hidden.
        s.OnImg = MakeImage(panel, prefix + QStringLiteral("OnImg"), SwitchPicture(true), {left, top + 2});
        s.OffImg = MakeImage(panel, prefix + QStringLiteral("OffImg"), SwitchPicture(false), {left, top + 2});
        s.OnImg->hide();
        // As wide as the column, and the room for the focus frame.
        const QRect place(left + 20, top, (right ? rightWidth : leftWidth) + 6, 18);
        s.Lbl = MakeClickLabel(panel, prefix + QStringLiteral("Lbl"), QLatin1String(switches[i].Caption),
                               place, 0);
        // The caption is the switch for the keyboard and for screen readers: a check box that Space
        // switches. It keeps its column's width, for the shutdown caption changes.
        s.Lbl->SetKeyboardControl();
        s.Lbl->setGeometry(place);
        s.Lbl->SetChecked(false);
        const auto which = cSwitch(i);
        // The picture the user clicks and the caption lead to the same AutomationClick.
        for (TClickLabel* label : {s.OnImg, s.OffImg, s.Lbl})
            connect(label, &TClickLabel::clicked, this, [this, which] { AutomationClick(which); });
    }
    // Tab reaches the switches right after their section's heading, in reading order.
    QWidget* previous = Sections[scAutomation].Heading;
    for (const cSwitchParts& s : Switches) {
        setTabOrder(previous, s.Lbl);
        previous = s.Lbl;
    }
}

void TMainFrm::CreateMenus()
{
    FileMnu = new QMenu(this);
    FileMnu->setObjectName(QStringLiteral("FileMnu"));
    NewItm = MakeItem(FileMnu, "NewItm", QStringLiteral("&New"));
    OpenItm = MakeItem(FileMnu, "OpenItm", QStringLiteral("&Open"));
    SaveItm = MakeItem(FileMnu, "SaveItm", QStringLiteral("&Save"));
    // With WidgetShortcut, the plain S (and L for View Log) works only while its menu has focus,
    // not in the main window.
    SaveItm->setShortcut(QKeySequence(Qt::Key_S));
    SaveItm->setShortcutContext(Qt::WidgetShortcut);
    SaveAsItm = MakeItem(FileMnu, "SaveAsItm", QStringLiteral("Save &as"));
    ShortcutItm = MakeItem(FileMnu, "ShortcutItm", QStringLiteral("Create S&hortcut"));
    FileSepItm = MakeSeparator(FileMnu, "FileSepItm");
    ViewItm = MakeItem(FileMnu, "ViewItm", QStringLiteral("View &Log"));
    ViewItm->setShortcut(QKeySequence(Qt::Key_L));
    ViewItm->setShortcutContext(Qt::WidgetShortcut);

    ConfigureMnu = new QMenu(this);
    ConfigureMnu->setObjectName(QStringLiteral("ConfigureMnu"));
    ExpressSetupItm = MakeItem(ConfigureMnu, "ExpressSetupItm", QStringLiteral("&Express Setup"));
    SourceItm = MakeItem(ConfigureMnu, "SourceItm", QStringLiteral("&Source"));
    DestinationItm = MakeItem(ConfigureMnu, "DestinationItm", QStringLiteral("&Destination"));
    ProfilesItm = MakeItem(ConfigureMnu, "ProfilesItm", QStringLiteral("P&rofiles"));
    OptionsItm = MakeItem(ConfigureMnu, "OptionsItm", QStringLiteral("&Options"));
    PreviewItm = MakeItem(ConfigureMnu, "PreviewItm", QStringLiteral("Pre&view"));
    LogItm = MakeItem(ConfigureMnu, "LogItm", QStringLiteral("&Log"));
    SchedulerItm = MakeItem(ConfigureMnu, "SchedulerItm", QStringLiteral("Sc&heduler"));
    ConfigurationSepItm = MakeSeparator(ConfigureMnu, "ConfigurationSepItm");
    ProgramItm = MakeItem(ConfigureMnu, "ProgramItm", QStringLiteral("&Program Options"));
    TopTwelveItm = MakeItem(ConfigureMnu, "TopTwelveItm", QStringLiteral("&Top 12"));

    HelpMnu = new QMenu(this);
    HelpMnu->setObjectName(QStringLiteral("HelpMnu"));
    ContentsItm = MakeItem(HelpMnu, "ContentsItm", QStringLiteral("&Contents"));
    IntroductionItm = MakeItem(HelpMnu, "IntroductionItm", QStringLiteral("&Introduction"));
    SupportItm = MakeItem(HelpMnu, "SupportItm", QStringLiteral("&Support"));
    HelpMnu->addSeparator();
    WbItm = MakeItem(HelpMnu, "WbItm", QStringLiteral("&Nerolt on the Internet"));
    MlItm = MakeItem(HelpMnu, "MlItm", QStringLiteral("&E-mail to Halmek Development"));
    HelpMnu->addSeparator();
    IniItm = MakeItem(HelpMnu, "IniItm", QStringLiteral("Sho&w INI"));

    TrayPop = new QMenu(this);
    TrayPop->setObjectName(QStringLiteral("TrayPop"));
    TrayRestoreItm = MakeItem(TrayPop, "TrayRestoreItm", QStringLiteral("&Restore"));
    TrayGoItm = MakeItem(TrayPop, "TrayGoItm", QStringLiteral("&Go"));
    TrayCancelItm = MakeItem(TrayPop, "TrayCancelItm", QStringLiteral("&Cancel"));
    // Cancel starts disabled.
    TrayCancelItm->setEnabled(false);
    TrayExitItm = MakeItem(TrayPop, "TrayExitItm", QStringLiteral("E&xit"));

    connect(NewItm, &QAction::triggered, this, &TMainFrm::NewItmClick);
    connect(OpenItm, &QAction::triggered, this, &TMainFrm::OpenItmClick);
    connect(SaveItm, &QAction::triggered, this, [this] { SaveItmClick(); });
    connect(SaveAsItm, &QAction::triggered, this, [this] { SaveAsItmClick(); });
    connect(ViewItm, &QAction::triggered, this, &TMainFrm::ViewItmClick);
    connect(OptionsItm, &QAction::triggered, this, &TMainFrm::OptionsItmClick);
    connect(PreviewItm, &QAction::triggered, this, &TMainFrm::PreviewItmClick);
    connect(LogItm, &QAction::triggered, this, &TMainFrm::LogItmClick);
    connect(SchedulerItm, &QAction::triggered, this, &TMainFrm::SchedulerItmClick);
    connect(ContentsItm, &QAction::triggered, this, [this] { HelpMenuCommand(htContents); });
    connect(IntroductionItm, &QAction::triggered, this, [this] { HelpMenuCommand(htIntroduction); });
    connect(SupportItm, &QAction::triggered, this, [this] { HelpMenuCommand(htSupport); });
    connect(MlItm, &QAction::triggered, this, &TMainFrm::MailItmClick);
    connect(IniItm, &QAction::triggered, this, &TMainFrm::IniItmClick);
    connect(TrayRestoreItm, &QAction::triggered, this, &TMainFrm::TrayRestoreItmClick);
    connect(TrayGoItm, &QAction::triggered, this, &TMainFrm::TrayGoItmClick);
    // Cancel from the tray sets only the global Canceled flag.
    connect(TrayCancelItm, &QAction::triggered, this, [] { Canceled = true; });
    connect(TrayExitItm, &QAction::triggered, this, &TMainFrm::TrayExitItmClick);
    CreateCommandConnections();
}

void TMainFrm::CreateTray()
{
    TrayIcn = new QSystemTrayIcon(ProgramIcon(), this);
    TrayIcn->setObjectName(QStringLiteral("TrayIcn"));
    TrayIcn->setContextMenu(TrayPop);
    connect(TrayIcn, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A plain click on the tray icon restores the window unless Mute. The context menu covers
        // the other button.
        if (reason == QSystemTrayIcon::Trigger && !Mute)
            ShowFromTray();
    });
}

// --- Sections ------------------------------------------------------------------------------------------

bool TMainFrm::SectionExpanded(cSection section) const
{
    // isVisibleTo(this) gives the section state even while the main window itself is hidden, for
    // example in the tray or before the first show.
    return Sections[section].DownImg->isVisibleTo(this);
}

void TMainFrm::LayoutSections()
{
    // With all sections closed, the headings stand at 127, 151, 175 and 199, and the height is
    // 231. If Info (164) is open, its panel spans 149 to 313, Top 12's heading moves to 315, and
    // the height becomes 395.
    int top = FirstHeadingTop;
    int extra = 0;
    for (cSectionParts& s : Sections) {
        // The heading's text stands at 28, inside the room of its focus frame.
        s.Heading->move(28 - s.Heading->contentsMargins().left(), top - s.Heading->contentsMargins().top());
        s.RightImg->move(PanelLeft, top + 3);
        s.DownImg->move(PanelLeft, top + 3);
        // The bevel runs from 8 pixels right of the heading text to the panels' right edge at 558.
        const int bevelLeft = 28 + s.Heading->width() + 8;
        s.Bevel->setGeometry(bevelLeft, top + 8, PanelLeft + PanelWidth - bevelLeft, 2);
        const bool expanded = s.DownImg->isVisibleTo(this);
        // Every panel is placed whether shown or not. It starts 2 pixels above where the next
        // heading would stand if this section were closed.
        s.Panel->setGeometry(PanelLeft, top + HeadingStep - 2, PanelWidth, s.PanelHeight);
        top += HeadingStep;
        if (expanded) {
            top += s.PanelHeight;
            extra += s.PanelHeight;
        }
    }
    setFixedSize(ClientWidth, CollapsedHeight + extra);
}

void TMainFrm::ExpandSection(cSection section)
{
    cSectionParts& s = Sections[section];
    // An open section returns at once, so a repeated call neither lays out again nor touches the
    // saved option.
    if (s.DownImg->isVisibleTo(this))
        return;
    s.RightImg->hide();
    // DownImg must be visible before LayoutSections, which reads it to grow the window.
    s.DownImg->show();
    s.Panel->show();
    SetHeadingExpanded(s.Heading, true);
    LayoutSections();
    cProgrammParameters& o = Parameters.Programm;
    // This array is indexed by section, so its order follows the section values.
    bool* option[] = {&o.pShowInfo, &o.pShowTop12, &o.pShowRecents, &o.pShowAutomation};
    *option[section] = true;
    // Keep the taller window on the screen.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        QRect frame = frameGeometry();
        // The frame is moved up to fit the bottom first, and then down to fit the top. A window
        // taller than the available area therefore keeps its top edge on the screen.
        if (frame.bottom() > area.bottom())
            frame.moveBottom(area.bottom());
        if (frame.top() < area.top())
            frame.moveTop(area.top());
        if (frame.topLeft() != frameGeometry().topLeft())
            move(frame.topLeft());
    }
}

void TMainFrm::CollapseSection(cSection section)
{
    cSectionParts& s = Sections[section];
    // An already closed section returns at once. Shrinking needs no screen check.
    if (!s.DownImg->isVisibleTo(this))
        return;
    s.DownImg->hide();
    s.RightImg->show();
    s.Panel->hide();
    SetHeadingExpanded(s.Heading, false);
    LayoutSections();
    cProgrammParameters& o = Parameters.Programm;
    bool* option[] = {&o.pShowInfo, &o.pShowTop12, &o.pShowRecents, &o.pShowAutomation};
    *option[section] = false;
}

// --- Creation, first show and closing ------------------------------------------------------------------

void TMainFrm::FormCreate()
{
    // In Mute mode the tray icon shows from the start, and Restore is hidden from its menu.
    if (Mute) {
        TrayIcn->setVisible(true);
        TrayRestoreItm->setVisible(false);
    }
    if (Parameters.Programm.pLink) {
        // The result is the quoted program path followed by a quoted %1, which is used as the
        // command for both registered extensions.
        const QString command = QStringLiteral("\"%1\" \"%2\"")
                                    .arg(QCoreApplication::applicationFilePath(), QStringLiteral("%1"));
        RegisterFileType(QStringLiteral(".nrp"), QStringLiteral("NeroltProfile"),
                         QStringLiteral("Nerolt Profile"), command, true);
        RegisterFileType(QStringLiteral(".nrb"), QStringLiteral("NeroltBatchFile"),
                         QStringLiteral("Nerolt Batch File"), command, true);
    }
    setAcceptDrops(true);

    Info1Lbl->setText(QStringLiteral("Idle"));
    UpdateMenus();
    UpdateCaption();
    UpdateFileMenu();
    UpdateHints();
    UpdateInfo();
    UpdateRecents();
    UpdateTopTwelve();
    ApplyAutomation();

    // FirstShow makes the next showEvent queue DoFirstShow once.
    FirstShow = true;
    IsConfiguring = 0;
    RunControl.IsHooking = false;
    RunControl.IsExiting = false;
    Running = false;

    // Mute runs the first show at once, since showEvent may never come. Clearing FirstShow stops a
    // later show from repeating it.
    if (Mute) {
        DoFirstShow();
        FirstShow = false;
    }
}

void TMainFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (FirstShow) {
        // FirstShow is cleared before queueing, so later shows such as restoring from the tray do
        // nothing here.
        FirstShow = false;
        // After the window is on the screen, as the first show is.
        QTimer::singleShot(0, this, &TMainFrm::DoFirstShow);
    }
}

void TMainFrm::DoFirstShow()
{
    const cProgrammParameters& o = Parameters.Programm;
    const bool show[] = {o.pShowInfo, o.pShowTop12, o.pShowRecents, o.pShowAutomation};
    // Sections that were open when last saved are opened again. Each ExpandSection lays out and
    // keeps the window on the screen.
    for (int i = 0; i < 4; ++i)
        if (show[i])
            ExpandSection(cSection(i));

    QString fileName;
    // Holding Ctrl at this moment skips both the command-line profile and reopening the last file.
    if (!Ui().CtrlHeld()) {
        fileName = GetProfileFromCommandLine();
        if (fileName.isEmpty() && o.pReopen)
            fileName = o.pLastFile;
    }
    if (fileName.isEmpty()) {
        // With no file, an unattended run ends with exit code 0. A read failure below ends with
        // ExitCodeMainBlockError.
        if (EndsWhenIdle())
            EndUnattended(0, QStringLiteral("No file was given: there is nothing to run."));
        return;
    }
    const bool read = Parameters.Read(fileName);
    // The window is refreshed before the read result is checked, so it shows whatever state
    // Parameters.Read left.
    UpdateMenus();
    UpdateCaption();
    UpdateFileMenu();
    UpdateInfo();
    ApplyAutomation();
    Ui().ProcessMessages();
    if (!read) {
        if (EndsWhenIdle())
            EndUnattended(ExitCodeMainBlockError,
                          QStringLiteral("The file could not be read: there is nothing to run."));
        return;
    }

    const cParameters& p = Parameters;
    const bool batch = p.FileType == ftBatch;
    // A batch file takes its own auto-run and tray settings in place of the profile's.
    const bool autoRun = batch ? p.Batch.bAutoRun : p.AutoRun;
    const bool tray1 = batch ? p.Batch.bTrayIcon1 : p.TrayIcon1;
    const bool tray2 = batch ? p.Batch.bTrayIcon2 : p.TrayIcon2;
    // Delay1Tmr starts only if the first tray setting is on, the second is off, and the program is
    // not Mute.
    if (tray1 && !Mute && !tray2)
        Delay1Tmr->start();
    // Holding Shift stops the auto-run, and the window then goes to EndWhenNothingLeft as it does
    // without auto-run.
    if (autoRun && !Ui().ShiftHeld())
        Delay2Tmr->start();
    else
        EndWhenNothingLeft();
}

void TMainFrm::closeEvent(QCloseEvent* event)
{
    // Unless the program is terminating, RunControl may refuse the close, for example while it
    // cannot yet stop.
    if (!Terminating && !RunControl.CanClose(false)) {
        event->ignore();
        return;
    }
    event->accept();
    TrayIcn->hide();
    // The program ends with its main window, shown or not.
    if (OnEnd)
        OnEnd(Terminating ? RunControl.LastExitCode : 0);
}

// --- Keys, minimising, painting, dropping -----------------------------------------------------------

cKeyContext TMainFrm::KeyContext() const
{
    // The snapshot holds which Top 12 and recent slots have a file name, whether View Log and Save
    // are both visible and enabled, and whether a run is going.
    cKeyContext c;
    for (std::size_t i = 0; i < 12; ++i)
        c.TopFileSet[i] = !Parameters.TopFile[i].isEmpty();
    for (std::size_t i = 0; i < 9; ++i)
        c.RecentFileSet[i] = !Parameters.OldFile[i].isEmpty();
    c.ViewLogAvailable = ViewItm->isVisible() && ViewItm->isEnabled();
    c.SaveAvailable = SaveItm->isVisible() && SaveItm->isEnabled();
    c.Running = Running;
    return c;
}

void TMainFrm::keyPressEvent(QKeyEvent* event)
{
    // Besides the key and modifiers, the press carries the digit that MainKeyboardDigit takes from
    // the native scan code.
    const cKeyPress press{event->key(), event->modifiers(), MainKeyboardDigit(event->nativeScanCode())};
    const cKeyDecision decision = DecideKey(press, KeyContext());
    // Keys with no command go on to QWidget.
    if (decision.Command == cKeyCommand::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    Perform(decision);
}

void TMainFrm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Minimising goes to the tray only when the first tray setting of the profile, or of the batch
    // file, is on. The hide is queued until the state change has finished.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        const cParameters& p = Parameters;
        const bool tray1 = p.FileType == ftBatch ? p.Batch.bTrayIcon1 : p.TrayIcon1;
        if (tray1)
            QTimer::singleShot(0, this, &TMainFrm::MinimizeToTray);
    }
}

void TMainFrm::MinimizeToTray()
{
    // Without a notification area the window stays on the task bar, or nothing would bring it back.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    hide();
    TrayIcn->show();
}

void TMainFrm::ShowFromTray()
{
    // The tray icon is hidden again, and the window is restored, raised and activated.
    TrayIcn->hide();
    showNormal();
    raise();
    activateWindow();
}

void TMainFrm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintBackground(painter, rect());
}

void TMainFrm::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainFrm::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // URLs that are not local files are skipped, yet the drop is still accepted.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    DropItems(paths);
}

void TMainFrm::DropItems(const QStringList& nativePaths)
{
    for (const QString& native : nativePaths) {
        const QFileInfo info(native);
        // Each path is made absolute and put into program form; a path that converts to empty is
        // skipped.
        const QString path = FromNativePath(info.absoluteFilePath());
        if (path.isEmpty())
            continue;
        // A symbolic link to a folder counts as a plain item, not a folder. Shift and Ctrl are
        // read at drop time.
        AddDroppedItem(Parameters, {path, info.isDir() && !info.isSymLink()}, Ui().ShiftHeld(),
                       Ui().CtrlHeld());
    }
    // The profile is marked changed and the File menu updated, even if nothing was added.
    Parameters.IsDirty = true;
    UpdateFileMenu();
}

void TMainFrm::PopUp(QMenu* menu, TSimpleImageButton* button)
{
    // Opened from the keyboard, the menu shows its first item, so that the arrows move from there.
    QAction* first = nullptr;
    // Only a keyboard click picks the first visible, enabled, non-separator item. The menu opens
    // at the button's bottom-left corner.
    if (button->ClickedByKey()) {
        for (QAction* action : menu->actions())
            if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
                first = action;
                break;
            }
    }
    menu->popup(button->mapToGlobal(QPoint(0, button->height())), first);
    if (first)
        menu->setActiveAction(first);
}
