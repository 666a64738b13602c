/*
 * Tests the accessible names NameControls gives to controls, and checks the program's dialogs for
 * buttons a screen reader would read without a name. SpokenName asks Qt's accessibility layer for
 * the name actually read, which includes names Qt takes from button captions and buddy labels.
 * accessibleName shows only what was set explicitly. ExpectEveryControlNamed shows a window and
 * waits for it to appear, then checks every button that is not part of a combo box. The test that
 * changes Parameters.FileType puts it back afterwards.
 */
#include "app/ui/Main.h"
#include "app/ui/SchedulerDlg.h"
#include "app/ui/SimpleImageButton.h"
#include "config/ui/OptionsDlg.h"
#include "config/ui/ProgrammDlg.h"
#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "model/ui/AccessibleNames.h"
#include "support/ScriptedUi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// The name a screen reader reads for a control.
QString SpokenName(QWidget* w)
{
    // A widget without an accessible interface gets an empty name, which ExpectEveryControlNamed
    // reports as a failure.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

bool IsButton(const QWidget* w)
{
    // The parts of a combo box's popup are the combo box's own.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p))
            return false;
    // qobject_cast yields null for anything that is not a button, and null converts to false.
    return qobject_cast<const QAbstractButton*>(w);
}

// Every button of the shown window has a name of its own, not only the title of its group.
void ExpectEveryControlNamed(QWidget& window)
{
    window.show();
    // If the window never appears, ASSERT_TRUE returns from this helper, so no button is checked
    // in a window that is not shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!IsButton(w))
            continue;
        const QString name = SpokenName(w);
        EXPECT_FALSE(name.isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
        // The comparison with the group's title runs only for a non-empty name, since an empty one
        // has already failed above.
        if (const auto* group = qobject_cast<QGroupBox*>(w->parentWidget()); group && !name.isEmpty()) {
            EXPECT_NE(name, group->title()) << w->objectName().toStdString();
        }
    }
}
} // namespace

// Each control here carries one source of name. The picture button uses its tooltip, plus uses its
// SetHint hint, and the spin box uses the label before it in its row. The grid field uses the
// label to its left, the hinted field its tooltip, and an explicit name is kept.
TEST(ControlNames, PicturesTakeTheirHintsFieldsTheCaptionBeforeThem)
{
    QWidget window;
    auto* group = new QGroupBox(QStringLiteral("Diagnosis"), &window);
    auto* picture = new QToolButton(group);
    picture->setIcon(window.style()->standardIcon(QStyle::SP_DirOpenIcon));
    picture->setToolTip(QStringLiteral("Browse for viewer ..."));
    auto* plus = new QToolButton(group);
    plus->setText(QStringLiteral("+"));
    SetHint(plus, QStringLiteral("Add an entry"));
    auto* captioned = new QPushButton(QStringLiteral("&Test"), group);
    auto* slow = new QSpinBox(group);
    auto* buddied = new QLineEdit(group);
    auto* buddy = new QLabel(QStringLiteral("&Key:"), group);
    buddy->setBuddy(buddied);
    auto* gridded = new QLineEdit(group);
    auto* hinted = new QLineEdit(group);
    hinted->setToolTip(QStringLiteral("Right-click for commands"));
    auto* named = new QLineEdit(group);
    named->setAccessibleName(QStringLiteral("Given"));
    auto* rows = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Slow down by"), group));
    row->addWidget(slow);
    row->addWidget(new QLabel(QStringLiteral("milliseconds"), group));
    rows->addLayout(row);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("User name:"), group), 0, 0);
    grid->addWidget(gridded, 0, 1);
    grid->addWidget(buddy, 1, 0);
    grid->addWidget(buddied, 1, 1);
    rows->addLayout(grid);
    for (QWidget* w :
         {static_cast<QWidget*>(picture), static_cast<QWidget*>(plus), static_cast<QWidget*>(captioned),
          static_cast<QWidget*>(hinted), static_cast<QWidget*>(named)})
        rows->addWidget(w);

    // NameControls runs only after the layouts are filled, because the expected names of slow and
    // gridded come from the labels placed before them.
    NameControls(&window);
    EXPECT_EQ(picture->accessibleName(), QStringLiteral("Browse for viewer ..."));
    EXPECT_EQ(plus->accessibleName(), QStringLiteral("Add an entry"));
    EXPECT_EQ(slow->accessibleName(), QStringLiteral("Slow down by"));
    // The grid label "User name:" gives "User name", so the trailing colon is not kept for a
    // caption found by position.
    EXPECT_EQ(gridded->accessibleName(), QStringLiteral("User name"));
    EXPECT_EQ(hinted->accessibleName(), QStringLiteral("Right-click for commands"));
    EXPECT_EQ(named->accessibleName(), QStringLiteral("Given"));
    // Captions and buddies name their controls already.
    EXPECT_TRUE(captioned->accessibleName().isEmpty());
    EXPECT_EQ(SpokenName(captioned), QStringLiteral("Test"));
    EXPECT_TRUE(buddied->accessibleName().isEmpty());
    // A buddy label is read as it stands apart from the access-key ampersand: "&Key:" is read as
    // "Key:", keeping the colon, unlike the grid caption above.
    EXPECT_EQ(SpokenName(buddied), QStringLiteral("Key:"));
}

