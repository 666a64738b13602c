/*
 * Builds and lays out the panels around the preview list: a tool bar of checkable buttons with
 * drawn icons for line mode, sort order and filters, and a top-right block of count labels around
 * a picture of the four categories. It also makes a painted strip with each side's drive and free
 * space plus a reread button, and the rows of category and ending buttons. The Create methods make
 * the widgets and connect them; LayoutButtons and LayoutTopRight arrange them again for the
 * current window width. ShowTotals recounts the rows, fills the labels, lays out the count block
 * before fitting the details into it, and keeps the accessible names in step.
 */
#include "preview/ui/List.h"

#include "model/Help.h"
#include "model/ui/DialogFrame.h"
#include "model/ui/TextFit.h"
#include "model/ui/Symbols.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

// The panels around the preview list: the tool bar, the count lines, the strip of drives and free
// space, and the buttons.

namespace {
// Tool buttons are fixed squares of this many pixels.
constexpr int ButtonSize = 32;
constexpr int SeparatorWidth = 20;
constexpr int StripHeight = 16;
// The count picture's pixmap is this large; the four symbols are drawn at x 0 and 12, y 2 and 14.
constexpr int CountImgWidth = 23;
constexpr int CountImgHeight = 25;
// Used only through Scaled, so the real gap grows with the screen scale.
constexpr int Gap = 6;

// A widget that its owner paints.
class cPaintBox : public QWidget
{
public:
    using QWidget::QWidget;
    // When empty, paintEvent opens a painter and draws nothing.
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
    // Starts transparent so that only the drawn strokes show; 21 x 23 matches the icon size set on
    // the tool buttons.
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
        // Underlines the letter at y 20.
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
        // Two arrows: the left one points down with its head at y 19, and the right one points up
        // with its head at y 3.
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

} // namespace


void TListDlg::CreateToolBar()
{
    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* row = new QHBoxLayout(ToolBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Every tool button is checkable, auto-raised and of fixed size, and it joins the row in the
    // order it is made.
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

    // A QButtonGroup is exclusive by default, so only one of the two line buttons, and later only
    // one sort button, can be checked.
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
        // Button i maps to sort mode i, so Sort4Btn ("kB") gives cSortMode(3). The six arrays must
        // keep the order of cSortMode.
        const auto mode = cSortMode(i);
        connect(*sortButtons[i], &QToolButton::clicked, this, [this, mode] { SortClick(mode); });
    }
    // Not part of the sort group, so reversing is toggled independently of the chosen sort.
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
    // Fixed at its final size hint, so LayoutTopRight can subtract a width that stays the same.
    ToolBar->setFixedSize(ToolBar->sizeHint());

    connect(Lines1Btn, &QToolButton::clicked, this, [this] { LinesClick(true); });
    connect(Lines2Btn, &QToolButton::clicked, this, [this] { LinesClick(false); });
    connect(ReverseBtn, &QToolButton::clicked, this, &TListDlg::ReverseClick);
    // All eight filter buttons share one handler, so the handler is not told which button was
    // clicked.
    for (QToolButton* b : {FiltersA1Btn, FiltersA2Btn, FiltersA3Btn, FiltersA4Btn, FiltersB1Btn, FiltersB2Btn,
                           FiltersB3Btn, FiltersB4Btn})
        connect(b, &QToolButton::clicked, this, &TListDlg::FilterClick);
}

void TListDlg::CreateTopRight()
{
    TopRightPnl = new QWidget(this);
    TopRightPnl->setObjectName(QStringLiteral("TopRightPnl"));
    // Plain text keeps the counts from being read as markup, and vertical centring is added to
    // every requested alignment.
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
    // The left-hand labels align right and the right-hand ones align left, so both columns of
    // numbers hug the picture between them.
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
    // Room for three count lines (two rows of counts and the transfer line) plus 2 pixels.
    TopRightPnl->setFixedHeight(3 * CountLineHeight() + 2);
}

void TListDlg::CreateButtons()
{
    // The category group and the ending group are separate layouts, so ButtonRows can set them
    // side by side or one under the other.
    CategoryButtons = new QHBoxLayout;
    EndButtons = new QHBoxLayout;
    QHBoxLayout* row = CategoryButtons;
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
    // Side by side, both stretches share the room between the groups; on a row of its own the ending
    // group keeps to the right.
    row = EndButtons;
    row->addStretch(1);
    button(OkBtn, "OkBtn", QStringLiteral("&OK"));
    button(CancelBtn, "CancelBtn", QStringLiteral("&Cancel"));
    button(HelpBtn, "HelpBtn", QStringLiteral("&Help"));
    button(PrintBtn, "PrintBtn", QStringLiteral("&Print ..."));
    ForwardBtn->setIcon(CategoryIcon(cfForward));
    SkipBtn->setIcon(CategoryIcon(cfSkip));
    DeleteBtn->setIcon(CategoryIcon(cfDelete));
    BackwardBtn->setIcon(CategoryIcon(cfBackward));
    ButtonRows = new QBoxLayout(QBoxLayout::LeftToRight);
    ButtonRows->addLayout(CategoryButtons, 1);
    ButtonRows->addLayout(EndButtons, 1);
    // Assumes the window's layout is already a QVBoxLayout; the static_cast does not check this.
    static_cast<QVBoxLayout*>(layout())->addLayout(ButtonRows);

    connect(ForwardBtn, &QPushButton::clicked, this, [this] { SetCategoryOfSelection(cfForward); });
    connect(SkipBtn, &QPushButton::clicked, this, [this] { SetCategoryOfSelection(cfSkip); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { SetCategoryOfSelection(cfDelete); });
    connect(BackwardBtn, &QPushButton::clicked, this, [this] { SetCategoryOfSelection(cfBackward); });
    // OK ends the dialog with result 1, the value of QDialog::Accepted.
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(MyHelpContext); });
    connect(PrintBtn, &QPushButton::clicked, this, &TListDlg::PrintClick);
    // Registered under their object names so that their enabled state can be set by name; OK,
    // Cancel, Help and Print are not included.
    for (QPushButton* b : {ForwardBtn, SkipBtn, DeleteBtn, BackwardBtn, OpenBtn})
        Enablables.insert(b->objectName(), b);
}

