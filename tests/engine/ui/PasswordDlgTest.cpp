/*
 * Tests TPasswordDlg, the login dialog for a remote share. The Variables helper supplies its
 * cVariableRoutines: one expands variables, one tells whether a text holds one, one shows an
 * evaluation. On OK the dialog expands the user name and password. If either is empty, it shows an
 * error box and puts focus back in that field. cLoginData is written only on accept. The evaluate
 * buttons and the Caps Lock hint from typed letters are covered too.
 */
#include "engine/ui/PasswordDlg.h"

#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// "%EMPTY%" expands to nothing, "%USER%" to "ann"; texts hold a variable when they contain "%".
struct Variables
{
    // Each show call adds an entry, so both the order and the hide flag can be compared.
    QStringList Shown; // "caption|text|hidden"
    cVariableRoutines Routines()
    {
        // The three lambdas are, in order, expand, holds-a-variable and show. The last captures
        // this, so vars must outlive the dialog.
        return {[](const QString& s) { return QString(s).replace("%EMPTY%", "").replace("%USER%", "ann"); },
                [](const QString& s) { return s.count('%') >= 2; },
                [this](const QString& caption, const QString& text, bool hide) {
                    Shown << caption + "|" + text + "|" + (hide ? "hidden" : "shown");
                }};
    }
};

// The remote path is fixed; only the user name and password vary.
cLoginData Login(const QString& user, const QString& password)
{
    return {"\\\\server\\share", user, password};
}
} // namespace

TEST(TPasswordDlg, RefusesAUserNameThatExpandsToNothing)
{
    ScriptedUi port;
    Variables vars;
    cLoginData data = Login("%EMPTY%", "secret");
    TPasswordDlg dlg(data, "C:\\Profiles\\Backup.nrp", vars.Routines());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Login - Backup.nrp - Nerolt 7");
    EXPECT_EQ(dlg.RemoteLbl->text(), "\\\\server\\share");
    ASSERT_TRUE(dlg.OKBtn->isEnabled());
    // OK is enabled because the raw text is not empty; the check after expansion is what refuses
    // it.
    dlg.OKBtn->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.focusWidget(), dlg.UserNameEdt);
    ASSERT_EQ(port.Boxes.size(), 1u);
    EXPECT_EQ(port.Boxes[0].Text, "The user name must not be empty.");
    EXPECT_EQ(port.Boxes[0].Caption, "Backup.nrp - Nerolt 7");
    EXPECT_EQ(port.Boxes[0].Type, mtError);
    EXPECT_EQ(port.Boxes[0].Buttons, mbOKHelp);
    EXPECT_EQ(port.Boxes[0].HelpTopic, "Variables");
    // A refused OK leaves the login data unchanged.
    EXPECT_EQ(data.UserName, "%EMPTY%");

    dlg.UserNameEdt->setText("%USER%");
    dlg.PasswordEdt->setText("%EMPTY%");
    dlg.OKBtn->click();
    EXPECT_TRUE(dlg.isVisible());
    // The user name now expands to "ann", so the check moves on and stops at the empty password.
    EXPECT_EQ(dlg.focusWidget(), dlg.PasswordEdt);
    ASSERT_EQ(port.Boxes.size(), 2u);
    EXPECT_EQ(port.Boxes[1].Text, "The password must not be empty.");
}

