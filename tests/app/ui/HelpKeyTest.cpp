/*
 * Checks that F1 in the Log, Top 12 and Summary windows starts the PDF viewer at that window's
 * help topic. It also checks that a missing manual gives exactly one message box and starts
 * nothing. TempTree supplies the manual file, RecordingLauncher records program starts instead of
 * running them, and ScriptedUi collects the message boxes. SetUp and TearDown clear PdfViewer, and
 * TearDown also resets the manual path, so no viewer setting carries over between tests.
 */
#include "app/ui/LogDlg.h"
#include "app/ui/TopTwelveDlg.h"
#include "engine/ui/SummaryDlg.h"
#include "model/Help.h"
#include "model/HelpTopics.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUi.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// F1 as the user presses it, in the window that has the focus.
void PressF1(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    // The key goes to the focused control, as a real press would, so it has to travel up to the
    // window's help handling. A window with nothing focused gets the key itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_F1);
}

struct cWindowCase
{
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
    QString Topic;
};

const cWindowCase Windows[] = {
    {"Log", [] { return std::make_unique<TLogDlg>(); }, htLog},
    {"Top 12", [] { return std::make_unique<TTopTwelveDlg>(); }, htTop12},
    {"Summary",
     [] { return std::make_unique<TSummaryDlg>(cSummary(), QStringLiteral("C:\\Jobs\\Job.nrp"), [] {}); },
     htChecks},
};

class HelpKeyTest : public testing::Test
{
protected:
    void SetUp() override { PdfViewer.clear(); }
    void TearDown() override
    {
        SetManualPath({});
        PdfViewer.clear();
    }
    TempTree Tree;
    RecordingLauncher Launcher;
    ScriptedUi Ui;
};

} // namespace

TEST_F(HelpKeyTest, F1StartsTheViewerAtTheWindowsTopic)
{
    const QString manual = Tree.File("Nerolt7.pdf", "%PDF-1.4\n");
    SetManualPath(manual);
    // With the command "evince %f", each start is expected to pass --named-dest with the window's
    // topic, followed by the manual path in place of %f.
    Launcher.DefaultCommand = {"evince", "%f"};
    for (const auto& c : Windows) {
        // Cleared for each window, so exactly one recorded start is checked per window.
        Launcher.Starts.clear();
        auto window = c.Make();
        PressF1(*window);
        ASSERT_EQ(Launcher.Starts.size(), 1u) << c.Name;
        EXPECT_EQ(Launcher.Starts[0].Program, "evince") << c.Name;
        EXPECT_EQ(Launcher.Starts[0].Arguments, (QStringList{"--named-dest=" + c.Topic, manual})) << c.Name;
    }
    EXPECT_TRUE(Ui.Boxes.empty());
}

TEST_F(HelpKeyTest, F1WithoutTheManualGivesOneClearBox)
{
    SetManualPath(Tree.Path("Nerolt7.pdf"));
    Launcher.DefaultCommand = {"evince", "%f"};
    auto window = Windows[0].Make();
    PressF1(*window);
    ASSERT_EQ(Ui.BoxIds(), QStringList{"ShowHelpTopic"});
    // The message is expected to begin with the missing path, after two carriage returns and two
    // spaces.
    EXPECT_TRUE(Ui.Boxes[0].Text.startsWith("Cannot find the manual...\r\r  " + Tree.Path("Nerolt7.pdf")));
    EXPECT_FALSE(HasButton(Ui.Boxes[0].Buttons, mbHelp));
    EXPECT_TRUE(Launcher.Starts.empty());
}
