/*
 * Implements a print dialog with settings on the left and a paged preview on the right. The
 * settings are fonts chosen through the Header and Data buttons, all rows or the selection, a
 * dividing line, colour, copies, two block shades, margins and a remark. Settings come from
 * IniFile through LoadPrintFormat at construction, and Apply writes them back through
 * SavePrintFormat. Most handlers end in RequestRepaint, and a 100 ms PaintTimer runs only while
 * the dialog is shown. Stepped pairs each number field with its arrows, so the event filter can
 * turn Up and Down into steps, while page keys from any child browse the preview.
 */
#include "preview/ui/Hardcopy.h"

#include "model/ui/SteppedFieldAccessible.h"
#include "model/ui/FileDialogs.h"
#include "engine/ui/RunWindow.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/MessageBox.h"
#include "model/RunModel.h"
#include "model/Ui.h"
#include "model/ui/WindowPos.h"
#include "platform/NativePath.h"
#include "preview/ui/HardcopyShared.h"
#include "preview/ui/List.h"
#include "model/ui/Symbols.h"
#include "model/ui/ScreenFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// A font is rebuilt from the stored name, point size, bold and italic.
QFont FontOf(const cFontChoice& c)
{
    QFont f(c.Name);
    f.setPointSize(c.Size);
    f.setBold(c.Bold);
    f.setItalic(c.Italic);
    return f;
}

cFontChoice ChoiceOf(const QFont& f)
{
    // pointSize is not positive for a font sized in pixels; 10 is used then. The result is clamped
    // to 1..200, so a 300 pt font is stored as 200.
    return {f.family(), std::clamp(f.pointSize() > 0 ? f.pointSize() : 10, 1, 200), f.bold(), f.italic()};
}
} // namespace

// --- THardcopyDlg ---------------------------------------------------------------------------------------

QString THardcopyDlg::PdfPrinterName()
{
    // Stands for PDF output in the stored printer name; SelectPrinter and SaveSettings both match
    // on this text.
    return QStringLiteral("PDF file");
}

THardcopyDlg::THardcopyDlg(TListDlg* listDlg, QWidget* parent)
    : QDialog(parent), ListDlg(listDlg), ThePrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("HardcopyDlg"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    // For example, at a scale of 1.5 the minimum becomes 1020 by 900.
    const double scale = ScreenScale(this);
    setMinimumSize(static_cast<int>(680 * scale), static_cast<int>(600 * scale));
    setWindowTitle(RunWindowTitle(QStringLiteral("Print"), Parameters.ProfileName));
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });
    // With a full page, printer coordinates start at the paper's corner rather than at the
    // printable area.
    ThePrinter->setFullPage(true);

    CreateControls();
    MarginsGrp->setTitle(MarginsCaption(Parameters.MetricSystem));
    // Matches the page edit's initial "1", so PageEdtChange reacts only to a different page.
    kOld = 1;
    LoadSettings();
    // Taken after LoadSettings filled the remark with its signal blocked, so RemarkEdtChange
    // compares against the loaded state.
    oldremark = !RemarkEdt->text().isEmpty();
    // Without a list dialog both counts are 0, and Selection is disabled.
    const int rows = ListDlg ? ListDlg->Rows().Count() : 0;
    const int selected = ListDlg ? static_cast<int>(ListDlg->SelectedRows().size()) : 0;
    AllRdo->setText(QStringLiteral("All (%1)").arg(rows));
    SelectionRdo->setText(QStringLiteral("Selection (%1)").arg(selected));
    SelectionRdo->setEnabled(selected > 0);
    // A stored Selection choice falls back to All when nothing is selected.
    if (SelectionRdo->isChecked() && !SelectionRdo->isEnabled())
        AllRdo->setChecked(true);
    UpdatePrinterInfo();
    // The handlers are run directly so that the shade panels, the margin limits and the enabled
    // controls match the loaded settings.
    BlockUpdClick(Block1Upd);
    BlockUpdClick(Block2Upd);
    MarginUpdClick();
    ModifierClick();
    PaintCount = 0;

    PaintTimer.setInterval(100);
    connect(&PaintTimer, &QTimer::timeout, this, &THardcopyDlg::PaintTimerTimer);
    // Every child that exists now is filtered, so the arrow and page keys work whatever has the
    // focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

