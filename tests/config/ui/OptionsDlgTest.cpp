/*
 * Checks the options dialog through its widgets: each test sets the global Parameters, builds a
 * TOptionsDlg, works its controls by object name, then presses OK, Cancel or another button and
 * compares Parameters, the controls or the recorded side effects. The fixture replaces the main
 * window's commands with cRecordingCommands and collects help requests in HelpTopics, while
 * ScriptedUi, RecordingLauncher, TempTree and TempDrives stand in for message boxes and sounds,
 * opened files and started programs, files, and drive letters. SetUp resets the profile and
 * TearDown removes the command, help and file chooser hooks. Cases run in loops with a fresh
 * dialog each time, because the dialog takes its values from Parameters when it is built.
 */
#include "config/ui/OptionsDlg.h"
#include "model/ui/DialogButtons.h"

#include "config/ui/CommandList.h"
#include "engine/streams/Key.h"
#include "engine/transfer/Transfer.h"
#include "engine/transfer/TransferCore.h"
#include "model/ui/ListMoveUi.h"
#include "platform/DriveTable.h"
#include "platform/Folders.h"
#include "platform/KeyState.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"
#include "support/WhenModalOpen.h"

#include "config/OptionsPage.h"
#include "config/OptionsTestSupport.h"
#include "model/Global.h"
#include "model/MainCommands.h"
#include "model/SettingsTestSupport.h"
#include "model/ui/DialogFrame.h"
#include "model/ui/FileDialogs.h"
#include "model/ui/NumberEdit.h"
#include "platform/NativePath.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Records the main window's commands the dialog runs; has those the test gives it.
class cRecordingCommands : public cMainCommands
{
public:
    // The commands HasCommand reports; the dialog's buttons to other windows are enabled only for
    // these, as ButtonsToOtherWindowsNeedTheirCommands expects.
    QList<cMainCommand> Available;
    // Every RunCommand call, in order, duplicates kept.
    QList<cMainCommand> Ran;
    bool HasCommand(cMainCommand command) const override { return Available.contains(command); }
    void RunCommand(cMainCommand command) override { Ran << command; }
};

class OptionsDlgTest : public ::testing::Test
{
protected:
    // Installs the recording commands and a help handler that appends each topic, then resets the
    // global profile so no test sees another's values.
    void SetUp() override
    {
        SetMainCommands(&Commands);
        SetDialogHelpHandler([this](const QString& topic) { HelpTopics << topic; });
        Parameters.InitProfile();
        OpenOptionsAtPage = false;
    }
    // Removes every hook SetUp installed, plus a file chooser a test may have set, so later tests
    // get the defaults; OpenOptionsAtPage is cleared here as well as in SetUp.
    void TearDown() override
    {
        SetMainCommands(nullptr);
        SetDialogHelpHandler({});
        SetFileChooser({});
        OpenOptionsAtPage = false;
    }

    // Looks a child up by object name; it uses EXPECT rather than ASSERT so that it can still
    // return, and it prints the name when nothing is found.
    template <class T> static T* Find(const TOptionsDlg& d, const char* name)
    {
        T* w = d.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // Declared first, so it is destroyed after Script, Commands and HelpTopics.
    cIniScope Ini;
    // Records message boxes (text, caption, type, id, help topic) and sounds instead of showing or
    // playing them; Answer sets the reply for a box id.
    ScriptedUi Script;
    cRecordingCommands Commands;
    // Topics passed to the help handler, in the order they were requested.
    QStringList HelpTopics;
};

// The first line in which two profile files differ, or an empty text when they are equal.
QString FirstDifference(const QByteArray& a, const QByteArray& b)
{
    // Reads the bytes as UTF-16 code units, size / 2 of them, so an odd last byte is dropped, and
    // splits the text at CRLF.
    const auto lines = [](const QByteArray& bytes) {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
            .split(QStringLiteral("\r\n"));
    };
    const QStringList x = lines(a);
    const QStringList y = lines(b);
    // Runs to the longer list; QStringList::value gives an empty string past the end, so a missing
    // line shows up as empty on that side.
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
        if (x.value(i) != y.value(i))
            return QStringLiteral("line %1: \"%2\" / \"%3\"").arg(i + 1).arg(x.value(i), y.value(i));
    // All lines match, yet the bytes can still differ, for example in a dropped odd last byte.
    return a == b ? QString() : QStringLiteral("same lines, other bytes");
}

// Opening the options of a profile and pressing OK leaves every byte of the saved file as a plain
// read and save gives it: values wider than their fields, negative ones, a key longer than the key
// field takes, blanks around texts.
TEST_F(OptionsDlgTest, OkWithoutChangesKeepsTheWholeFile)
{
    // 130 characters: 128 'k's with a blank on each side, more than the 124 that the key field
    // accepts.
    const QString key = QLatin1Char(' ') + QString(128, QLatin1Char('k')) + QLatin1Char(' ');
    const struct
    {
        const char* Name;
        // Applied to the profile before WriteTestProfile writes it.
        std::function<void(cParameters&)> Change;
    } cases[] = {
        {"wider than the fields",
         [](cParameters& p) {
             p.RelativeAge = 1234;
             p.SizeMode = true;
             p.Size1Value = 1000;
             p.Size2Value = 12345;
             p.MidnightHours = 123;
             p.PercentageThreshold = 100;
             p.PercentageCount = 5000;
             p.SizeDifferencesFactor = 100;
             p.Retry = 250;
             p.SlowDown = 12345;
             p.TimeDifference = 3600;
             p.IgnoreDST = 1000;
             // An empty text with object 5000 is a delay of 5000 seconds, the way Entries and
             // CommandListOperations read such entries.
             p.BeforeExecs.AddObject(QString(), 5000);
         }},
        {"negative",
         [](cParameters& p) {
             p.RelativeAge = -1;
             p.Size1Value = -2;
             p.Size2Value = -1;
             p.MidnightHours = -3;
             p.Retry = -4;
             p.SlowDown = -100;
             p.TimeDifference = -3600;
             p.IgnoreDST = -5;
         }},
        {"blanks and a long key",
         [&key](cParameters& p) {
             const QString blanks = QStringLiteral("  %1  ");
             // Each of these texts gets two blanks on both sides around a text holding %s, % and a
             // backslash.
             for (QString* s : {&p.Problem1File, &p.Problem4File, &p.Event1File1, &p.Event1File2,
                                &p.Event2File2, &p.Event5File, &p.AppName, &p.SrcUserName, &p.SrcPassword,
                                &p.DestUserName, &p.DestPassword, &p.AlternativeLabel, &p.DirAesMnemonic,
                                &p.DirAesFileName, &p.DirAesTestFileName})
                 *s = blanks.arg(QStringLiteral("%s%\\x"));
             p.AutoApp = true;
             p.ShortenPaths = 2;
             p.PathOffset = QStringLiteral("\\ Data ");
             p.DirAes = true;
             p.DirAesKey = key;
             p.BeforeExecs.Add(QStringLiteral(" prepare ? -x "));
         }},
    };
    // Baseline first: a plain read and write must reproduce Edge.nrp byte for byte, or a
    // difference caused by the dialog could not be told apart from one caused by loading and
    // saving.
    for (const auto& k : cases) {
        TempTree files;
        const QString path = WriteTestProfile(files, QStringLiteral("Edge.nrp"), k.Change);
        cParameters plain;
        ASSERT_TRUE(plain.Read(path));
        ASSERT_TRUE(plain.Write(ModelPath(files, QStringLiteral("Plain.nrp"))));
        ASSERT_EQ(FirstDifference(files.Read("Plain.nrp"), files.Read("Edge.nrp")), QString()) << k.Name;

        // Loads the same file into the global Parameters that the dialog edits.
        ASSERT_TRUE(Parameters.Read(path));
        {
            TOptionsDlg d;
            d.show();
            d.OKBtn->click();
        }
        ASSERT_TRUE(Parameters.Write(ModelPath(files, QStringLiteral("Dialog.nrp"))));
        EXPECT_EQ(FirstDifference(files.Read("Dialog.nrp"), files.Read("Plain.nrp")), QString()) << k.Name;
    }
}

TEST_F(OptionsDlgTest, StoringRulesThroughTheControls)
{
    // Size1 is 5 in unit 3 and Size2 is 100 in unit 2; after storing, the test expects the two
    // pairs swapped, each value keeping its unit.
    Parameters.Size1Value = 5;
    Parameters.Size1Unit = 3;
    Parameters.Size2Value = 100;
    Parameters.Size2Unit = 2;
    Parameters.OrphanModeD1 = omDelete;
    Parameters.MidnightHours = 0;
    // With no age limit the invert box is disabled, and its bit is dropped on storing, which
    // leaves amNoLimit.
    Parameters.AgeMode = amNoLimit | AgeModeInvert;
    TOptionsDlg d;
    EXPECT_FALSE(Find<QCheckBox>(d, "InvertAgeChk")->isEnabled());
    // Out-of-range entries: a percentage of 1 is expected back as 5, and a factor of 0 as 2.
    Find<TNumberEdit>(d, "Percentage1Edt")->SetText("1");
    Find<TNumberEdit>(d, "SizeDifferencesFactorEdt")->SetText("0");
    // An empty field, then a letter the number field does not take: the value is stored as 0.
    Find<TNumberEdit>(d, "RelativeEdt")->SetText("");
    QTest::keyClicks(Find<TNumberEdit>(d, "RelativeEdt"), "x");
    Find<QCheckBox>(d, "MidnightChk")->setChecked(false);
    // The third radio button is stored as ShortenPaths 2; the offset "Data\" is stored with its
    // backslash moved to the front, giving "\Data".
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
    // OptionsPage holds list row × 16 + tab, as 21 = 1 × 16 + 5 shows; 14 and 48 are both expected
    // to fall back to row 0, tab 0.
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
        // F1 on the shown tab must report that page's topic through the handler set in SetUp.
        QTest::keyClick(d.PageControl->currentWidget(), Qt::Key_F1);
        EXPECT_EQ(HelpTopics, QStringList{k.Topic});
        EXPECT_EQ(d.TopLbl->text(),
                  k.List ? "Options for Destinations of Type Directory" : "General Options");
    }
}

