#include "app/ui/Program.h"

#include "app/Startup.h"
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
#include "model/ui/WindowPos.h"
#include "platform/Display.h"
#include "platform/QuitSignals.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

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

// Without a display the window system cannot start at all: the program then runs on the offscreen
// platform, unless the platform was chosen on purpose. So it does when the display the session names
// is gone (a schedule that inherited it from a login that has ended), and says so. The display found is
// held open until the window system has started on it.
std::unique_ptr<cSessionDisplay> ChooseOffscreenWithoutDisplay(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return nullptr;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0)
            return nullptr;
    if (SessionHasDisplay()) {
        auto display = std::make_unique<cSessionDisplay>();
        if (display->Opens())
            return display;
        std::fprintf(stderr, "%s: The display (%s) cannot be opened: the program runs without a display.\n",
                     qPrintable(ProgramTitle), qPrintable(cSessionDisplay::Names()));
        std::fflush(stderr);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return nullptr;
}

// Whether any window the program opens can be seen: not on the platforms that draw nowhere. Decided
// once; every question of a run then takes its preset answer instead of waiting for nobody.
bool WindowsCanBeSeen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// In mute mode the notification-area icon is the program's only face: without a notification area the
// user is told that the program runs unseen, and therefore ends by itself (TMainFrm::EndsWhenIdle).
void WarnInvisible()
{
    const QString text = QStringLiteral(
        "The desktop has no notification area: Nerolt 7 runs invisibly in mute mode and ends once nothing "
        "is left to run.");
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (Ui().Unseen())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, ProgramTitle, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    QTimer::singleShot(30'000, box, &QWidget::close);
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
    auto display = ChooseOffscreenWithoutDisplay(argc, argv);
    cApplication app(argc, argv);
    display.reset();
    QApplication::setApplicationName(ProgramTitle);
    // Ties the windows to the installed desktop entry (its icon and name in docks and task switchers).
    QGuiApplication::setDesktopFileName(QStringLiteral("nerolt7"));
    QApplication::setWindowIcon(ProgramIcon());
    // The main window ends the program, shown or not; other windows closing never do.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window's controls get accessible names as the window shows.
    InstallControlNaming(app);

    cWidgetUi ui;
    ui.SetUnseen(!WindowsCanBeSeen());
    SetUi(&ui);
    // The end of a session: stop a run at its next test and end the program normally, so the settings
    // are written. The request is kept from the first moment on: one that comes during start-up (before
    // the main window exists, or while a start-up error is shown) must not be lost. During a run the
    // run control ends the program with the run's result once the run has cleaned up.
    cQuitSignals quitSignals;
    QObject::connect(&quitSignals, &cQuitSignals::QuitRequested, &quitSignals, [] {
        QuitPending = true;
        Canceled = true;
        QCoreApplication::exit(0);
    });
    int exitCode = 0;
    try {
        StartUpSettings();
        ui.SetMute(Mute);
        ReportSettingsProblems();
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
    return exitCode;
}