void TListDlg::LayoutButtons()
{
    const QMargins margins = layout()->contentsMargins();
    const int client = this->width() - margins.left() - margins.right();
    // Example: a client width of 600, category buttons at least 420 wide, spacing 6 and ending
    // buttons at least 300 wide give 726, which is more than 600, so the groups stack.
    const int oneRow =
        CategoryButtons->minimumSize().width() + ButtonRows->spacing() + EndButtons->minimumSize().width();
    const QBoxLayout::Direction direction =
        client < oneRow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // The direction is set only when it changes, so a resize that keeps it does not trigger a new
    // layout.
    if (ButtonRows->direction() != direction)
        ButtonRows->setDirection(direction);
}

void TListDlg::CreateStrip()
{
    auto* strip = new cPaintBox(this);
    strip->setObjectName(QStringLiteral("PaintBox"));
    // As high as its texts, never lower than designed.
    strip->setFixedHeight(std::max(StripHeight, fontMetrics().height()));
    strip->OnPaint = [this](QPainter&) { PaintStrip(); };
    PaintBox = strip;
    RereadBtn = new QToolButton(PaintBox);
    RereadBtn->setObjectName(QStringLiteral("RereadBtn"));
    RereadBtn->setText(QStringLiteral("\u21BB"));
    RereadBtn->setAutoRaise(true);
    // As tall as the strip, so the button fills the strip's height.
    RereadBtn->setFixedSize(21, PaintBox->height());
    Hint(RereadBtn, QStringLiteral("Reread free space on the storage media"));
    connect(RereadBtn, &QToolButton::clicked, this, &TListDlg::RereadClick);
}

