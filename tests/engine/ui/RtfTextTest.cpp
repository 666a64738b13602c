/*
 * Tests RtfToHtml and IsRichText by loading the converted HTML into a QTextDocument, as a text box
 * would, then checking its plain text and its character and block formats. The sample document
 * carries font and colour tables, paragraph and character controls, hex and Unicode escapes and a
 * tab. Further cases cover escaped braces, skipped groups and damaged input.
 */
#include "engine/ui/RtfText.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// The document as a text box would hold it.
struct Shown
{
    explicit Shown(const QByteArray& rtf) { Doc.setHtml(RtfToHtml(rtf)); }
    QString Text() const { return Doc.toPlainText(); }
    // The character format at the first occurrence of a word.
    QTextCharFormat FormatOf(const QString& word) const
    {
        // The format is read one character after the start of the match, because charFormat at a
        // position gives the format of the character before it.
        QTextCursor found = Doc.find(word);
        QTextCursor c(&const_cast<QTextDocument&>(Doc));
        c.setPosition(found.selectionStart() + 1);
        return c.charFormat();
    }
    Qt::Alignment AlignmentOf(const QString& word) const
    {
        return Doc.find(word).block().blockFormat().alignment();
    }
    QTextDocument Doc;
};

const QByteArray WordPad = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031"
                           "{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\fswiss\\fprq2 Courier New;}}\r\n"
                           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                           "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
                           "\\pard\\sa200\\sl276\\slmult1\\qc\\b\\f0\\fs32 Backup started\\b0\\fs22\\par\r\n"
                           "\\pard\\cf1 Do not switch off\\cf0 , \\i please\\i0 .\\line Next line\\par\r\n"
                           "\\cf2\\f1 Gr\\'fc\\'dfe \\'80 \\u8364?\\tab end\\par\r\n"
                           "}";
} // namespace

TEST(RtfText, TellsRichTextFromPlainText)
{
    EXPECT_TRUE(IsRichText(WordPad));
    EXPECT_FALSE(IsRichText("Backup started.\r\n"));
    // A leading space makes it plain text: the rich-text mark has to come first.
    EXPECT_FALSE(IsRichText(" {\\rtf1}"));
}

TEST(RtfText, TextParagraphsAndCharacters)
{
    const Shown doc(WordPad);
    EXPECT_EQ(doc.Text(), QString("Backup started\nDo not switch off, please.\nNext line\n"
                                  "Gr\u00FC\u00DFe \u20AC \u20AC\tend"));
}

TEST(RtfText, FormattingIsKept)
{
    const Shown doc(WordPad);
    EXPECT_EQ(doc.FormatOf("Backup").fontWeight(), QFont::Bold);
    // RTF font sizes count half points, so \fs32 is 16 pt.
    EXPECT_EQ(doc.FormatOf("Backup").fontPointSize(), 16);
    EXPECT_EQ(doc.AlignmentOf("Backup") & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(doc.AlignmentOf("switch") & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(doc.FormatOf("switch").foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(doc.FormatOf("switch").fontWeight(), QFont::Bold);
    EXPECT_TRUE(doc.FormatOf("please").fontItalic());
    EXPECT_EQ(doc.FormatOf("Gr").foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(doc.FormatOf("Gr").fontFamilies().toStringList().value(0), "Courier New");
}

TEST(RtfText, EscapesAndDamagedDocuments)
{
    EXPECT_EQ(Shown("{\\rtf1 a\\{b\\}c\\\\d <e> & f}").Text(), "a{b}c\\d <e> & f");
    // \* destinations and \pict groups are dropped, and text in groups never closed is still
    // shown.
    EXPECT_EQ(Shown("{\\rtf1 {\\*\\unknown hidden}{\\pict 0102}shown").Text(), "shown"); // braces missing
    // Extra closing braces are ignored.
    EXPECT_EQ(Shown("{\\rtf1 one}} two}").Text(), "one two");
    EXPECT_EQ(Shown("{\\rtf1\\uc2 x\\u-4064\\'81\\'82y}").Text(), QString("x\uF020y"));
    // A hex escape cut off by the end of the data adds nothing.
    EXPECT_EQ(Shown("{\\rtf1 cut\\'4").Text(), QString("cut"));
}
