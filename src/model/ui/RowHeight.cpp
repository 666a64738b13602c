#include "model/ui/RowHeight.h"

#include <QAbstractItemView>
#include <QFontMetrics>

#include <algorithm>

int FullRowHeight(const QFontMetrics& metrics)
{
    // Capitals with accents and letters with descenders reach the furthest up and down.
    static const QString Tallest = QStringLiteral("\u00C2\u00C5\u00C9\u00D6\u00DC\u0130\u00C7gjpqy|");
    const QRect ink = metrics.tightBoundingRect(Tallest);
    // Rows centre their text on the font's height: what the ink needs beyond it goes on both sides.
    const int over = std::max({0, -ink.top() - metrics.ascent(), ink.bottom() + 1 - metrics.descent()});
    return metrics.height() + 2 * over + 2;
}

QSize cFullHeightDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), FullRowHeight(option.fontMetrics)));
    return size;
}

void UseFullRowHeight(QAbstractItemView* view)
{
    view->setItemDelegate(new cFullHeightDelegate(view));
}
