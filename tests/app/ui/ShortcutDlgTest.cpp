/*
 * Tests the shortcut dialog against a scratch home tree. The fixture points Parameters at a
 * profile inside that tree and sets HOME into it, so desktop shortcuts are written there; it
 * restores the three Parameters fields afterwards. Modal message boxes and file pickers are
 * answered by zero-delay timers, which are armed before the click that opens them.
 * RecordingLauncher and RecordingCommands capture what the dialog would start or run.
 */
#include "app/ui/ShortcutDlg.h"

#include "model/MainCommands.h"
#include "config/OptionsPage.h"
#include "model/Global.h"
#include "model/MessageBox.h"
#include "model/ui/MyMessageDialogs.h"
#include "platform/NativePath.h"
#include "support/RecordingLauncher.h"
#include "support/ScopedEnv.h"
#include "support/XdgHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Registers itself as the main command handler for its lifetime and offers only the Options
// command. Each run records the options page and the at-page flag that were pending at that
// moment, so a test can see what the dialog asked for.
class RecordingCommands : public cMainCommands
{
public:
    RecordingCommands() { SetMainCommands(this); }
    ~RecordingCommands() override { SetMainCommands(nullptr); }
    bool HasCommand(cMainCommand command) const override { return command == cMainCommand::Options; }
    void RunCommand(cMainCommand command) override
    {
        Run.push_back(command);
        PageAtRun = OptionsPageToOpen;
        AtPage = OpenOptionsAtPage;
    }
    std::vector<cMainCommand> Run;
    int PageAtRun = -1;
    bool AtPage = false;
};

class ShortcutDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SavedName = Parameters.FileName;
        SavedType = Parameters.FileType;
        WasNew = Parameters.IsNew;
        Profile = Home.Tree.File("data/Daily.nrp");
        Parameters.FileName = FromNativePath(Profile);
        Parameters.FileType = ftProfile;
        Parameters.IsNew = false;
    }
    void TearDown() override
    {
        Parameters.FileName = SavedName;
        Parameters.FileType = SavedType;
        Parameters.IsNew = WasNew;
    }

    // Answers the next message box and keeps its text.
    void AnswerBox(int answer)
    {
        // The timer fires only once the message box's own event loop is running, so this must be
        // called before the click that opens the box. A failed ASSERT here returns from the
        // lambda, not from the test.
        QTimer::singleShot(0, [this, answer] {
            auto* box = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            BoxTexts << box->GetFormText();
            box->done(answer);
        });
    }

    XdgHome Home;
    // Home is declared before HomeDir, so it is built before this initializer reads its folder.
    // HOME then points into the scratch tree, which is where the Desktop path checked below comes
    // from.
    ScopedEnv HomeDir{"HOME", QFile::encodeName(Home.Tree.Folder("home"))};
    QString Profile;
    QStringList BoxTexts;
    QString SavedName;
    cFileType SavedType = ftUnknown;
    bool WasNew = false;
};
} // namespace

TEST_F(ShortcutDialog, DesktopShortcutOfTheProfileAndItsTest)
{
    RecordingLauncher launcher;
    // No is answered first and Yes second, so the box texts are recorded in that order and only
    // the second pass may start the program.
    for (const int answer : {int(mrNo), int(mrYes)}) {
        TShortcutDlg dlg;
        EXPECT_TRUE(dlg.DesktopRdo->isChecked());
        EXPECT_EQ(dlg.IniCbo->currentIndex(), 0);
        EXPECT_FALSE(dlg.OverrideCbo->isEnabled());
        AnswerBox(answer);
        dlg.OKBtn->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.Location, Home.Tree.Path("home/Desktop"));
        EXPECT_TRUE(QFile::exists(Home.Tree.Path("home/Desktop/Daily.nrp.desktop")));
    }
    ASSERT_EQ(BoxTexts.size(), 2);
    EXPECT_TRUE(BoxTexts[0].contains(QStringLiteral("The shortcut has been created.")));
    EXPECT_TRUE(BoxTexts[0].contains(QStringLiteral("Do you want to test it now?")));
    // Only Yes starts the program, with the command the entry holds.
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(launcher.Starts[0].Arguments, QStringList{Profile});
}

