/*
 * Drives TMainFrm through QTest key clicks and accessibility interfaces, then reads the outcome
 * from the widgets and from what the run and end callbacks recorded. The MainKeyboard fixture
 * resets the global flags and Parameters, points the settings at a scoped tree with a Jobs folder,
 * and builds a fresh window for each test. That window's run callback records the profile's file
 * name in Ran instead of running anything, and OnEnd appends each end code to Ends. A test
 * therefore shows that a key press ran, or did not run, a profile by comparing Ran and Ends after
 * the press.
 */
#include "app/ui/Main.h"

#include "app/Startup.h"
#include "app/ui/ClickLabel.h"
#include "app/ui/ConfigurationDialogs.h"
#include "app/ui/SimpleImageButton.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/SettingsTestSupport.h"
#include "platform/Folders.h"
#include "support/ScriptedUi.h"
#include "support/TempTree.h"
#include "support/WhenModalOpen.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

// The main window without a mouse: Tab reaches the picture buttons and the section headings, Space
// and Enter press them, a menu opened from the keyboard is walked with the arrows, and the function
// keys keep their meaning wherever the focus is.
namespace {
class MainKeyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset the globals before the window is built so each test starts from the same state,
        // whatever earlier tests in the process left behind.
        Mute = false;
        Running = false;
        Canceled = false;
        p.InitBatch();
        p.InitProfile();
        p.FillDefaultProfile();
        // Programm options go back to their defaults, and both file lists are emptied; the F1 test
        // fills TopFile[0] itself.
        p.Programm = cProgrammParameters();
        p.TopFile.fill(QString());
        p.OldFile.fill(QString());
        // WriteTestProfile puts Once.nrp and Top.nrp in this folder.
        Ini.Tree.Folder(QStringLiteral("Jobs"));
        SetProgramInvocation(QStringLiteral("/usr/bin/nerolt7"), {});
        // The run callback ignores its arguments and keeps only what follows the last backslash of
        // the profile name, so a name ending in \Jobs\Once.nrp is recorded as "Once.nrp"; with no
        // backslash, lastIndexOf gives -1 and the +1 keeps the whole name.
        Window = std::make_unique<TMainFrm>([this](std::uint8_t, std::uint8_t, bool) {
            Ran << Parameters.ProfileName.mid(Parameters.ProfileName.lastIndexOf(u'\\') + 1);
            return 0;
        });
        Window->OnEnd = [this](int code) { Ends << code; };
        Window->show();
        // Key clicks reach the focus widget only in the active window; the ASSERT ends the test
        // here if activation never happens.
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void TearDown() override
    {
        // Destroy the window before undoing the invocation, the reverse of the order in SetUp.
        Window.reset();
        SetProgramInvocation(QString(), {});
    }

    // The settings scope for this test; its Tree holds the profiles that the tests write.
    cIniScope Ini;
    ScriptedUi Ui;
    std::unique_ptr<TMainFrm> Window;
    // One name per run request, in the order the requests arrived.
    QStringList Ran;
    // Exit codes passed to OnEnd, in order.
    QList<int> Ends;
    // A reference, so every assignment through p changes the global Parameters.
    cParameters& p = Parameters;
};

// Nine Tabs from FileBtn pass five buttons and four headings and then wrap back to FileBtn, so the
// expected list holds ten names.
TEST_F(MainKeyboard, TabVisitsTheButtonsThenTheSectionHeadings)
{
    Window->FileBtn->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, QStringList({"FileBtn", "ConfigureBtn", "GoBtn", "HelpBtn", "ExitBtn", "InfoLbl",
                                    "Top12Lbl", "RecentsLbl", "AutomationLbl", "FileBtn"}));
    // The focus shows: the focused button is drawn otherwise than when it is not.
    Window->GoBtn->setFocus();
    // The same button is grabbed focused and then unfocused, so any pixel difference comes from
    // how focus is drawn.
    const QImage focused = Window->GoBtn->grab().toImage();
    Window->FileBtn->setFocus();
    EXPECT_NE(Window->GoBtn->grab().toImage(), focused);
}

