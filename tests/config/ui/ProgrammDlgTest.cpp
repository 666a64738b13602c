/*
 * Tests the program options dialog: where placeholder buttons insert, how quotes and the variable
 * menu are handled and the layout for one or two copies. It also covers reset, saving on OK, Test
 * and Browse. The fixture saves the global program settings and dirty flag in SetUp and starts
 * each test from default cProgrammParameters. TearDown restores both and removes any file chooser
 * a test installed. ScriptedUi collects and answers message boxes. RecordingLauncher and FakeDBus
 * collect program starts, opened folders and bus calls, which the tests read back. Tests that
 * depend on which field has the focus first make the dialog the active window.
 */
#include "config/ui/ProgrammDlg.h"

#include "app/ui/FileDialogs.h"
#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "support/FakeDBus.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
class ProgramOptions : public ::testing::Test
{
protected:
    // Each test starts from default program settings with the dirty flag clear; the copies taken
    // here are put back in TearDown so a dialog's changes do not leak into other tests.
    void SetUp() override
    {
        Saved = Parameters.Programm;
        Parameters.Programm = cProgrammParameters();
        WasDirty = Parameters.IsDirty;
        Parameters.IsDirty = false;
    }
    void TearDown() override
    {
        Parameters.Programm = Saved;
        Parameters.IsDirty = WasDirty;
        // The chooser a test installs captures that test's locals by reference, so it must not
        // outlive the test.
        SetFileChooser({});
    }
    // Shows the dialog as the active window, so that focus moves as it does for a user.
    static void Activate(QWidget& dialog)
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // ASSERT_TRUE here returns only from this helper, so a window that never becomes active is
        // reported but the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    cIniScope Ini;
    ScriptedUi Ui;
    cProgrammParameters Saved;
    bool WasDirty = false;
};

TEST_F(ProgramOptions, PlaceholdersGoIntoTheRightFieldAtTheCaret)
{
    // Each case sets the two-copies flag and ShowBEdt's text, selects SelLength characters from
    // SelStart, then clicks the buttons in the order their letters appear. All four parameter
    // fields are checked afterwards. For {false, "/e, X", 4, 1, "s"} the selection covers "X", and
    // the source button replaces it, giving "/e, %1". With Two false the destination placeholder
    // also goes into ShowBEdt; with Two true it goes into ShowCEdt.
    const struct
    {
        bool Two;
        const char* B;
        int SelStart, SelLength; // in the field that gets the first insert
        const char* Buttons;     // s: source, d: destination, c/C: compare, o: open
        const char* ExpectB;
        const char* ExpectC;
        const char* ExpectCompare;
        const char* ExpectOpen;
    } cases[] = {
        {false, "", 0, 0, "sd", "%1%2", "", "", ""},       // one copy: both into ShowBEdt
        {true, "", 0, 0, "sd", "%1", "%2", "", ""},        // two copies: one each
        {false, "/e, X", 4, 1, "s", "/e, %1", "", "", ""}, // a selection is replaced
        {true, "/e,", 0, 0, "d", "/e,", "%2", "", ""},     {false, "a", 1, 0, "cC", "a", "", "%1%2", ""},
        {false, "a", 1, 0, "o", "a", "", "", "%1"},
    };
    for (const auto& c : cases) {
        // Settings are set before each dialog is built, since the dialog fills its fields from
        // them when constructed.
        Parameters.Programm.pShowTwo = c.Two;
        Parameters.Programm.pShowB = QLatin1String(c.B);
        Parameters.Programm.pShowC.clear();
        Parameters.Programm.pCompareB.clear();
        Parameters.Programm.pOpenB.clear();
        TProgrammDlg dlg;
        Activate(dlg);
        SCOPED_TRACE(c.Buttons);
        dlg.ShowBEdt->setSelection(c.SelStart, c.SelLength);
        // With no selection, the caret alone marks where the first insert goes.
        if (c.SelLength == 0)
            dlg.ShowBEdt->setCursorPosition(c.SelStart);
        QLineEdit* last = nullptr;
        for (const char* b = c.Buttons; *b; ++b) {
            switch (*b) {
            case 's':
                dlg.ShowSrcBtn->click();
                last = dlg.ShowBEdt;
                break;
            case 'd':
                dlg.ShowDestBtn->click();
                last = c.Two ? dlg.ShowCEdt : dlg.ShowBEdt;
                break;
            case 'c':
                dlg.CompareSrcBtn->click();
                last = dlg.CompareBEdt;
                break;
            case 'C':
                dlg.CompareDestBtn->click();
                last = dlg.CompareBEdt;
                break;
            default:
                dlg.OpenFileBtn->click();
                last = dlg.OpenBEdt;
                break;
            }
        }
        EXPECT_EQ(dlg.ShowBEdt->text(), QLatin1String(c.ExpectB));
        EXPECT_EQ(dlg.ShowCEdt->text(), QLatin1String(c.ExpectC));
        EXPECT_EQ(dlg.CompareBEdt->text(), QLatin1String(c.ExpectCompare));
        EXPECT_EQ(dlg.OpenBEdt->text(), QLatin1String(c.ExpectOpen));
        // The field that got the last insert has the focus, the caret just after the "%n".
        EXPECT_TRUE(last->hasFocus());
        // Placeholders are two characters, so the caret belongs just after the last '%': in "%1%2"
        // it is at 2 + 2 = 4, in "/e, %1" at 4 + 2 = 6.
        const int at = int(last->text().lastIndexOf(u'%')) + 2;
        EXPECT_EQ(last->cursorPosition(), at);
    }
}

