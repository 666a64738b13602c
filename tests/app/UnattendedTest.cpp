// The program muted on the offscreen platform, where no window can be seen: every question takes its
// preset answer, what it would have shown goes to the standard error, and the program always ends.

#include "app/SmtpClient.h"
#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "platform/NativePath.h"
#include "support/MailServer.h"
#include "support/ProgramHome.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

struct cCondition
{
    const char* Name;
    // Makes the profile ask for the condition; Home gives the places of the run.
    std::function<void(cParameters& p, cProgramHome& home)> Change;
    int ExitCode;
    // On the standard error with the problem messages on, and with them off (null: nothing asked for).
    const char* ToldWithMessages;
    const char* ToldWithoutMessages;
    // Never on the standard error (null: not checked).
    const char* NeverTold = nullptr;
    // On the standard output, what the profile asks to see, with the problem messages on and off.
    const char* ShownWithMessages = nullptr;
    const char* ShownWithoutMessages = nullptr;
};

// Each condition once with the problem messages and warnings on and once with them off: the program
// ends by itself with the run's exit code, and says on the standard error what it could not show.
TEST(Unattended, EveryWaitingWindowIsAnsweredWithoutADisplay)
{
    const cCondition conditions[] = {
        {"nothing to do", [](cParameters& p, cProgramHome&) { p.CompareFiles.Clear(); }, rsErrors,
         "Nothing to do.", "Nothing to do."},
        {"no differences",
         [](cParameters&, cProgramHome& home) {
             QFile::remove(home.Tree.Path(QStringLiteral("Source/a.txt")));
         },
         // A result asked for, on the standard output; switched off, it is not shown: the run went well.
         rsSuccess, nullptr, nullptr, "No differences found", "No differences found", nullptr},
        {"preview asked", [](cParameters& p, cProgramHome&) { p.ShowPreview = true; }, rsCanceled,
         "The preview cannot be shown", "The preview cannot be shown"},
        {"copy error",
         [](cParameters& p, cProgramHome& home) {
             // An older copy that is read-only, and the profile does not overwrite read-only files.
             const QString old = home.Tree.File(QStringLiteral("Destination/a.txt"), "old");
             home.Tree.SetTime(QStringLiteral("Destination/a.txt"),
                               QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
             QFile::setPermissions(old,
                                   QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
             p.Attributes = 0;
             p.Retry = 0;
         },
         rsErrors, "going on with the next file", nullptr},
        {"summary after errors",
         [](cParameters& p, cProgramHome&) {
             p.CompareFiles.Clear();
             p.ShowSummary = 1;
         },
         rsErrors, "Nothing to do.", nullptr, "Errors:", "Errors:", "Errors:"},
        {"log viewer after a run",
         [](cParameters& p, cProgramHome& home) {
             LogTo(p, home.Tree.Path(QStringLiteral("Run.log")));
             p.Log.lViewer1 = true;
             p.Log.lViewer = 0;
         },
         rsSuccess, "The log is not shown", "The log is not shown"},
        {"log in a folder that cannot be made",
         [](cParameters& p, cProgramHome& home) {
             home.Tree.File(QStringLiteral("NotAFolder"), "x");
             LogTo(p, home.Tree.Path(QStringLiteral("NotAFolder/Run.log")));
         },
         rsSuccess, "Cannot write the log to", "Cannot write the log to"},
        {"log without a name",
         [](cParameters& p, cProgramHome&) {
             p.Log.lActive = true;
             p.Log.lFileName.clear();
         },
         rsSuccess, "No log file specified.", "No log file specified."},
        {"source drive not ready", [](cParameters& p, cProgramHome&) { p.SrcDrive = QStringLiteral("Q:"); },
         rsErrors, "Retry? - No (unattended)", "Retry? - No (unattended)"},
        {"log at a link",
         [](cParameters& p, cProgramHome& home) {
             home.Tree.Symlink(QStringLiteral("Run.log"), home.Tree.Path(QStringLiteral("Elsewhere.log")));
             LogTo(p, home.Tree.Path(QStringLiteral("Run.log")));
         },
         rsSuccess, "stopped after reaching a symbolic link", "stopped after reaching a symbolic link", "Error 5"},
        {"wrong key",
         [](cParameters& p, cProgramHome&) {
             p.DirAes = true;
             p.DirAesStorage = 0;
             p.DirAesKey = QStringLiteral("a key of thirty-two characters..");
             // The check value of another key.
             p.DirAesHash = 0x0123456789abcdefLL;
         },
         rsCanceled, "does not match the check value", "does not match the check value", "is missing"},
        {"size differences",
         [](cParameters& p, cProgramHome& home) {
             home.Tree.File(QStringLiteral("Destination/a.txt"), QByteArray(100, 'x'));
             home.Tree.SetTime(QStringLiteral("Destination/a.txt"),
                               QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
             p.SizeDifferencesCompare = true;
             p.SizeDifferencesFactor = 2;
         },
         rsSuccess, "going on with the default action", nullptr},
        // Ending after a run that went well is what a schedule expects: nothing to say.
        {"no exit setting", [](cParameters& p, cProgramHome&) { p.AutoExit = false; }, rsSuccess, nullptr,
         nullptr, "Nothing is left to run"},
    };
    for (const cCondition& c : conditions) {
        for (const bool messages : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (messages ? ", messages on" : ", messages off"));
            cProgramHome home;
            home.Tree.File(QStringLiteral("Source/a.txt"), "a");
            const QString profile =
                WriteUnattendedProfile(home, QStringLiteral("Job.nrp"), [&](cParameters& p) {
                    p.Problem1Message = p.Problem2Message = p.Problem3Message = p.Problem4Message = messages;
                    p.DoubleModificationsWarn = p.SizeDifferencesWarn = messages;
                    c.Change(p, home);
                });
            home.Start({QStringLiteral("/mute"), ToNativePath(profile)});
            EXPECT_EQ(home.Wait(30000), c.ExitCode);
            const QString told = home.Output();
            const char* expected = messages ? c.ToldWithMessages : c.ToldWithoutMessages;
            if (expected) {
                EXPECT_TRUE(told.contains(QLatin1String(expected))) << qPrintable(told);
            }
            if (c.NeverTold) {
                EXPECT_FALSE(told.contains(QLatin1String(c.NeverTold))) << qPrintable(told);
            }
            const QString shown = home.Shown();
            if (const char* asked = messages ? c.ShownWithMessages : c.ShownWithoutMessages) {
                EXPECT_TRUE(shown.contains(QLatin1String(asked))) << qPrintable(shown);
            }
        }
    }
}

// A start without a display that has nothing to run ends at once, muted or not (nobody could answer or
// end it): without a file, with a file that cannot be read (as a failed start-up, 3) and with a batch
// file without entries.
TEST(Unattended, StartWithNothingToRunEndsWithOrWithoutMute)
{
    struct Case
    {
        const char* Name;
        // Gives the file's argument (none when empty).
        std::function<QString(cProgramHome&)> File;
        int ExitCode;
        const char* Told;
        // On the standard output (null: not checked).
        const char* Shown = nullptr;
    };
    const Case cases[] = {
        {"no file", [](cProgramHome&) { return QString(); }, 0, "No file was given"},
        {"no profile",
         [](cProgramHome& home) {
             return home.Tree.File(QStringLiteral("Jobs/Broken.nrp"), "this is no profile\n");
         },
         3, "could not be read"},
        {"a missing file", [](cProgramHome& home) { return home.Tree.Path(QStringLiteral("Jobs/Gone.nrp")); },
         3, "could not be read"},
        {"a folder", [](cProgramHome& home) { return home.Tree.Folder(QStringLiteral("Jobs/Folder.nrp")); },
         3, "could not be read"},
        {"a FIFO nobody writes",
         [](cProgramHome& home) { return home.Tree.Fifo(QStringLiteral("Jobs/Fifo.nrp")); }, 3,
         "could not be read"},
        // Cut short inside its settings: damaged, not an older version that runs nothing.
        {"a profile cut short",
         [](cProgramHome& home) {
             const QString native = ToNativePath(WriteUnattendedProfile(home, QStringLiteral("Cut.nrp")));
             QFile file(native);
             EXPECT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(file.size() / 2));
             return native;
         },
         3, "damaged"},
        // What a power cut leaves: never read as an older version that runs nothing, nor with its
        // settings shifted.
        {"a profile with null bytes in its middle",
         [](cProgramHome& home) {
             const QString native = ToNativePath(WriteUnattendedProfile(home, QStringLiteral("Nul.nrp")));
             QFile file(native);
             EXPECT_TRUE(file.open(QIODevice::ReadWrite));
             QByteArray bytes = file.readAll();
             bytes.insert(bytes.size() / 2 & ~1, QByteArray(100, '\0'));
             EXPECT_TRUE(file.seek(0) && file.write(bytes) == bytes.size());
             return native;
         },
         3, "damaged"},
        // The user's own, yet others could have written its commands.
        {"a profile others may write",
         [](cProgramHome& home) {
             const QString native = ToNativePath(WriteUnattendedProfile(home, QStringLiteral("Open.nrp")));
             EXPECT_EQ(::chmod(QFile::encodeName(native).constData(), 0666), 0);
             return native;
         },
         3, "Other users may write to the file"},
        {"a batch file without entries",
         [](cProgramHome& home) {
             cParameters& p = Parameters;
             IniFile.Close();
             p.InitBatch();
             p.Batch.bAutoRun = true;
             const QString batch = FromNativePath(home.Tree.Path(QStringLiteral("Jobs/Empty.nrb")));
             EXPECT_TRUE(p.Write(batch));
             return ToNativePath(batch);
         },
         rsErrors, "Nothing is left to run", "This batch file contains no profiles."},
    };
    for (const Case& c : cases) {
        for (const bool mute : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (mute ? ", muted" : ", not muted"));
            cProgramHome home;
            QStringList arguments;
            if (mute)
                arguments << QStringLiteral("/mute");
            if (const QString file = c.File(home); !file.isEmpty())
                arguments << file;
            EXPECT_EQ(home.Run(arguments), c.ExitCode);
            EXPECT_TRUE(home.Output().contains(QLatin1String(c.Told))) << qPrintable(home.Output());
            if (c.Shown) {
                EXPECT_TRUE(home.Shown().contains(QLatin1String(c.Shown)));
            }
        }
    }
}

