#include "model/ui/SingleLineFields.h"

#include "model/ui/NumberEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

// A field's own validator, as the program options have one: it drops double quotes.
class cNoQuotes : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override
    {
        input.remove(u'"');
        return Acceptable;
    }
};

void Paste(QLineEdit* edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    edit->paste();
}

} // namespace

TEST(SingleLineFields, APastedLineBreakIsDropped)
{
    QDialog dialog;
    auto* plain = new QLineEdit(&dialog);
    auto* quoted = new QLineEdit(&dialog);
    quoted->setValidator(new cNoQuotes(quoted));
    auto* number = new TNumberEdit(&dialog, 0, 999, 1, 3);
    KeepOneLine(&dialog);
    KeepOneLine(&dialog); // a second time changes nothing

    Paste(plain, QStringLiteral("secret\r\n"));
    EXPECT_EQ(plain->text(), "secret");
    plain->setCursorPosition(3);
    Paste(plain, QStringLiteral("a\nb\0c"));
    EXPECT_EQ(plain->text(), "secabcret");
    EXPECT_EQ(plain->cursorPosition(), 6);

    Paste(quoted, QStringLiteral("\"x\"\ry"));
    EXPECT_EQ(quoted->text(), "xy"); // the field's own validator still has its say

    QTest::keyClicks(number, QStringLiteral("12"));
    EXPECT_EQ(number->Text(), "012"); // number fields keep their own validator
}

TEST(SingleLineFields, AnEditStaysWithinTheTypingLimitUnlessItOnlyDeletes)
{
    const struct
    {
        const char* Before;
        const char* After;
        bool Within;
    } cases[] = {
        {"12", "123", true},     // up to the limit
        {"123", "1234", false},  // past it
        {"3600", "360", true},   // back within it
        {"36005", "3605", true}, // one digit deleted from a longer text
        {"36005", "305", true},  // a stretch deleted
        {"36005", "3705", false}, // deleted and typed
        {"3600", "3700", false}, // retyped at the same length
        {"3600", "36000", false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(WithinTypingLimit(QString::fromLatin1(k.Before), QString::fromLatin1(k.After), 3), k.Within)
            << k.Before << " -> " << k.After;
}

TEST(SingleLineFields, ALoadedTextLongerThanTheLimitStaysWhole)
{
    QLineEdit edit;
    LimitTyping(&edit, 4);
    QTest::keyClicks(&edit, QStringLiteral("abcdef"));
    EXPECT_EQ(edit.text(), "abcd");

    const QString loaded = QStringLiteral(" key with blanks ");
    SetWholeText(&edit, loaded);
    EXPECT_EQ(edit.text(), loaded);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), loaded);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), loaded.chopped(1));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("123456"));
    EXPECT_EQ(edit.text(), "1234");
}
