#include "ProfileWindowTable.h"
#include "ProfileWindowsFixture.h"

#include "config/ui/ExpressSetupDlg.h"
#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "model/Global.h"
#include "model/ui/ScreenFit.h"
#include "platform/NativePath.h"
#include "preview/ui/PreviewRunFixture.h"
#include "support/RunLogWriter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTest>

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
    const QString log = FromNativePath(Tree.Path(QStringLiteral("Run.log")));
    WriteRunLog(log, 2, 2);
    SetPreviewRun(QStringLiteral("C:\\Profiles\\Backup.nrp"));
    Candidates->Add(std::make_unique<cCandidate>(0, QStringLiteral("alpha"), QStringLiteral(".txt"),
                                                 PreviewSide(100), PreviewSide(90), cfForward | cfContents));
    SortCandidates();
    BuildFolders();
    ProfileWindowTable windows(log);
    for (const ProfileWindowRow& w : windows.Rows()) {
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