void TListDlg::PaintStrip()
{
    QPainter p(PaintBox);
    const cParameters& par = Parameters;
    // The strip lines up with the rows of the list below it.
    const int offset =
        List->geometry().left() - PaintBox->geometry().left() + List->viewport()->geometry().left();
    const cStripLayout layout = StripLayout(List->viewport()->width(), Sizes, RereadBtn->width());
    // Moved on every paint, because its place depends on the viewport width.
    RereadBtn->move(offset + layout.ButtonLeft, 0);
    QFont bold = font();
    bold.setBold(true);
    auto side = [&](const cSpan& span, const QString& drive, const QString& text, bool lacking) {
        const QRect r(offset + span.Left, 0, span.Width, PaintBox->height());
        p.setFont(bold);
        p.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        p.drawText(r, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, drive);
        p.setFont(font());
        // A lacking side's free-space text is drawn in red; the drive letter keeps the normal
        // colour.
        p.setPen(lacking ? QColor(Qt::red) : palette().color(QPalette::Active, QPalette::WindowText));
        // The leading spaces keep a gap after the bold drive letter when the right-aligned text
        // fills the span.
        p.drawText(r, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, QStringLiteral("  ") + text);
    };
    side(layout.Src, par.SrcDrive0, par.SrcString, par.SrcLacking);
    side(layout.Dest, par.DestDrive0, par.DestString, par.DestLacking);
}

int TListDlg::CountLineHeight() const
{
    // At least 16 pixels: a font 13 high gives 16, and one 18 high gives 20.
    return std::max(16, fontMetrics().height() + 2);
}

int TListDlg::CountsWidthNeeded() const
{
    // The short words of the counts as they are, and of five-digit counts at least, so that the
    // layout does not change with every few files moved between categories.
    const cTotalsTexts now = TotalsTexts(Parameters, true);
    // The 99999 sample keeps the needed width fixed until the counts reach six digits.
    const QString sample = QStringLiteral("%1 O S + %1 O D + %1 P =").arg(FormatCount(99999));
    const QFontMetrics details(ForwardDetailsLbl->font());
    int text = details.horizontalAdvance(sample);
    for (const QString& t : {now.ForwardDetails, now.SkipDetails, now.DeleteDetails, now.BackwardDetails})
        text = std::max(text, details.horizontalAdvance(t));
    const QFontMetrics totals(ForwardTotalLbl->font());
    int total = totals.horizontalAdvance(FormatCount(999999));
    for (const QString& t : {now.ForwardTotal, now.SkipTotal, now.DeleteTotal, now.BackwardTotal})
        total = std::max(total, totals.horizontalAdvance(t));
    // Two mirrored halves around the picture. Example: text 150, total 50 and a scaled gap of 6
    // give 2 × (150 + 4 + 50 + 2 + 6) + 23 = 447.
    return 2 * (text + 4 + total + 2 + Scaled(Gap)) + CountImgWidth;
}