// A run whose only folder could not be listed found nothing, yet nobody knows whether files differ: it
// ends with errors and never says that no differences were found.
TEST(Unattended, RunWithErrorsNeverSaysNoDifferencesFound)
{
    cProgramHome home;
    home.Tree.File(QStringLiteral("Source/Locked/a.txt"), "a");
    const QString profile = WriteUnattendedProfile(home, QStringLiteral("Job.nrp"), [](cParameters& p) {
        p.Problem1Message = p.Problem3Message = true;
    });
    if (!home.AsOrdinaryUser())
        GTEST_SKIP() << "setpriv is missing: the folder cannot be made unreadable for root";
    const QString locked = home.Tree.Path(QStringLiteral("Source/Locked"));
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    EXPECT_EQ(home.Run({QStringLiteral("/mute"), ToNativePath(profile)}), rsErrors);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(home.Output().contains(QStringLiteral("No differences found"))) << qPrintable(home.Output());
}

// A log e-mail that the server refuses is told on the standard error and appended to the run log after
// the run's block; the run itself stays a success.
TEST(Unattended, RefusedLogEmailIsToldAndLogged)
{
    TestSmtpServer server(QStringLiteral("none"));
    ASSERT_TRUE(server.Error.isEmpty()) << server.Error.toStdString();
    cProgramHome home;
    home.Tree.File(QStringLiteral("Source/a.txt"), "a");
    const QString log = home.Tree.Path(QStringLiteral("Run.log"));
    const QString profile = WriteUnattendedProfile(home, QStringLiteral("Mail.nrp"), [&](cParameters& p) {
        LogTo(p, log);
        cLogParameters& l = p.Log;
        l.lEmail1 = true;
        l.lSenderAddress = QStringLiteral("backup@example.com");
        l.lRecipient1Address = QStringLiteral("admin@example.com");
        l.lSubject = QStringLiteral("Nerolt log");
        l.lServer = QStringLiteral("127.0.0.1");
        l.lPort = server.Port;
        l.lTls = cSmtpClient::tlsNone;
        l.lAuth = cSmtpClient::atPlain;
        l.lUserName = TestMailUser;
        l.lPassword = QStringLiteral("not the password");
    });
    EXPECT_EQ(home.Run({QStringLiteral("/mute"), ToNativePath(profile)}), rsSuccess);
    const QString told = home.Output();
    EXPECT_TRUE(told.contains(QStringLiteral("Error sending log to ...")) &&
                told.contains(QStringLiteral("535")))
        << qPrintable(told);
    const QString text = ReadRunLog(log);
    const qsizetype end = text.lastIndexOf(QStringLiteral("--- END "));
    const qsizetype error = text.lastIndexOf(QStringLiteral("ERROR: Error sending log to ..."));
    EXPECT_GT(end, 0) << qPrintable(text);
    EXPECT_GT(error, end) << qPrintable(text);
    EXPECT_EQ(server.MessageCount(), 0);
}

} // namespace