// A screen reader reads a field by the label that names it as its buddy: twelve "Description:" labels
// read the names of their fields, which tell the rows apart; a label of a field without a name of its
// own reads its text.
TEST(ControlNames, ALabelReadsTheNameOfTheFieldItNames)
{
    QWidget window;
    auto* grid = new QGridLayout(&window);
    QList<QLabel*> labels;
    for (int row = 0; row < 2; ++row) {
        auto* field = new QLineEdit(&window);
        field->setAccessibleName(QStringLiteral("F%1 description").arg(row + 1));
        auto* label = new QLabel(QStringLiteral("Description:"), &window);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        labels << label;
    }
    auto* plain = new QLineEdit(&window);
    auto* plainLabel = new QLabel(QStringLiteral("&Port:"), &window);
    plainLabel->setBuddy(plain);
    grid->addWidget(plainLabel, 2, 0);
    grid->addWidget(plain, 2, 1);

    NameControls(&window);
    EXPECT_EQ(SpokenName(labels[0]), QStringLiteral("F1 description"));
    EXPECT_EQ(SpokenName(labels[1]), QStringLiteral("F2 description"));
    EXPECT_TRUE(plainLabel->accessibleName().isEmpty());
    // A field with no name of its own is read by its buddy's text, "&Port:" without the ampersand.
    // NameControls leaves that label's accessibleName empty.
    EXPECT_EQ(SpokenName(plain), QStringLiteral("Port:"));
}

TEST(ControlNames, EveryControlOfTheProgramOptionsIsNamed)
{
    TProgrammDlg dlg;
    ExpectEveryControlNamed(dlg);
    // A picture button reads its hint, after the name of its group: the three groups have the same.
    EXPECT_EQ(SpokenName(dlg.ShowBrowseBtn),
              QStringLiteral("Show directories: ") + HintOf(dlg.ShowBrowseBtn));
    EXPECT_EQ(SpokenName(dlg.OpenBrowseBtn), QStringLiteral("Open file: ") + HintOf(dlg.OpenBrowseBtn));
    // With two copies, the second parameters field reads which copy it is for.
    dlg.ShowChk->setChecked(true);
    // Both parameter fields, like the browse buttons above, are read with their group's title in
    // front.
    EXPECT_EQ(SpokenName(dlg.ShowBEdt), QStringLiteral("Show directories: Command line parameters"));
    EXPECT_EQ(SpokenName(dlg.ShowCEdt),
              QStringLiteral("Show directories: Command line parameters for the destination directory"));
}

TEST(ControlNames, EveryControlOfTheProfileOptionsIsNamed)
{
    TOptionsDlg dlg;
    ExpectEveryControlNamed(dlg);
    EXPECT_EQ(SpokenName(dlg.findChild<QWidget*>(QStringLiteral("SlowDownEdt"))),
              QStringLiteral("Slow down by"));
}

TEST(ControlNames, TheSchedulersPlusAndMinusAreNamed)
{
    // Parameters is global, so the file type is saved and put back after the inner block has
    // destroyed the dialog. A failed assertion inside ExpectEveryControlNamed returns only from
    // that helper, so the restore still runs.
    const cFileType saved = Parameters.FileType;
    Parameters.FileType = ftProfile;
    {
        TSchedulerDlg dlg;
        ExpectEveryControlNamed(dlg);
        EXPECT_EQ(SpokenName(dlg.PlusBtn), QStringLiteral("Add an entry"));
        EXPECT_EQ(SpokenName(dlg.MinusBtn), QStringLiteral("Remove the selected entries"));
    }
    Parameters.FileType = saved;
}

TEST(ControlNames, TheMainWindowsPictureButtonsAreNamed)
{
    // Declared before the window, so both outlive it: locals are destroyed in reverse order.
    cIniScope ini;
    ScriptedUi ui;
    TMainFrm window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct
    {
        QAbstractButton* Button;
        const char* Name;
    } buttons[] = {{window.FileBtn, "File"},
                   {window.ConfigureBtn, "Configure"},
                   {window.GoBtn, "Go"},
                   {window.HelpBtn, "Help"},
                   {window.ExitBtn, "Exit"}};
    // Each picture button of the main window must read exactly its word, with no group title in
    // front.
    for (const auto& b : buttons)
        EXPECT_EQ(SpokenName(b.Button), QLatin1String(b.Name));
}