TEST_F(OptionsDlgTest, ThePageShownFollowsTheListsCurrentEntryFromTheKeyboard)
{
    Parameters.OptionsPage = 3;
    TOptionsDlg d;
    d.show();
    d.SelectLst->setFocus();
    // Each typed letter starts a search of its own.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(0);
    struct
    {
        Qt::Key Key;
        int Page;
        const char* Topic;
    } steps[] = {{Qt::Key_Down, 1, "DirectoryOptions"}, {Qt::Key_Up, 0, "Orphans"},
                 {Qt::Key_End, 1, "DirectoryOptions"},  {Qt::Key_Home, 0, "Orphans"},
                 {Qt::Key_D, 1, "DirectoryOptions"},    {Qt::Key_G, 0, "Orphans"}};
    for (const auto& step : steps) {
        QTest::keyClick(d.SelectLst, step.Key);
        EXPECT_EQ(d.Notebook->currentIndex(), step.Page) << step.Key;
        EXPECT_EQ(d.MyHelpContext, step.Topic) << step.Key;
        EXPECT_EQ(d.TopLbl->text(),
                  step.Page ? "Options for Destinations of Type Directory" : "General Options");
        // Lets more than the zero interval pass before the next key.
        QTest::qWait(2);
    }
    // Restored before Enter so the changed global interval does not reach later tests.
    QApplication::setKeyboardInputInterval(interval);
    d.SelectLst->setCurrentRow(1);
    EXPECT_EQ(d.Notebook->currentIndex(), 1);
    // Enter still closes the dialog with OK, on the page shown.
    QTest::keyClick(d.SelectLst, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Row 1, with tab 3 kept from the stored page 3: 16 + 3 = 19.
    EXPECT_EQ(Parameters.OptionsPage, 16 + 3);
}

TEST_F(OptionsDlgTest, ARequestServesOneOpening)
{
    Parameters.OptionsPage = 3;
    // Asks for row 1, tab 0 (16 = 1 × 16 + 0); only the next dialog follows the request.
    RequestOptionsPage(16);
    {
        TOptionsDlg d;
        EXPECT_EQ(d.Notebook->currentIndex(), 1);
        EXPECT_EQ(d.MyHelpContext, "DirectoryOptions");
    }
    // The second dialog goes back to the stored page 3, which is row 0, tab 3.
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
        // OptionsAutomationTab is expected to equal 8, the value checked after OK.
        d.PageControl->setCurrentIndex(OptionsAutomationTab);
        Find<TNumberEdit>(d, "RetryEdt")->SetText("4");
        d.OKBtn->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Parameters.OptionsPage, 8);
    EXPECT_EQ(Parameters.Retry, 4);
    EXPECT_TRUE(Parameters.IsDirty);
    // A new dialog reopens at the page OK stored.
    TOptionsDlg again;
    EXPECT_EQ(again.PageControl->currentIndex(), 8);
}

