/*
 * Settings dialog for the preview list: folders open or closed, one-line or two-line files, paths,
 * font, eight filter check boxes and six colour rows with a painted sample. CreateControls places
 * every control at fixed pixel positions inside a 452 x 572 dialog. KeepButtonsInSight then moves
 * the settings into a panel that can scroll, which is why the constructor calls them in that
 * order. Two tables of member pointers drive both directions: ToControls copies Parameters.Preview
 * into the controls at construction, and FromControls copies the controls back only when OK is
 * pressed. Colours and font are edited in working copies (ColorRows[].Color, Font), so Cancel
 * leaves the parameters untouched.
 */
#include "preview/ui/Preview.h"

#include "engine/ui/RunWindow.h"
#include "model/Help.h"
#include "model/Messages.h"
#include "model/RunModel.h"
#include "model/ui/ScreenFit.h"
#include "model/ui/Symbols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {
// The Boolean settings: a check box, or a radio pair whose first button means True.
struct cBoolBinding
{
    // Each row sets exactly one of Check and Radio. Radio is the button meaning true; ToControls
    // finds its partner by comparing with OpenRdo, so a new radio row needs a case there too.
    QCheckBox* TPreviewDlg::*Check;
    QRadioButton* TPreviewDlg::*Radio;
    bool cPreviewParameters::*Field;
};

const cBoolBinding BoolBindings[] = {
    {nullptr, &TPreviewDlg::OpenRdo, &cPreviewParameters::pOpenFolders},
    {nullptr, &TPreviewDlg::OneLineRdo, &cPreviewParameters::pOneLineFiles},
    {&TPreviewDlg::DoubleModificationsChk, nullptr, &cPreviewParameters::pDoubleModificationsFilter},
    {&TPreviewDlg::SizeDifferencesChk, nullptr, &cPreviewParameters::pSizeDifferencesFilter},
    {&TPreviewDlg::DifferentPropertiesChk, nullptr, &cPreviewParameters::pDifferentPropertiesFilter},
    {&TPreviewDlg::PathTooLongChk, nullptr, &cPreviewParameters::pPathTooLongFilter},
    {&TPreviewDlg::ForwardChk, nullptr, &cPreviewParameters::pForwardFilter},
    {&TPreviewDlg::SkipChk, nullptr, &cPreviewParameters::pSkipFilter},
    {&TPreviewDlg::DeleteChk, nullptr, &cPreviewParameters::pDeleteFilter},
    {&TPreviewDlg::BackwardChk, nullptr, &cPreviewParameters::pBackwardFilter},
    {&TPreviewDlg::ForcePathsChk, nullptr, &cPreviewParameters::pForcePaths},
};

// The colour rows: the Default flag, the colour field and the system colour of "System".
struct cColorBinding
{
    // Group and Role pick the palette colour used while "System" is chosen; e.g. Skip and Delete
    // use the disabled text colour.
    const char* Name;
    const char* Caption;
    bool cPreviewParameters::*Default;
    qint32 cPreviewParameters::*Color;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The order matters: PaintSample takes rows 0 and 1 as the two backgrounds and rows 2 to 5 as the
// pens of Forward, Skip, Delete and Backward.
const cColorBinding ColorBindings[TPreviewDlg::ColorRowCount] = {
    {"Block1", "Block 1", &cPreviewParameters::pBlock1Default, &cPreviewParameters::pBlock1Color,
     QPalette::Active, QPalette::Base},
    {"Block2", "Block 2", &cPreviewParameters::pBlock2Default, &cPreviewParameters::pBlock2Color,
     QPalette::Active, QPalette::AlternateBase},
    {"Forward", "Forward:", &cPreviewParameters::pForwardDefault, &cPreviewParameters::pForwardColor,
     QPalette::Active, QPalette::Text},
    {"Skip", "Skip:", &cPreviewParameters::pSkipDefault, &cPreviewParameters::pSkipColor, QPalette::Disabled,
     QPalette::Text},
    {"Delete", "Delete:", &cPreviewParameters::pDeleteDefault, &cPreviewParameters::pDeleteColor,
     QPalette::Disabled, QPalette::Text},
    {"Backward", "Backward:", &cPreviewParameters::pBackwardDefault, &cPreviewParameters::pBackwardColor,
     QPalette::Active, QPalette::Text},
};

// Red goes to the low byte and blue to bits 16 to 23, and alpha is dropped; e.g. red 0x12, green
// 0x34, blue 0x56 give 0x00563412.
qint32 ToBgr(const QColor& c)
{
    return qint32(std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16));
}

