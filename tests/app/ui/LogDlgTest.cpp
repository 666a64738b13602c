/*
 * Tests the log settings dialog, and the viewer and e-mail dialogs it opens, all of which work on
 * the global Parameters.Log. The fixture saves Parameters.Log and IsDirty, resets the log to its
 * defaults, and restores both afterwards, so every test starts from defaults. InNextDialog queues
 * a zero-delay action that finds the modal dialog of the given type once that dialog's event loop
 * runs. It must be called before the click that opens the dialog, because that click blocks until
 * the dialog closes. ScriptedUi collects the message boxes the dialogs show.
 */
#include "app/ui/LogDlg.h"

#include "app/ui/LogEmailDlg.h"
#include "app/ui/LogViewerDlg.h"
#include "model/Global.h"
#include "model/ui/NumberEdit.h"
#include "support/RecordingLauncher.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
class LogSettingsDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Saved = Parameters.Log;
        WasDirty = Parameters.IsDirty;
        Parameters.Log.SetDefaults();
        Parameters.IsDirty = false;
    }
    void TearDown() override
    {
        Parameters.Log = Saved;
        Parameters.IsDirty = WasDirty;
    }

    // Plays the user's part in the next modal dialog of type T.
    template <class T> static void InNextDialog(std::function<void(T&)> act)
    {
        // The lambda holds its own copy of act because it runs after InNextDialog has returned.
        // ASSERT_NE ends only this lambda, so with no matching dialog the action is skipped and
        // the test goes on.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }

    ScriptedUi Ui;
    cLogParameters Saved;
    bool WasDirty = false;
};

// Typing goes one key at a time, so each %LOGFILE% is removed as its closing % completes it, and
// the caret returns to where the variable began. In the last case "Run" plus the variable returns
// to "Run.log" with the caret at 3. The x then gives "Runx.log" with the caret at 4, and the
// second variable is removed as well.
TEST_F(LogSettingsDialogs, LogFileVariableIsRemovedAsItIsTyped)
{
    const struct
    {
        const char* Before;
        int Caret;
        const char* Typed;
        const char* After;
        int CaretAfter;
    } cases[] = {
        {"C:\\Logs\\Run.log", 8, "%LOGFILE%", "C:\\Logs\\Run.log", 8}, // inside
        {"Run.log", 0, "%LOGFILE%", "Run.log", 0},                      // at the start
        {"Run.log", 3, "%LOGFILE%%LOGFILE%", "Run.log", 3},             // twice
        {"Run.log", 3, "%LOGFILE%x%LOGFILE%", "Runx.log", 4},
    };
    for (const auto& c : cases) {
        TLogDlg dlg;
        dlg.NameEdt->setText(QLatin1String(c.Before));
        dlg.NameEdt->setCursorPosition(c.Caret);
        QTest::keyClicks(dlg.NameEdt, QLatin1String(c.Typed));
        EXPECT_EQ(dlg.NameEdt->text(), QLatin1String(c.After)) << c.Typed;
        EXPECT_EQ(dlg.NameEdt->cursorPosition(), c.CaretAfter) << c.Typed;
    }
    // Pasted at once, both go.
    TLogDlg dlg;
    dlg.NameEdt->setText(QStringLiteral("Run.log"));
    dlg.NameEdt->setCursorPosition(0);
    // insert adds the whole text as one edit, so two adjacent variables must be removed together.
    dlg.NameEdt->insert(QStringLiteral("%LOGFILE%%LOGFILE%"));
    EXPECT_EQ(dlg.NameEdt->text(), QStringLiteral("Run.log"));
    EXPECT_EQ(dlg.NameEdt->cursorPosition(), 0);
}