TEST_F(OptionsDlgTest, CancelChangesNothing)
{
    Parameters.Retry = 3;
    TOptionsDlg d;
    Find<TNumberEdit>(d, "RetryEdt")->SetText("9");
    // Cancel must leave both the value and the dirty flag untouched.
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
    // Writes the dialog's values as the defaults for new profiles, with no question asked.
    d.WriteBtn->click();
    EXPECT_TRUE(Script.Boxes.empty());
    cParameters fresh;
    // A profile set up after the write starts from those defaults.
    fresh.InitProfile();
    EXPECT_EQ(fresh.Retry, 9);
    EXPECT_TRUE(fresh.Verify);
}

TEST_F(OptionsDlgTest, ReadLoadsTheDefaultsAndKeepsTheProfilesCommands)
{
    // Stores defaults first, so that Read has values other than the profile's to load.
    auto defaults = DefaultOptions();
    defaults->Retry = 6;
    defaults->AppName = QStringLiteral("Editor");
    defaults->WriteIni(imOptions);
    // A profile command that must survive Read and OK, which shows that Read leaves the command
    // lists alone.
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
    // Shows the page with the A rows used below.
    d.SelectPage(6);
    d.show();
    EXPECT_FALSE(d.BrowseABtn->isEnabled()); // until a row is touched
    auto* sound = Find<QCheckBox>(d, "SoundA2Chk");
    auto* file = Find<QLineEdit>(d, "FileA2Edt");
    // The first click checks the box and makes row 2 the row that Browse and Play act on; Edit()
    // returns that row's file field.
    QTest::mouseClick(sound, Qt::LeftButton);
    EXPECT_TRUE(Find<QRadioButton>(d, "BeepA2Rdo")->isEnabled());
    EXPECT_TRUE(file->isEnabled());
    EXPECT_TRUE(d.BrowseABtn->isEnabled());
    EXPECT_FALSE(d.PlayABtn->isEnabled());
    EXPECT_EQ(d.Edit(), file);
    QTest::keyClicks(file, "a.wav");
    // Play becomes enabled only once the field holds a file name.
    EXPECT_TRUE(d.PlayABtn->isEnabled());
    // Unchecking disables the row's file field and both buttons again.
    QTest::mouseClick(sound, Qt::LeftButton);
    EXPECT_FALSE(file->isEnabled());
    EXPECT_FALSE(d.BrowseABtn->isEnabled());
    EXPECT_FALSE(d.PlayABtn->isEnabled());
}

TEST_F(OptionsDlgTest, PlayPlaysAnExistingFileAndReportsAMissingOne)
{
    TempTree tree;
    // The file only has to exist; Script records the sound instead of playing it.
    tree.File("ding.wav", QByteArray("RIFF"));
    TOptionsDlg d;
    d.SelectPage(7);
    d.show();
    auto* file = Find<QLineEdit>(d, "FileB3Edt");
    Find<QCheckBox>(d, "SoundB3Chk")->setChecked(true);
    Find<QRadioButton>(d, "FileB3Rdo")->setChecked(true);
    // Clicking the field makes row 3 the current row for PlayBBtn.
    QTest::mouseClick(file, Qt::LeftButton);
    file->setText(FromNativePath(tree.Path("ding.wav")));
    ASSERT_TRUE(d.PlayBBtn->isEnabled());
    d.PlayBBtn->click();
    // Sounds holds the native path followed by " sync"; if the check fails, the first box's text
    // is printed.
    EXPECT_EQ(Script.Sounds, QStringList{tree.Path("ding.wav") + " sync"})
        << (Script.Boxes.empty() ? QString() : Script.Boxes[0].Text).toStdString();

    // A missing file plays nothing and brings up one error box captioned with the dialog's title.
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
    // Collects the paths passed to open instead of opening them.
    RecordingLauncher launcher;
    TOptionsDlg d;
    d.SelectPage(7);
    d.show();
    Find<QCheckBox>(d, "MessageB1Chk")->setChecked(true);
    auto* file = Find<QLineEdit>(d, "File2B1Edt");
    // Row 1's message field is current: Browse is enabled, while Play stays off for a message row.
    QTest::mouseClick(file, Qt::LeftButton);
    EXPECT_TRUE(d.BrowseBBtn->isEnabled());
    EXPECT_FALSE(d.PlayBBtn->isEnabled());

    cFileChoice asked;
    // The chooser hook captures the request and returns a fixed path.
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
    // The path opened is the native form of the field's text.
    EXPECT_EQ(launcher.Opens, QStringList{ToNativePath("C:\\notes\\start.rtf")});
}

// Other windows and the application list ----------------------------------------------------------

TEST_F(OptionsDlgTest, ButtonsToOtherWindowsNeedTheirCommands)
{
    // No Log command is offered, so the Log button must stay disabled.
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
    // Each click runs its command; Ran keeps them in click order.
    d.PreviewBtn->click();
    d.SchedulerBtn->click();
    d.ShortcutBtn->click();
    EXPECT_EQ(Commands.Ran,
              (QList<cMainCommand>{cMainCommand::Preview, cMainCommand::Scheduler, cMainCommand::Shortcut}));
}

TEST_F(OptionsDlgTest, TabGoesThroughTheAutomationPageInReadingOrder)
{
    Commands.Available = {cMainCommand::Scheduler, cMainCommand::Shortcut};
    Parameters.IsNew = false;
    Parameters.AutoApp = true;
    // Page 8 is row 0, the Automation tab.
    Parameters.OptionsPage = 8;
    TOptionsDlg d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Focus starts on the tab bar, so the first Tab lands on the page's first control.
    d.PageControl->tabBar()->setFocus(Qt::TabFocusReason);
    QStringList order;
    // At most 16 steps; the loop stops early if no widget has focus.
    for (int i = 0; i < 16 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        order << (w ? w->objectName() : QString());
    }
    // The second sense box waits for the first.
    EXPECT_EQ(order, QStringList({"RunChk", "AppChk", "AppCbo", "AppBtn", "Sense1Chk", "MonitorChk", "HookChk",
                                  "ExitChk", "ShutdownCbo", "SchedulerBtn", "ShortcutBtn", "ReadBtn", "WriteBtn",
                                  "OKBtn", "CancelBtn", "HelpBtn"}));
}

