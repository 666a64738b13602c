#include "model/ui/RowHeight.h"

#include <QFontMetrics>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

// A row shows capitals with accents and descenders whole: it is at least as high as its font, and the
// ink of "Ü" and "g", centred on the font's height as the style draws it, stays inside the row.
TEST(RowHeight, RowsHoldAccentedCapitalsAndDescenders)
{
    for (const int points : {7, 8, 9, 11, 14}) {
        QTreeView view;
        QFont font = view.font();
        font.setPointSize(points);
        view.setFont(font);
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("\u00DCbersicht g")));
        view.setModel(&model);
        UseFullRowHeight(&view);
        const QFontMetrics m(font);
        const int row = view.sizeHintForRow(0);
        EXPECT_GE(row, m.height() + 2) << points;
        const int top = (row - m.height()) / 2;
        const QRect ink = m.tightBoundingRect(QStringLiteral("\u00DCg"));
        EXPECT_GE(top + m.ascent() + ink.top(), 0) << points;
        EXPECT_LE(top + m.ascent() + ink.bottom(), row - 1) << points;
    }
}
