#include "config/ui/OptionsDlg.h"

#include "app/MainCommands.h"
#include "app/ui/FileDialogs.h"
#include "config/OptionsPage.h"
#include "config/OptionsTestSupport.h"
#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "model/ui/NumberEdit.h"
#include "platform/NativePath.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Records the main window's commands the dialog runs; has those the test gives it.
class cRecordingCommands : public cMainCommands
{
public:
    QList<cMainCommand> Available;
    QList<cMainCommand> Ran;
    bool HasCommand(cMainCommand command) const override { return Available.contains(command); }
    void RunCommand(cMainCommand command) override { Ran << command; }
};

class OptionsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainCommands(&Commands);
        SetDialogHelpHandler([this](const QString& topic) { HelpTopics << topic; });
        Parameters.InitProfile();
        OpenOptionsAtPage = false;
    }
    void TearDown() override
    {
        SetMainCommands(nullptr);
        SetDialogHelpHandler({});
        SetFileChooser({});
        OpenOptionsAtPage = false;
    }

    template <class T> static T* Find(const TOptionsDlg& d, const char* name)
    {
        T* w = d.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    cIniScope Ini;
    ScriptedUi Script;
    cRecordingCommands Commands;
    QStringList HelpTopics;
};

TEST_F(OptionsDlgTest, EveryBoundFieldSurvivesTheDialog)
{
    const auto defaults = DefaultOptions();
    ChangeEveryBoundField(Parameters, *defaults);
    TOptionsDlg d;
    const auto stored = DefaultOptions();
    d.StoreParameters(*stored, false);
    ExpectBoundFieldsEqual(*stored, Parameters);
}

TEST_F(OptionsDlgTest, StoringRulesThroughTheControls)
{
    Parameters.Size1Value = 5;
    Parameters.Size1Unit = 3;
    Parameters.Size2Value = 100;
    Parameters.Size2Unit = 2;
    Parameters.OrphanModeD1 = omDelete;
    Parameters.MidnightHours = 0;
    Parameters.AgeMode = amNoLimit | AgeModeInvert;
    TOptionsDlg d;
    EXPECT_FALSE(Find<QCheckBox>(d, "InvertAgeChk")->isEnabled());
    Find<TNumberEdit>(d, "Percentage1Edt")->SetText("1");
    Find<TNumberEdit>(d, "SizeDifferencesFactorEdt")->SetText("0");
    Find<TNumberEdit>(d, "RelativeEdt")->SetText("");
    QTest::keyClicks(Find<TNumberEdit>(d, "RelativeEdt"), "x");
    Find<QCheckBox>(d, "MidnightChk")->setChecked(false);
    Find<QRadioButton>(d, "ShortenPaths3Rdo")->setChecked(true);
    Find<QLineEdit>(d, "ShortenPathsEdt")->setText("Data\\");

    d.StoreParameters(Parameters, true);
    EXPECT_EQ(Parameters.Size1Value, 100);
    EXPECT_EQ(Parameters.Size1Unit, 2);
    EXPECT_EQ(Parameters.Size2Value, 5);
    EXPECT_EQ(Parameters.Size2Unit, 3);
    EXPECT_EQ(Parameters.OrphanModeD1, omDelete);
    EXPECT_EQ(Parameters.MidnightHours, 0);
    EXPECT_EQ(Parameters.AgeMode, amNoLimit);
    EXPECT_EQ(Parameters.PercentageThreshold, 5);
    EXPECT_EQ(Parameters.SizeDifferencesFactor, 2);
    EXPECT_EQ(Parameters.RelativeAge, 0);
    EXPECT_EQ(Parameters.ShortenPaths, 2);
    EXPECT_EQ(Parameters.PathOffset, "\\Data");
}

// Opening at a page -------------------------------------------------------------------------------

TEST_F(OptionsDlgTest, OpensAtTheStoredPage)
{
    struct
    {
        int Page, List, Tab;
        const char* Topic;
    } cases[] = {
        {21, 1, 5, "DirectoryOptions"}, {14, 0, 0, "Scope"}, {48, 0, 0, "Scope"}, {8, 0, 8, "Automation"}};
    for (const auto& k : cases) {
        Parameters.OptionsPage = k.Page;
        TOptionsDlg d;
        EXPECT_EQ(d.Notebook->currentIndex(), k.List) << k.Page;
        EXPECT_EQ(d.PageControl->currentIndex(), k.Tab) << k.Page;
        HelpTopics.clear();
        QTest::keyClick(d.PageControl->currentWidget(), Qt::Key_F1);
        EXPECT_EQ(HelpTopics, QStringList{k.Topic});
        EXPECT_EQ(d.TopLbl->text(),
                  k.List ? "Options for Destinations of Type Directory" : "General Options");
    }
}

