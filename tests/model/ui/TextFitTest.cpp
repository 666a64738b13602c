#include "model/ui/TextFit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {
int TextWidth(const QWidget& w, const QString& s)
{
    return QFontMetrics(w.font()).horizontalAdvance(s);
}
} // namespace

TEST(TextFit, TextThatFitsIsReturnedUnchanged)
{
    QLabel label;
    const QString text = "C:\\Data\\file.txt";
    label.resize(TextWidth(label, text) + 10, 20);
    EXPECT_EQ(FitTextToWidth(&label, text), text);
}

TEST(TextFit, LongTextIsShortenedInTheMiddle)
{
    QLabel label;
    const QString text = "C:\\Users\\someone\\Documents\\Projects\\Quarterly reports\\2024\\summary.xlsx";
    label.resize(TextWidth(label, text) / 2, 20);
    const QString fitted = FitTextToWidth(&label, text);
    EXPECT_LE(TextWidth(label, fitted), label.width());
    const qsizetype dots = fitted.indexOf(" ... ");
    ASSERT_GT(dots, 0);
    EXPECT_TRUE(text.startsWith(fitted.left(dots)));
    EXPECT_TRUE(text.endsWith(fitted.mid(dots + 5)));
    // Cut no further than needed: within about one character of the label's width.
    EXPECT_GT(TextWidth(label, fitted) + TextWidth(label, "W"), label.width());
}

TEST(TextFit, NarrowLabelKeepsFirstAndLastCharacters)
{
    QLabel label;
    label.resize(1, 20);
    for (const QString& text : {QString("abc"), QString("abcd"), QString("C:\\very\\long\\path\\name.txt")})
        EXPECT_EQ(FitTextToWidth(&label, text), text.left(1) + " ... " + text.right(1)) << text.toStdString();
    EXPECT_EQ(FitTextToWidth(&label, "ab"), "ab"); // nothing left to remove
    EXPECT_EQ(FitTextToWidth(&label, ""), "");
}

TEST(TextFit, ListBoxScrollsOverItsWidestEntry)
{
    QListWidget list;
    EXPECT_EQ(SetListBoxScrollWidth(&list), 5);
    list.addItems({"short", "a much longer entry of the list", "mid length"});
    const int expected = TextWidth(list, "a much longer entry of the list") + 5;
    EXPECT_EQ(SetListBoxScrollWidth(&list), expected);
    EXPECT_EQ(list.item(0)->sizeHint().width(), expected);
    list.resize(expected / 2, 200);
    list.show();
    QCoreApplication::processEvents();
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
}

TEST(TextFit, TextExtentInAFont)
{
    QFont font;
    font.setPointSize(12);
    const QSize size = CanvasTextExtent(font, "Nerolt");
    EXPECT_EQ(size.width(), CanvasTextWidth(font, "Nerolt"));
    EXPECT_EQ(size.height(), QFontMetrics(font).height());
    EXPECT_EQ(GetTextExtent(QFontMetrics(font), "").width(), 0);
}