TEST_F(ProgramOptions, QuotesAreKeptOutOfTheFieldsHoweverTheyArrive)
{
    TProgrammDlg dlg;
    Activate(dlg);
    for (QLineEdit* field : {dlg.ShowAEdt, dlg.ShowBEdt, dlg.ShowCEdt, dlg.CompareAEdt, dlg.CompareBEdt,
                             dlg.OpenAEdt, dlg.OpenBEdt}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->clear();
        // Quotes typed key by key are dropped as they arrive, so the field shows the path without
        // them.
        QTest::keyClicks(field, QStringLiteral("\"C:\\My Tools\\x.exe\""));
        EXPECT_EQ(field->text(), "C:\\My Tools\\x.exe");
        field->setCursorPosition(2);
        // insert() stands in for a paste: both quotes are dropped, leaving "ab" at position 2, and
        // the caret ends after the kept characters, at 2 + 2 = 4.
        field->insert(QStringLiteral("\"a\"b")); // pasted
        EXPECT_EQ(field->text(), "C:ab\\My Tools\\x.exe");
        EXPECT_EQ(field->cursorPosition(), 4);
    }
    // Stored settings with quotes come in without them.
    Parameters.Programm.pCompareA = "\"meld\"";
    TProgrammDlg other;
    EXPECT_EQ(other.CompareAEdt->text(), "meld");
}

TEST_F(ProgramOptions, TheVariableMenuInsertsOnlyIntoTheProgramFieldWithTheFocus)
{
    TProgrammDlg dlg;
    Activate(dlg);
    QAction* myDocs = nullptr;
    // The action is found by the data value the dialog gives it rather than by its text.
    for (QAction* a : dlg.ProgramPop->findChild<QMenu*>("ProgramVariablesMnu")->actions())
        if (a->data().toInt() == 101)
            myDocs = a;
    ASSERT_NE(myDocs, nullptr);
    dlg.CompareAEdt->clear();
    dlg.CompareAEdt->setFocus();
    myDocs->trigger();
    // The field was emptied first, so the inserted variable is its whole text and begins with '%'.
    EXPECT_TRUE(dlg.CompareAEdt->text().startsWith(u'%'));
    // A parameter field is no program field: the menu does nothing then.
    dlg.CompareBEdt->setFocus();
    // Concatenating all three program fields catches an insert into any of them.
    const QString before = dlg.ShowAEdt->text() + dlg.CompareAEdt->text() + dlg.OpenAEdt->text();
    myDocs->trigger();
    EXPECT_EQ(dlg.ShowAEdt->text() + dlg.CompareAEdt->text() + dlg.OpenAEdt->text(), before);
}