TEST_F(OptionsDlgTest, ARequestServesOneOpening)
{
    Parameters.OptionsPage = 3;
    RequestOptionsPage(16);
    {
        TOptionsDlg d;
        EXPECT_EQ(d.Notebook->currentIndex(), 1);
        EXPECT_EQ(d.MyHelpContext, "DirectoryOptions");
    }
    TOptionsDlg d;
    EXPECT_EQ(d.Notebook->currentIndex(), 0);
    EXPECT_EQ(d.PageControl->currentIndex(), 3);
    EXPECT_EQ(d.MyHelpContext, "Orphans");
}

TEST_F(OptionsDlgTest, OkStoresThePageShownAndMarksTheProfileChanged)
{
    Parameters.Retry = 0;
    {
        TOptionsDlg d;
        d.SelectLst->setCurrentRow(0);
        d.SelectLstClick();
        d.PageControl->setCurrentIndex(OptionsAutomationTab);
        Find<TNumberEdit>(d, "RetryEdt")->SetText("4");
        d.OKBtn->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Parameters.OptionsPage, 8);
    EXPECT_EQ(Parameters.Retry, 4);
    EXPECT_TRUE(Parameters.IsDirty);
    TOptionsDlg again;
    EXPECT_EQ(again.PageControl->currentIndex(), 8);
}

TEST_F(OptionsDlgTest, CancelChangesNothing)
{
    Parameters.Retry = 3;
    TOptionsDlg d;
    Find<TNumberEdit>(d, "RetryEdt")->SetText("9");
    d.CancelBtn->click();
    EXPECT_EQ(Parameters.Retry, 3);
    EXPECT_FALSE(Parameters.IsDirty);
}

// Defaults for new profiles -----------------------------------------------------------------------

TEST_F(OptionsDlgTest, WriteThenANewProfileCarriesTheWrittenOptions)
{
    TOptionsDlg d;
    Find<TNumberEdit>(d, "RetryEdt")->SetText("9");
    Find<QCheckBox>(d, "VerifyChk")->setChecked(true);
    d.WriteBtn->click();
    EXPECT_TRUE(Script.Boxes.empty());
    cParameters fresh;
    fresh.InitProfile();
    EXPECT_EQ(fresh.Retry, 9);
    EXPECT_TRUE(fresh.Verify);
}

TEST_F(OptionsDlgTest, ReadLoadsTheDefaultsAndKeepsTheProfilesCommands)
{
    auto defaults = DefaultOptions();
    defaults->Retry = 6;
    defaults->AppName = QStringLiteral("Editor");
    defaults->WriteIni(imOptions);
    Parameters.BeforeExecs.Add(QStringLiteral("C:\\tools\\prepare"));
    TOptionsDlg d;
    d.ReadBtn->click();
    EXPECT_EQ(Find<TNumberEdit>(d, "RetryEdt")->Text(), "6");
    EXPECT_EQ(d.AppCbo->currentText(), "Editor");
    EXPECT_EQ(Find<QLabel>(d, "LastRunLbl")->text(), "(none so far)");
    d.OKBtn->click();
    EXPECT_EQ(Parameters.Retry, 6);
    EXPECT_EQ(Parameters.BeforeExecs.Count(), 1);
}

// Sound and message rows --------------------------------------------------------------------------

TEST_F(OptionsDlgTest, SoundRowButtonsFollowTheRowTouched)
{
    Parameters.Problem2Sound = false;
    Parameters.Problem2Beep = false;
    Parameters.Problem2File.clear();
    TOptionsDlg d;
    d.SelectPage(6);
    d.show();
    EXPECT_FALSE(d.BrowseABtn->isEnabled()); // until a row is touched
    auto* sound = Find<QCheckBox>(d, "SoundA2Chk");
    auto* file = Find<QLineEdit>(d, "FileA2Edt");
    QTest::mouseClick(sound, Qt::LeftButton);
    EXPECT_TRUE(Find<QRadioButton>(d, "BeepA2Rdo")->isEnabled());
    EXPECT_TRUE(file->isEnabled());
    EXPECT_TRUE(d.BrowseABtn->isEnabled());
    EXPECT_FALSE(d.PlayABtn->isEnabled());
    EXPECT_EQ(d.Edit(), file);
    QTest::keyClicks(file, "a.wav");
    EXPECT_TRUE(d.PlayABtn->isEnabled());
    QTest::mouseClick(sound, Qt::LeftButton);
    EXPECT_FALSE(file->isEnabled());
    EXPECT_FALSE(d.BrowseABtn->isEnabled());
    EXPECT_FALSE(d.PlayABtn->isEnabled());
}