THardcopyDlg::~THardcopyDlg() = default;

// Builds the two columns and the button row, pairs each number field with its arrows, and connects
// the signals.
void THardcopyDlg::CreateControls()
{
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // The fields made here are 54 px wide, right-aligned and limited to maxLength characters;
    // read-only ones change only through their arrows.
    auto edit = [this](const char* name, int maxLength, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        e->setReadOnly(readOnly);
        e->setFixedWidth(54);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };

    auto* left = new QVBoxLayout;
    HeaderBtn = button("HeaderBtn", QStringLiteral("Header"));
    DataBtn = button("DataBtn", QStringLiteral("Data"));
    for (QPushButton* b : {HeaderBtn, DataBtn}) {
        b->setMinimumHeight(40);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        left->addWidget(b);
    }
    AllRdo = new QRadioButton(this);
    AllRdo->setObjectName(QStringLiteral("AllRdo"));
    SelectionRdo = new QRadioButton(this);
    SelectionRdo->setObjectName(QStringLiteral("SelectionRdo"));
    DividingLineChk = new QCheckBox(QStringLiteral("Dividing line"), this);
    DividingLineChk->setObjectName(QStringLiteral("DividingLineChk"));
    InColorChk = new QCheckBox(QStringLiteral("In color"), this);
    InColorChk->setObjectName(QStringLiteral("InColorChk"));
    for (QWidget* w : std::initializer_list<QWidget*>{AllRdo, SelectionRdo, DividingLineChk, InColorChk})
        left->addWidget(w);

    auto* grid = new QGridLayout;
    CopiesLbl = label("CopiesLbl", QStringLiteral("Copies:"));
    CopiesEdt = edit("CopiesEdt", 3, false);
    CopiesUpd = new cUpDown(this, "CopiesUpd", Qt::Vertical, 1, 999, 1, 1);
    Block1Lbl = label("Block1Lbl", QStringLiteral("Block 1:"));
    Block2Lbl = label("Block2Lbl", QStringLiteral("Block 2:"));
    Block1Pnl = edit("Block1Pnl", 4, true);
    Block2Pnl = edit("Block2Pnl", 4, true);
    for (QLineEdit* pnl : {Block1Pnl, Block2Pnl})
        pnl->setAlignment(Qt::AlignCenter);
    Block1Upd = new cUpDown(this, "Block1Upd", Qt::Vertical, 0, 100, 2, 1);
    Block2Upd = new cUpDown(this, "Block2Upd", Qt::Vertical, 0, 100, 2, 1);
    grid->addWidget(CopiesLbl, 0, 0);
    grid->addWidget(CopiesEdt, 0, 1);
    grid->addWidget(CopiesUpd, 0, 2);
    grid->addWidget(Block1Lbl, 1, 0);
    grid->addWidget(Block1Pnl, 1, 1);
    grid->addWidget(Block1Upd, 1, 2);
    grid->addWidget(Block2Lbl, 2, 0);
    grid->addWidget(Block2Pnl, 2, 1);
    grid->addWidget(Block2Upd, 2, 2);
    grid->setColumnStretch(3, 1);
    left->addLayout(grid);
    // Each field is read by its label.
    CopiesLbl->setBuddy(CopiesEdt);
    Block1Lbl->setBuddy(Block1Pnl);
    Block2Lbl->setBuddy(Block2Pnl);

    MarginsGrp = new QGroupBox(this);
    MarginsGrp->setObjectName(QStringLiteral("MarginsGrp"));
    auto* mg = new QGridLayout(MarginsGrp);
    TopEdt = edit("TopEdt", 5, true);
    LeftEdt = edit("LeftEdt", 5, true);
    RightEdt = edit("RightEdt", 5, true);
    BottomEdt = edit("BottomEdt", 5, true);
    SpacingEdt = edit("SpacingEdt", 5, true);
    TopUpd = new cUpDown(MarginsGrp, "TopUpd", Qt::Vertical, 0, 1000, 1, -1);
    LeftUpd = new cUpDown(MarginsGrp, "LeftUpd", Qt::Horizontal, 0, 1000, 1, 1);
    RightUpd = new cUpDown(MarginsGrp, "RightUpd", Qt::Horizontal, 0, 1000, 1, -1);
    BottomUpd = new cUpDown(MarginsGrp, "BottomUpd", Qt::Vertical, 0, 1000, 1, 1);
    // The top limit for Spacing depends on the unit system.
    SpacingUpd = new cUpDown(MarginsGrp, "SpacingUpd", Qt::Vertical, 0, MaxSpacing(Parameters.MetricSystem), 1, 1);
    const struct
    {
        const char* Name;
        const char* Text;
        QLineEdit* Edit;
        cUpDown* Upd;
    } margins[] = {{"TopLbl", "Top", TopEdt, TopUpd},
                   {"LeftLbl", "Left", LeftEdt, LeftUpd},
                   {"RightLbl", "Right", RightEdt, RightUpd},
                   {"BottomLbl", "Bottom", BottomEdt, BottomUpd},
                   {"SpacingLbl", "Spacing", SpacingEdt, SpacingUpd}};
    int r = 0;
    for (const auto& m : margins) {
        auto* l = new QLabel(QLatin1String(m.Text), MarginsGrp);
        l->setObjectName(QLatin1String(m.Name));
        l->setBuddy(m.Edit);
        // The edit moves into the group box so that it sits with its label inside the frame.
        m.Edit->setParent(MarginsGrp);
        mg->addWidget(l, r, 0);
        mg->addWidget(m.Edit, r, 1);
        mg->addWidget(m.Upd, r, 2, Qt::AlignLeft);
        // Any margin step recomputes the limits and repaints.
        connect(m.Upd, &cUpDown::Changed, this, &THardcopyDlg::MarginUpdClick);
        ++r;
    }
    mg->setColumnStretch(3, 1);
    left->addWidget(MarginsGrp);
    RemarkLbl = label("RemarkLbl", QStringLiteral("Remark:"));
    RemarkEdt = new QLineEdit(this);
    RemarkEdt->setObjectName(QStringLiteral("RemarkEdt"));
    RemarkLbl->setBuddy(RemarkEdt);
    left->addWidget(RemarkLbl);
    left->addWidget(RemarkEdt);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    auto* info = new QGridLayout;
    PrinterName1Lbl = label("PrinterName1Lbl", QStringLiteral("Printer name:"));
    PaperFormat1Lbl = label("PaperFormat1Lbl", QStringLiteral("Paper format:"));
    PrinterMargin1Lbl = label("PrinterMargin1Lbl", QStringLiteral("Printer margin:"));
    PrinterName2Lbl = label("PrinterName2Lbl", QString());
    PaperFormat2Lbl = label("PaperFormat2Lbl", QString());
    PrinterMargin2Lbl = label("PrinterMargin2Lbl", QString());
    info->addWidget(PrinterName1Lbl, 0, 0);
    info->addWidget(PrinterName2Lbl, 0, 1);
    info->addWidget(PaperFormat1Lbl, 1, 0);
    info->addWidget(PaperFormat2Lbl, 1, 1);
    info->addWidget(PrinterMargin1Lbl, 2, 0);
    info->addWidget(PrinterMargin2Lbl, 2, 1);
    info->setColumnStretch(1, 1);
    // A narrow window (a small screen, a large scale) shows a long value on two lines, not cut.
    for (QLabel* value : {PrinterName2Lbl, PaperFormat2Lbl, PrinterMargin2Lbl})
        value->setWordWrap(true);
    for (QLabel* l : {PrinterName1Lbl, PaperFormat1Lbl, PrinterMargin1Lbl, PrinterName2Lbl, PaperFormat2Lbl,
                      PrinterMargin2Lbl})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A value is read with its caption, as one text; the caption is not read on its own.
    PrinterName1Lbl->setBuddy(PrinterName2Lbl);
    PaperFormat1Lbl->setBuddy(PaperFormat2Lbl);
    PrinterMargin1Lbl->setBuddy(PrinterMargin2Lbl);
    right->addLayout(info);
    auto* pageRow = new QHBoxLayout;
    PageLbl = label("PageLbl", QStringLiteral("Page:"));
    PageEdt = edit("PageEdt", 3, false);
    PageEdt->setText(QStringLiteral("1"));
    PageUpd = new cUpDown(this, "PageUpd", Qt::Vertical, 1, 1, 1, -1);
    PagesLbl = label("PagesLbl", QStringLiteral("of X"));
    PageLbl->setBuddy(PageEdt);
    pageRow->addWidget(PageLbl);
    pageRow->addWidget(PageEdt);
    pageRow->addWidget(PageUpd);
    pageRow->addWidget(PagesLbl);
    pageRow->addStretch(1);
    right->addLayout(pageRow);
    ImageArea = new QWidget(this);
    ImageArea->setObjectName(QStringLiteral("ImageArea"));
    ImageArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The two canvas panels sit on ImageArea without a layout; showEvent and resizeEvent call
    // LayoutPreview.
    GrayPnl = new cCanvasPanel(ImageArea, Qt::gray);
    GrayPnl->setObjectName(QStringLiteral("GrayPnl"));
    WhitePnl = new cCanvasPanel(ImageArea, ColorFromBgr(0xE0FFFF));
    WhitePnl->setObjectName(QStringLiteral("WhitePnl"));
    GrayPnl->move(8, 8);
    right->addWidget(ImageArea, 1);

    auto* columns = new QHBoxLayout;
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    // A fixed 230 px, scaled for the screen, so the preview takes all the remaining width.
    leftBox->setFixedWidth(static_cast<int>(230 * ScreenScale(this)));
    // The settings scroll where the screen is too low for them; the preview and the buttons stay.
    ScrollWhenSmall(leftBox)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    columns->addWidget(leftBox);
    columns->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    SetupBtn = button("SetupBtn", QStringLiteral("Setup ..."));
    ApplyBtn = button("ApplyBtn", QStringLiteral("Apply"));
    OkBtn = button("OkBtn", QStringLiteral("OK"));
    CancelBtn = button("CancelBtn", QStringLiteral("Cancel"));
    HelpBtn = button("HelpBtn", QStringLiteral("Help"));
    buttons->addWidget(SetupBtn);
    buttons->addStretch(1);
    for (QPushButton* b : {ApplyBtn, OkBtn, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    OkBtn->setDefault(true);

    auto* root = new QVBoxLayout(this);
    root->addLayout(columns, 1);
    root->addLayout(buttons);

    // Only digits: "+3" or "3.0" would read as a number elsewhere but is none here.
    for (QLineEdit* e : {CopiesEdt, PageEdt})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    // The order must match the names below: entry i gives its arrows the name fields[i].
    Stepped = {{CopiesEdt, CopiesUpd}, {Block1Pnl, Block1Upd}, {Block2Pnl, Block2Upd},
               {TopEdt, TopUpd},       {LeftEdt, LeftUpd},     {RightEdt, RightUpd},
               {BottomEdt, BottomUpd}, {SpacingEdt, SpacingUpd}, {PageEdt, PageUpd}};
    const char* fields[] = {"Copies", "Block 1", "Block 2", "Top", "Left", "Right", "Bottom", "Spacing", "Page"};
    for (std::size_t i = 0; i < Stepped.size(); ++i)
        Stepped[i].second->NameArrows(QLatin1String(fields[i]));
    // The number fields read their number and their arrows' range; margins in inches are shown in
    // hundredths of the arrows' steps.
    for (QLineEdit* e : {CopiesEdt, PageEdt})
        ReadAsSpinBox(e, e == CopiesEdt ? CopiesUpd : PageUpd);
    for (const auto& [edit, upd] : {std::pair(TopEdt, TopUpd), std::pair(LeftEdt, LeftUpd),
                                    std::pair(RightEdt, RightUpd), std::pair(BottomEdt, BottomUpd),
                                    std::pair(SpacingEdt, SpacingUpd)})
        ReadAsSpinBox(edit, upd, Parameters.MetricSystem ? 1.0 : 0.01);

    connect(HeaderBtn, &QPushButton::clicked, this, &THardcopyDlg::HeaderBtnClick);
    connect(DataBtn, &QPushButton::clicked, this, &THardcopyDlg::DataBtnClick);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{AllRdo, SelectionRdo, DividingLineChk, InColorChk})
        connect(b, &QAbstractButton::clicked, this, &THardcopyDlg::ModifierClick);
    connect(Block1Upd, &cUpDown::Changed, this, [this] { BlockUpdClick(Block1Upd); });
    connect(Block2Upd, &cUpDown::Changed, this, [this] { BlockUpdClick(Block2Upd); });
    // Arrows write into the edit, and typing sets the arrows with their signal blocked, so neither
    // writes back to the other. Text that is not a number, such as an empty field, sets 1.
    connect(CopiesUpd, &cUpDown::Changed, this, [this] { CopiesEdt->setText(QString::number(CopiesUpd->Position())); });
    connect(CopiesEdt, &QLineEdit::textEdited, this, [this] {
        bool ok = false;
        const int n = CopiesEdt->text().toInt(&ok);
        const QSignalBlocker block(CopiesUpd);
        CopiesUpd->SetPosition(ok ? n : 1);
    });
    connect(PageUpd, &cUpDown::Changed, this, [this] { PageEdt->setText(QString::number(PageUpd->Position())); });
    // textChanged also fires for text the arrows write, so PageEdtChange blocks PageUpd before
    // moving it.
    connect(PageEdt, &QLineEdit::textChanged, this, &THardcopyDlg::PageEdtChange);
    connect(RemarkEdt, &QLineEdit::textChanged, this, &THardcopyDlg::RemarkEdtChange);
    connect(SetupBtn, &QPushButton::clicked, this, &THardcopyDlg::SetupBtnClick);
    // Apply only saves the settings; OK goes through OkBtnClick.
    connect(ApplyBtn, &QPushButton::clicked, this, &THardcopyDlg::SaveSettings);
    connect(OkBtn, &QPushButton::clicked, this, &THardcopyDlg::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(MyHelpContext); });
}

