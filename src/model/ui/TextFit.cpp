#include "model/ui/TextFit.h"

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
