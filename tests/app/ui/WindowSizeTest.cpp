#include "ProfileWindowsFixture.h"

#include "app/ui/LogDlg.h"
#include "app/ui/LogEmailDlg.h"
#include "app/ui/LogViewerDlg.h"
#include "app/ui/MailCommWnd.h"
#include "app/ui/Main.h"
#include "app/ui/NewDlg.h"
#include "app/ui/NoviceDlg.h"
#include "app/ui/SchedulerDlg.h"
#include "app/ui/ShortcutDlg.h"
#include "app/ui/Timed2Dlg.h"
#include "app/ui/TopTwelveDlg.h"
#include "app/ui/ViewLogDlg.h"
#include "config/ui/AppsDlg.h"
#include "config/ui/BatchOptionsDlg.h"
#include "config/ui/BatchProfilesDlg.h"
#include "config/ui/DestinationDlg.h"
#include "config/ui/ExpressSetupDlg.h"
#include "config/ui/NetworkDriveDlg.h"
#include "config/ui/OptionsDlg.h"
#include "config/ui/ProgrammDlg.h"
#include "config/ui/SourceDlg.h"
#include "config/ui/SourceQuestions.h"
#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "engine/ui/CheckDlg.h"
#include "engine/ui/CopyWnd.h"
#include "engine/ui/InterruptionDlg.h"
#include "engine/ui/KeyDlg.h"
#include "engine/ui/PasswordDlg.h"
#include "engine/ui/RunEventWnd.h"
#include "engine/ui/ShowLink.h"
#include "engine/ui/SummaryDlg.h"
#include "model/Global.h"
#include "model/ui/MyMessageDialogs.h"
#include "model/ui/ScreenFit.h"
#include "model/ui/TimedDlg.h"
#include "platform/NativePath.h"
#include "preview/ui/CompareNames.h"
#include "preview/ui/CurrentList.h"
#include "preview/ui/FileNameInput.h"
#include "preview/ui/Hardcopy.h"
#include "preview/ui/List.h"
#include "preview/ui/ListRemove.h"
#include "preview/ui/MultiRename.h"
#include "preview/ui/Preview.h"
#include "preview/ui/PreviewRunFixture.h"
#include "support/RunLogWriter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTest>

#include <functional>
#include <string>
#include <memory>

#include <gtest/gtest.h>