// --- Settings ---------------------------------------------------------------------------------------------

void THardcopyDlg::SelectPrinter(const QString& name)
{
    // Picks the output by name. The PDF name selects PDF, an empty name selects the default
    // printer, and an installed name selects that printer. An unknown name, while some printer is
    // installed, changes nothing.
    if (name == PdfPrinterName()) {
        ThePrinter->setOutputFormat(QPrinter::PdfFormat);
        IsPdf = true;
        return;
    }
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    if (!info.isNull()) {
        ThePrinter->setOutputFormat(QPrinter::NativeFormat);
        ThePrinter->setPrinterName(info.printerName());
        // Read back from the printer rather than set to false.
        IsPdf = ThePrinter->outputFormat() == QPrinter::PdfFormat;
    } else if (name.isEmpty() || QPrinterInfo::availablePrinterNames().isEmpty()) {
        // Without an installed printer the PDF file is the printer.
        ThePrinter->setOutputFormat(QPrinter::PdfFormat);
        IsPdf = true;
    }
}

void THardcopyDlg::LoadSettings()
{
    const bool metric = Parameters.MetricSystem;
    const cPrintFormat f = LoadPrintFormat(IniFile, metric);
    // The default is selected first, so a stored printer that is no longer installed leaves the
    // default in place.
    SelectPrinter(QString());
    if (!f.PrinterName.isEmpty())
        SelectPrinter(f.PrinterName);
    ThePrinter->setPageOrientation(f.Orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    HeaderBtn->setFont(FontOf(f.HeaderFont));
    DataBtn->setFont(FontOf(f.DataFont));
    (f.Selection ? SelectionRdo : AllRdo)->setChecked(true);
    DividingLineChk->setChecked(f.DividingLine);
    InColorChk->setChecked(f.InColor);
    CopiesEdt->setText(QString::number(f.Copies));
    CopiesUpd->SetPosition(f.Copies);
    Block1Upd->SetPosition(f.BlockShade1);
    Block2Upd->SetPosition(f.BlockShade2);
    // Changed stays blocked, so MarginUpdClick never runs with only some of the margins loaded.
    const QSignalBlocker b1(TopUpd), b2(LeftUpd), b3(RightUpd), b4(BottomUpd), b5(SpacingUpd);
    // The range is widened before the stored values are set; the constructor's MarginUpdClick then
    // applies the real limits.
    for (cUpDown* u : {TopUpd, LeftUpd, RightUpd, BottomUpd})
        u->SetRange(0, 100000);
    TopUpd->SetPosition(f.Margins.Top);
    LeftUpd->SetPosition(f.Margins.Left);
    RightUpd->SetPosition(f.Margins.Right);
    BottomUpd->SetPosition(f.Margins.Bottom);
    SpacingUpd->SetPosition(f.Margins.Spacing);
    // Keeps RemarkEdtChange from drawing on the preview during loading.
    const QSignalBlocker b6(RemarkEdt);
    RemarkEdt->setText(f.Remark);
    PenWidth = f.PenWidth;
}

void THardcopyDlg::SaveSettings()
{
    cPrintFormat f;
    // PDF output is stored under its pseudo-name, so the next load selects PDF again.
    f.PrinterName = IsPdf ? PdfPrinterName() : ThePrinter->printerName();
    f.Orientation = ThePrinter->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    f.HeaderFont = ChoiceOf(HeaderBtn->font());
    f.DataFont = ChoiceOf(DataBtn->font());
    f.Selection = SelectionRdo->isChecked();
    f.DividingLine = DividingLineChk->isChecked();
    f.InColor = InColorChk->isChecked();
    bool ok = false;
    const int copies = CopiesEdt->text().toInt(&ok);
    // A missing or out-of-range count is saved as 1; for example, "0" or an empty field gives 1.
    f.Copies = ok && copies >= 1 && copies <= 999 ? copies : 1;
    f.BlockShade1 = Block1Upd->Position();
    f.BlockShade2 = Block2Upd->Position();
    f.Margins = {TopUpd->Position(), LeftUpd->Position(), RightUpd->Position(), BottomUpd->Position(),
                 SpacingUpd->Position()};
    f.Remark = RemarkEdt->text();
    f.PenWidth = PenWidth;
    SavePrintFormat(IniFile, f);
}

// --- Handlers -----------------------------------------------------------------------------------------------

void THardcopyDlg::HeaderBtnClick()
{
    bool ok = false;
    // The chosen font is kept as the button's own font, which SaveSettings reads back.
    const QFont f = QFontDialog::getFont(&ok, HeaderBtn->font(), this);
    if (ok) {
        HeaderBtn->setFont(f);
        // The layout is measured before the margin limits are updated, and the repaint comes after
        // both.
        MeasureLayout();
        UpdateMarginLimits();
        RequestRepaint();
    }
}

void THardcopyDlg::DataBtnClick()
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, DataBtn->font(), this);
    if (ok) {
        DataBtn->setFont(f);
        MeasureLayout();
        UpdateMarginLimits();
        RequestRepaint();
    }
}