// On the directory page Tab goes from its list of pages through the page's controls as they show, the
// test file last, and on to the dialog's buttons.
TEST_F(OptionsDlgTest, TabGoesFromThePageListThroughTheDirectoryPageToTheButtons)
{
    TOptionsDlg d;
    d.SelectLst->setCurrentRow(1);
    // Turning encryption on enables the key controls whose order is checked.
    d.findChild<QAbstractButton*>(QStringLiteral("DirAesChk"))->click();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.SelectLst->setFocus(Qt::TabFocusReason);
    QStringList order;
    // Up to 40 steps, stopping once OKBtn has focus.
    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        order << (w ? w->objectName() : QString());
        if (w && w->objectName() == QLatin1String("OKBtn"))
            break;
    }
    // (With encryption on and no key yet, the key's other switches, the hash and decrypting wait.)
    EXPECT_EQ(order, QStringList({"DirZlibChk", "DirAesChk", "DirAesMnemonicEdt", "DirAesStorage1Rdo",
                                  "DirAesKeyEdt", "DirAesShow1Chk", "DirAesTestFileEdt", "DirAesTestFile1Btn",
                                  "ReadBtn", "WriteBtn", "OKBtn"}));
}

// On every page, Tab goes through the controls in the order the page shows them, whatever order they
// were made in (compression before encryption, the key's switches before the hash).
TEST_F(OptionsDlgTest, TabGoesThroughEveryPageInTheOrderItShows)
{
    TOptionsDlg d;
    // The directory page plus every tab of the page control.
    QList<QWidget*> pages{d.DirectoryPage};
    for (int i = 0; i < d.PageControl->count(); ++i)
        pages << d.PageControl->widget(i);
    for (QWidget* page : pages) {
        // ControlsInLayoutOrder gives the reference order that the focus chain must follow.
        const QList<QWidget*> shown = ControlsInLayoutOrder(page);
        ASSERT_FALSE(shown.isEmpty()) << page->objectName().toStdString();
        QStringList expected, chain;
        for (QWidget* w : shown)
            expected << w->objectName();
        QWidget* w = shown.first();
        // Walks the focus chain from the first control, keeping only the page's own controls,
        // until all of them are seen or 1000 steps pass; a control out of place shows up as a
        // mismatch.
        for (int step = 0; step < 1000 && chain.size() < shown.size(); ++step, w = w->nextInFocusChain())
            if (shown.contains(w))
                chain << w->objectName();
        EXPECT_EQ(chain, expected) << page->objectName().toStdString();
    }
}

TEST_F(OptionsDlgTest, ApplicationListOffersFiveOrSixEntries)
{
    // The first name is expected to be among the five entries offered; "Editor" is not, so it adds
    // a sixth.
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

// Logins and Miscellaneous ------------------------------------------------------------------------

TEST_F(OptionsDlgTest, EvaluateNeedsAVariableAndHidesAPassword)
{
    // A profile name that the user-name evaluation should show and the password evaluation should
    // not.
    Parameters.ProfileName = "s3cret";
    TOptionsDlg d;
    auto* user = Find<QLineEdit>(d, "SrcUserNameEdt");
    auto* password = Find<QLineEdit>(d, "DestPasswordEdt");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The evaluate buttons stay disabled until the field holds a variable such as %PROFILE%.
    EXPECT_FALSE(Find<QPushButton>(d, "SrcUserNameBtn")->isEnabled());
    user->setText("%PROFILE%");
    password->setText("%PROFILE%");
    ASSERT_TRUE(Find<QPushButton>(d, "SrcUserNameBtn")->isEnabled());
    ASSERT_TRUE(Find<QPushButton>(d, "DestPasswordBtn")->isEnabled());
    Find<QPushButton>(d, "SrcUserNameBtn")->click();
    Find<QPushButton>(d, "DestPasswordBtn")->click();
    ASSERT_EQ(Script.Boxes.size(), 2u);
    // The first box comes from the user name and shows the value; the second comes from the
    // password and hides it.
    EXPECT_TRUE(Script.Boxes[0].Text.contains("s3cret"));
    EXPECT_FALSE(Script.Boxes[1].Text.contains("s3cret"));
    EXPECT_EQ(Script.Boxes[1].Caption, d.windowTitle());
}

TEST_F(OptionsDlgTest, UnitLabelsTakeTheSingularAtOne)
{
    struct cCase
    {
        const char* Edit;
        const char* Label;
        const char* One;
        const char* Many;
    };
    for (const cCase& c : {cCase{"TimeDifferenceEdt", "TimeDifference2Lbl", "second", "seconds"},
                           cCase{"IgnoreDSTEdt", "IgnoreDST2Lbl", "hour", "hours"}}) {
        TOptionsDlg d;
        auto* edit = Find<TNumberEdit>(d, c.Edit);
        // 1 takes the singular; 12 and 0 take the plural.
        edit->SetText("1");
        EXPECT_EQ(Find<QLabel>(d, c.Label)->text(), c.One);
        edit->SetText("12");
        EXPECT_EQ(Find<QLabel>(d, c.Label)->text(), c.Many);
        edit->SetText("0");
        EXPECT_EQ(Find<QLabel>(d, c.Label)->text(), c.Many);
    }
}

TEST_F(OptionsDlgTest, NotOnProgramStartFollowsMinimizeToTray)
{
    Parameters.TrayIcon1 = false;
    Parameters.TrayIcon2 = true;
    TOptionsDlg d;
    auto* tray1 = Find<QCheckBox>(d, "TrayIcon1Chk");
    auto* tray2 = Find<QCheckBox>(d, "TrayIcon2Chk");
    // TrayIcon2 is greyed out while TrayIcon1 is off.
    EXPECT_FALSE(tray2->isEnabled());
    tray1->click();
    EXPECT_TRUE(tray2->isEnabled());
    tray1->click();
    EXPECT_FALSE(tray2->isEnabled());
    d.OKBtn->click();
    EXPECT_TRUE(Parameters.TrayIcon2); // greyed, not changed
}

TEST_F(OptionsDlgTest, ReadTakesTheChosenDrivesLabelAndCancelChangesNothing)
{
    TempTree tree;
    // Maps drive letter D to the temporary tree, so both the drive picker and the label lookup see
    // it.
    TempDrives drives({{'D', tree.Root()}});
    const QString picked = tree.Folder("Data");
    TOptionsDlg d;
    auto* label = Find<QLineEdit>(d, "AlternativeLabelEdt");
    label->setText("old");
    QString title;
    // WhenModalOpen runs the callback on the next modal QFileDialog; rejecting it must leave the
    // label as it was.
    WhenModalOpen<QFileDialog>([&title](QFileDialog& picker) {
        title = picker.windowTitle();
        picker.reject();
    });
    Find<QPushButton>(d, "AlternativeLabelBtn")->click();
    EXPECT_EQ(title, "Please select a drive:");
    EXPECT_EQ(label->text(), "old");

    // Picks the Data folder on D:, and the label comes from its drive, not from the folder.
    WhenModalOpen<QFileDialog>([&picked](QFileDialog& picker) {
        picker.setDirectory(picked);
        picker.selectFile(picked);
        static_cast<QDialog&>(picker).accept();
    });
    Find<QPushButton>(d, "AlternativeLabelBtn")->click();
    // The label of drive D: (empty where its file system has none).
    EXPECT_EQ(label->text(), DriveTable().VolumeLabel("D:"));
    // The cursor is left at the end of the new text.
    EXPECT_EQ(label->cursorPosition(), label->text().size());
}

// Before && After ---------------------------------------------------------------------------------

namespace {

// A list's entries as texts: commands as they are, delays as "*" and their seconds.
QStringList Entries(const TCommandList& list)
{
    QStringList entries;
    for (int row = 0; row < list.count(); ++row)
        entries << (list.IsCommand(row) ? list.Command(row) : "*" + QString::number(list.Delay(row)));
    return entries;
}

// Rows whose items are selected, in ascending order.
QList<int> SelectedRows(const TCommandList& list)
{
    QList<int> rows;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->isSelected())
            rows << row;
    return rows;
}

} // namespace

