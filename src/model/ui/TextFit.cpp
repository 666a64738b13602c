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

QString FitTextToWidth(const QWidget* control, const QString& text)
{
    static const QString Ellipsis = QStringLiteral(" ... ");
    const QFontMetrics metrics(control->font());
    const int available = control->width();
    const int ellipsisWidth = metrics.horizontalAdvance(Ellipsis);
    QString result = text;
    int extra = 0;
    qsizetype position = -1; // index of the last character removed
    // Remove the middle character while too wide, never the first or the last one.
    while (result.size() > 2 && available < metrics.horizontalAdvance(result) + extra) {
        position = std::max<qsizetype>(result.size() / 2 - 1, 1);
        result.remove(position, 1);
        extra = ellipsisWidth;
    }
    if (position >= 0)
        result.insert(position, Ellipsis);
    return result;
}

namespace {
// Shaping a text to measure it is the dearest thing a label does: a fitter remembers what it last
// fitted and to which width, and fits again only when either changed and the label can be seen.
class cLabelFitter : public QObject
{
public:
    explicit cLabelFitter(QLabel* label) : QObject(label), Label(label) { label->installEventFilter(this); }

    void Set(const QString& text)
    {
        Full = text;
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
            FittedWidth = -1;
            return;
        }
        if (FittedWidth == Label->width() && Fitted == Full)
            return;
        FittedWidth = Label->width();
        Fitted = Full;
        Label->setText(FitTextToWidth(Label, Full));
    }

    QLabel* Label;
    QString Full;
    QString Fitted;       // the full text that the label shows fitted
    int FittedWidth = -1; // the width it was fitted to; -1 while the label shows the full text
};
} // namespace

void SetFittedText(QLabel* label, const QString& text)
{
    cLabelFitter* fitter = nullptr;
    for (QObject* child : label->children())
        if ((fitter = dynamic_cast<cLabelFitter*>(child)))
            break;
    if (!fitter)
        fitter = new cLabelFitter(label);
    fitter->Set(text);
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
