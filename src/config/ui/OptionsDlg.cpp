/*
 * Runs the profile options dialog. A two-entry list on the left chooses, through a stacked widget,
 * between a tab widget of general pages and the destination directory page. The constructor builds
 * every widget, ties each checkable button, line edit and number edit to UpdateRules, loads
 * Parameters, and then installs the dialog as event filter on all children. The option code
 * reaches the widgets only through Controls, by object name. OK writes the controls back into
 * Parameters and wipes the key edit. The Updating flag keeps loading and rule passes from setting
 * off further rule passes.
 */
#include "config/ui/OptionsDlg.h"

#include "config/OptionsPage.h"
#include "config/ui/AppsDlg.h"
#include "config/ui/CommandList.h"
#include "engine/ui/PasswordDlg.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/HelpTopics.h"
#include "model/MainCommands.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/Times.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "model/ui/DialogButtons.h"
#include "model/ui/FileDialogs.h"
#include "model/ui/NumberEdit.h"
#include "model/ui/ScreenFit.h"
#include "model/ui/SingleLineFields.h"
#include "platform/FileProperties.h"
#include "platform/KeyState.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The height of one page entry at 96 dots per inch; Scaled converts it to the screen's resolution.
constexpr int SelectItemHeight = 190; // at 96 dots per inch
constexpr int SelectImageSize = 72;
constexpr int SelectWidth = 120;

const char* const SoundTitle = "Sound";
const char* const SoundFilter = "Audio files (*.wav)|*.wav|All files (*.*)|*.*";
const char* const MessageTitle = "Message";
const char* const MessageFilter =
    "Files in Rich Text Format (*.rtf)|*.rtf|Text files (*.txt)|*.txt|All files (*.*)|*.*";

// The two entries of SelectLst: an image centred above the caption, the chosen one highlighted.
class cSelectDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        const QString caption = index.data(Qt::DisplayRole).toString();
        const int textHeight = option.fontMetrics.height();
        // The image, an 8-pixel gap and the caption are centred as one block. For example, with a
        // rect 190 high and a 16-pixel font, the top is (190 - 72 - 16 - 8) / 2 = 47, the image
        // ends at 118, and the caption starts at 126.
        const int top = option.rect.top() + (option.rect.height() - SelectImageSize - textHeight - 8) / 2;
        const QRect image(option.rect.left() + (option.rect.width() - SelectImageSize) / 2, top,
                          SelectImageSize, SelectImageSize);
        icon.paint(painter, image);
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(QRect(option.rect.left(), image.bottom() + 8, option.rect.width(), textHeight),
                          Qt::AlignHCenter | Qt::AlignTop, caption);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The height comes from the item's size hint set in MakeFrame; only the width is left to
        // the base delegate.
        return {QStyledItemDelegate::sizeHint(option, index).width(),
                index.data(Qt::SizeHintRole).toSize().height()};
    }
};

int Scaled(const QWidget* w, int pixels)
{
    // Scales a 96-dpi pixel size to the widget's vertical logical DPI, truncating. For example, at
    // 144 dpi, 190 becomes 285.
    return pixels * w->logicalDpiY() / 96;
}

QString NameOf(const QObject* o)
{
    // Returns an empty name for a null object, so an unset Touched entry compares unequal to every
    // field name.
    return o ? o->objectName() : QString();
}

} // namespace

TOptionsDlg::TOptionsDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Options"), htOptions), Controls(this)
{
    setObjectName(QStringLiteral("OptionsDlg"));
    // MakeFrame needs FileNamesPop and CommandsPop, because the pages attach these menus as they
    // are built.
    FileNamesPop =
        MakeSharedVariableMenu(this, FileNameVariableItems, EditMemory, QStringLiteral("FileNames"));
    CommandsPop = MakeSharedVariableMenu(this, CommandVariableItems, EditMemory, QStringLiteral("Commands"));
    MakeFrame();
    // ConnectRules runs after MakeFrame because it connects only the widgets that already exist.
    ConnectRules();

    // Caps Lock labels of the pages that have password and key fields.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->objectName().endsWith(QLatin1String("CapsLockLbl"))) {
            label->setText(QStringLiteral("Caps Lock is on."));
            label->hide();
        }
    Singulars = cOptionSingulars();
    // Shortcut stays disabled for a profile that is still new.
    ShortcutBtn->setEnabled(HasMainCommand(cMainCommand::Shortcut) && !Parameters.IsNew);
    PreviewBtn->setEnabled(HasMainCommand(cMainCommand::Preview));
    LogBtn->setEnabled(HasMainCommand(cMainCommand::Log));
    SchedulerBtn->setEnabled(HasMainCommand(cMainCommand::Scheduler));

    // LoadParameters already selects the profile's stored page. The call below replaces that page
    // only when OpenOptionsAtPage asks for another one.
    LoadParameters(Parameters);
    if (OpenOptionsAtPage)
        SelectPage(TakeOptionsPage(Parameters.OptionsPage));

    // The dialog sees every key first: Caps Lock, F1, F2 and F3 work wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// --- Frame -----------------------------------------------------------------------------------------