// LimitChk needs both Active and Append. The limit fields also need Limit, and TestBtn follows
// Active alone. For example, Active true, Append false and Limit true leaves every limit control
// off.
TEST_F(LogSettingsDialogs, ActiveAppendAndLimitEnableEachOther)
{
    const struct
    {
        bool Active, Append, Limit;
        bool LimitChk, LimitFields;
    } cases[] = {
        {true, true, true, true, true},     {true, true, false, true, false},  {true, false, true, false, false},
        {false, true, true, false, false},  {false, false, false, false, false},
    };
    for (const auto& c : cases) {
        Parameters.Log.lActive = c.Active;
        Parameters.Log.lAppend = c.Append;
        Parameters.Log.lLimit = c.Limit;
        TLogDlg dlg;
        // A failing row reports its three flags as digits, for example 101.
        SCOPED_TRACE(testing::Message() << c.Active << c.Append << c.Limit);
        EXPECT_EQ(dlg.LimitChk->isEnabled(), c.LimitChk);
        EXPECT_EQ(dlg.LimitEdt->isEnabled(), c.LimitFields);
        EXPECT_EQ(dlg.LimitCbo->isEnabled(), c.LimitFields);
        EXPECT_EQ(dlg.TestBtn->isEnabled(), c.Active);
    }
    // Clicking through the chain.
    Parameters.Log.lActive = Parameters.Log.lAppend = Parameters.Log.lLimit = true;
    TLogDlg dlg;
    dlg.ActiveChk->click();
    EXPECT_FALSE(dlg.LimitChk->isEnabled());
    EXPECT_FALSE(dlg.LimitEdt->isEnabled());
    EXPECT_FALSE(dlg.TestBtn->isEnabled());
    // Checking Active again restores the chain, because Append and Limit are still set.
    dlg.ActiveChk->click();
    EXPECT_TRUE(dlg.LimitEdt->isEnabled());
    dlg.LimitChk->click();
    EXPECT_FALSE(dlg.LimitCbo->isEnabled());
    dlg.NameEdt->clear();
    // An empty file name also turns TestBtn off, even with Active on.
    EXPECT_FALSE(dlg.TestBtn->isEnabled());
}

TEST_F(LogSettingsDialogs, UnitWordsFollowTheNumberAndKeepTheUnit)
{
    Parameters.Log.lLimitValue = 2;
    Parameters.Log.lLimitUnit = 2;
    TLogDlg dlg;
    EXPECT_EQ(dlg.LimitCbo->currentText(), QStringLiteral("days"));
    // A value of 1 switches the selected entry to its singular word while staying at index 2. fOld
    // is then expected to be set.
    dlg.LimitEdt->SetText(QStringLiteral("1"));
    EXPECT_EQ(dlg.LimitCbo->currentText(), QStringLiteral("day"));
    EXPECT_EQ(dlg.LimitCbo->itemText(0), QStringLiteral("run"));
    EXPECT_TRUE(dlg.fOld);
    dlg.LimitCbo->setCurrentIndex(0);
    dlg.LimitEdt->SetText(QStringLiteral("2"));
    // With the number 2, the selected entry at index 0 reads "runs", and the other entries change
    // their word too, as itemText(2) shows.
    EXPECT_EQ(dlg.LimitCbo->currentText(), QStringLiteral("runs"));
    EXPECT_EQ(dlg.LimitCbo->itemText(2), QStringLiteral("days"));
    // A text that is not a number counts as 1.
    dlg.LimitEdt->SetText(QString());
    EXPECT_EQ(dlg.LimitCbo->currentText(), QStringLiteral("run"));
    // The other number field changes nothing of it.
    dlg.AbridgeEdt->SetText(QStringLiteral("1"));
    EXPECT_EQ(dlg.LimitCbo->currentText(), QStringLiteral("run"));
}

