#include "app/ui/Program.h"

#include "app/Startup.h"
#include "app/ToolkitNotices.h"
#include "app/ui/Artwork.h"
#include "app/ui/ConfigurationDialogs.h"
#include "app/ui/Main.h"
#include "app/ui/Timed2Dlg.h"
#include "engine/run/Run.h"
#include "engine/ui/RunWindow.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "app/ui/WidgetUi.h"
#include "model/ui/AccessibleNames.h"
#include "model/ui/ContextMenuKey.h"
#include "model/ui/ScreenFit.h"
#include "model/ui/TimedDlg.h"
#include "model/ui/WindowPos.h"
#include "platform/Display.h"
#include "platform/Folders.h"
#include "platform/QuitSignals.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

namespace {
// The application object: an exception that escapes an event handler ends the message loop and is
// reported like one of start-up or shutdown.
class cApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Fail(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            Fail(QStringLiteral("Unknown exception"));
        }
        return false;
    }

    std::optional<QString> Error;

private:
    void Fail(const QString& message)
    {
        if (!Error)
            Error = message;
        Canceled = true;
        exit(ExitCodeMainBlockError);
    }
};

void ShowMainBlockError(const QString& message)
{
    std::fprintf(stderr, "%s %s\n", qPrintable(MainBlockErrorTitle), qPrintable(message));
    // The program is to end now, or nobody could see the window: the error went to the standard error.
    if (QuitPending || Ui().Unseen())
        return;
    TTimed2Dlg dlg(MainBlockErrorSeconds);
    dlg.Line1Lbl->setText(MainBlockErrorTitle);
    dlg.Line2Lbl->setText(message);
    dlg.exec();
}

// A command line that names no file the program can open, or more than one: said on the standard error
// and, where it can be seen, in a box that closes itself; the program then ends without opening a file.
void ShowCommandLineFault(const QString& fault)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(ProgramTitle), qPrintable(fault));
    std::fflush(stderr);
    if (Ui().Unseen())
        return;
    TTimedDlg dlg;
    dlg.setWindowTitle(ProgramTitle);
    dlg.Line1Lbl->setText(QStringLiteral("Command line:"));
    dlg.SetLine3(fault);
    dlg.exec();
}