TEST_F(OptionsDlgTest, CommandListOperations)
{
    // DropOnRow0 and DropBelow drag the selection onto row 0 or past the last row, given as -1.
    enum cOp
    {
        AddDelay5,
        AddCommand,
        Up,
        Down,
        Remove,
        DropOnRow0,
        DropBelow
    };
    struct cCase
    {
        const char* Name;
        QList<int> Selected;
        cOp Op;
        QStringList Expected;
        QList<int> SelectedAfter;
    };
    // The profile holds a, a delay of 2,000 s (more than the delay field takes), c and d.
    const cCase cases[] = {
        {"delay appended without selection", {}, AddDelay5, {"a", "*2000", "c", "d", "*5"}, {4}},
        {"delay after the second entry", {1}, AddDelay5, {"a", "*2000", "*5", "c", "d"}, {2}},
        {"command after the last selected", {0, 2}, AddCommand, {"a", "*2000", "c", "new?x", "d"}, {3}},
        {"first and third up", {0, 2}, Up, {"c", "*2000", "d", "a"}, {0, 3}},
        {"second and fourth down", {1, 3}, Down, {"d", "a", "c", "*2000"}, {0, 3}},
        {"all selected up", {0, 1, 2, 3}, Up, {"a", "*2000", "c", "d"}, {0, 1, 2, 3}},
        {"all selected down", {0, 1, 2, 3}, Down, {"a", "*2000", "c", "d"}, {0, 1, 2, 3}},
        {"remove two", {1, 3}, Remove, {"a", "c"}, {}},
        {"drop from below on the first", {2, 3}, DropOnRow0, {"c", "d", "a", "*2000"}, {0, 1}},
        {"drop from above below the entries", {0, 1}, DropBelow, {"c", "d", "a", "*2000"}, {2, 3}},
    };
    for (const cCase& c : cases) {
        // The same four entries for every case, with the delay stored as an empty text whose
        // object is 2000.
        Parameters.BeforeExecs.Clear();
        Parameters.BeforeExecs.Add("a");
        Parameters.BeforeExecs.AddObject("", 2000);
        Parameters.BeforeExecs.Add("c");
        Parameters.BeforeExecs.Add("d");
        TOptionsDlg d;
        TCommandList* list = d.BeforeExecsLst;
        list->clearSelection();
        for (int row : c.Selected) {
            list->item(row)->setSelected(true);
            // Select adds to the existing selection, so the last listed row becomes current and
            // the earlier ones stay selected.
            list->setCurrentRow(row, QItemSelectionModel::Select);
        }
        // Fills both fields so that the add buttons have a command and a delay of 5 to add.
        Find<QLineEdit>(d, "BeforeCommandEdt")->setText("new?x");
        Find<TNumberEdit>(d, "BeforeDelayEdt")->SetValue(5);
        switch (c.Op) {
        case AddDelay5:
            Find<QPushButton>(d, "BeforeAddDelayBtn")->click();
            break;
        case AddCommand:
            Find<QPushButton>(d, "BeforeAddCommandBtn")->click();
            break;
        case Up:
            Find<QPushButton>(d, "BeforeUpBtn")->click();
            break;
        case Down:
            Find<QPushButton>(d, "BeforeDownBtn")->click();
            break;
        case Remove:
            Find<QPushButton>(d, "BeforeRemoveBtn")->click();
            break;
        case DropOnRow0:
            DropSelected(list, 0);
            break;
        case DropBelow:
            DropSelected(list, -1);
            break;
        }
        EXPECT_EQ(Entries(*list), c.Expected) << c.Name;
        EXPECT_EQ(SelectedRows(*list), c.SelectedAfter) << c.Name;
        // OK writes the list back; in BeforeExecs an empty text is a delay, whose seconds are read
        // through Objects.
        d.OKBtn->click();
        ASSERT_EQ(Parameters.BeforeExecs.Count(), c.Expected.size()) << c.Name;
        for (int i = 0; i < Parameters.BeforeExecs.Count(); ++i)
            EXPECT_EQ(Parameters.BeforeExecs[i].isEmpty()
                          ? "*" + QString::number(Parameters.BeforeExecs.Objects(i))
                          : Parameters.BeforeExecs[i],
                      c.Expected[i])
                << c.Name;
    }
}

TEST_F(OptionsDlgTest, CommandFieldsAndTheirButtons)
{
    // A delay of 1 second and one command in the After list.
    Parameters.AfterExecs.AddObject("", 1);
    Parameters.AfterExecs.Add("tool?-v");
    TOptionsDlg d;
    TCommandList* list = d.AfterExecsLst;
    // Delay entries use the singular at 1 and the plural otherwise.
    EXPECT_EQ(list->item(0)->text(), "- 1 second delay - ");
    EXPECT_EQ(TCommandList::DelayText(5), "- 5 seconds delay - ");
    EXPECT_FALSE(Find<QPushButton>(d, "AfterRemoveBtn")->isEnabled());

    auto* delay = Find<TNumberEdit>(d, "AfterDelayEdt");
    auto* command = Find<QLineEdit>(d, "AfterCommandEdt");
    // The delay field starts at 3.
    EXPECT_EQ(delay->Value(), 3);
    delay->SetText("1");
    EXPECT_EQ(Find<QLabel>(d, "AfterDelay2Lbl")->text(), "second");
    delay->SetText("0");
    EXPECT_EQ(Find<QLabel>(d, "AfterDelay2Lbl")->text(), "seconds");
    // A delay of 0 disables adding a delay; the command field is still empty, so Add and Test stay
    // disabled as well.
    EXPECT_FALSE(Find<QPushButton>(d, "AfterAddDelayBtn")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "AfterAddCommandBtn")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "AfterTestBtn")->isEnabled());

    // A click takes the entry into its field; Insert adds, Delete removes.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(command->text(), "tool?-v");
    EXPECT_TRUE(Find<QPushButton>(d, "AfterRemoveBtn")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(d, "AfterUpBtn")->isEnabled());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(delay->Value(), 1);
    // Insert in the command field adds its text, which the earlier click on row 1 filled in.
    QTest::keyClick(command, Qt::Key_Insert);
    EXPECT_EQ(Entries(*list), QStringList({"*1", "tool?-v", "tool?-v"}));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Entries(*list), QStringList({"*1", "tool?-v"}));
    // Insert does not add a delay of 0.
    delay->SetText("0");
    QTest::keyClick(delay, Qt::Key_Insert);
    EXPECT_EQ(list->count(), 2);
}