namespace {
// A Before and an After command that cannot be started are errors of the run: named with the reason on
// the standard error and in the run's log (the Before command's in the run's block, the After command's
// after it, as the run has ended), and the run ends with errors.
TEST(Unattended, CommandsThatCannotBeStartedAreErrorsWithTheirReason)
{
    cProgramHome home;
    home.Tree.File(QStringLiteral("Source/a.txt"), "a");
    const QString log = home.Tree.Path(QStringLiteral("Run.log"));
    const QString before = home.Tree.Path(QStringLiteral("no-such-before"));
    const QString after = home.Tree.Path(QStringLiteral("no-such-after"));
    const QString profile = WriteUnattendedProfile(home, QStringLiteral("Commands.nrp"), [&](cParameters& p) {
        LogTo(p, log);
        p.BeforeExecs.Add(before + QStringLiteral("?--secret"));
        p.AfterExecs.Add(after);
    });
    EXPECT_EQ(home.Run({QStringLiteral("/mute"), ToNativePath(profile)}), rsErrors);
    const QString told = home.Output();
    const QString text = ReadRunLog(log);
    for (const QString& command : {QStringLiteral("Before command \"") + before,
                                   QStringLiteral("After command \"") + after}) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_TRUE(told.contains(QStringLiteral("Cannot execute ") + command +
                                  QStringLiteral("\": Error 2 - File not found.")))
            << qPrintable(told);
        EXPECT_TRUE(text.contains(QStringLiteral("ERROR: Cannot execute ") + command)) << qPrintable(text);
    }
    EXPECT_FALSE(told.contains(QStringLiteral("--secret")));
    const qsizetype end = text.lastIndexOf(QStringLiteral("--- END "));
    EXPECT_LT(text.indexOf(QStringLiteral("Before command")), end);
    EXPECT_GT(text.indexOf(QStringLiteral("After command")), end);
    // The copy itself was made.
    EXPECT_TRUE(home.Tree.Exists(QStringLiteral("Destination/a.txt")));
}
} // namespace