// Every window of the program fits a small screen: 800x600 less the frame a window manager puts around
// it, so that its buttons are on the screen. A window may ask for more (its size from the last session,
// a minimum for larger screens): then it is cut to the screen, and its content must fit what is left.
namespace {

const QSize SmallScreen(800, 600);
const QSize ScaledScreen(1280 / 2, 1024 / 2); // 1280x1024 at a scale factor of 2

QSize LessFrame(QSize screen)
{
    return screen - QSize(UsualWindowFrame.left() + UsualWindowFrame.right(),
                          UsualWindowFrame.top() + UsualWindowFrame.bottom());
}

bool Within(QSize size, QSize room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

std::string Text(QSize size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The least room the window's controls need to be seen whole: what its layout needs, or for controls
// placed by hand, the window's own minimum size.
QSize ContentMinimum(QWidget& window)
{
    if (QLayout* layout = window.layout())
        return layout->totalMinimumSize();
    return window.minimumSize();
}

class WindowSizes : public ProfileWindows
{
protected:
    WindowSizes() : ProfileWindows(QStringLiteral("Data/Mail")) {}
    void SetUp() override
    {
        ProfileWindows::SetUp();
        // As the program does.
        Fitting.reset(InstallScreenFitting(*qApp));
        Parameters.DestDirectory = QStringLiteral("\\Data\\");
    }
    void TearDown() override
    {
        Fitting.reset();
        Candidates.reset();
        Folders.reset();
        Parameters.SrcDirectories.Clear();
        Parameters.DestDirectories.Clear();
        Parameters.InitProfile();
    }
    std::unique_ptr<QObject> Fitting;
};

TEST_F(WindowSizes, EveryWindowFitsASmallScreen)
{
    QComboBox appCbo;
    cLoginData login;
    QAction compare1, compare2;
    const QString log = FromNativePath(Tree.Path(QStringLiteral("Run.log")));
    WriteRunLog(log, 2, 2);
    SetPreviewRun(QStringLiteral("C:\\Profiles\\Backup.nrp"));
    Candidates->Add(std::make_unique<cCandidate>(0, QStringLiteral("alpha"), QStringLiteral(".txt"),
                                                 PreviewSide(100), PreviewSide(90), cfForward | cfContents));
    SortCandidates();
    BuildFolders();
    cCheckDialogData check;
    check.Kind = cCheckDialog::DoubleModifications;
    check.Info = QStringLiteral("The following files were modified on both sides:");
    check.Files = QStringList{QStringLiteral("\\Data\\a.txt")};
    cPhaseTotals totals;
    TListDlg list;
    const struct
    {
        const char* Window;
        std::function<std::unique_ptr<QWidget>()> Open;
    } windows[] = {
        {"main window", [] { return std::make_unique<TMainFrm>(); }},
        {"Express Setup", [] { return std::make_unique<TExpressSetupDlg>(); }},
        {"Source", [] { return std::make_unique<TSourceDlg>(); }},
        {"Empty directories", [] { return std::make_unique<TEmptyDirectoriesDlg>(); }},
        {"Empty files", [] { return std::make_unique<TEmptyFilesDlg>(); }},
        {"Destination", [] { return std::make_unique<TDestinationDlg>(); }},
        {"Disk", [] { return std::make_unique<TDiskDlg>(QStringLiteral("E:")); }},
        {"Options", [] { return std::make_unique<TOptionsDlg>(); }},
        {"Program Options", [] { return std::make_unique<TProgrammDlg>(); }},
        {"Preview", [] { return std::make_unique<TPreviewDlg>(); }},
        {"Log", [] { return std::make_unique<TLogDlg>(); }},
        {"Log e-mail", [] { return std::make_unique<TLogEmailDlg>(); }},
        {"Mail log", [] { return std::make_unique<TMailCommWnd>(QString(), QString()); }},
        {"Scheduler", [] { return std::make_unique<TSchedulerDlg>(); }},
        {"Fill", [] { return std::make_unique<TFillDlg>(); }},
        {"Top 12", [] { return std::make_unique<TTopTwelveDlg>(); }},
        {"Top 12 swap", [] { return std::make_unique<TTopTwelveSwapDlg>(); }},
        {"Shortcut", [] { return std::make_unique<TShortcutDlg>(); }},
        {"New", [] { return std::make_unique<TNewDlg>(); }},
        {"Novice", [] { return std::make_unique<TNoviceDlg>(); }},
        {"Batch options", [] { return std::make_unique<TBatchOptionsDlg>(); }},
        {"Profiles", [] { return std::make_unique<TBatchProfilesDlg>(); }},
        {"Network drive", [] { return std::make_unique<TNetworkDriveDlg>(); }},
        {"Applications", [&] { return std::make_unique<TAppsDlg>(&appCbo); }},
        {"Log viewer", [&] { return std::make_unique<TViewLogDlg>(log); }},
        {"Log text viewer", [] { return std::make_unique<TLogViewerDlg>(); }},
        {"Countdown", [] { return std::make_unique<TTimedDlg>(); }},
        {"Countdown 2", [] { return std::make_unique<TTimed2Dlg>(); }},
        {"Preview list", [] { return std::make_unique<TListDlg>(); }},
        {"Print", [&] { return std::make_unique<THardcopyDlg>(&list, nullptr); }},
        {"Compare names", [] { return std::make_unique<TCompareNamesDlg>(); }},
        {"Current list", [] { return std::make_unique<TCurrentListDlg>(); }},
        {"File name", [] { return std::make_unique<TFileNameInputDlg>(); }},
        {"Rename", [] { return std::make_unique<TMultiRenameDlg>(); }},
        {"Remove pair", [&] { return std::make_unique<TListRemoveDlg>(nullptr, &compare1, &compare2); }},
        {"Uncopy pair", [&] { return std::make_unique<TListUncopyDlg>(nullptr, &compare1, &compare2); }},
        {"Key", [] { return std::make_unique<TKeyDlg>(Parameters, 256); }},
        {"Interruption",
         [] { return std::make_unique<TInterruptionDlg>(cMessageOptions(), true, cWindowPlace()); }},
        {"Summary",
         [] { return std::make_unique<TSummaryDlg>(cSummary(), QStringLiteral("Backup.nrp"), [] {}); }},
        {"Login",
         [&] {
             return std::make_unique<TPasswordDlg>(login, QStringLiteral("Backup.nrp"), cVariableRoutines());
         }},
        {"Check", [&] { return CreateCheckDialog(check, QStringLiteral("Backup.nrp"), {}); }},
        {"Copy", [&] { return std::make_unique<TCopyWnd>(QStringLiteral("Backup.nrp"), totals, cWindowPlace()); }},
        {"Event message",
         [] { return std::make_unique<TRunEventWnd>(QStringLiteral("Backup.nrp"), cWindowPlace(), QSize(400, 300)); }},
        {"File type", [] { return std::make_unique<TShowLinkDlg>(); }},
        {"Message box",
         [] {
             return CreateMessageDialog(QStringLiteral("Backup"), QString(QStringLiteral("A long message. ")).repeated(40),
                                        mtWarning, mbYesNoCancelHelp);
         }},
    };
    for (const auto& w : windows) {
        const std::unique_ptr<QWidget> window = w.Open();
        window->show();
        QCoreApplication::processEvents();
        // Whatever it asks for, the window is not larger than the screen it is on.
        const QSize room = ClientRoom(window.get());
        EXPECT_TRUE(Within(window->minimumSize(), room)) << w.Window << " at least " << Text(window->minimumSize());
        EXPECT_TRUE(Within(window->size(), room)) << w.Window << " shown at " << Text(window->size());
        // As it would be on the small screen (the test's screen is larger), where its controls fit.
        window->setMinimumSize(window->minimumSize().boundedTo(LessFrame(SmallScreen)));
        window->resize(window->size().boundedTo(LessFrame(SmallScreen)));
        QCoreApplication::processEvents();
        const QSize content = ContentMinimum(*window);
        EXPECT_TRUE(Within(content, LessFrame(SmallScreen))) << w.Window << " needs " << Text(content);
        window->hide();
    }
}

// At a scale factor of 2 the wizard's minimum of 800x600 at 96 dots per inch is twice the screen; it
// is cut to the screen, and its controls, the finishing buttons among them, fit what is left.
TEST_F(WindowSizes, ExpressSetupFitsAScaleOfTwo)
{
    TExpressSetupDlg dlg;
    dlg.show();
    QCoreApplication::processEvents();
    const QSize content = ContentMinimum(dlg);
    EXPECT_TRUE(Within(content, LessFrame(ScaledScreen))) << Text(content);
}

} // namespace
