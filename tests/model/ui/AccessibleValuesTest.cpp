#include "model/ui/AccessibleNames.h"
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
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// What a screen reader reads of a control's value and hears of its changes, through the accessibility
// tree as the platform's bridge reads it.
namespace {

QAccessibleInterface* Read(QObject* o)
{
    return QAccessible::queryAccessibleInterface(o);
}

// Records what reaches the platform's bridge while it lives.
struct cHeard
{
    struct cEvent
    {
        QAccessible::Event Type;
        QObject* Object;
        QString Text;
    };
    static inline std::vector<cEvent> Events;

    static void Record(QAccessibleEvent* event)
    {
        QString text;
        if (event->type() == QAccessible::TextInserted)
            text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        else if (event->type() == QAccessible::TextRemoved)
            text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        Events.push_back({event->type(), event->object(), text});
    }

    cHeard()
    {
        Events.clear();
        QAccessible::setActive(true);
        // The recorder stands where the bridge does: behind the program's own handler.
        Previous = QAccessible::installUpdateHandler(Record);
        InstallQuietAccessibility();
    }
    ~cHeard()
    {
        QAccessible::installUpdateHandler(Previous);
        InstallQuietAccessibility();
        Events.clear();
    }
    cHeard(const cHeard&) = delete;
    cHeard& operator=(const cHeard&) = delete;

    int Count(QObject* o) const
    {
        return int(std::count_if(Events.begin(), Events.end(), [o](const cEvent& e) { return e.Object == o; }));
    }

    QAccessible::UpdateHandler Previous;
};

} // namespace

TEST(AccessibleValues, AComboBoxReadsItsChoiceAsTextAndTellsANewOneAsInserted)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Variation:"), &window);
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("Fixed"), QStringLiteral("Variable")});
    layout->addWidget(label);
    layout->addWidget(combo);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface* a = Read(combo);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::ComboBox);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Variation"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("Fixed"));
    ASSERT_NE(a->textInterface(), nullptr);
    EXPECT_EQ(a->textInterface()->text(0, -1), QStringLiteral("Fixed"));

    const cHeard heard;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(a->textInterface()->text(0, -1), QStringLiteral("Variable"));
    // The new choice is inserted, and selected, before the old one goes.
    std::vector<std::pair<QAccessible::Event, QString>> told;
    for (const auto& e : cHeard::Events)
        if (e.Object == combo && (e.Type == QAccessible::TextInserted || e.Type == QAccessible::TextRemoved))
            told.emplace_back(e.Type, e.Text);
    const std::vector<std::pair<QAccessible::Event, QString>> expected = {
        {QAccessible::TextInserted, QStringLiteral("Variable")}, {QAccessible::TextRemoved, QStringLiteral("Fixed")}};
    EXPECT_EQ(told, expected);
    int start = -1, end = -1;
    a->textInterface()->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 8));
}

TEST(AccessibleValues, AWindowsControlsAreToldOfOnlyOnceItHasAppeared)
{
    const cHeard heard;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Before"), &window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(label);
    layout->addWidget(field);
    // Built, named and filled before it is shown: nothing of it is told.
    for (int i = 0; i < 50; ++i) {
        label->setText(QStringLiteral("Text %1").arg(i));
        field->setAccessibleName(QStringLiteral("Field %1").arg(i));
    }
    EXPECT_EQ(heard.Count(label) + heard.Count(field), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int atShow = heard.Count(label) + heard.Count(field);
    EXPECT_LE(atShow, 4);
    // Once it has appeared, every change is told, also while it is hidden again.
    label->setText(QStringLiteral("After"));
    EXPECT_GT(heard.Count(label), 0);
    window.hide();
    const int before = heard.Count(field);
    field->setAccessibleName(QStringLiteral("Field hidden"));
    EXPECT_GT(heard.Count(field), before);
}

TEST(AccessibleValues, ButtonsThatStayDownReadAsRadioButtonsOfTheirGroupOrAsCheckBoxes)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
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
    auto* group = new QButtonGroup(&window);
    group->addButton(one);
    group->addButton(two);
    two->setChecked(true);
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
    for (QWidget* w : std::initializer_list<QWidget*>{before, no, automatically, byPart, after})
        layout->addWidget(w);
    auto* group = new QButtonGroup(&window);
    for (QRadioButton* b : {no, automatically, byPart})
        group->addButton(b);
    automatically->setChecked(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), automatically);
    QTest::keyClick(automatically, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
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
    QObject stepper;
    stepper.setProperty("minimum", 1);
    stepper.setProperty("maximum", 999);
    ReadAsSpinBox(field, &stepper);
    QAccessibleInterface* a = Read(field);
    ASSERT_NE(a->valueInterface(), nullptr);
    EXPECT_EQ(a->role(), QAccessible::SpinBox);
    EXPECT_EQ(a->valueInterface()->currentValue(), QVariant(12));
    EXPECT_EQ(a->valueInterface()->minimumValue(), QVariant(1));
    EXPECT_EQ(a->valueInterface()->maximumValue(), QVariant(999));
    ASSERT_NE(a->textInterface(), nullptr);
    EXPECT_EQ(a->textInterface()->text(0, -1), QStringLiteral("12"));
    a->editableTextInterface()->insertText(2, QStringLiteral("3"));
    EXPECT_EQ(field->text(), QStringLiteral("123"));
}

TEST(AccessibleValues, AButtonCaptionSetOffByBlanksReadsWithout)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("  Batch file"), &window);
    layout->addWidget(button);
    NameControls(&window);
    EXPECT_EQ(Read(button)->text(QAccessible::Name), QStringLiteral("Batch file"));
}