TEST_F(ShortcutDialog, AFolderThatCannotTakeItKeepsTheDialogOpen)
{
    RecordingLauncher launcher;
    // An empty location and a folder that does not exist both fail. Only the second box text is
    // checked, since it must name the missing path.
    for (const QString& here : {QString(), Home.Tree.Path("missing")}) {
        TShortcutDlg dlg;
        dlg.OtherRdo->setChecked(true);
        dlg.LocationEdt->setText(here);
        AnswerBox(mrOk);
        dlg.OKBtn->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.Location.isEmpty());
    }
    ASSERT_EQ(BoxTexts.size(), 2);
    EXPECT_TRUE(BoxTexts[1].contains(QStringLiteral("could not be created")));
    EXPECT_TRUE(BoxTexts[1].contains(Home.Tree.Path("missing")));
    EXPECT_FALSE(BoxTexts[1].contains(QStringLiteral("has been created")));
    EXPECT_TRUE(launcher.Starts.empty());
}

TEST_F(ShortcutDialog, SwitchesChosenInTheDialog)
{
    const QString here = Home.Tree.Folder("links");
    TShortcutDlg dlg;
    dlg.OtherRdo->setChecked(true);
    dlg.LocationEdt->setText(FromNativePath(here)); // typed with its drive letter, as typed
    // Ini index 3, override index 2 and the mute box show up as "/ini3", "/restore" and "/mute" in
    // the command read back below.
    dlg.IniCbo->setCurrentIndex(3);
    dlg.OverrideChk->click();
    EXPECT_TRUE(dlg.OverrideCbo->isEnabled());
    dlg.OverrideCbo->setCurrentIndex(2);
    dlg.MuteChk->setChecked(true);
    // Choice keeps the location exactly as typed, while the shortcut file is written into the
    // native folder, which is where ShortcutCommand reads it from.
    EXPECT_EQ(dlg.Choice().Here, FromNativePath(here));
    AnswerBox(mrNo);
    dlg.OKBtn->click();
    EXPECT_EQ(ShortcutCommand(here + QStringLiteral("/Daily.nrp.desktop")),
              (QStringList{QCoreApplication::applicationFilePath(), Profile, "/ini3", "/restore", "/mute"}));
}

TEST_F(ShortcutDialog, BrowsedFolderEndsWithABackslashAndChoosesHere)
{
    const QString folder = Home.Tree.Folder("home/Desktop/Links");
    TShortcutDlg dlg;
    // The picker is driven from inside its own modal loop, with directory and selection both set
    // to the folder before accepting. The dialog is expected to append a backslash to the
    // program's form of the path and switch to the Other choice.
    QTimer::singleShot(0, [folder] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->setDirectory(folder);
        picker->selectFile(folder);
        QMetaObject::invokeMethod(picker, "accept");
    });
    dlg.BrowseBtnClick();
    EXPECT_EQ(dlg.LocationEdt->text(), FromNativePath(folder) + QStringLiteral("\\"));
    EXPECT_TRUE(dlg.OtherRdo->isChecked());
}

TEST_F(ShortcutDialog, TextsAndTheAutomationButton)
{
    RecordingCommands commands;
    // Each case pairs IsNew and the file type with the end of the info text. A profile opens the
    // options at page 8 and a batch file at page 2, each with the at-page flag set.
    const struct
    {
        bool IsNew;
        cFileType Type;
        const char* Ends;
    } cases[] = {{true, ftProfile, "command line parameters."},
                 {false, ftProfile, "this profile."},
                 {false, ftBatch, "this batch file."}};
    for (const auto& c : cases) {
        Parameters.IsNew = c.IsNew;
        Parameters.FileType = c.Type;
        TShortcutDlg dlg;
        EXPECT_EQ(dlg.InfoLbl->text(),
                  QStringLiteral("Have a shortcut created to start Nerolt with ") + c.Ends);
        EXPECT_TRUE(dlg.AutomationBtn->isEnabled());
        dlg.AutomationBtn->click();
        EXPECT_EQ(commands.PageAtRun, c.Type == ftProfile ? 8 : 2);
        EXPECT_TRUE(commands.AtPage);
        (void)TakeOptionsPage(0);
    }
    // Three cases give exactly three recorded runs of the Options command.
    EXPECT_EQ(commands.Run.size(), 3u);

    // Opened from an options dialog, the automation controls are off.
    TShortcutDlg fromOptions(nullptr, true);
    EXPECT_FALSE(fromOptions.AutomationBtn->isEnabled());
    EXPECT_FALSE(fromOptions.AutomationLbl->isEnabled());
}

TEST(ShortcutDialogWithoutMainWindow, AutomationNeedsAnOptionsDialog)
{
    // No RecordingCommands is alive in this test, and the dialog comes up with both automation
    // controls disabled.
    TShortcutDlg dlg;
    EXPECT_FALSE(dlg.AutomationBtn->isEnabled());
    EXPECT_FALSE(dlg.AutomationLbl->isEnabled());
}