void TOptionsDlg::MakeFrame()
{
    SelectLst = new QListWidget(this);
    SelectLst->setObjectName(QStringLiteral("SelectLst"));
    // No caption stands by the list of pages; its name says what it chooses.
    SelectLst->setAccessibleName(QStringLiteral("Pages"));
    SelectLst->setItemDelegate(new cSelectDelegate(SelectLst));
    SelectLst->setFixedWidth(Scaled(this, SelectWidth));
    SelectLst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SelectLst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tall enough for both entries and the frame, so with scroll bars off neither entry is cut.
    SelectLst->setMinimumHeight(2 * Scaled(this, SelectItemHeight) + 2 * SelectLst->frameWidth());
    const std::pair<QString, QStyle::StandardPixmap> entries[] = {
        {QStringLiteral("General"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Directory"), QStyle::SP_DirIcon},
    };
    for (const auto& [caption, pixmap] : entries) {
        auto* item = new QListWidgetItem(style()->standardIcon(pixmap), caption, SelectLst);
        // The delegate reads this size hint back for the entry's height.
        item->setSizeHint(QSize(Scaled(this, SelectWidth), Scaled(this, SelectItemHeight)));
    }

    TopLbl = new QLabel(this);
    TopLbl->setObjectName(QStringLiteral("TopLbl"));
    QFont heading = TopLbl->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    TopLbl->setFont(heading);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("General options"));
    // Where the window is too narrow for the twelve tabs, arrows scroll them; elsewhere all stay in sight.
    PageControl->setUsesScrollButtons(true);
    // The arrows are no Tab stops: Ctrl+Tab and the arrow keys on the tabs turn the pages.
    for (QToolButton* arrow : PageControl->tabBar()->findChildren<QToolButton*>())
        arrow->setFocusPolicy(Qt::NoFocus);
    // The index of each tab must match its entry in OptionTabs, whose caption and help topic are
    // looked up by the same index.
    QWidget* tabs[OptionTabCount] = {MakeScopeTab(),    MakeDirectoriesTab(), MakeAgeSizeTab(),
                                     MakeOrphansTab(),  MakeSortingTab(),     MakeChecksTab(),
                                     MakeProblemsTab(), MakeEventsTab(),      MakeAutomationTab(),
                                     MakeLoginsTab(),   MakeBeforeAfterTab(), MakeMiscTab()};
    for (int i = 0; i < OptionTabCount; ++i)
        PageControl->addTab(tabs[i], QString::fromUtf8(OptionTabs[i].Caption));
    MakeDirectoryPage();
    // A page that does not fit a small screen scrolls under its tabs, above the buttons.
    for (QWidget* tab : tabs)
        ScrollWhenSmall(tab);
    ScrollWhenSmall(DirectoryPage);
    // Tab goes through each page in the order it shows its controls, not the order they were made in.
    for (int i = 0; i < OptionTabCount; ++i)
        ChainTabOrderByLayout(tabs[i]);
    // The Notebook index equals the SelectLst row: 0 is the tab widget and 1 is the directory
    // page. SelectLstClick relies on this.
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    Notebook->addWidget(PageControl);
    Notebook->addWidget(DirectoryPage);
    // Chained once it is in the window: chained on its own, the page would come into the window's order
    // from wherever its own round of controls happened to begin.
    ChainTabOrderByLayout(DirectoryPage);

    ReadBtn = MakeButton(this, "ReadBtn", QStringLiteral("Read"));
    WriteBtn = MakeButton(this, "WriteBtn", QStringLiteral("Write"));
    ReadBtn->setToolTip(QStringLiteral("Read the defaults for new profiles"));
    WriteBtn->setToolTip(QStringLiteral("Write these options as defaults for new profiles"));
    const cOkCancelHelp buttons = AddOkCancelHelp();
    // Read and Write go before the OK, Cancel and Help buttons in the same row.
    buttons.Row->insertWidget(0, ReadBtn);
    buttons.Row->insertWidget(1, WriteBtn);

    auto* right = new QVBoxLayout;
    right->addWidget(TopLbl);
    right->addWidget(Notebook, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(SelectLst);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons.Row);

    // The page shown follows the current entry however it changes: a click, the arrow keys, a typed
    // letter or a program.
    connect(SelectLst, &QListWidget::currentRowChanged, this, [this] { SelectLstClick(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    connect(ReadBtn, &QPushButton::clicked, this, &TOptionsDlg::ReadBtnClick);
    connect(WriteBtn, &QPushButton::clicked, this, &TOptionsDlg::WriteBtnClick);
}

void TOptionsDlg::SelectLstClick()
{
    // A current row of -1, meaning no selection, is treated as row 0.
    const int list = std::max(0, SelectLst->currentRow());
    Notebook->setCurrentIndex(list);
    if (list == OptionsGeneralList) {
        TopLbl->setText(QStringLiteral("General Options"));
        PageControlChange();
    } else {
        TopLbl->setText(QStringLiteral("Options for Destinations of Type Directory"));
        MyHelpContext = QString::fromUtf8(DirectoryOptionsHelpTopic);
    }
}

void TOptionsDlg::PageControlChange()
{
    const int tab = PageControl->currentIndex();
    // A tab index of -1 or one out of range leaves the help context as it was.
    if (tab >= 0 && tab < OptionTabCount)
        MyHelpContext = QString::fromUtf8(OptionTabs[tab].HelpTopic);
}

void TOptionsDlg::SelectPage(int Page)
{
    const cOptionsPage page = DecodeOptionsPage(Page);
    SelectLst->setCurrentRow(page.List);
    // Setting the row emits its change signal only when the row really changes. The explicit call
    // below makes sure the heading and help context match the page in every case.
    PageControl->setCurrentIndex(page.Tab);
    SelectLstClick();
}

// --- Loading and storing ---------------------------------------------------------------------------

void TOptionsDlg::LoadParameters(const cParameters& P)
{
    // While Updating is set, the signals fired by loading the controls reach UpdateRules and
    // return at once. The single UpdateRules call below then sets the rules for the loaded state.
    Updating = true;
    LoadOptions(P, Controls);
    Updating = false;
    findChild<QLabel*>(QStringLiteral("LastRunLbl"))->setText(LastRunText(P.LastRun, true));
    // The command lists are not option defaults: loading adds the object's entries to them.
    BeforeExecsLst->Append(P.BeforeExecs);
    AfterExecsLst->Append(P.AfterExecs);
    for (const cCommandGroup& group : CommandGroups)
        UpdateListButtons(group);
    // Clearing Touched leaves no row chosen, so the row buttons are computed for no field.
    Touched = {};
    UpdateRules();
    SelectPage(P.OptionsPage);
}

void TOptionsDlg::StoreParameters(cParameters& P, bool WipeKey)
{
    // Options are stored before the key edit is wiped; reversed, the fill characters would be
    // stored as the key.
    StoreOptions(Controls, P);
    BeforeExecsLst->StoreInto(P.BeforeExecs);
    AfterExecsLst->StoreInto(P.AfterExecs);
    P.OptionsPage = EncodeOptionsPage({std::max(0, SelectLst->currentRow()), PageControl->currentIndex()});
    if (WipeKey)
        if (auto* key = findChild<QLineEdit*>(QStringLiteral("DirAesKeyEdt")))
            SetWholeText(key, QString(key->text().size(), QChar(0xAA)));
}

void TOptionsDlg::ReadBtnClick()
{
    ReadOptionDefaults([this](const cParameters& defaults) { LoadParameters(defaults); });
}

void TOptionsDlg::WriteBtnClick()
{
    WriteOptionDefaults([this](cParameters& defaults) { StoreParameters(defaults, false); }, windowTitle());
}

void TOptionsDlg::OkClicked()
{
    // The stored options are marked dirty before the dialog closes, then pending events are
    // processed once.
    StoreParameters(Parameters, true);
    Parameters.IsDirty = true;
    accept();
    QCoreApplication::processEvents();
}

// --- Rules -----------------------------------------------------------------------------------------

void TOptionsDlg::ConnectRules()
{
    // Every checkable button, line edit and number edit existing at this point recomputes the
    // rules on each change.
    const auto update = [this] { UpdateRules(); };
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->isCheckable())
            connect(b, &QAbstractButton::toggled, this, update);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, this, update);
    for (TNumberEdit* n : findChildren<TNumberEdit*>())
        connect(n, &TNumberEdit::Changed, this, update);
}

void TOptionsDlg::UpdateRules()
{
    // UpdateOptionRules changes controls, and their signals come back here. The flag makes those
    // nested calls return, so each change leads to one pass.
    if (Updating)
        return;
    Updating = true;
    UpdateOptionRules(Controls, Singulars);
    UpdateRowButtons();
    UpdateKeyColour();
    Updating = false;
}

void TOptionsDlg::TouchRow(QLineEdit* fileEdt)
{
    EditMemory.Remember(fileEdt);
    for (const cSoundRow& row : SoundRows)
        if (NameOf(fileEdt) == QLatin1String(row.FileEdt))
            Touched[row.Tab == 6 ? 0 : 1] = fileEdt;
    if (IsMessageFileField(NameOf(fileEdt).toLatin1().constData()))
        Touched[1] = fileEdt;
    UpdateRowButtons();
}

void TOptionsDlg::UpdateRowButtons()
{
    // The name bytes are kept in locals because RowButtons receives pointers into them, which must
    // stay valid for the call.
    const QByteArray problems = NameOf(Touched[0]).toLatin1();
    const QByteArray events = NameOf(Touched[1]).toLatin1();
    const cRowButtons a = RowButtons(Controls, Touched[0] ? problems.constData() : nullptr);
    const cRowButtons b = RowButtons(Controls, Touched[1] ? events.constData() : nullptr);
    BrowseABtn->setEnabled(a.Browse);
    PlayABtn->setEnabled(a.Play);
    BrowseBBtn->setEnabled(b.Browse);
    PlayBBtn->setEnabled(b.Play);
    OpenBBtn->setEnabled(b.Open);
}

// --- Keys and showing ------------------------------------------------------------------------------

void TOptionsDlg::showEvent(QShowEvent* event)
{
    for (const cCommandGroup& group : CommandGroups)
        group.CommandEdt->clear();
    for (const cSoundRow& row : SoundRows)
        if (auto* e = findChild<QLineEdit*>(QLatin1String(row.FileEdt)))
            e->setCursorPosition(static_cast<int>(e->text().size()));
    for (const cMessageRow& row : MessageRows)
        if (auto* e = findChild<QLineEdit*>(QLatin1String(row.FileEdt)))
            e->setCursorPosition(static_cast<int>(e->text().size()));
    // Caps Lock may be on before any key is pressed in the dialog.
    if (const auto state = CapsLockState())
        CapsLock = state;
    ShowCapsLock();
    TDialogFrame::showEvent(event);
}

void TOptionsDlg::UpdateCapsLock(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_CapsLock) {
        // The Caps Lock key only flips a known state; while the state is unknown, it stays unknown
        // until another key reveals it.
        if (CapsLock)
            CapsLock = !*CapsLock;
    } else if (const auto state = CapsLockFromKey(key)) {
        CapsLock = state;
    }
    ShowCapsLock();
}

void TOptionsDlg::ShowCapsLock()
{
    for (QLabel* label : findChildren<QLabel*>())
        if (label->objectName().endsWith(QLatin1String("CapsLockLbl")))
            label->setVisible(CapsLock.value_or(false));
}

bool TOptionsDlg::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Caps Lock is tracked from every key press, including those with modifiers, before the
        // modifier check hands them on.
        UpdateCapsLock(key);
        if (key.modifiers() != Qt::NoModifier)
            break;
        if (key.key() == Qt::Key_Insert || key.key() == Qt::Key_Delete) {
            // Insert in a delay or command field, Delete in a command list: as their buttons.
            for (QObject* o = watched; o && o != this; o = o->parent())
                if (const QVariant name =
                        o->property(key.key() == Qt::Key_Insert ? "InsertButton" : "DeleteButton");
                    name.isValid()) {
                    auto* button = findChild<QPushButton*>(name.toString());
                    if (button && button->isEnabled())
                        button->click();
                    return true;
                }
            break;
        }
        if (key.key() == Qt::Key_F1) {
            ShowHelp();
            return true;
        }
        if (key.key() == Qt::Key_F2) {
            // Toggling the Show check box also switches the key edit's echo mode through its
            // connection.
            if (auto* show = findChild<QAbstractButton*>(QStringLiteral("DirAesShow1Chk")))
                show->toggle();
            return true;
        }
        if (key.key() == Qt::Key_F3) {
            if (auto* decrypt = findChild<QAbstractButton*>(QStringLiteral("DirAesTestFile2Btn")))
                decrypt->click(); // nothing while the button is disabled
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
        // Focus or a click on a widget with a RowField property makes that row current for the
        // Browse, Play and Open buttons.
        if (const QVariant row = watched->property("RowField"); row.isValid())
            TouchRow(findChild<QLineEdit*>(row.toString()));
        break;
    default:
        break;
    }
    return TDialogFrame::eventFilter(watched, event);
}

