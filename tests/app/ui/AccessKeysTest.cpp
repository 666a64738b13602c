/*
 * Checks access keys in the program's dialogs and main-window menus. The first test opens each
 * listed window and collects the mnemonic letter of every visible button and buddied label. It
 * expects no letter to have two owners, and every menu item to have a letter no other item of its
 * menu uses. The second test sends Alt plus a letter to the Novice and Express Setup dialogs and
 * checks which control reacts. Activate has to run before those key clicks, because shortcuts
 * reach only the active window.
 */
#include "ProfileWindowsFixture.h"

#include "app/ui/Main.h"
#include "app/ui/NoviceDlg.h"
#include "app/ui/SchedulerDlg.h"
#include "config/ui/DriveList.h"
#include "config/ui/ExpressSetupDlg.h"
#include "config/ui/OptionsDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>

#include <gtest/gtest.h>

// Access keys: Alt and the underlined letter of a caption reach its control, and no two controls of a
// window (or items of a menu) share a letter, which would make the key only move between them.
namespace {

QChar AccessKeyOf(const QString& caption)
{
    // QKeySequence::mnemonic gives Alt plus the letter after a single ampersand, so "&Test" yields
    // T. A caption with no such ampersand, or with only "&&", gives an empty sequence.
    const QKeySequence key = QKeySequence::mnemonic(caption);
    // key[0].key() drops the Alt modifier, and upper-casing makes "&d" and "&D" the same key. An
    // empty sequence gives a null QChar, which every caller skips.
    return key.isEmpty() ? QChar() : QChar(key[0].key()).toUpper();
}

// The access keys of the controls shown in a window that appear more than once, with their owners.
QStringList Clashes(QWidget& window)
{
    // std::map keeps the keys sorted, so the clash list comes out in letter order and compares
    // stably against an empty list.
    std::map<QChar, QStringList> owners;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // A control hidden within the window, such as one on an unselected page, cannot be reached
        // by its key, so it cannot clash.
        if (!w->isVisibleTo(&window))
            continue;
        // Only buttons and labels with a buddy carry a working access key. Any other widget keeps
        // an empty caption and so gets no key.
        QString caption;
        if (const auto* button = qobject_cast<QAbstractButton*>(w))
            caption = button->text();
        else if (const auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            caption = label->text();
        if (const QChar key = AccessKeyOf(caption); !key.isNull())
            owners[key] << w->objectName();
    }
    QStringList clashes;
    // A key with two owners gives an entry like "D: " followed by both object names, joined by
    // commas.
    for (const auto& [key, names] : owners)
        if (names.size() > 1)
            clashes << QString(key) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    return clashes;
}

class AccessKeys : public ProfileWindows
{
protected:
    AccessKeys() : ProfileWindows(QStringLiteral("Data")) {}
    static void Activate(QWidget& window)
    {
        window.show();
        // Setting the window active and waiting for it lets the later Alt clicks reach the
        // dialog's shortcuts. ASSERT_TRUE here ends only Activate, not the calling test.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(AccessKeys, NoTwoControlsOfAWindowShareAKey)
{
    const struct
    {
        const char* Window;
        std::function<std::unique_ptr<QWidget>()> Open;
    } windows[] = {
        {"Express Setup", [] { return std::make_unique<TExpressSetupDlg>(); }},
        {"Scheduler", [] { return std::make_unique<TSchedulerDlg>(); }},
        {"Fill", [] { return std::make_unique<TFillDlg>(); }},
        {"Novice", [] { return std::make_unique<TNoviceDlg>(); }},
        {"Options", [] { return std::make_unique<TOptionsDlg>(); }},
        {"Options, directory page",
         [] {
             auto dlg = std::make_unique<TOptionsDlg>();
             // The directory page is listed as its own case because Clashes counts only visible
             // controls, and that page shows only once it is selected.
             dlg->SelectPage(16);
             return dlg;
         }},
    };
    for (const auto& w : windows) {
        const std::unique_ptr<QWidget> window = w.Open();
        window->show();
        // The window's label goes into the failure message, so a clash names the dialog it was
        // found in.
        EXPECT_EQ(Clashes(*window), QStringList()) << w.Window;
    }

    TMainFrm main;
    for (QMenu* menu : {main.FileMnu, main.ConfigureMnu, main.HelpMnu, main.TrayPop}) {
        std::map<QChar, int> uses;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            // Separators have no text and are skipped. Every other item must have a key, and
            // ++uses[key] reaches 2 on the second item sharing a letter, so that item fails.
            const QChar key = AccessKeyOf(item->text());
            EXPECT_FALSE(key.isNull()) << item->objectName().toStdString();
            EXPECT_EQ(++uses[key], 1) << item->objectName().toStdString();
        }
    }
}

TEST_F(AccessKeys, AltAndTheLetterReachTheControl)
{
    {
        TNoviceDlg novice;
        Activate(novice);
        QTest::keyClick(&novice, Qt::Key_D, Qt::AltModifier);
        // A checkbox reached by its key may either press or only take the focus, so both outcomes
        // pass.
        EXPECT_TRUE(novice.DontShowChk->isDown() || novice.DontShowChk->hasFocus());
        QTest::keyClick(&novice, Qt::Key_Y, Qt::AltModifier);
        EXPECT_TRUE(novice.YesBtn->isDown());
    }
    {
        TExpressSetupDlg express;
        Activate(express);
        const struct
        {
            Qt::Key Key;
            QWidget* Focus;
        } fields[] = {{Qt::Key_M, express.CompareEdt},
                      {Qt::Key_X, express.ExcludeEdt},
                      {Qt::Key_S, express.SrcDriveCbo},
                      {Qt::Key_D, express.DestDriveCbo}};
        for (const auto& f : fields) {
            // The fields are visited in order, and each Alt click should move the focus to the
            // field named by that letter.
            QTest::keyClick(&express, f.Key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), f.Focus) << f.Focus->objectName().toStdString();
        }
        QTest::keyClick(&express, Qt::Key_N, Qt::AltModifier);
        EXPECT_TRUE(express.DontRunChk->isDown());
    }
}

} // namespace