class cSample : public QWidget
{
public:
    using QWidget::QWidget;
    // A QPainter on a widget may only be opened inside its paintEvent, so PaintSample is run from
    // here through this hook.
    std::function<void()> OnPaint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (OnPaint)
            OnPaint();
    }
};

template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

TPreviewDlg::TPreviewDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PreviewDlg"));
    setWindowTitle(QStringLiteral("Preview - ") + ApplicationTitle());
    // Every coordinate in CreateControls assumes this size; KeepButtonsInSight may later widen the
    // dialog by a scroll bar.
    setFixedSize(452, 572);
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });
    CreateControls();
    // This needs the buttons' final geometry, so it must follow CreateControls and precede any
    // layout change.
    KeepButtonsInSight();
    ToControls();
    CentreOnScreen(this);
}

// On a screen too low for the dialog its settings scroll; OK, Cancel and Help stay below them, in sight.
void TPreviewDlg::KeepButtonsInSight()
{
    auto* settings = new QWidget(this);
    settings->setObjectName(QStringLiteral("SettingsPnl"));
    // With OKBtn at y 532, the panel is 524 pixels high, ending 8 pixels above the buttons.
    settings->setGeometry(0, 0, width(), OKBtn->y() - 8);
    // Reparenting keeps each control's coordinates, now relative to the panel. The colour and font
    // dialogs are windows and stay with the dialog.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control != settings && !control->isWindow() && control != OKBtn && control != CancelBtn &&
            control != HelpBtn)
            control->setParent(settings);
    cScrollPage* page = ScrollWhenSmall(settings);
    // Scrolling up and down takes the width of a scroll bar, which the dialog gets on top of its own
    // while the settings scroll.
    const int fullWidth = width();
    // A maximum above 0 means the settings are taller than their view; e.g. with a 16-pixel bar
    // the dialog becomes 452 + 18 = 470 wide, and it returns to 452 when scrolling ends.
    connect(page->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this, page, fullWidth](int, int most) {
        const int bar = most > 0 ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, page) + 2 : 0;
        setFixedWidth(fullWidth + bar);
    });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 8, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    for (QPushButton* button : {OKBtn, CancelBtn, HelpBtn}) {
        // The buttons keep their 80 x 30 size instead of taking the layout's.
        button->setFixedSize(button->size());
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    // The bottom margin is 572 - 561 - 1 = 10 and the spacing 532 - 524 = 8, so the layout puts
    // the buttons back where CreateControls placed them.
    layout->setContentsMargins(0, 0, 0, height() - OKBtn->geometry().bottom() - 1);
    layout->setSpacing(OKBtn->y() - settings->height());
    layout->addWidget(settings, 1);
    layout->addLayout(buttons);
}