TEST_F(MainKeyboard, SpaceAndEnterPressTheButtonsAndTheMenuOpensAtItsFirstItem)
{
    // RegisterConfigurationDialogs changes a global registry; the copy taken at construction is
    // written back in the destructor, which also runs when an ASSERT leaves the test early.
    struct cRestore
    {
        cConfigurationDialogs Saved = ConfigurationDialogs();
        ~cRestore() { ConfigurationDialogs() = Saved; }
    } restore;
    RegisterConfigurationDialogs();
    // UpdateMenus runs after registration so the menus are rebuilt with the registered dialogs.
    Window->UpdateMenus();
    const struct
    {
        TSimpleImageButton* Button;
        QMenu* Menu;
        Qt::Key Key;
        const char* First;
        const char* Second;
    } cases[] = {
        {Window->FileBtn, Window->FileMnu, Qt::Key_Space, "NewItm", "OpenItm"},
        {Window->ConfigureBtn, Window->ConfigureMnu, Qt::Key_Return, "ExpressSetupItm", "SourceItm"},
        {Window->HelpBtn, Window->HelpMnu, Qt::Key_Enter, "ContentsItm", "IntroductionItm"},
    };
    // Each button is tried with a different key: Space, Return, and the keypad Enter.
    for (const auto& c : cases) {
        c.Button->setFocus();
        QTest::keyClick(c.Button, c.Key);
        ASSERT_TRUE(c.Menu->isVisible()) << c.First;
        // This ASSERT guards the dereference of activeAction on the next line.
        ASSERT_NE(c.Menu->activeAction(), nullptr) << c.First;
        EXPECT_EQ(c.Menu->activeAction()->objectName(), QLatin1String(c.First));
        QTest::keyClick(c.Menu, Qt::Key_Down);
        EXPECT_EQ(c.Menu->activeAction()->objectName(), QLatin1String(c.Second));
        // Escape closes the menu before the next case focuses another button.
        QTest::keyClick(c.Menu, Qt::Key_Escape);
        EXPECT_FALSE(c.Menu->isVisible());
    }

    // Go acts at once.
    WriteTestProfile(Ini.Tree, QStringLiteral("Jobs/Once.nrp"));
    // UpdateMenus runs again now that Once.nrp exists in Jobs, so Go has a profile to run; each
    // key press must add exactly one name to Ran.
    Window->UpdateMenus();
    Window->GoBtn->setFocus();
    QTest::keyClick(Window->GoBtn, Qt::Key_Return);
    EXPECT_EQ(Ran.size(), 1);
    QTest::keyClick(Window->GoBtn, Qt::Key_Space);
    EXPECT_EQ(Ran.size(), 2);
}

TEST_F(MainKeyboard, SectionHeadingsOpenAndCloseTheirSections)
{
    // Space opens the Top 12 section, and the program option pShowTop12 follows the section's
    // state.
    TClickLabel* heading = Window->Sections[TMainFrm::scTop12].Heading;
    heading->setFocus();
    QTest::keyClick(heading, Qt::Key_Space);
    EXPECT_TRUE(Window->SectionExpanded(TMainFrm::scTop12));
    EXPECT_TRUE(p.Programm.pShowTop12);
    // Screen readers get a button whose expanded and collapsed states track the section.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(heading);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Top 12"));
    EXPECT_TRUE(spoken->state().expanded);
    QTest::keyClick(heading, Qt::Key_Return);
    EXPECT_FALSE(Window->SectionExpanded(TMainFrm::scTop12));
    EXPECT_FALSE(spoken->state().expanded);
    EXPECT_TRUE(spoken->state().collapsed);
}