TEST_F(ProgramOptions, TwoCopiesShowTheSecondFieldAndHalveTheFirst)
{
    TProgrammDlg dlg;
    Activate(dlg);
    const int dpi = dlg.logicalDpiX();
    // The default settings from SetUp have the second copy switched on.
    EXPECT_TRUE(dlg.ShowChk->isChecked());
    EXPECT_TRUE(dlg.ShowCEdt->isVisible());
    // Widths are sizes at 96 dpi scaled to the logical dpi with integer division. At 144 dpi the
    // field is 141 * 144 / 96 = 211 wide with two copies and 285 * 144 / 96 = 427 with one.
    EXPECT_EQ(dlg.ShowBEdt->width(), 141 * dpi / 96);
    dlg.ShowChk->click();
    EXPECT_FALSE(dlg.ShowCEdt->isVisible());
    EXPECT_EQ(dlg.ShowBEdt->width(), 285 * dpi / 96);
    // A screenshot is saved only when the environment variable names a folder.
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty())
        dlg.grab().save(QString::fromLocal8Bit(dir) + "/ProgrammDlg.png");
}

TEST_F(ProgramOptions, ResetAsksAndCancelKeepsTheStoredProgram)
{
    Parameters.Programm.pShowA = "thunar";
    Parameters.Programm.pShowTwo = false;
    Parameters.Programm.pShowB = "%1";
    {
        TProgrammDlg dlg;
        // The first answer is No: the single confirmation box is checked, and the fields keep the
        // stored program.
        Ui.AnswerNext(mrNo);
        dlg.ShowResetBtn->click();
        ASSERT_EQ(Ui.Boxes.size(), 1u);
        EXPECT_EQ(Ui.Boxes[0].Text, "Reset to using Explorer?");
        EXPECT_EQ(Ui.Boxes[0].Caption, dlg.windowTitle());
        EXPECT_EQ(Ui.Boxes[0].Type, mtConfirmation);
        EXPECT_EQ(Ui.Boxes[0].Buttons, mbYesNo);
        EXPECT_EQ(dlg.ShowAEdt->text(), "thunar");
        EXPECT_FALSE(dlg.ShowChk->isChecked());

        // Yes puts the shipped defaults into the dialog's fields only; rejecting afterwards must
        // leave both the global settings and the settings file untouched.
        Ui.AnswerNext(mrYes);
        dlg.ShowResetBtn->click();
        EXPECT_EQ(dlg.ShowAEdt->text(), "Explorer.exe");
        EXPECT_TRUE(dlg.ShowChk->isChecked());
        EXPECT_EQ(dlg.ShowBEdt->text(), "/e, %1");
        EXPECT_EQ(dlg.ShowCEdt->text(), "/e, %2");
        dlg.reject();
    }
    EXPECT_EQ(Parameters.Programm.pShowA, "thunar");
    EXPECT_FALSE(IniFile.ValueExists("Program Options", "ShowA"));
}

TEST_F(ProgramOptions, OkWritesTheSettingsFileAndLeavesTheFileUnchanged)
{
    TProgrammDlg dlg;
    dlg.ReopenChk->setChecked(true);
    dlg.TooltipsChk->setChecked(false);
    dlg.LinkChk->setChecked(true);
    dlg.CompareAEdt->setText("meld");
    dlg.OpenAEdt->setText("C:\\usr\\bin\\mousepad");
    dlg.OpenBEdt->setText("--new %1");
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // OK does not mark the profile dirty; the values are read back below from the settings file.
    EXPECT_FALSE(Parameters.IsDirty);

    // What a restart reads.
    cParameters restarted;
    // A fresh cParameters reads only the program section. ShowA was never edited in the dialog, so
    // it keeps the shipped default.
    restarted.ReadIni(imProgramm);
    EXPECT_TRUE(restarted.Programm.pReopen);
    EXPECT_FALSE(restarted.Programm.pTooltips);
    EXPECT_TRUE(restarted.Programm.pLink);
    EXPECT_EQ(restarted.Programm.pCompareA, "meld");
    EXPECT_EQ(restarted.Programm.pOpenA, "C:\\usr\\bin\\mousepad");
    EXPECT_EQ(restarted.Programm.pOpenB, "--new %1");
    EXPECT_EQ(restarted.Programm.pShowA, "Explorer.exe");
}

