#include "model/ui/TextFit.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <algorithm>

QSize GetTextExtent(const QFontMetrics& metrics, const QString& s)
{
    return QSize(metrics.horizontalAdvance(s), metrics.height());
}

QSize CanvasTextExtent(const QFont& font, const QString& s)
{
    return GetTextExtent(QFontMetrics(font), s);
}

int CanvasTextWidth(const QFont& font, const QString& s)
{
    return QFontMetrics(font).horizontalAdvance(s);
}

namespace {
// The text left when the middle character is removed, again and again, until Kept characters are
// left: removing at the middle of what is left always widens one gap, so what is left is a head and a
// tail, and the gap (where the ellipsis goes) is where the last removal took place.
struct cShortened
{
    QString Text;
    qsizetype Gap;
};

cShortened KeepOf(const QString& text, qsizetype kept)
{
    const qsizetype gap = std::max<qsizetype>((kept + 1) / 2 - 1, 1);
    return {text.left(gap) + text.right(kept - gap), gap};
}
} // namespace

QString FitTextToWidth(const QWidget* control, const QString& text)
{
    static const QString Ellipsis = QStringLiteral(" ... ");
    if (text.size() <= 2)
        return text;
    const QFontMetrics metrics(control->font());
    const int available = control->width();
    const int room = available - metrics.horizontalAdvance(Ellipsis);
    auto width = [&](qsizetype kept) { return metrics.horizontalAdvance(KeepOf(text, kept).Text); };
    // The longest shortening that fits, never fewer than the first and the last character. Found from
    // the short end, doubling and then halving, so that a very long text costs a few dozen
    // measurements of texts about as long as the result, not one per character.
    qsizetype fitting = 2;
    qsizetype tooLong = text.size();
    for (qsizetype kept = 4; kept < tooLong; kept *= 2) {
        if (width(kept) > room) {
            tooLong = kept;
            break;
        }
        fitting = kept;
    }
    // A text of which a part is wider than the control does not fit whole: it is not measured whole.
    if ((tooLong == text.size() || width(tooLong) <= available) && metrics.horizontalAdvance(text) <= available)
        return text;
    while (tooLong - fitting > 1) {
        const qsizetype middle = fitting + (tooLong - fitting) / 2;
        (width(middle) <= room ? fitting : tooLong) = middle;
    }
    cShortened result = KeepOf(text, fitting);
    result.Text.insert(result.Gap, Ellipsis);
    return result.Text;
}

namespace {
// Shaping a text to measure it is the dearest thing a label does: a fitter remembers what it last
// fitted and to which width, and fits again only when either changed and the label can be seen.
class cLabelFitter : public QObject
{
public:
    explicit cLabelFitter(QLabel* label) : QObject(label), Label(label) { label->installEventFilter(this); }

    void Set(const QString& text, bool fullAsHint)
    {
        Full = text;
        FullAsHint = fullAsHint;
        Fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            Fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void Fit()
    {
        if (!Label->isVisible()) {
            Label->setText(Full);
            if (FullAsHint)
                Label->setToolTip(QString());
            FittedWidth = -1;
            return;
        }
        if (FittedWidth == Label->width() && Fitted == Full)
            return;
        FittedWidth = Label->width();
        Fitted = Full;
        const QString shown = FitTextToWidth(Label, Full);
        Label->setText(shown);
        if (FullAsHint)
            Label->setToolTip(shown == Full ? QString() : Full);
    }

    QLabel* Label;
    QString Full;
    QString Fitted;       // the full text that the label shows fitted
    int FittedWidth = -1; // the width it was fitted to; -1 while the label shows the full text
    bool FullAsHint = false;
};
} // namespace

void SetFittedText(QLabel* label, const QString& text, bool fullAsHint)
{
    cLabelFitter* fitter = nullptr;
    for (QObject* child : label->children())
        if ((fitter = dynamic_cast<cLabelFitter*>(child)))
            break;
    if (!fitter)
        fitter = new cLabelFitter(label);
    fitter->Set(text, fullAsHint);
}

int SetListBoxScrollWidth(QListWidget* listBox)
{
    const QFont font = listBox->font();
    int widest = 0;
    for (int i = 0; i < listBox->count(); ++i)
        widest = std::max(widest, CanvasTextWidth(font, listBox->item(i)->text()));
    const int extent = widest + 5;
    const int rowHeight = listBox->count() > 0 ? std::max(listBox->sizeHintForRow(0), 1) : 0;
    for (int i = 0; i < listBox->count(); ++i)
        listBox->item(i)->setSizeHint(QSize(extent, rowHeight));
    listBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return extent;
}
