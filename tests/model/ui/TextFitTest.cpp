/*
 * Tests FitTextToWidth, which shortens a text to a widget's width by cutting out its middle and
 * putting " ... " in its place, plus helpers for a list box's scroll width and a text's extent in
 * a font. Every width is measured with the widget's own font metrics, so the expectations follow
 * whatever font the platform supplies rather than fixed pixel counts.
 */
#include "model/ui/TextFit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Width in pixels of s in w's current font, the same measure the label's width is compared
// against.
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
    // " ... " is five characters long, so the part before it must be a prefix of the original text
    // and the part from dots + 5 on must be a suffix.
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
    // At one pixel nothing fits, so "abc" loses its middle "b" and becomes "a ... c"; longer texts
    // shrink to the same first-and-last form.
    label.resize(1, 20);
    for (const QString& text : {QString("abc"), QString("abcd"), QString("C:\\very\\long\\path\\name.txt")})
        EXPECT_EQ(FitTextToWidth(&label, text), text.left(1) + " ... " + text.right(1)) << text.toStdString();
    EXPECT_EQ(FitTextToWidth(&label, "ab"), "ab"); // nothing left to remove
    EXPECT_EQ(FitTextToWidth(&label, ""), "");
}

// Shortening by halves gives what removing the middle character one at a time gives: the longest
// text that fits with the ellipsis, cut where the last character went.
TEST(TextFit, ShortensAsRemovingOneMiddleCharacterAtATimeDoes)
{
    // Reference model: while more than two characters remain and the text does not fit, remove the
    // character at max(size/2 - 1, 1); the ellipsis only counts once something has been removed.
    // For "abcdefgh" the first cut is at 3 ("d"), the next at 2 ("c"), and " ... " goes in where
    // the last cut was.
    auto oneAtATime = [](const QWidget& w, QString s) {
        const int ellipsis = TextWidth(w, " ... ");
        qsizetype position = -1;
        while (s.size() > 2 && w.width() < TextWidth(w, s) + (position >= 0 ? ellipsis : 0)) {
            position = std::max<qsizetype>(s.size() / 2 - 1, 1);
            s.remove(position, 1);
        }
        return position >= 0 ? s.insert(position, " ... ") : s;
    };
    QLabel label;
    const QString path = "/home/someone/Documents/Projects/Quarterly reports/2024/summary of the year.xlsx";
    for (const QString& text : {path, QString("abcdefgh"), QString("mmmmmmmmmmiiiiiiiiii"), path.repeated(7)}) {
        // The last two widths sit one pixel below and exactly at the full text's width, the
        // boundary where a cut stops being needed.
        for (const int width : {1, 30, 61, 150, 333, TextWidth(label, text) - 1, TextWidth(label, text)}) {
            label.resize(width, 20);
            EXPECT_EQ(FitTextToWidth(&label, text), oneAtATime(label, text)) << width << " " << text.toStdString();
        }
    }
}

// A name as long as a file can hold (a batch file's profile name, say) is fitted at once.
TEST(TextFit, AVeryLongTextIsFittedQuickly)
{
    QLabel label;
    label.resize(400, 20);
    // 100,000 characters, far too many to try one shorter candidate at a time within the time
    // bound below.
    const QString text = QString("0123456789").repeated(10'000);
    FitTextToWidth(&label, text.left(1000)); // the font loaded before the clock starts
    QElapsedTimer timer;
    timer.start();
    const QString fitted = FitTextToWidth(&label, text);
    EXPECT_LT(timer.elapsed(), 50);
    EXPECT_LE(TextWidth(label, fitted), label.width());
    EXPECT_GT(TextWidth(label, fitted) + TextWidth(label, "0"), label.width());
}

TEST(TextFit, ListBoxScrollsOverItsWidestEntry)
{
    QListWidget list;
    // With no entries the result is 5, the margin that is added to the widest entry's width.
    EXPECT_EQ(SetListBoxScrollWidth(&list), 5);
    list.addItems({"short", "a much longer entry of the list", "mid length"});
    const int expected = TextWidth(list, "a much longer entry of the list") + 5;
    EXPECT_EQ(SetListBoxScrollWidth(&list), expected);
    EXPECT_EQ(list.item(0)->sizeHint().width(), expected);
    // Half the needed width, so a horizontal scroll bar must appear.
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
    // An empty string measures zero wide.
    EXPECT_EQ(GetTextExtent(QFontMetrics(font), "").width(), 0);
}