void TPreviewDlg::CreateControls()
{
    const int w = 452;
    FoldersGrp = Named(new QGroupBox(QStringLiteral(" Folders "), this), "FoldersGrp");
    FoldersGrp->setGeometry(8, 8, 140, 72);
    OpenRdo = Named(new QRadioButton(QStringLiteral("Open"), FoldersGrp), "OpenRdo");
    OpenRdo->setGeometry(12, 22, 120, 20);
    ClosedRdo = Named(new QRadioButton(QStringLiteral("Closed"), FoldersGrp), "ClosedRdo");
    ClosedRdo->setGeometry(12, 44, 120, 20);

    FilesGrp = Named(new QGroupBox(QStringLiteral(" Files "), this), "FilesGrp");
    FilesGrp->setGeometry(156, 8, 140, 72);
    OneLineRdo = Named(new QRadioButton(QStringLiteral("One-line"), FilesGrp), "OneLineRdo");
    OneLineRdo->setGeometry(12, 22, 120, 20);
    TwoLineRdo = Named(new QRadioButton(QStringLiteral("Two-line"), FilesGrp), "TwoLineRdo");
    TwoLineRdo->setGeometry(12, 44, 120, 20);

    ForcePathsChk = Named(new QCheckBox(QStringLiteral("Always show paths"), this), "ForcePathsChk");
    ForcePathsChk->setGeometry(304, 14, w - 312, 22);
    FontBtn = Named(new QPushButton(QStringLiteral("Font ..."), this), "FontBtn");
    FontBtn->setGeometry(304, 44, w - 312, 32);
    connect(FontBtn, &QPushButton::clicked, this, &TPreviewDlg::ChooseFont);

    FiltersGrp = Named(new QGroupBox(QStringLiteral(" Filters "), this), "FiltersGrp");
    FiltersGrp->setGeometry(8, 88, w - 16, 120);
    const struct
    {
        QCheckBox* TPreviewDlg::*Check;
        const char* Name;
        const char* Caption;
        std::uint16_t Flag;
    } filters[] = {
        {&TPreviewDlg::DoubleModificationsChk, "DoubleModificationsChk", "Double modifications",
         cfDoubleModification},
        {&TPreviewDlg::SizeDifferencesChk, "SizeDifferencesChk", "Size differences", cfSizeDifference},
        {&TPreviewDlg::DifferentPropertiesChk, "DifferentPropertiesChk", "Different properties",
         cfDifferentProperties},
        {&TPreviewDlg::PathTooLongChk, "PathTooLongChk", "Path too long", cfPathTooLong},
        {&TPreviewDlg::ForwardChk, "ForwardChk", "Forward", 0},
        {&TPreviewDlg::SkipChk, "SkipChk", "Skip", 0},
        {&TPreviewDlg::DeleteChk, "DeleteChk", "Delete", 0},
        {&TPreviewDlg::BackwardChk, "BackwardChk", "Backward", 0},
    };
    // Two columns of four: i / 4 picks the column and i % 4 the line, e.g. i = 5 (Skip) lands at x
    // 250, y 45.
    for (int i = 0; i < 8; ++i) {
        const int column = i / 4;
        const int y = 22 + (i % 4) * 23;
        const int x = column == 0 ? 12 : 250;
        auto* check = Named(new QCheckBox(QLatin1String(filters[i].Caption), FiltersGrp), filters[i].Name);
        this->*(filters[i].Check) = check;
        // Only filters with a warning flag get a 16 x 16 lamp; their check box moves 22 pixels
        // right to make room.
        if (filters[i].Flag) {
            // The lamp of the mark, as the list shows it.
            QPixmap lamp(16, 16);
            lamp.fill(Qt::transparent);
            QPainter p(&lamp);
            DrawWarningSymbol(p, 1, 1, filters[i].Flag, true, 96.0 * 14 / 7, 96.0 * 14 / 7);
            p.end();
            auto* image = new QLabel(FiltersGrp);
            image->setPixmap(lamp);
            image->setGeometry(x, y + 2, 16, 16);
            check->setGeometry(x + 22, y, 200, 20);
        } else {
            check->setGeometry(x, y, 180, 20);
        }
    }
    auto* line = new QFrame(FiltersGrp);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // The divider sits between the two columns, which start at x 12 and x 250.
    line->setGeometry(232, 20, 2, 92);

    ColorsGrp = Named(new QGroupBox(QStringLiteral(" Colors "), this), "ColorsGrp");
    ColorsGrp->setGeometry(8, 216, w - 16, 304);
    for (int i = 0; i < ColorRowCount; ++i)
        CreateColorRow(i, ColorBindings[i].Name, QLatin1String(ColorBindings[i].Caption), 28 + i * 44);
    auto* sample = new cSample(ColorsGrp);
    sample->setObjectName(QStringLiteral("PaintBox"));
    // The sample sits 12 pixels from the group's right edge, at x 452 - 16 - 12 - 164 = 260.
    sample->setGeometry(w - 16 - 12 - 164, 40, 164, 190);
    sample->OnPaint = [this] { PaintSample(); };
    PaintBox = sample;

    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    HelpBtn = Named(new QPushButton(QStringLiteral("Help"), this), "HelpBtn");
    // The buttons are 80 wide with 8 pixels between them, at x 188, 276 and 364.
    OKBtn->setGeometry(w - 3 * 88 - 8 + 8, 532, 80, 30);
    CancelBtn->setGeometry(w - 2 * 88 - 8 + 8, 532, 80, 30);
    HelpBtn->setGeometry(w - 88 - 8 + 8, 532, 80, 30);
    OKBtn->setDefault(true);
    // Only OK writes the settings back; Cancel just rejects.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        FromControls();
        done(1);
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(MyHelpContext); });

    ColorDlg = new QColorDialog(this);
    ColorDlg->setObjectName(QStringLiteral("ColorDlg"));
    FontDlg = new QFontDialog(this);
    FontDlg->setObjectName(QStringLiteral("FontDlg"));

    if (Parameters.Programm.pTooltips) {
        FontBtn->setToolTip(QStringLiteral("Font of the preview list"));
        PaintBox->setToolTip(QStringLiteral("Sample"));
    }
    setTabOrder(OpenRdo, OneLineRdo);
}