TEST_F(MainKeyboard, AutomationSwitchesAreCheckBoxesThatTabReachesAndSpaceSwitches)
{
    TClickLabel* heading = Window->Sections[TMainFrm::scAutomation].Heading;
    heading->setFocus();
    // The section must be open before Tab can reach the switches inside it.
    QTest::keyClick(heading, Qt::Key_Space);
    ASSERT_TRUE(Window->SectionExpanded(TMainFrm::scAutomation));
    QTest::keyClick(heading, Qt::Key_Tab);
    TClickLabel* run = Window->Switches[TMainFrm::swRun].Lbl;
    EXPECT_EQ(QApplication::focusWidget(), run);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(run);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::CheckBox);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Run after opening"));
    EXPECT_TRUE(spoken->state().checkable);
    EXPECT_TRUE(spoken->state().focusable);
    // The starting value is read rather than assumed, so the test holds for either default of
    // AutoRun.
    const bool was = p.AutoRun;
    EXPECT_EQ(spoken->state().checked, was);
    QTest::keyClick(run, Qt::Key_Space);
    EXPECT_EQ(p.AutoRun, !was);
    EXPECT_EQ(spoken->state().checked, !was);
    // The accessibility toggle action flips the switch back, bringing AutoRun to its starting
    // value.
    spoken->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(p.AutoRun, was);
    // The switches follow in reading order.
    QTest::keyClick(run, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Window->Switches[TMainFrm::swApp].Lbl);
}

TEST_F(MainKeyboard, F1RunsTopTwelveEntryOneWhereverTheFocusIs)
{
    // Entry one of the Top 12 points at a written profile, and UpdateTopTwelve shows it.
    p.TopFile[0] = WriteTestProfile(Ini.Tree, QStringLiteral("Jobs/Top.nrp"), {});
    Window->UpdateTopTwelve();
    // F1 is pressed once on a button and once on a section heading, so Ran must hold Top.nrp
    // twice.
    for (QWidget* focus : {static_cast<QWidget*>(Window->GoBtn),
                           static_cast<QWidget*>(Window->Sections[TMainFrm::scInfo].Heading)}) {
        focus->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    }
    EXPECT_EQ(Ran, QStringList({"Top.nrp", "Top.nrp"}));
}

TEST_F(MainKeyboard, AccessibilityPressesAreRefusedWhileAModalWindowIsOpen)
{
    QAccessibleInterface* go = QAccessible::queryAccessibleInterface(Window->GoBtn);
    ASSERT_NE(go, nullptr);
    ASSERT_NE(go->actionInterface(), nullptr);
    // The same press action serves both while the dialog is open and after it closes.
    const QString press = QAccessibleActionInterface::pressAction();
    WriteTestProfile(Ini.Tree, QStringLiteral("Jobs/Once.nrp"));
    Window->UpdateMenus();

    // Parented to the main window so that exec makes it modal over it.
    QDialog modal(Window.get());
    // exec blocks below, so the presses happen inside this callback while the dialog is up; reject
    // then lets exec return.
    WhenModalOpen<QDialog>([&](QDialog& dialog) {
        for (TSimpleImageButton* button : {Window->GoBtn, Window->ExitBtn, Window->FileBtn}) {
            QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(press);
            // isDown staying false shows that the press was refused rather than started.
            EXPECT_FALSE(button->isDown()) << button->objectName().toStdString();
        }
        EXPECT_FALSE(Window->FileMnu->isVisible());
        dialog.reject();
    });
    modal.exec();
    // Ran stays empty, so Go ran nothing; Ends stays empty, so Exit ended nothing.
    EXPECT_TRUE(Ran.isEmpty());
    EXPECT_TRUE(Ends.isEmpty());

    // Without the dialog the press acts as a click.
    go->actionInterface()->doAction(press);
    EXPECT_EQ(Ran, QStringList{QStringLiteral("Once.nrp")});
}
} // namespace
