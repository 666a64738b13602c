/*
 * Shows two names one above the other with their character counts, and can highlight where they
 * differ. Each name sits in a TNameBox, which has a red label for the whole name. Two black labels
 * lie over the same rectangle, one for the common beginning and one for the common end. One
 * overlay is visible at a time, so only the differing part stays red. Name1Lbl, Name2Lbl,
 * ShowDiff, the lengths and the counts are read in FormShow, which runs from showEvent, so they
 * must be set before the dialog is shown. The check boxes switch the alignment and the font, and
 * every layout or font change re-checks the cut arrows.
 */
#include "preview/ui/CompareNames.h"

#include "engine/ui/Controls.h"
#include "model/HelpTopics.h"
#include "preview/ListCommands.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

// A name with its two overlays (the common beginning and the common end, drawn black over the red
// name) and the arrows that tell that the name is cut.
class TNameBox : public QWidget
{
public:
    // Object names come from n. For example, n 1 gives Name1Lbl, Name1aLbl and Arrow1aLbl. The
    // overlays are created after Name, so as later siblings they sit above it.
    TNameBox(QWidget* parent, int n) : QWidget(parent)
    {
        const QString i = QString::number(n);
        Name = MakeLabel("Name" + i + "Lbl", Qt::red);
        A = MakeLabel("Name" + i + "aLbl", Qt::black);
        B = MakeLabel("Name" + i + "bLbl", Qt::black);
        B->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ArrowA = MakeArrow("Arrow" + i + "aLbl", QStringLiteral("<"));
        ArrowB = MakeArrow("Arrow" + i + "bLbl", QStringLiteral(">"));
        setMinimumHeight(Name->fontMetrics().height() + 4);
    }
    void Place()
    {
        // The three text labels share one rectangle, so each overlay character falls exactly on
        // the same character of the name. A space as wide as an arrow is kept free at each end.
        const int arrow = ArrowA->sizeHint().width() + 4;
        const QRect r(arrow, 0, width() - 2 * arrow, height());
        for (QLabel* l : {Name, A, B})
            l->setGeometry(r);
        ArrowA->setGeometry(0, 0, arrow, height());
        ArrowB->setGeometry(width() - arrow, 0, arrow, height());
    }
    void SetNameFont(const QFont& f)
    {
        // The arrows keep their own bold font, and the box's minimum height follows the name font.
        for (QLabel* l : {Name, A, B})
            l->setFont(f);
        setMinimumHeight(QFontMetrics(f).height() + 4);
    }
    QLabel *Name, *A, *B, *ArrowA, *ArrowB;

protected:
    void resizeEvent(QResizeEvent*) override { Place(); }

private:
    QLabel* MakeLabel(const QString& name, Qt::GlobalColor colour)
    {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        // An ignored horizontal policy stops long text from widening the box. A translucent
        // background lets the red name show wherever the overlay has no text.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        l->setAttribute(Qt::WA_TranslucentBackground);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
        return l;
    }
    QLabel* MakeArrow(const QString& name, const QString& text)
    {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(p);
        l->setAlignment(Qt::AlignCenter);
        l->hide();
        return l;
    }
};

namespace {
// A screen reader reads the name once: the box is one text, not the name and its overlays, which
// repeat its parts.
class cNameBoxAccessible : public QAccessibleWidget
{
public:
    // Reporting no children keeps a screen reader from reading the overlays, which repeat parts of
    // the name.
    explicit cNameBoxAccessible(TNameBox* box) : QAccessibleWidget(box, QAccessible::StaticText) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<TNameBox*>(widget())->Name->text();
        return QAccessibleWidget::text(t);
    }
};

// For any other object it returns null, leaving that object to other factories.
QAccessibleInterface* NameBoxFactory(const QString& className, QObject* object)
{
    // The box has no class name of its own: the toolkit asks for it as a plain widget.
    if (className == QLatin1String("QWidget"))
        if (auto* box = dynamic_cast<TNameBox*>(object))
            return new cNameBoxAccessible(box);
    return nullptr;
}

} // namespace

namespace {
QLabel* Label(QWidget* parent, const char* name, Qt::Alignment align = Qt::AlignLeft)
{
    QLabel* l = MakeLabel(parent, name);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}
} // namespace