void TPreviewDlg::CreateColorRow(int row, const char* name, const QString& caption, int y)
{
    cColorRow& r = ColorRows[size_t(row)];
    const QString n = QLatin1String(name);
    r.Lbl = new QLabel(caption, ColorsGrp);
    r.Lbl->setObjectName(n + QStringLiteral("Lbl"));
    r.Lbl->setGeometry(12, y + 4, 70, 20);
    r.SystemRdo = new QRadioButton(QStringLiteral("System"), ColorsGrp);
    r.SystemRdo->setObjectName(n + QStringLiteral("SystemRdo"));
    r.SystemRdo->setGeometry(84, y + 4, 80, 20);
    r.CustomRdo = new QRadioButton(ColorsGrp);
    r.CustomRdo->setObjectName(n + QStringLiteral("CustomRdo"));
    r.CustomRdo->setGeometry(166, y + 4, 20, 20);
    // All radios share ColorsGrp as parent, so without a group per row all twelve would exclude
    // one another; the group limits this to the row's System/Custom pair.
    auto* group = new QButtonGroup(this);
    group->addButton(r.SystemRdo);
    group->addButton(r.CustomRdo);
    // Auto-fill makes the panel paint the Window colour that SetPanel puts in its palette.
    r.CustomPnl = new QFrame(ColorsGrp);
    r.CustomPnl->setObjectName(n + QStringLiteral("CustomPnl"));
    r.CustomPnl->setFrameShape(QFrame::Box);
    r.CustomPnl->setGeometry(188, y, 28, 28);
    r.CustomPnl->setAutoFillBackground(true);
    r.Btn = new QToolButton(ColorsGrp);
    r.Btn->setObjectName(n + QStringLiteral("Btn"));
    r.Btn->setText(QStringLiteral("..."));
    r.Btn->setGeometry(220, y, 28, 28);
    // Six rows of alike controls: each is named after its row, so that a screen reader tells them apart.
    QString rowName = caption;
    // "Forward:" becomes "Forward", giving names such as "Forward: System".
    if (rowName.endsWith(QLatin1Char(':')))
        rowName.chop(1);
    r.SystemRdo->setAccessibleName(rowName + QStringLiteral(": System"));
    r.CustomRdo->setAccessibleName(rowName + QStringLiteral(": own colour"));
    r.Btn->setAccessibleName(rowName + QStringLiteral(": choose colour"));
    connect(r.Btn, &QToolButton::clicked, this, [this, row] { ChooseColor(row); });
    for (QRadioButton* b : {r.SystemRdo, r.CustomRdo})
        connect(b, &QRadioButton::clicked, this, [this] { PaintBox->update(); });
}

void TPreviewDlg::ToControls()
{
    const cPreviewParameters& pv = Parameters.Preview;
    for (const cBoolBinding& b : BoolBindings) {
        if (b.Check)
            (this->*(b.Check))->setChecked(pv.*(b.Field));
        else
            ((pv.*(b.Field)) ? this->*(b.Radio) : (b.Radio == &TPreviewDlg::OpenRdo ? ClosedRdo : TwoLineRdo))
                ->setChecked(true);
    }
    for (int i = 0; i < ColorRowCount; ++i) {
        cColorRow& r = ColorRows[size_t(i)];
        (pv.*(ColorBindings[i].Default) ? r.SystemRdo : r.CustomRdo)->setChecked(true);
        r.Color = pv.*(ColorBindings[i].Color);
        SetPanel(i);
    }
    Font = QFont(pv.pFontName);
    // A size outside 1 to 100 points is shown as 8 points; FontChosen stays false, so FromControls
    // keeps the stored name and size.
    Font.setPointSize(pv.pFontSize >= 1 && pv.pFontSize <= 100 ? pv.pFontSize : 8);
    FontDlg->setCurrentFont(Font);
    FontBtn->setFont(Font);
    PaintBox->update();
}