TEST_F(LogSettingsDialogs, OkStoresEveryFieldAndMarksTheProfileChanged)
{
    Parameters.Log.lThisFileName = QStringLiteral("C:\\old.log");
    TLogDlg dlg;
    // Creating the dialog is expected to clear lThisFileName, so it is set again to check that OK
    // clears it as well.
    EXPECT_TRUE(Parameters.Log.lThisFileName.isEmpty());
    Parameters.Log.lThisFileName = QStringLiteral("C:\\old.log");
    // Every checkbox is flipped away from its default, so each stored flag must be the negation of
    // the default after OK.
    for (QCheckBox* box : dlg.findChildren<QCheckBox*>())
        box->setChecked(!box->isChecked());
    dlg.NameEdt->setText(QStringLiteral("C:\\Logs\\%PROFILE%.log"));
    dlg.LimitEdt->SetText(QStringLiteral("7"));
    dlg.LimitCbo->setCurrentIndex(2);
    dlg.AbridgeEdt->SetText(QStringLiteral("12"));
    dlg.OKBtn->click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const cLogParameters& log = Parameters.Log;
    const cLogParameters defaults;
    EXPECT_EQ(log.lActive, !defaults.lActive);
    EXPECT_EQ(log.lDaily, !defaults.lDaily);
    EXPECT_EQ(log.lAppend, !defaults.lAppend);
    EXPECT_EQ(log.lLimit, !defaults.lLimit);
    EXPECT_EQ(log.lStamp, !defaults.lStamp);
    EXPECT_EQ(log.lNormal, !defaults.lNormal);
    EXPECT_EQ(log.lSearch, !defaults.lSearch);
    EXPECT_EQ(log.lViewer1, !defaults.lViewer1);
    EXPECT_EQ(log.lEmail1, !defaults.lEmail1);
    EXPECT_EQ(log.lViewer2, !defaults.lViewer2);
    EXPECT_EQ(log.lEmail2, !defaults.lEmail2);
    EXPECT_EQ(log.lFileName, QStringLiteral("C:\\Logs\\%PROFILE%.log"));
    EXPECT_EQ(log.lLimitValue, 7);
    EXPECT_EQ(log.lLimitUnit, 2);
    EXPECT_EQ(log.lAbridge, 30); // below the smallest width
    EXPECT_TRUE(log.lThisFileName.isEmpty());
    EXPECT_TRUE(Parameters.IsDirty);
}

TEST_F(LogSettingsDialogs, CancelStoresNothingButKeepsWhatTheViewerSettingsStored)
{
    TLogDlg dlg;
    dlg.NameEdt->setText(QStringLiteral("C:\\changed.log"));
    dlg.StampChk->click();
    // Queued before ViewerBtn's click, which blocks in the viewer dialog until this action clicks
    // OK. The viewer already sees the unsaved name typed into NameEdt.
    InNextDialog<TLogViewerDlg>([](TLogViewerDlg& viewer) {
        EXPECT_EQ(viewer.CurrentName, QStringLiteral("C:\\changed.log"));
        viewer.NotepadRdo->click();
        viewer.OKBtn->click();
    });
    dlg.ViewerBtn->click();
    InNextDialog<TLogEmailDlg>([](TLogEmailDlg& mail) {
        mail.ServerEdt->setText(QStringLiteral("smtp.example.org"));
        mail.CancelBtn->click();
    });
    dlg.EmailBtn->click();
    dlg.CancelBtn->click();

    // Cancel stores none of the dialog's own fields. What the viewer dialog's OK stored remains:
    // lViewer is 1 and IsDirty is set. The e-mail dialog's Cancel leaves lServer empty.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    const cLogParameters defaults;
    EXPECT_EQ(Parameters.Log.lViewer, 1);
    EXPECT_EQ(Parameters.Log.lFileName, defaults.lFileName);
    EXPECT_EQ(Parameters.Log.lStamp, defaults.lStamp);
    EXPECT_TRUE(Parameters.Log.lServer.isEmpty());
    EXPECT_TRUE(Parameters.IsDirty);
}

// Stored values 0, 1, 3 and 4 select their radio buttons and are stored back unchanged. 2 and 7
// fall back to the built-in viewer and store 0. SwitchesEdt is enabled for every viewer except the
// built-in one.
TEST_F(LogSettingsDialogs, ViewerChoiceShowsAndStores)
{
    const struct
    {
        int Stored;
        const char* Radio;
        int Back;
    } cases[] = {{0, "BuiltInRdo", 0}, {1, "NotepadRdo", 1}, {2, "BuiltInRdo", 0},
                 {3, "WordPadRdo", 3}, {4, "OtherRdo", 4},   {7, "BuiltInRdo", 0}};
    for (const auto& c : cases) {
        Parameters.Log.lViewer = c.Stored;
        TLogViewerDlg dlg;
        EXPECT_TRUE(dlg.findChild<QRadioButton*>(QLatin1String(c.Radio))->isChecked()) << c.Stored;
        EXPECT_EQ(dlg.SwitchesEdt->isEnabled(), c.Back != 0) << c.Stored;
        dlg.OKBtn->click();
        EXPECT_EQ(Parameters.Log.lViewer, c.Back) << c.Stored;
    }
}

