#include "model/ui/NumberEdit.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(NumberEdit, TypingIsLimitedToTheDigits)
{
    TNumberEdit edit(nullptr, 0, 999, 1, 3);
    edit.SetText(QString());
    QTest::keyClicks(&edit, QStringLiteral("-12x345"));
    EXPECT_EQ(edit.Text(), "123");
    EXPECT_EQ(edit.Value(), 123);
}

TEST(NumberEdit, ALoadedValueIsShownWholeAndCanOnlyBeShortened)
{
    const struct
    {
        const char* Loaded;
        int Value;
    } cases[] = {{"3600", 3600}, {"12345", 12345}, {"-3600", -3600}};
    for (const auto& k : cases) {
        TNumberEdit edit(nullptr, 0, 999, 1, 3);
        edit.SetText(QString::fromLatin1(k.Loaded));
        EXPECT_EQ(edit.Text(), k.Loaded);
        EXPECT_EQ(edit.Value(), k.Value) << k.Loaded;

        QTest::keyClicks(&edit, QStringLiteral("7"));
        EXPECT_EQ(edit.Text(), k.Loaded) << "the field grew";
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.Text(), QString::fromLatin1(k.Loaded).chopped(1));
    }
}

TEST(NumberEdit, ALoadedMinusStaysWhileTheDigitsAreEdited)
{
    TNumberEdit edit(nullptr, 0, 999, 1, 3);
    edit.SetText(QStringLiteral("-5"));
    EXPECT_EQ(edit.Value(), -5);
    QTest::keyClicks(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.Value(), -57);
}

TEST(NumberEdit, ANewNumberTypedOverALoadedOneKeepsTheLimit)
{
    TNumberEdit edit(nullptr, 0, 999, 1, 3);
    edit.SetText(QStringLiteral("3600"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("12345"));
    EXPECT_EQ(edit.Text(), "123");
    edit.stepBy(1);
    EXPECT_EQ(edit.Text(), "124");
}