void THardcopyDlg::ModifierClick()
{
    RequestRepaint();
    for (QWidget* w : std::initializer_list<QWidget*>{Block1Upd, Block2Upd, Block1Pnl, Block2Pnl})
        w->setEnabled(!InColorChk->isChecked());
}

void THardcopyDlg::BlockUpdClick(cUpDown* upd)
{
    QLineEdit* pnl = upd == Block1Upd ? Block1Pnl : Block2Pnl;
    const int position = upd->Position();
    QPalette pal = pnl->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, ShadeColour(position));
        // Below 50 the panel's text is white, otherwise black; for example, 30 gives white text
        // and 70 gives black.
        pal.setColor(group, QPalette::Text, position < 50 ? Qt::white : Qt::black);
    }
    pnl->setPalette(pal);
    pnl->setText(QStringLiteral("%1%").arg(position));
    RequestRepaint();
}

void THardcopyDlg::MarginUpdClick()
{
    UpdateMarginLimits();
    RequestRepaint();
}

void THardcopyDlg::RemarkEdtChange()
{
    const bool remark = !RemarkEdt->text().isEmpty();
    // A remark appearing or vanishing calls for a full repaint.
    if (remark != oldremark) {
        oldremark = remark;
        RequestRepaint();
        return;
    }
    // Otherwise only page 1's header is redrawn in place, and only while page 1 is shown, no paint
    // is pending and the canvas exists.
    if (PageNumber(PageEdt->text(), Pages.PagesTotal) != 1 || PaintCount > 0 || WhitePnl->Canvas.isNull())
        return;
    Page.Look.Remark = RemarkEdt->text();
    QPainter canvas(&WhitePnl->Canvas);
    Page.DrawFirstPageHeader(1, GetTopMargin(), true, canvas, true);
    canvas.end();
    WhitePnl->update();
}

