// The program under the displays a schedule or a desktop gives it: a display whose server is gone, a
// desktop without a notification area, a warning about the settings at start-up. Every start ends by
// itself, with the exit code it would have without a display.

#include "model/Global.h"
#include "platform/NativePath.h"
#include "support/ProgramHome.h"
#include "support/XvfbServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct cStart
{
    const char* Name;
    // Prepares the home (files, environment) and gives the program's arguments.
    std::function<QStringList(cProgramHome&)> Prepare;
    int ExitCode;
    const char* Told;    // on the standard error (null: not checked)
    const char* NotTold; // never on the standard error (null: not checked)
    bool Runs = false;   // the profile's run copied its file
    bool Silent = false; // nothing at all on the standard error
    const char* Shown = nullptr; // on the standard output (null: not checked)
};

// A profile that runs once after opening and ends the program.
QStringList MutedRun(cProgramHome& home, const std::function<void(cParameters&)>& change = {})
{
    home.Tree.File(QStringLiteral("Source/a.txt"), "a");
    return {QStringLiteral("/mute"),
            ToNativePath(WriteUnattendedProfile(home, QStringLiteral("Job.nrp"), change))};
}

// A batch file without entries that runs after opening; Message: its "contains no profiles" message on.
QStringList MutedEmptyBatch(cProgramHome& home, bool message)
{
    cParameters& p = Parameters;
    IniFile.Close();
    p.InitBatch();
    p.Batch.bAutoRun = true;
    p.Batch.bProblem3Message = message;
    const QString batch = FromNativePath(home.Tree.Path(QStringLiteral("Jobs/Empty.nrb")));
    EXPECT_TRUE(p.Write(batch));
    return {QStringLiteral("/mute"), ToNativePath(batch)};
}

// Starts every row at once (each on a home of its own), then checks each: rows that wait for a box's
// countdown take their time side by side.
void RunTable(const std::vector<cStart>& rows, const std::function<void(cProgramHome&)>& environment,
              int limitMs)
{
    std::vector<std::unique_ptr<cProgramHome>> homes;
    for (const cStart& row : rows) {
        auto home = std::make_unique<cProgramHome>();
        environment(*home);
        const QStringList arguments = row.Prepare(*home);
        home->Start(arguments);
        homes.push_back(std::move(home));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const cStart& row = rows[i];
        cProgramHome& home = *homes[i];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(home.Wait(limitMs), row.ExitCode);
        const QString told = home.Output();
        if (row.Told) {
            EXPECT_TRUE(told.contains(QLatin1String(row.Told))) << qPrintable(told);
        }
        if (row.NotTold) {
            EXPECT_FALSE(told.contains(QLatin1String(row.NotTold))) << qPrintable(told);
        }
        if (row.Runs) {
            EXPECT_TRUE(home.Tree.Exists(QStringLiteral("Destination/a.txt"))) << qPrintable(told);
        }
        if (row.Silent) {
            EXPECT_EQ(told, QString());
        }
        if (row.Shown) {
            const QString shown = home.Shown();
            EXPECT_TRUE(shown.contains(QLatin1String(row.Shown))) << qPrintable(shown);
        }
    }
}

// A scheduled start that inherited the display of a login that has ended: the program runs as without
// a display and says why, unless the platform was chosen on purpose.
TEST(UnattendedDisplay, DisplayWhoseServerIsGoneIsRunWithout)
{
    const QByteArray unused = XvfbServer::UnusedDisplay();
    ASSERT_FALSE(unused.isEmpty());
    const QString platforms = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    const bool wayland = !QDir(platforms).entryList({QStringLiteral("*wayland*")}, QDir::Files).isEmpty();
    const std::vector<cStart> rows = {
        {"stale X display",
         [&](cProgramHome& home) {
             home.Env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(unused));
             return MutedRun(home);
         },
         rsSuccess, "cannot be opened", nullptr, true},
        // A Wayland display is tried in a Wayland session, and only with the toolkit's Wayland platform.
        {"stale Wayland display in a Wayland session",
         [](cProgramHome& home) {
             home.Env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
             home.Env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-gone"));
             home.Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.Tree.Folder(QStringLiteral("run")));
             return MutedRun(home);
         },
         rsSuccess, wayland ? "(WAYLAND_DISPLAY=wayland-gone) cannot be opened" : "(WAYLAND_DISPLAY=wayland-gone) is not tried",
         wayland ? nullptr : "cannot be opened", true},
        {"Wayland display outside a Wayland session",
         [](cProgramHome& home) {
             home.Env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("tty"));
             home.Env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-gone"));
             home.Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.Tree.Folder(QStringLiteral("run")));
             return MutedRun(home);
         },
         rsSuccess, "DISPLAY is not set", "WAYLAND_DISPLAY", true},
        {"xcb inherited from a desktop session, its display gone",
         [&](cProgramHome& home) {
             home.Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
             home.Env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(unused));
             return MutedRun(home);
         },
         rsSuccess, "cannot be opened", nullptr, true},
        {"wayland;xcb inherited, no display at all",
         [&](cProgramHome& home) {
             home.Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland;xcb"));
             home.Env.remove(QStringLiteral("DISPLAY"));
             return MutedRun(home);
         },
         rsSuccess, "runs without a display", nullptr, true},
        {"platform chosen on the command line",
         [&](cProgramHome& home) {
             home.Env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(unused));
             return QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} + MutedRun(home);
         },
         rsSuccess, nullptr, "cannot be opened", true},
    };
    RunTable(
        rows, [](cProgramHome& home) { home.Env.remove(QStringLiteral("QT_QPA_PLATFORM")); }, 30000);
}