// A line that begins with "*" reads back as a delay: such a command is refused where it is entered,
// and every other one comes back from the saved profile as it was entered.
TEST_F(OptionsDlgTest, ACommandBeginningWithAStarIsRefused)
{
    const struct
    {
        const char* Command;
        bool Refused;
    } cases[] = {{"*cleanup.sh", true}, {"*", true}, {"cleanup.sh *", false}, {" *x", false}};
    for (const auto& k : cases)
        for (const char* side : {"Before", "After"}) {
            const QString name = QString::fromLatin1(side);
            // A fresh profile and an empty box record for every run.
            Parameters.InitProfile();
            Script.Boxes.clear();
            {
                TOptionsDlg d;
                d.show();
                auto* command = Find<QLineEdit>(d, (name + "CommandEdt").toLatin1().constData());
                command->setText(QString::fromLatin1(k.Command));
                Find<QPushButton>(d, (name + "AddCommandBtn").toLatin1().constData())->click();
                // FieldMarked tells whether the field is flagged as refused.
                EXPECT_EQ(FieldMarked(command), k.Refused) << k.Command;
                EXPECT_EQ(Script.BoxIds(),
                          k.Refused ? QStringList{"TOptionsDlg.AddCommandBtnClick"} : QStringList())
                    << k.Command;
                if (k.Refused) {
                    QTest::keyClick(command, Qt::Key_Insert); // Insert works as the button
                    EXPECT_EQ(Script.Boxes.size(), 2u);
                    QTest::keyClick(command, Qt::Key_Home);
                    QTest::keyClick(command, Qt::Key_Delete);
                    EXPECT_FALSE(FieldMarked(command)) << "the mark goes when the text changes";
                }
                d.OKBtn->click();
            }
            // Writes and reads back through a file, so the check is on what a saved profile
            // returns.
            TempTree files;
            const QString path = ModelPath(files, QStringLiteral("Commands.nrp"));
            ASSERT_TRUE(Parameters.Write(path));
            cParameters read;
            ASSERT_TRUE(read.Read(path));
            const TMyStringList& list = name == QLatin1String("Before") ? read.BeforeExecs : read.AfterExecs;
            if (k.Refused) {
                EXPECT_EQ(list.Count(), 0) << k.Command;
            } else {
                ASSERT_EQ(list.Count(), 1) << k.Command;
                EXPECT_EQ(list[0], k.Command);
            }
        }
}

TEST_F(OptionsDlgTest, TestRunsTheCommandSplitAtTheFirstQuestionMark)
{
    RecordingLauncher launcher;
    TOptionsDlg d;
    auto* command = Find<QLineEdit>(d, "BeforeCommandEdt");
    // Everything before the first '?' is the program; the rest is split into arguments, with
    // %PROFILE% expanded, quotes grouping "a b", and the second '?' kept inside that argument.
    command->setText("backup-tool?--label %PROFILE% \"a b\"?x");
    // Set after the text, because the variable is expanded only when Test is clicked.
    Parameters.ProfileName = "Daily";
    Find<QPushButton>(d, "BeforeTestBtn")->click();
    // Without a '?', the whole text is the program, space included.
    command->setText("backup-tool --label");
    Find<QPushButton>(d, "BeforeTestBtn")->click();
    // Makes the third start report 2; this is the only start expected to bring up a box.
    launcher.StartResult = 2;
    command->setText("missing-tool");
    Find<QPushButton>(d, "BeforeTestBtn")->click();
    ASSERT_EQ(launcher.Starts.size(), 3u);
    EXPECT_EQ(launcher.Starts[0].Program, "backup-tool");
    EXPECT_EQ(launcher.Starts[0].Arguments, QStringList({"--label", "Daily", "a b?x"}));
    EXPECT_EQ(launcher.Starts[1].Program, "backup-tool --label");
    EXPECT_TRUE(launcher.Starts[1].Arguments.isEmpty());
    ASSERT_EQ(Script.Boxes.size(), 1u);
    EXPECT_EQ(Script.Boxes[0].Caption, d.windowTitle());
    EXPECT_EQ(Script.Boxes[0].HelpTopic, "BeforeAfter");
}

// Destination: Directory --------------------------------------------------------------------------

TEST_F(OptionsDlgTest, KeyDisplayCountsBitsAndShowsTheHashFromFullLength)
{
    struct cCase
    {
        const char* Name;
        QString Key;
        const char* Bits;
        bool Enough;
    };
    // Each character counts 8 bits (31 × 8 = 248, 124 × 8 = 992); with one character above U+00FF,
    // all 16 characters count 16 bits, 16 × 16 = 256; only the 248-bit key is short.
    const cCase cases[] = {
        {"31 ASCII characters", QString(31, 'k'), "248 ", false},
        {"32 ASCII characters", QString(32, 'k'), "256 ", true},
        {"16 with one above U+00FF", QString(15, 'k') + QChar(0x20AC), "256 ", true},
        {"124 characters", QString(124, 'k'), "992 ", true},
    };
    Parameters.DirAes = true;
    TOptionsDlg d;
    auto* key = Find<QLineEdit>(d, "DirAesKeyEdt");
    auto* bits = Find<QLabel>(d, "DirAesKey2Lbl");
    auto* hash = Find<QLabel>(d, "DirAesHash2Lbl");
    auto* lock = Find<QCheckBox>(d, "DirAesHashChk");
    for (const cCase& c : cases) {
        key->setText(c.Key);
        EXPECT_EQ(bits->text(), c.Bits) << c.Name;
        // The bit count is coloured red when the key is short, and in the other colour when it is
        // long enough.
        EXPECT_EQ(bits->palette().color(QPalette::WindowText),
                  c.Enough ? QColor(0x32, 0xCD, 0x32) : QColor(Qt::red))
            << c.Name;
        // The hash is shown, and the lock box enabled, only when the key has enough bits.
        EXPECT_EQ(hash->text(), c.Enough ? HashToText(KeyHash(c.Key)) : QString()) << c.Name;
        EXPECT_EQ(lock->isEnabled(), c.Enough) << c.Name;
    }
    // A key longer than 124 characters cannot be typed.
    key->clear();
    // Typing 130 characters leaves 124 in the field.
    QTest::keyClicks(key, QString(130, 'x'));
    EXPECT_EQ(key->text().size(), 124);

    // A locked hash stays while the key changes; unlocking recomputes it.
    key->setText(QString(32, 'a'));
    const QString locked = hash->text();
    // Locks the hash computed for 32 'a's.
    lock->setChecked(true);
    key->setText(QString(32, 'b'));
    EXPECT_EQ(hash->text(), locked);
    key->setText("short");
    EXPECT_EQ(hash->text(), locked);
    // While locked, the lock box stays enabled even for a short key.
    EXPECT_TRUE(lock->isEnabled());
    key->setText(QString(32, 'b'));
    lock->setChecked(false);
    EXPECT_EQ(hash->text(), HashToText(KeyHash(QString(32, 'b'))));
    d.OKBtn->click();
    // The hash was unlocked at OK, so the stored hash is 0.
    EXPECT_EQ(Parameters.DirAesHash, 0);
}