void TPreviewDlg::FromControls()
{
    cPreviewParameters& pv = Parameters.Preview;
    for (const cBoolBinding& b : BoolBindings)
        pv.*(b.Field) = b.Check ? (this->*(b.Check))->isChecked() : (this->*(b.Radio))->isChecked();
    for (int i = 0; i < ColorRowCount; ++i) {
        pv.*(ColorBindings[i].Default) = ColorRows[size_t(i)].SystemRdo->isChecked();
        pv.*(ColorBindings[i].Color) = ColorRows[size_t(i)].Color;
    }
    // A font the system lacks, or a size out of range, stays as stored unless another font was chosen.
    if (FontChosen) {
        pv.pFontName = Font.family();
        pv.pFontSize = Font.pointSize();
    }
    // The parameters are marked dirty on every OK, changed or not.
    Parameters.IsDirty = true;
}

void TPreviewDlg::SetPanel(int row)
{
    cColorRow& r = ColorRows[size_t(row)];
    QPalette pal = r.CustomPnl->palette();
    // The panel shows the stored custom colour even while "System" is checked.
    pal.setColor(QPalette::Window, StoredColor(r.Color, palette()));
    r.CustomPnl->setPalette(pal);
}

QColor TPreviewDlg::ShownColor(int row) const
{
    const cColorRow& r = ColorRows[size_t(row)];
    if (r.SystemRdo->isChecked())
        return palette().color(ColorBindings[row].Group, ColorBindings[row].Role);
    return StoredColor(r.Color, palette());
}

void TPreviewDlg::ChooseColor(int row)
{
    cColorRow& r = ColorRows[size_t(row)];
    ColorDlg->setCurrentColor(StoredColor(r.Color, palette()));
    // A cancelled colour dialog changes nothing.
    if (ColorDlg->exec() != QDialog::Accepted)
        return;
    // The choice of "System" stays as it is.
    r.Color = ToBgr(ColorDlg->selectedColor());
    SetPanel(row);
    PaintBox->update();
}

void TPreviewDlg::ChooseFont()
{
    FontDlg->setCurrentFont(Font);
    if (FontDlg->exec() != QDialog::Accepted)
        return;
    // FromControls writes the font back only once this flag is set.
    Font = FontDlg->selectedFont();
    FontChosen = true;
    FontBtn->setFont(Font);
    PaintBox->update();
}

void TPreviewDlg::PaintSample()
{
    QPainter p(PaintBox);
    const int W = PaintBox->width();
    const int H = PaintBox->height();
    // The sample is split into ten bands of u pixels (19 for a height of 190): bands 0 and 2 to 5
    // take the Block 1 colour, the rest Block 2.
    const int u = H / 10;
    p.fillRect(0, 0, W, H, ShownColor(1));
    p.fillRect(0, 0, W, u, ShownColor(0));
    p.fillRect(0, 2 * u, W, 4 * u, ShownColor(0));
    p.setFont(Font);
    const QString words[4] = {QStringLiteral("Forward"), QStringLiteral("Skip"), QStringLiteral("Delete"),
                              QStringLiteral("Backward")};
    for (int k = 0; k < 4; ++k) {
        p.setPen(ShownColor(2 + k));
        // Each action word is drawn once on each background, in bands 2+k and 6+k.
        for (int band : {2 + k, 6 + k})
            p.drawText(QRect(0, band * u + 2, W, u - 2), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                       words[k]);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // The black frame outlines the sample whatever the chosen colours.
    p.drawRect(0, 0, W - 1, H - 1);
}

void TPreviewDlg::showEvent(QShowEvent* event)
{
    // The panels are refreshed with the palette current at showing, since SetPanel passes
    // palette() to StoredColor.
    for (int i = 0; i < ColorRowCount; ++i)
        SetPanel(i);
    QDialog::showEvent(event);
}
