/*
 * Checks what a screen reader gets from the program's controls through the accessibility
 * interfaces Qt hands to the platform bridge: names, roles, values, text runs and edit access.
 * Each test builds a throwaway window of real widgets, shows it where focus or layout matters, and
 * queries each control through Read each time it needs one. The project's own pieces come in
 * through ReadAsSpinBox, which makes a plain line edit read as a spin box with the range held by a
 * second object, NameControls, run over a finished window, and TNumberEdit, which is expected to
 * read as a spin box by itself.
 */
#include "model/ui/AccessibleNames.h"
#include "model/ui/NumberEdit.h"
#include "model/ui/SteppedFieldAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// What a screen reader reads of a control's value, through the accessibility tree as the platform's
// bridge reads it. (What reaches the bus, and when, is measured on a real one: bench/a11y-events.)
namespace {

// Returns whatever interface Qt's accessibility layer provides for the object, or null when none
// is available; callers assert non-null wherever they go on to use it.
QAccessibleInterface* Read(QObject* o)
{
    return QAccessible::queryAccessibleInterface(o);
}

} // namespace

TEST(AccessibleValues, AComboBoxReadsItsLabelAsNameAndItsChoiceAsText)
{
    // The window is the parent of every widget made below, so all of them are deleted with it when
    // the test returns.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Variation:"), &window);
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("Fixed"), QStringLiteral("Variable")});
    layout->addWidget(label);
    layout->addWidget(combo);
    window.show();
    // The key click further down needs a shown window, and the wait stops the test here rather
    // than letting later checks run against a window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface* a = Read(combo);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::ComboBox);
    // The name comes from the label beside the box without its trailing colon: "Variation:" reads
    // as "Variation".
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Variation"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("Fixed"));
    ASSERT_NE(a->textInterface(), nullptr);
    // Offsets 0 to -1 ask for the whole text, which for a box that cannot be edited is the current
    // choice.
    EXPECT_EQ(a->textInterface()->text(0, -1), QStringLiteral("Fixed"));

    combo->setFocus();
    // Down moves the box from "Fixed" to "Variable", and the same interface then reports the new
    // choice.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(a->textInterface()->text(0, -1), QStringLiteral("Variable"));
    // Selected whole, as the box shows it: a screen reader takes the inserted new choice as its value.
    int start = -1, end = -1;
    a->textInterface()->selection(0, &start, &end);
    // The selection 0..8 covers all of "Variable", which is eight characters long.
    EXPECT_EQ(std::pair(start, end), std::pair(0, 8));
}

TEST(AccessibleValues, ButtonsThatStayDownReadAsRadioButtonsOfTheirGroupOrAsCheckBoxes)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // Each button is checkable, named only through its accessible name, and placed in the row, so
    // its role depends only on whether a group holds it.
    auto make = [&](const char* hint) {
        auto* b = new QToolButton(&window);
        b->setCheckable(true);
        b->setAccessibleName(QLatin1String(hint));
        layout->addWidget(b);
        return b;
    };
    QToolButton* one = make("Display one-line");
    QToolButton* two = make("Display two-line");
    QToolButton* reverse = make("Reverse order");
    // Only "one" and "two" join the group, so only they read as radio buttons; "reverse" stays
    // alone and reads as a check box.
    auto* group = new QButtonGroup(&window);
    group->addButton(one);
    group->addButton(two);
    two->setChecked(true);
    // A frame drawn as a vertical line should read as a separator rather than as a plain frame.
    auto* line = new QFrame(&window);
    line->setFrameShape(QFrame::VLine);
    layout->addWidget(line);
    window.show();

    EXPECT_EQ(Read(one)->role(), QAccessible::RadioButton);
    EXPECT_FALSE(Read(one)->state().checked);
    EXPECT_TRUE(Read(two)->state().checked);
    EXPECT_EQ(Read(two)->text(QAccessible::Name), QStringLiteral("Display two-line"));
    EXPECT_EQ(Read(reverse)->role(), QAccessible::CheckBox);
    ASSERT_NE(Read(one)->actionInterface(), nullptr);
    // The toggle action checks the button as a click would, which the next check reads from the
    // widget itself.
    Read(one)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(one->isChecked());
    EXPECT_EQ(Read(line)->role(), QAccessible::Separator);
}

TEST(AccessibleValues, TabEntersARadioGroupAtItsCheckedButtonAndLeavesItWithTheNext)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* no = new QRadioButton(QStringLiteral("No"), &window);
    auto* automatically = new QRadioButton(QStringLiteral("Automatically"), &window);
    auto* byPart = new QRadioButton(QStringLiteral("By part"), &window);
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    // Focus order follows creation order here, so Tab goes from "before" to the group and then to
    // "after".
    for (QWidget* w : std::initializer_list<QWidget*>{before, no, automatically, byPart, after})
        layout->addWidget(w);
    auto* group = new QButtonGroup(&window);
    for (QRadioButton* b : {no, automatically, byPart})
        group->addButton(b);
    automatically->setChecked(true);
    window.show();
    // Focus moves only inside the active window, so the test waits for activation rather than just
    // exposure.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    // Tab skips "No" and lands on the checked "Automatically".
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), automatically);
    // A second Tab leaves the group at once, skipping "By part", and goes on to "after".
    QTest::keyClick(automatically, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    // Backtab comes back into the group at its checked button, not at its last one.
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), automatically);
    // An arrow key moves within the group and chooses; Tab then enters at the new choice.
    QTest::keyClick(automatically, Qt::Key_Down);
    EXPECT_TRUE(byPart->isChecked());
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), byPart);
}