TEST_F(OptionsDlgTest, LoadedHashIsLockedAndShowKeyIsRemembered)
{
    Parameters.DirAes = true;
    // A stored nonzero hash is shown as four groups of four hex digits and starts out locked.
    Parameters.DirAesHash = 0x0123456789ABCDEF;
    Parameters.DirAesShow = true;
    Parameters.DirAesKey = "typed";
    TOptionsDlg d;
    EXPECT_EQ(Find<QLabel>(d, "DirAesHash2Lbl")->text(), "0123 4567 89AB CDEF");
    EXPECT_TRUE(Find<QCheckBox>(d, "DirAesHashChk")->isChecked());
    auto* key = Find<QLineEdit>(d, "DirAesKeyEdt");
    EXPECT_EQ(key->echoMode(), QLineEdit::Normal);
    // F2 hides the key and forgets the setting.
    QTest::keyClick(key, Qt::Key_F2);
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(Find<QCheckBox>(d, "DirAesShow2Chk")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(d, "DirAesShow2Chk")->isEnabled());
    // OK leaves the key in the profile and overwrites the field.
    d.OKBtn->click();
    EXPECT_EQ(Parameters.DirAesKey, "typed");
    // The field is overwritten with as many 0xAA characters as the key has: five, for "typed".
    EXPECT_EQ(key->text(), QString(5, QChar(0xAA)));
    EXPECT_FALSE(Parameters.DirAesShow);
    EXPECT_EQ(Parameters.DirAesHash, 0x0123456789ABCDEF);
}

TEST_F(OptionsDlgTest, StorageChoiceEnablesItsControls)
{
    TOptionsDlg d;
    const auto enabled = [&d](const char* name) { return Find<QWidget>(d, name)->isEnabled(); };
    // With encryption off, the storage buttons and the key field are disabled.
    EXPECT_FALSE(enabled("DirAesStorage1Rdo"));
    EXPECT_FALSE(enabled("DirAesKeyEdt"));
    Find<QCheckBox>(d, "DirAesChk")->setChecked(true);
    // The second storage button enables the file name and the binary switch and disables the key
    // field; Read also needs a file name.
    Find<QRadioButton>(d, "DirAesStorage2Rdo")->setChecked(true);
    EXPECT_FALSE(enabled("DirAesKeyEdt"));
    EXPECT_TRUE(enabled("DirAesFileNameEdt"));
    EXPECT_TRUE(enabled("DirAesBinaryChk"));
    EXPECT_FALSE(enabled("DirAesReadBtn"));
    Find<QLineEdit>(d, "DirAesFileNameEdt")->setText("D:\\key.txt");
    EXPECT_TRUE(enabled("DirAesReadBtn"));
    Find<QRadioButton>(d, "DirAesStorage1Rdo")->setChecked(true);
    EXPECT_TRUE(enabled("DirAesKeyEdt"));
    EXPECT_FALSE(enabled("DirAesFileNameEdt"));
    EXPECT_FALSE(enabled("DirAesReadBtn"));
}

class OptionsKeyFileTest : public OptionsDlgTest
{
protected:
    void SetUp() override
    {
        OptionsDlgTest::SetUp();
        Parameters.DirAes = true;
        // DirAesStorage 1 goes with the file name: the key comes from D:\key, which Drives maps
        // into Tree.
        Parameters.DirAesStorage = 1;
        Parameters.DirAesFileName = "D:\\key";
    }
    TempTree Tree;
    // Declared after Tree, so the mapping is made once the root exists and is removed before the
    // tree.
    TempDrives Drives{{{'D', Tree.Root()}}};
};

TEST_F(OptionsKeyFileTest, ReadKeyFileShowsTheKeyOnlyWhileShowKeyIsChecked)
{
    // 32 bytes with the values i × 8: 0, 8, …, 248.
    QByteArray binary;
    for (int i = 0; i < 32; ++i)
        binary += static_cast<char>(i * 8);
    // Shown as hex, eight bytes per row, each row ended by \r.
    const QString hex = "00 08 10 18 20 28 30 38 \r40 48 50 58 60 68 70 78 \r80 88 90 98 a0 a8 b0 b8 \r"
                        "c0 c8 d0 d8 e0 e8 f0 f8 \r";
    // A hidden binary key shows "** " for each byte, in the same layout.
    const QString masked = QString("** ").repeated(8) + "\r";
    // A UTF-16 text with a byte order mark: 16 characters, 32 bytes after the mark.
    QByteArray utf16("\xFF\xFE");
    for (QChar ch : QString(15, 'u') + QChar(0x20AC))
        utf16 += QByteArray(reinterpret_cast<const char*>(&ch), 2);
    struct cCase
    {
        const char* Name;
        QByteArray Contents;
        bool Binary;
        bool Show;
        QString Shown;
    };
    // Text keys are cut to 32 characters (40 't's show 32), and every case reports 256 bits.
    const cCase cases[] = {
        {"binary shown", binary, true, true, hex},
        {"binary hidden", binary, true, false, masked.repeated(4)},
        {"text shown", QByteArray(40, 't'), false, true, QString(32, 't') + "\r"},
        {"text hidden", QByteArray(40, 't'), false, false, QString(32, '*') + "\r"},
        {"UTF-16 shown", utf16, false, true, QString(15, 'u') + QChar(0x20AC) + "\r"},
    };
    for (const cCase& c : cases) {
        Tree.File("key", c.Contents);
        Parameters.DirAesBinary = c.Binary;
        Parameters.DirAesShow = c.Show;
        Script.Boxes.clear();
        TOptionsDlg d;
        Find<QPushButton>(d, "DirAesReadBtn")->click();
        ASSERT_EQ(Script.Boxes.size(), 1u) << c.Name;
        EXPECT_EQ(Script.Boxes[0].Text, "Key read from \"D:\\key\":\r\r" + c.Shown + "256 bits") << c.Name;
        EXPECT_EQ(Script.Boxes[0].Caption, d.windowTitle());
    }
}

