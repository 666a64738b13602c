#include "app/ui/SchedulerDlg.h"
#include "config/ui/ExpressSetupDlg.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {
// The texts of the labels a screen reader reads for the control.
QStringList LabelsOf(QWidget* control)
{
    QStringList texts;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        texts << label->text(QAccessible::Name);
    return texts;
}
} // namespace

// "on" names the days of the Fill dialog as a group; Monday is read as Monday, not as "on".
TEST(LabelRelations, TheFillDialogsMondayIsNotLabelledOn)
{
    TFillDlg dlg;
    QCheckBox* monday = dlg.findChild<QCheckBox*>(QStringLiteral("Day1Chk"));
    ASSERT_NE(monday, nullptr);
    EXPECT_FALSE(LabelsOf(monday).contains(QStringLiteral("on")));
    QWidget* days = dlg.findChild<QWidget*>(QStringLiteral("DaysPnl"));
    ASSERT_NE(days, nullptr);
    EXPECT_TRUE(LabelsOf(days).contains(QStringLiteral("on")));
    EXPECT_EQ(days->focusProxy(), monday);
}

// An example under a field belongs to the field, so it is not read as the window's own text.
TEST(LabelRelations, ExpressSetupsExamplesBelongToTheirFields)
{
    TExpressSetupDlg dlg;
    for (const char* name : {"CompareExampleLbl", "ExcludeExampleLbl"}) {
        const QLabel* example = dlg.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(example, nullptr) << name;
        EXPECT_TRUE(qobject_cast<QLineEdit*>(example->buddy())) << name;
    }
}

// The layer of a notebook's pages is no place of its own: it reads as a plain client area.
TEST(LabelRelations, ANotebooksLayerIsNotALayeredPane)
{
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("One"));
    QStackedWidget* layer = tabs.findChild<QStackedWidget*>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(layer)->role(), QAccessible::Client);
}
