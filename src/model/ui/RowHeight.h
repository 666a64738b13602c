#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QFontMetrics;

// Rows of lists and trees as high as the texts they show: a row gets the font's full height (accents
// above capitals and descenders included) and a pixel of air above and below, never less than the
// style's own height for the row.

// The height a row of text needs in the font.
int FullRowHeight(const QFontMetrics& metrics);

// The item delegate that gives each row at least that height.
class cFullHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Gives the view's rows the full height of its font.
void UseFullRowHeight(QAbstractItemView* view);