TEST_F(ProgramOptions, TestStartsTheExpandedProgramWithoutParameters)
{
    RecordingLauncher launcher;
    Parameters.Programm.pCompareA.clear();
    TProgrammDlg dlg;
    // Test stays disabled while the program field is empty and enables as soon as it has text.
    EXPECT_FALSE(dlg.CompareTestBtn->isEnabled());
    // The variables are expanded before the start, so the recorded program has no '%'. It is
    // started with no arguments.
    dlg.CompareAEdt->setText("%PROGRAMS_DRIVE%%PROGRAMS_DIRECTORY%meld");
    EXPECT_TRUE(dlg.CompareTestBtn->isEnabled());
    dlg.CompareTestBtn->click();
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_FALSE(launcher.Starts[0].Program.contains(u'%'));
    EXPECT_TRUE(launcher.Starts[0].Program.endsWith("meld"));
    EXPECT_TRUE(launcher.Starts[0].Arguments.isEmpty());

    // A program that cannot start shows the error box under the dialog's caption.
    launcher.StartResult = 2;
    dlg.CompareTestBtn->click();
    // The first start succeeded and showed nothing, so exactly one box counts the failed start.
    ASSERT_EQ(Ui.Boxes.size(), 1u);
    EXPECT_EQ(Ui.Boxes[0].Type, mtError);
    EXPECT_EQ(Ui.Boxes[0].Caption, dlg.windowTitle());
}

// The shipped directory program names another system's file manager: "Test" starts the desktop's, on
// the home folder, through the file manager service or else the default application for folders.
TEST_F(ProgramOptions, TestOfTheShippedDirectoryProgramStartsTheDesktopsFileManager)
{
    RecordingLauncher launcher;
    const QString home = QDir::homePath();
    // Each pass gets its own bus and dialog but shares the launcher; the first pass leaves it
    // empty, so the second pass's Opens check sees only its own open.
    for (const bool service : {true, false}) {
        FakeDBus bus;
        if (service)
            bus.Reply("org.freedesktop.FileManager1.ShowFolders");
        TProgrammDlg dlg;
        ASSERT_EQ(dlg.ShowAEdt->text(), "Explorer.exe");
        dlg.ShowTestBtn->click();
        EXPECT_TRUE(Ui.Boxes.empty()) << service;
        EXPECT_TRUE(launcher.Starts.empty()) << service;
        // The bus is called in both passes. Without a reply, the home folder is opened with the
        // default application instead.
        ASSERT_EQ(bus.Calls.size(), 1u) << service;
        // The call carries the home folder as one fully encoded file URL in a list, plus an empty
        // string.
        EXPECT_EQ(
            bus.Calls[0].Args,
            (QVariantList{QStringList{QUrl::fromLocalFile(home).toString(QUrl::FullyEncoded)}, QString()}));
        EXPECT_EQ(launcher.Opens, service ? QStringList() : QStringList{home}) << service;
    }
    // Any other directory program is started as it is, without parameters.
    TProgrammDlg dlg;
    dlg.ShowAEdt->setText("nautilus");
    dlg.ShowTestBtn->click();
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, "nautilus");
    EXPECT_TRUE(launcher.Starts[0].Arguments.isEmpty());
}

TEST_F(ProgramOptions, BrowseStartsAtTheProgramOrInTheProgramsFolder)
{
    std::vector<cFileChoice> seen;
    QString answer = "C:\\opt\\tools\\diff";
    // Every request is recorded, and the answer is read by reference at call time, so clearing it
    // below turns the next reply into a cancel.
    SetFileChooser([&](const cFileChoice& choice) {
        seen.push_back(choice);
        return answer;
    });
    TProgrammDlg dlg;
    dlg.CompareAEdt->setText("/usr/bin/meld");
    dlg.CompareBrowseBtn->click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Title, "Program to Compare Files");
    EXPECT_EQ(seen[0].Filter, "Executable files (*.exe)|*.exe|All files (*.*)|*.*");
    EXPECT_EQ(seen[0].Folder, "C:\\usr\\bin\\");
    EXPECT_EQ(seen[0].Name, "meld");
    EXPECT_EQ(dlg.CompareAEdt->text(), "C:\\opt\\tools\\diff");

    dlg.OpenAEdt->setText("mousepad");
    answer.clear(); // cancelled
    dlg.OpenBrowseBtn->click();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Title, "Default Program to Open a File");
    // A bare name has no folder to start in, so the chooser opens in the programs folder, with its
    // variables expanded, and proposes no name; cancelling leaves the field as it was.
    EXPECT_FALSE(seen[1].Folder.contains(u'%'));
    EXPECT_TRUE(seen[1].Name.isEmpty());
    EXPECT_EQ(dlg.OpenAEdt->text(), "mousepad");
}
} // namespace