TEST_F(LogSettingsDialogs, ViewerTestStartsTheProgramWithTheLogAndSwitchesApart)
{
    RecordingLauncher launcher;
    // The environment variable in CurrentName is expanded, and "C:\var\my logs" plus "\Run
    // "1".log" becomes "/var/my logs/Run "1".log", passed as the first argument. The switches
    // follow it, with double quotes grouping "a b" and a lone single quote kept as text.
    ScopedEnv dir("NEROLT_TEST_LOGS", "C:\\var\\my logs");
    TLogViewerDlg dlg;
    // TestBtn stays off until OtherEdt names a program.
    EXPECT_FALSE(dlg.TestBtn->isEnabled());
    dlg.OtherEdt->setText(QStringLiteral("/usr/bin/my viewer"));
    EXPECT_TRUE(dlg.TestBtn->isEnabled());
    dlg.SwitchesEdt->setText(QStringLiteral("--line \"a b\" 'c"));
    dlg.CurrentName = QStringLiteral("%NEROLT_TEST_LOGS%\\Run \"1\".log");
    dlg.TestBtn->click();
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, QStringLiteral("/usr/bin/my viewer"));
    EXPECT_EQ(launcher.Starts[0].Arguments, (QStringList{QStringLiteral("/var/my logs/Run \"1\".log"),
                                                         QStringLiteral("--line"), QStringLiteral("a b"),
                                                         QStringLiteral("'c")}));
}

TEST_F(LogSettingsDialogs, MailPortsAndListsOutOfRange)
{
    // A port that is not a number, or is 0 or 70000, is stored as 465, while 587 is kept. The
    // out-of-range lTls 7 and lAuth -3 show as Implicit and Login, and OK stores 1 and 2.
    for (const auto& [text, port] : {std::pair{"587", 587}, std::pair{"abc", 465}, std::pair{"0", 465},
                                     std::pair{"70000", 465}}) {
        Parameters.Log.lTls = 7;
        Parameters.Log.lAuth = -3;
        TLogEmailDlg dlg;
        EXPECT_EQ(dlg.TlsCbo->currentText(), QStringLiteral("Implicit (TLS Connection)"));
        EXPECT_EQ(dlg.AuthCbo->currentText(), QStringLiteral("Login"));
        dlg.PortCbo->setEditText(QLatin1String(text));
        dlg.OKBtn->click();
        EXPECT_EQ(Parameters.Log.lPort, port) << text;
        EXPECT_EQ(Parameters.Log.lTls, 1);
        EXPECT_EQ(Parameters.Log.lAuth, 2);
    }
}