TEST(AccessibleValues, AFieldSteppedByArrowsReadsItsNumberAndTheirRange)
{
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("12"), &window);
    // The stepper is a bare QObject that carries the range as the dynamic properties "minimum" and
    // "maximum".
    QObject stepper;
    stepper.setProperty("minimum", 1);
    stepper.setProperty("maximum", 999);
    // Asked for before, as a field whose text is set while its window is built.
    ASSERT_NE(Read(field), nullptr);
    // From here on the field should read as a spin box whose range is taken from the stepper's
    // properties.
    ReadAsSpinBox(field, &stepper);
    QAccessibleInterface* a = Read(field);
    ASSERT_NE(a->valueInterface(), nullptr);
    EXPECT_EQ(a->role(), QAccessible::SpinBox);
    // The current value is the field's text "12" read as an integer.
    EXPECT_EQ(a->valueInterface()->currentValue(), QVariant(12));
    EXPECT_EQ(a->valueInterface()->minimumValue(), QVariant(1));
    EXPECT_EQ(a->valueInterface()->maximumValue(), QVariant(999));
    ASSERT_NE(a->textInterface(), nullptr);
    EXPECT_EQ(a->textInterface()->text(0, -1), QStringLiteral("12"));
    // Inserting "3" at offset 2 appends it to "12", so the widget's own text becomes "123".
    a->editableTextInterface()->insertText(2, QStringLiteral("3"));
    EXPECT_EQ(field->text(), QStringLiteral("123"));
}

TEST(AccessibleValues, AButtonCaptionSetOffByBlanksReadsWithout)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The caption starts with two blanks; NameControls runs after the button exists so that it can
    // find it.
    auto* button = new QPushButton(QStringLiteral("  Batch file"), &window);
    layout->addWidget(button);
    NameControls(&window);
    EXPECT_EQ(Read(button)->text(QAccessible::Name), QStringLiteral("Batch file"));
}

// Every one-line field gives its text's attributes as one run over the whole text, at every offset: a
// screen reader builds what it speaks from those runs, and an empty run leaves out the last character.
TEST(AccessibleValues, EveryOneLineFieldGivesItsTextAsOneRun)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new QLineEdit(QStringLiteral(".bashrc"), &window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("/e, %1"));
    auto* stepped = new QLineEdit(QStringLiteral("120"), &window);
    // This stepper has no range properties; only the text run and the role are checked for this
    // field.
    auto* arrows = new QObject(&window);
    ReadAsSpinBox(stepped, arrows);
    // A number edit for 0 to 99, step 1, with at most two digits.
    auto* number = new TNumberEdit(&window, 0, 99, 1, 2);
    number->SetValue(42);
    auto* time = new QTimeEdit(QTime(7, 30), &window);
    // The format pads the hour, so 7:30 shows as "07:30".
    time->setDisplayFormat(QStringLiteral("hh:mm"));
    for (QWidget* w : std::initializer_list<QWidget*>{plain, combo, stepped, number, time})
        layout->addWidget(w);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // An editable combo's text lives in its line edit, so that child is read instead of the combo
    // itself.
    const std::pair<QWidget*, QString> fields[] = {{plain, QStringLiteral(".bashrc")},
                                                   {combo->lineEdit(), QStringLiteral("/e, %1")},
                                                   {stepped, QStringLiteral("120")},
                                                   {number, QStringLiteral("42")},
                                                   {time, QStringLiteral("07:30")}};
    for (const auto& [field, whole] : fields) {
        QAccessibleInterface* a = Read(field);
        ASSERT_NE(a, nullptr);
        QAccessibleTextInterface* text = a->textInterface();
        ASSERT_NE(text, nullptr) << whole.toStdString();
        EXPECT_EQ(text->text(0, text->characterCount()), whole);
        // Offsets run up to and including the text's length, so the end position is checked too;
        // for ".bashrc" offsets 0 to 7 must each report the run 0..7.
        for (int offset = 0; offset <= whole.size(); ++offset) {
            int start = -1, end = -1;
            text->attributes(offset, &start, &end);
            EXPECT_EQ(std::pair(start, end), std::pair(0, int(whole.size()))) << whole.toStdString();
        }
        ASSERT_NE(a->editableTextInterface(), nullptr);
    }
    EXPECT_EQ(Read(number)->role(), QAccessible::SpinBox);
    EXPECT_EQ(Read(number)->valueInterface()->currentValue(), QVariant(42));
    EXPECT_EQ(Read(stepped)->role(), QAccessible::SpinBox);
    EXPECT_EQ(Read(plain)->role(), QAccessible::EditableText);

    // A password reads no text, only that it is one; a read-only field cannot be edited through it.
    plain->setEchoMode(QLineEdit::Password);
    // A password field gives an empty text to the reader.
    EXPECT_EQ(Read(plain)->textInterface()->text(0, -1), QString());
    EXPECT_TRUE(Read(plain)->state().passwordEdit);
    EXPECT_NE(Read(plain)->text(QAccessible::Value), QStringLiteral(".bashrc"));
    plain->setEchoMode(QLineEdit::Normal);
    // Echo mode goes back to normal first, so only the read-only flag decides what the following
    // checks see.
    plain->setReadOnly(true);
    // Read-only takes away the editable text interface while the field still reports its read-only
    // state.
    EXPECT_EQ(Read(plain)->editableTextInterface(), nullptr);
    EXPECT_TRUE(Read(plain)->state().readOnly);
}
