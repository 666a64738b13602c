/*
 * Tests the mail log window and the mailing of a run's log. The window tests drive TMailCommWnd
 * directly: its countdown through TimerTimer, its Esc key and Close button, and its Write button
 * through a file chooser swapped in by SetFileChoosers. The SendLog fixture builds a default
 * profile with mail logging on, a log file in the temporary settings tree, a ticking clock and a
 * main window. That window's run driver only records which log the run opened. Each test then
 * sends either to a local test SMTP server or with a bad setting, so that the error box appears.
 */
#include "app/ui/MailCommWnd.h"

#include "app/SecureMail.h"
#include "model/ui/FileDialogs.h"
#include "app/ui/Main.h"
#include "engine/run/Run.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/SettingsTestSupport.h"
#include "platform/Clock.h"
#include "platform/NativePath.h"
#include "support/MailServer.h"
#include "support/ScriptedUi.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A clock that moves on by a second each time it is read, so that waits measured by it end at once.
class TickingClock : public cClock
{
public:
    // Registers itself as the clock for its whole lifetime, and the destructor unregisters it, so
    // clock reads reach it only while it exists.
    TickingClock() { SetClock(this); }
    ~TickingClock() override { SetClock(nullptr); }
    QDateTime NowUtc() const override
    {
        // Now is mutable because NowUtc is const. Each read moves it on a second before returning
        // it, so two reads never give the same time.
        Now = Now.addSecs(1);
        return Now;
    }

private:
    mutable QDateTime Now = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
};

// Puts the default file choosers back when it leaves scope, so even a failed ASSERT that returns
// early cannot leave the test's chooser in place.
struct ChooserScope
{
    ~ChooserScope() { SetFileChoosers({}, {}); }
};

} // namespace

TEST(MailCommWnd, CountsDownAndClosesItself)
{
    // The title uses only the file name after the last backslash of the profile path.
    TMailCommWnd w(QStringLiteral("C:\\Jobs\\Daily.nrp"), QString());
    EXPECT_EQ(w.windowTitle(), "Mail Log - Daily.nrp - Nerolt 7");
    // Before the first tick the minutes have one digit; from the first tick on both parts are
    // zero-padded, as the next check shows.
    EXPECT_EQ(w.CountLbl->text(), "5:00");
    EXPECT_TRUE(w.Timer->isActive());
    w.show();
    w.TimerTimer();
    EXPECT_EQ(w.CountLbl->text(), "04:59");
    // Five minutes are 300 ticks: 1 + 298 leave 00:01 with the window still shown, and the 300th
    // tick stops the timer and hides the window.
    for (int i = 0; i < 298; ++i)
        w.TimerTimer();
    EXPECT_EQ(w.CountLbl->text(), "00:01");
    EXPECT_TRUE(w.isVisible());
    w.TimerTimer();
    EXPECT_EQ(w.CountLbl->text(), "00:00");
    EXPECT_FALSE(w.Timer->isActive());
    EXPECT_FALSE(w.isVisible());
}