TEST_F(OptionsDlgTest, PlayPlaysAnExistingFileAndReportsAMissingOne)
{
    TempTree tree;
    tree.File("ding.wav", QByteArray("RIFF"));
    TOptionsDlg d;
    d.SelectPage(7);
    d.show();
    auto* file = Find<QLineEdit>(d, "FileB3Edt");
    Find<QCheckBox>(d, "SoundB3Chk")->setChecked(true);
    Find<QRadioButton>(d, "FileB3Rdo")->setChecked(true);
    QTest::mouseClick(file, Qt::LeftButton);
    file->setText(FromNativePath(tree.Path("ding.wav")));
    ASSERT_TRUE(d.PlayBBtn->isEnabled());
    d.PlayBBtn->click();
    EXPECT_EQ(Script.Sounds, QStringList{tree.Path("ding.wav") + " sync"})
        << (Script.Boxes.empty() ? QString() : Script.Boxes[0].Text).toStdString();

    file->setText(FromNativePath(tree.Path("gone.wav")));
    d.PlayBBtn->click();
    EXPECT_EQ(Script.Sounds.size(), 1);
    ASSERT_EQ(Script.Boxes.size(), 1u);
    EXPECT_EQ(Script.Boxes[0].Text, "Cannot open file \"" + FromNativePath(tree.Path("gone.wav")) + "\".");
    EXPECT_EQ(Script.Boxes[0].Caption, d.windowTitle());
    EXPECT_EQ(Script.Boxes[0].Type, mtError);
}

TEST_F(OptionsDlgTest, MessageRowBrowsesForMessagesAndOpens)
{
    RecordingLauncher launcher;
    TOptionsDlg d;
    d.SelectPage(7);
    d.show();
    Find<QCheckBox>(d, "MessageB1Chk")->setChecked(true);
    auto* file = Find<QLineEdit>(d, "File2B1Edt");
    QTest::mouseClick(file, Qt::LeftButton);
    EXPECT_TRUE(d.BrowseBBtn->isEnabled());
    EXPECT_FALSE(d.PlayBBtn->isEnabled());

    cFileChoice asked;
    SetFileChooser([&](const cFileChoice& choice) {
        asked = choice;
        return QStringLiteral("C:\\notes\\start.rtf");
    });
    d.BrowseBBtn->click();
    EXPECT_EQ(asked.Title, "Message");
    EXPECT_EQ(asked.DefaultExt, "rtf");
    EXPECT_EQ(file->text(), "C:\\notes\\start.rtf");
    EXPECT_TRUE(d.OpenBBtn->isEnabled());
    d.OpenBBtn->click();
    EXPECT_EQ(launcher.Opens, QStringList{ToNativePath("C:\\notes\\start.rtf")});
}

// Other windows and the application list ----------------------------------------------------------

TEST_F(OptionsDlgTest, ButtonsToOtherWindowsNeedTheirCommands)
{
    Commands.Available = {cMainCommand::Preview, cMainCommand::Scheduler, cMainCommand::Shortcut};
    Parameters.IsNew = true;
    {
        TOptionsDlg d;
        EXPECT_TRUE(d.PreviewBtn->isEnabled());
        EXPECT_FALSE(d.LogBtn->isEnabled());
        EXPECT_TRUE(d.SchedulerBtn->isEnabled());
        EXPECT_FALSE(d.ShortcutBtn->isEnabled()); // a new profile has no file to point at
    }
    Parameters.IsNew = false;
    TOptionsDlg d;
    ASSERT_TRUE(d.ShortcutBtn->isEnabled());
    d.PreviewBtn->click();
    d.SchedulerBtn->click();
    d.ShortcutBtn->click();
    EXPECT_EQ(Commands.Ran,
              (QList<cMainCommand>{cMainCommand::Preview, cMainCommand::Scheduler, cMainCommand::Shortcut}));
}

TEST_F(OptionsDlgTest, ApplicationListOffersFiveOrSixEntries)
{
    for (const auto& [name, count] : {std::pair{"Microsoft Excel", 5}, std::pair{"Editor", 6}}) {
        Parameters.AppName = QString::fromUtf8(name);
        Parameters.AutoApp = true;
        TOptionsDlg d;
        EXPECT_EQ(d.AppCbo->count(), count);
        EXPECT_EQ(d.AppCbo->currentText(), name);
        EXPECT_TRUE(d.AppCbo->isEnabled());
    }
}

} // namespace