TCompareNamesDlg::TCompareNamesDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Show/Compare Names"), htList)
{
    // The static initialiser installs the factory once per process, however many dialogs are
    // built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(NameBoxFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setWindowTitle(QStringLiteral("Show/Compare Names - ") + ListBoxCaption());
    auto* root = new QVBoxLayout(this);
    auto addName = [&](int n, QLabel*& type, QLabel*& count, TNameBox*& box) {
        auto* line = new QHBoxLayout;
        type = Label(this, n == 1 ? "Type1Lbl" : "Type2Lbl");
        QFont f = type->font();
        f.setUnderline(true);
        type->setFont(f);
        count = Label(this, n == 1 ? "Count1Lbl" : "Count2Lbl", Qt::AlignRight);
        line->addWidget(type);
        line->addStretch(1);
        line->addWidget(count);
        root->addLayout(line);
        box = new TNameBox(this, n);
        root->addWidget(box);
    };
    addName(1, Type1Lbl, Count1Lbl, Box1);
    addName(2, Type2Lbl, Count2Lbl, Box2);
    // The dialog's fields are aliases for the boxes' labels, so the methods below reach them
    // directly.
    Name1Lbl = Box1->Name, Name1aLbl = Box1->A, Name1bLbl = Box1->B, Arrow1aLbl = Box1->ArrowA, Arrow1bLbl = Box1->ArrowB;
    Name2Lbl = Box2->Name, Name2aLbl = Box2->A, Name2bLbl = Box2->B, Arrow2aLbl = Box2->ArrowA, Arrow2bLbl = Box2->ArrowB;
    Count3Lbl = Label(this, "Count3Lbl", Qt::AlignRight);
    Count4Lbl = Label(this, "Count4Lbl", Qt::AlignRight);
    root->addWidget(Count3Lbl);
    root->addWidget(Count4Lbl);

    auto* bottom = new QHBoxLayout;
    RightChk = new QCheckBox(QStringLiteral("&Right-aligned"), this);
    RightChk->setObjectName(QStringLiteral("RightChk"));
    CourierChk = new QCheckBox(QStringLiteral("&Courier"), this);
    CourierChk->setObjectName(QStringLiteral("CourierChk"));
    CourierChk->setChecked(true);
    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"), true);
    OKBtn->setDefault(true);
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("Help"));
    bottom->addWidget(RightChk);
    bottom->addWidget(CourierChk);
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(HelpBtn);
    bottom->addStretch(1);
    root->addLayout(bottom);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TDialogFrame::ShowHelp);
    connect(RightChk, &QCheckBox::toggled, this, &TCompareNamesDlg::RightChkClick);
    connect(CourierChk, &QCheckBox::toggled, this, &TCompareNamesDlg::CourierChkClick);

    // The default font is kept so it can be restored when Courier is unchecked.
    BaseFontName = Name1Lbl->font().family();
    BaseFontSize = Name1Lbl->font().pointSizeF();
    // Sizes are given for 96 DPI and scaled to the screen. At 144 DPI the scale is 1.5, so the
    // minimum width becomes 1200.
    const qreal scale = logicalDpiX() / 96.0;
    setMinimumWidth(int(800 * scale));
    resize(int(792 * scale), sizeHint().height());
    setFixedHeight(std::max(int(144 * scale), sizeHint().height()));
}

void TCompareNamesDlg::FormShow()
{
    const QString a = Name1Lbl->text(), b = Name2Lbl->text();
    // A length of 0 or more replaces the counted length, and a negative value means the text
    // itself is counted.
    Count1Lbl->setText(QStringLiteral("Characters: %1").arg(Length1 >= 0 ? Length1 : a.size()));
    Count2Lbl->setText(QStringLiteral("Characters: %1").arg(Length2 >= 0 ? Length2 : b.size()));
    if (!ShowDiff) {
        // Without diff mode, both overlays hold the whole name, so the name shows all in black.
        Name1aLbl->setText(a), Name1bLbl->setText(a);
        Name2aLbl->setText(b), Name2bLbl->setText(b);
        Count3Lbl->setText(QStringLiteral("Characters in the source: %1").arg(n3));
        Count4Lbl->setText(QStringLiteral("Characters in the destination: %1").arg(n4));
    } else {
        // For report1.txt and report22.txt, p is 6 ("report") and q is 4 (".txt"). The two may
        // overlap, for example aa against aaa gives p 2 and q 2, but only one overlay shows at a
        // time.
        const qsizetype m = std::min(a.size(), b.size());
        qsizetype p = 0; // length of the common beginning
        while (p < m && a[p] == b[p])
            ++p;
        qsizetype q = 0; // length of the common end
        while (q < m && a[a.size() - 1 - q] == b[b.size() - 1 - q])
            ++q;
        Name1aLbl->setText(a.left(p)), Name2aLbl->setText(b.left(p));
        Name1bLbl->setText(a.right(q)), Name2bLbl->setText(b.right(q));
        Count3Lbl->clear();
        Count4Lbl->clear();
    }
    // The new texts need the current alignment, overlay choice and arrows applied again.
    RightChkClick();
    CourierChkClick();
}

void TCompareNamesDlg::RightChkClick()
{
    const bool right = RightChk->isChecked();
    // The name and its visible overlay must share an alignment. Left alignment uses the beginning
    // overlay, and right alignment uses the end overlay, which is right-aligned.
    for (QLabel* l : {Name1Lbl, Name2Lbl})
        l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    for (QLabel* l : {Name1bLbl, Name2bLbl})
        l->setVisible(right);
    for (QLabel* l : {Name1aLbl, Name2aLbl})
        l->setVisible(!right);
    ShowArrows();
}

void TCompareNamesDlg::CourierChkClick()
{
    QFont f = Name1Lbl->font();
    // Courier is fixed at 10 points, whatever the base size.
    if (CourierChk->isChecked()) {
        f.setFamily(QStringLiteral("Courier New"));
        f.setPointSizeF(10);
    } else {
        f.setFamily(BaseFontName);
        f.setPointSizeF(BaseFontSize);
    }
    Box1->SetNameFont(f);
    Box2->SetNameFont(f);
    ShowArrows();
}

void TCompareNamesDlg::ShowArrows()
{
    const bool right = RightChk->isChecked();
    for (TNameBox* box : {Box1, Box2}) {
        // A name counts as cut when its width in the current font is larger than its label. The
        // arrow appears on the side where text is hidden: the beginning when right-aligned, and
        // the end when left-aligned.
        const bool cut = box->Name->fontMetrics().horizontalAdvance(box->Name->text()) > box->Name->width();
        box->ArrowA->setVisible(cut && right);
        box->ArrowB->setVisible(cut && !right);
    }
}

void TCompareNamesDlg::showEvent(QShowEvent* event)
{
    TDialogFrame::showEvent(event);
    FormShow();
}

void TCompareNamesDlg::resizeEvent(QResizeEvent* event)
{
    TDialogFrame::resizeEvent(event);
    // The boxes are placed again before the arrows are checked, because whether a name is cut
    // depends on the new label widths.
    Box1->Place();
    Box2->Place();
    ShowArrows();
}