TEST(TPasswordDlg, OkGivesBackWhatWasTypedAndCancelNothing)
{
    ScriptedUi port;
    Variables vars;
    cLoginData data = Login("", "");
    TPasswordDlg dlg(data, "Backup.nrp", vars.Routines());
    dlg.show();
    // With no user name, focus starts in its field. When a name is present, it starts in the
    // password field.
    EXPECT_EQ(dlg.focusWidget(), dlg.UserNameEdt);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    QTest::keyClicks(dlg.UserNameEdt, "%USER%");
    // OK needs both fields to hold text.
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    QTest::keyClicks(dlg.PasswordEdt, "pw");
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.PasswordEdt->echoMode(), QLineEdit::Password);
    // Return accepts, and the data receives the raw, unexpanded text.
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(data.UserName, "%USER%");
    EXPECT_EQ(data.Password, "pw");
    EXPECT_TRUE(port.Boxes.empty());

    cLoginData kept = Login("ann", "old");
    TPasswordDlg cancelled(kept, "Backup.nrp", vars.Routines());
    cancelled.show();
    EXPECT_EQ(cancelled.focusWidget(), cancelled.PasswordEdt);
    cancelled.PasswordEdt->setText("new");
    // Esc rejects, and the newly typed password is not written back.
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(kept.Password, "old");
}

TEST(TPasswordDlg, EvaluateNeverShowsThePasswordsValue)
{
    Variables vars;
    cLoginData data = Login("ann", "pw");
    TPasswordDlg dlg(data, "Backup.nrp", vars.Routines());
    // Each evaluate button is enabled only while its field holds a variable, here at least two
    // '%'.
    EXPECT_FALSE(dlg.UserNameBtn->isEnabled());
    EXPECT_FALSE(dlg.PasswordBtn->isEnabled());
    dlg.UserNameEdt->setText("%USER%");
    dlg.PasswordEdt->setText("%SECRET%");
    ASSERT_TRUE(dlg.UserNameBtn->isEnabled());
    ASSERT_TRUE(dlg.PasswordBtn->isEnabled());
    dlg.UserNameBtn->click();
    dlg.PasswordBtn->click();
    // The password is passed with hide set, so its value is shown hidden. The caption is built
    // from the profile's file name.
    EXPECT_EQ(vars.Shown,
              QStringList({"Backup.nrp - Nerolt 7|%USER%|shown", "Backup.nrp - Nerolt 7|%SECRET%|hidden"}));
}

TEST(TPasswordDlg, CapsLockIsLearntFromTheLettersTyped)
{
    // CapsLockFromKey compares a letter's case with Shift and returns nullopt when the text has no
    // case.
    const auto key = [](const QString& text, Qt::KeyboardModifiers modifiers) {
        return CapsLockFromKey(QKeyEvent(QEvent::KeyPress, Qt::Key_A, modifiers, text));
    };
    EXPECT_EQ(key("A", Qt::NoModifier), true);
    EXPECT_EQ(key("a", Qt::ShiftModifier), true);
    EXPECT_EQ(key("a", Qt::NoModifier), false);
    EXPECT_EQ(key("A", Qt::ShiftModifier), false);
    EXPECT_EQ(key("1", Qt::NoModifier), std::nullopt);
    EXPECT_EQ(key(QString(QChar(0x05D0)), Qt::NoModifier), std::nullopt); // a letter without case

    Variables vars;
    cLoginData data = Login("", "");
    TPasswordDlg dlg(data, "Backup.nrp", vars.Routines());
    dlg.show();
    EXPECT_TRUE(dlg.CapsLockLbl->isHidden());
    QTest::keyClick(dlg.PasswordEdt, Qt::Key_1);
    EXPECT_TRUE(dlg.CapsLockLbl->isHidden());                    // nothing known yet
    QTest::keyClick(dlg.PasswordEdt, Qt::Key_A, Qt::NoModifier); // sends "a"
    EXPECT_TRUE(dlg.CapsLockLbl->isHidden());
    // Sending an explicit "B" without Shift stands for Caps Lock being on, which keyClick cannot
    // produce.
    QTest::sendKeyEvent(QTest::Click, dlg.PasswordEdt, Qt::Key_B, QString("B"), Qt::NoModifier);
    EXPECT_FALSE(dlg.CapsLockLbl->isHidden());
    // Pressing the Caps Lock key itself hides the hint.
    QTest::keyClick(dlg.PasswordEdt, Qt::Key_CapsLock);
    EXPECT_TRUE(dlg.CapsLockLbl->isHidden());
}