// --- Buttons ---------------------------------------------------------------------------------------

void TOptionsDlg::BrowseFile(QLineEdit* edit, cFileChoice choice, const QString& fallback)
{
    const QString expanded = ExpandVariables(edit->text());
    if (IsValidPathAndFileName(expanded)) {
        // The path is split at the last backslash or colon. For example, "C:\Sounds\ding.wav"
        // gives the folder "C:\Sounds\" and the name "ding.wav", and "D:x.wav" gives "D:" and
        // "x.wav". The choice is a by-value parameter, so these changes stay local.
        const qsizetype cut =
            std::max(expanded.lastIndexOf(QLatin1Char('\\')), expanded.lastIndexOf(QLatin1Char(':')));
        choice.Folder = expanded.left(cut + 1);
        choice.Name = expanded.mid(cut + 1);
    } else {
        choice.Folder = fallback;
    }
    const QString chosen = ChooseFile(this, choice);
    // An empty result, such as a cancelled dialog, leaves the field unchanged.
    if (chosen.isEmpty())
        return;
    edit->setText(chosen);
    edit->setFocus();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

QString TOptionsDlg::ProgramFolder()
{
    // The program's folder, with a trailing separator, converted by FromNativePath.
    return FromNativePath(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

void TOptionsDlg::BrowseBtnClick()
{
    // Edit returns the field of the current row. Without one, the button does nothing.
    QLineEdit* edit = Edit();
    if (!edit)
        return;
    // A message field offers RTF and text files with rtf as the default extension; any other field
    // offers WAV files.
    const bool message = IsMessageFileField(NameOf(edit).toLatin1().constData());
    BrowseFile(edit,
               {QLatin1String(message ? MessageTitle : SoundTitle),
                QLatin1String(message ? MessageFilter : SoundFilter),
                message ? QStringLiteral("rtf") : QStringLiteral("wav"),
                {},
                {}},
               ProgramFolder());
}

void TOptionsDlg::PlayBtnClick()
{
    QLineEdit* edit = Edit();
    if (!edit)
        return;
    const QString expanded = ExpandVariables(edit->text());
    // The default sounds lie beside the program, or in the installed tree's data folder.
    const QString native = ShippedFilePath(ToNativePath(expanded));
    // A path that resolves to nothing, or to something other than a regular file, brings an error
    // box instead of a sound. Either way, focus returns to the field.
    if (!native.isEmpty() && QFileInfo(native).isFile()) {
        Ui().PlaySoundFile(native, true);
    } else {
        cMessageBox box;
        box.Id = QStringLiteral("PLAY");
        box.Caption = windowTitle();
        box.Text = QStringLiteral("Cannot open file \"%1\".").arg(expanded);
        box.Type = mtError;
        box.Buttons = mbOKOnly;
        Ui().ShowMessageBox(box);
    }
    edit->setFocus();
}

void TOptionsDlg::OpenBBtnClick()
{
    QLineEdit* edit = Edit();
    if (!edit)
        return;
    // The expanded file name is opened with its associated program, using the profile's message
    // options.
    OpenWithAssociation(MessageOptionsOf(Parameters), windowTitle(), ExpandVariables(edit->text()), true,
                        MyHelpContext);
    edit->setFocus();
}

void TOptionsDlg::ShortenPathsBtnClick()
{
    QString common;
    // The common directory of the profile's paths goes into ShortenPathsEdt.
    Parameters.FindCommonDirectory(common);
    findChild<QLineEdit*>(QStringLiteral("ShortenPathsEdt"))->setText(common);
}

void TOptionsDlg::AppBtnClick()
{
    // An exception thrown while building or running the applications dialog is reported instead of
    // passed on.
    try {
        TAppsDlg apps(AppCbo, this);
        apps.exec();
    } catch (const std::exception& e) {
        ReportRoutineError(e, QStringLiteral("APPS"));
    }
}

bool ExecuteOptionsDlg(QWidget* parent)
{
    // Returns true only when the dialog closes through OK.
    TOptionsDlg dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