TEST_F(LogSettingsDialogs, EvaluateFollowsTwoPercentSignsAndNeverShowsThePassword)
{
    ScopedEnv secret("NEROLT_TEST_SECRET", "hunter2");
    TLogEmailDlg dlg;
    // Each of the ten fields pairs an edit with its evaluate button under the same Tag. The button
    // turns on only when the text holds two percent signs, as "a%b%" does and "a%b" does not.
    // IdEdt has no Tag and keeps the default context menu.
    EXPECT_EQ(dlg.Fields.size(), 10u);
    for (const TLogEmailDlg::cField& f : dlg.Fields) {
        EXPECT_EQ(f.Edt->property("Tag"), f.Btn->property("Tag"));
        EXPECT_FALSE(f.Btn->isEnabled());
        f.Edt->setText(QStringLiteral("a%b"));
        EXPECT_FALSE(f.Btn->isEnabled()) << f.Edt->objectName().toStdString();
        f.Edt->setText(QStringLiteral("a%b%"));
        EXPECT_TRUE(f.Btn->isEnabled()) << f.Edt->objectName().toStdString();
    }
    EXPECT_EQ(dlg.IdEdt->property("Tag"), QVariant());
    EXPECT_EQ(dlg.IdEdt->contextMenuPolicy(), Qt::DefaultContextMenu);

    dlg.UserNameEdt->setText(QStringLiteral("%NEROLT_TEST_SECRET%"));
    dlg.PasswordEdt->setText(QStringLiteral("%NEROLT_TEST_SECRET%"));
    // Each click shows one box. The user name's box shows the variable's value, and the password's
    // box must not.
    dlg.findChild<QPushButton*>(QStringLiteral("UserNameBtn"))->click();
    dlg.findChild<QPushButton*>(QStringLiteral("PasswordBtn"))->click();
    ASSERT_EQ(Ui.Boxes.size(), 2u);
    EXPECT_TRUE(Ui.Boxes[0].Text.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(Ui.Boxes[1].Text.contains(QStringLiteral("hunter2")));
}

TEST_F(LogSettingsDialogs, MenuItemsGoIntoTheFieldLastRightClicked)
{
    TLogEmailDlg dlg;
    // Before any right click no field is the menu's target, so this item fills none of them.
    dlg.AllItmClick(100 + 1);
    for (const TLogEmailDlg::cField& f : dlg.Fields)
        EXPECT_TRUE(f.Edt->text().isEmpty());
    // A right click on the recipient's address makes it the target, wherever the focus goes then.
    emit dlg.Recipient1AddressEdt->customContextMenuRequested(QPoint(2, 2));
    // Any menu opened by the signal is closed. The target set by the right click must survive the
    // focus moving to SubjectEdt.
    for (QMenu* menu : dlg.findChildren<QMenu*>())
        menu->close();
    dlg.SubjectEdt->setFocus();
    dlg.AllItmClick(100 + 1);
    EXPECT_FALSE(dlg.Recipient1AddressEdt->text().isEmpty());
    EXPECT_TRUE(dlg.Recipient1AddressEdt->text().startsWith(u'%'));
    EXPECT_TRUE(dlg.SubjectEdt->text().isEmpty());
}

TEST_F(LogSettingsDialogs, CharactersAMailCannotCarryAreWarnedOnceAndStored)
{
    const struct
    {
        // Pointers to members let one table name the field of each new dialog that receives
        // non-ASCII text.
        QLineEdit* TLogEmailDlg::*Field;
        QLineEdit* TLogEmailDlg::*Second;
        bool Warned;
    } cases[] = {
        {&TLogEmailDlg::SenderNameEdt, &TLogEmailDlg::PasswordEdt, true},
        {&TLogEmailDlg::PasswordEdt, nullptr, true},
        {&TLogEmailDlg::SubjectEdt, nullptr, false},
        {&TLogEmailDlg::IdEdt, nullptr, false},
    };
    bool hintWhileShown = true;
    // The handler records whether Info3Shown was still set while the UNICODEMAIL box was up. It is
    // expected to be off during the warning and set again after OK.
    Ui.At(QStringLiteral("ShowMessageBox:UNICODEMAIL"), [&] { hintWhileShown = Ui.Info3Shown; });
    for (const auto& c : cases) {
        Parameters.Log.SetDefaults();
        Ui.Boxes.clear();
        Ui.Info3Shown = true;
        hintWhileShown = true;
        TLogEmailDlg dlg;
        (dlg.*c.Field)->setText(QStringLiteral("\u0416enya"));
        // The sender case also puts a second non-ASCII character in the password, and still
        // exactly one warning is expected.
        if (c.Second)
            (dlg.*c.Second)->setText(QStringLiteral("\u20AC"));
        dlg.OKBtn->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(Ui.BoxIds(), c.Warned ? QStringList{QStringLiteral("UNICODEMAIL")} : QStringList{});
        EXPECT_FALSE(hintWhileShown && c.Warned);
        EXPECT_TRUE(Ui.Info3Shown);
    }
    // Parameters.Log is reset in every round, so this checks the last case: IdEdt's text is stored
    // unchanged, without a warning.
    EXPECT_EQ(Parameters.Log.lId, QStringLiteral("\u0416enya"));
}
} // namespace