TEST_F(OptionsKeyFileTest, AKeyFileTooShortShowsNothing)
{
    // 20 bytes, fewer than the 32 that the text cases read.
    Tree.File("key", QByteArray(20, 't'));
    // Answers the DIRKEYNOTREAD box with No; that box must be the only one, with no key display.
    Script.Answer("DIRKEYNOTREAD", mrNo);
    TOptionsDlg d;
    Find<QPushButton>(d, "DirAesReadBtn")->click();
    EXPECT_EQ(Script.BoxIds(), QStringList{"DIRKEYNOTREAD"});
}

TEST_F(OptionsKeyFileTest, DecryptTestFileOpensADecodedCopyInThePrivateFolder)
{
    RecordingLauncher launcher;
    // TempDirectory is global: it is saved here and put back at the end.
    const QString savedTemp = TempDirectory;
    Tree.Folder("tmp");
    // A private folder under tmp; the decoded copy must land in it.
    const QString privateFolder = MakePrivateTempFolder(Tree.Path("tmp") + "/", "Dir");
    ASSERT_FALSE(privateFolder.isEmpty());
    TempDirectory = FromNativePath(privateFolder) + "\\";
    const QString key(32, 'k');
    Tree.File("plain.txt", "hello, key");
    Tree.Folder("dst");
    // 10 is the length of "hello, key".
    std::int64_t size = 10;
    // Makes a compressed, encrypted copy with a 256-bit key taken from 32 'k's; 0 means the
    // transfer succeeded.
    ASSERT_EQ(TransferFile("D:\\plain.txt", "D:\\dst\\probe.txt", size, ZlibCompress, AesEncrypt,
                           KeyTextToBytes(key), 256, false, false, true),
              0u);
    Parameters.DirZlib = true;
    // Storage 2 ("None") is stored, with the matching key in the profile.
    Parameters.DirAesStorage = 2;
    Parameters.DirAesTestFileName = "D:\\dst\\probe.txt";
    Parameters.DirAesKey = key;

    TOptionsDlg d;
    d.show();
    auto* decrypt = Find<QPushButton>(d, "DirAesTestFile2Btn");
    EXPECT_FALSE(decrypt->isEnabled()); // "None": no key to decrypt with
    // F3 in the test file field does nothing while there is no key source.
    QTest::keyClick(Find<QLineEdit>(d, "DirAesTestFileEdt"), Qt::Key_F3);
    EXPECT_TRUE(launcher.Opens.isEmpty());
    EXPECT_TRUE(Script.Boxes.empty());

    Find<QRadioButton>(d, "DirAesStorage1Rdo")->setChecked(true);
    EXPECT_TRUE(decrypt->isEnabled());
    QTest::keyClick(Find<QLineEdit>(d, "DirAesTestFileEdt"), Qt::Key_F3);
    ASSERT_EQ(launcher.Opens.size(), 1);
    EXPECT_TRUE(launcher.Opens[0].startsWith(privateFolder)) << launcher.Opens[0].toStdString();
    QFile copy(launcher.Opens[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "hello, key");
    // The folder must not be readable by group or others.
    EXPECT_EQ(QFileInfo(privateFolder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // Another key in the field: the decompression fails and says so; nothing is opened.
    Find<QLineEdit>(d, "DirAesKeyEdt")->setText(QString(32, 'x'));
    decrypt->click();
    EXPECT_EQ(launcher.Opens.size(), 1);
    EXPECT_EQ(Script.BoxIds(), QStringList{"DIRNOTRETRIEVED"});
    TempDirectory = savedTemp;
}

// Caps Lock switched on before the dialog opens shows the labels at once, without a key press.
TEST_F(OptionsDlgTest, CapsLockLabelsShowOnOpeningWhenCapsLockIsOn)
{
    Parameters.DirAes = true;
    const char* labels[] = {"SrcPasswordCapsLockLbl", "DestPasswordCapsLockLbl", "DirAesCapsLockLbl"};
    for (const bool on : {true, false}) {
        // The unary + turns each captureless lambda into a plain function pointer, so both
        // branches of the conditional have the same type.
        SetCapsLockFunction(on ? +[]() -> std::optional<bool> { return true; }
                               : +[]() -> std::optional<bool> { return false; });
        TOptionsDlg d;
        d.show();
        for (const char* name : labels)
            EXPECT_EQ(Find<QLabel>(d, name)->isVisibleTo(Find<QLabel>(d, name)->parentWidget()), on) << name;
    }
    // Removes the stub so later tests use the normal Caps Lock check.
    SetCapsLockFunction(nullptr);
}

TEST_F(OptionsDlgTest, CapsLockLabelsFollowTheLettersTyped)
{
    Parameters.DirAes = true;
    TOptionsDlg d;
    d.show();
    const char* labels[] = {"SrcPasswordCapsLockLbl", "DestPasswordCapsLockLbl", "DirAesCapsLockLbl"};
    for (const char* name : labels)
        EXPECT_EQ(Find<QLabel>(d, name)->text(), "Caps Lock is on.");
    d.SelectPage(9);
    // A lowercase letter with no Shift means Caps Lock is off, so all three labels hide.
    QTest::keyClick(Find<QLineEdit>(d, "SrcPasswordEdt"), Qt::Key_A, Qt::NoModifier);
    for (const char* name : labels)
        EXPECT_FALSE(Find<QLabel>(d, name)->isVisibleTo(Find<QLabel>(d, name)->parentWidget())) << name;
    // An uppercase A with no Shift means Caps Lock is on, so all three labels show again, on every
    // page.
    QTest::keyClick(Find<QLineEdit>(d, "SrcPasswordEdt"), 'A', Qt::NoModifier);
    for (const char* name : labels)
        EXPECT_TRUE(Find<QLabel>(d, name)->isVisibleTo(Find<QLabel>(d, name)->parentWidget())) << name;
}