// Whether the toolkit has its Wayland platform: without it, it names the plugin it did not find before
// it takes the next platform of the list.
bool WaylandPluginInstalled()
{
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders)
        if (!QDir(folder + QStringLiteral("/platforms")).entryList({QStringLiteral("*wayland*")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// Why no platform of the list can start: the displays that were tried and failed, or that a platform
// needed and found unset. A display that was never tried (its platform is not installed, or not one the
// session starts on) is not said to fail.
QString WhyNoPlatform(const cPlatformChoice& choice, const QByteArray& requested)
{
    const bool chosen = !requested.trimmed().isEmpty();
    const QString platform = chosen ? QStringLiteral("the platform chosen (%1)").arg(QString::fromLocal8Bit(requested))
                                    : QStringLiteral("the default platform");
    QStringList why;
    for (const QByteArray& variable : choice.Unreached) {
        const QString name = QString::fromLatin1(variable);
        if (qEnvironmentVariableIsEmpty(variable.constData()))
            why << QStringLiteral("%1 needs a display, but %2 is not set").arg(platform, name);
        else
            why << QStringLiteral("the display (%1=%2) cannot be opened").arg(name, qEnvironmentVariable(variable.constData()));
    }
    if (choice.WaylandMissing)
        why << (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                    ? QStringLiteral("the toolkit's Wayland platform is not installed")
                    : QStringLiteral("the toolkit's Wayland platform is not installed, so the display "
                                     "(WAYLAND_DISPLAY=%1) is not tried")
                          .arg(qEnvironmentVariable("WAYLAND_DISPLAY")));
    if (why.isEmpty())
        why << QStringLiteral("%1 needs a display, but none is named").arg(platform);
    QString text = why.join(QStringLiteral("; "));
    text[0] = text[0].toUpper();
    return text;
}

// The platform the window system starts on. Whatever chose it (the session's default, QT_QPA_PLATFORM
// inherited from a desktop session, "-platform"), a display whose server is gone is not tried: the
// window system would abort the program there (a schedule that inherited the display of a login that
// has ended), or warn before it tries the next one. With no display left the program runs on the
// offscreen platform, and says so when something had named one. The display found is held open until
// the window system has started on it.
std::unique_ptr<cSessionDisplay> ChoosePlatformOfSession(int argc, char** argv)
{
    int platformArgument = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            platformArgument = i + 1;
    cPlatformRequest request;
    request.Requested = platformArgument > 0 ? QByteArray(argv[platformArgument]) : qgetenv("QT_QPA_PLATFORM");
    request.SessionType = qgetenv("XDG_SESSION_TYPE");
    request.DisplayNamed = SessionHasDisplay();
    request.X11Opens = [] { return X11DisplayOpens(qgetenv("DISPLAY")); };
    request.WaylandOpens = [] { return WaylandDisplayOpens(qgetenv("WAYLAND_DISPLAY")); };
    request.WaylandInstalled = WaylandPluginInstalled;
    const cPlatformChoice choice = ChoosePlatform(request);
    if (choice.Tell) {
        std::fprintf(stderr, "%s: %s: the program runs without a display.\n", qPrintable(ProgramTitle),
                     qPrintable(WhyNoPlatform(choice, request.Requested)));
        std::fflush(stderr);
    }
    if (!choice.Platform.isEmpty()) {
        if (platformArgument > 0) {
            static QByteArray chosen;
            chosen = choice.Platform;
            argv[platformArgument] = chosen.data();
        }
        qputenv("QT_QPA_PLATFORM", choice.Platform);
    }
    if (choice.WithoutDisplay)
        return nullptr;
    return std::make_unique<cSessionDisplay>();
}

// Whether any window the program opens can be seen: not on the platforms that draw nowhere. Decided
// once; every question of a run then takes its preset answer instead of waiting for nobody.
bool WindowsCanBeSeen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// In mute mode the notification-area icon is the program's only face: without a notification area the
// user at the desktop is told that the program runs unseen, and therefore ends by itself
// (TMainFrm::EndsWhenIdle). The standard error hears of it only where it changes what the user gets:
// when a question counts down to its answer, or the program ends where it would have stayed.
void WarnInvisible()
{
    // Without a display there is no desktop to speak of: running unseen is what the user asked for.
    if (Ui().Unseen())
        return;
    const QString text = QStringLiteral(
        "The desktop has no notification area: Nerolt 7 runs invisibly in mute mode and ends once nothing "
        "is left to run.");
    auto* box = new QMessageBox(QMessageBox::Warning, ProgramTitle, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    QTimer::singleShot(30'000, box, &QWidget::close);
}

// The window system ends the program with exit() when the connection to its X server breaks (the user
// logged out, the server was stopped): a run in progress would stop in the middle of a file with its log
// cut off. The port asks before every round of events whether the connection still holds; when it
// broke, the run's log gets the reason, the summary and its end, the settings are written, and the
// program ends as a cancelled run does. The journal already holds what was being written, so the next
// run copies it again.
bool ProgramReturned = false;

void* X11Connection()
{
#if QT_CONFIG(xcb)
    if (const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
#endif
    return nullptr;
}

[[noreturn]] void EndForLostDisplay()
{
    const QString lost =
        QStringLiteral("The connection to the display was lost (the session ended or its X server stopped): ");
    const QString why = lost + (Running ? QStringLiteral("the run is cut short; the next run finishes the work")
                                        : QStringLiteral("the program ends"));
    std::fprintf(stderr, "%s: %s.\n", qPrintable(ProgramTitle), qPrintable(why));
    int exitCode = rsCanceled;
    try {
        exitCode = Running ? CutRunShort(why) : 0;
        WriteWindowPositions();
        ShutDownSettings();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s %s\n", qPrintable(MainBlockErrorTitle), e.what());
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ProgramReturned = true;
    // Nothing of the window system may run any more: it would end the program its own way.
    std::_Exit(exitCode);
}

void GuardAgainstLostDisplay()
{
    if (X11ConnectionBroken(X11Connection()))
        EndForLostDisplay();
}

// The thread that runs the program's windows and its runs.
std::thread::id MainThread;

// What ends the program with exit() from elsewhere (the window system, at a moment the guard did not
// see, such as while a question of the run waits for its answer): on the thread of the run, the run is
// cut short as the guard does it, so its log still gets the reason, the summary and its end; elsewhere
// a line on the standard error says what happened.
extern "C" void OnForeignExit()
{
    if (ProgramReturned)
        return;
    if (Running && std::this_thread::get_id() == MainThread)
        EndForLostDisplay();
    std::fputs("Nerolt 7: The program was ended by the window system (its display went away); the run in "
               "progress, if any, is cut short.\n",
               stderr);
    std::fflush(stderr);
}

// What the windows of a run take from the program: the main window's log command.
void InstallRunWindowHooks(TMainFrm& main)
{
    cRunWindowHooks hooks;
    hooks.ViewLog = [window = QPointer<TMainFrm>(&main)] {
        if (window)
            window->ShowLogAfterRun();
    };
    SetRunWindowHooks(hooks);
}

void AttachUi(cWidgetUi& ui, TMainFrm& main)
{
    cWidgetUi::cParts parts;
    parts.MainForm = &main;
    parts.Info1Lbl = main.Info1Lbl;
    parts.Info2Lbl = main.Info2Lbl;
    parts.Info3Lbl = main.Info3Lbl;
    parts.HeartbeatLbl = main.HeartbeatLbl;
    parts.InfoProgressBar = main.InfoProgressBar;
    parts.TrayCancelItm = main.TrayCancelItm;
    ui.Attach(parts);
}
} // namespace

int RunProgram(int& argc, char** argv)
{
    DropHarmlessToolkitNotices();
    auto display = ChoosePlatformOfSession(argc, argv);
    cApplication app(argc, argv);
    display.reset();
    // The toolkit has taken its own arguments; the rest keep the bytes the system gave them.
    TakeProgramArguments(argc, argv);
    QApplication::setApplicationName(ProgramTitle);
    // Ties the windows to the installed desktop entry (its icon and name in docks and task switchers).
    QGuiApplication::setDesktopFileName(QStringLiteral("nerolt7"));
    QApplication::setWindowIcon(ProgramIcon());
    // The main window ends the program, shown or not; other windows closing never do.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window's controls get accessible names as the window shows.
    InstallControlNaming(app);
    // Shift+F10 opens a control's context menu, as the Menu key does.
    InstallContextMenuKey(app);
    // No window is larger than its screen (a small one, or a large scale factor).
    InstallScreenFitting(app);

    cWidgetUi ui;
    ui.SetUnseen(!WindowsCanBeSeen());
    // Muted without a notification area the program runs where nobody may look (a schedule on a
    // desktop): its questions answer themselves after a countdown. Asked each time: a panel that starts
    // later brings the icon.
    ui.SetUnwatched([] { return Mute && !QSystemTrayIcon::isSystemTrayAvailable(); });
    if (X11Connection()) {
        ui.SetEventGuard(GuardAgainstLostDisplay);
        MainThread = std::this_thread::get_id();
        std::atexit(OnForeignExit);
    }
    SetUi(&ui);
    // The end of a session: stop a run at its next test and end the program normally, so the settings
    // are written. The request is kept from the first moment on: one that comes during start-up (before
    // the main window exists, or while a start-up error is shown) must not be lost. During a run the
    // run control ends the program with the run's result once the run has cleaned up.
    cQuitSignals quitSignals;
    int quitSignal = 0;
    QObject::connect(&quitSignals, &cQuitSignals::QuitRequested, &quitSignals, [&quitSignal](int number) {
        if (quitSignal == 0)
            quitSignal = number;
        if (Running && !QuitPending) {
            std::fprintf(stderr, "%s: Signal %d asks the program to end: the run is stopped.\n",
                         qPrintable(ProgramTitle), number);
            std::fflush(stderr);
        }
        QuitPending = true;
        Canceled = true;
        QCoreApplication::exit(0);
    });
    int exitCode = 0;
    try {
        StartUpSettings();
        // Where no window can be seen nobody can answer or end the program: it runs as muted, so it
        // ends once nothing is left to run, and moves no remembered window.
        if (ui.Unseen())
            Mute = true;
        ui.SetMute(Mute);
        ReportSettingsProblems();
        const cCommandLineFile commandLine = CommandLineFile();
        if (!commandLine.Fault.isEmpty()) {
            ShowCommandLineFault(commandLine.Fault);
            ShutDownSettings();
            SetUi(nullptr);
            ProgramReturned = true;
            return ExitCodeMainBlockError;
        }
        RegisterConfigurationDialogs();

        auto main = std::make_unique<TMainFrm>();
        MainFrm = main.get();
        AttachUi(ui, *main);
        InstallRunWindowHooks(*main);
        // The run driver offers to save a profile changed in the preview through the main window.
        SetHandleDirty(
            [window = QPointer<TMainFrm>(main.get())] { return !window || window->HandleDirty(); });
        main->OnEnd = [](int code) { QCoreApplication::exit(code); };

        ReadWindowPositions();
        if (Mute) {
            if (!QSystemTrayIcon::isSystemTrayAvailable())
                WarnInvisible();
        } else {
            RestoreWindowPos(main.get(), Parameters.MainPos, false);
            main->show();
        }

        // An exit asked for before the main loop runs would be lost: the loop is skipped instead.
        exitCode = QuitPending ? 0 : app.exec();
        if (app.Error)
            throw std::runtime_error(app.Error->toStdString());
        // Ended by a signal with no run going on: a run still to come is a run cancelled.
        if (QuitPending && exitCode == 0)
            exitCode = main->EndBeforeRun(quitSignal);

        if (!Mute)
            SaveWindowPos(main.get(), Parameters.MainPos, false);
        WriteWindowPositions();
        main.reset();
        ShutDownSettings();
    } catch (const std::exception& e) {
        ShowMainBlockError(QString::fromLocal8Bit(e.what()));
        exitCode = ExitCodeMainBlockError;
    }
    SetHandleDirty({});
    SetRunWindowHooks({});
    SetUi(nullptr);
    ProgramReturned = true;
    return exitCode;
}