TEST(MailCommWnd, EscAndCloseHideTheWindow)
{
    TMailCommWnd w{QString(), QString()};
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    w.show();
    w.CloseBtn->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(MailCommWnd, WriteStoresTheLines)
{
    QTemporaryDir dir;
    const QString logFile = FromNativePath(dir.filePath(QStringLiteral("Run.log")));
    TMailCommWnd w(QString(), logFile);
    w.AddLine(QStringLiteral("Connecting to SMTP server..."));
    w.AddLine(QStringLiteral("<250 Grüße"));
    QString offeredFolder;
    QString offeredName;
    const QString target = FromNativePath(dir.filePath(QStringLiteral("Mail log.txt")));
    ChooserScope scope;
    // The chooser records the folder and name it is offered and checks that the countdown is
    // paused while it runs. It returns the target path as the user's choice.
    SetFileChoosers({}, [&](const QString&, const QString& folder, const QString& name) {
        offeredFolder = folder;
        offeredName = name;
        EXPECT_FALSE(w.Timer->isActive());
        return target;
    });
    w.WriteBtn->click();
    EXPECT_EQ(offeredName, "Mail log.txt");
    // The offered folder is the log file's path up to and including its last backslash.
    EXPECT_EQ(offeredFolder, logFile.left(logFile.lastIndexOf(u'\\') + 1));
    QFile f(ToNativePath(target));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each line is written with CRLF after it, behind the three leading bytes the expected value
    // starts with, and the non-ASCII characters survive the round trip.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + "Connecting to SMTP server...\r\n<250 Grüße\r\n");
    // The countdown resumes once the save is done.
    EXPECT_TRUE(w.Timer->isActive());
}

namespace {

class SendLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.InitProfile();
        p.FillDefaultProfile();
        // The run log exists with a few bytes, so the mail has a file to attach.
        Ini.Tree.File(QStringLiteral("Run.log"), QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8));
        RunLog = FromNativePath(Ini.Tree.Path(QStringLiteral("Run.log")));
        p.ProfileName = QStringLiteral("C:\\Jobs\\Daily.nrp");
        cLogParameters& log = p.Log;
        log.lActive = true;
        log.lEmail1 = true;
        log.lViewer1 = false;
        log.lSenderAddress = QStringLiteral("backup@example.com");
        log.lRecipient1Name = QStringLiteral("Admin");
        log.lRecipient1Address = QStringLiteral("admin@example.com");
        log.lServer = QStringLiteral("127.0.0.1");
        log.lTls = 0;
        log.lAuth = 0;
        // A name the settings would give now; the mail must take the one the run opened.
        log.lFileName = QStringLiteral("C:\\nowhere\\Other.log");
        // The run driver only stores the name of the log this run opened, which is the name the
        // mail must attach, and returns 0.
        Window = std::make_unique<TMainFrm>([this](std::uint8_t, std::uint8_t, bool) {
            Parameters.Log.lThisFileName = RunLog;
            return 0;
        });
    }
    void TearDown() override { Window.reset(); }

    cIniScope Ini;
    ScriptedUi Ui;
    // Declared before Window, so the ticking clock is in place before SetUp builds the main
    // window. Window is reset in TearDown, before the clock goes.
    TickingClock Ticking;
    std::unique_ptr<TMainFrm> Window;
    QString RunLog;
    cParameters& p = Parameters;
};

} // namespace

TEST_F(SendLog, RunSendsItsLogAndShowsTheExchange)
{
    // The server listens on the port it reports in Port; an empty Error means it started.
    TestSmtpServer server(QStringLiteral("none"));
    ASSERT_TRUE(server.Error.isEmpty()) << server.Error.toStdString();
    p.Log.lPort = server.Port;
    // With mail logging on, the run sends its log afterwards. The attachment name Run.log shows
    // the mail took the name the run opened, not lFileName.
    Window->RunControl.ExecuteProfile(cmAlways, rrManual, false);
    ASSERT_EQ(server.MessageCount(), 1);
    EXPECT_TRUE(server.Message(1).contains("filename=\"Run.log\""));
    EXPECT_TRUE(Ui.Calls.contains(QStringLiteral("SetInfoText Info1Lbl Sending log to ...")));
    EXPECT_TRUE(Ui.Calls.contains(QStringLiteral("SetInfoText Info2Lbl Admin <admin@example.com>")));
    ASSERT_TRUE(MailCommWnd);
    EXPECT_TRUE(MailCommWnd->isVisible());
    EXPECT_TRUE(MailCommWnd->Mmo->toPlainText().contains(QStringLiteral("Sending mail done.")));
    // A successful send shows no error box.
    EXPECT_TRUE(Ui.Countdowns.empty());

    // The next send makes a new window and reuses the module.
    const QPointer<TMailCommWnd> first = MailCommWnd;
    const QPointer<TSecureMailMdl> module = Window->SecureMailMdl;
    // When muted, the next send leaves its new window hidden.
    Ui.Muted = true;
    Window->SendLogByEmail();
    // The QPointer to the first window is now null, so that window was deleted, while the module
    // pointer stays the same.
    EXPECT_FALSE(first);
    ASSERT_TRUE(MailCommWnd);
    EXPECT_FALSE(MailCommWnd->isVisible());
    EXPECT_EQ(Window->SecureMailMdl, module);
    EXPECT_EQ(server.MessageCount(), 2);
}

TEST_F(SendLog, BadSettingsShowTheErrorBox)
{
    // An empty server name makes the send fail before any connection.
    p.Log.lServer.clear();
    Window->RunControl.ExecuteProfile(cmAlways, rrManual, false);
    // The failure shows in one countdown box. Its caption is the profile's file name, and its
    // lines give the recipient and the reason.
    ASSERT_EQ(Ui.Countdowns.size(), 1u);
    const cCountdownBox& box = Ui.Countdowns[0];
    EXPECT_EQ(box.Caption, "Daily.nrp - Nerolt 7");
    EXPECT_EQ(box.Line1, "Error sending log to ...");
    EXPECT_EQ(box.Line2, "Admin <admin@example.com>");
    EXPECT_EQ(box.Line3, "No SMTP server given.");
    EXPECT_TRUE(Ui.Info3Shown);
}