void THardcopyDlg::SetupBtnClick()
{
    QPrintDialog dlg(ThePrinter.get(), this);
    if (dlg.exec() == QDialog::Accepted) {
        IsPdf = ThePrinter->outputFormat() == QPrinter::PdfFormat;
        ThePrinter->setFullPage(true);
        UpdatePrinterInfo();
        RequestRepaint();
    }
}

void THardcopyDlg::PageEdtChange()
{
    // At least one page is assumed, so the number is parsed even before the first paint.
    const int n = PageNumber(PageEdt->text(), std::max(1, Pages.PagesTotal));
    if (n != kOld) {
        kOld = n;
        const QSignalBlocker block(PageUpd);
        PageUpd->SetPosition(n);
        RequestRepaint();
    }
}

void THardcopyDlg::ShowPage(int page)
{
    // The page is clamped to 1..PagesTotal; for example, Page Down on page 5 of 5 asks for 6, gets
    // 5 and changes nothing. The text is written only when it differs, which leads to
    // PageEdtChange.
    page = std::clamp(page, 1, std::max(1, Pages.PagesTotal));
    if (page != PageNumber(PageEdt->text(), Pages.PagesTotal))
        PageEdt->setText(QString::number(page));
}

void THardcopyDlg::keyPressEvent(QKeyEvent* event)
{
    const int current = PageNumber(PageEdt->text(), Pages.PagesTotal);
    switch (event->key()) {
    case Qt::Key_PageUp:
        ShowPage(current - 1);
        return;
    case Qt::Key_PageDown:
        ShowPage(current + 1);
        return;
    case Qt::Key_Home:
        ShowPage(1);
        return;
    case Qt::Key_End:
        // With PagesTotal 0 the clamp in ShowPage shows page 1.
        ShowPage(Pages.PagesTotal);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

cUpDown* THardcopyDlg::UpDownOf(const QObject* field) const
{
    for (const auto& [edit, upd] : Stepped)
        if (edit == field)
            return upd;
    return nullptr;
}

bool THardcopyDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            if (cUpDown* upd = UpDownOf(watched); upd && upd->isEnabled()) {
                upd->StepValue(key == Qt::Key_Up);
                return true;
            }
        // Page keys from any child browse the preview, even inside an edit where Home and End
        // would move the caret.
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void THardcopyDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Each paint of the dialog asks for a preview repaint while the preview is visible.
    if (WhitePnl->isVisible())
        RequestRepaint();
}

void THardcopyDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RestoreWindowPos(this, Parameters.HardcopyPos, true);
    LayoutPreview();
    RequestRepaint();
    // The timer runs only while the dialog is shown; hideEvent stops it.
    PaintTimer.start();
}

void THardcopyDlg::hideEvent(QHideEvent* event)
{
    PaintTimer.stop();
    // The position is saved on each hide, before the base class handles it.
    SaveWindowPos(this, Parameters.HardcopyPos, true);
    QDialog::hideEvent(event);
}

void THardcopyDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The preview is laid out again for the new size.
    LayoutPreview();
}