// A settings file too large to read is told as such, and the run goes on without it.
TEST(UnattendedDisplay, SettingsFileTooLargeIsToldAndTheRunGoesOn)
{
    const std::vector<cStart> rows = {
        {"a settings file too large to read",
         [](cProgramHome& home) {
             home.Tree.Folder(QStringLiteral("data/Halmek Development"));
             QFile big(home.Ini());
             // Text at its start: bytes that hold none are told as such before the size counts.
             EXPECT_TRUE(big.open(QIODevice::WriteOnly) && big.write(QByteArray(128 * 1024, ' ')) > 0 &&
                         big.resize(65 * 1024 * 1024));
             return MutedRun(home);
         },
         rsSuccess, "File too large", "Not enough memory", true},
    };
    RunTable(
        rows, [](cProgramHome&) {}, 30000);
}

// On a display whose desktop has no notification area (a bare X server, as GNOME and openbox are by
// default), a muted program ends once nothing is left to run, with the codes it has without a display.
// A settings file that cannot be used is shown in a box that closes itself, muted or not: the run
// starts after it.
TEST(UnattendedDisplay, MutedOnADesktopWithoutANotificationAreaEnds)
{
    if (!XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    ASSERT_TRUE(server.Available());

    std::vector<cStart> rows = {
        {"no file", [](cProgramHome&) { return QStringList{QStringLiteral("/mute")}; }, 0,
         "no notification area", nullptr},
        {"a file that cannot be read",
         [](cProgramHome& home) {
             return QStringList{QStringLiteral("/mute"),
                                home.Tree.File(QStringLiteral("Jobs/Broken.nrp"), "this is no profile\n")};
         },
         3, "could not be read", nullptr},
        {"a batch file without entries",
         [](cProgramHome& home) { return MutedEmptyBatch(home, false); },
         rsErrors, "Nothing is left to run", nullptr},
        {"a batch file without entries, its message on",
         [](cProgramHome& home) { return MutedEmptyBatch(home, true); },
         rsErrors, "Nothing is left to run", "This batch file contains no profiles.", false, false,
         "This batch file contains no profiles."},
        {"a run that does not end the program",
         [](cProgramHome& home) { return MutedRun(home, [](cParameters& p) { p.AutoExit = false; }); },
         rsSuccess, "Nothing is left to run", nullptr, true},
        // All went well: nothing to say, not even that the desktop has no notification area.
        {"a clean run", [](cProgramHome& home) { return MutedRun(home); }, rsSuccess, nullptr, nullptr, true,
         true},
        // What counts down for nobody is on the standard error too, with the answer it will take.
        {"an error box", [](cProgramHome& home) { return QStringList{QStringLiteral("/mute"),
                                                                     home.Tree.Path(QStringLiteral("Jobs/Gone.nrp"))}; },
         3, "File not found", nullptr},
        {"a question after a copy error",
         [](cProgramHome& home) {
             const QStringList arguments = MutedRun(home, [&](cParameters& p) {
                 // An older copy that is read-only, and the profile does not overwrite read-only files.
                 const QString old = home.Tree.File(QStringLiteral("Destination/a.txt"), "old");
                 home.Tree.SetTime(QStringLiteral("Destination/a.txt"), QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
                 QFile::setPermissions(old, QFileDevice::ReadOwner);
                 p.Attributes = 0;
                 p.Retry = 0;
                 p.Problem4Message = true;
             });
             return arguments;
         },
         rsErrors, "If nobody answers within 30 seconds: going on with the next file.", nullptr},
        {"a folder at the settings file's name",
         [](cProgramHome& home) {
             home.Tree.Folder(QStringLiteral("data/Halmek Development/Nerolt7.ini"));
             return MutedRun(home);
         },
         rsSuccess, nullptr, nullptr, true},
    };
    const bool ordinaryUser = ::geteuid() == 0
                                  ? !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()
                                  : !QFileInfo(QFileInfo(ProgramPath()).path()).isWritable();
    if (ordinaryUser)
        rows.push_back({"\"/ini2\" where the program's folder cannot be written",
                        [](cProgramHome& home) {
                            const QStringList arguments =
                                QStringList{QStringLiteral("/ini2")} + MutedRun(home);
                            EXPECT_TRUE(home.AsOrdinaryUser());
                            return arguments;
                        },
                        rsSuccess, nullptr, nullptr, true});
    else
        std::printf("The program's folder can be written: \"/ini2\" is not tried.\n");

    RunTable(
        rows,
        [&](cProgramHome& home) {
            home.Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            home.Env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.Display));
            // No status-notifier host on a bus either: the desktop has no notification area at all.
            home.Env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                            QStringLiteral("unix:path=") + home.Tree.Path(QStringLiteral("no-bus")));
        },
        60000);
}

} // namespace
