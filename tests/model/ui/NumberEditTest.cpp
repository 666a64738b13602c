/*
 * Pins down how TNumberEdit, built from a minimum, a maximum, a step and a digit count, treats
 * typed, loaded and screen-reader input. Typing keeps only digits and only up to the digit count,
 * whereas SetText shows a loaded value whole, with its minus sign or extra digits, and lets it
 * only shrink. Its accessible interface reports the shown number, the range and the step, and
 * writes a number set through it back into the text.
 */
#include "model/ui/NumberEdit.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QTest>

#include <gtest/gtest.h>

TEST(NumberEdit, TypingIsLimitedToTheDigits)
{
    TNumberEdit edit(nullptr, 0, 999, 1, 3);
    edit.SetText(QString());
    // The minus and the "x" are refused and the three-digit limit drops "45", leaving "123".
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

        // A field already at or over its digit limit refuses the "7", while Backspace removes the
        // last character.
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
    // The loaded minus stays in front as the digit is added: "-5" becomes "-57".
    QTest::keyClicks(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.Value(), -57);
}

TEST(NumberEdit, ANewNumberTypedOverALoadedOneKeepsTheLimit)
{
    TNumberEdit edit(nullptr, 0, 999, 1, 3);
    edit.SetText(QStringLiteral("3600"));
    edit.selectAll();
    // Typing over the whole selection brings the three-digit limit back, so "12345" keeps only
    // "123", and an arrow then steps it to "124".
    QTest::keyClicks(&edit, QStringLiteral("12345"));
    EXPECT_EQ(edit.Text(), "123");
    edit.stepBy(1);
    EXPECT_EQ(edit.Text(), "124");
}

TEST(NumberEdit, AScreenReaderReadsTheNumberShownAndItsRange)
{
    const struct
    {
        int Min, Max, Step;
        const char* Text;
        int Value;
    } cases[] = {{0, 100, 1, "50", 50}, {1, 999, 5, "3", 3}, {30, 300, 1, "x", 0}, {-5, 5, 1, "-3", -3}};
    for (const auto& k : cases) {
        TNumberEdit edit(nullptr, k.Min, k.Max, k.Step, 3);
        edit.SetText(QString::fromLatin1(k.Text));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&edit);
        ASSERT_TRUE(a && a->valueInterface()) << k.Text;
        EXPECT_EQ(a->role(), QAccessible::SpinBox);
        QAccessibleValueInterface* v = a->valueInterface();
        EXPECT_EQ(v->currentValue(), QVariant(k.Value)) << k.Text;
        EXPECT_EQ(v->minimumValue(), QVariant(k.Min)) << k.Text;
        EXPECT_EQ(v->maximumValue(), QVariant(k.Max)) << k.Text;
        EXPECT_EQ(v->minimumStepSize(), QVariant(k.Step)) << k.Text;
    }
    // A screen reader that sets the number sets the text.
    TNumberEdit edit(nullptr, 0, 100, 1, 3);
    // Setting 42 through the value interface writes "42" into the field.
    QAccessible::queryAccessibleInterface(&edit)->valueInterface()->setCurrentValue(42);
    EXPECT_EQ(edit.Text(), "42");
}