void TListDlg::LayoutTopRight()
{
    const QMargins margins = layout()->contentsMargins();
    const int client = std::max(0, this->width() - margins.left() - margins.right());
    // Counts cut short hide what the run is going to do (a count of files only in the destination):
    // when they do not fit beside the tool bar, they take a line of their own below it.
    const bool below = client - ToolBar->width() < CountsWidthNeeded();
    // Nothing changes before TopLayout exists, and CountsBelow stays as it was, so the first
    // layout after TopLayout is built applies the direction.
    if (below != CountsBelow && TopLayout) {
        CountsBelow = below;
        TopLayout->setDirection(below ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        TopLayout->setSpacing(below ? 2 : 0);
    }
    // Beside the tool bar the block gets what is left of the client width, below it the whole
    // width; either way it is capped at Scaled(1000).
    const int width = std::min(below ? client : std::max(0, client - ToolBar->width()), Scaled(1000));
    TopRightPnl->setFixedWidth(width);
    const int line = CountLineHeight();
    const int gap = Scaled(Gap);
    // Example: width 600 puts the picture at 288; totals 60 wide and a gap of 6 then give
    // totalLeft 222, rightLeft 317, details 222 wide, and the right-hand details starting at 377.
    const int imgLeft = (width - CountImgWidth) / 2;
    CountImg->move(imgLeft, (2 * line - CountImgHeight) / 2);
    // The totals column is as wide as its widest number, and room for six digits at least.
    const std::array<QLabel*, 4> totals = {ForwardTotalLbl, SkipTotalLbl, BackwardTotalLbl, DeleteTotalLbl};
    int totalWidth = QFontMetrics(ForwardTotalLbl->font()).horizontalAdvance(FormatCount(999999));
    for (QLabel* l : totals)
        totalWidth = std::max(totalWidth, QFontMetrics(l->font()).horizontalAdvance(l->text()));
    totalWidth += 2;
    const int totalLeft = imgLeft - totalWidth - gap;
    const int rightLeft = imgLeft + CountImgWidth + gap;
    // The left-hand details fill the space left of the totals, and the right-hand ones use the
    // same width, so both sides match; the width never drops below 0.
    const int detailsWidth = std::max(0, totalLeft);
    for (QLabel* l : totals)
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

void TListDlg::ShowTotals()
{
    // The rows are recounted first, and only then are the texts built.
    Model->Rows.Recount();
    const cTotalsTexts full = TotalsTexts(Parameters, false);
    ForwardTotalLbl->setText(full.ForwardTotal);
    SkipTotalLbl->setText(full.SkipTotal);
    DeleteTotalLbl->setText(full.DeleteTotal);
    BackwardTotalLbl->setText(full.BackwardTotal);
    // The totals decide how much room the details lines have.
    LayoutTopRight();
    TransferLbl->setText(FitTextToWidth(TransferLbl, full.Transfer));
    // Narrow lines, and lines too narrow for the long words, take the short ones; what still does not
    // fit is shortened in its middle rather than cut off.
    const std::array<QLabel*, 4> details = {ForwardDetailsLbl, SkipDetailsLbl, DeleteDetailsLbl,
                                            BackwardDetailsLbl};
    const std::array<QString, 4> fullTexts = {full.ForwardDetails, full.SkipDetails, full.DeleteDetails,
                                              full.BackwardDetails};
    // One detail that overflows switches all four lines to the short words, so the lines keep the
    // same wording.
    bool shortWords = ForwardDetailsLbl->width() < ShortWordsWidth;
    for (std::size_t i = 0; i < details.size(); ++i)
        if (QFontMetrics(details[i]->font()).horizontalAdvance(fullTexts[i]) > details[i]->width())
            shortWords = true;
    const cTotalsTexts t = shortWords ? TotalsTexts(Parameters, true) : full;
    const std::array<QString, 4> texts = {t.ForwardDetails, t.SkipDetails, t.DeleteDetails, t.BackwardDetails};
    for (std::size_t i = 0; i < details.size(); ++i)
        details[i]->setText(FitTextToWidth(details[i], texts[i]));
    // A screen reader reads each category's counts as one line, in full words, with its total: the
    // details and the total read the same line (a screen reader reads it once; a total alone is a
    // number without words).
    const std::array<QLabel*, 4> totals = {ForwardTotalLbl, SkipTotalLbl, DeleteTotalLbl, BackwardTotalLbl};
    const std::array<QString, 4> totalTexts = {full.ForwardTotal, full.SkipTotal, full.DeleteTotal,
                                               full.BackwardTotal};
    const std::array<const char*, 4> categories = {"Forward", "Skip", "Delete", "Backward"};
    for (std::size_t i = 0; i < details.size(); ++i) {
        // A leading "= " or trailing " =" is removed from the full details before " = " and the
        // total are added, so the spoken line does not hold two equals signs.
        QString counts = fullTexts[i];
        if (counts.startsWith(QStringLiteral("= ")))
            counts.remove(0, 2);
        if (counts.endsWith(QStringLiteral(" =")))
            counts.chop(2);
        const QString line = QLatin1String(categories[i]) + QStringLiteral(": ") + counts +
                             QStringLiteral(" = ") + totalTexts[i];
        for (QLabel* l : {details[i], totals[i]})
            if (l->accessibleName() != line)
                l->setAccessibleName(line);
    }
    // The strip is drawn, not made of labels: a screen reader reads what it shows from its name.
    QStringList sides;
    for (const auto& [drive, space] : {std::pair(Parameters.SrcDrive0, Parameters.SrcString),
                                       std::pair(Parameters.DestDrive0, Parameters.DestString)})
        if (!space.isEmpty())
            sides << (drive + QLatin1Char(' ') + space).trimmed();
    const QString spoken = sides.isEmpty() ? QStringLiteral("Free space")
                                           : QStringLiteral("Free space: ") + sides.join(QStringLiteral(", "));
    if (PaintBox->accessibleName() != spoken)
        PaintBox->setAccessibleName(spoken);
    // Both the strip and the list rows are repainted after the counts are refreshed.
    PaintBox->update();
    List->viewport()->update();
}
